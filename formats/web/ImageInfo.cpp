/*
 * Encodes a document object's picture as PNG, GIF, JPEG or TIFF bytes and, for a web page, keeps
 * temporary files from which one format is picked. The GIF and TIFF paths, and JPEG when the
 * picture holds no JPEG data, start from its PNG form. SelectFormat drives the web side: it has
 * WriteTempFile make the files, compares their sizes and records the result in Format and
 * FileName. The temporary files live as long as the TImageInfo, so a chosen file must be used
 * before that object is destroyed.
 */
#include "formats/web/ImageInfo.h"

#include <cstring>
#include <memory>

#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocObjectImage.h"
#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/Memory.h"
#include "foundation/TempFiles.h"
#include "pictures/GifImage.h"
#include "pictures/JpegImage.h"
#include "pictures/PngImage.h"
#include "pictures/TiffImage.h"
#include "platform/Files.h"

namespace tavelmir {

const std::string TImageInfo::kNone;

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};

bool IsPng(const TMemory& m) { return m.Size > 8 && std::memcmp(m.Data, kPngSignature, 8) == 0; }
bool IsJpeg(const TMemory& m) { return m.Size > 3 && m.Data[0] == 0xFF && m.Data[1] == 0xD8 && m.Data[2] == 0xFF; }

void Assign(TMemory& out, const TMemory& in) { out.AssignBytes(in.Data, in.Size); }

void EncodePng(TBitmap bitmap, TMemory& out) {
  TPNGImage png;
  png.CompressionLevel = 3;
  png.SetDecodedBitmap(std::move(bitmap));
  png.SaveToStream(out);
}

// The picture as PNG bytes; false when it has none to give.
bool PngBytes(TDocObjectImage& image, TMemory& out) {
  // A metafile is judged only by the PNG built here; if that fails, none of the sources below is
  // tried.
  if (image.Kind == TDocObjectImage::ikMetafile) {
    image.BuildPNGData();
    if (!IsPng(image.PngData)) return false;
    Assign(out, image.PngData);
    return true;
  }
  if (image.JpegData.Size > 0) {
    EncodePng(DecodeJpeg(image.JpegData.Data, static_cast<size_t>(image.JpegData.Size)), out);
    return out.Size > 0;
  }
  // Packing changes the image object itself. The signature is tested afterwards because packed
  // data need not be PNG; anything else falls through to the undecoded bytes.
  if (image.PackedData.Size == 0) image.SetPacked(true);
  if (IsPng(image.PackedData)) {
    Assign(out, image.PackedData);
    return true;
  }
  if (image.UndecodedFormat == TPictureFormat::Png && IsPng(image.UndecodedData)) {
    Assign(out, image.UndecodedData);
    return true;
  }
  return false;
}

// The picture's pixels through its PNG form.
bool DecodedBitmap(TDocObjectImage& image, TBitmap& bitmap) {
  TMemory png;
  if (!PngBytes(image, png)) return false;
  TPNGImage decoded;
  TPictureStream stream(png.Data, static_cast<size_t>(png.Size));
  decoded.LoadFromStream(stream);
  bitmap = decoded.Bitmap();
  return !bitmap.IsEmpty();
}

// The picture as JPEG bytes: the JPEG it came with unchanged, else encoded.
bool JpegBytes(TDocObjectImage& image, TMemory& out) {
  // Passing stored JPEG bytes through unchanged avoids a second lossy compression.
  if (IsJpeg(image.JpegData)) {
    Assign(out, image.JpegData);
    return true;
  }
  if (image.UndecodedFormat == TPictureFormat::Jpeg && IsJpeg(image.UndecodedData)) {
    Assign(out, image.UndecodedData);
    return true;
  }
  TBitmap bitmap;
  if (!DecodedBitmap(image, bitmap)) return false;
  EncodeJpeg(bitmap, 90, out);
  return out.Size > 0;
}

bool GifBytes(TDocObjectImage& image, TMemory& out) {
  TBitmap bitmap;
  if (!DecodedBitmap(image, bitmap)) return false;
  TGIFImage gif;
  gif.AddFrame(bitmap);
  gif.SaveToStream(out);
  return out.Size > 0;
}

bool TiffBytes(TDocObjectImage& image, TMemory& out) {
  TTiffImage tiff;
  if (!DecodedBitmap(image, tiff.Bitmap())) return false;
  tiff.SaveToStream(out);
  return out.Size > 0;
}

void WriteFile(const std::string& path, const TMemory& bytes) {
  TFileSystem& fs = FileSystem();
  // Exclusive creation refuses a path that exists, so a file already under this name has to go
  // first. Mode 0600 lets only the owner read and write it.
  fs.Remove(path);
  std::unique_ptr<TFile> file = fs.CreateExclusive(path, 0600);
  file->Write(bytes.Data, bytes.Size);
}

}  // namespace

bool PicturePngBytes(TDocObject& picture, TMemory& out) { return PngBytes(picture.Image, out); }
bool PictureJpegBytes(TDocObject& picture, TMemory& out) { return JpegBytes(picture.Image, out); }
bool PictureGifBytes(TDocObject& picture, TMemory& out) { return GifBytes(picture.Image, out); }
bool PictureTiffBytes(TDocObject& picture, TMemory& out) { return TiffBytes(picture.Image, out); }

// A negative size means the format is not available. GIF competes only for palette pictures, as a
// GIF colour table holds at most 256 colours. Ties keep the earlier of PNG, GIF, JPEG: with 5000,
// 4000 and 4000 bytes a palette picture becomes GIF, while a true-colour one skips GIF and becomes
// JPEG. The wfNone tests are needed because no size is below a best of -1.
uint8_t ChooseOptimalFormat(int64_t pngSize, int64_t gifSize, int64_t jpegSize, int32_t colours) {
  uint8_t chosen = pngSize >= 0 ? uint8_t{wfPng} : uint8_t{wfNone};
  int64_t best = pngSize;
  if (gifSize >= 0 && colours == TImageInfo::kPaletteColours && (chosen == wfNone || gifSize < best)) {
    chosen = wfGif;
    best = gifSize;
  }
  if (jpegSize >= 0 && (chosen == wfNone || jpegSize < best)) chosen = wfJpeg;
  return chosen;
}

const char* WebImageExtension(uint8_t format) {
  switch (format) {
    case wfGif: return ".gif";
    case wfJpeg: return ".jpg";
    default: return ".png";
  }
}

// Tells the kind of colours, not their number. After the 8-byte signature come chunk length, chunk
// type, width and height, 4 bytes each, so bit depth is at 24 and colour type at 25. Type 3 is
// indexed and type 0 is grey, which has at most 256 shades up to 8 bits; 8-bit RGB, type 2, counts
// as true colour.
int32_t PngColourCount(const uint8_t* data, size_t size) {
  if (size < 26 || std::memcmp(data, kPngSignature, 8) != 0) return TImageInfo::kColoursUnknown;
  const uint8_t depth = data[24], colourType = data[25];
  const bool palette = colourType == 3 || (colourType == 0 && depth <= 8);
  return palette ? TImageInfo::kPaletteColours : TImageInfo::kTrueColours;
}

TImageInfo::TImageInfo(TDocObject* picture, std::string fileName) : Picture(picture), FileName(std::move(fileName)) {}

TImageInfo::~TImageInfo() {
  for (const std::string& temp : TempFiles) {
    if (temp.empty()) continue;
    // An exception leaving a destructor would end the program, and one file that cannot be removed
    // must not keep the others from being tried.
    try {
      FileSystem().Remove(temp);
    } catch (const EFileError&) {
    }
  }
}

bool TImageInfo::WriteTempFile(uint8_t format) {
  if (format > wfJpeg) return false;
  // Each format is encoded once; later calls reuse the file.
  if (!TempFiles[format].empty()) return true;
  if (!Picture) return false;
  TMemory bytes;
  try {
    const bool made = format == wfPng   ? PicturePngBytes(*Picture, bytes)
                      : format == wfGif ? PictureGifBytes(*Picture, bytes)
                                        : PictureJpegBytes(*Picture, bytes);
    if (!made) return false;
    const std::string temp = MakeTempFileName(WebImageExtension(format));
    WriteFile(temp, bytes);
    // The slot is filled only after the write succeeded, so a failed format stays empty and can be
    // tried again.
    TempFiles[format] = temp;
  } catch (const std::exception&) {
    return false;
  }
  if (format == wfPng) Colours = PngColourCount(bytes.Data, static_cast<size_t>(bytes.Size));
  return true;
}

int64_t TImageInfo::TempFileSize(uint8_t format) const {
  if (format > wfJpeg || TempFiles[format].empty()) return -1;
  const std::optional<TFileInfo> info = FileSystem().Stat(TempFiles[format]);
  return info ? info->Size : -1;
}

// Returns a reference, hence the static kNone for the case without a chosen format.
const std::string& TImageInfo::ChosenFile() const { return Format <= wfJpeg ? TempFiles[Format] : kNone; }

void TImageInfo::SelectFormat(uint8_t format) {
  uint8_t chosen = wfNone;
  if (format <= wfJpeg) {
    if (WriteTempFile(format)) chosen = format;
  } else {
    // Any value above wfJpeg asks for the smallest file. PNG must be tried before the choice,
    // since writing it sets the Colours that decides whether GIF may compete.
    const int64_t png = WriteTempFile(wfPng) ? TempFileSize(wfPng) : -1;
    const int64_t gif = WriteTempFile(wfGif) ? TempFileSize(wfGif) : -1;
    const int64_t jpeg = WriteTempFile(wfJpeg) ? TempFileSize(wfJpeg) : -1;
    chosen = ChooseOptimalFormat(png, gif, jpeg, Colours);
  }
  // On failure Format and FileName keep their earlier values.
  if (chosen == wfNone) return;
  Format = chosen;
  FileName = RemoveFileExt(FileName) + WebImageExtension(chosen);
}

}  // namespace tavelmir
