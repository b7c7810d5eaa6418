// MS Word writer, pictures: the picture character, its PICF and, for Word
// 97, an OfficeArt shape with a PNG or JPEG blip in the "Data" stream; for
// Word 6/95 the picture's Windows metafile bits after the text.

#include <cmath>
#include <exception>
#include <vector>

#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocObjectCache.h"
#include "document/model/objects/DocObjectImage.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "pictures/JpegImage.h"
#include "pictures/Metafile.h"
#include "pictures/PngImage.h"
#include "platform/drawing/BitmapBmp.h"
#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/Units.h"
#include "formats/word/WordModifiers.h"
#include "formats/word/WordWriterState.h"

namespace tavelmir {

namespace {

void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, int32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
}

void RecordHeader(std::vector<uint8_t>& out, int32_t verInstance, int32_t type, int32_t length) {
  Put16(out, verInstance);
  Put16(out, type);
  Put32(out, length);
}

// The PICF up to its goal size and scale; the rest of its cbHeader bytes 0.
void Picf(std::vector<uint8_t>& out, const TDocObject& object, int32_t header, int32_t mm) {
  Put32(out, 0);  // lcb: the record's size, set at the end
  Put16(out, header);
  Put16(out, mm);
  out.resize(28, 0);
  Put16(out, object.Width);
  Put16(out, object.Height);
  Put16(out, object.ScaleX * 10);
  Put16(out, object.ScaleY * 10);
  out.resize(static_cast<size_t>(header), 0);
}

constexpr int32_t kFirstShapeId = 1025;
constexpr int32_t kShapeIdRange = 1 << 24;

std::vector<uint8_t> Bytes(const TMemory& m) { return std::vector<uint8_t>(m.Data, m.Data + m.Size); }

// The picture drawn into a bitmap: its own pixels, or its metafile played.
TBitmap PictureBitmap(TDocObject& object) {
  TDocObjectImage& image = object.Image;
  const bool wasPacked = image.IsPacked();
  {
    TForceUnpackScope force;
    image.SetPacked(false);
  }
  TBitmap bitmap;
  if (image.Jpeg) bitmap = image.Jpeg->Bitmap();
  else if (image.Bitmap) bitmap = image.Bitmap->Bitmap();
  else if (image.Metafile) DrawMetafileToBitmap(*image.Metafile, bitmap, object.GetPixelSize());
  if (wasPacked) image.SetPacked(true);
  return bitmap;
}

// A Windows metafile of one StretchDIBits record that shows the bitmap.
std::vector<uint8_t> BitmapMetafile(const TBitmap& bitmap) {
  TMemory bmp;
  WriteBmp(bitmap, bmp);
  if (bmp.Size <= 14) return {};
  std::vector<uint8_t> dib(bmp.Data + 14, bmp.Data + bmp.Size);
  if (dib.size() & 1) dib.push_back(0);
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  std::vector<uint8_t> records;
  auto record = [&](int32_t function, std::initializer_list<int32_t> words) {
    Put32(records, 3 + static_cast<int32_t>(words.size()));
    Put16(records, function);
    for (int32_t v : words) Put16(records, v);
  };
  record(0x0103, {8});          // SetMapMode: anisotropic
  record(0x020B, {0, 0});       // SetWindowOrg
  record(0x020C, {h, w});       // SetWindowExt
  const auto stretchWords = static_cast<int32_t>((28 + dib.size()) / 2);
  Put32(records, stretchWords);
  Put16(records, 0x0F43);       // StretchDIBits
  Put32(records, 0x00CC0020);   // SRCCOPY
  Put16(records, 0);            // DIB_RGB_COLORS
  for (int32_t v : {h, w, 0, 0, h, w, 0, 0}) Put16(records, v);
  records.insert(records.end(), dib.begin(), dib.end());
  record(0x0000, {});           // end of file
  std::vector<uint8_t> out;
  Put16(out, 1);
  Put16(out, 9);
  Put16(out, 0x0300);
  Put32(out, static_cast<int32_t>((18 + records.size()) / 2));
  Put16(out, 0);
  Put32(out, stretchWords);
  Put16(out, 0);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

}  // namespace

bool TWordWriter::PictureRecord(TDocObject& object, std::vector<uint8_t>& record) {
  TDocObjectImage& image = object.Image;
  record.clear();
  if (!word97_) {
    // Windows metafile bits: a Windows metafile's own; any other picture is
    // drawn into a bitmap that a metafile of one record shows.
    std::vector<uint8_t> bits;
    int32_t extentX = TwipsToWholeHundredthsMm(object.Width), extentY = TwipsToWholeHundredthsMm(object.Height);
    if (image.Kind != TDocObjectImage::ikMetafile || !image.Wmf || image.PackedData.Size == 0) {
      const TBitmap bitmap = PictureBitmap(object);
      if (bitmap.IsEmpty()) return false;
      bits = BitmapMetafile(bitmap);
    } else if (image.Compressed) {
      TMemory inflated;
      InflateExactly(image.PackedData.Data, static_cast<size_t>(image.PackedData.Size), image.UncompressedSize,
                     inflated);
      bits = Bytes(inflated);
      extentX = image.ExtentX;
      extentY = image.ExtentY;
    } else {
      bits = Bytes(image.PackedData);
      extentX = image.ExtentX;
      extentY = image.ExtentY;
    }
    if (bits.empty()) return false;
    Picf(record, object, 58, 8);
    record[8] = static_cast<uint8_t>(extentX);
    record[9] = static_cast<uint8_t>(extentX >> 8);
    record[10] = static_cast<uint8_t>(extentY);
    record[11] = static_cast<uint8_t>(extentY >> 8);
    record.insert(record.end(), bits.begin(), bits.end());
    WriteIntegerLE(record.data(), static_cast<int32_t>(record.size()));
    return true;
  }
  bool jpeg = false;
  std::vector<uint8_t> blip;
  if (image.JpegData.Size > 0) {
    jpeg = true;
    blip = Bytes(image.JpegData);
  } else if (image.Kind == TDocObjectImage::ikBitmap) {
    if (!image.IsPacked()) image.SetPacked(true);
    blip = Bytes(image.PackedData);
  } else {
    image.BuildPNGData();
    blip = Bytes(image.PngData);
  }
  if (blip.empty()) return false;
  Picf(record, object, 68, 100);
  const bool keepsAspect = object.LockAspectRatio != 0;
  const int32_t properties = keepsAspect ? 2 : 3;
  RecordHeader(record, 0x000F, 0xF004, 6 * properties + 36);
  RecordHeader(record, 0x04B2, 0xF00A, 8);
  // A shape id of its own, numbered from 1025 as Word does: readers take a
  // shape of id 0 for none and show the blip at its own size, not the
  // stored scale.
  Put32(record, kFirstShapeId + shapeCount_++ % kShapeIdRange);
  Put32(record, 0x00000A00);
  RecordHeader(record, (properties << 4) | 3, 0xF00B, 6 * properties);
  if (!keepsAspect) {
    Put16(record, 0x007F);
    Put32(record, 0x00800000);
  }
  Put16(record, 0x4104);
  Put32(record, 1);
  Put16(record, 0x01FF);
  Put32(record, 0x00080000);
  RecordHeader(record, 0, 0xF010, 4);
  Put32(record, 0);
  const auto size = static_cast<int32_t>(blip.size());
  RecordHeader(record, jpeg ? 0x0052 : 0x0062, 0xF007, size + 61);
  const size_t fbse = record.size();
  record.resize(fbse + 36, 0);
  record[fbse] = record[fbse + 1] = jpeg ? 5 : 6;
  record[fbse + 18] = 0xFF;  // tag
  WriteIntegerLE(record.data() + fbse + 20, size + 25);
  WriteIntegerLE(record.data() + fbse + 24, 1);  // cRef: the shape above uses it
  RecordHeader(record, jpeg ? 0x46A0 : 0x6E00, jpeg ? 0xF01D : 0xF01E, size + 17);
  record.resize(record.size() + 17, 0);
  record.back() = 0xFF;  // tag
  record.insert(record.end(), blip.begin(), blip.end());
  WriteIntegerLE(record.data(), static_cast<int32_t>(record.size()));
  return true;
}

void TWordWriter::WritePicture(TDocObject& object) {
  std::vector<uint8_t> record;
  try {
    if (!PictureRecord(object, record)) return;
  } catch (const std::exception&) {
    return;  // a picture that cannot be read is left out, the text kept
  }
  std::vector<uint8_t> location;
  if (word97_) {
    AppendWordModifier(location, true, kSprmCPicLocation, 0, 4, static_cast<int32_t>(data_.Size()));
    data_.Seek(data_.Size());
    data_.Write(record.data(), record.size());
  } else {
    // Word 6/95 keeps the picture after the text: the location is set when
    // the record is placed there.
    location.push_back(kSprm6CPicLocation);
    location.push_back(4);
    Put32(location, static_cast<int32_t>(pendingPictures_.size()));
    pendingPictures_.push_back(std::move(record));
  }
  SpecialChar(1, &location);
  hasPictures_ = true;
}

// Word 6/95: each picture record goes after the text and its character run's
// placeholder becomes the record's position.
void TWordWriter::PlacePictures() {
  if (pendingPictures_.empty()) return;
  std::vector<int32_t> positions;
  doc_.Seek(doc_.Size());
  for (const std::vector<uint8_t>& record : pendingPictures_) {
    positions.push_back(static_cast<int32_t>(doc_.Position()));
    doc_.Write(record.data(), record.size());
  }
  std::vector<uint8_t>& pages = chpx_.MutablePages();
  for (size_t page = 0; page + 512 <= pages.size(); page += 512) {
    uint8_t* fkp = pages.data() + page;
    const int32_t runs = fkp[511];
    for (int32_t r = 0; r < runs; ++r) {
      const int32_t offset = fkp[4 * (runs + 1) + r] * 2;
      if (offset == 0 || offset >= 511) continue;
      const int32_t length = fkp[offset];
      uint8_t* grpprl = fkp + offset + 1;
      for (int32_t at = 0; at < length && offset + 1 + at < 511;) {
        const int32_t size = WordModifierSize(grpprl + at, length - at, false);
        if (grpprl[at] == kSprm6CPicLocation && size == 6 && at + 6 <= length) {
          const int32_t index = ReadIntegerLE(grpprl + at + 2);
          if (index >= 0 && index < static_cast<int32_t>(positions.size()))
            WriteIntegerLE(grpprl + at + 2, positions[static_cast<size_t>(index)]);
        }
        at += size;
      }
    }
  }
}

}  // namespace tavelmir
