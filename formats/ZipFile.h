#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A new ZIP archive made of files on disk, each entry raw deflate at level 9.
// Write only: no reading, updating, encryption or ZIP64. The archive is
// written into a new file beside its name and renamed over it only when it
// is complete, so a failed run leaves any older archive of that name as it
// was. What the format cannot hold without ZIP64 (4 GiB, 65,535 entries) is
// refused with a message rather than written with wrapped numbers.

namespace tavelmir {

class TFile;
class TLoadSaveUi;

// DOS date (high word) and time (low word) of a local time, clamped to the
// range the format holds (1980-01-01 to 2107-12-31 23:59:58).
uint32_t DosDateTime(std::time_t time);
// Windows file attributes of a POSIX mode: archive, read-only when the
// owner may not write.
uint32_t WindowsAttributesOfMode(uint32_t mode);
// "x.txt" taken gives "x (2).txt", then "x (3).txt" (case-insensitive).
std::string UniqueEntryName(const std::string& name, const std::vector<std::string>& taken);

class TZipFile {
 public:
  explicit TZipFile(TLoadSaveUi& ui);
  ~TZipFile();
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // Starts a new archive of this name; false when it cannot be created.
  bool CreateArchive(const std::string& archiveName);
  // Adds a file under an entry name (UTF-8; stored in code page 437). False
  // when it failed; the archive is then not kept when it is closed.
  bool AddFile(const std::string& source, const std::string& entryName);
  // Writes the directory and puts the archive in place; false when this or
  // any entry failed (nothing is put in place then).
  bool CloseArchive();

  int32_t EntryCount() const { return entryCount_; }
  // Limits of the format without ZIP64; tests lower them.
  int64_t MaxOffset = 0xFFFFFFFFll;
  int32_t MaxEntries = 65535;

 private:
  void WriteRaw(const void* data, size_t count);
  void Refuse(const std::string& message);
  void Discard();

  TLoadSaveUi& ui_;
  std::string archiveName_;
  std::string tempName_;
  std::unique_ptr<TFile> stream_;
  int64_t position_ = 0;
  int32_t entryCount_ = 0;
  std::vector<std::string> entryNames_;
  bool failed_ = false;
  std::vector<uint8_t> central_;
};

}  // namespace tavelmir
