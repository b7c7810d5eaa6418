/*
 * Owns a document's pictures and embedded objects: adding takes over the pointer and returns a
 * reference, and removing destroys the object found by address.
 */
#include "document/DocObject.h"

#include <algorithm>

namespace tavelmir {

TDocObject& TObjectManager::AddObject(std::unique_ptr<TDocObject> object) {
  objects_.push_back(std::move(object));
  return *objects_.back();
}

void TObjectManager::RemoveObject(const TDocObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [object](const std::unique_ptr<TDocObject>& o) { return o.get() == object; });
  if (it != objects_.end()) objects_.erase(it);
}

}  // namespace tavelmir
