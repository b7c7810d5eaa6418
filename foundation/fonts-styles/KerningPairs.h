#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/Fonts.h"

namespace tavelmir {

// Where the pairs of one first character (by its low byte) start in Pairs,
// and how many follow.
struct TKerningRun {
  int32_t Start = 0;
  int32_t Count = 0;
};

// One font's kerning pairs as the platform reports them, indexed by first
// character so that line building finds a pair without font calls.
class TSharedKerningPairs {
 public:
  static constexpr int32_t kPairSize = 8;  // first (16 bits), second (16 bits), amount (signed 32), LE

  int32_t Count = 0;
  TMemory Pairs;
  TKerningRun FirstIndex[256] = {};
  TCharFormat CharFormat;  // the size slot holds the height in device units
  int32_t UseCount = 0;

  uint16_t First(int32_t i) const { return ReadWordLE(Pairs.Data + i * kPairSize); }
  uint16_t Second(int32_t i) const { return ReadWordLE(Pairs.Data + i * kPairSize + 2); }
  int32_t Amount(int32_t i) const { return ReadIntegerLE(Pairs.Data + i * kPairSize + 4); }
};

// The kerning of two characters (compared by their low bytes) in device
// units; 0 when the font has no such pair or no pairs are given.
int32_t GetKernAmount(const TSharedKerningPairs* pairs, uint16_t first, uint16_t second);

// The fonts' kerning pairs, at most 40, the least used dropped first.
class TKerningPairsManager {
 public:
  static constexpr int32_t kLimit = 40;

  // Makes the pairs of that font the last handed out; `selected` is the font
  // the caller has selected for those attributes.
  const TSharedKerningPairs& GetKerningPairs(const TCharFormat& format, int32_t height, const IPlatformFont& selected);
  void SortByUse();
  // After the system's fonts changed.
  void Clear();

  const TSharedKerningPairs* LastKerningPairs() const { return last_; }

  std::vector<std::unique_ptr<TSharedKerningPairs>> Items;

 private:
  const TSharedKerningPairs* last_ = nullptr;
};

}  // namespace tavelmir
