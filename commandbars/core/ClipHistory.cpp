/*
 * Keeps recent clips and names them for display. A clip's bytes go either to a temporary file or
 * to memory, chosen once in the constructor, and an empty fileName_ marks the memory case from
 * then on. The history owns its items through unique_ptr, so dropping one from the deque runs its
 * destructor, which wipes and deletes the file.
 */
#include "commandbars/core/ClipHistory.h"

#include <algorithm>
#include <vector>

#include "editing/ClipboardFormats.h"
#include "foundation/TempFiles.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr size_t kCaptionBytes = 75;
constexpr int32_t kWipeBlock = 16384;

bool IsPictureFormat(int32_t format) {
  return format == cf::kBitmap || format == cf::kDib || format == cf::kEnhMetafile;
}

}  // namespace

// File errors are swallowed in both steps, so a failed overwrite does not stop the removal. The
// file is closed at the end of the first block, before Remove.
void WipeAndRemoveFile(const std::string& path) {
  try {
    std::unique_ptr<TFile> file = FileSystem().OpenExisting(path, TFileAccess::ReadWrite, TFileShare::ShareNone);
    int64_t remaining = file->Size();
    const std::vector<char> zeros(kWipeBlock, 0);
    file->SetWritePosition(0);
    // The last block is cut to what remains: 40,000 bytes go as 16,384, 16,384 and 7,232.
    while (remaining > 0) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(remaining, kWipeBlock));
      file->Write(zeros.data(), count);
      remaining -= count;
    }
    // The zeros are synced before the name is removed; otherwise they might never leave the cache.
    file->Sync();
  } catch (const EFileError&) {
    // Nothing to overwrite: still remove what is there.
  }
  try {
    FileSystem().Remove(path);
  } catch (const EFileError&) {
  }
}

TClipHistoryItem::TClipHistoryItem(int32_t format, const std::string& data, std::string caption, bool inMemoryOnly)
    : format_(format), caption_(std::move(caption)) {
  if (inMemoryOnly) {
    memory_ = data;
    return;
  }
  fileName_ = MakeTempFileNameOfKind(TTempFiles::KindTmp);
  try {
    std::unique_ptr<TFile> file = FileSystem().OpenExisting(fileName_, TFileAccess::ReadWrite, TFileShare::ShareNone);
    // The mode is narrowed before the first byte is written.
    file->SetMode(0600);
    for (size_t at = 0; at < data.size(); at += 1u << 20) {
      const auto count = static_cast<int32_t>(std::min<size_t>(data.size() - at, 1u << 20));
      file->Write(data.data() + at, count);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the file is wiped
    // here.
    WipeAndRemoveFile(fileName_);
    throw;
  }
}

TClipHistoryItem::~TClipHistoryItem() {
  try {
    if (!fileName_.empty()) WipeAndRemoveFile(fileName_);
  } catch (...) {
    // A destructor raises nothing; the private folder goes at exit anyway.
  }
  std::fill(memory_.begin(), memory_.end(), '\0');
}

std::string TClipHistoryItem::LoadData() const {
  std::string data = fileName_.empty() ? memory_ : ReadWholeFile(fileName_);
  // Text ends at its first zero byte; picture data may hold zeros anywhere and stays whole.
  if (!IsPictureFormat(format_)) {
    const size_t zero = data.find('\0');
    if (zero != std::string::npos) data.resize(zero);
  }
  return data;
}

std::string ClipCaption(const std::optional<std::string>& text, int32_t format, int32_t& clipCounter) {
  if (text) {
    // With 80 bytes and a two-byte character at 74 and 75, the cut moves back from 75 to 74.
    size_t length = std::min(kCaptionBytes, text->size());
    // Never cut inside a UTF-8 character.
    if (length < text->size())
      while (length > 0 && (static_cast<unsigned char>((*text)[length]) & 0xC0) == 0x80) --length;
    std::string line = text->substr(0, length);
    const size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);
    const size_t cr = line.find('\r');
    const size_t end = cr != std::string::npos ? cr : line.find('\n');
    if (end != std::string::npos) line.resize(end);
    const size_t first = line.find_first_not_of(" \t");
    line = first == std::string::npos ? std::string() : line.substr(first);
    if (!line.empty()) {
      if (text->size() > kCaptionBytes) line += "...";
      return "\"" + line + "\"";
    }
  }
  // Reached without text or when its first line is blank; only then does the counter move.
  ++clipCounter;
  return "Clip " + std::to_string(clipCounter) + (IsPictureFormat(format) ? " (picture)" : "");
}

void TClipHistory::Add(std::unique_ptr<TClipHistoryItem> item, int32_t limit) {
  items_.push_front(std::move(item));
  Trim(limit);
}

// A negative limit counts as 0 and empties the history, so Add with limit 0 drops the new clip
// too.
void TClipHistory::Trim(int32_t limit) {
  while (!items_.empty() && static_cast<int64_t>(items_.size()) > std::max(limit, 0)) items_.pop_back();
}

void TClipHistory::MoveToTop(size_t index) {
  if (index == 0 || index >= items_.size()) return;
  // The pointer is moved out before the erase, which would otherwise destroy the clip and its
  // file.
  std::unique_ptr<TClipHistoryItem> item = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  items_.push_front(std::move(item));
}

}  // namespace tavelmir
