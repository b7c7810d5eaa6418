/*
 * Runs the open and save dialogs: a caller fills in public fields, Execute sets the mode, and
 * RunDialog carries the fields into the Qt dialog, shows it and writes the outcome back into the
 * same fields. One settings record supplies the screen size, the stored size and the preview byte.
 * While the dialog is up, Qt's signals drive the preview panel and the folder combo. The combo's
 * path rows and historyPaths_ are filled together, so a row's index finds its unshortened path.
 * The folder list belongs to the caller and is edited in place, by the combo's command rows or by
 * an editor form that writes to it only on OK.
 */
#include "commandbars/ExOpenDialog.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "commandbars/FilePreviewPanel.h"
#include "commandbars/core/FileDialogGeometry.h"
#include "commandbars/core/FolderHistory.h"
#include "commandbars/core/PreviewedDocumentKey.h"
#include "formats/files/FormatTable.h"
#include "foundation/FileRoutines.h"
#include "foundation/settings/RecentFiles.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

namespace {

constexpr int kMaxFileNameLength = 260;
constexpr int32_t kFolderHistoryHelpTopic = 37400;

// Keeps the slash: "/a/b.txt" gives "/a/". A bare name gives an empty string, which RunDialog
// takes as the cue to use the current folder.
std::string FolderOf(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

}  // namespace

// A description "Text (*.txt)" with the patterns *.txt and *.md becomes "Text (*.txt *.md)".
QStringList DialogNameFilters(const std::string& filter) {
  QStringList result;
  for (const TDialogFilter& entry : ParseDialogFilter(filter)) {
    QString description = QString::fromStdString(entry.Description);
    // Qt reads the patterns from the parentheses: give it the filter's own.
    const int open = description.indexOf('(');
    // A parenthesis at position 0 is left alone, since cutting there would leave no description.
    if (open > 0) description = description.left(open).trimmed();
    QStringList patterns;
    for (const std::string& pattern : entry.Patterns) patterns << QString::fromStdString(pattern);
    result << description + " (" + patterns.join(' ') + ")";
  }
  return result;
}

namespace {

// The folder browser, placed as every file dialog of the program is.
std::string DefaultBrowse(QWidget* parent, const std::string& start) {
  QFileDialog browser(parent, "Choose a folder to add to the history list:", QString::fromStdString(start));
  browser.setOption(QFileDialog::DontUseNativeDialog, true);
  browser.setOption(QFileDialog::ShowDirsOnly, true);
  browser.setFileMode(QFileDialog::Directory);
  browser.adjustSize();
  PlaceFileDialogWindow(browser);
  // Cancel gives an empty string, which AddBtnClick takes as no choice.
  if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) return {};
  return browser.selectedFiles().first().toStdString();
}

// "Edit Folder History List": the entries sorted, Add and Remove, Locked.
class TEdtFldrHistoryLstFrm : public TStandardDialogForm {
 public:
  // The form works on its own rows; the list passed in is only read here and is written by Apply.
  TEdtFldrHistoryLstFrm(const TFileList& list, std::function<std::string(QWidget*, const std::string&)> browse,
                        QWidget* parent)
      : TStandardDialogForm(parent), browse_(std::move(browse)) {
    setObjectName("EdtFldrHistoryLstFrm");
    setWindowTitle("Edit Folder History List");
    SetHelpTopic(kFolderHistoryHelpTopic);
    resize(460, 280);
    lstBx_ = new QListWidget(this);
    lstBx_->setObjectName("LstBx");
    lstBx_->setSortingEnabled(true);
    lstBx_->setGeometry(8, 8, 340, 230);
    addBtn_ = new QPushButton("&Add...", this);
    addBtn_->setObjectName("AddBtn");
    addBtn_->setGeometry(356, 8, 96, 24);
    delBtn_ = new QPushButton("&Remove", this);
    delBtn_->setObjectName("DelBtn");
    delBtn_->setGeometry(356, 38, 96, 24);
    lockChkBx_ = new QCheckBox("&Locked", this);
    lockChkBx_->setObjectName("LockChkBx");
    lockChkBx_->setGeometry(356, 70, 96, 24);
    for (const std::string& item : list.Items) lstBx_->addItem(QString::fromStdString(item));
    if (lstBx_->count() > 0) lstBx_->setCurrentRow(0);
    lockChkBx_->setChecked(list.Locked);
    delBtn_->setEnabled(lstBx_->count() > 0);
    connect(addBtn_, &QPushButton::clicked, this, &TEdtFldrHistoryLstFrm::AddBtnClick);
    connect(delBtn_, &QPushButton::clicked, this, &TEdtFldrHistoryLstFrm::DelBtnClick);
    DlgButtons()->PlaceButtons();
  }

  // The widget sorts by its own text comparison, so the entries go through SortFolderList before
  // they are handed back.
  void Apply(TFileList& list) const {
    list.Items.clear();
    for (int i = 0; i < lstBx_->count(); ++i) list.Items.push_back(lstBx_->item(i)->text().toStdString());
    SortFolderList(list.Items);
    list.Locked = lockChkBx_->isChecked();
  }

 private:
  void AddBtnClick() {
    std::string path = browse_(this, GetCurrentFolder());
    if (path.empty()) return;
    // Done before the lookup, so that "/a" is searched as "/a/" and matches an entry stored that
    // way instead of being added twice.
    path = IncludeTrailingSeparator(path);
    const QString item = QString::fromStdString(path);
    QList<QListWidgetItem*> found = lstBx_->findItems(item, Qt::MatchExactly);
    if (found.isEmpty()) {
      lstBx_->addItem(item);
      // The sorted widget chooses the new row's place, so the item is looked up again to be
      // selected. A folder already listed is just selected.
      found = lstBx_->findItems(item, Qt::MatchExactly);
    }
    if (!found.isEmpty()) lstBx_->setCurrentItem(found.first());
    delBtn_->setEnabled(true);
  }

  void DelBtnClick() {
    const int row = lstBx_->currentRow();
    if (row < 0) return;
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete lstBx_->takeItem(row);
    const int last = lstBx_->count() - 1;
    // With three rows, removing row 0 leaves last at 1 and selects row 0, the entry that moved up;
    // removing row 2 selects row 1.
    if (last >= 0) lstBx_->setCurrentRow(row < last ? row : last);
    delBtn_->setEnabled(lstBx_->count() > 0);
  }

  // Gets the parent and the starting folder; returns the chosen folder, or an empty string for
  // none.
  std::function<std::string(QWidget*, const std::string&)> browse_;
  QListWidget* lstBx_;
  QPushButton* addBtn_;
  QPushButton* delBtn_;
  QCheckBox* lockChkBx_;
};

}  // namespace

TFileDialogSettings& FileDialogSettings() {
  static TFileDialogSettings settings;
  return settings;
}

// Reads the widget's present width and height, so callers must finish sizing it first.
void PlaceFileDialogWindow(QWidget& dialog) {
  const TFileDialogSettings& s = FileDialogSettings();
  const TPoint at = PlaceFileDialog(s.ScreenWidth, s.ScreenHeight, dialog.width(), dialog.height());
  dialog.move(at.X, at.Y);
}

bool EditFolderHistory(TFileList& list, QWidget* parent,
                       std::function<std::string(QWidget*, const std::string&)> browse) {
  // An empty browse function falls back to the program's own folder browser.
  TEdtFldrHistoryLstFrm form(list, browse ? std::move(browse) : DefaultBrowse, parent);
  form.exec();
  // Any result but OK leaves the caller's list as it was.
  if (form.ModalResult() != kModalOK) return false;
  form.Apply(list);
  return true;
}

// ---- TExOpenDialog

TExOpenDialog::TExOpenDialog(QWidget* parent) : QFileDialog(parent) {
  // The added widgets go into the dialog's grid layout, and the name box is found among its
  // children; both need Qt's own dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setObjectName("ExOpenDialog");
  previewPanel_ = new TFilePreviewPanel(this);
  extraPanel_ = new QWidget(this);
  extraPanel_->setObjectName("ExtraPanel");
  auto* strip = new QHBoxLayout(extraPanel_);
  strip->setContentsMargins(0, 0, 0, 0);
  foldersLabel_ = new QLabel("Folders:", extraPanel_);
  foldersLabel_->setObjectName("FoldersLabel");
  foldersCombo_ = new QComboBox(extraPanel_);
  foldersCombo_->setObjectName("FoldersCombo");
  foldersCombo_->setMaxVisibleItems(16);
  // Sizes the combo by the minimum length below, so a long path does not widen the dialog.
  foldersCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  foldersCombo_->setMinimumContentsLength(20);
  readOnlyCheck_ = new QCheckBox(extraPanel_);
  readOnlyCheck_->setObjectName("ReadOnlyCheck");
  strip->addWidget(foldersLabel_);
  strip->addWidget(foldersCombo_, 1);
  strip->addWidget(readOnlyCheck_);
  // activated fires only for the user's choice, so the setCurrentIndex calls in this class do not
  // come back as clicks.
  connect(foldersCombo_, &QComboBox::activated, this, &TExOpenDialog::FoldersComboClick);
  connect(this, &QFileDialog::currentChanged, this, &TExOpenDialog::DoSelectionChange);
  connect(this, &QFileDialog::directoryEntered, this, &TExOpenDialog::DoFolderChange);
  connect(this, &QFileDialog::filterSelected, this, &TExOpenDialog::FilterSelected);
  // Asked at each load, so the panel gets the filter chosen at that moment, and the virtual call
  // lets the save dialogs number formats their own way.
  previewPanel_->DocumentFormatForLoad = [this] { return PreviewFormat(); };
}

TExOpenDialog::~TExOpenDialog() = default;

// Finds Qt's name box by its object name. If it is not found, reading gives an empty string and
// SetTypedFileName does nothing.
QString TExOpenDialog::TypedFileName() const {
  const auto* edit = findChild<QLineEdit*>("fileNameEdit");
  return edit ? edit->text() : QString();
}

void TExOpenDialog::SetTypedFileName(const QString& text) {
  if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) edit->setText(text);
}

// Filter numbers count from 1; a selected filter missing from the list reads as 1.
int32_t TExOpenDialog::CurrentFilterIndex() const {
  const int index = nameFilters().indexOf(selectedNameFilter());
  return index < 0 ? 1 : index + 1;
}

// Filter 1 is format 0 and filter 7 is format 6.
int32_t TExOpenDialog::PreviewFormat() const {
  // The filters after the seven formats give numbers above 6: detect.
  return CurrentFilterIndex() - 1;
}

int32_t TExSaveDialog::PreviewFormat() const { return TCodingManager::SaveFilterIndexToFormat(CurrentFilterIndex()); }

void TExOpenDialog::DoShow() {
  // The controls go in once per dialog object; a second pass would place them again in a further
  // row and column.
  if (ControlsLaidOut) return;
  auto* grid = qobject_cast<QGridLayout*>(layout());
  // Asked here and not in the constructor, where the virtual IsPictureDialog would answer for the
  // base class. Initialize needs the answer to hide or show the mode list.
  previewPanel_->SetShowsPictures(IsPictureDialog());
  if (grid) {
    // Both counts are read before anything is added, because addWidget grows the grid. With 4 rows
    // and 3 columns the strip fills row 4 across columns 0 to 2, and the panel fills column 3 over
    // rows 0 to 4.
    const int rows = grid->rowCount(), columns = grid->columnCount();
    grid->addWidget(extraPanel_, rows, 0, 1, columns);
    grid->addWidget(previewPanel_, 0, columns, rows + 1, 1);
  }
  previewPanel_->Initialize();
  ControlsLaidOut = true;
}

void TExOpenDialog::ApplySettings() {
  const TFileDialogSettings& s = FileDialogSettings();
  // The byte in use may have changed since the last run (the template chooser's).
  previewPanel_->SetModeByte(s.PreviewMode);
  previewPanel_->Initialize();
  const TPreviewWidth width = ChoosePreviewWidth(ShowPreview, s.ScreenWidth);
  previewPanel_->setVisible(width != TPreviewWidth::None);
  if (width != TPreviewWidth::None) previewPanel_->setFixedWidth(PreviewPanelWidth(width));
  readOnlyCheck_->setText(ShowReadOnly ? "Open as\nread-only" : QString());
  // A tick from an earlier run must not carry over.
  readOnlyCheck_->setChecked(false);
  readOnlyCheck_->setVisible(ShowReadOnly);
  // The size hints read below have to take in the controls just shown or hidden.
  if (layout()) layout()->activate();
  if (KeepSize) {
    setSizeGripEnabled(true);
    setMinimumSize(minimumSizeHint());
    // Lifts the limits that setFixedSize leaves behind when an earlier run had no preview.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A stored 41,943,520 is 640 x 65,536 + 480, so 640 by 480; the minimum size wins where it is
    // larger.
    const int32_t stored = s.StoredSize ? *s.StoredSize : DefaultDialogSize(s.ScreenWidth, s.ScreenHeight);
    resize(std::max(DialogSizeWidth(stored), minimumWidth()), std::max(DialogSizeHeight(stored), minimumHeight()));
  } else {
    setSizeGripEnabled(false);
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()));
  }
  // Comes last because the place depends on the final size.
  PlaceFileDialogWindow(*this);
}

// Execute must have set the accept and file modes. The starting folder is InitialDir, else the
// folder of FileName, else the current folder.
bool TExOpenDialog::RunDialog() {
  if (InitialDir.empty()) InitialDir = FolderOf(FileName);
  if (InitialDir.empty()) InitialDir = GetCurrentFolder();
  KeepSize = ShowPreview;
  setWindowTitle(QString::fromStdString(Title));
  setDirectory(QString::fromStdString(InitialDir));
  const QStringList filters = DialogNameFilters(Filter);
  setNameFilters(filters);
  // FilterIndex is clamped: with three filters, 0 picks the first and 9 the last.
  if (!filters.isEmpty()) selectNameFilter(filters.value(std::clamp<int>(FilterIndex - 1, 0, filters.size() - 1)));
  // Recorded so that FilterSelected acts only on a change from this filter.
  lastFilterIndex_ = nameFilters().indexOf(selectedNameFilter());
  setDefaultSuffix(QString::fromStdString(DefaultExt));
  if (!FileName.empty()) {
    const size_t slash = FileName.rfind('/');
    // Only the name is passed on; the folder was settled by InitialDir above.
    selectFile(QString::fromStdString(slash == std::string::npos ? FileName : FileName.substr(slash + 1)));
  }
  DoShow();
  ApplySettings();
  fileNameSaved_ = false;
  currentFile_.clear();
  // An empty name drops the preview of the previous run.
  previewPanel_->UpdatePreview(std::string());
  // Filled after ApplySettings because the paths are shortened to the combo's width.
  FillFolderHistoryCombo();
  SelectCurrentFolderEntry();

  const bool confirmed = exec() == QDialog::Accepted;
  // The name box's completion list does not outlive the dialog: left open,
  // it would take the next click or key meant for the frame.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();

  const TFileDialogSettings& s = FileDialogSettings();
  // The size is kept after Cancel too.
  if (KeepSize && s.StoredSize)
    *s.StoredSize = std::min(PackDialogSize(width(), height()), MaxDialogSize(s.ScreenWidth, s.ScreenHeight));
  // Cancel leaves Files empty, while FileName and FilterIndex keep their values.
  Files.clear();
  if (confirmed) {
    for (const QString& file : selectedFiles()) Files.push_back(file.toStdString());
    if (!Files.empty()) FileName = Files.front();
    FilterIndex = CurrentFilterIndex();
    AddFoldersToHistory();
  }
  PreviewedDocumentKey().EndDialogRun(Files);
  // The next run works out its folder from FileName again unless the caller sets InitialDir.
  InitialDir.clear();
  return confirmed;
}

bool TExOpenDialog::Execute() {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  // ShowReadOnly is a request going in and the answer coming out, so a caller that reuses the
  // dialog must set it again before each run.
  const bool readOnlyAsked = ShowReadOnly;
  const bool confirmed = RunDialog();
  ShowReadOnly = readOnlyAsked && readOnlyCheck_->isChecked();
  return confirmed;
}

TExSaveDialog::TExSaveDialog(QWidget* parent) : TExOpenDialog(parent) { setObjectName("ExSaveDialog"); }

bool TExSaveDialog::Execute() {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  ShowReadOnly = false;
  return RunDialog();
}

bool TSavePictureDialog::Execute() {
  // This also makes the dialog resizable, since RunDialog copies ShowPreview into KeepSize.
  ShowPreview = true;
  return TExSaveDialog::Execute();
}

// The qualifier is needed: the bare name would find this member, which takes no arguments.
void TExOpenDialog::AddFoldersToHistory() { tavelmir::AddFoldersToHistory(FolderHistory, Files); }

// FolderComboActionAt tells rows apart by index and count alone, so their order matters. Three
// entries give paths at 0 to 2, dashes at 3, remove obsolete at 4, remove all at 5 and edit at 6;
// without entries only the edit row is there.
void TExOpenDialog::FillFolderHistoryCombo() {
  foldersCombo_->clear();
  historyPaths_.clear();
  if (FolderHistory && !FolderHistory->Items.empty()) {
    const QFontMetrics metrics = foldersCombo_->fontMetrics();
    const int maxWidth = foldersCombo_->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 13;
    auto textWidth = [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); };
    for (const std::string& item : FolderHistory->Items) {
      historyPaths_.push_back(item);
      foldersCombo_->addItem(QString::fromStdString(
          ShortenPathForDisplay(item, FileDialogSettings().FullPaths, textWidth, std::max(maxWidth, 40))));
    }
    const int dash = std::max(1, metrics.horizontalAdvance('-'));
    // Rounds up so the dashes span the combo: width 200 and a 6-pixel dash give 205 / 6, so 34
    // dashes.
    foldersCombo_->addItem(QString(std::max(1, (foldersCombo_->width() + dash - 1) / dash), '-'));
    foldersCombo_->addItem(kRemoveObsoleteItem);
    foldersCombo_->addItem(kRemoveAllItem);
  }
  foldersCombo_->addItem(kEditHistoryItem);
  foldersCombo_->setCurrentIndex(-1);
}

// Both sides get a trailing separator before they are compared. Of equal entries the last wins,
// and no match clears the selection.
void TExOpenDialog::SelectCurrentFolderEntry() {
  if (!FolderHistory) return;
  const std::string current = IncludeTrailingSeparator(directory().absolutePath().toStdString());
  int found = -1;
  for (size_t i = 0; i < historyPaths_.size(); ++i)
    if (IncludeTrailingSeparator(historyPaths_[i]) == current) found = static_cast<int>(i);
  foldersCombo_->setCurrentIndex(found);
}

void TExOpenDialog::FoldersComboClick(int index) {
  switch (FolderComboActionAt(index, foldersCombo_->count())) {
    case TFolderComboAction::EditHistory:
      if (FolderHistory) EditFolderHistory(*FolderHistory, this, BrowseForFolder);
      // Rebuilt even after Cancel, because the click has left the edit row selected.
      FillFolderHistoryCombo();
      SelectCurrentFolderEntry();
      break;
    case TFolderComboAction::RemoveAll:
      if (FolderHistory) FolderHistory->Items.clear();
      FillFolderHistoryCombo();
      break;
    case TFolderComboAction::RemoveObsolete:
      if (FolderHistory) FolderHistory->RemoveMissing();
      FillFolderHistoryCombo();
      SelectCurrentFolderEntry();
      break;
    case TFolderComboAction::Separator: foldersCombo_->setCurrentIndex(-1); break;
    case TFolderComboAction::Entry: {
      if (static_cast<size_t>(index) >= historyPaths_.size()) break;
      if (!fileNameSaved_) {
        // Put aside before setDirectory, which may change the name box; DoFolderChange puts it
        // back and clears the flag.
        savedFileName_ = TypedFileName().left(kMaxFileNameLength);
        fileNameSaved_ = true;
      }
      const QString folder = QString::fromStdString(historyPaths_[static_cast<size_t>(index)]);
      // A folder that no longer exists changes nothing but the selection.
      setDirectory(folder);
      // directoryEntered reports the user's own moves, so the change made here is passed on by
      // hand.
      DoFolderChange(directory().absolutePath());
      break;
    }
    case TFolderComboAction::None: break;
  }
}

void TExOpenDialog::DoSelectionChange(const QString& path) {
  // Kept so that DoTypeChange can preview the same file again.
  currentFile_ = path;
  previewPanel_->UpdatePreview(path.toStdString());
}

void TExOpenDialog::DoFolderChange(const QString&) {
  if (fileNameSaved_) {
    SetTypedFileName(savedFileName_);
    fileNameSaved_ = false;
  }
  SelectCurrentFolderEntry();
  // The selected file belonged to the folder just left.
  currentFile_.clear();
  previewPanel_->UpdatePreview(std::string());
}

void TExOpenDialog::FilterSelected(const QString& filter) {
  const int index = nameFilters().indexOf(filter);
  if (index == lastFilterIndex_) return;
  lastFilterIndex_ = index;
  DoTypeChange();
}

void TExOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(*this);
  // The format can depend on the filter, so the same file must be loaded again and not skipped as
  // already shown.
  previewPanel_->ForgetLastFile();
  previewPanel_->UpdatePreview(currentFile_.toStdString());
}

}  // namespace tavelmir
