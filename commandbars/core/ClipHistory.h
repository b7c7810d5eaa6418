#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace tavelmir {

// One clip of the history. Its bytes lie in a file of the instance's private
// temporary folder (mode 0600), overwritten with zeros before it is deleted;
// a clip from an encrypted document is kept in memory only.
class TClipHistoryItem {
 public:
  TClipHistoryItem(int32_t format, const std::string& data, std::string caption, bool inMemoryOnly);
  ~TClipHistoryItem();
  TClipHistoryItem(const TClipHistoryItem&) = delete;
  TClipHistoryItem& operator=(const TClipHistoryItem&) = delete;

  int32_t Format() const { return format_; }
  const std::string& Caption() const { return caption_; }
  // The file the bytes are in ("" for a clip kept in memory).
  const std::string& FileName() const { return fileName_; }
  std::string LoadData() const;

 private:
  int32_t format_;
  std::string caption_;
  std::string fileName_;
  std::string memory_;
};

// What the Paste drop-down shows for a clip: the start of its first text
// line in quotes (75 bytes at most, "..." when there is more), else
// "Clip n" or "Clip n (picture)" with the counter raised.
std::string ClipCaption(const std::optional<std::string>& text, int32_t format, int32_t& clipCounter);

// Overwrites the file with zeros in blocks of 16,384 bytes, then removes it.
void WipeAndRemoveFile(const std::string& path);

// The clip history, newest first.
class TClipHistory {
 public:
  size_t Size() const { return items_.size(); }
  const TClipHistoryItem& Item(size_t index) const { return *items_.at(index); }
  // Puts a clip on top and drops the oldest beyond `limit` (each wiped).
  void Add(std::unique_ptr<TClipHistoryItem> item, int32_t limit);
  void Trim(int32_t limit);
  void MoveToTop(size_t index);
  int32_t& ClipCounter() { return clipCounter_; }

 private:
  std::deque<std::unique_ptr<TClipHistoryItem>> items_;
  int32_t clipCounter_ = 0;
};

}  // namespace tavelmir
