#include "formats/ReadBuffer.h"

#include <cstring>

namespace tavelmir {

namespace {

std::unique_ptr<uint8_t[]> gSharedBlock;
bool gSharedInUse = false;

std::unique_ptr<uint8_t[]> NewBlock() {
  // Zeroed whole: a reader that misjudges the fill meets zeros, not stale data.
  auto block = std::make_unique<uint8_t[]>(TReadBufferLease::kBufferSize);
  std::memset(block.get(), 0, TReadBufferLease::kBufferSize);
  return block;
}

}  // namespace

TReadBufferLease::TReadBufferLease() : shared_(!gSharedInUse) {
  if (shared_) {
    if (!gSharedBlock) gSharedBlock = NewBlock();
    gSharedInUse = true;
    data_ = gSharedBlock.get();
  } else {
    own_ = NewBlock();
    data_ = own_.get();
  }
}

TReadBufferLease::~TReadBufferLease() {
  if (shared_) gSharedInUse = false;
}

}  // namespace tavelmir
