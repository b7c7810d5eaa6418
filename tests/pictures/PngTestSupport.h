#pragma once

// Builds PNG files byte by byte for the tests: chunks with their CRC, and
// image data from unfiltered rows.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir::test {

using TBytes = std::vector<std::uint8_t>;

inline void PutUInt32BE(TBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline TBytes PngSignature() { return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }

inline void PutChunk(TBytes& out, const std::string& type, const TBytes& data) {
  PutUInt32BE(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), 4);
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  PutUInt32BE(out, static_cast<std::uint32_t>(crc));
}

inline TBytes IhdrData(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType,
                       std::uint8_t interlace = 0) {
  TBytes d;
  PutUInt32BE(d, width);
  PutUInt32BE(d, height);
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

inline TBytes Compress(const TBytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  TBytes out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// A whole file: header, optional extra chunks before the image data, the
// rows (each with a leading filter byte) compressed, and the end.
inline TBytes MakePng(const TBytes& ihdr, const TBytes& rawRows,
                      const std::vector<std::pair<std::string, TBytes>>& before = {}) {
  TBytes out = PngSignature();
  PutChunk(out, "IHDR", ihdr);
  for (const auto& [type, data] : before) PutChunk(out, type, data);
  PutChunk(out, "IDAT", Compress(rawRows));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace tavelmir::test

namespace tavelmir::test {

struct TParsedChunk {
  std::string Type;
  TBytes Data;
};

// The chunks of a well-formed file, without checking their CRCs.
inline std::vector<TParsedChunk> ParseChunks(const std::uint8_t* bytes, std::size_t size) {
  std::vector<TParsedChunk> chunks;
  std::size_t p = 8;
  while (p + 12 <= size) {
    const std::uint32_t length = (std::uint32_t{bytes[p]} << 24) | (std::uint32_t{bytes[p + 1]} << 16) |
                                 (std::uint32_t{bytes[p + 2]} << 8) | bytes[p + 3];
    if (p + 12 + length > size) break;
    chunks.push_back({std::string(reinterpret_cast<const char*>(bytes + p + 4), 4),
                      TBytes(bytes + p + 8, bytes + p + 8 + length)});
    p += 12 + length;
  }
  return chunks;
}

}  // namespace tavelmir::test
