#pragma once

// The program-wide budget of unpacked pictures, shared by all documents:
// how many images are unpacked and how many bytes they hold, the limit, the
// switch that forces unpacking, and the picture drawn last. The document list
// owns this in the running program; documents reach it through Instance().

#include <cstdint>
#include <vector>

#include "foundation/Handles.h"

namespace tavelmir {

class TDocObject;
class TObjectManager;

class TPictureCache {
 public:
  static TPictureCache& Instance();

  int32_t UnpackedCount = 0;
  int64_t UnpackedTotal = 0;
  // Unpacked pictures of all documents may hold this much (half the memory).
  int64_t Limit = int64_t{512} << 20;
  // Packed uncompressed metafiles of a document are compressed above this.
  int64_t CompressionThreshold = int64_t{256} << 20;
  // Unpack even when the budget is used up (drawing for the screen, printing).
  bool ForceUnpack = false;
  // The View option: 0 draw pictures, 1 placeholders only.
  uint8_t PicDrawing = 0;

  bool IsFull() const { return UnpackedTotal > Limit; }
  void NoteUnpacked(int64_t size);
  void NotePacked(int64_t size);

  // Packs the least recently drawn pictures of every document until the
  // budget holds again; false when even that leaves no room for `drawn`.
  bool ReleaseLeastUsed(const TDocObject& drawn);
  TDocObject* LastDrawn() const { return ResolveHandle<TDocObject>(lastDrawn_); }
  void SetLastDrawn(const TDocObject* object);

  void Register(TObjectManager& manager);
  void Unregister(TObjectManager& manager);

 private:
  std::vector<TObjectManager*> managers_;
  THandleTable::Handle lastDrawn_ = THandleTable::kNull;
};

// Forces unpacking for a scope.
class TForceUnpackScope {
 public:
  TForceUnpackScope() : previous_(TPictureCache::Instance().ForceUnpack) { TPictureCache::Instance().ForceUnpack = true; }
  ~TForceUnpackScope() { TPictureCache::Instance().ForceUnpack = previous_; }
  TForceUnpackScope(const TForceUnpackScope&) = delete;
  TForceUnpackScope& operator=(const TForceUnpackScope&) = delete;

 private:
  bool previous_;
};

}  // namespace tavelmir
