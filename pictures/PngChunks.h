#pragma once

// A PNG picture as its list of chunks. Five kinds are known (IHDR, PLTE,
// IDAT, gAMA, IEND); every other kind is checked and skipped on reading and
// never written.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Memory.h"
#include "pictures/PictureStream.h"
#include "pictures/PngCodec.h"

namespace tavelmir {

class TPNGImage;
class TChunkList;

using TChunkType = std::array<char, 4>;

class TChunk {
 public:
  TChunk(TChunkList& owner, const TChunkType& type) : Type(type), Owner_(&owner) {}
  virtual ~TChunk() = default;
  TChunk(const TChunk&) = delete;
  TChunk& operator=(const TChunk&) = delete;

  // Brings the chunk's data into the picture once the whole file is read.
  virtual void Apply() {}
  virtual void AssignChunk(const TChunk& other);
  // Length, type, data and CRC, as the file holds them.
  virtual void WriteToStream(TMemory& stream);

  TChunkList& Owner() const { return *Owner_; }
  // The data bytes exactly as in the file, without length, type and CRC.
  TMemory Data;
  TChunkType Type{};

 private:
  TChunkList* Owner_;
};

class TChunkIHDR : public TChunk {
 public:
  static constexpr TChunkType kType = {'I', 'H', 'D', 'R'};
  explicit TChunkIHDR(TChunkList& owner);
  TPngHeader Header() const;
  void SetHeader(const TPngHeader& header);
  // Refreshes the fields from the picture's bitmap first.
  void WriteToStream(TMemory& stream) override;
};

class TChunkPLTE : public TChunk {
 public:
  static constexpr TChunkType kType = {'P', 'L', 'T', 'E'};
  explicit TChunkPLTE(TChunkList& owner) : TChunk(owner, kType) {}
  // The bitmap's palette; nothing at all for a bitmap without one.
  void WriteToStream(TMemory& stream) override;
};

class TChunkIDAT : public TChunk {
 public:
  static constexpr TChunkType kType = {'I', 'D', 'A', 'T'};
  explicit TChunkIDAT(TChunkList& owner) : TChunk(owner, kType) {}
  // Decodes the whole image into the picture's bitmap.
  void Apply() override;
  // Encodes the picture's bitmap into the data, then writes the chunk.
  void WriteToStream(TMemory& stream) override;
};

class TChunkGAMA : public TChunk {
 public:
  static constexpr TChunkType kType = {'g', 'A', 'M', 'A'};
  explicit TChunkGAMA(TChunkList& owner);
  // The standard's gamma times 100000.
  std::uint32_t Gamma() const;
  void Apply() override;
  void AssignChunk(const TChunk& other) override;

  std::array<std::uint8_t, 256> Forward{};  // file sample to display sample
  std::array<std::uint8_t, 256> Inverse{};  // display sample to file sample
};

class TChunkIEND : public TChunk {
 public:
  static constexpr TChunkType kType = {'I', 'E', 'N', 'D'};
  explicit TChunkIEND(TChunkList& owner) : TChunk(owner, kType) {}
};

// The registered kinds, in registration order. Types compare as four exact bytes.
struct TChunkClass {
  TChunkType Type;
  std::unique_ptr<TChunk> (*Create)(TChunkList& owner);
};
const std::vector<TChunkClass>& ChunkClasses();
const TChunkClass* FindChunkClass(const TChunkType& type);

class TChunkList {
 public:
  explicit TChunkList(TPNGImage& owner) : Owner_(&owner) {}

  TPNGImage& Owner() const { return *Owner_; }
  std::size_t Count() const { return Chunks_.size(); }
  TChunk& operator[](std::size_t index) const { return *Chunks_[index]; }

  TChunk& Add(std::unique_ptr<TChunk> chunk);
  TChunk& Insert(std::size_t position, std::unique_ptr<TChunk> chunk);
  void Move(std::size_t from, std::size_t to);
  void Clear() { Chunks_.clear(); }

  template <class T>
  std::ptrdiff_t IndexOfLast() const {
    for (std::size_t i = Chunks_.size(); i-- > 0;)
      if (dynamic_cast<const T*>(Chunks_[i].get()) != nullptr) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  template <class T>
  T* FindLast() const {
    const std::ptrdiff_t i = IndexOfLast<T>();
    return i < 0 ? nullptr : static_cast<T*>(Chunks_[static_cast<std::size_t>(i)].get());
  }
  template <class T>
  T& AddNew() {
    return static_cast<T&>(Add(std::make_unique<T>(*this)));
  }

  // Reads one chunk (checking its length and CRC) and keeps it when its kind
  // is known; the data of a further IDAT joins the first. True at IEND.
  bool ReadChunk(TPictureStream& stream);

 private:
  TPNGImage* Owner_;
  std::vector<std::unique_ptr<TChunk>> Chunks_;
};

// The chunk type as text for messages, with unprintable bytes as '?'.
std::string ChunkTypeText(const TChunkType& type);

}  // namespace tavelmir
