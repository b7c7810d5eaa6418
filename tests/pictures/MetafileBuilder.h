#pragma once

// Small metafiles built record by record for the tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavelmir::test {

inline void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}

// A Windows metafile with a placeable header over a logical box.
class TWmfBuilder {
 public:
  TWmfBuilder(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint16_t inch,
              std::uint16_t objects) {
    PutU32(Bytes, 0x9AC6CDD7);
    PutU16(Bytes, 0);
    for (std::int16_t v : {left, top, right, bottom}) PutU16(Bytes, static_cast<std::uint16_t>(v));
    PutU16(Bytes, inch);
    PutU32(Bytes, 0);
    PutU16(Bytes, 0);  // checksum, not checked
    Header_ = Bytes.size();
    for (std::uint16_t v : {1, 9, 0x300}) PutU16(Bytes, v);
    PutU32(Bytes, 0);
    PutU16(Bytes, objects);
    PutU32(Bytes, 0);
    PutU16(Bytes, 0);
  }
  // Parameters as words in record order (the reverse of the arguments).
  TWmfBuilder& Record(std::uint16_t function, std::initializer_list<int> words) {
    return Record(function, std::vector<int>(words));
  }
  TWmfBuilder& Record(std::uint16_t function, const std::vector<int>& words) {
    PutU32(Bytes, static_cast<std::uint32_t>(3 + words.size()));
    PutU16(Bytes, function);
    for (int w : words) PutU16(Bytes, static_cast<std::uint32_t>(w) & 0xFFFF);
    return *this;
  }
  std::vector<std::uint8_t> Finish() {
    Record(0, {});
    return Bytes;
  }
  std::vector<std::uint8_t> Bytes;

 private:
  std::size_t Header_ = 0;
};

// Words of a string, padded to an even length.
inline std::vector<int> TextWords(const std::string& text) {
  std::vector<int> words;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int lo = static_cast<unsigned char>(text[i]);
    const int hi = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    words.push_back(lo | (hi << 8));
  }
  return words;
}

// An enhanced metafile on a 96-dpi reference device (1920 x 960 pixels, 508 x 254 mm).
class TEmfBuilder {
 public:
  TEmfBuilder(std::int32_t frameRight, std::int32_t frameBottom, std::uint16_t handles) {
    PutU32(Bytes, 1);
    PutU32(Bytes, 88);
    for (std::int32_t v : {0, 0, frameRight * 96 / 2540, frameBottom * 96 / 2540}) PutU32(Bytes, static_cast<std::uint32_t>(v));
    for (std::int32_t v : {0, 0, frameRight, frameBottom}) PutU32(Bytes, static_cast<std::uint32_t>(v));
    PutU32(Bytes, 0x464D4520);
    PutU32(Bytes, 0x10000);
    PutU32(Bytes, 0);  // bytes, filled by Finish
    PutU32(Bytes, 0);  // records
    PutU16(Bytes, handles);
    PutU16(Bytes, 0);
    for (int i = 0; i < 3; ++i) PutU32(Bytes, 0);
    for (std::int32_t v : {1920, 960, 508, 254}) PutU32(Bytes, static_cast<std::uint32_t>(v));
  }
  TEmfBuilder& Record(std::uint32_t type, std::initializer_list<std::int64_t> fields) {
    std::vector<std::uint8_t> body;
    for (std::int64_t f : fields) PutU32(body, static_cast<std::uint32_t>(f));
    return Raw(type, body);
  }
  TEmfBuilder& Raw(std::uint32_t type, std::vector<std::uint8_t> body) {
    while (body.size() % 4) body.push_back(0);
    PutU32(Bytes, type);
    PutU32(Bytes, static_cast<std::uint32_t>(8 + body.size()));
    Bytes.insert(Bytes.end(), body.begin(), body.end());
    return *this;
  }
  std::vector<std::uint8_t> Finish() {
    Record(14, {0, 0, 20});
    const std::uint32_t size = static_cast<std::uint32_t>(Bytes.size());
    for (int i = 0; i < 4; ++i) Bytes[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return Bytes;
  }
  std::vector<std::uint8_t> Bytes;
};

// A 2 x 2 bottom-up 24-bit DIB: red, green on the top row; blue, white below.
inline std::vector<std::uint8_t> SmallDib() {
  std::vector<std::uint8_t> b;
  PutU32(b, 40);
  PutU32(b, 2);
  PutU32(b, 2);
  PutU16(b, 1);
  PutU16(b, 24);
  for (int i = 0; i < 6; ++i) PutU32(b, 0);
  // bottom row first: blue, white, padding
  for (std::uint8_t v : {255, 0, 0, 255, 255, 255, 0, 0}) b.push_back(v);
  for (std::uint8_t v : {0, 0, 255, 0, 255, 0, 0, 0}) b.push_back(v);
  return b;
}

}  // namespace tavelmir::test
