/*
 * Streams files from disk through zlib into a temporary file and turns it into a finished ZIP
 * archive at the end. CreateArchive opens the temporary file, AddFile appends one entry at a time
 * and collects its directory record in memory, and CloseArchive writes those records and renames
 * the file into place. The calls must come in that order. A failed entry sets failed_, which makes
 * CloseArchive discard the whole archive. position_ is the end of the data written so far and
 * supplies the offsets stored in the directory.
 */
#include "formats/ZipFile.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "formats/files/LoadSaveUi.h"
#include "foundation/Errors.h"
#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr int32_t kBlockSize = 16384;
// 20 stands for version 2.0 of the format, the one that introduced deflate.
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kMethodDeflate = 8;
// The deflate speed bits of the general purpose flags for level 9.
constexpr uint16_t kFlagsLevel9 = 2;
constexpr int32_t kOemCodePage = 437;

// Low byte first, as ZIP requires; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which bytes of non-ASCII text can
  // be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Taken(const std::string& name, const std::vector<std::string>& taken) {
  const std::string lower = Lower(name);
  return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return Lower(t) == lower; });
}

// Ends the progress whatever happens; filled only after Done().
class TProgressScope {
 public:
  TProgressScope(TLoadSaveUi& ui, int64_t total, const std::string& message) : ui_(ui) {
    ui_.StartProgress(total, message);
  }
  // When an exception leaves the scope, done_ is still false and the progress ends unfilled.
  ~TProgressScope() { ui_.EndProgress(done_); }
  void Done() { done_ = true; }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  TLoadSaveUi& ui_;
  bool done_ = false;
};

// Frees zlib's state also when an exception leaves AddFile; to be created only after deflateInit2
// has succeeded.
class TDeflateGuard {
 public:
  explicit TDeflateGuard(z_stream& z) : z_(z) {}
  ~TDeflateGuard() { deflateEnd(&z_); }
  TDeflateGuard(const TDeflateGuard&) = delete;
  TDeflateGuard& operator=(const TDeflateGuard&) = delete;

 private:
  z_stream& z_;
};

}  // namespace

uint32_t DosDateTime(std::time_t time) {
  std::tm local{};
  // tm_year counts from 1900, so 80 is 1980, the first year the format knows.
  if (!localtime_r(&time, &local) || local.tm_year < 80) return (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00
  // 207 is the year 2107, 127 years after 1980 and the most that seven bits hold.
  if (local.tm_year > 207) return ((127u << 9) | (12u << 5) | 31u) << 16 | (23u << 11) | (59u << 5) | 29u;
  // Year, month and day take 7, 4 and 5 bits: 2024-03-15 is 44 << 9 | 3 << 5 | 15 = 0x586F.
  const uint32_t date = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // Seconds are stored halved to fit five bits: 13:45:30 is 13 << 11 | 45 << 5 | 15 = 0x6DAF.
  const uint32_t clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | clock;
}

uint32_t WindowsAttributesOfMode(uint32_t mode) {
  constexpr uint32_t kReadOnly = 0x01, kArchive = 0x20;
  // 0200 is the owner's write bit: mode 0644 gives 0x20, mode 0444 gives 0x21.
  return kArchive | ((mode & 0200) == 0 ? kReadOnly : 0);
}

std::string UniqueEntryName(const std::string& name, const std::vector<std::string>& taken) {
  if (!Taken(name, taken)) return name;
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A dot in a folder name is no extension: a second "a.b/readme" becomes "a.b/readme (2)".
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : "";
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!Taken(candidate, taken)) return candidate;
  }
}

TZipFile::TZipFile(TLoadSaveUi& ui) : ui_(ui) {}

TZipFile::~TZipFile() { Discard(); }

// The stream is released before its file is removed. A failed removal is ignored, as this also
// runs in the destructor. After a successful close tempName_ is empty and nothing is deleted.
void TZipFile::Discard() {
  stream_.reset();
  if (!tempName_.empty()) {
    try {
      FileSystem().Remove(tempName_);
    } catch (const EFileError&) {
    }
    tempName_.clear();
  }
}

bool TZipFile::CreateArchive(const std::string& archiveName) {
  // An archive still in progress is dropped before the new one starts.
  Discard();
  archiveName_ = archiveName;
  entryCount_ = 0;
  entryNames_.clear();
  central_.clear();
  failed_ = false;
  position_ = 0;
  // The temporary file lies in the target's folder, so that the final rename stays within one
  // folder.
  const std::string folder = FolderOfPath(archiveName);
  for (int n = 0; n < 1000 && !stream_; ++n) {
    const std::string temp = folder + ".~tvzip" + std::to_string(n);
    try {
      stream_ = FileSystem().CreateExclusive(temp, FileSystem().DefaultFileMode());
      tempName_ = temp;
    } catch (const EFileError& e) {
      // Only a name that is already in use is worth another number; other errors would come back
      // for each try.
      if (e.Kind != TFileErrorKind::Exists) break;
    }
  }
  return stream_ != nullptr;
}

void TZipFile::WriteRaw(const void* data, size_t count) {
  if (count == 0) return;
  stream_->Write(data, static_cast<int32_t>(count));
  // Moves after the write has succeeded, so position_ does not count bytes of a write that threw.
  position_ += static_cast<int64_t>(count);
}

// Shows the message itself, because the general handlers in AddFile and CloseArchive show none.
void TZipFile::Refuse(const std::string& message) {
  ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional, message});
  throw EAbort();
}

bool TZipFile::AddFile(const std::string& source, const std::string& entryName) {
  if (!stream_) return false;
  std::unique_ptr<TFile> in;
  TFileInfo info;
  try {
    in = FileSystem().OpenExisting(source, TFileAccess::Read, TFileShare::ShareNone);
    info = in->Info();
  } catch (const EFileError&) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Cannot create file \"%s\"", source)});
    // A source that cannot be opened spoils the archive too, not just this call.
    failed_ = true;
    return false;
  }
  const std::string name = UniqueEntryName(entryName, entryNames_);
  const std::string oemName = Utf8ToCodePage(name, kOemCodePage, '_');
  bool ok = false;
  TProgressScope progress(ui_, info.Size,
                          FormatMessageText("Zipping Document \"%s\" ...", ui_.ShortenPathForDisplay(name, 350)));
  try {
    if (entryCount_ >= MaxEntries)
      Refuse("The archive \"" + archiveName_ + "\" cannot hold more than " + std::to_string(MaxEntries) + " files.");
    if (oemName.size() > 0xFFFF) Refuse("The name \"" + name + "\" is too long for an archive.");
    const int64_t localHeader = position_;
    if (localHeader > MaxOffset) Refuse("The archive \"" + archiveName_ + "\" would be larger than 4 GB.");
    const uint32_t stamp = DosDateTime(info.Modified);
    const uint32_t attributes = WindowsAttributesOfMode(info.Mode);

    std::vector<uint8_t> header;
    Put32(header, 0x04034B50);
    Put16(header, kVersionNeeded);
    Put16(header, kFlagsLevel9);
    Put16(header, kMethodDeflate);
    Put16(header, stamp & 0xFFFF);
    Put16(header, stamp >> 16);
    // CRC and both sizes are not known yet; zeros hold their place until the data has been packed.
    Put32(header, 0);
    Put32(header, 0);
    Put32(header, 0);
    Put16(header, static_cast<uint32_t>(oemName.size()));
    Put16(header, 0);
    header.insert(header.end(), oemName.begin(), oemName.end());
    WriteRaw(header.data(), header.size());

    z_stream z{};
    // Negative window bits select raw deflate without the zlib header and trailer, as ZIP entries
    // need.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw EError("deflate failed");
    TDeflateGuard guard(z);
    std::vector<uint8_t> block(kBlockSize), output(kBlockSize);
    uLong crc = crc32(0, nullptr, 0);
    int64_t read = 0, packed = 0;
    // Calls deflate until it leaves room in the output buffer, since a full buffer may mean more
    // is waiting. With Z_FINISH it goes on until the stream has ended.
    auto drain = [&](int flush) {
      int rc;
      do {
        z.next_out = output.data();
        z.avail_out = kBlockSize;
        rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) throw EError("deflate failed");
        const size_t produced = kBlockSize - z.avail_out;
        WriteRaw(output.data(), produced);
        packed += static_cast<int64_t>(produced);
        if (position_ > MaxOffset || packed > MaxOffset)
          Refuse("The archive \"" + archiveName_ + "\" would be larger than 4 GB.");
      } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    };
    for (;;) {
      const int32_t got = in->ReadAt(read, block.data(), kBlockSize);
      if (got <= 0) break;
      read += got;
      // The size comes from the bytes really read, not from info.Size, and has to fit the 32-bit
      // field.
      if (read > MaxOffset) Refuse("The file \"" + source + "\" is too large for an archive (4 GB).");
      crc = crc32(crc, block.data(), static_cast<uInt>(got));
      z.next_in = block.data();
      z.avail_in = static_cast<uInt>(got);
      drain(Z_NO_FLUSH);
      ui_.StepProgress(read);
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    // Writes what zlib still holds. It is needed for an empty file as well, whose entry is still a
    // complete deflate stream.
    drain(Z_FINISH);

    // The directory record repeats the local header with the final CRC and sizes, so it is built
    // after packing.
    std::vector<uint8_t> record;
    Put32(record, 0x02014B50);
    Put16(record, 0);  // made by: MS-DOS attributes
    Put16(record, kVersionNeeded);
    Put16(record, kFlagsLevel9);
    Put16(record, kMethodDeflate);
    Put16(record, stamp & 0xFFFF);
    Put16(record, stamp >> 16);
    Put32(record, static_cast<uint32_t>(crc));
    Put32(record, static_cast<uint32_t>(packed));
    Put32(record, static_cast<uint32_t>(read));
    Put16(record, static_cast<uint32_t>(oemName.size()));
    Put16(record, 0);
    Put16(record, 0);
    Put16(record, 0);
    Put16(record, attributes & 0xFFFF);
    Put32(record, attributes);
    Put32(record, static_cast<uint32_t>(localHeader));
    record.insert(record.end(), oemName.begin(), oemName.end());

    std::vector<uint8_t> sizes;
    Put32(sizes, static_cast<uint32_t>(crc));
    Put32(sizes, static_cast<uint32_t>(packed));
    Put32(sizes, static_cast<uint32_t>(read));
    // The three fields start 14 bytes into the local header: a 4-byte signature and five 2-byte
    // fields. The write bypasses WriteRaw so that position_ keeps marking the end, to which the
    // stream then returns.
    stream_->SetWritePosition(localHeader + 14);
    stream_->Write(sizes.data(), static_cast<int32_t>(sizes.size()));
    stream_->SetWritePosition(position_);
    central_.insert(central_.end(), record.begin(), record.end());
    ++entryCount_;
    entryNames_.push_back(name);
    ok = true;
    progress.Done();
  } catch (const EFileError& e) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Error writing file \"%s\"", archiveName_) + "||" + e.what()});
  } catch (const std::exception&) {
  }
  if (!ok) failed_ = true;
  return ok;
}

bool TZipFile::CloseArchive() {
  if (!stream_) return false;
  bool ok = false;
  try {
    if (!failed_) {
      const int64_t offset = position_;
      // Both the start and the end of the directory must stay within the limit.
      if (offset > MaxOffset || offset + static_cast<int64_t>(central_.size()) > MaxOffset)
        Refuse("The archive \"" + archiveName_ + "\" would be larger than 4 GB.");
      WriteRaw(central_.data(), central_.size());
      std::vector<uint8_t> end;
      Put32(end, 0x06054B50);
      Put16(end, 0);
      Put16(end, 0);
      // The count is written twice, for this disk and for the whole archive; they agree as there
      // is one disk.
      Put16(end, static_cast<uint32_t>(entryCount_));
      Put16(end, static_cast<uint32_t>(entryCount_));
      Put32(end, static_cast<uint32_t>(central_.size()));
      Put32(end, static_cast<uint32_t>(offset));
      Put16(end, 0);
      WriteRaw(end.data(), end.size());
      // The data is flushed before the rename, so that after a crash the final name does not stand
      // for a half-written file.
      stream_->Sync();
      stream_.reset();
      FileSystem().Rename(tempName_, archiveName_);
      // The file now belongs to its final name, so Discard must find nothing to remove.
      tempName_.clear();
      FileSystem().SyncFolder(FolderOfPath(archiveName_));
      ok = true;
    }
  } catch (const EFileError& e) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Error writing file \"%s\"", archiveName_) + "||" + e.what()});
  } catch (const std::exception&) {
  }
  central_.clear();
  // After success this changes nothing; after a failure it removes the temporary file. Either way
  // a new CreateArchive is needed before AddFile works again.
  Discard();
  return ok;
}

}  // namespace tavelmir
