/*
 * Decides what a drag over a document offers and carries out the drop. Judge and Drop both lend
 * the dragged data to the clipboard manager through a TDropData guard, so the ordinary paste code
 * can read it as if it were the clipboard. Data that can be pasted wins over a file list, and a
 * file list is turned into local paths and handed to the file drop target.
 */
#include "shell/core/window/DocumentDrops.h"

#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "editing/EditEntry.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {
namespace {

// The manager reads the drop's data for the length of one call, whatever happens.
class TDropData {
 public:
  TDropData(TClipboardManager& manager, IClipboardSource& data) : manager_(manager) {
    // The data object is set before Open, so that what is opened is the drop.
    manager_.SetDataObject(&data);
    opened_ = manager_.Open(0);
  }
  ~TDropData() {
    // Close is called only after a successful Open, but the data object is taken back in either
    // case, because the manager must not keep a pointer to the drop's data after the guard ends.
    if (opened_) manager_.Close();
    manager_.SetDataObject(nullptr);
  }
  TDropData(const TDropData&) = delete;
  TDropData& operator=(const TDropData&) = delete;
  bool Opened() const { return opened_; }

 private:
  TClipboardManager& manager_;
  bool opened_ = false;
};

}  // namespace

void TNullFileDropTarget::DropFiles(TDocument&, const std::vector<std::string>& files, TFileDropMode) {
  if (ShowStatus && !files.empty()) ShowStatus("Dropped files cannot be inserted into documents yet.");
}

std::vector<std::string> LocalFilesOfUriList(const std::string& list) {
  std::vector<std::string> files;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    // Steps past the line break; after a last line without one this lies beyond the end and stops
    // the loop.
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // file:///path and file://localhost/path name local files.
    std::string path;
    if (line.rfind("file:///", 0) == 0) path = line.substr(7);
    else if (line.rfind("file://localhost/", 0) == 0) path = line.substr(16);
    else continue;
    path = PercentDecoded(path);
    // Checked after decoding, since "%00" becomes a zero byte only then.
    if (path.find('\0') != std::string::npos) continue;  // never a valid path
    files.push_back(path);
  }
  return files;
}

TDropKind TDocumentDropTarget::Judge(IClipboardSource& data) {
  TDropData drop(clipboard_, data);
  if (!drop.Opened()) return TDropKind::Refused;
  // The same order of tests as in Drop, so the kind announced during the drag matches what the
  // drop does.
  if (clipboard_.CanPaste()) return TDropKind::Data;
  if (clipboard_.HasFormat(cf::kFileList)) return TDropKind::Files;
  return TDropKind::Refused;
}

void TDocumentDropTarget::Drop(IClipboardSource& data, bool ctrl) {
  TDropData drop(clipboard_, data);
  if (!drop.Opened()) return;
  if (clipboard_.CanPaste()) {
    // The paste reads the drop's data, which stands for the clipboard until the guard ends.
    ExecuteEdit(document_, eoPaste);
    return;
  }
  if (!clipboard_.HasFormat(cf::kFileList)) return;
  const std::optional<std::string> list = clipboard_.GetData(cf::kFileList);
  if (!list) return;
  // Runs while the guard still holds the drop's data. The ctrl key matters only here; pasted data
  // ignores it.
  files_.DropFiles(document_, LocalFilesOfUriList(*list), ctrl ? TFileDropMode::Hyperlinks : TFileDropMode::Insert);
}

}  // namespace tavelmir
