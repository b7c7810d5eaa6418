/*
 * Works out the clip panel's geometry and list mode, shortens clip names, finds the drawn part of
 * a picture, and moves a folder of files to a new place. Everything up to RefuseClipLibraryFolder
 * depends only on its arguments, while the transfers change the disk. TransferClipLibrary applies
 * the library's own refusals first and then hands over to TransferSystemFolder. Both return a
 * message for the user, empty when there is nothing to report.
 */
#include "commandbars/core/ClipLibPanelRules.h"

#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

TClipPanelLayout LayoutClipPanel(const TClipPanelState& s) {
  TClipPanelLayout l;
  const int32_t w = s.Width, h = s.Height;
  l.FoldersLabel = RectOfSize(5, 5, w - 10, 14);
  l.HideButton = RectOfSize(w - 16, 2, 14, 14);
  // The height the tree and list share once labels, gaps and buttons are taken off. The preview is
  // judged on this figure, before its own height is subtracted, so it needs a panel at least 292
  // high.
  int32_t c = h - 72;
  int32_t previewHeight = 0;
  l.PreviewShown = c >= 220 && (s.TreeEmpty || (s.FolderHasClips && !(s.SymbolsFolder && s.ThumbnailsSetting)));
  if (l.PreviewShown) {
    previewHeight = s.PreviewSetting ? 115 : 20;
    // The extra 5 over the 72 above is the gap before the preview. With a height of 400 and a
    // preview of 115, c is 208: the tree gets about 87, the list about 118, and the preview ends
    // just above the buttons at 374.
    c = h - previewHeight - 77;
  }
  l.Tree = RectOfSize(5, 21, w - 10, ScalePercent(c, 42));
  l.List = RectOfSize(5, l.Tree.Bottom + 22, w - 10, ScalePercent(c - 5, 58));
  l.ClipsLabelRow = RectOfSize(5, l.List.Top - 17, w - 10, 15);
  if (l.PreviewShown) l.PreviewArea = RectOfSize(5, l.List.Bottom + 5, w - 10, previewHeight);
  // Three margins of 5 are taken off: a width of 200 gives buttons of 92, at 5 and at 102.
  const int32_t buttonWidth = (w - 15) / 2;
  l.InsertButton = RectOfSize(5, h - 26, buttonWidth, 21);
  l.OrganizeButton = RectOfSize(10 + buttonWidth, h - 26, buttonWidth, 21);
  return l;
}

TClipListMode ClipListModeFor(bool imagesFolder, bool symbolsFolder, bool hasClips, bool thumbnailsSetting) {
  TClipListMode m;
  m.ThumbnailBoxVisible = (imagesFolder || symbolsFolder) && hasClips;
  // The setting alone is not enough: thumbnails also need an images or symbols folder with clips
  // in it. Otherwise the height and columns keep their defaults.
  m.Thumbnails = thumbnailsSetting && m.ThumbnailBoxVisible;
  if (m.Thumbnails) {
    m.ItemHeight = symbolsFolder ? 34 : 42;
    m.Columns = symbolsFolder ? 4 : 3;
  }
  return m;
}

// Only the last extension goes, so "a.b.rtf" gives "a.b"; a name whose only dot comes first, such
// as ".clip", stays whole.
std::string ClipNameWithoutExtension(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// `fits` measures the candidate with its dots included. When not even one character fits, the
// result is "..." without being measured.
std::string ClipDisplayName(const std::string& fileName, const std::function<bool(const std::string&)>& fits) {
  std::string name = ClipNameWithoutExtension(fileName);
  if (fits(name)) return name;
  while (!name.empty()) {
    name.pop_back();
    // Never leave half of a UTF-8 sequence.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0) name.pop_back();
    if (fits(name + "...")) return name + "...";
  }
  return "...";
}

TRect FindContentRect(int32_t width, int32_t height, const std::function<bool(int32_t x, int32_t y)>& isBackground) {
  TRect r{0, 0, width, height};
  // Both tests read `r` by reference, so they follow the edges as the loops below move them; the
  // columns are tested only over the rows left after the vertical trim.
  auto rowPlain = [&](int32_t y) {
    for (int32_t x = r.Left; x < r.Right - 10; ++x)
      if (!isBackground(x, y)) return false;
    return true;
  };
  auto columnPlain = [&](int32_t x) {
    for (int32_t y = r.Top + 5; y < r.Bottom - 5; ++y)
      if (!isBackground(x, y)) return false;
    return true;
  };
  while (r.Top + 5 < r.Bottom - 5 && rowPlain(r.Top + 5)) ++r.Top;
  while (r.Bottom - r.Top > 10 && rowPlain(r.Bottom - 5)) --r.Bottom;
  while (r.Left + 5 < r.Right - 5 && columnPlain(r.Left + 5)) ++r.Left;
  while (r.Right - r.Left > 10 && columnPlain(r.Right - 5)) --r.Right;
  // The probes run 5 pixels inside each edge, which leaves a margin: content in rows 20 to 30 of
  // 100 gives Top 15 and Bottom 35. A blank 100 by 100 picture shrinks to 10 by 10 instead of
  // vanishing.
  return r;
}

std::string RefuseClipLibraryFolder(const std::string& current, const std::string& chosen) {
  // A chosen folder comes without its separator; only the root is all separators.
  if (chosen.find_first_not_of('/') == std::string::npos) return kClipFolderAtRoot;
  // The separators make the prefix test respect folder names: "/a/clips2/" does not begin with
  // "/a/clips/". Choosing the current folder again is not refused.
  const std::string from = IncludeTrailingSeparator(current), to = IncludeTrailingSeparator(chosen);
  if (!current.empty() && to != from && to.compare(0, from.size(), from) == 0) return kClipFolderInside;
  return {};
}

std::string TransferSystemFolder(const std::string& oldFolder, const std::string& newFolder,
                                 const TFolderFilesAnswer& answer, const std::string& files,
                                 const std::string& folderName) {
  if (answer.Choice != TFolderFilesChoice::Copy && answer.Choice != TFolderFilesChoice::Move) return {};
  const std::string from = IncludeTrailingSeparator(oldFolder), to = IncludeTrailingSeparator(newFolder);
  // A folder inside the old one would be copied into itself.
  if (to != from && to.compare(0, from.size(), from) == 0)
    return "The " + files + " cannot be copied into a folder inside the " + folderName + " folder.";
  const TFolderTransfer transfer =
      TransferFolderTree(from, to, answer.Choice == TFolderFilesChoice::Move, answer.Overwrite);
  if (!transfer.Error.empty()) return "The " + files + " could not be copied to \"" + newFolder + "\": " + transfer.Error;
  // A move may take the old folder itself away, so it is made again, open to its owner only.
  if (answer.Choice == TFolderFilesChoice::Move) FileSystem().MakeFolderIfMissing(from, 0700);
  if (transfer.NotCopied.empty()) return {};
  std::string message = "Some " + files + " could not be copied to \"" + newFolder + "\"; they were kept in the old " +
                        folderName + " folder:";
  // Files under the old folder are listed relative to it: "/a/clips/x/y.rtf" becomes "x/y.rtf"
  // when the folder is "/a/clips".
  for (const std::string& file : transfer.NotCopied)
    message += "||" + (file.compare(0, from.size(), from) == 0 ? file.substr(from.size()) : file);
  return message;
}

std::string TransferClipLibrary(const std::string& oldFolder, const std::string& newFolder,
                                const TFolderFilesAnswer& answer) {
  // Without a copy or move the folder is not judged at all, so no refusal comes back.
  if (answer.Choice != TFolderFilesChoice::Copy && answer.Choice != TFolderFilesChoice::Move) return {};
  const std::string refusal = RefuseClipLibraryFolder(IncludeTrailingSeparator(oldFolder), IncludeTrailingSeparator(newFolder));
  if (!refusal.empty()) return refusal;
  return TransferSystemFolder(oldFolder, newFolder, answer, "clips", "Clip Library");
}

}  // namespace tavelmir
