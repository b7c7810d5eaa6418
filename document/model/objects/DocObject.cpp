/*
 * Measures document objects and keeps each document's list of them in step with the shared picture
 * budget. A manager registers with TPictureCache for its whole life. An unpacked image is charged
 * when its object is added and refunded when the object is removed, detached or destroyed with the
 * manager, so every way out of the list must give the charge back.
 */
#include "document/model/objects/DocObject.h"

#include <algorithm>

#include "document/model/objects/DocObjectCache.h"
#include "document/model/Document.h"
#include "foundation/Errors.h"

namespace tavelmir {

namespace {

int32_t TwipsToScreen(const TDocument* document, int32_t twips) {
  if (document != nullptr) return document->TwipsToScreenPixels(twips);
  // Without a document 96 pixels per inch are assumed; adding 720, half of 1440, rounds to
  // nearest: 8 twips give 1488 / 1440 = 1, 7 give 0.
  return static_cast<int32_t>((static_cast<int64_t>(twips) * 96 + 720) / 1440);
}

}  // namespace

int64_t TDocObject::GetDataSize() const { return static_cast<int64_t>(sizeof(*this)) + Image.GetDataSize(); }

int64_t TDocOLEObject::GetDataSize() const { return TDocObject::GetDataSize() + NativeData.Size; }

TSize TDocObject::GetPixelSize() const { return {TwipsToScreen(owner_, Width), TwipsToScreen(owner_, Height)}; }

TSize TDocObject::GetDisplaySize(int32_t zoom) const {
  const TSize px = GetPixelSize();
  auto scale = [zoom](int32_t v, int32_t percent) {
    // Both percentages are applied in one division to round once: 200 pixels at scale 50 and zoom
    // 150 give 1505000 / 10000 = 150.
    return static_cast<int32_t>((static_cast<int64_t>(v) * percent * zoom + 5000) / 10000);
  };
  return {scale(px.Width, ScaleX), scale(px.Height, ScaleY)};
}

TObjectManager::TObjectManager(TDocument* document) : document_(document) {
  TPictureCache::Instance().Register(*this);
}

TObjectManager::~TObjectManager() {
  TPictureCache& cache = TPictureCache::Instance();
  for (const auto& object : objects_)
    if (!object->Image.IsPacked()) cache.NotePacked(object->Image.UnpackedSize);
  cache.Unregister(*this);
}

TDocObject& TObjectManager::AddObject(std::unique_ptr<TDocObject> object) {
  if (document_ != nullptr) object->SetOwner(document_);
  TDocObjectImage& image = object->Image;
  image.Owner = object.get();
  image.Normalize();
  objects_.push_back(std::move(object));
  TPictureCache& cache = TPictureCache::Instance();
  if (image.IsPacked()) {
    if (image.Kind == TDocObjectImage::ikMetafile && !image.Compressed && image.PackedData.Size > 0) {
      int64_t total = 0;
      for (const auto& o : objects_) {
        const TDocObjectImage& i = o->Image;
        // The new object is already listed, so its own bytes count. With the default threshold of
        // 256 MB, 200 MB held and 60 MB added compress the newcomer only; the older bits stay as
        // they are.
        if (i.IsPacked() && i.Kind == TDocObjectImage::ikMetafile && !i.Compressed) total += i.PackedData.Size;
      }
      if (total > cache.CompressionThreshold) {
        try {
          image.CompressPackedData();
        } catch (const EError&) {
          // Kept uncompressed: it costs memory, not data.
        }
      }
    }
  } else {
    image.UnpackedSize = image.ComputeUnpackedSize();
    // Charged before the check, because SetPacked(true) refunds UnpackedSize.
    cache.NoteUnpacked(image.UnpackedSize);
    if (cache.IsFull()) image.SetPacked(true);
  }
  return *objects_.back();
}

void TObjectManager::RemoveObject(const TDocObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [object](const std::unique_ptr<TDocObject>& o) { return o.get() == object; });
  if (it == objects_.end()) return;
  if (!(*it)->Image.IsPacked()) TPictureCache::Instance().NotePacked((*it)->Image.UnpackedSize);
  objects_.erase(it);
}

std::unique_ptr<TDocObject> TObjectManager::DetachObject(const TDocObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [object](const std::unique_ptr<TDocObject>& o) { return o.get() == object; });
  if (it == objects_.end()) return nullptr;
  // The image stays unpacked; the refund lets the next manager's AddObject charge it afresh.
  if (!(*it)->Image.IsPacked()) TPictureCache::Instance().NotePacked((*it)->Image.UnpackedSize);
  std::unique_ptr<TDocObject> detached = std::move(*it);
  objects_.erase(it);
  return detached;
}

TDocObject* TObjectManager::FindLeastRecentlyUsed(const TDocObject* except) const {
  TDocObject* best = nullptr;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    TDocObject* o = it->get();
    if (o == except || o->Image.IsPacked()) continue;
    // The strict comparison on a backward walk settles ties: draw counts 3, 1, 1 pick the third
    // object.
    if (best == nullptr || o->Image.DrawCount < best->Image.DrawCount) best = o;
  }
  return best;
}

}  // namespace tavelmir
