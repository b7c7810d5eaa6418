/*
 * Runs three dialogs about backup storage: the backup settings, the deletion of chosen documents'
 * backups, and the question of what happens to a system folder's files when it moves. The settings
 * form edits its own copy of the options, and ControlChange carries a user's change into that copy
 * and then redraws the controls from it. Folder moves and deletions, by contrast, act on the disk
 * at once and are not undone by Cancel. ShowBackupFilesDialog copies the record back after OK or
 * after a folder move. The flag active_ separates the user's changes from those the form makes
 * itself.
 */
#include "dialogs/settings/BackupFilesForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "formats/files/BackupCopies.h"
#include "foundation/EntryGuard.h"
#include "foundation/FileRoutines.h"
#include "foundation/Rounding.h"
#include "foundation/services/MessageBox.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/Drives.h"

namespace tavelmir {

namespace {

constexpr int32_t kBackupHelpTopic = 31000;
// The position in this list is what Backup_MinDiff stores, so reordering or inserting entries
// changes the meaning of saved settings. There are 17 entries, hence the clamp to 0..16 in
// SetDataToControls; index 3, for example, is "10 minutes".
const char* const kIntervals[] = {"1 minute", "2 minutes", "5 minutes", "10 minutes", "15 minutes", "20 minutes",
                                  "30 minutes", "45 minutes", "1 hour", "2 hours", "3 hours", "4 hours",
                                  "5 hours", "6 hours", "9 hours", "12 hours", "24 hours"};
const char* const kRemoveAll = "Toggling this option will remove all current backup files.||Would you like to proceed?";
const char* const kRemoveExcess = "Tavelmir is about to remove excess backup files.||Would you like to proceed?";

// Anything but Yes counts as a refusal, including closing the box.
bool Confirm(const char* text) {
  return ShowMessageBox(text, mkConfirmation, MsgButtonBit(mbYes) | MsgButtonBit(mbCancel)) == mrYes;
}

// Used for display; a lone "/" is kept, so the root does not become an empty text, while
// "/home/a/" becomes "/home/a".
std::string WithoutSeparator(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// The options are copied into record_, but folder and services are held by reference and must
// outlive the form. Writing folder_ therefore changes the caller's string directly.
TBackupFilesForm::TBackupFilesForm(const TLoadSaveOptions& options, std::string& folder,
                                   TBackupDialogServices& services, QWidget* parent)
    : TStandardDialogForm(parent), record_(options), folder_(folder), services_(services) {
  setWindowTitle(tr("Backup Files"));
  SetHelpTopic(kBackupHelpTopic);
  auto* grid = new QGridLayout(this);
  DoBackupChkBx = new QCheckBox(tr("&Back up every"), this);
  TimeDifferenceCmbBx = new QComboBox(this);
  for (const char* interval : kIntervals) TimeDifferenceCmbBx->addItem(tr(interval));
  grid->addWidget(DoBackupChkBx, 0, 0);
  grid->addWidget(TimeDifferenceCmbBx, 0, 1);
  grid->addWidget(new QLabel(tr("Backup &Folder:"), this), 1, 0);
  LocationEdt = new QLineEdit(this);
  LocationEdt->setReadOnly(true);
  ChooseFolderBtn = new QPushButton(tr("Br&owse..."), this);
  grid->addWidget(LocationEdt, 1, 1);
  grid->addWidget(ChooseFolderBtn, 1, 2);
  SizeLbl = new QLabel(this);
  grid->addWidget(SizeLbl, 2, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Maximum &number of backup files for a document:"), this), 3, 0, 1, 2);
  BackupFileNumLimitCmbBx = new QComboBox(this);
  // The record stores the index, not the number shown: "10" is index 5. BackupCountLimit turns the
  // index into a count when backups are trimmed.
  for (const char* limit : {"1", "2", "3", "4", "6", "10", "20", "30", "50", "Max"})
    BackupFileNumLimitCmbBx->addItem(tr(limit));
  grid->addWidget(BackupFileNumLimitCmbBx, 3, 2);
  SepFolderChkBx = new QCheckBox(tr("Each document has a &separate backup folder"), this);
  grid->addWidget(SepFolderChkBx, 4, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Maximum amount of disk space to use for backup files:"), this), 5, 0, 1, 3);
  TrackBar = new QSlider(Qt::Horizontal, this);
  TrackBar->setTickPosition(QSlider::TicksBelow);
  MaxAmountUpDnEdt = new TUpDownEdit(this);
  MaxAmountUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  MaxAmountUpDnEdt->SetTailString(" MB");
  MaxAmountUpDnEdt->SetCheckRange(true);
  MaxAmountUpDnEdt->Increment = 1;
  grid->addWidget(TrackBar, 6, 0, 1, 2);
  grid->addWidget(MaxAmountUpDnEdt, 6, 2);
  auto* row = new QHBoxLayout;
  BrowseBtn = new QPushButton(tr("Bro&wse Backup Folder..."), this);
  DelBackupBtn = new QPushButton(tr("&Delete Backup Files..."), this);
  row->addWidget(BrowseBtn);
  row->addWidget(DelBackupBtn);
  row->addStretch(1);
  grid->addLayout(row, 7, 0, 1, 3);
  grid->setRowMinimumHeight(8, 40);  // the button row

  // The check boxes and lists report through clicked and activated, which fire for the user's
  // actions and not for values set in code. The slider's valueChanged also fires for values set in
  // code, so ControlChange has to test active_.
  connect(DoBackupChkBx, &QCheckBox::clicked, this, [this] { GuardEntry([&] { ControlChange(DoBackupChkBx); }); });
  connect(TimeDifferenceCmbBx, &QComboBox::activated, this,
          [this] { GuardEntry([&] { ControlChange(TimeDifferenceCmbBx); }); });
  connect(BackupFileNumLimitCmbBx, &QComboBox::activated, this,
          [this] { GuardEntry([&] { ControlChange(BackupFileNumLimitCmbBx); }); });
  connect(SepFolderChkBx, &QCheckBox::clicked, this, [this] { GuardEntry([&] { ControlChange(SepFolderChkBx); }); });
  connect(TrackBar, &QSlider::valueChanged, this, [this] { GuardEntry([&] { ControlChange(TrackBar); }); });
  MaxAmountUpDnEdt->OnValueChanged = [this](TValidationEdit*) { GuardEntry([&] { ControlChange(MaxAmountUpDnEdt); }); };
  connect(ChooseFolderBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ChooseFolderBtnClick(); }); });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // The folder is created first, so that the file browser has something to open even before
      // the first backup.
      CreatePrivateFolders(folder_);
      if (services_.OpenFolder) services_.OpenFolder(folder_);
    });
  });
  connect(DelBackupBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      ShowDeleteBackupFilesDialog(folder_, this);
      UpdateSize();
    });
  });
  // The range comes before the values, because a slider clips a value to the range it has at that
  // moment. SetDataToControls also turns active_ on, so changes are ignored until the form is
  // filled.
  SetDiskRange();
  SetDataToControls();
  UpdateSize();
}

// The largest amount offered is a fifth of the drive's capacity in megabytes, at least 1. A drive
// of 500000 MB gives a maximum of 100000, with ticks every 10000, single steps of 5000 and page
// steps of 33333. When the capacity is reported as 0, the maximum and the steps all become 1.
void TBackupFilesForm::SetDiskRange() {
  const int64_t megabytes = DriveInfo().CapacityBytes(folder_) / 1048576;
  const int maximum = static_cast<int>(std::clamp<int64_t>(DelphiRound(static_cast<double>(megabytes) * 0.2), 1, INT32_MAX));
  // Narrowing the range can move the slider and raise valueChanged, which would write the clipped
  // value into the record. The former state is put back afterwards, since the constructor calls
  // this while the form is still inactive.
  const bool wasActive = active_;
  active_ = false;
  TrackBar->setRange(1, maximum);
  TrackBar->setTickInterval(std::max(1, maximum / 10));
  TrackBar->setSingleStep(std::max(1, maximum / 20));
  TrackBar->setPageStep(std::max(1, maximum / 3));
  MaxAmountUpDnEdt->SetMin(1);
  MaxAmountUpDnEdt->SetMax(maximum);
  active_ = wasActive;
}

// Shows the record in the controls. Because ControlChange ends here, a change the user declined in
// a confirmation jumps back to the recorded value without further code.
void TBackupFilesForm::SetDataToControls() {
  active_ = false;
  DoBackupChkBx->setChecked(record_.CreateBackup);
  TimeDifferenceCmbBx->setCurrentIndex(std::clamp(record_.Backup_MinDiff, 0, 16));
  TimeDifferenceCmbBx->setEnabled(record_.CreateBackup);
  LocationEdt->setText(QString::fromStdString(WithoutSeparator(folder_)));
  LocationEdt->setToolTip(LocationEdt->text());
  BackupFileNumLimitCmbBx->setCurrentIndex(std::clamp(record_.Backup_MaxFiles, 0, kUnlimitedBackups));
  // Separate folders are offered from index 1 ("2") upwards. At index 0 the box is shown unchecked
  // and disabled, but the record's own flag is left alone.
  SepFolderChkBx->setEnabled(record_.Backup_MaxFiles > 0);
  SepFolderChkBx->setChecked(record_.Backup_MaxFiles > 0 && record_.Backup_SepFolders);
  TrackBar->setValue(record_.Backup_MaxAmount);
  // Text that is not valid stays as typed, so that the user can finish or correct it. The test for
  // empty text lets the field be filled when the form opens.
  if (MaxAmountUpDnEdt->IsTextValid() || MaxAmountUpDnEdt->text().isEmpty())
    MaxAmountUpDnEdt->SetValue(record_.Backup_MaxAmount);
  DelBackupBtn->setEnabled(FolderHoldsFiles(folder_));
  active_ = true;
}

void TBackupFilesForm::UpdateSize() {
  SizeLbl->setText(tr("Disk space used by the backups: %1").arg(QString::fromStdString(FormatFolderSize(folder_))));
  DelBackupBtn->setEnabled(FolderHoldsFiles(folder_));
}

// The backups go, and only they: the user's own files in the folder stay.
void TBackupFilesForm::ClearBackups() {
  // A non-empty text is the reason why the folder may not be cleared; it is shown and nothing is
  // deleted.
  const std::string refusal = RefuseBackupFolderClearing(folder_);
  if (!refusal.empty()) {
    ShowError(refusal);
    return;
  }
  // Null in place of a list of names means the backups of every document.
  DeleteBackupsOf(folder_, nullptr);
  // Makes sure the folder is there again before its size is measured.
  CreatePrivateFolders(folder_);
  UpdateSize();
}

// Takes a change from the control given as sender into the record, asking first where existing
// backups would be lost. CreateBackup is read on each active call, whoever the sender is. The
// final SetDataToControls brings the other controls into line, such as the slider and the edit
// field that share one amount.
void TBackupFilesForm::ControlChange(QObject* sender) {
  if (!active_) return;
  record_.CreateBackup = DoBackupChkBx->isChecked();
  if (sender == TimeDifferenceCmbBx) record_.Backup_MinDiff = TimeDifferenceCmbBx->currentIndex();
  if (sender == BackupFileNumLimitCmbBx) {
    const int chosen = BackupFileNumLimitCmbBx->currentIndex();
    // Raising the limit, keeping it, or changing it while the folder is empty costs no files, so
    // it needs no question.
    if (chosen >= record_.Backup_MaxFiles || !FolderHoldsFiles(folder_)) {
      record_.Backup_MaxFiles = chosen;
    } else if (chosen != 0 || !record_.Backup_SepFolders) {
      // A lower limit deletes the surplus. Going from index 5 ("10") to index 2 ("3") asks and
      // then trims to BackupCountLimit(2). On refusal the record keeps 5 and the list returns to
      // it.
      if (Confirm(kRemoveExcess)) {
        record_.Backup_MaxFiles = chosen;
        TrimBackupsToLimit(folder_, BackupCountLimit(chosen));
        UpdateSize();
      }
    } else if (Confirm(kRemoveAll)) {
      // Reached when index 0 is chosen while separate folders are on. That limit does not go with
      // separate folders, so the existing backups are cleared rather than trimmed.
      record_.Backup_MaxFiles = 0;
      ClearBackups();
    }
  }
  if (sender == SepFolderChkBx) {
    if (!FolderHoldsFiles(folder_)) {
      record_.Backup_SepFolders = SepFolderChkBx->isChecked();
    } else if (Confirm(kRemoveAll)) {
      // The backups are cleared while the record still has the old folder arrangement, and the new
      // one is recorded afterwards.
      ClearBackups();
      record_.Backup_SepFolders = SepFolderChkBx->isChecked();
    }
  }
  if (sender == TrackBar) record_.Backup_MaxAmount = TrackBar->value();
  // Unfinished or empty text leaves the last good amount in the record.
  if (sender == MaxAmountUpDnEdt && MaxAmountUpDnEdt->IsTextValid() && !MaxAmountUpDnEdt->Empty())
    record_.Backup_MaxAmount = MaxAmountUpDnEdt->Value();
  SetDataToControls();
}

// Moves the backup folder immediately, without waiting for OK. Cancelling either the folder choice
// or the question about the files leaves everything as it was.
void TBackupFilesForm::ChooseFolderBtnClick() {
  if (!services_.BrowseFolder) return;
  std::string chosen;
  for (;;) {
    chosen = services_.BrowseFolder(this, IncludeTrailingSeparator(folder_));
    // Both paths get a trailing separator before they are compared, so "/a/b" and "/a/b/" count as
    // the same folder and nothing is done.
    if (chosen.empty() || IncludeTrailingSeparator(chosen) == IncludeTrailingSeparator(folder_)) return;
    // A path made up of slashes alone is the root. The user is told so and asked again.
    if (chosen.find_first_not_of('/') != std::string::npos) break;
    ShowInformation("Backups cannot be saved to a drive root. Please select another folder.");
  }
  chosen = IncludeTrailingSeparator(chosen);
  TFolderFilesAnswer answer;
  // The question is put only when there are files to decide about; otherwise the default answer
  // goes to the transfer.
  if (FolderHoldsFiles(folder_)) {
    if (services_.FolderQuestion) answer = services_.FolderQuestion->Ask(folder_, chosen);
    if (answer.Choice == TFolderFilesChoice::Cancel) return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The transfer needs both the old and the new path, so it runs before folder_ is overwritten.
  const std::string problem = TransferSystemFolder(folder_, chosen, answer, "backups", "backup");
  QApplication::restoreOverrideCursor();
  if (!problem.empty()) ShowError(problem);
  folder_ = chosen;
  CreatePrivateFolders(folder_);
  if (services_.FolderChanged) services_.FolderChanged(folder_);
  // From here on the move stands whichever button closes the dialog, so Cancel is relabelled Close
  // and ShowBackupFilesDialog returns the record in either case.
  folderMoved_ = true;
  DlgButtons()->Button(dbkCancel)->setText(tr("Close"));
  // The new folder may lie on a drive of another size, so the range is worked out again before the
  // values are shown.
  SetDiskRange();
  SetDataToControls();
  UpdateSize();
}

// The modal result is already set when this runs. An invalid amount withdraws the OK and keeps the
// dialog open with the error shown; Cancel is not held up by it.
void TBackupFilesForm::DlgButtonClick(QObject* sender) {
  if (ModalResult() == kModalOK && !MaxAmountUpDnEdt->IsTextValid()) {
    MaxAmountUpDnEdt->ShowValueError();
    SetModalResult(kModalNone);
    return;
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

bool TBackupFilesForm::event(QEvent* e) {
  // The user may have deleted backups meanwhile.
  if (e->type() == QEvent::WindowActivate) GuardEntry([&] { UpdateSize(); });
  return TStandardDialogForm::event(e);
}

bool ShowBackupFilesDialog(TLoadSaveOptions& options, std::string& folder, TBackupDialogServices& services,
                           QWidget* parent) {
  TBackupFilesForm form(options, folder, services, parent);
  form.exec();
  if (form.ModalResult() != kModalOK && !form.FolderMoved()) return false;
  // The backup fields are copied one by one, so other settings in options keep the caller's
  // values.
  options.CreateBackup = form.Record().CreateBackup;
  options.Backup_MinDiff = form.Record().Backup_MinDiff;
  options.Backup_MaxFiles = form.Record().Backup_MaxFiles;
  options.Backup_SepFolders = form.Record().Backup_SepFolders;
  options.Backup_MaxAmount = form.Record().Backup_MaxAmount;
  return true;
}

TDelBackupFilesForm::TDelBackupFilesForm(const std::string& folder, QWidget* parent)
    : TTavelmirForm(parent), folder_(folder) {
  setWindowTitle(tr("Delete Backup Files"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("&Choose documents whose Backup Files you want to delete:"), this));
  ChkLstBx = new QListWidget(this);
  for (const std::string& name : BackupDocuments(folder_)) {
    // Giving the list as parent adds the item to it, and the list then owns the item.
    auto* item = new QListWidgetItem(QString::fromStdString(name), ChkLstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(ChkLstBx);
  auto* row = new QHBoxLayout;
  SelectAllBtn = new QPushButton(tr("Select &All"), this);
  DelBtn = new QPushButton(tr("Delete"), this);
  DelBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  row->addWidget(SelectAllBtn);
  row->addStretch(1);
  row->addWidget(DelBtn);
  row->addWidget(CancelBtn);
  layout->addLayout(row);
  connect(SelectAllBtn, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < ChkLstBx->count(); ++i) ChkLstBx->item(i)->setCheckState(Qt::Checked);
  });
  connect(DelBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DelBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { Cancel(); });
}

// Collects the checked names and deletes their backups. With 2 of 3 documents checked the two
// names are passed; with 3 of 3 a null is passed, which stands for every document. With none
// checked the dialog stays open after a hint.
void TDelBackupFilesForm::DelBtnClick() {
  std::vector<std::string> chosen;
  for (int i = 0; i < ChkLstBx->count(); ++i)
    if (ChkLstBx->item(i)->checkState() == Qt::Checked) chosen.push_back(ChkLstBx->item(i)->text().toStdString());
  if (chosen.empty()) {
    ShowInformation("Please specify documents whose backup files you want to remove.");
    return;
  }
  // Every document checked still deletes backups only, never the folder's other files.
  DeleteBackupsOf(folder_, static_cast<int>(chosen.size()) == ChkLstBx->count() ? nullptr : &chosen);
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

bool ShowDeleteBackupFilesDialog(const std::string& folder, QWidget* parent) {
  // Without documents there is nothing to choose from, so no dialog appears.
  if (BackupDocuments(folder).empty()) return false;
  TDelBackupFilesForm form(folder, parent);
  form.exec();
  return form.ModalResult() == kModalOK;
}

TChangeSysFolderFrm::TChangeSysFolderFrm(QWidget* parent) : TStandardDialogForm(parent) {
  setWindowTitle(tr("Tavelmir System Folders"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(tr("You are changing the location of one of the system folders of Tavelmir.\n\n"
                             "Files present in the current Tavelmir system folder can be either ignored, copied, "
                             "or moved to the new folder. Please specify which action should be taken:"),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  IgnoreRadBtn = new QRadioButton(tr("&Ignore files from the current folder"), this);
  CopyRadBtn = new QRadioButton(tr("&Copy files to the new folder"), this);
  MoveRadBtn = new QRadioButton(tr("&Move files to the new folder"), this);
  OverwriteChkBx = new QCheckBox(tr("Over&write files in the new folder (if any)"), this);
  for (QWidget* control : {static_cast<QWidget*>(IgnoreRadBtn), static_cast<QWidget*>(CopyRadBtn),
                           static_cast<QWidget*>(MoveRadBtn), static_cast<QWidget*>(OverwriteChkBx)})
    layout->addWidget(control);
  layout->addSpacing(40);  // the button row
  IgnoreRadBtn->setChecked(true);
  OverwriteChkBx->setEnabled(false);
  // Choosing another radio button toggles two of them, and the handler may run twice. It reads the
  // state of IgnoreRadBtn rather than the sender's, so the last run leaves the right result.
  for (QRadioButton* button : {IgnoreRadBtn, CopyRadBtn, MoveRadBtn})
    connect(button, &QRadioButton::toggled, this, [this] { OverwriteChkBx->setEnabled(!IgnoreRadBtn->isChecked()); });
}

TFolderFilesAnswer TChangeSysFolderFrm::Answer() const {
  TFolderFilesAnswer answer;
  answer.Choice = CopyRadBtn->isChecked()   ? TFolderFilesChoice::Copy
                  : MoveRadBtn->isChecked() ? TFolderFilesChoice::Move
                                            : TFolderFilesChoice::Leave;
  // The box can still be checked while disabled, for instance after switching from Copy back to
  // Ignore, so Overwrite is tied to the choice as well.
  answer.Overwrite = answer.Choice != TFolderFilesChoice::Leave && OverwriteChkBx->isChecked();
  return answer;
}

// The two paths are not shown to the user. A dismissed dialog becomes Cancel, which makes
// ChooseFolderBtnClick give up the move before any file is touched.
TFolderFilesAnswer TQtChangeSystemFolderQuestion::Ask(const std::string&, const std::string&) {
  TChangeSysFolderFrm form(QApplication::activeWindow());
  form.exec();
  if (form.ModalResult() != kModalOK) return {TFolderFilesChoice::Cancel, false};
  return form.Answer();
}

}  // namespace tavelmir
