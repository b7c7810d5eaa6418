#include "foundation/text/ValueFrequency.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/Errors.h"

namespace tavelmir {

TFrequencyMemList::TFrequencyMemList(int32_t elementSize) : Size(elementSize) {
  if (elementSize <= 0) throw EError("A frequency list needs a positive element size");
}

void TFrequencyMemList::Add(const void* value, int32_t count) {
  int32_t index = ItemCount() - 1;
  // Recent values repeat most often, so the search runs from the end.
  while (index >= 0 && std::memcmp(Item(index), value, static_cast<size_t>(Size)) != 0) --index;
  if (index >= 0) {
    // Saturate rather than overflow on absurd weights.
    const int64_t sum = static_cast<int64_t>(Counts[index]) + count;
    Counts[index] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  } else {
    const auto* bytes = static_cast<const uint8_t*>(value);
    Items.insert(Items.end(), bytes, bytes + Size);
    Counts.push_back(count);
    index = ItemCount() - 1;
  }
  // The first value becomes the maximum whatever its count; later ones must exceed it.
  if (MaxAt < 0 || Counts[index] > Max) {
    Max = Counts[index];
    MaxAt = index;
  }
}

}  // namespace tavelmir
