#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/objects/DocObjectImage.h"
#include "foundation/Handles.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;

// A picture standing in the text (code 8) with the image it shows. Run
// records name it by handle, so a record whose picture was deleted resolves
// to null.
class TDocObject {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Picture;

  explicit TDocObject(TDocument* owner) : owner_(owner) { Image.Owner = this; }
  virtual ~TDocObject() = default;
  TDocObject(const TDocObject&) = delete;
  TDocObject& operator=(const TDocObject&) = delete;

  THandleTable::Handle Handle() const { return registration_.Handle(); }
  TDocument* Owner() const { return owner_; }
  void SetOwner(TDocument* owner) { owner_ = owner; }

  // Bytes the object holds, for the undo memory budget.
  virtual int64_t GetDataSize() const;
  // Width and height in screen pixels at 100 %.
  TSize GetPixelSize() const;
  // The size at its scale and the zoom, in view pixels.
  TSize GetDisplaySize(int32_t zoom) const;
  void Draw(const TDrawRequest& request) { Image.Draw(request); }
  virtual bool IsOLEObject() const { return false; }

  int32_t Width = 0;   // twips
  int32_t Height = 0;  // twips
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;
  uint8_t Flag = 1;  // kept for the readers and writers
  uint8_t LockAspectRatio = 0;
  TDocObjectImage Image;

 protected:
  TDocObject(TDocument* owner, THandleKind kind) : owner_(owner), registration_(kind, this) { Image.Owner = this; }

 private:
  TDocument* owner_;
  THandleRegistration registration_{THandleKind::Picture, this};
};

// An ordinary picture.
class TDocPicture : public TDocObject {
 public:
  explicit TDocPicture(TDocument* owner) : TDocObject(owner) {}
};

// An embedded object (code 9): kept as data with its presentation picture,
// shown and saved, never activated.
class TDocOLEObject : public TDocObject {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Object;
  explicit TDocOLEObject(TDocument* owner) : TDocObject(owner, THandleKind::Object) {}

  int64_t GetDataSize() const override;
  bool IsOLEObject() const override { return true; }

  // As RTF names them: 1 embedded, 2 link, 3 automatic link, 4 subscriber,
  // 5 publisher, 6 icon embedded, 7 HTML control, 8 ActiveX control.
  uint8_t ObjectKind = 1;
  std::string ClassName;
  std::string Name;
  TMemory NativeData;
};

// The document's pictures and embedded objects.
class TObjectManager {
 public:
  explicit TObjectManager(TDocument* document = nullptr);
  ~TObjectManager();
  TObjectManager(const TObjectManager&) = delete;
  TObjectManager& operator=(const TObjectManager&) = delete;

  // Takes the object. A packed metafile is compressed when the document's
  // uncompressed packed metafiles pass the threshold; an unpacked image is
  // charged to the picture budget (and packed at once when that is full).
  TDocObject& AddObject(std::unique_ptr<TDocObject> object);
  // Frees the object; records that still name it resolve to null.
  void RemoveObject(const TDocObject* object);
  // Takes an object out of the list without freeing it (it moves to another
  // document, handle unchanged); nil when not listed.
  std::unique_ptr<TDocObject> DetachObject(const TDocObject* object);
  // The unpacked object drawn least often, other than `except`; on equal
  // counts the one nearest the end of the list.
  TDocObject* FindLeastRecentlyUsed(const TDocObject* except) const;
  int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
  TDocObject& Object(int32_t index) const { return *objects_.at(static_cast<size_t>(index)); }

 private:
  TDocument* document_;
  std::vector<std::unique_ptr<TDocObject>> objects_;
};

}  // namespace tavelmir
