/*
 * Edits a hyperlink record that belongs to the caller. The constructor copies the record into the
 * edit lines, the file and bookmark buttons only rewrite the address line, and nothing goes back
 * until the user accepts. DlgButtonClick checks the address first and then writes the fields,
 * while RemoveClick only raises the record's Remove flag and closes with OK. An address that
 * begins with # means a bookmark in the document throughout.
 */
#include "dialogs/insert/HyperlinkForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/BookmarkChooser.h"
#include "document/model/Document.h"
#include "editing/fields/FieldOperations.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

// With the folder /srv/docs, the file /srv/pics/a.png shares the top folder srv and becomes
// ../pics/a.png, while /mnt/a.png has another top folder and keeps its full path. An empty folder
// returns the file unchanged.
std::string RelativeLinkPath(const std::string& file, const std::string& documentFolder) {
  if (documentFolder.empty()) return file;
  // Both paths are cleaned first, so that doubled slashes or .. parts don't disturb the comparison
  // of their top folders.
  const QString folder = QDir::cleanPath(QString::fromStdString(documentFolder));
  const QString path = QDir::cleanPath(QString::fromStdString(file));
  // The first folder below the root decides: different ones share no "drive".
  const auto top = [](const QString& p) { return p.section('/', 1, 1); };
  if (top(folder) != top(path)) return path.toStdString();
  return QDir(folder).relativeFilePath(path).toStdString();
}

// The record is kept by reference and must outlive the form.
THyperlinkForm::THyperlinkForm(THyperlinkRecord& record, TDocument* document) : record_(record), document_(document) {
  setWindowTitle(record.Editing ? tr("Edit Hyperlink") : tr("Insert Hyperlink"));
  SetHelpTopic(8150);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("&Text to display:"), this), 0, 0);
  TextEdit = new QLineEdit(this);
  grid->addWidget(TextEdit, 0, 1);
  grid->addWidget(new QLabel(tr("&ScreenTip:"), this), 1, 0);
  TipEdit = new QLineEdit(this);
  grid->addWidget(TipEdit, 1, 1);
  auto* prompt = new QLabel(tr("Enter the name of the &file, bookmark, or Internet address to create a hyperlink to:"), this);
  prompt->setWordWrap(true);
  grid->addWidget(prompt, 2, 0, 1, 2);
  URLEdit = new QLineEdit(this);
  URLEdit->setMinimumWidth(360);
  grid->addWidget(URLEdit, 3, 0, 1, 2);
  auto* note = new QLabel(tr("Or use the right-hand buttons to choose a file or document bookmark to create a hyperlink to."), this);
  note->setWordWrap(true);
  grid->addWidget(note, 4, 0, 1, 2);
  FileBtn = new QPushButton(tr("&File..."), this);
  BookmarkBtn = new QPushButton(tr("&Bookmark..."), this);
  RemoveBtn = new QPushButton(tr("&Remove Hyperlink"), this);
  grid->addWidget(FileBtn, 0, 2);
  grid->addWidget(BookmarkBtn, 1, 2);
  grid->addWidget(RemoveBtn, 3, 2);
  grid->addItem(new QSpacerItem(0, 40), 5, 0);  // the button row
  BindLabelMnemonics(*this);

  URLEdit->setText(QString::fromStdString(record.Target));
  TipEdit->setText(QString::fromStdString(record.ScreenTip));
  RemoveBtn->setVisible(record.Editing);
  // With locked text the line shows only a placeholder. DlgButtonClick tests the same flag, so the
  // placeholder never lands in the record.
  if (record.TextLocked) {
    TextEdit->setEnabled(false);
    TextEdit->setBackgroundRole(QPalette::Button);
    TextEdit->setText(tr("<<< Current document selection >>>"));
  } else {
    TextEdit->setText(QString::fromStdString(record.Text));
  }
  // The index is rebuilt before the bookmark names are asked for, as they decide whether the
  // button is enabled.
  if (document_) document_->RebuildFieldIndex();
  BookmarkBtn->setEnabled(document_ && !document_->BookmarkNames().empty());
  URLEdit->setFocus();
  connect(FileBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { FileClick(); }); });
  connect(BookmarkBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { BookmarkClick(); }); });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { RemoveClick(); }); });
}

void THyperlinkForm::FileClick() {
  std::string file;
  // A caller that sets AskFile replaces the Qt dialog; its false, like a cancelled dialog, leaves
  // the address as it was.
  if (AskFile) {
    if (!AskFile(file)) return;
  } else {
    QFileDialog dialog(this, tr("Link to File"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("All Files (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    file = dialog.selectedFiles().front().toStdString();
  }
  // A document that has no file name yet gives an empty folder, and RelativeLinkPath then keeps
  // the full path.
  const std::string folder =
      document_ && !document_->FileName.empty() ? QFileInfo(QString::fromStdString(document_->FileName)).absolutePath().toStdString() : "";
  URLEdit->setText(QString::fromStdString(RelativeLinkPath(file, folder)));
}

void THyperlinkForm::BookmarkClick() {
  std::string name;
  const bool chosen = AskBookmark ? AskBookmark(name) : document_ && ChooseBookmark(*document_, name, this);
  // The # is what DlgButtonClick later recognises as a bookmark. Cancelling keeps the old address.
  if (chosen) URLEdit->setText(QString::fromStdString("#" + name));
}

// The caller sees an OK result here as well, so it has to look at Remove before it uses the other
// fields, which are not updated.
void THyperlinkForm::RemoveClick() {
  record_.Remove = true;
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

void THyperlinkForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  const std::string target = URLEdit->text().trimmed().toStdString();
  if (target.empty()) {
    URLEdit->setFocus();
    ShowInformation("Please specify the file or Web page name you want to associate your hyperlink with.");
    // Resetting the result keeps the form open for another try.
    SetModalResult(kModalNone);
    return;
  }
  if (target[0] == '#') {
    // For #intro the name looked up is intro. Without a document no bookmark address can pass.
    const std::string name = target.substr(1);
    if (!document_ || !ContainsBookmark(*document_, name)) {
      ShowWarning("Bookmark \"" + name + "\" does not exist. Please choose existing bookmark.");
      URLEdit->setFocus();
      SetModalResult(kModalNone);
      // The chooser opens at once to offer a replacement, but its pick only fills the address
      // line; the user still has to confirm with OK.
      BookmarkClick();
      return;
    }
  }
  // All checks are passed by now, so a refused address leaves the record untouched.
  record_.Target = target;
  record_.ScreenTip = TipEdit->text().toStdString();
  if (!record_.TextLocked) {
    record_.Text = TextEdit->text().toStdString();
    // A link needs something to show: with an empty text, #intro is displayed as intro, and any
    // other address as itself.
    if (record_.Text.empty()) record_.Text = target[0] == '#' ? target.substr(1) : target;
  }
  if (!button) {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  }
}

}  // namespace tavelmir
