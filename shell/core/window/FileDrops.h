// Files dropped on a document window: inserted at the drop caret, or, with
// Ctrl, as hyperlinks to them; one drop is undone at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/core/window/DocumentDrops.h"

namespace tavelmir {

class TDocumentFileDrops final : public IFileDropTarget {
 public:
  // Puts a file's content (a document, or a picture) in at the caret; true
  // when it did. Unset until the document editing inserts files: a drop
  // without Ctrl then inserts nothing and the status bar says so.
  std::function<bool(TDocument& document, const std::string& file)> InsertFile;
  std::function<void(const std::string&)> ShowStatus;

  void DropFiles(TDocument& document, const std::vector<std::string>& files, TFileDropMode mode) override;
};

}  // namespace tavelmir
