#pragma once

#include <memory>
#include <string>

#include "document/model/Document.h"
#include "platform/Files.h"

namespace tavelmir {

// The file a document keeps open from loading until it is closed, with a
// shared advisory lock: other programs may read it, and one that asks for a
// write lock is refused. A save replaces the file by a new one and then
// holds the new one (Reopen).
class TLockedDocumentFile : public TDocumentFile {
 public:
  TLockedDocumentFile(std::string path, std::unique_ptr<TFile> file);
  const std::string& Path() const { return path_; }
  // Null when the document names a file it has not written yet.
  TFile* File() const { return file_.get(); }
  // Holds the file now at Path() (after it was replaced); false when it
  // cannot be opened, and then nothing is held.
  bool Reopen();
  void Release() { file_.reset(); }

 private:
  std::string path_;
  std::unique_ptr<TFile> file_;
};

// The document's open file, or null.
TLockedDocumentFile* DocumentFileOf(const TDocument& document);
// CloseFile: lets go of the document's file.
void CloseFile(TDocument& document);
// Gives the document a file to save into that it does not hold yet (a new
// name from Save As, a tool); the first save creates it.
void AssignSaveTarget(TDocument& document, const std::string& path);

}  // namespace tavelmir
