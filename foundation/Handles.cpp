/*
 * Hands out 32-bit handles for objects and turns them back into pointers through one table shared
 * by the process. Register takes a freed slot or appends one, and Unregister advances the slot's
 * generation before freeing it, so older handles to that slot stop matching. The table's mutex
 * guards each access to the slots, the free list and the live count.
 */
#include "foundation/Handles.h"

#include <cassert>
#include <mutex>
#include <vector>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

constexpr uint32_t kKindBits = 4, kIndexBits = 20, kGenerationBits = 8;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
constexpr uint32_t kIndexShift = kGenerationBits;
// From the top bit down a handle holds kind, index and generation: kind 2, slot 1, generation 1 is
// 0x20000101.
constexpr uint32_t kKindShift = kGenerationBits + kIndexBits;
static_assert(kKindBits + kIndexBits + kGenerationBits == 32);

struct Slot {
  void* object = nullptr;
  uint8_t generation = 1;
  THandleKind kind = THandleKind::None;
};

struct Table {
  std::mutex mutex;
  std::vector<Slot> slots{1};  // slot 0 is never used, so no handle is 0
  std::vector<uint32_t> free;
  int32_t live = 0;
};

Table& TheTable() {
  // Never destroyed: objects with static lifetime may unregister at exit.
  static Table* table = new Table;
  return *table;
}

uint32_t IndexOf(uint32_t h) { return (h >> kIndexShift) & kIndexMask; }
uint8_t GenerationOf(uint32_t h) { return static_cast<uint8_t>(h & kGenerationMask); }

}  // namespace

THandleTable::Handle THandleTable::Register(THandleKind kind, void* object) {
  assert(object && kind != THandleKind::None);
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    // Index 1048575 is the last that fits 20 bits; a larger one would spill into the kind.
    if (t.slots.size() > kIndexMask) throw EOutOfMemory();
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.object = object;
  s.kind = kind;
  ++t.live;
  return (static_cast<uint32_t>(kind) << kKindShift) | (index << kIndexShift) | s.generation;
}

void THandleTable::Unregister(Handle handle) {
  if (handle == kNull) return;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  uint32_t index = IndexOf(handle);
  if (index == 0 || index >= t.slots.size()) return;
  Slot& s = t.slots[index];
  // A second Unregister of the same handle stops here, so the slot cannot enter the free list
  // twice or lower the live count again.
  if (!s.object || s.generation != GenerationOf(handle)) return;
  s.object = nullptr;
  s.kind = THandleKind::None;
  --t.live;
  if (s.generation == kGenerationMask) return;  // retired: never reused
  ++s.generation;
  t.free.push_back(index);
}

// The lock covers the lookup only and does not keep the object alive after the pointer is
// returned.
void* THandleTable::Resolve(Handle handle, THandleKind kind) {
  if (handle == kNull) return nullptr;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  uint32_t index = IndexOf(handle);
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  if (!s.object || s.generation != GenerationOf(handle) || s.kind != kind) return nullptr;
  return s.object;
}

THandleKind THandleTable::KindOf(Handle handle) {
  // Reads the handle's own bits without the table, so a stale handle still tells its kind.
  return static_cast<THandleKind>(handle >> kKindShift);
}

int32_t THandleTable::LiveCount() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.live;
}

}  // namespace tavelmir
