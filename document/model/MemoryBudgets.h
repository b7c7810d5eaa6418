#pragma once

#include <cstdint>

namespace tavelmir {

// Limits taken from the machine's physical memory, in bytes. 64-bit all
// through: a quarter of 24 GiB does not fit in 32 bits.
struct TMemoryBudgets {
  int64_t UndoLimit = 0;                // every undo list: an eighth of physical memory
  int64_t PictureCacheLimit = 0;        // unpacked pictures of all documents: a half
  int64_t PackedMetafileThreshold = 0;  // packed metafiles are compressed above a quarter
};

// Physical memory of 0 (unknown) is taken as 1 GiB, so every budget stays positive.
TMemoryBudgets ComputeMemoryBudgets(uint64_t physicalBytes);

}  // namespace tavelmir
