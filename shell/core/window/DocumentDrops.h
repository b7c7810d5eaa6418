// Drops on a document window: data the clipboard manager can paste is
// pasted from the drop's own data at the drop caret; a list of files goes
// to the document list (inserted, or as hyperlinks with Ctrl); anything
// else is refused from the start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"

namespace tavelmir {

class TDocument;
class TClipboardManager;

// How dropped files go in.
enum class TFileDropMode { Insert = 1, Hyperlinks = 2 };

// The document list's side of a file drop.
class IFileDropTarget {
 public:
  virtual ~IFileDropTarget() = default;
  virtual void DropFiles(TDocument& document, const std::vector<std::string>& files, TFileDropMode mode) = 0;
};

// Until the document list inserts files: nothing goes in, and the status bar says so.
class TNullFileDropTarget final : public IFileDropTarget {
 public:
  std::function<void(const std::string&)> ShowStatus;
  void DropFiles(TDocument&, const std::vector<std::string>&, TFileDropMode) override;
};

// The local paths of a text/uri-list; other URLs and comments are left out.
std::vector<std::string> LocalFilesOfUriList(const std::string& list);

enum class TDropKind { Refused, Data, Files };

class TDocumentDropTarget {
 public:
  TDocumentDropTarget(TDocument& document, TClipboardManager& clipboard, IFileDropTarget& files)
      : document_(document), clipboard_(clipboard), files_(files) {}
  // What the drag brings; Refused shows no drop caret.
  TDropKind Judge(IClipboardSource& data);
  // Pastes the drop's own data at the caret (never the clipboard's), or
  // hands the files on.
  void Drop(IClipboardSource& data, bool ctrl);

 private:
  TDocument& document_;
  TClipboardManager& clipboard_;
  IFileDropTarget& files_;
};

}  // namespace tavelmir
