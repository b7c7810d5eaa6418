#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "commandbars/core/ClipLibrary.h"
#include "commandbars/core/ClipLibPanelRules.h"
#include "shell/core/CommandNumbers.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavelmir {

struct TClipLibraryOptions;

// The clip library panel, docked at the frame's right edge: the folder
// tree, the clips of the selected folder (a list, or thumbnails in Images
// and Symbols), a preview of the selected clip, and the Insert and
// Organize buttons. The frame runs the commands it asks for on the clip
// named by the "RecentClip" setting.
class TClipLibPanel final : public QWidget {
 public:
  // Command numbers of the panel's buttons and context menu.
  static constexpr int32_t kHideCommand = cmd::CLIPLIBRARY, kInsertCommand = cmd::INSERTCLIP,
                           kDeleteCommand = cmd::DELETECLIP, kEditCommand = cmd::EDITCLIP,
                           kRenameCommand = cmd::RENAMECLIP, kOrganizeCommand = cmd::ORGANIZECLIPS;

  TClipLibPanel(TClipLibraryOptions& options, QWidget* parent = nullptr);

  // Runs a numbered command; whether Insert is enabled.
  std::function<void(int32_t command)> RunCommand;
  std::function<bool()> InsertEnabled;

  // Rescans the library folder and shows the folder of "RecentClip" (the
  // root when it is gone), refilling what changed; forced rebuilds the tree.
  void Rescan(bool forced = false);
  // The full file name of the current clip; "" when none.
  std::string CurrentClip() const;
  // Makes the clip current after a rescan (its folder shown), when it is there.
  void SelectClip(const std::string& file);
  void FillFolderTree();
  void FillClipList();
  void UpdateClipSelection();
  void UpdatePreview();
  void Relayout();

  const TClipLibrary& Library() const { return library_; }
  TClipLibFolder* FilledFolder() const { return filled_; }
  QTreeWidget* Tree() const { return tree_; }
  QListWidget* List() const { return list_; }
  QCheckBox* ThumbnailsBox() const { return thumbnails_; }
  QLabel* PreviewImage() const { return image_; }
  QWidget* PreviewArea() const { return previewArea_; }
  QToolButton* PreviewButton() const { return previewButton_; }
  bool PreviewAvailable() const { return previewAvailable_; }
  const TClipListMode& ListMode() const { return mode_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TClipList;
  void AddFolderNode(TClipLibFolder& folder, QTreeWidgetItem* parent);
  void FolderSelected();
  void SelectFolder(TClipLibFolder* folder);
  QImage Thumbnail(const TClipLibFolder& folder, const std::string& name) const;
  QImage RenderPreview(const std::string& path, const QSize& box);
  void ShowFullPreview();
  void ShowContextMenu(const QPoint& at);

  TClipLibraryOptions& options_;
  TClipLibrary library_;
  TClipLibFolder* filled_ = nullptr;
  TClipListMode mode_;
  std::string shownPreview_;
  bool previewAvailable_ = false;
  bool ready_ = false;

  QLabel* foldersLabel_;
  QToolButton* hide_;
  QTreeWidget* tree_;
  QLabel* clipsLabel_;
  QCheckBox* thumbnails_;
  QListWidget* list_;
  QWidget* previewArea_;
  QCheckBox* showPreview_;
  QToolButton* previewButton_;
  QScrollArea* scroll_;
  QLabel* image_;
  QPushButton* insert_;
  QPushButton* organize_;
};

}  // namespace tavelmir
