/*
 * Tests whether a file is a compound file holding MS Word text, and runs the Word and Windows
 * Write readers during loading. IsWordStorageFile leaves its verdict, the header bytes and the
 * open storage in the load context; ReadWordForLoad takes that storage up, or opens the file again
 * when there is none. Both readers work in two steps inside context.GuardRead: the format's reader
 * fills a TWordContent, then FillDocumentFromWordContent moves it into the document.
 */
#include "formats/word/WordLoad.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/Document.h"
#include "formats/files/LoadContext.h"
#include "formats/word/WordDocumentFill.h"
#include "formats/word/WordReader.h"
#include "formats/write/WriteReader.h"
#include "platform/StructuredStorage.h"

namespace tavelmir {

namespace {

constexpr uint16_t kWord6Ident = 0xA5DC;
constexpr uint16_t kWord97Ident = 0xA5EC;
// Windows Write files address their text with 32-bit offsets, but no real
// one comes near this; a bigger file is refused rather than read into memory.
constexpr int64_t kMaxWriteFileSize = int64_t{256} << 20;
constexpr const char* kDamagedContainer =
    "File \"%s\" is damaged and cannot be opened: the container that holds its parts is broken.";

// The compound file the Word test opened, kept for the reader.
class TWordLoadStorage : public TLoadStorage {
 public:
  explicit TWordLoadStorage(std::unique_ptr<TStructuredStorage> storage) : Storage(std::move(storage)) {}
  std::unique_ptr<TStructuredStorage> Storage;
};

uint16_t Word16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Refuse(TLoadContext& context, const char* reason) {
  context.StorageRefusal = reason;
  return false;
}

}  // namespace

bool IsWordStorageFile(TLoadContext& context) {
  // Set ahead of the early returns, so that a file of another kind also counts as tested; such a
  // file returns false without a refusal reason.
  context.StorageState = TStorageState::Tested;
  if (!context.Source.IsFile() || context.OpenedName.empty()) return false;
  uint8_t head[8] = {};
  if (context.ReadAt(0, head, 8) != 8 || !HasCompoundFileSignature(head, 8)) return false;

  std::unique_ptr<TStructuredStorage> storage;
  try {
    storage = OpenStructuredStorage(context.OpenedName);
  } catch (const EError&) {
    return Refuse(context, kDamagedContainer);
  }
  std::unique_ptr<TStorageStream> stream;
  int32_t got = 0;
  try {
    stream = storage->OpenStream("WordDocument");
    if (stream) got = stream->Read(context.WordHeader.data(), static_cast<int32_t>(context.WordHeader.size()));
  } catch (const EError&) {
    return Refuse(context, kDamagedContainer);
  }
  // A null stream, unlike an exception above, is taken as a container that opened but has no such
  // part.
  if (!stream)
    return Refuse(context,
                  "File \"%s\" is a compound document without a \"WordDocument\" stream: it holds no MS Word text "
                  "and cannot be opened.");
  context.WordHeaderSize = got;
  const uint8_t* fib = context.WordHeader.data();
  // The 12 bytes required here cover the header fields this test reads, up to byte 11 below. Words
  // are little-endian: DC A5 reads as 0xA5DC.
  if (got < 12 || (Word16(fib) != kWord6Ident && Word16(fib) != kWord97Ident) || Word16(fib + 2) <= 100)
    return Refuse(context,
                  "File \"%s\" is a compound document whose \"WordDocument\" stream is not in the format of MS Word "
                  "6.0/95 or 97/2000/XP; it cannot be opened.");
  // Byte 11 is the high half of the flag word at offset 10, so this is its flag 0x0100, the mark
  // of encryption.
  if (fib[11] & 0x01)
    return Refuse(context,
                  "Document \"%s\" cannot be opened because Tavelmir does not support MS Word encrypted documents");
  // The stream came from the storage, so it is let go before the storage moves into the context.
  stream.reset();
  context.Storage = std::make_unique<TWordLoadStorage>(std::move(storage));
  context.StorageState = TStorageState::Accepted;
  return true;
}

bool ReadWordForLoad(TLoadContext& context) {
  return context.GuardRead([&] {
    // Declared outside the branch so that a storage opened here lives until the reading ends; a
    // kept one stays owned by the context.
    std::unique_ptr<TStructuredStorage> opened;
    TStructuredStorage* storage = nullptr;
    if (auto* kept = dynamic_cast<TWordLoadStorage*>(context.Storage.get())) storage = kept->Storage.get();
    if (!storage) {
      opened = OpenStructuredStorage(context.OpenedName);
      storage = opened.get();
    }
    TWordContent content;
    ReadMSWordDocument(*storage, context.Options.FileName, content);
    FillDocumentFromWordContent(content, context);
    // The test accepts both generations as one; the reader knows which it read.
    context.Document.Format = content.FormatNumber;
    context.Options.Format = content.FormatNumber;
    return true;
  });
}

bool ReadWriteForLoad(TLoadContext& context) {
  return context.GuardRead([&] {
    const int64_t size = context.TotalSize();
    if (size > kMaxWriteFileSize)
      throw EWriteFormatError("\"" + context.Options.FileName + "\" is too large for a Windows Write document");
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
    int64_t done = 0;
    while (done < size) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(size - done, TLoadContext::kBlockSize));
      const int32_t got = context.ReadAt(done, bytes.data() + done, count);
      // A short read just moves `done` on, but a read of nothing has to throw, or the loop would
      // not end.
      if (got <= 0) throw EWriteFormatError("\"" + context.Options.FileName + "\" ended before its last byte was read");
      done += got;
    }
    TWordContent content;
    ReadWriteDocument(bytes.data(), bytes.size(), context.Options.FileName, content);
    // Or-ed in, so that a mark set earlier in the load stays.
    context.EndedEarly |= content.EndedEarly;
    FillDocumentFromWordContent(content, context);
    return true;
  });
}

}  // namespace tavelmir
