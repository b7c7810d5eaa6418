#pragma once

#include <cstdint>
#include <string>

#include "document/DocObject.h"
#include "foundation/Memory.h"

namespace tavelmir {

// The picture of a document object as the file gave it: its bytes, kept
// packed. Decoding and drawing belong to the picture subsystem; until then
// the bytes travel unchanged from reader to writer.
struct TDocObjectImage {
  enum TKind : uint8_t { ikMetafile = 0, ikBitmap = 1 };
  uint8_t Kind = ikMetafile;
  // Metafile bits (enhanced, or Windows when Wmf is set), or PNG bytes.
  TMemory PackedData;
  uint8_t Packed = 1;
  uint8_t Wmf = 0;
  uint8_t Compressed = 0;  // the packed metafile bits are a zlib stream
  // The JPEG a bitmap came from, kept for display and for writing it back.
  TMemory JpegData;
  // The metafile picture of a Windows metafile: mapping mode and extents.
  int32_t MappingMode = 8;
  int32_t ExtentX = 0;
  int32_t ExtentY = 0;

  bool HasData() const { return PackedData.Size > 0 || JpegData.Size > 0; }
};

// An ordinary picture in the text (code 8).
class TDocPicture : public TDocObject {
 public:
  explicit TDocPicture(TDocument* owner) : TDocObject(owner) {}
  TDocObjectImage Image;
  uint8_t LockAspectRatio = 0;
};

// An embedded object (code 9) with its presentation picture and the data of
// the program that made it. It is shown and saved, never activated.
class TDocEmbeddedObject : public TDocOLEObject {
 public:
  // Kinds as RTF names them: 1 embedded, 2 link, 3 automatic link, 4
  // subscriber, 5 publisher, 6 icon embedded, 7 HTML control, 8 ActiveX control.
  explicit TDocEmbeddedObject(TDocument* owner) : TDocOLEObject(owner) {}
  TDocObjectImage Image;
  uint8_t LockAspectRatio = 0;
  uint8_t ObjectKind = 0;
  std::string ClassName;
  std::string Name;
  TMemory NativeData;
};

}  // namespace tavelmir
