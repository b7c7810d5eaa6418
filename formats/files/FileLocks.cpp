/*
 * Stores an open handle in document.File so that the lock lasts as long as the document holds it,
 * and swaps that handle once the file on disk was replaced.
 */
#include "formats/files/FileLocks.h"

namespace tavelmir {

TLockedDocumentFile::TLockedDocumentFile(std::string path, std::unique_ptr<TFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

bool TLockedDocumentFile::Reopen() {
  // Dropped first, so a failed open leaves file_ null, not on the replaced file.
  file_.reset();
  try {
    file_ = FileSystem().OpenExisting(path_, TFileAccess::ReadWrite, TFileShare::ShareRead);
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

TLockedDocumentFile* DocumentFileOf(const TDocument& document) {
  return dynamic_cast<TLockedDocumentFile*>(document.File.get());
}

void CloseFile(TDocument& document) { document.File.reset(); }

void AssignSaveTarget(TDocument& document, const std::string& path) {
  document.File = std::make_unique<TLockedDocumentFile>(path, nullptr);
}

}  // namespace tavelmir
