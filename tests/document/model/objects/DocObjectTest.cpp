// Document pictures: what they keep of their bytes, how they pack and
// unpack within the picture budget, and how they are drawn, as pictures,
// display bitmaps and placeholders.
#include "document/model/objects/DocObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/pictures/MetafileBuilder.h"
#include "document/model/objects/DocObjectCache.h"
#include "document/model/Document.h"
#include "pictures/JpegImage.h"
#include "pictures/Metafile.h"
#include "pictures/PngImage.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// Encodes a one-colour picture in memory, so tests know each pixel's value without needing files.
// The bytes are copied out before the stream goes.
std::vector<uint8_t> PngBytes(int32_t width, int32_t height, TColor color) {
  TPNGImage png;
  TBitmap bitmap(width, height, 24);
  bitmap.Fill(color);
  png.SetDecodedBitmap(std::move(bitmap));
  TMemory out;
  png.SaveToStream(out);
  return {out.Data, out.Data + out.Size};
}

// Holds a single drawing record, so a successful draw shows up as exactly one call. A later test
// patches a byte counted from the end of this data, so adding records here would move what it
// hits.
std::vector<uint8_t> RectangleWmf() {
  test::TWmfBuilder b(0, 0, 1000, 500, 1000, 2);
  b.Record(0x041B, {200, 300, 100, 100});
  return b.Finish();
}

// The picture cache is one shared instance for the whole process. Tests therefore change its
// settings only between SetUp and TearDown, and compare its counters with the values found at the
// start, not with zero.
class DocObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {cache().Limit, cache().CompressionThreshold, cache().PicDrawing};
    base_ = {cache().UnpackedCount, cache().UnpackedTotal};
  }
  // Must read the tuple in the order SetUp filled it: limit, threshold, drawing mode. A setting
  // left changed here would leak into the next test.
  void TearDown() override {
    cache().Limit = std::get<0>(saved_);
    cache().CompressionThreshold = std::get<1>(saved_);
    cache().PicDrawing = std::get<2>(saved_);
  }
  static TPictureCache& cache() { return TPictureCache::Instance(); }

  // Fills the image before the object joins the document, because joining is where compression and
  // packing are decided. The document owns the object, and the caller gets a reference. The
  // default size of 1500 x 750 twips is 100 x 50 pixels at 15 twips per pixel.
  TDocObject& AddPicture(TPictureFormat format, const std::vector<uint8_t>& bytes, int32_t twipsW = 1500,
                         int32_t twipsH = 750) {
    auto object = std::make_unique<TDocPicture>(&doc);
    object->Width = twipsW;
    object->Height = twipsH;
    object->Image.AssignPictureData(format, bytes.data(), bytes.size());
    return doc.Objects().AddObject(std::move(object));
  }
  // Earlier calls are cleared first, so the returned list describes this draw alone. Drawing has
  // side effects the tests depend on: it can unpack the picture, build its display bitmap and pack
  // other pictures to stay within the budget.
  std::vector<TCanvasCall> Draw(TDocObject& object, const TRect& rect, uint8_t flags = 0, bool grey = false) {
    canvas.ClearCalls();
    TDrawRequest request;
    request.Object = &object;
    request.Canvas = &canvas;
    request.Rect = rect;
    request.Flags = flags;
    request.Grey = grey;
    object.Draw(request);
    return canvas.DrawingCalls();
  }

  TDocument doc;
  TRecordingCanvas canvas;
  std::tuple<int64_t, int64_t, uint8_t> saved_;
  // Count and total bytes of unpacked pictures before the test added its own.
  std::pair<int32_t, int64_t> base_;
};

TEST_F(DocObjectTest, BitmapAtFullSizeDrawsDirectlyAndScaledThroughADisplayBitmap) {
  TDocObject& pic = AddPicture(TPictureFormat::Png, PngBytes(100, 50, MakeColor(10, 20, 30)));
  EXPECT_EQ(pic.GetPixelSize(), (TSize{100, 50}));
  // Adding a picture does not decode it; the first draw does.
  EXPECT_TRUE(pic.Image.IsPacked());

  auto calls = Draw(pic, {0, 0, 100, 50});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::DrawBitmap);
  EXPECT_EQ(calls[0].BitmapSize, (TSize{100, 50}));
  EXPECT_FALSE(pic.Image.IsPacked());
  // At full size the decoded bitmap is drawn itself, so no second, scaled copy is kept.
  EXPECT_EQ(pic.Image.DisplayBitmap, nullptr);
  EXPECT_EQ(cache().UnpackedCount, base_.first + 1);
  // The budget counts three bytes per pixel, here 15,000.
  EXPECT_EQ(cache().UnpackedTotal, base_.second + 3 * 100 * 50);
  EXPECT_EQ(cache().LastDrawn(), &pic);

  pic.ScaleX = pic.ScaleY = 50;
  calls = Draw(pic, {0, 0, 50, 25});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].BitmapSize, (TSize{50, 25}));  // resampled, copied 1:1
  ASSERT_NE(pic.Image.DisplayBitmap, nullptr);
  EXPECT_EQ(pic.Image.DisplayBitmap->Bitmap().GetPixel(10, 10), MakeColor(10, 20, 30));

  calls = Draw(pic, {0, 0, 50, 25}, 0, true);  // inactive paragraph: faded
  // Fading keeps about three tenths of the colour and fills up with white: 10 gives 3 + 178.5, cut
  // to 181, and 20 and 30 give 184 and 187 likewise.
  EXPECT_EQ(pic.Image.DisplayBitmap->Bitmap().GetPixel(10, 10), MakeColor(181, 184, 187));

  // Packing must give back exactly what unpacking added to the counters, while the scaled copy is
  // kept in packed form.
  pic.Image.SetPacked(true);
  EXPECT_EQ(cache().UnpackedCount, base_.first);
  EXPECT_EQ(cache().UnpackedTotal, base_.second);
  EXPECT_GT(pic.Image.PackedDisplayData.Size, 0);
}

TEST_F(DocObjectTest, ReaderImagesMarkedUnpackedWithOnlyBytesArePacked) {
  auto object = std::make_unique<TDocPicture>(&doc);
  const std::vector<uint8_t> png = PngBytes(3, 3, kBlack);
  object->Image.Kind = TDocObjectImage::ikBitmap;
  object->Image.JpegData.AssignBytes(png.data(), 0);
  object->Image.PackedData.AssignBytes(png.data(), static_cast<int32_t>(png.size()));
  // Claims to be unpacked although no bitmap exists, only bytes. AddObject has to correct the
  // state without touching the counter, and the picture must still draw.
  object->Image.Packed = 0;
  TDocObject& pic = doc.Objects().AddObject(std::move(object));
  EXPECT_TRUE(pic.Image.IsPacked());
  EXPECT_EQ(cache().UnpackedCount, base_.first);
  EXPECT_EQ(Draw(pic, {0, 0, 3, 3}).size(), 1u);
}

TEST_F(DocObjectTest, UndecodablePicturesShowAFrameAndKeepTheirBytes) {
  const std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  const std::vector<uint8_t> badJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 3, 0};
  const std::vector<uint8_t> badDib = {40, 0, 0, 0, 1, 0, 0, 0};
  // A JPEG whose frame header claims 65,000 x 65,000 pixels.
  TBitmap small(8, 8, 24);
  TMemory encoded;
  EncodeJpeg(small, 90, encoded);
  std::vector<uint8_t> hugeJpeg(encoded.Data, encoded.Data + encoded.Size);
  // Finds the baseline frame header, FF C0. After the two-byte length and the precision byte come
  // height and width, each two bytes with the high one first, and FD E8 is 65,000. The loop bound
  // keeps the patched bytes inside the vector.
  for (size_t i = 0; i + 9 < hugeJpeg.size(); ++i)
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
      hugeJpeg[i + 5] = 0xFD, hugeJpeg[i + 6] = 0xE8, hugeJpeg[i + 7] = 0xFD, hugeJpeg[i + 8] = 0xE8;
      break;
    }
  std::vector<uint8_t> outsideWmf = RectangleWmf();
  outsideWmf[outsideWmf.size() - 20] = 0xF0;  // the rectangle's size, before the end record
  struct TCase {
    TPictureFormat format;
    const std::vector<uint8_t>* bytes;
  } cases[] = {{TPictureFormat::Png, &garbage},
               {TPictureFormat::Jpeg, &badJpeg},
               {TPictureFormat::Jpeg, &hugeJpeg},
               {TPictureFormat::Dib, &badDib},
               {TPictureFormat::Wmf, &outsideWmf}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    TDocObject& pic = AddPicture(c.format, *c.bytes);
    // A failed decode must not stop drawing: the frame fills the requested rectangle and the label
    // follows it.
    const auto calls = Draw(pic, {5, 5, 105, 55});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Kind, TCanvasCallKind::FrameRect);
    EXPECT_EQ(calls[0].Rect, (TRect{5, 5, 105, 55}));
    EXPECT_EQ(calls[1].Text, U"Picture");
    EXPECT_TRUE(pic.Image.IsPacked());
    EXPECT_FALSE(pic.Image.Problem.empty());
    // The original bytes may rest in any of three buffers depending on format and on how decoding
    // failed, so look in each in turn. Whichever holds them must have them unchanged, or saving
    // would lose the picture.
    const TDocObjectImage& image = pic.Image;
    const TMemory& kept = image.HasUndecodedData() ? image.UndecodedData
                          : image.JpegData.Size > 0 ? image.JpegData
                                                    : image.PackedData;
    ASSERT_EQ(kept.Size, static_cast<int32_t>(c.bytes->size()));
    EXPECT_EQ(std::memcmp(kept.Data, c.bytes->data(), c.bytes->size()), 0);
  }
  // None of the failed pictures may remain counted as unpacked.
  EXPECT_EQ(cache().UnpackedCount, base_.first);
}

TEST_F(DocObjectTest, MetafileBitsAreCompressedOnceAndThenKept) {
  const std::vector<uint8_t> wmf = RectangleWmf();
  TDocObject& pic = AddPicture(TPictureFormat::Wmf, wmf);
  EXPECT_FALSE(pic.Image.Compressed);
  auto calls = Draw(pic, {0, 0, 100, 50});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::Rectangle);
  // Packed bytes stay beside the metafile (compressed), so a save after drawing loses nothing.
  ASSERT_TRUE(pic.Image.Compressed);
  TMemory bits;
  // Inflating needs the stored original size, so UncompressedSize has to stay in step with
  // PackedData.
  InflateExactly(pic.Image.PackedData.Data, static_cast<size_t>(pic.Image.PackedData.Size), pic.Image.UncompressedSize,
                 bits);
  EXPECT_EQ(std::vector<uint8_t>(bits.Data, bits.Data + bits.Size), wmf);

  pic.Image.SetPacked(true);
  ASSERT_TRUE(pic.Image.Compressed);
  EXPECT_EQ(pic.Image.UncompressedSize, static_cast<int32_t>(wmf.size()));
  // Kept for comparison: two rounds of unpacking and packing must leave the very same compressed
  // bytes.
  const std::vector<uint8_t> packed(pic.Image.PackedData.Data, pic.Image.PackedData.Data + pic.Image.PackedData.Size);
  for (int i = 0; i < 2; ++i) {
    pic.Image.SetPacked(false);
    ASSERT_FALSE(pic.Image.IsPacked());
    EXPECT_EQ(pic.Image.Metafile->Bytes(), wmf);
    pic.Image.SetPacked(true);
    EXPECT_EQ(std::vector<uint8_t>(pic.Image.PackedData.Data, pic.Image.PackedData.Data + pic.Image.PackedData.Size),
              packed);
  }
}

TEST_F(DocObjectTest, AddingMetafilesPastTheThresholdCompressesThem) {
  const std::vector<uint8_t> wmf = RectangleWmf();
  // Room for one metafile and ten bytes more. The first stays below the threshold, the second
  // takes the sum past it and is compressed, and the first is not compressed afterwards.
  cache().CompressionThreshold = static_cast<int64_t>(wmf.size()) + 10;
  TDocObject& first = AddPicture(TPictureFormat::Wmf, wmf);
  EXPECT_FALSE(first.Image.Compressed);
  TDocObject& second = AddPicture(TPictureFormat::Wmf, wmf);
  EXPECT_TRUE(second.Image.Compressed);
  EXPECT_FALSE(first.Image.Compressed);
  EXPECT_EQ(Draw(second, {0, 0, 100, 50}).size(), 1u);
}

TEST_F(DocObjectTest, PlaceholdersAndSelectionHandles) {
  // In this mode the object is drawn as a frame with a label instead of its picture.
  cache().PicDrawing = 1;
  auto object = std::make_unique<TDocOLEObject>(&doc);
  object->Width = 1500, object->Height = 750;
  const std::vector<uint8_t> png = PngBytes(4, 4, kBlack);
  object->Image.AssignPictureData(TPictureFormat::Png, png.data(), png.size());
  object->NativeData.AssignBytes("native", 6);
  TDocObject& ole = doc.Objects().AddObject(std::move(object));
  // The size covers the object's own data, six bytes here, as well as the picture's.
  EXPECT_GE(ole.GetDataSize(), 6 + png.size());

  auto calls = Draw(ole, {0, 0, 60, 30});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::FrameRect);
  EXPECT_EQ(calls[1].Text, U"OLE Object");
  EXPECT_TRUE(calls[1].Clipped);
  EXPECT_TRUE(ole.Image.IsPacked());  // placeholders need no pixels

  // When selected, the edge becomes part of the inverted region, so there is no separate frame
  // call and the text is drawn first.
  calls = Draw(ole, {0, 0, 60, 30}, kDrawSelectedObject);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::Text);
  EXPECT_EQ(calls[1].Kind, TCanvasCallKind::InvertRegion);
  const TRegion& handles = calls[1].Region;
  EXPECT_TRUE(handles.Contains({2, 2}));      // corner square
  EXPECT_TRUE(handles.Contains({29, 2}));     // middle of the top edge: (60 - 6) / 2 = 27
  EXPECT_FALSE(handles.Contains({0, 0}));     // edge and square cancel out
  EXPECT_TRUE(handles.Contains({15, 0}));     // the edge alone
  EXPECT_FALSE(handles.Contains({15, 15}));
}

TEST_F(DocObjectTest, BudgetPacksTheLeastDrawnPictureFirst) {
  TDocObject& a = AddPicture(TPictureFormat::Png, PngBytes(10, 10, kWhite));
  TDocObject& b = AddPicture(TPictureFormat::Png, PngBytes(10, 10, kWhite));
  TDocObject& c = AddPicture(TPictureFormat::Png, PngBytes(10, 10, kWhite));
  Draw(a, {0, 0, 10, 10});
  Draw(a, {0, 0, 10, 10});
  Draw(b, {0, 0, 10, 10});
  // a has been drawn twice and b once. c has never been drawn and is still packed, so it is not
  // chosen.
  EXPECT_EQ(doc.Objects().FindLeastRecentlyUsed(nullptr), &b);
  Draw(c, {0, 0, 10, 10});
  EXPECT_EQ(doc.Objects().FindLeastRecentlyUsed(nullptr), &c);  // ties: the last in the list
  // One byte under the current total, so the next draw has to pack something. b and c are tied at
  // one draw each, and c goes because it is last in the list; a is the one being drawn.
  cache().Limit = cache().UnpackedTotal - 1;
  Draw(a, {0, 0, 10, 10});
  EXPECT_TRUE(c.Image.IsPacked());
  EXPECT_FALSE(b.Image.IsPacked());
  EXPECT_FALSE(a.Image.IsPacked());

  // Without the force flag a full budget keeps an image packed.
  cache().Limit = 0;
  // Unpacking is a request that may be refused, so callers have to check IsPacked afterwards.
  c.Image.SetPacked(false);
  EXPECT_TRUE(c.Image.IsPacked());
  // Removing pictures must also take them off the counters, whether they are packed (c) or
  // unpacked (a and b).
  doc.Objects().RemoveObject(&a);
  doc.Objects().RemoveObject(&b);
  doc.Objects().RemoveObject(&c);
  EXPECT_EQ(cache().UnpackedCount, base_.first);
  EXPECT_EQ(cache().UnpackedTotal, base_.second);
}

TEST_F(DocObjectTest, BitmapsFromDibsAndJpegsComeThroughTheirOwnPackedForms) {
  const std::vector<uint8_t> dib = test::SmallDib();
  // 30 twips are 2 pixels, so the 2 x 2 bitmap is drawn at its natural size. The four colours
  // below also prove the row order, since a flipped picture would swap red and blue.
  TDocObject& pic = AddPicture(TPictureFormat::Dib, dib, 30, 30);
  ASSERT_GT(pic.Image.PackedData.Size, 0);
  Draw(pic, {0, 0, 2, 2});
  ASSERT_NE(pic.Image.Bitmap, nullptr);
  const TBitmap& b = pic.Image.Bitmap->Bitmap();
  EXPECT_EQ(b.GetPixel(0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(b.GetPixel(1, 0), MakeColor(0, 255, 0));
  EXPECT_EQ(b.GetPixel(0, 1), MakeColor(0, 0, 255));
  EXPECT_EQ(b.GetPixel(1, 1), kWhite);

  // Off-screen (printing): drawn from the picture itself, stretched.
  const auto calls = Draw(pic, {0, 0, 40, 40}, kDrawOffScreen);
  ASSERT_EQ(calls.size(), 1u);
  // The bitmap keeps its own 2 x 2 pixels and only the target rectangle grows, so the canvas does
  // the scaling.
  EXPECT_EQ(calls[0].BitmapSize, (TSize{2, 2}));
  EXPECT_EQ(calls[0].Rect, (TRect{0, 0, 40, 40}));

  TBitmap solid(8, 4, 24);
  solid.Fill(MakeColor(200, 40, 30));
  TMemory jpeg;
  EncodeJpeg(solid, 95, jpeg);
  const std::vector<uint8_t> jpegBytes(jpeg.Data, jpeg.Data + jpeg.Size);
  // 120 x 60 twips match the 8 x 4 pixels, so no scaling is involved.
  TDocObject& photo = AddPicture(TPictureFormat::Jpeg, jpegBytes, 120, 60);
  ASSERT_EQ(Draw(photo, {0, 0, 8, 4}).size(), 1u);
  ASSERT_NE(photo.Image.Bitmap, nullptr);
  EXPECT_EQ(photo.Image.Bitmap->Width(), 8);
  photo.Image.SetPacked(true);
  EXPECT_EQ(photo.Image.PackedData.Size, 0);  // no PNG copy of a JPEG
  // The JPEG bytes must come through decoding and packing unchanged, as encoding them again would
  // lose quality.
  EXPECT_EQ(std::vector<uint8_t>(photo.Image.JpegData.Data, photo.Image.JpegData.Data + photo.Image.JpegData.Size),
            jpegBytes);
}

}  // namespace
}  // namespace tavelmir
