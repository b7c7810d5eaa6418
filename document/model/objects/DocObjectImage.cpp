/*
 * Holds a picture as packed bytes, decoded pixels or both, and converts between the two. Reader
 * bytes enter packed through AssignPictureData, decoded bitmaps enter unpacked through
 * AssignBitmap. SetPacked is the way into Pack and Unpack and turns their failures into a state
 * the caller can test. Unpack charges the decoded size to TPictureCache and Pack refunds the same
 * stored figure, so UnpackedSize must not change in between.
 */
#include "document/model/objects/DocObjectImage.h"

#include <zlib.h>

#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocObjectCache.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "pictures/JpegImage.h"
#include "pictures/Metafile.h"
#include "pictures/MetafileDib.h"
#include "pictures/PictureError.h"
#include "pictures/PngImage.h"

namespace tavelmir {

namespace {

// Bitmaps larger than this are written with zlib's default level, smaller
// ones and palette bitmaps with the best.
constexpr int64_t kFastPngPixels = 2500;

void SaveAsPng(TPNGImage& png, TMemory& out) {
  const TBitmap& b = png.Bitmap();
  const bool palette = b.BitCount() <= 8;
  // A true-colour bitmap of 50 x 50 has exactly 2500 pixels and still gets 3, one of 51 x 50 gets
  // 2; a palette bitmap gets 3 at any size.
  png.CompressionLevel = static_cast<int64_t>(b.Width()) * b.Height() > kFastPngPixels && !palette ? 2 : 3;
  out.Clear();
  png.SaveToStream(out);
}

std::unique_ptr<TPNGImage> LoadPng(const TMemory& bytes) {
  auto png = std::make_unique<TPNGImage>();
  png->LoadFromMemory(bytes);
  return png;
}

}  // namespace

void InflateExactly(const uint8_t* data, size_t length, int32_t size, TMemory& out) {
  // Tested before SetSize, so that a false size is refused before any memory is requested for it.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxDecodedPictureBytes)
    throw EInvalidPicture("The packed picture claims an impossible size");
  out.SetSize(size);
  uLongf produced = static_cast<uLongf>(size);
  const int result = uncompress(out.Data, &produced, data, static_cast<uLong>(length));
  // Data that inflates to more than the buffer holds fails with Z_BUF_ERROR, but data that comes
  // out shorter still returns Z_OK, so the count must be compared too.
  if (result != Z_OK || produced != static_cast<uLongf>(size)) {
    out.Clear();
    throw EInvalidPicture("The packed picture is damaged");
  }
}

void DeflateFast(const uint8_t* data, size_t length, TMemory& out) {
  // compressBound gives the worst case, so compress2 cannot run out of room. It then overwrites
  // bound with the real length, to which the buffer is cut at the end.
  uLongf bound = compressBound(static_cast<uLong>(length));
  out.SetSize(static_cast<int64_t>(bound));
  if (compress2(out.Data, &bound, data, static_cast<uLong>(length), 1) != Z_OK) {
    out.Clear();
    throw EOutOfMemory();
  }
  out.SetSize(static_cast<int64_t>(bound));
}

// Defined here because the header only forward-declares the types the unique_ptr members own, and
// deleting them needs the full definitions.
TDocObjectImage::TDocObjectImage() = default;
TDocObjectImage::~TDocObjectImage() = default;

void TDocObjectImage::AssignPictureData(TPictureFormat format, const uint8_t* data, size_t size) {
  // Checked before anything is cleared, so a refused picture leaves the previous one in place. The
  // limit is the largest int32_t, the type the length is narrowed to.
  if (size > 0x7FFFFFFF) throw EInvalidPicture("The picture is too large");
  const int32_t length = static_cast<int32_t>(size);
  PackedData.Clear();
  UndecodedData.Clear();
  Metafile.reset();
  Bitmap.reset();
  Jpeg.reset();
  JpegData.Clear();
  Packed = 1;
  Compressed = 0;
  Wmf = 0;
  Problem.clear();
  auto keepUndecoded = [&](const std::string& why) {
    UndecodedFormat = format;
    UndecodedData.AssignBytes(data, length);
    Problem = why;
  };
  switch (format) {
    case TPictureFormat::Wmf:
    case TPictureFormat::Emf:
      Kind = ikMetafile;
      // Unpack chooses the metafile kind by this flag, and applies the extents only when it is
      // set.
      Wmf = format == TPictureFormat::Wmf ? 1 : 0;
      PackedData.AssignBytes(data, length);
      break;
    case TPictureFormat::Png:
      Kind = ikBitmap;
      PackedData.AssignBytes(data, length);
      break;
    case TPictureFormat::Jpeg:
      // Decoded when drawn; a JPEG that cannot be keeps its bytes here all the same.
      Kind = ikBitmap;
      JpegData.AssignBytes(data, length);
      break;
    case TPictureFormat::Dib:
    case TPictureFormat::Bmp:
      Kind = ikBitmap;
      try {
        TPNGImage png;
        png.SetDecodedBitmap(format == TPictureFormat::Dib ? ReadPackedDib(data, size) : ReadBmpFile(data, size));
        SaveAsPng(png, PackedData);
      } catch (const EInvalidPicture& error) {
        // Encoding may have stopped halfway, so partial PNG bytes are dropped before the original
        // bytes are kept.
        PackedData.Clear();
        keepUndecoded(error.what());
      }
      break;
  }
}

// An image marked unpacked with nothing decoded would never be decoded, since SetPacked(false)
// returns at once for it. JPEG bytes under the default metafile kind would make Unpack look for
// metafile bits and fail.
void TDocObjectImage::Normalize() {
  if (!IsPacked() && !Metafile && !Bitmap) Packed = 1;
  if (Kind != ikBitmap && JpegData.Size > 0 && PackedData.Size == 0) Kind = ikBitmap;
}

void TDocObjectImage::AssignBitmap(TBitmap bitmap) {
  PackedData.Clear();
  Metafile.reset();
  Jpeg.reset();
  JpegData.Clear();
  Kind = ikBitmap;
  Bitmap = std::make_unique<TPNGImage>();
  Bitmap->SetDecodedBitmap(std::move(bitmap));
  // Writers read the packed bytes, unpacked or not.
  SaveAsPng(*Bitmap, PackedData);
  Packed = 0;
  // Only recorded here; the budget is charged when TObjectManager::AddObject takes the object.
  UnpackedSize = ComputeUnpackedSize();
}

// An estimate from pixel count and depth, without row padding: 800 x 600 counts 60000 bytes at 1
// bit and 1440000 in the default case.
int64_t TDocObjectImage::ComputeUnpackedSize() const {
  if (Kind == ikMetafile) return Metafile ? static_cast<int64_t>(Metafile->Bytes().size()) : 0;
  if (!Bitmap) return 0;
  const TBitmap& b = Bitmap->Bitmap();
  const int64_t pixels = static_cast<int64_t>(b.Width()) * b.Height();
  switch (b.BitCount()) {
    case 1: return pixels / 8;
    case 4: return pixels / 2;
    case 8: return pixels;
    case 16: return 2 * pixels;
    default: return 3 * pixels;
  }
}

int64_t TDocObjectImage::GetDataSize() const {
  int64_t size = static_cast<int64_t>(sizeof(TDocObjectImage)) + PackedData.Size + PngData.Size + UndecodedData.Size;
  if (!IsPacked()) {
    if (Kind == ikMetafile && Metafile) size += static_cast<int64_t>(Metafile->Bytes().size());
    if (Kind == ikBitmap && Bitmap) size += static_cast<int64_t>(Bitmap->Width()) * Bitmap->Height();
  }
  size += JpegData.Size;
  if (Jpeg) size += static_cast<int64_t>(Jpeg->Width()) * Jpeg->Height();
  if (DisplayBitmap) size += static_cast<int64_t>(DisplayBitmap->Width()) * DisplayBitmap->Height();
  return size + PackedDisplayData.Size;
}

void TDocObjectImage::CompressPackedData() {
  if (Kind != ikMetafile || Compressed || PackedData.Size == 0) return;
  // Compressed into a separate buffer, so that if DeflateFast throws, the bits and the Compressed
  // flag still agree.
  TMemory packed;
  DeflateFast(PackedData.Data, static_cast<size_t>(PackedData.Size), packed);
  // InflateExactly needs this exact length later, so it is taken before the bits are replaced.
  UncompressedSize = PackedData.Size;
  PackedData = std::move(packed);
  Compressed = 1;
}

void TDocObjectImage::SetPacked(bool packed) {
  // Also keeps the budget right: a repeated call neither charges nor refunds twice.
  if (packed == IsPacked()) return;
  try {
    if (packed)
      Pack();
    else
      Unpack();
  } catch (const EError& error) {
    // Packing failed: the image stays unpacked. Unpacking failed: it stays
    // packed with its bytes, and is drawn as a frame.
    if (!packed) Problem = error.what();
  } catch (const std::bad_alloc&) {
    if (!packed) Problem = "Out of memory";
  }
}

void TDocObjectImage::Pack() {
  if (Kind == ikMetafile) {
    // Usually skipped, since Unpack leaves the packed bits beside the metafile; then packing just
    // drops the decoded form.
    if (PackedData.Size == 0 && Metafile) {
      const std::vector<uint8_t>& bits = Metafile->Bytes();
      TMemory packed;
      DeflateFast(bits.data(), bits.size(), packed);
      UncompressedSize = static_cast<int32_t>(bits.size());
      PackedData = std::move(packed);
      Compressed = 1;
    }
    Metafile.reset();
  } else {
    // A JPEG is its own packed form: its bytes stay, only the pixels go.
    if (PackedData.Size == 0 && JpegData.Size == 0 && Bitmap) SaveAsPng(*Bitmap, PackedData);
    Bitmap.reset();
  }
  if (DisplayBitmap) {
    // A stored display bitmap is reused only if it was made with the same fading; otherwise it is
    // encoded again.
    if (PackedDisplayData.Size > 0 && PackedDisplayGrey != DisplayGrey) PackedDisplayData.Clear();
    if (PackedDisplayData.Size == 0) SaveAsPng(*DisplayBitmap, PackedDisplayData);
    PackedDisplayGrey = DisplayGrey;
    DisplayBitmap.reset();
  }
  Jpeg.reset();
  Packed = 1;
  // Refunds the size noted at charging; computing it now would give 0, as the decoded forms are
  // gone.
  TPictureCache::Instance().NotePacked(UnpackedSize);
}

void TDocObjectImage::Unpack() {
  TPictureCache& cache = TPictureCache::Instance();
  // A full budget is not an error: the image simply stays packed with no Problem set, so callers
  // must test IsPacked afterwards. ForceUnpack lets the total pass the limit.
  if (cache.IsFull() && !cache.ForceUnpack) return;
  // Passing the stored reason on keeps it, because SetPacked writes the message back into Problem.
  if (HasUndecodedData()) throw EInvalidPicture(Problem.empty() ? "The picture cannot be decoded" : Problem);
  if (Kind == ikMetafile) {
    // Loaded into a local first, so bits that fail to load never reach the member.
    auto metafile = std::make_unique<TMetafile>();
    if (Wmf) metafile->SetPictureExtents(ExtentX, ExtentY);
    const TMetafileKind kind = Wmf ? TMetafileKind::Windows : TMetafileKind::Enhanced;
    if (Compressed) {
      TMemory bits;
      InflateExactly(PackedData.Data, static_cast<size_t>(PackedData.Size), UncompressedSize, bits);
      metafile->Load(kind, bits.Data, static_cast<size_t>(bits.Size));
    } else {
      if (PackedData.Size == 0) throw EInvalidPicture("The picture holds no data");
      metafile->Load(kind, PackedData.Data, static_cast<size_t>(PackedData.Size));
      // The bits stay packed beside the metafile, compressed now rather than
      // at the next packing: writers read the packed bytes whatever the state.
      CompressPackedData();
    }
    Metafile = std::move(metafile);
  } else {
    std::unique_ptr<TPNGImage> bitmap;
    // PNG bytes take precedence; the JPEG is decoded only when there are none.
    if (PackedData.Size > 0) {
      bitmap = LoadPng(PackedData);
    } else if (JpegData.Size > 0) {
      auto jpeg = std::make_unique<TJPEGImage>();
      jpeg->LoadFromBytes(JpegData.Data, static_cast<size_t>(JpegData.Size));
      bitmap = std::make_unique<TPNGImage>();
      bitmap->SetDecodedBitmap(jpeg->Bitmap());
      jpeg->ReleaseBitmap();
      Jpeg = std::move(jpeg);
    } else {
      throw EInvalidPicture("The picture holds no data");
    }
    std::unique_ptr<TPNGImage> display;
    // Loaded before either bitmap is handed to its member, so a failure here changes neither.
    if (PackedDisplayData.Size > 0) display = LoadPng(PackedDisplayData);
    Bitmap = std::move(bitmap);
    if (display) DisplayBitmap = std::move(display), DisplayGrey = PackedDisplayGrey;
  }
  if (Kind == ikMetafile && PackedDisplayData.Size > 0) {
    DisplayBitmap = LoadPng(PackedDisplayData);
    DisplayGrey = PackedDisplayGrey;
  }
  Packed = 0;
  Problem.clear();
  // Reached only when decoding succeeded, so a failed attempt is never charged.
  UnpackedSize = ComputeUnpackedSize();
  cache.NoteUnpacked(UnpackedSize);
}

// The rendering is made once and then reused. The metafile stays unpacked and charged afterwards.
void TDocObjectImage::BuildPNGData() {
  if (PngData.Size > 0 || Kind != ikMetafile) return;
  {
    // Lasts only for this block, so the earlier setting is back before the drawing starts.
    TForceUnpackScope force;
    SetPacked(false);
  }
  // SetPacked reports no failure by exception; a missing metafile is the sign that unpacking
  // failed, and PngData then stays empty.
  if (!Metafile) return;
  TSize size = Owner ? Owner->GetPixelSize() : Metafile->PixelSize();
  TPNGImage png;
  TBitmap bitmap;
  DrawMetafileToBitmap(*Metafile, bitmap, size);
  png.SetDecodedBitmap(std::move(bitmap));
  SaveAsPng(png, PngData);
}

}  // namespace tavelmir
