/*
 * Counts the unpacked pictures of all registered managers and frees room when they pass the limit.
 * Images report through NoteUnpacked and NotePacked, and ReleaseLeastUsed relies on those reports
 * to see the total fall.
 */
#include "document/model/objects/DocObjectCache.h"

#include <algorithm>

#include "document/model/objects/DocObject.h"

namespace tavelmir {

TPictureCache& TPictureCache::Instance() {
  static TPictureCache cache;
  return cache;
}

void TPictureCache::NoteUnpacked(int64_t size) {
  ++UnpackedCount;
  UnpackedTotal += size;
}

void TPictureCache::NotePacked(int64_t size) {
  UnpackedCount = std::max(0, UnpackedCount - 1);
  UnpackedTotal = std::max<int64_t>(0, UnpackedTotal - size);
}

bool TPictureCache::ReleaseLeastUsed(const TDocObject& drawn) {
  while (IsFull()) {
    TDocObject* victim = nullptr;
    // Each manager offers its own best candidate and the lowest draw count of all wins; on a tie
    // the manager registered first does.
    for (TObjectManager* manager : managers_) {
      TDocObject* candidate = manager->FindLeastRecentlyUsed(&drawn);
      if (candidate != nullptr && (victim == nullptr || candidate->Image.DrawCount < victim->Image.DrawCount))
        victim = candidate;
    }
    if (victim == nullptr) return false;
    // Packing calls NotePacked, which lowers the total that the loop condition tests.
    victim->Image.SetPacked(true);
    if (!victim->Image.IsPacked()) return false;  // it would not pack: stop rather than spin
  }
  return true;
}

void TPictureCache::SetLastDrawn(const TDocObject* object) {
  lastDrawn_ = object != nullptr ? object->Handle() : THandleTable::kNull;
}

void TPictureCache::Register(TObjectManager& manager) { managers_.push_back(&manager); }

void TPictureCache::Unregister(TObjectManager& manager) {
  managers_.erase(std::remove(managers_.begin(), managers_.end(), &manager), managers_.end());
}

}  // namespace tavelmir
