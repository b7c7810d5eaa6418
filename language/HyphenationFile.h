#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The hyphenation data file: a magic number, one zlib stream per language
// and an index of them at the end. A stream inflates to the language's
// correction patterns, its dictionary words (front-coded, ascending) and one
// point mask per word. All integers are 32-bit little-endian.

namespace tavelmir {

inline constexpr char kHyphenationFileName[] = "Hyphenation.dat";
inline constexpr uint8_t kHyphenationMagic[4] = {0xD2, 0xC3, 0x07, 0xAA};
// A language stream is never this big; a larger one is a lie of the index.
inline constexpr int64_t kMaxHyphenationStream = 8 << 20;
inline constexpr int64_t kMaxHyphenationInflated = 32 << 20;
// Masks hold points 0..31, so no dictionary word is longer.
inline constexpr int32_t kMaxHyphenationWordLength = 32;

// The data does not read as the format says.
class EHyphenationData : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct THyphenationIndexEntry {
  int32_t Language = 0;
  int32_t Offset = 0;  // from the start of the file
  int32_t Size = 0;    // bytes of the zlib stream
};

struct THyphenationWord {
  std::string Word;  // lower case, Windows-1252
  uint32_t Mask = 0; // bit k: a hyphen may go after the first k letters
};

struct THyphenationBlock {
  std::vector<std::string> Patterns;     // in file order
  std::vector<THyphenationWord> Words;   // in file order
};

// Bytes of a word's mask: 1 up to 8 letters, 2 up to 16, 3 up to 24, else 4.
int32_t HyphenationMaskBytes(size_t wordLength);

// The index behind the streams of a file of fileSize bytes whose last
// bytes are `tail` (at most the whole file). Raises EHyphenationData when N
// or a record points outside the streams' part of the file.
std::vector<THyphenationIndexEntry> ParseHyphenationIndex(std::string_view tail, int64_t fileSize);
// Bytes of the index and its size field that the tail must hold: reads N
// from the last 4 bytes; raises when it cannot be.
int64_t HyphenationIndexBytes(std::string_view lastFour, int64_t fileSize);

// Inflates one stream, refusing more than kMaxHyphenationInflated bytes or a
// stream that does not end.
std::string InflateHyphenationStream(std::string_view compressed);
// The inflated stream's three parts; raises EHyphenationData when a length
// lies, front coding points before the previous word, or masks run out.
THyphenationBlock DecodeHyphenationBlock(std::string_view inflated);

// The writer's side, for the build tool and the tests' fixtures. Words must be
// ascending and in lower case.
std::string EncodeHyphenationBlock(const THyphenationBlock& block);
// A whole file: magic, the deflated blocks in order, their index.
std::string BuildHyphenationFile(const std::vector<std::pair<int32_t, THyphenationBlock>>& languages);

}  // namespace tavelmir
