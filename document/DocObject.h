#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;

// A picture standing in the text (code 8). Run records name it by handle,
// so a record whose picture was deleted resolves to null. The picture data,
// packing and drawing come with the picture subsystem.
class TDocObject {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Picture;

  explicit TDocObject(TDocument* owner) : owner_(owner) {}
  virtual ~TDocObject() = default;
  TDocObject(const TDocObject&) = delete;
  TDocObject& operator=(const TDocObject&) = delete;

  THandleTable::Handle Handle() const { return registration_.Handle(); }
  TDocument* Owner() const { return owner_; }

  int32_t Width = 0;   // twips
  int32_t Height = 0;  // twips
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;

 protected:
  TDocObject(TDocument* owner, THandleKind kind) : owner_(owner), registration_(kind, this) {}

 private:
  TDocument* owner_;
  THandleRegistration registration_{THandleKind::Picture, this};
};

// An embedded object (code 9): kept as data with its presentation picture.
class TDocOLEObject : public TDocObject {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Object;
  explicit TDocOLEObject(TDocument* owner) : TDocObject(owner, THandleKind::Object) {}
};

// The document's pictures and embedded objects.
class TObjectManager {
 public:
  TDocObject& AddObject(std::unique_ptr<TDocObject> object);
  // Frees the object; records that still name it resolve to null.
  void RemoveObject(const TDocObject* object);
  int32_t Count() const { return static_cast<int32_t>(objects_.size()); }

 private:
  std::vector<std::unique_ptr<TDocObject>> objects_;
};

}  // namespace tavelmir
