/*
 * Lends one static block to a single lease at a time, tracked by gSharedInUse; a lease that finds
 * it taken uses own_.
 */
#include "formats/WriteBuffer.h"

namespace tavelmir {

namespace {

TMemory& SharedBlock() {
  static TMemory block;
  return block;
}
bool gSharedInUse = false;

}  // namespace

TWriteBufferLease::TWriteBufferLease(int32_t minimumSize) : shared_(!gSharedInUse) {
  memory_ = shared_ ? &SharedBlock() : &own_;
  if (shared_) gSharedInUse = true;
  try {
    Grow(minimumSize);
  } catch (...) {
    // A throwing constructor never reaches the destructor, so the flag is released here.
    if (shared_) gSharedInUse = false;
    throw;
  }
}

TWriteBufferLease::~TWriteBufferLease() {
  if (shared_) gSharedInUse = false;
}

void TWriteBufferLease::Grow(int32_t n) {
  if (memory_->Size < n) memory_->SetSize(n);
}

}  // namespace tavelmir
