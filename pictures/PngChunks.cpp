/*
 * Reads, checks, stores and writes the chunks of a PNG picture. TChunkList owns the chunks in file
 * order, and ReadChunk fills it from a stream, one chunk per call, until it reports IEND. A chunk
 * reaches the bitmap through its list and the list's image. On writing, the header and palette
 * chunks rebuild their Data from that bitmap before the base class frames it. The gamma chunk's
 * lookup tables are shared state: Apply builds them, and the palette writer uses the inverse one.
 */
#include "pictures/PngChunks.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

#include "foundation/Rounding.h"
#include "pictures/PictureError.h"
#include "pictures/PngImage.h"

namespace tavelmir {

namespace {

// The limit also keeps the std::int32_t casts of the length in ReadChunk from overflowing.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

void AppendUInt32BE(TMemory& m, std::uint32_t v) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  m.AppendBytes(bytes, 4);
}

std::uint32_t ReadUInt32BE(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void WriteUInt32BE(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t ChunkCrc(const TChunkType& type, const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), 4);
  // Given a null pointer, zlib returns its initial value and the type's part would be lost, so
  // empty data skips the call.
  if (size > 0) crc = crc32_z(crc, data, size);
  return static_cast<std::uint32_t>(crc);
}

// Gives each chunk type a plain function, as TChunkClass::Create is a function pointer and cannot
// name a constructor.
template <class T>
std::unique_ptr<TChunk> Make(TChunkList& owner) {
  return std::make_unique<T>(owner);
}

}  // namespace

std::string ChunkTypeText(const TChunkType& type) {
  std::string text;
  for (char c : type) text += (c >= 0x21 && c <= 0x7E) ? c : '?';
  return text;
}

const std::vector<TChunkClass>& ChunkClasses() {
  static const std::vector<TChunkClass> classes = {
      {TChunkIEND::kType, Make<TChunkIEND>}, {TChunkIHDR::kType, Make<TChunkIHDR>},
      {TChunkGAMA::kType, Make<TChunkGAMA>}, {TChunkIDAT::kType, Make<TChunkIDAT>},
      {TChunkPLTE::kType, Make<TChunkPLTE>},
  };
  return classes;
}

const TChunkClass* FindChunkClass(const TChunkType& type) {
  for (const TChunkClass& c : ChunkClasses())
    if (c.Type == type) return &c;
  return nullptr;
}

void TChunk::AssignChunk(const TChunk& other) {
  Data.Assign(other.Data);
  Type = other.Type;
}

// The length counts the data alone, while the CRC covers type and data. Overrides must finish
// changing Data before calling this.
void TChunk::WriteToStream(TMemory& stream) {
  AppendUInt32BE(stream, static_cast<std::uint32_t>(Data.Size));
  stream.AppendBytes(Type.data(), 4);
  stream.AppendBytes(Data.Data, Data.Size);
  AppendUInt32BE(stream, ChunkCrc(Type, Data.Data, static_cast<std::size_t>(Data.Size)));
}

TChunkIHDR::TChunkIHDR(TChunkList& owner) : TChunk(owner, kType) {
  Data.SetSize(13);
  std::memset(Data.Data, 0, 13);
}

TPngHeader TChunkIHDR::Header() const {
  // ReadChunk replaces the constructor's 13 bytes with whatever the file holds, so the size has to
  // be checked before the fixed offsets are read.
  if (Data.Size != 13)
    throw EInvalidPicture("The PNG picture's header has " + std::to_string(Data.Size) + " bytes instead of 13");
  const std::uint8_t* p = Data.Data;
  return {ReadUInt32BE(p), ReadUInt32BE(p + 4), p[8], p[9], p[10], p[11], p[12]};
}

void TChunkIHDR::SetHeader(const TPngHeader& header) {
  Data.SetSize(13);
  std::uint8_t* p = Data.Data;
  WriteUInt32BE(p, header.Width);
  WriteUInt32BE(p + 4, header.Height);
  p[8] = header.BitDepth;
  p[9] = header.ColorType;
  p[10] = header.Compression;
  p[11] = header.Filter;
  p[12] = header.Interlace;
}

// The fields describe the bitmap, not the file once read: a 24-bit bitmap is written as RGB with
// depth 8, a 4-bit one as palette with depth 4. Compression and Filter keep the defaults of
// TPngHeader.
void TChunkIHDR::WriteToStream(TMemory& stream) {
  const TPNGImage& image = Owner().Owner();
  const TBitmap& bitmap = image.Bitmap();
  TPngHeader header;
  header.Width = static_cast<std::uint32_t>(bitmap.Width());
  header.Height = static_cast<std::uint32_t>(bitmap.Height());
  if (bitmap.BitCount() <= 8) {
    header.ColorType = kPngPalette;
    header.BitDepth = static_cast<std::uint8_t>(bitmap.BitCount());
  } else {
    header.ColorType = kPngRgb;
    header.BitDepth = 8;
  }
  header.Interlace = image.Interlaced ? 1 : 0;
  SetHeader(header);
  TChunk::WriteToStream(stream);
}

void TChunkPLTE::WriteToStream(TMemory& stream) {
  const TBitmap& bitmap = Owner().Owner().Bitmap();
  if (bitmap.BitCount() > 8 || bitmap.Palette().empty()) return;
  const TChunkGAMA* gamma = Owner().FindLast<TChunkGAMA>();
  // Starting from empty keeps a second save from appending the palette twice.
  Data.SetSize(0);
  for (TColor c : bitmap.Palette()) {
    std::uint8_t rgb[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    // Palette colours are display samples, so they are mapped back to file samples when the
    // picture has a gamma chunk.
    if (gamma != nullptr)
      for (std::uint8_t& v : rgb) v = gamma->Inverse[v];
    Data.AppendBytes(rgb, 3);
  }
  TChunk::WriteToStream(stream);
}

TChunkGAMA::TChunkGAMA(TChunkList& owner) : TChunk(owner, kType) {
  Data.SetSize(4);
  WriteUInt32BE(Data.Data, 1);
  // Until Apply runs, both tables map each sample to itself.
  for (int i = 0; i < 256; ++i) Forward[i] = Inverse[i] = static_cast<std::uint8_t>(i);
}

std::uint32_t TChunkGAMA::Gamma() const {
  if (Data.Size != 4)
    throw EInvalidPicture("The PNG picture's gamma chunk has " + std::to_string(Data.Size) + " bytes instead of 4");
  return ReadUInt32BE(Data.Data);
}

void TChunkGAMA::Apply() {
  const std::uint32_t g = Gamma();
  // A gamma of zero or past the standard's range would divide by zero or
  // overflow; such a chunk leaves the samples as they are.
  if (g == 0 || g > 0x7FFFFFFF) {
    for (int i = 0; i < 256; ++i) Forward[i] = Inverse[i] = static_cast<std::uint8_t>(i);
    return;
  }
  // The stored gamma is scaled by 100000 and combined with a display gamma of 2.2. For 100000 the
  // exponent is 1 / 2.2, about 0.4545, and sample 128 becomes 186.
  const double exponent = 1.0 / (static_cast<double>(g) * 0.00001 * 2.2);
  std::array<bool, 256> reached{};
  for (int i = 0; i < 256; ++i) {
    const double v = RoundHalfEven(std::pow(i / 255.0, exponent) * 255.0);
    const auto value = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    Forward[i] = value;
    // Several file samples can share a display sample, and the highest one wins: at gamma 100000
    // both 127 and 128 give 186, so Inverse[186] is 128.
    Inverse[value] = static_cast<std::uint8_t>(i);
    reached[value] = true;
  }
  // Display samples no file sample maps to take the file sample of the
  // nearest one that is reached, so that writing never turns them black.
  for (int v = 0; v < 256; ++v) {
    if (reached[v]) continue;
    // The search finds a value because 0 and 255 map to themselves at every exponent. At equal
    // distance the lower neighbour is taken.
    for (int d = 1; d < 256; ++d) {
      if (v - d >= 0 && reached[v - d]) { Inverse[v] = Inverse[v - d]; break; }
      if (v + d < 256 && reached[v + d]) { Inverse[v] = Inverse[v + d]; break; }
    }
  }
}

// Copying the tables spares the copy a call to Apply. A source of another kind leaves them as they
// were.
void TChunkGAMA::AssignChunk(const TChunk& other) {
  TChunk::AssignChunk(other);
  if (const auto* g = dynamic_cast<const TChunkGAMA*>(&other)) {
    Forward = g->Forward;
    Inverse = g->Inverse;
  }
}

TChunk& TChunkList::Add(std::unique_ptr<TChunk> chunk) {
  Chunks_.push_back(std::move(chunk));
  return *Chunks_.back();
}

TChunk& TChunkList::Insert(std::size_t position, std::unique_ptr<TChunk> chunk) {
  // A position past the end appends.
  position = std::min(position, Chunks_.size());
  return **Chunks_.insert(Chunks_.begin() + static_cast<std::ptrdiff_t>(position), std::move(chunk));
}

// The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
void TChunkList::Move(std::size_t from, std::size_t to) {
  if (from >= Chunks_.size()) return;
  std::unique_ptr<TChunk> chunk = std::move(Chunks_[from]);
  Chunks_.erase(Chunks_.begin() + static_cast<std::ptrdiff_t>(from));
  Insert(to, std::move(chunk));
}

bool TChunkList::ReadChunk(TPictureStream& stream) {
  const std::uint32_t length = stream.ReadUInt32BE();
  TChunkType type;
  stream.Read(type.data(), 4);
  if (length > kMaxChunkLength)
    throw EInvalidPicture("The PNG picture's chunk \"" + ChunkTypeText(type) + "\" has an invalid length");
  // The extra 4 bytes are the CRC, so neither of the two reads below can run out of data.
  if (static_cast<std::uint64_t>(length) + 4 > stream.Remaining())
    throw EInvalidPicture("The PNG picture is cut short in its chunk \"" + ChunkTypeText(type) + "\"");
  const std::uint8_t* data = stream.Take(length);
  const std::uint32_t crc = stream.ReadUInt32BE();
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  constexpr bool kCheckCrc = false;  // lets a fuzzer reach past the checksums
#else
  constexpr bool kCheckCrc = true;
#endif
  if (kCheckCrc && crc != ChunkCrc(type, data, length))
    throw EInvalidPicture("The PNG picture is damaged: its chunk \"" + ChunkTypeText(type) + "\" fails its checksum");

  const TChunkClass* kind = FindChunkClass(type);
  // The stream already stands behind the CRC, so returning here skips the chunk; even an unknown
  // kind has had its checksum verified.
  if (kind == nullptr) return false;
  // Gamma after the image data is out of place and ignored, as other readers
  // do; kept, it would decode the image without it and save it with it.
  if (type == TChunkGAMA::kType && IndexOfLast<TChunkIDAT>() >= 0) return false;
  if (type == TChunkIDAT::kType) {
    // The compressed data may be split at any byte between IDAT chunks, so the pieces are joined
    // in file order and later decoded as one.
    if (TChunkIDAT* first = FindLast<TChunkIDAT>()) {
      first->Data.AppendBytes(data, static_cast<std::int32_t>(length));
      return false;
    }
  }
  // The class's constructor may preset Data; the file's bytes replace it below.
  std::unique_ptr<TChunk> chunk = kind->Create(*this);
  chunk->Type = type;
  chunk->Data.AssignBytes(data, static_cast<std::int32_t>(length));
  Add(std::move(chunk));
  return type == TChunkIEND::kType;
}

}  // namespace tavelmir
