#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace tavelmir {

// Finds the most frequent of fixed-size binary values, each occurrence
// weighted by a count (the format most of a document uses).
class TFrequencyMemList {
 public:
  explicit TFrequencyMemList(int32_t elementSize);

  // Sums Count into the item equal to Value byte for byte, or appends a copy.
  void Add(const void* value, int32_t count);

  int32_t ElementSize() const { return Size; }
  int32_t ItemCount() const { return static_cast<int32_t>(Counts.size()); }
  const uint8_t* Item(int32_t index) const { return Items.data() + static_cast<size_t>(index) * Size; }
  int32_t CountOf(int32_t index) const { return Counts[index]; }
  int32_t MaxCount() const { return Max; }
  // -1 while the list is empty.
  int32_t MaxIndex() const { return MaxAt; }
  // The most frequent value, null while the list is empty.
  const uint8_t* MaxItem() const { return MaxAt < 0 ? nullptr : Item(MaxAt); }

 private:
  int32_t Size;
  std::vector<uint8_t> Items;  // the distinct values, in order of first appearance
  std::vector<int32_t> Counts;
  int32_t Max = 0;
  int32_t MaxAt = -1;
};

}  // namespace tavelmir
