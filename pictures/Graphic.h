#pragma once

// The picture classes: a picture of any format (TGraphic) and the pictures
// whose decoded form is a plain bitmap (TBitmapGraphic). Formats derive from
// these and are created by file extension through the picture registry.

#include <cstdint>
#include <string>

#include "foundation/Memory.h"
#include "pictures/PictureStream.h"
#include "platform/drawing/Bitmap.h"

namespace tavelmir {

class TCanvas;

class TGraphic {
 public:
  TGraphic() = default;
  virtual ~TGraphic() = default;
  // A picture may own large decoded data; copy through Assign.
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }

  // Decodes a file's bytes. A file the reader refuses raises EInvalidPicture.
  virtual void LoadFromStream(TPictureStream& stream) = 0;
  // Appends the encoded picture to the buffer.
  virtual void SaveToStream(TMemory& stream) = 0;
  // Copies the picture as it is shown into a plain bitmap.
  virtual void AssignTo(TBitmap& bitmap) const = 0;
  // Becomes a copy of another picture (of any class).
  virtual void Assign(const TGraphic& source) = 0;

  // Draws the picture unscaled with its top-left corner at the point; the
  // transparent colour of a transparent picture is left out.
  virtual void Draw(TCanvas& canvas, TPoint at) const;

  void LoadFromMemory(const TMemory& memory);
  void LoadFromFile(const std::string& path);
  // Writes a complete temporary file beside the target and renames it, so
  // that a failed save leaves the old file as it was.
  void SaveToFile(const std::string& path);
};

// A picture held as one bitmap. Saving writes a Windows bitmap file, which
// is what the read-only formats save as.
class TBitmapGraphic : public TGraphic {
 public:
  std::int32_t Width() const override { return Bitmap_.Width(); }
  std::int32_t Height() const override { return Bitmap_.Height(); }

  TBitmap& Bitmap() { return Bitmap_; }
  const TBitmap& Bitmap() const { return Bitmap_; }

  // Plain bitmaps are written by this class but read by no one here.
  void LoadFromStream(TPictureStream& stream) override;
  void SaveToStream(TMemory& stream) override;
  void AssignTo(TBitmap& bitmap) const override { bitmap = Bitmap_; }
  void Assign(const TGraphic& source) override { source.AssignTo(Bitmap_); }
  void Draw(TCanvas& canvas, TPoint at) const override;

 protected:
  TBitmap Bitmap_;
};

// The bytes of a Windows bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER,
// palette, bottom-up rows) for the bitmap.
void WriteWindowsBitmap(const TBitmap& bitmap, TMemory& stream);

}  // namespace tavelmir
