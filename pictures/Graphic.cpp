/*
 * Moves pictures between files, memory and a canvas on behalf of the picture classes, and writes
 * Windows bitmap files. Loading wraps the bytes in a stream and hands it to the format's
 * LoadFromStream; saving collects SaveToStream's output in memory before the target file is
 * replaced. Drawing falls back on AssignTo for formats with no drawing of their own. Bitmap-based
 * pictures save through WriteWindowsBitmap.
 */
#include "pictures/Graphic.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "pictures/PictureError.h"
#include "platform/drawing/Canvas.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// No picture file we accept comes near this; larger ones are refused unread.
constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{1} << 30;

void AppendUInt16LE(TMemory& m, std::uint32_t v) { m.AppendWord(static_cast<std::uint16_t>(v)); }
void AppendUInt32LE(TMemory& m, std::uint32_t v) { m.AppendInteger(static_cast<std::int32_t>(v)); }

}  // namespace

// Asks the format for a fresh bitmap on each call, so a format that holds its pixels or can play
// itself overrides this to save the copy.
void TGraphic::Draw(TCanvas& canvas, TPoint at) const {
  TBitmap bitmap;
  AssignTo(bitmap);
  if (bitmap.IsEmpty()) return;
  // A transparent picture (a GIF's transparent entry) leaves those pixels out.
  canvas.DrawBitmap(RectOfSize(at.X, at.Y, bitmap.Width(), bitmap.Height()), bitmap,
                    RectOfSize(0, 0, bitmap.Width(), bitmap.Height()),
                    bitmap.Transparent ? TRasterOp::Transparent : TRasterOp::Copy);
}

void TGraphic::LoadFromMemory(const TMemory& memory) {
  TPictureStream stream(memory.Data, static_cast<std::size_t>(memory.Size));
  LoadFromStream(stream);
}

void TGraphic::LoadFromFile(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path, kMaxPictureFileBytes);
  } catch (const EFileError& e) {
    // A file over the 1 GiB limit is raised as a refused picture; the other read failures caught
    // here become a plain EError.
    if (e.Kind == TFileErrorKind::TooLarge)
      throw EInvalidPicture("The picture file \"" + path + "\" is too large");
    throw EError(std::string("Cannot open picture file: ") + e.what());
  }
  TPictureStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& path) {
  TMemory bytes;
  // Encoding finishes before the file is touched, so a format that throws here leaves the target
  // as it was.
  SaveToStream(bytes);
  try {
    ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.Data),
                                               static_cast<std::size_t>(bytes.Size)));
  } catch (const EFileError& e) {
    throw EError("Cannot write picture file \"" + path + "\": " + e.what());
  }
}

void TBitmapGraphic::LoadFromStream(TPictureStream&) {
  throw EInvalidPicture("Plain bitmap files cannot be read as pictures here");
}

void TBitmapGraphic::SaveToStream(TMemory& stream) { WriteWindowsBitmap(Bitmap_, stream); }

void TBitmapGraphic::Draw(TCanvas& canvas, TPoint at) const {
  if (Bitmap_.IsEmpty()) return;
  canvas.DrawBitmap(RectOfSize(at.X, at.Y, Bitmap_.Width(), Bitmap_.Height()), Bitmap_,
                    RectOfSize(0, 0, Bitmap_.Width(), Bitmap_.Height()));
}

void WriteWindowsBitmap(const TBitmap& bitmap, TMemory& stream) {
  const std::uint32_t paletteEntries = bitmap.BitCount() <= 8 ? static_cast<std::uint32_t>(bitmap.Palette().size()) : 0;
  // 14 bytes of file header, 40 of info header and four per palette entry: 256 entries give 1078,
  // which is also the offset where the pixels start.
  const std::uint64_t headerBytes = 14 + 40 + 4ull * paletteEntries;
  // The format pads rows to four bytes and the padding comes from Stride, so a 24-bit row three
  // pixels wide needs a stride of 12, not 9.
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(bitmap.Stride()) * static_cast<std::uint64_t>(bitmap.Height());
  // Checked before the first append, so a refused bitmap leaves the stream unchanged.
  if (headerBytes + pixelBytes > 0x7FFFFFFF) throw EError("The bitmap is too large to save");
  AppendUInt16LE(stream, 0x4D42);  // "BM"
  AppendUInt32LE(stream, static_cast<std::uint32_t>(headerBytes + pixelBytes));
  AppendUInt32LE(stream, 0);
  AppendUInt32LE(stream, static_cast<std::uint32_t>(headerBytes));
  AppendUInt32LE(stream, 40);
  AppendUInt32LE(stream, static_cast<std::uint32_t>(bitmap.Width()));
  AppendUInt32LE(stream, static_cast<std::uint32_t>(bitmap.Height()));  // positive: bottom-up rows
  AppendUInt16LE(stream, 1);
  AppendUInt16LE(stream, static_cast<std::uint32_t>(bitmap.BitCount()));
  AppendUInt32LE(stream, 0);  // BI_RGB
  AppendUInt32LE(stream, static_cast<std::uint32_t>(pixelBytes));
  AppendUInt32LE(stream, 3780);  // 96 dpi
  AppendUInt32LE(stream, 3780);
  AppendUInt32LE(stream, paletteEntries);
  AppendUInt32LE(stream, 0);
  for (std::uint32_t i = 0; i < paletteEntries; ++i) {
    const TColor c = bitmap.Palette()[i];
    const std::uint8_t quad[4] = {BlueOf(c), GreenOf(c), RedOf(c), 0};
    stream.AppendBytes(quad, 4);
  }
  // Row 0 is the top, so counting down gives the bottom-up order that the positive height
  // announces.
  for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y)
    stream.AppendBytes(bitmap.Row(y), static_cast<std::int32_t>(bitmap.Stride()));
}

}  // namespace tavelmir
