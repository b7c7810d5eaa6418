#pragma once

// The program's open and save dialogs: Qt's own (non-native) file dialog
// with a preview panel at its right, a "Folders:" strip of recent folders
// below it and, for opening documents, a box that opens them read-only.
// A dialog with the preview keeps its size per screen resolution; every
// file dialog opens at the place PlaceFileDialogWindow gives. Qt's signals
// stand for the dialog's notifications: currentChanged a selection change,
// directoryEntered a folder change, filterSelected a type change (acted on
// only when the filter index changes). The arithmetic of sizes and places
// is Qt-free in commandbars/core/FileDialogGeometry.h.

#include <QFileDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tavelmir {

class TFileList;
class TFilePreviewPanel;

// What the dialogs take from the options and the machine; the frame fills
// it at start-up. The pointers name the options' fields and may be null.
struct TFileDialogSettings {
  int32_t ScreenWidth = 1024;  // as the program found it at start-up
  int32_t ScreenHeight = 768;
  int32_t* StoredSize = nullptr;   // "OpenDlgSize_WxH": width x 65,536 + height
  uint8_t* PreviewMode = nullptr;  // the preview byte in use
  bool FullPaths = true;           // the "Folders:" list shows whole paths
};
TFileDialogSettings& FileDialogSettings();

// Places any file dialog of the program: centred across, a third of the
// free height above it.
void PlaceFileDialogWindow(QWidget& dialog);
// A "description|patterns|..." filter as Qt's name filters, one an entry.
QStringList DialogNameFilters(const std::string& filter);

class TExOpenDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit TExOpenDialog(QWidget* parent = nullptr);
  ~TExOpenDialog() override;

  // ---- As callers set and read them
  std::string FileName;
  std::vector<std::string> Files;
  std::string InitialDir;
  std::string Title;
  std::string Filter;  // "Description|*.a;*.b|..."
  int32_t FilterIndex = 1;
  std::string DefaultExt;
  bool AllowMultiSelect = false;
  // In: show the read-only box. Out: it was shown and ticked.
  bool ShowReadOnly = false;
  // The dialog uses the preview panel; off for the zip and web dialogs.
  bool ShowPreview = true;
  // Computed at each run: the dialog is resizable and remembers its size.
  bool KeepSize = false;
  bool ControlsLaidOut = false;
  // Assigned by the document list; not owned.
  TFileList* FolderHistory = nullptr;
  // Fires when the chosen type changes (the frame puts its extension into the name).
  std::function<void(TExOpenDialog&)> OnTypeChange;
  // The folder browser of the history editor (tests replace it).
  std::function<std::string(QWidget*, const std::string&)> BrowseForFolder;

  virtual bool Execute();
  void AddFoldersToHistory();
  void FillFolderHistoryCombo();
  virtual bool IsPictureDialog() const { return false; }

  // ---- The added controls
  TFilePreviewPanel* PreviewPanel() const { return previewPanel_; }
  QWidget* ExtraPanel() const { return extraPanel_; }
  QLabel* FoldersLabel() const { return foldersLabel_; }
  QComboBox* FoldersCombo() const { return foldersCombo_; }
  QCheckBox* ReadOnlyCheck() const { return readOnlyCheck_; }
  // The file-name edit of the dialog.
  QString TypedFileName() const;
  void SetTypedFileName(const QString& text);
  // The item of the "Folders:" list chosen by the user.
  void FoldersComboClick(int index);
  // The format number a previewed document is read in.
  virtual int32_t PreviewFormat() const;
  int32_t CurrentFilterIndex() const;

 protected:
  // Runs the dialog once it is set up; true when confirmed.
  bool RunDialog();
  virtual void DoShow();
  virtual void DoSelectionChange(const QString& path);
  virtual void DoFolderChange(const QString& folder);
  virtual void DoTypeChange();
  void SelectCurrentFolderEntry();

 private:
  void FilterSelected(const QString& filter);
  void ApplySettings();

  TFilePreviewPanel* previewPanel_;
  QWidget* extraPanel_;
  QLabel* foldersLabel_;
  QComboBox* foldersCombo_;
  QCheckBox* readOnlyCheck_;
  bool fileNameSaved_ = false;
  QString savedFileName_;
  QString currentFile_;
  int lastFilterIndex_ = -1;
  std::vector<std::string> historyPaths_;
};

class TExSaveDialog : public TExOpenDialog {
  Q_OBJECT

 public:
  explicit TExSaveDialog(QWidget* parent = nullptr);
  bool Execute() override;
  int32_t PreviewFormat() const override;
};

// The picture dialogs show every picture, whatever the preview mode.
class TOpenPictureDialog : public TExOpenDialog {
  Q_OBJECT

 public:
  using TExOpenDialog::TExOpenDialog;
  bool IsPictureDialog() const override { return true; }
};

// Always with the preview, wide or narrow by the screen's width.
class TSavePictureDialog : public TExSaveDialog {
  Q_OBJECT

 public:
  using TExSaveDialog::TExSaveDialog;
  bool Execute() override;
  bool IsPictureDialog() const override { return true; }
};

// The folder history editor ("Edit Folder History List"); true on OK, when
// the list takes the editor's sorted entries and its Locked flag.
bool EditFolderHistory(TFileList& list, QWidget* parent = nullptr,
                       std::function<std::string(QWidget*, const std::string&)> browse = {});

}  // namespace tavelmir
