#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;

namespace tavelmir {

struct TClipLibraryOptions;
class IChangeSystemFolderQuestion;

// "Organize Clip Library": the library folder (moving or copying its files
// when it changes), replacing clip names as you type, and showing the panel
// when clips are added. The check boxes take effect when clicked.
class TOrganizeClipLibForm final : public QDialog {
 public:
  TOrganizeClipLibForm(TClipLibraryOptions& options, IChangeSystemFolderQuestion& question, QWidget* parent = nullptr);

  // Asks for a folder (empty when cancelled); the folder dialog by default.
  std::function<std::string(const std::string& start)> AskFolder;
  // Opens a folder in the desktop's file manager.
  std::function<void(const std::string& folder)> OpenFolder;

  void Browse();
  void ViewFolder();
  QLineEdit* FolderEdit() const { return folder_; }

 private:
  TClipLibraryOptions& options_;
  IChangeSystemFolderQuestion& question_;
  QLineEdit* folder_;
  QCheckBox* replace_;
  QCheckBox* showPanel_;
};

// Command 5215: runs the dialog; the caller rescans the library afterwards.
void ShowOrganizeClipLibDialog(TClipLibraryOptions& options, IChangeSystemFolderQuestion& question,
                               QWidget* parent = nullptr);

}  // namespace tavelmir
