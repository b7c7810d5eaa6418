// "Backup Files" (when, how many and where backups are kept), "Delete
// Backup Files" (the backups of chosen documents) and "Tavelmir System
// Folders" (what becomes of a system folder's files when it moves).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <functional>
#include <string>

#include "commandbars/core/ClipLibPanelRules.h"
#include "foundation/settings/Options.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TUpDownEdit;

// What the backup dialog reaches beyond its record; empty members do nothing.
struct TBackupDialogServices {
  // Asks for a folder starting at `start`; "" when cancelled.
  std::function<std::string(QWidget*, const std::string& start)> BrowseFolder;
  // Opens the folder in the desktop's file browser.
  std::function<void(const std::string& folder)> OpenFolder;
  // The moved folder's files: leave, copy or move them (null: leave them).
  IChangeSystemFolderQuestion* FolderQuestion = nullptr;
  // The backup folder changed (it does so at once, not on OK).
  std::function<void(const std::string& folder)> FolderChanged;
};

class TBackupFilesForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // folder: the backup folder, changed at once by "Browse...".
  TBackupFilesForm(const TLoadSaveOptions& options, std::string& folder, TBackupDialogServices& services,
                   QWidget* parent = nullptr);

  const TLoadSaveOptions& Record() const { return record_; }
  // The folder moved: Cancel has become Close and keeps the record too.
  bool FolderMoved() const { return folderMoved_; }

  QCheckBox* DoBackupChkBx;
  QComboBox* TimeDifferenceCmbBx;
  QLineEdit* LocationEdt;
  QPushButton* ChooseFolderBtn;
  QLabel* SizeLbl;
  QComboBox* BackupFileNumLimitCmbBx;
  QCheckBox* SepFolderChkBx;
  QSlider* TrackBar;
  TUpDownEdit* MaxAmountUpDnEdt;
  QPushButton* BrowseBtn;
  QPushButton* DelBackupBtn;

  void ControlChange(QObject* sender);
  void ChooseFolderBtnClick();
  void DlgButtonClick(QObject* sender) override;

 protected:
  bool event(QEvent* e) override;

 private:
  void SetDataToControls();
  void UpdateSize();
  void SetDiskRange();
  void ClearBackups();

  TLoadSaveOptions record_;
  std::string& folder_;
  TBackupDialogServices& services_;
  bool active_ = false;
  bool folderMoved_ = false;
};

// The documents of the backup folder, each with a check box; "Delete"
// deletes the checked ones' backups (only files with a backup stamp).
class TDelBackupFilesForm : public TTavelmirForm {
  Q_OBJECT

 public:
  explicit TDelBackupFilesForm(const std::string& folder, QWidget* parent = nullptr);

  QListWidget* ChkLstBx;
  QPushButton* SelectAllBtn;
  QPushButton* DelBtn;
  QPushButton* CancelBtn;

  void DelBtnClick();

 private:
  std::string folder_;
};

// False at once when the folder holds no backups; else the dialog, true when it deleted.
bool ShowDeleteBackupFilesDialog(const std::string& folder, QWidget* parent);

class TChangeSysFolderFrm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TChangeSysFolderFrm(QWidget* parent = nullptr);
  QRadioButton *IgnoreRadBtn, *CopyRadBtn, *MoveRadBtn;
  QCheckBox* OverwriteChkBx;
  TFolderFilesAnswer Answer() const;
};

// The question over the dialog: Cancel when it is cancelled.
class TQtChangeSystemFolderQuestion final : public IChangeSystemFolderQuestion {
 public:
  TFolderFilesAnswer Ask(const std::string& oldFolder, const std::string& newFolder) override;
};

// "Backup Files" on a copy of `options`, handed back on OK (or Close after a folder move).
bool ShowBackupFilesDialog(TLoadSaveOptions& options, std::string& folder, TBackupDialogServices& services,
                           QWidget* parent);

}  // namespace tavelmir
