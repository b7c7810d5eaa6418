#pragma once

#include <memory>

#include "formats/ZipFile.h"
#include "shell/core/DocumentSending.h"

namespace tavelmir {

class TLoadSaveUi;

// The program's zip writer behind IZipWriter. TZipFile tells the user what
// failed through the load/save interface, so a failure here is the silent
// abort: the message is not shown twice.
class TZipFileWriter final : public IZipWriter {
 public:
  explicit TZipFileWriter(TLoadSaveUi& ui);
  void CreateArchive(const std::string& archivePath) override;
  void AddFile(const std::string& path, const std::string& nameInArchive) override;
  void CloseArchive() override;

 private:
  TZipFile zip_;
};

// Makes TZipFileWriter, over the installed load/save interface, the writer
// of every archive.
void InstallZipFileWriter();

}  // namespace tavelmir
