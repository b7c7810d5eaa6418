// The files a setup program carries behind its own image: each file as a
// zlib stream of its own, then a zlib stream of the directory, then an
// 8-byte footer (the directory's offset, twice). Integers are little-endian,
// offsets count from the start of the setup file.
//
// Directory record: u8 name length N, N bytes of name (UTF-8, "/" between
// folders, relative to the installation prefix), int32 size, float64 date
// (local time as days since 30 December 1899), int32 stream offset. The end
// record has an empty name, size 0, date 0 and the directory's offset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelmir {

class TFile;

inline constexpr const char* kCorruptSetupMessage =
    "This setup file is corrupt. If you downloaded it from the Web, please redownload it.";

struct TPayloadEntry {
  std::string Name;
  int64_t Size = 0;
  double Date = 0;
  int64_t Offset = 0;
  int64_t CompressedLength = 0;
};

// A name may steer a target path only when it stays below the prefix: no
// absolute name, no empty, "." or ".." segment, no backslash or control
// character, valid UTF-8, at most 255 bytes.
bool IsSafePayloadName(const std::string& name);

// Returns the problem, empty when the payload can be written (the packer).
struct TPackedFile {
  std::string Name;
  std::string Source;  // the file to read
};
std::string WritePayload(const std::string& imageFile, const std::vector<TPackedFile>& files,
                         const std::string& outputFile);

class TPayload {
 public:
  // Opens the setup file and checks all of it before anything is written:
  // the footer, the directory inside the file and inflating completely,
  // the offsets ascending up to the directory, every name safe, and every
  // stream ending, its checksum right, at exactly its length with exactly
  // its size. Nothing (and the reason in `problem`) when it is corrupt.
  static std::unique_ptr<TPayload> Open(const std::string& fileName, std::string* problem = nullptr);
  ~TPayload();
  TPayload(const TPayload&) = delete;
  TPayload& operator=(const TPayload&) = delete;

  const std::vector<TPayloadEntry>& Entries() const { return entries_; }
  // The last entry of that name, ignoring case.
  const TPayloadEntry* Find(const std::string& name) const;
  // Inflates the entry in blocks of 16 KB into `sink` (false from it stops);
  // false when the stream does not end as the directory says.
  bool Inflate(const TPayloadEntry& entry, const std::function<bool(const char*, size_t)>& sink) const;

 private:
  explicit TPayload(std::unique_ptr<TFile> file);
  std::unique_ptr<TFile> file_;
  std::vector<TPayloadEntry> entries_;
};

// The DOS date-time of a date value (local time, two-second resolution):
// date in the high word, time in the low word, as the install modes compare.
uint32_t DosDateTimeOf(double date);
// A date value (local time) as seconds since the epoch, and back.
int64_t EpochSecondsOfLocalDate(double date);

// Writes the entry to prefix + "/" + relative. The folders below the prefix
// are made as needed (each new one given to `madeFolder`, ending in "/"),
// never through a symbolic link; the file is written under a temporary name
// beside its target and renamed when complete, 0755 for programs and
// scripts, else 0644, with the entry's date. The problem when it fails
// (nothing left behind then).
std::string ExtractPayloadEntry(const TPayload& payload, const TPayloadEntry& entry, const std::string& prefix,
                                const std::string& relative,
                                const std::function<void(const std::string&)>& madeFolder = {});

// A private temporary folder (mkdtemp), removed with its contents, without
// following links, when the object goes.
class TPrivateTempFolder {
 public:
  TPrivateTempFolder();
  ~TPrivateTempFolder();
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;
  // Ends in "/"; empty when none could be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tavelmir
