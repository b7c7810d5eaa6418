/*
 * Packs a list of files into a zip archive through a replaceable writer, or hands them to the
 * desktop's mail composer as attachments. The writer comes from a factory held in one process-wide
 * slot; with no factory installed the null writer takes its place, and its CreateArchive raises
 * EError. Sending by mail leaves temporary copies where they are, while packing deletes them once
 * the files have been added.
 */
#include "shell/core/DocumentSending.h"

#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/Files.h"

namespace tavelmir {
namespace {

TServiceValue<TZipWriterFactory>& ZipSlot() {
  static TServiceValue<TZipWriterFactory> slot("zip-writer");
  return slot;
}
// Calling ZipSlot here builds the slot during static initialisation instead of at its first use.
[[maybe_unused]] const bool registered = (ZipSlot(), true);

}  // namespace

void TNullZipWriter::CreateArchive(const std::string& archivePath) {
  throw EError("Cannot create the archive \"" + archivePath +
               "\": this program has no zip writer yet.");
}

void SetZipWriterFactory(TZipWriterFactory factory) { ZipSlot().Install(std::move(factory)); }

std::unique_ptr<IZipWriter> CreateZipWriter() {
  if (const TZipWriterFactory& factory = ZipSlot().Get()) return factory();
  return std::make_unique<TNullZipWriter>();
}

std::vector<std::string> MailArguments(const std::vector<TSendFile>& files) {
  std::vector<std::string> argv{"xdg-email"};
  for (const TSendFile& file : files) {
    argv.push_back("--attach");
    argv.push_back(file.Path);
  }
  return argv;
}

void DeleteTemporaryFiles(const std::vector<TSendFile>& files) {
  for (const TSendFile& file : files) {
    if (!file.Temporary) continue;
    try {
      FileSystem().Remove(file.Path);
    } catch (const EError&) {
      // The private folder goes at exit anyway.
    }
  }
}

void SaveFilesAsZip(const std::string& archivePath, const std::vector<TSendFile>& files,
                    IZipWriter& writer) {
  writer.CreateArchive(archivePath);
  try {
    for (const TSendFile& file : files) writer.AddFile(file.Path, file.DisplayName);
  } catch (...) {
    DeleteTemporaryFiles(files);
    // An EError from closing the half-written archive is swallowed, so the bare throw below still
    // passes on the failure that stopped AddFile.
    try {
      writer.CloseArchive();
    } catch (const EError&) {
    }
    throw;
  }
  DeleteTemporaryFiles(files);
  writer.CloseArchive();
}

void SendFilesByMail(const std::vector<TSendFile>& files, IProgramStarter& starter) {
  if (files.empty()) return;
  if (!starter.Start(MailArguments(files)))
    throw EError("The mail program (xdg-email) could not be started.");
}

}  // namespace tavelmir
