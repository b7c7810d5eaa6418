/*
 * Passes each archive step on to TZipFile and turns a false answer into EAbort, so that a caller
 * cannot go on with an archive that failed.
 */
#include "shell/core/ZipFileWriter.h"

#include "formats/files/LoadSaveUi.h"
#include "foundation/Errors.h"

namespace tavelmir {

TZipFileWriter::TZipFileWriter(TLoadSaveUi& ui) : zip_(ui) {}

void TZipFileWriter::CreateArchive(const std::string& archivePath) {
  if (!zip_.CreateArchive(archivePath)) throw EAbort();
}

void TZipFileWriter::AddFile(const std::string& path, const std::string& nameInArchive) {
  if (!zip_.AddFile(path, nameInArchive)) throw EAbort();
}

void TZipFileWriter::CloseArchive() {
  if (!zip_.CloseArchive()) throw EAbort();
}

void InstallZipFileWriter() {
  // LoadSaveUi() is asked each time a writer is made, not when the factory is installed.
  SetZipWriterFactory([] { return std::make_unique<TZipFileWriter>(LoadSaveUi()); });
}

}  // namespace tavelmir
