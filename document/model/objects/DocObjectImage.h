#pragma once

// The picture of a document object. It is either unpacked (decoded, ready to
// draw) or packed (compact bytes only): metafile bits, zlib-compressed once a
// document holds many of them, or a bitmap as PNG bytes, or the JPEG it came
// from. Images are unpacked when drawn and packed again when the program-wide
// budget runs out. Bytes that cannot be decoded are kept as they came, so
// that saving loses nothing; such a picture is drawn as a frame of its size.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Memory.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TCanvas;
class TDocObject;
class TJPEGImage;
class TMetafile;
class TPNGImage;

// What the line painter asks to draw.
struct TDrawRequest {
  TDocObject* Object = nullptr;
  TCanvas* Canvas = nullptr;
  TRect Rect;
  int32_t Page = 0;
  int32_t Paragraph = 0;
  int32_t Line = 0;
  uint8_t Flags = 0;  // kDrawSelected, kDrawSelectedObject, kDrawOffScreen
  // The paragraph is inactive: the picture is faded.
  bool Grey = false;
};
inline constexpr uint8_t kDrawSelected = 1;
inline constexpr uint8_t kDrawSelectedObject = 2;  // frame and handles
inline constexpr uint8_t kDrawOffScreen = 4;

// The formats readers hand over.
enum class TPictureFormat : uint8_t { Png, Jpeg, Wmf, Emf, Dib, Bmp };

// Display bitmaps are made for pictures shown at most this large.
inline constexpr int64_t kMaxDisplayBitmapPixels = 786432;

class TDocObjectImage {
 public:
  enum TKind : uint8_t { ikMetafile = 0, ikBitmap = 1 };

  TDocObjectImage();
  ~TDocObjectImage();
  TDocObjectImage(const TDocObjectImage&) = delete;
  TDocObjectImage& operator=(const TDocObjectImage&) = delete;

  // Takes a picture file's bytes as a reader found them. Bitmaps (DIB, BMP)
  // are decoded at once and kept as PNG; the others stay as they are until
  // drawn. Bytes that cannot be decoded are kept with their format (Problem
  // says why). The image ends packed and uncharged.
  void AssignPictureData(TPictureFormat format, const uint8_t* data, size_t size);
  // A decoded bitmap (the clipboard, the insert-picture command): unpacked.
  void AssignBitmap(TBitmap bitmap);

  int64_t GetDataSize() const;
  // Packs or unpacks; never throws: a failed step leaves the image as it was.
  void SetPacked(bool packed);
  bool IsPacked() const { return Packed != 0; }
  // A PNG rendering of a metafile, for the HTML writer and the clipboard.
  void BuildPNGData();
  void Draw(const struct TDrawRequest& request);

  // Bytes that could not be decoded, written back unchanged by the writers.
  bool HasUndecodedData() const { return UndecodedData.Size > 0; }
  bool HasData() const { return PackedData.Size > 0 || JpegData.Size > 0 || UndecodedData.Size > 0 || Bitmap || Metafile; }
  // A reader may leave an image marked unpacked that holds only bytes; it is packed.
  void Normalize();

  uint8_t Kind = ikMetafile;
  // Metafile bits (zlib when Compressed), or the bitmap as PNG bytes.
  TMemory PackedData;
  uint8_t Packed = 1;
  int64_t UnpackedSize = 0;
  uint32_t DrawCount = 0;
  TMemory PngData;
  // The metafile picture of Windows metafile bits: mapping mode and extents
  // in hundredths of a millimetre.
  int32_t MappingMode = 8;
  int32_t ExtentX = 0;
  int32_t ExtentY = 0;
  uint8_t Wmf = 0;
  uint8_t Compressed = 0;
  int32_t UncompressedSize = 0;
  // Unpacked forms.
  std::unique_ptr<TMetafile> Metafile;
  std::unique_ptr<TPNGImage> Bitmap;
  // The JPEG a bitmap came from, as its bytes (kept for saving), and decoded
  // while unpacked.
  TMemory JpegData;
  std::unique_ptr<TJPEGImage> Jpeg;
  std::unique_ptr<TPNGImage> DisplayBitmap;
  TMemory PackedDisplayData;
  uint8_t PackedDisplayGrey = 0;
  uint8_t DisplayGrey = 0;
  TPictureFormat UndecodedFormat = TPictureFormat::Png;
  TMemory UndecodedData;
  // Why the picture cannot be shown ("" while it can).
  std::string Problem;
  TDocObject* Owner = nullptr;

  // Bytes the decoded form takes, as the budget counts them.
  int64_t ComputeUnpackedSize() const;
  // Compresses uncompressed packed metafile bits (zlib, level 1).
  void CompressPackedData();

 private:
  void Pack();
  void Unpack();
  void PrepareDisplayBitmap(const TDrawRequest& request, int32_t width, int32_t height, bool grey);
  void DrawPlaceholder(const TDrawRequest& request);
};

// Inflates zlib bytes that must come to exactly `size` bytes; EInvalidPicture otherwise.
void InflateExactly(const uint8_t* data, size_t length, int32_t size, TMemory& out);
void DeflateFast(const uint8_t* data, size_t length, TMemory& out);

}  // namespace tavelmir
