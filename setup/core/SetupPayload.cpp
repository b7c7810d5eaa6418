/*
 * Packs files behind a copy of an image file and reads them back from the finished file. The
 * layout is the image, one zlib stream per file, a zlib-compressed directory and an 8-byte footer
 * holding the directory's offset twice. WritePayload produces it front to back, while
 * TPayload::Open starts at the footer, reads the directory and test-inflates each stream before
 * giving out a payload. ExtractPayloadEntry then inflates a single entry into a file below the
 * prefix. Writer and reader share the record layout and must be changed together.
 */
#include "setup/core/SetupPayload.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "foundation/text/DateTime.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"
#include "platform/SetupFiles.h"

namespace tavelmir {

namespace {

// The largest piece a sink is handed at once.
constexpr size_t kBlock = 16384;
constexpr size_t kReadBlock = 65536;
// The directory of a setup holds a few thousand names at most.
constexpr size_t kMaxDirectory = 64u << 20;
// Sizes and offsets are stored as signed 32-bit numbers, so image and streams together must end
// within this limit.
constexpr int64_t kMaxOffset = 0x7fffffff;

// Repeats short reads until the whole length is there, and turns end of file and file exceptions
// alike into false. Each request is capped at 1 GiB so that it fits the int32_t parameter.
bool ReadAt(TFile& file, int64_t offset, void* buffer, size_t length) {
  auto* out = static_cast<char*>(buffer);
  try {
    while (length > 0) {
      const int32_t got = file.ReadAt(offset, out, static_cast<int32_t>(std::min<size_t>(length, 1u << 30)));
      if (got <= 0) return false;
      out += got;
      offset += got;
      length -= static_cast<size_t>(got);
    }
  } catch (const EFileError&) {
    return false;
  }
  return true;
}

// Inflates exactly `length` compressed bytes at `offset` as one zlib stream
// (its Adler-32 checked by zlib); true only when the stream ends at the last
// of them. Each reader keeps its own position, so readers never share one.
bool InflateRange(TFile& fd, int64_t offset, int64_t length, const std::function<bool(const char*, size_t)>& sink) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<char> in(kReadBlock), out(kBlock);
  int64_t left = length;
  int64_t position = offset;
  int status = Z_OK;
  bool ok = true;
  while (ok && status != Z_STREAM_END) {
    // New input is read only when the last is used up. When the output block filled first, the
    // remaining input stays in place for the next round.
    if (z.avail_in == 0) {
      if (left == 0) {
        ok = false;  // the stream goes on past its length
        break;
      }
      const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(in.size())));
      if (!ReadAt(fd, position, in.data(), take)) {
        ok = false;
        break;
      }
      position += static_cast<int64_t>(take);
      left -= static_cast<int64_t>(take);
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(take);
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) ok = false;
    const size_t produced = out.size() - z.avail_out;
    // The sink gets data before the checksum at the stream's end has been seen. A caller must
    // discard what it received when the final result is false.
    if (ok && produced > 0 && !sink(out.data(), produced)) ok = false;
  }
  // Not a byte of the stream's length may be left over.
  if (ok && (z.avail_in != 0 || left != 0)) ok = false;
  inflateEnd(&z);
  return ok;
}

// Low byte first, whatever the machine's own order. A set top bit gives a negative number, which
// Open refuses for sizes and offsets.
int32_t GetInt32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void PutInt32(std::string& out, int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Checks lead bytes and the count and form of the bytes that follow. C3 A9 passes; a lone C3 at
// the end fails, because 0 + 1 reaches the text's size of 1. For a plain ASCII byte the bound is
// one higher, so it may be the last.
bool ValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t more = c < 0x80 ? 0 : c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : c >= 0xf0 && c <= 0xf4 ? 3 : 4;
    if (more == 4 || i + more >= text.size() + (more == 0 ? 1 : 0)) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

std::vector<std::string> Segments(const std::string& name) {
  std::vector<std::string> parts;
  std::stringstream stream(name);
  std::string part;
  while (std::getline(stream, part, '/')) parts.push_back(part);
  // getline yields nothing after a final "/", so "a/" would look like "a". The added empty part
  // lets IsSafePayloadName refuse it, just as it refuses the empty middle of "a//b".
  if (!name.empty() && name.back() == '/') parts.push_back("");
  return parts;
}

// Must be called directly after the failing call, before another one changes errno.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// Holds a name to a relative path of plain segments, so that joining it to a prefix cannot climb
// out through ".." or start at the root. The limit of 255 is also what the directory's single
// length byte can hold. Applied when packing, when opening and to the target when extracting.
bool IsSafePayloadName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '/' || !ValidUtf8(name)) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return false;
  for (const std::string& part : Segments(name))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Returns an empty string on success, else the problem. All work goes to a ".part" file that is
// renamed at the end, so a failed run leaves an existing output file as it was.
std::string WritePayload(const std::string& imageFile, const std::vector<TPackedFile>& files,
                         const std::string& outputFile) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (!IsSafePayloadName(files[i].Name)) return "unsafe name \"" + files[i].Name + "\"";
    // Names differing only in ASCII case count as duplicates because Find ignores case as well.
    for (size_t k = 0; k < i; ++k)
      if (SameTextAscii(files[k].Name, files[i].Name)) return "duplicate name \"" + files[i].Name + "\"";
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const std::string temporary = outputFile + ".part";
  fs::copy_file(imageFile, temporary, fs::copy_options::overwrite_existing, error);
  if (error) return "cannot copy " + imageFile + ": " + error.message();
  FILE* out = std::fopen(temporary.c_str(), "ab");
  if (!out) return Errno(temporary);
  // Offsets count from the start of the whole file, so the first stream begins at the image's
  // size.
  int64_t offset = static_cast<int64_t>(fs::file_size(temporary, error));
  std::string directory;
  std::string problem;
  // Compresses either a file or a text onto the end of `out`. `size` receives the uncompressed
  // bytes, while the shared `offset` advances by the compressed ones and so marks where the next
  // stream starts.
  auto deflateInto = [&](FILE* from, const std::string* text, int64_t& size) -> bool {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::vector<char> in(kReadBlock), buffer(kReadBlock);
    size_t textAt = 0;
    int flush = Z_NO_FLUSH;
    size = 0;
    do {
      size_t got = 0;
      if (text) {
        got = std::min(in.size(), text->size() - textAt);
        std::memcpy(in.data(), text->data() + textAt, got);
        textAt += got;
        flush = textAt == text->size() ? Z_FINISH : Z_NO_FLUSH;
      } else {
        got = std::fread(in.data(), 1, in.size(), from);
        // End of file shows only once a read runs into it. A file of exactly 65536 bytes takes a
        // second pass with no input, which finishes the stream.
        flush = std::feof(from) ? Z_FINISH : Z_NO_FLUSH;
        if (std::ferror(from)) {
          deflateEnd(&z);
          return false;
        }
      }
      size += static_cast<int64_t>(got);
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(got);
      // A full output block means deflate may hold more, so it is called again until it leaves
      // room.
      do {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        const size_t produced = buffer.size() - z.avail_out;
        if (std::fwrite(buffer.data(), 1, produced, out) != produced) {
          deflateEnd(&z);
          return false;
        }
        offset += static_cast<int64_t>(produced);
      } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return offset <= kMaxOffset;
  };
  for (const TPackedFile& file : files) {
    const std::optional<TFileInfo> info = FileSystem().Stat(file.Source);
    if (!info || !info->IsRegular) {
      problem = "not a file: " + file.Source;
      break;
    }
    FILE* in = std::fopen(file.Source.c_str(), "rb");
    if (!in) {
      problem = Errno(file.Source);
      break;
    }
    const int64_t start = offset;
    int64_t size = 0;
    const bool ok = deflateInto(in, nullptr, size);
    std::fclose(in);
    if (!ok || size > kMaxOffset) {
      problem = "cannot pack " + file.Source;
      break;
    }
    // A record is the length byte, the name, the size (4 bytes), the date (8) and the offset (4).
    // "a.txt" thus takes 1 + 5 + 16 = 22 bytes. No compressed length is stored; Open derives it
    // from the next record's offset.
    directory.push_back(static_cast<char>(file.Name.size()));
    directory += file.Name;
    PutInt32(directory, size);
    double date = LocalDateTimeOf(info->Modified);
    char bytes[8];
    std::memcpy(bytes, &date, 8);
    directory.append(bytes, 8);
    PutInt32(directory, start);
  }
  const int64_t directoryOffset = offset;
  if (problem.empty()) {
    // The end record has an empty name and carries the directory's offset, which gives the last
    // file's stream its end.
    directory.push_back('\0');
    PutInt32(directory, 0);
    directory.append(8, '\0');
    PutInt32(directory, directoryOffset);
    // The footer is built first because writing the directory moves `offset` on, and it must point
    // to where the directory starts.
    int64_t size = 0;
    std::string footer;
    PutInt32(footer, directoryOffset);
    PutInt32(footer, directoryOffset);
    if (!deflateInto(nullptr, &directory, size) || std::fwrite(footer.data(), 1, 8, out) != 8)
      problem = "cannot write " + temporary;
  }
  // Buffered data may fail to reach the disk only here, so closing counts as part of writing.
  if (std::fclose(out) != 0 && problem.empty()) problem = Errno(temporary);
  if (problem.empty()) {
    fs::permissions(temporary, fs::perms(0755), error);
    fs::rename(temporary, outputFile, error);
    if (error) problem = "cannot rename to " + outputFile + ": " + error.message();
  }
  if (!problem.empty()) fs::remove(temporary, error);
  return problem;
}

// Returns null with the reason in `problem`, which may itself be null. Every stream is inflated
// once before success, so opening takes time in proportion to the whole payload.
std::unique_ptr<TPayload> TPayload::Open(const std::string& fileName, std::string* problem) {
  std::string ignored;
  std::string& why = problem ? *problem : ignored;
  std::unique_ptr<TFile> file;
  int64_t length = 0;
  try {
    file = FileSystem().OpenExisting(fileName, TFileAccess::Read, TFileShare::ShareNone);
    length = file->Size();
  } catch (const EFileError& e) {
    why = e.what();
    return nullptr;
  }
  std::unique_ptr<TPayload> payload(new TPayload(std::move(file)));
  TFile& fd = *payload->file_;
  if (length < 8) {
    why = "too short for a footer";
    return nullptr;
  }
  unsigned char footer[8];
  if (!ReadAt(fd, length - 8, footer, 8)) {
    why = "footer unreadable";
    return nullptr;
  }
  // The two equal copies are the mark of a payload; a file without one normally ends in bytes that
  // differ.
  const int64_t d = GetInt32(footer);
  if (d != GetInt32(footer + 4)) {
    why = "the footer's two offsets differ";
    return nullptr;
  }
  // Leaves 8 bytes for the footer and at least 8 for the directory, the shortest zlib stream. In a
  // file of 1000 bytes the directory can start at 984 at the latest.
  if (d < 0 || d > length - 8 - 8) {
    why = "the directory lies outside the file";
    return nullptr;
  }
  std::string directory;
  const bool inflated = InflateRange(fd, d, length - 8 - d, [&](const char* data, size_t size) {
    // Stops a directory that would inflate without reasonable bound before it fills the memory.
    if (directory.size() + size > kMaxDirectory) return false;
    directory.append(data, size);
    return true;
  });
  if (!inflated) {
    why = "the directory does not inflate completely";
    return nullptr;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(directory.data());
  size_t at = 0;
  bool ended = false;
  std::vector<TPayloadEntry>& entries = payload->entries_;
  while (at < directory.size()) {
    if (ended) {
      why = "records after the end record";
      return nullptr;
    }
    const size_t n = p[at];
    // Checked before any field is read, since a length byte of up to 255 can point past the end.
    if (at + 1 + n + 16 > directory.size()) {
      why = "a record is cut";
      return nullptr;
    }
    TPayloadEntry entry;
    entry.Name.assign(directory, at + 1, n);
    const unsigned char* fields = p + at + 1 + n;
    entry.Size = GetInt32(fields);
    std::memcpy(&entry.Date, fields + 4, 8);
    entry.Offset = GetInt32(fields + 12);
    at += 1 + n + 16;
    if (!entries.empty()) {
      TPayloadEntry& previous = entries.back();
      // A stream reaches to the start of the next one. Offsets 1000 and 1400 give the first file
      // 400 bytes; for the last file the end record supplies the second offset, which is why this
      // comes before the test for an empty name.
      previous.CompressedLength = entry.Offset - previous.Offset;
      // An empty file still has its 8-byte stream.
      if (previous.CompressedLength < 8) {
        why = "offsets do not ascend";
        return nullptr;
      }
    }
    if (entry.Name.empty()) {
      ended = true;
      if (entry.Size != 0 || entry.Offset != d) {
        why = "the end record does not close the streams at the directory";
        return nullptr;
      }
      continue;
    }
    if (!IsSafePayloadName(entry.Name)) {
      why = "unsafe name \"" + entry.Name + "\"";
      return nullptr;
    }
    // The date test is written as a negated range so that a NaN, which fails every comparison, is
    // refused too.
    if (entry.Size < 0 || entry.Offset < 0 || entry.Offset >= d || !(entry.Date >= -657434.0 && entry.Date < 2958466.0)) {
      why = "a record's size, date or offset is impossible";
      return nullptr;
    }
    entries.push_back(std::move(entry));
  }
  if (!ended) {
    why = "no end record";
    return nullptr;
  }
  // Inflates each stream with a sink that only counts. It gives up as soon as the count passes the
  // recorded size, and a shorter stream fails the comparison afterwards.
  for (const TPayloadEntry& entry : entries) {
    int64_t size = 0;
    const bool whole = InflateRange(fd, entry.Offset, entry.CompressedLength, [&](const char*, size_t got) {
      size += static_cast<int64_t>(got);
      return size <= entry.Size;
    });
    if (!whole || size != entry.Size) {
      why = "the stream of \"" + entry.Name + "\" is damaged";
      return nullptr;
    }
  }
  return payload;
}

TPayload::TPayload(std::unique_ptr<TFile> file) : file_(std::move(file)) {}
TPayload::~TPayload() = default;

// Ignores ASCII case and searches from the end, so the later of two equal names wins. The pointer
// refers into the payload's own list and is valid only while the payload lives.
const TPayloadEntry* TPayload::Find(const std::string& name) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (SameTextAscii(it->Name, name)) return &*it;
  return nullptr;
}

bool TPayload::Inflate(const TPayloadEntry& entry, const std::function<bool(const char*, size_t)>& sink) const {
  return InflateRange(*file_, entry.Offset, entry.CompressedLength, sink);
}

// Packs the date into the high 16 bits and the time into the low ones, so later moments compare
// greater. 2024-03-15 10:30:20 gives 0x586F for the day (44 << 9 | 3 << 5 | 15) and 0x53CA for the
// time, together 0x586F53CA. Seconds are halved, so an odd second is lost.
uint32_t DosDateTimeOf(double date) {
  const TDateTimeValue v = SplitDateTime(date);
  const auto day = static_cast<uint32_t>(((v.Year - 1980) & 0x7f) << 9 | v.Month << 5 | v.Day);
  const auto time = static_cast<uint32_t>(v.Hour << 11 | v.Minute << 5 | v.Second / 2);
  return day << 16 | time;
}

int64_t EpochSecondsOfLocalDate(double date) {
  const TDateTimeValue v = SplitDateTime(date);
  std::tm parts{};
  parts.tm_year = v.Year - 1900;
  parts.tm_mon = v.Month - 1;
  parts.tm_mday = v.Day;
  parts.tm_hour = v.Hour;
  parts.tm_min = v.Minute;
  parts.tm_sec = v.Second;
  // Lets mktime work out whether summer time applied on that date; a fixed value could shift the
  // result by an hour.
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

// Writes one entry to `relative` below the prefix. The target is checked separately from the
// entry's name because a caller may choose a different one.
std::string ExtractPayloadEntry(const TPayload& payload, const TPayloadEntry& entry, const std::string& prefix,
                                const std::string& relative,
                                const std::function<void(const std::string&)>& madeFolder) {
  if (!IsSafePayloadName(relative)) return "unsafe target \"" + relative + "\"";
  std::vector<std::string> folders = Segments(relative);
  const std::string leaf = folders.back();
  folders.pop_back();
  // Set from the first block while the data is written. The mode is therefore passed on as a
  // function, to be asked after that. An empty entry never reaches the sink and gets 0644.
  bool executable = false;
  auto produce = [&](const TWriteBlock& write) {
    bool first = true;
    return payload.Inflate(entry, [&](const char* data, size_t size) {
      if (first) {
        // Programs and scripts are made executable.
        executable = (size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0) || (size >= 2 && data[0] == '#' && data[1] == '!');
        first = false;
      }
      return write(data, size);
    });
  };
  return WriteFileBelowFolder(prefix, folders, leaf, produce, [&] { return executable ? 0755u : 0644u; },
                              EpochSecondsOfLocalDate(entry.Date), madeFolder);
}

TPrivateTempFolder::TPrivateTempFolder() : path_(MakePrivateTempFolder()) {}

TPrivateTempFolder::~TPrivateTempFolder() {
  // Without a path there is no folder to remove.
  if (path_.empty()) return;
  std::error_code error;
  // remove_all removes a link itself, never what it points to.
  std::filesystem::remove_all(path_, error);
}

}  // namespace tavelmir
