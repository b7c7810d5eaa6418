#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavelmir {

// Documents handed to an archive or a mail program: either the document's
// own file or a copy written for the purpose into the private temporary
// folder (never saved, modified, or a working copy).
struct TSendFile {
  std::string Path;
  std::string DisplayName;   // the file name without folder
  bool Temporary = false;
};

// Writes zip archives. The program's writer installs itself through
// SetZipWriterFactory; until then `TNullZipWriter` refuses every archive.
class IZipWriter {
 public:
  virtual ~IZipWriter() = default;
  // Each raises EError on failure.
  virtual void CreateArchive(const std::string& archivePath) = 0;
  virtual void AddFile(const std::string& path, const std::string& nameInArchive) = 0;
  virtual void CloseArchive() = 0;
};

class TNullZipWriter : public IZipWriter {
 public:
  void CreateArchive(const std::string& archivePath) override;
  void AddFile(const std::string&, const std::string&) override {}
  void CloseArchive() override {}
};

using TZipWriterFactory = std::function<std::unique_ptr<IZipWriter>()>;
void SetZipWriterFactory(TZipWriterFactory factory);  // empty: the null writer
std::unique_ptr<IZipWriter> CreateZipWriter();

// Starts a program with an argument vector, never through a shell.
class IProgramStarter {
 public:
  virtual ~IProgramStarter() = default;
  // False when the program cannot be started.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
};

// The argument vector of the desktop's mail composer with the files attached.
std::vector<std::string> MailArguments(const std::vector<TSendFile>& files);

// Prepares the files (the callback writes the temporary copies and raises
// EError when one fails, which ends the whole operation), writes them into
// the archive under their display names, deletes the temporary copies and
// closes the archive. Raises EError on any failure.
void SaveFilesAsZip(const std::string& archivePath, const std::vector<TSendFile>& files,
                    IZipWriter& writer);

// Starts the mail composer with the files. The temporary copies are left in
// the private temporary folder, removed when the program ends: the mail
// program reads them after it has started. Raises EError when it cannot start.
void SendFilesByMail(const std::vector<TSendFile>& files, IProgramStarter& starter);

// Deletes the temporary copies of a list (an archive that is complete).
void DeleteTemporaryFiles(const std::vector<TSendFile>& files);

}  // namespace tavelmir
