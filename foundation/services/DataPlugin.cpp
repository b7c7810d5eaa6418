/*
 * Reads and builds containers of named elements. TDataPlugin::Open checks the signature and has
 * TDPElementList walk the headers from byte 4 to the end of the file, keeping names and offsets
 * but no data. An element fetches its data later through its Plugin pointer and ReadExactly, so it
 * is usable only while that plugin lives and keeps the same file open. TDataPluginWriter produces
 * the same layout in memory.
 */
#include "foundation/services/DataPlugin.h"

#include <cstring>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr int64_t kElementHeaderSize = 4;  // L
constexpr int64_t kTypeAndLengthSize = 2;  // type and n, counted in L

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<uint8_t> TDPElement::Read() const {
  std::vector<uint8_t> data(static_cast<size_t>(Size()));
  if (!data.empty()) Plugin->ReadExactly(DataStart, data.data(), Size());
  return data;
}

std::string TDPElement::ReadText() const {
  const std::vector<uint8_t> data = Read();
  return std::string(data.begin(), data.end());
}

TDPElementList::TDPElementList(int64_t start, int64_t end, TDataPlugin& plugin) {
  int64_t position = start;
  while (position < end) {
    uint8_t header[6];
    // L, type and n take six bytes, the least an element can have, so one to five bytes left at
    // the end of a range are an error and not padding.
    if (end - position < static_cast<int64_t>(sizeof header))
      throw EError("Data plugin element header runs past its range");
    plugin.ReadExactly(position, header, sizeof header);
    // Held in 64 bits so that adding a large L to the position cannot wrap around and slip past
    // the range check.
    const int64_t length = LittleEndian32(header);
    TDPElement element;
    element.Type = header[4];
    const int64_t nameLength = header[5];
    // L counts the type, the name length, the name and the data: anything
    // shorter would put the data's end before its start.
    if (length < kTypeAndLengthSize + nameLength) throw EError("Data plugin element is shorter than its name");
    // L does not count its own four bytes. A two-byte name with three data bytes has L = 7, so the
    // element takes 11 bytes and its data lies at offsets 8 to 10.
    const int64_t elementEnd = position + kElementHeaderSize + length;
    if (elementEnd > end) throw EError("Data plugin element runs past its range");
    element.Name.resize(static_cast<size_t>(nameLength));
    if (nameLength > 0) plugin.ReadExactly(position + 6, element.Name.data(), nameLength);
    element.DataStart = position + 6 + nameLength;
    element.DataEnd = elementEnd;
    element.Plugin = &plugin;
    elements_.push_back(std::move(element));
    position = elementEnd;
  }
}

const TDPElement* TDPElementList::Find(const std::string& name) const {
  for (const TDPElement& element : elements_)
    if (element.Name == name) return &element;
  return nullptr;
}

std::string TDPElementList::ReadText(const std::string& name, const std::string& defaultText) const {
  const TDPElement* element = Find(name);
  return element ? element->ReadText() : defaultText;
}

TDataPlugin::TDataPlugin() = default;
TDataPlugin::~TDataPlugin() = default;

bool TDataPlugin::Open(const std::string& fileName, uint32_t signature) {
  fileName_ = fileName;
  elements_.reset();
  file_.reset();
  // Retry opens the same name again; every other answer, including the Cancel that suppressed
  // message boxes return, gives up with no file open.
  for (;;) {
    try {
      file_ = FileSystem().OpenExisting(fileName, TFileAccess::Read, TFileShare::ShareRead);
      break;
    } catch (const EError&) {
      if (ShowMessageBox(FormatWithText("Cannot open file \"%s\"", fileName), mkError, kMsgRetryCancel) != mrRetry)
        return false;
    }
  }
  try {
    fileSize_ = file_->Size();
    uint8_t head[4];
    if (fileSize_ < 4 || ReadAt(0, head, 4) != 4 || LittleEndian32(head) != signature)
      throw EError("bad signature");
    // The list reads through this plugin while elements_ is still null, so file_ must be open by
    // now. An element that does not fit throws into the handler below, which closes the file
    // again.
    elements_ = std::make_unique<TDPElementList>(4, fileSize_, *this);
    return true;
  } catch (const EError&) {
    file_.reset();
    elements_.reset();
    ShowError(FormatWithText("File \"%s\" is not a valid data plugin", fileName));
    return false;
  }
}

std::string TDataPlugin::GetAuthorInfo() const {
  if (!elements_) return {};
  return ConvertBarsToLineBreaks(elements_->ReadText("AUTHORINFO", ""));
}

int64_t TDataPlugin::ReadAt(int64_t offset, void* dest, int64_t count) const {
  if (!file_ || offset < 0 || count < 0) return 0;
  int64_t done = 0;
  while (done < count) {
    // The file's ReadAt takes a 32-bit count, so large reads go in pieces of at most 1 MiB. A
    // short piece is continued from where it stopped; only a result of zero or less ends the loop.
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 20));
    const int32_t got = file_->ReadAt(offset + done, static_cast<uint8_t*>(dest) + done, piece);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

void TDataPlugin::ReadExactly(int64_t offset, void* dest, int64_t count) const {
  if (ReadAt(offset, dest, count) != count) throw EError("Data plugin \"" + fileName_ + "\" ends early");
}

std::string FindFileInProgramFolder(const std::string& fileName, const std::string& programFolder) {
  if (FileExists(fileName)) return fileName;
  const size_t slash = fileName.find_last_of('/');
  // Only the part after the last "/" is looked up in the program folder: for "maps/a.dat" that is
  // "a.dat".
  const std::string inProgramFolder =
      IncludeTrailingSeparator(programFolder) + (slash == std::string::npos ? fileName : fileName.substr(slash + 1));
  return FileExists(inProgramFolder) ? inProgramFolder : fileName;
}

TDataPluginWriter::TDataPluginWriter(uint32_t signature, bool withSignature) {
  // Without the signature the bytes are elements alone, the form TDPElementList accepts as a
  // range.
  if (!withSignature) return;
  for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((signature >> (8 * i)) & 0xFF);
}

void TDataPluginWriter::Add(const std::string& name, uint8_t type, const void* data, size_t size) {
  // Both limits are checked before bytes_ is touched, so a rejected element leaves the container
  // as it was.
  if (name.size() > 255) throw EError("Data plugin element name is too long: " + name);
  const uint64_t length = kTypeAndLengthSize + name.size() + size;
  if (length > 0xFFFFFFFFu) throw EError("Data plugin element is too large: " + name);
  for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((length >> (8 * i)) & 0xFF);
  bytes_ += static_cast<char>(type);
  bytes_ += static_cast<char>(name.size());
  bytes_ += name;
  bytes_.append(static_cast<const char*>(data), size);
}

}  // namespace tavelmir
