#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Errors.h"

// Compound files (structured storage): the container of MS Word documents.
// Reading: recognise a compound file, open a named stream of its root
// storage, seek and read. Writing: streams built whole in memory are handed
// to a new compound file, which is committed to bytes in one go. Library
// types stay in the implementation.

namespace tavelmir {

// A compound file that cannot be opened, or a stream read or seek that fails.
class EStorageError : public EError {
 public:
  explicit EStorageError(const std::string& message) : EError(message) {}
};

// One stream of a storage, positioned at 0 when opened.
class TStorageStream {
 public:
  virtual ~TStorageStream() = default;
  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Raises EStorageError for a position outside 0..Size().
  virtual void Seek(int64_t position) = 0;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int32_t Read(void* dest, int32_t count) = 0;

  // Reads exactly count bytes or raises EStorageError; count below 1 reads nothing.
  void ReadExact(void* dest, int32_t count);
  // Seek then ReadExact.
  void ReadAt(int64_t position, void* dest, int32_t count);
};

class TStructuredStorage {
 public:
  virtual ~TStructuredStorage() = default;
  // A stream of the root storage; null when there is none of that name.
  virtual std::unique_ptr<TStorageStream> OpenStream(const std::string& name) = 0;
  bool HasStream(const std::string& name) { return OpenStream(name) != nullptr; }
};

// The eight signature bytes every compound file begins with.
inline constexpr uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool HasCompoundFileSignature(const uint8_t* head, size_t size);
// True when the file exists, can be read and starts with the signature.
bool IsCompoundFile(const std::string& fileName);

// Opens a compound file for reading; raises EStorageError with a message
// naming the file when it cannot be opened or is not a compound file.
std::unique_ptr<TStructuredStorage> OpenStructuredStorage(const std::string& fileName);
// The same over bytes in memory (copied, so the caller's buffer may go).
std::unique_ptr<TStructuredStorage> OpenStructuredStorageFromMemory(const uint8_t* data, size_t size);

// A compound file whose root storage holds these streams, in this order.
std::vector<uint8_t> BuildCompoundFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& streams);

// A compound file being created. Streams are given whole; the container is
// built from them at Commit, so no two streams are ever written interleaved.
class TStorageBuilder {
 public:
  virtual ~TStorageBuilder() = default;
  // A stream of the root storage; a second stream of the same name replaces it.
  virtual void AddStream(const std::string& name, std::vector<uint8_t> bytes) = 0;
  // The compound file's bytes; raises EStorageError when it cannot be built.
  virtual std::vector<uint8_t> Commit() = 0;
};

// A compound file created through the platform's compound-file library.
std::unique_ptr<TStorageBuilder> CreateStructuredStorage();

// Named streams held in memory: tests, fuzzing, and readers handed raw streams.
class TMemoryStorage : public TStructuredStorage {
 public:
  void AddStream(const std::string& name, std::vector<uint8_t> bytes);
  std::unique_ptr<TStorageStream> OpenStream(const std::string& name) override;

 private:
  struct TEntry {
    std::string Name;
    std::shared_ptr<const std::vector<uint8_t>> Bytes;
  };
  std::vector<TEntry> streams_;
};

}  // namespace tavelmir
