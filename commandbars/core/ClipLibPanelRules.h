#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// What the clip library panel's layout depends on.
struct TClipPanelState {
  int32_t Width = 0, Height = 0;
  bool TreeEmpty = true;
  bool FolderHasClips = false;
  bool SymbolsFolder = false;
  bool ThumbnailsSetting = true;
  bool PreviewSetting = true;
};

// Where the panel's controls go (left, top, right, bottom).
struct TClipPanelLayout {
  TRect FoldersLabel, HideButton, Tree, ClipsLabelRow, List, PreviewArea, InsertButton, OrganizeButton;
  bool PreviewShown = false;
};
TClipPanelLayout LayoutClipPanel(const TClipPanelState& state);

// How the clip list shows a folder.
struct TClipListMode {
  bool ThumbnailBoxVisible = false;  // the "Thumbnails" check box
  bool Thumbnails = false;
  int32_t ItemHeight = 17;
  int32_t Columns = 1;
};
TClipListMode ClipListModeFor(bool imagesFolder, bool symbolsFolder, bool hasClips, bool thumbnailsSetting);

// A clip's name in list mode: without its extension, cut from the end with
// "..." until `fits` accepts it.
std::string ClipDisplayName(const std::string& fileName, const std::function<bool(const std::string&)>& fits);
std::string ClipNameWithoutExtension(const std::string& fileName);

// The part of a painted page that is not background, found from the edges
// inwards 5 pixels ahead; at least 10 x 10 stays.
TRect FindContentRect(int32_t width, int32_t height, const std::function<bool(int32_t x, int32_t y)>& isBackground);

// Messages of the folder choice.
inline constexpr const char* kClipFolderAtRoot = "Clips cannot be saved to a drive root. Please select another folder.";
inline constexpr const char* kClipFolderInside =
    "The Clip Library cannot be moved or copied into a folder of its own. Please select another folder.";

// Why a chosen folder cannot take the library ("" when it can): the root
// of the file system, or a folder inside the current library, into which
// moving would delete what was just copied.
std::string RefuseClipLibraryFolder(const std::string& current, const std::string& chosen);

// What to do with the files of the old library folder (the shared
// question of moved system folders).
enum class TFolderFilesChoice : uint8_t { Cancel, Leave, Copy, Move };
struct TFolderFilesAnswer {
  TFolderFilesChoice Choice = TFolderFilesChoice::Leave;
  bool Overwrite = false;
};
class IChangeSystemFolderQuestion {
 public:
  virtual ~IChangeSystemFolderQuestion() = default;
  virtual TFolderFilesAnswer Ask(const std::string& oldFolder, const std::string& newFolder) = 0;
};
// Where no one can be asked (tests, tools): the files stay where they are.
class TNullChangeSystemFolderQuestion final : public IChangeSystemFolderQuestion {
 public:
  TFolderFilesAnswer Ask(const std::string&, const std::string&) override { return {}; }
};

// Copies or moves a system folder's files into its new folder (the checked
// transfer of foundation/FileRoutines.h): the clip library, the backup,
// address-book and favourites folders. A move leaves the old folder, empty
// unless some files could not be copied, which the message names; `files`
// and `folderName` name them there. Returns "" when done.
std::string TransferSystemFolder(const std::string& oldFolder, const std::string& newFolder,
                                 const TFolderFilesAnswer& answer, const std::string& files,
                                 const std::string& folderName);
// Copies or moves the library's files into the new folder (the checked
// transfer of foundation/FileRoutines.h); a move leaves the old folder, empty
// unless some files could not be copied, which the message says. Returns ""
// when done.
std::string TransferClipLibrary(const std::string& oldFolder, const std::string& newFolder,
                                const TFolderFilesAnswer& answer);

}  // namespace tavelmir
