// Streams over bytes in memory, and the shared exact-read helpers.

#include <algorithm>
#include <cstring>

#include "platform/StructuredStorage.h"

namespace tavelmir {

// Turns a short Read into an exception, so a caller that gets back normally has all the bytes it
// asked for. A count below 1 reads nothing and leaves dest alone.
void TStorageStream::ReadExact(void* dest, int32_t count) {
  if (count < 1) return;
  // Taken before Read, which may move the position even when it falls short, so the message names
  // where the read began.
  const int64_t before = Position();
  if (Read(dest, count) != count)
    throw EStorageError("Unexpected end of stream: " + std::to_string(count) + " bytes wanted at offset " +
                        std::to_string(before) + " of " + std::to_string(Size()));
}

// The position is moved and not restored: a later plain Read goes on from position + count.
void TStorageStream::ReadAt(int64_t position, void* dest, int32_t count) {
  Seek(position);
  ReadExact(dest, count);
}

bool HasCompoundFileSignature(const uint8_t* head, size_t size) {
  return size >= sizeof kCompoundFileSignature &&
         std::memcmp(head, kCompoundFileSignature, sizeof kCompoundFileSignature) == 0;
}

namespace {

class TMemoryStream : public TStorageStream {
 public:
  explicit TMemoryStream(std::shared_ptr<const std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_->size()); }
  int64_t Position() const override { return position_; }
  void Seek(int64_t position) override {
    // The end itself is a valid position, where Read gives 0 bytes. This check keeps Size() -
    // position_ from going negative in Read.
    if (position < 0 || position > Size())
      throw EStorageError("Seek outside the stream: offset " + std::to_string(position) + " of " +
                          std::to_string(Size()));
    position_ = position;
  }
  int32_t Read(void* dest, int32_t count) override {
    if (count <= 0) return 0;
    // With 10 bytes, position 8 and count 5, n is 2.
    const int64_t n = std::min<int64_t>(count, Size() - position_);
    std::memcpy(dest, bytes_->data() + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int32_t>(n);
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  int64_t position_ = 0;
};

}  // namespace

// A known name gets new bytes in its old place in the list. Streams already open keep the previous
// bytes, which they share ownership of.
void TMemoryStorage::AddStream(const std::string& name, std::vector<uint8_t> bytes) {
  auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  for (TEntry& e : streams_)
    if (e.Name == name) {
      e.Bytes = std::move(shared);
      return;
    }
  streams_.push_back({name, std::move(shared)});
}

std::unique_ptr<TStorageStream> TMemoryStorage::OpenStream(const std::string& name) {
  for (const TEntry& e : streams_)
    if (e.Name == name) return std::make_unique<TMemoryStream>(e.Bytes);
  return nullptr;
}

}  // namespace tavelmir
