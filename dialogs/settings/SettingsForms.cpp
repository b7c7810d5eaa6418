/*
 * Holds three preference dialogs that differ in when their changes take effect. The file
 * association dialog works directly on the shared TFileAssociations and commits after each
 * confirmed change, so closing it has nothing left to save. The document format and optional
 * message dialogs edit a private copy, which their Show functions copy back to the caller only
 * when the form ends with OK. In both of these, combo box and list items carry the real format,
 * message or button number as item data, because row numbers need not match it.
 */
#include "dialogs/settings/SettingsForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/EntryGuard.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/text/UiTexts.h"
#include "platform/Files.h"
#include "shell/core/startup/FileAssociations.h"

namespace tavelmir {

namespace {

constexpr int32_t kDocFormatsHelpTopic = 2500;
// Index in FormatNames that is left out of the list of default formats.
constexpr int kWriteFormat = 3;

// Replaces each occurrence from left to right. The search goes on behind the inserted text, so
// `with` may contain `what` without being replaced again: "a||b||c" with "||" and "\n" becomes
// three lines. `what` must not be empty, since an empty string is found at every position and the
// loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string Fill(const char* pattern, const std::string& value) { return Replace(pattern, "%s", value); }

// Only mrYes counts as consent; whatever else the box answers is taken as no.
bool Ask(const std::string& text) {
  return ShowMessageBox(text, mkConfirmation, kMsgYesNo) == mrYes;
}

}  // namespace

// Keeps a reference to `associations`, which must outlive the form. `commit` may be empty; both
// handlers test it before the call.
TAssociateForm::TAssociateForm(TFileAssociations& associations, std::function<void()> commit, QWidget* parent)
    : TTavelmirForm(parent), associations_(associations), commit_(std::move(commit)) {
  setWindowTitle(tr("File Associations"));
  auto* layout = new QGridLayout(this);
  auto* first = new QLabel(tr("Tavelmir can be associated with any text file type.\nPlease make a selection in the "
                              "drop-down list below or type your choice of file extension, then press \"Associate\"."),
                           this);
  first->setWordWrap(true);
  layout->addWidget(first, 0, 0, 1, 3);
  layout->addWidget(new QLabel(tr("File &extension:"), this), 1, 0);
  FileExt1CmbBx = new QComboBox(this);
  FileExt1CmbBx->setEditable(true);
  for (const char* ext : {"cod", "doc", "dot", "ini", "rtf", "txt", "wri"}) FileExt1CmbBx->addItem(ext);
  // Leaves the edit field blank instead of showing the first item, so pressing Associate without a
  // choice asks for an extension.
  FileExt1CmbBx->setCurrentIndex(-1);
  layout->addWidget(FileExt1CmbBx, 1, 1);
  AssocBtn = new QPushButton(tr("Associate..."), this);
  layout->addWidget(AssocBtn, 1, 2);
  auto* second = new QLabel(tr("Tavelmir is currently associated with the following document types.\nTo dissociate "
                               "Tavelmir from any of these file extensions, please make your choice, then press "
                               "\"Unassociate\"."),
                            this);
  second->setWordWrap(true);
  layout->addWidget(second, 2, 0, 1, 3);
  layout->addWidget(new QLabel(tr("File e&xtension:"), this), 3, 0);
  FileExt2CmbBx = new QComboBox(this);
  layout->addWidget(FileExt2CmbBx, 3, 1);
  UnAssocBtn = new QPushButton(tr("Unassociate..."), this);
  layout->addWidget(UnAssocBtn, 3, 2);
  CloseBtn = new QPushButton(tr("Close"), this);
  layout->addWidget(CloseBtn, 4, 2);
  connect(AssocBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AssocBtnClick(); }); });
  connect(UnAssocBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { UnAssocBtnClick(); }); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  });
  FillAssociated();
}

// Rebuilds the second list from what the associations report now, so it must run after each
// change. An empty list disables Unassociate, as there is nothing to choose.
void TAssociateForm::FillAssociated() {
  FileExt2CmbBx->clear();
  for (const std::string& ext : associations_.StillOursExtensions()) FileExt2CmbBx->addItem(QString::fromStdString(ext));
  UnAssocBtn->setEnabled(FileExt2CmbBx->count() > 0);
}

// Takes the typed or chosen text without outer blanks, so " txt " counts as "txt". The checks run
// from cheap to final: empty, not valid, then the question. Each path ends with the focus back in
// the field for another try.
void TAssociateForm::AssocBtnClick() {
  const std::string ext = FileExt1CmbBx->currentText().trimmed().toStdString();
  if (ext.empty()) {
    ShowInformation("Please specify file extension.");
  } else if (!IsValidAssociationExtension(ext)) {
    ShowError("\"" + ext + "\" is not a file extension: up to 16 letters and digits.");
  } else if (Ask(Fill("Are you sure that you want Tavelmir to be the default application for files with the \"%s\" "
                      "extension?", ext))) {
    // The document types are registered before the extension is tied to them. The commit comes
    // next, so the success message is shown only after the changes have been handed over for
    // writing.
    associations_.RegisterDocumentTypes();
    associations_.AssociateFileType(ext, true);
    if (commit_) commit_();
    FillAssociated();
    ShowInformation(Fill("File association complete. Tavelmir is now the default application for files with \"%s\" "
                         "extension.", ext));
  }
  FileExt1CmbBx->setFocus();
}

void TAssociateForm::UnAssocBtnClick() {
  // A copy of the text, which stays usable in the messages while FillAssociated clears the list it
  // came from.
  const std::string ext = FileExt2CmbBx->currentText().toStdString();
  if (ext.empty()) {
    ShowInformation("Please specify file extension.");
  } else if (Ask(Fill("Are you sure that you want Tavelmir to dissociate itself from files with \"%s\" extension?", ext))) {
    associations_.UnassociateExtension(ext);
    if (commit_) commit_();
    ShowInformation(Fill("Operation complete. Tavelmir is no longer associated with \"%s\" files.", ext));
    FillAssociated();
  }
  FileExt2CmbBx->setFocus();
}

// Works on record_, a copy of `templates`, so the caller's record stays unchanged while the dialog
// is open. `chooseTemplate` may be empty; the Change Template button then does nothing.
TDocFmtAssocForm::TDocFmtAssocForm(const TDefaultDocTemplates& templates, std::string templatesFolder,
                                   std::function<bool(std::string&)> chooseTemplate, QWidget* parent)
    : TStandardDialogForm(parent), record_(templates), folder_(std::move(templatesFolder)),
      chooseTemplate_(std::move(chooseTemplate)) {
  setWindowTitle(tr("Document Formats & Templates"));
  SetHelpTopic(kDocFormatsHelpTopic);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("Document &formats:"), this), 0, 0);
  DocFmtListBox = new QListWidget(this);
  for (const char* name : DocumentKindNames) DocFmtListBox->addItem(QString::fromUtf8(name));
  layout->addWidget(DocFmtListBox, 1, 0, 1, 2);
  layout->addWidget(new QLabel(tr("&Template:"), this), 2, 0);
  TemplateEdit = new QLineEdit(this);
  TemplateEdit->setReadOnly(true);
  layout->addWidget(TemplateEdit, 2, 1);
  ChangeTemplateBtn = new QPushButton(tr("&Change Template..."), this);
  layout->addWidget(ChangeTemplateBtn, 3, 1);
  layout->addWidget(new QLabel(tr("&Default format for new documents:"), this), 4, 0);
  DocFmtComboBox = new QComboBox(this);
  // The format number goes into the item data because the skipped entry shifts the rows: format 4
  // stands in row 3.
  for (int format = 0; format < static_cast<int>(FormatNames.size()); ++format)
    if (format != kWriteFormat) DocFmtComboBox->addItem(QString::fromUtf8(FormatNames[format]), format);
  // findData answers -1 for a format that is not listed, such as kWriteFormat. The box then shows
  // no choice, and record_ keeps its value until the user picks another.
  DocFmtComboBox->setCurrentIndex(DocFmtComboBox->findData(record_.DefDocFmt));
  layout->addWidget(DocFmtComboBox, 4, 1);
  layout->setRowMinimumHeight(5, 40);  // the button row
  // `activated` fires only on the user's own choice, so the setCurrentIndex above could not write
  // to record_ even if it came later.
  connect(DocFmtComboBox, &QComboBox::activated, this, [this] {
    if (DocFmtComboBox->currentIndex() >= 0) record_.DefDocFmt = DocFmtComboBox->currentData().toInt();
  });
  connect(DocFmtListBox, &QListWidget::itemClicked, this, [this] { GuardEntry([&] { DocFmtListBoxClick(); }); });
  connect(ChangeTemplateBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      const int slot = DocFmtListBox->currentRow();
      if (slot < 0 || !chooseTemplate_) return;
      // The chooser gets a copy of the name, so a refused choice leaves the record as it was even
      // if the chooser has altered the string.
      std::string name = record_.Template[slot];
      if (chooseTemplate_(name)) {
        record_.Template[slot] = name;
        DocFmtListBoxClick();
      }
    });
  });
  DocFmtListBox->setCurrentRow(0);
  // Set directly and not through DocFmtListBoxClick, so that opening the dialog does not report a
  // missing template before the user has clicked anything.
  TemplateEdit->setText(QString::fromStdString(record_.Template[0]));
}

// The row number is used directly as the index into record_.Template, so the order of
// DocumentKindNames must match that array. The name is shown first and the file looked up
// afterwards; a missing file is reported but its name stays in the record.
void TDocFmtAssocForm::DocFmtListBoxClick() {
  const int slot = DocFmtListBox->currentRow();
  if (slot < 0) return;
  const std::string& name = record_.Template[slot];
  TemplateEdit->setText(QString::fromStdString(name));
  const std::string path = folder_ + name;
  if (!FileSystem().Stat(path)) ShowError("Cannot open file \"" + path + "\"");
}

bool ShowDocFormatsDialog(TDefaultDocTemplates& templates, const std::string& templatesFolder,
                          const std::function<bool(std::string& name)>& chooseTemplate, QWidget* parent) {
  TDocFmtAssocForm form(templates, templatesFolder, chooseTemplate, parent);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  templates = form.Record();
  return true;
}

// Edits answers_, a copy of the caller's table. The signals are connected only after the list is
// filled, so setting up the check boxes does not count as a change by the user.
TOptionalMsgForm::TOptionalMsgForm(const TSettingsBlock& answers, QWidget* parent)
    : TStandardDialogForm(parent), answers_(answers) {
  setWindowTitle(tr("Optional Messages"));
  // A shorter table is filled up with zeros so that each message index can be read below. Zero
  // lacks the remembered bit, so those messages appear checked.
  if (answers_.size() < static_cast<size_t>(kOptionalMessageCount)) answers_.resize(kOptionalMessageCount, 0);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(tr("The following &messages are optional. Uncheck boxes for the options that you do not "
                             "want to be asked about:"),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  ChkLstBx = new QListWidget(this);
  ChkLstBx->setMinimumWidth(480);
  layout->addWidget(ChkLstBx);
  Lbl2 = new QLabel(tr("The highlighted message will not be shown. Tavelmir will assume that your default answer is:"), this);
  Lbl2->setWordWrap(true);
  layout->addWidget(Lbl2);
  AnswerCmbBx = new QComboBox(this);
  layout->addWidget(AnswerCmbBx);
  layout->addSpacing(40);  // the button row
  for (int index = 0; index < kOptionalMessageCount; ++index) {
    const TOptionalMessage& message = OptionalMessage(index);
    // Messages without text get no row, so rows and message numbers can drift apart. The number is
    // therefore kept under Qt::UserRole and read back from there.
    if (message.Text == nullptr || *message.Text == '\0') continue;
    // Makes the message pattern readable: "Save %s?||%d pages" becomes "Save ###?" and "# pages"
    // on two lines in the tool tip, and one line in the list.
    const std::string full = Replace(Replace(Replace(message.Text, "||", "\n"), "%s", "###"), "%d", "#");
    auto* item = new QListWidgetItem(QString::fromStdString(Replace(full, "\n", " ")), ChkLstBx);
    item->setToolTip(QString::fromStdString(full));  // the whole text where the line is cut
    item->setData(Qt::UserRole, index);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The box has the opposite sense of the stored bit: checked means the message is asked,
    // unchecked means a remembered answer is used.
    item->setCheckState((answers_[index] & TOptionalMessageAnswers::kRemembered) ? Qt::Unchecked : Qt::Checked);
  }
  connect(ChkLstBx, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { ChkLstBxClick(); }); });
  connect(ChkLstBx, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { GuardEntry([&] { ChkLstBxClickCheck(item); }); });
  connect(AnswerCmbBx, &QComboBox::activated, this, [this] { GuardEntry([&] { AnswerCmbBxChange(); }); });
  active_ = true;
  ChkLstBx->setCurrentRow(0);
  // Called directly as well, because an empty list has no row change to signal and the answer
  // controls must still be hidden.
  ChkLstBxClick();
}

// Number of the selected message, not its row; -1 when no row is current.
int TOptionalMsgForm::SelectedMessage() const {
  const QListWidgetItem* item = ChkLstBx->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Brings the label and answer box in line with the selected message. They are visible only when
// its answer is remembered, and the box is refilled only then.
void TOptionalMsgForm::ChkLstBxClick() {
  const int index = SelectedMessage();
  const bool hidden = index >= 0 && (answers_[index] & TOptionalMessageAnswers::kRemembered) != 0;
  Lbl2->setVisible(hidden);
  AnswerCmbBx->setVisible(hidden);
  if (!hidden) return;
  const bool wasActive = active_;
  // Blocks the change handlers while the box is refilled; the former value is put back afterwards,
  // so a caller that had them off keeps them off.
  active_ = false;
  AnswerCmbBx->clear();
  const uint16_t buttons = OptionalMessage(index).Buttons;
  // Bit n of Buttons stands for button n: a value of 5 (binary 101) offers buttons 0 and 2.
  for (int button = 0; button < kMsgButtonCount; ++button)
    if (buttons & (1u << button))
      AnswerCmbBx->addItem(QString::fromUtf8(MsgButtonCaption(button)).remove('&'), button);
  // The mask drops the top bit and leaves the button number to look up. If that button is not
  // among those offered, findData gives -1 and nothing is selected.
  AnswerCmbBx->setCurrentIndex(AnswerCmbBx->findData(answers_[index] & 0x7F));
  active_ = wasActive;
}

// Uses the item passed in, since the box clicked may belong to a row that is not selected.
// Checking clears the whole byte, remembered answer included; unchecking derives a new one from
// the old byte and the message's buttons. The final call refreshes the controls for the selected
// row.
void TOptionalMsgForm::ChkLstBxClickCheck(QListWidgetItem* item) {
  if (!active_ || item == nullptr) return;
  const int index = item->data(Qt::UserRole).toInt();
  answers_[index] = item->checkState() == Qt::Checked
                        ? 0
                        : HiddenOptionalMessageAnswer(answers_[index], OptionalMessage(index).Buttons);
  ChkLstBxClick();
}

void TOptionalMsgForm::AnswerCmbBxChange() {
  const int index = SelectedMessage();
  if (!active_ || index < 0 || AnswerCmbBx->currentIndex() < 0) return;
  // The remembered bit must be set along with the button number, or ChkLstBxClick would take the
  // message as one that is still asked.
  answers_[index] = static_cast<uint8_t>(AnswerCmbBx->currentData().toInt() | TOptionalMessageAnswers::kRemembered);
}

bool ShowOptionalMessagesDialog(TSettingsBlock& answers, QWidget* parent) {
  TOptionalMsgForm form(answers, parent);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  answers = form.Answers();
  return true;
}

}  // namespace tavelmir
