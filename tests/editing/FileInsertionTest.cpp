/*
 * Inserts picture, document and clip files into small documents and checks the result, the undo
 * list, the error message and the history of inserted files. Most tests build their file in
 * memory, write it through the load/save fixture, insert it by path and then inspect the first
 * document object or draw it on a canvas that keeps the bitmap. Error messages end up in a fake
 * dialog owned by the test fixture. Pictures with visible transparency are expected as metafiles
 * over white, others as bitmaps. The corpus test at the end inserts real documents and undoes
 * them.
 */
#include "editing/FileInsertion.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "EditFixture.h"
#include "InsertionTestData.h"
#include "editing/ScratchDocuments.h"
#include "editing/TextInsertion.h"
#include "formats/files/FormatTable.h"
#include "foundation/services/MessageBox.h"
#include "document/model/objects/DocObjectImage.h"
#include "foundation/services/ServiceRegistry.h"
#include "pictures/GifImage.h"
#include "pictures/Metafile.h"
#include "pictures/PictureRegistry.h"
#include "pictures/PngChunks.h"
#include "pictures/PngImage.h"
#include "pictures/TiffImage.h"
#include "platform/fake/RecordingCanvas.h"
#include "platform/drawing/Bitmap.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/CursorFiles.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;


// The main text saved as RTF: what must come back byte for byte after undo.

class FileInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypingWorkers();
    // Installed by address, so boxes_ must stay alive until TearDown resets the services.
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    // Runs while boxes_ and dialog_ still exist; the members are destroyed only after TearDown.
    ResetAllServices();
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoInsertObject, nullptr);
  }
  static int32_t Pictures(const TDocument& doc) {
    int32_t n = 0;
    // Counts picture characters in the text, not entries in the object list; each comparison adds
    // 0 or 1.
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
      for (int32_t o = 0; o < doc.Paragraph(p).TextLength(); ++o) n += doc.Paragraph(p).TextAt(o) == tcPicture;
    return n;
  }

  test::TLoadSaveFixture fixture_{"file-insertion"};
  // Declared before boxes_, which is constructed from it.
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
};

TEST_F(FileInsertion, APictureIsScaledToTheColumnNeverEnlarged) {
  // US Letter with 1.25 in margins: a 6 in column.
  const struct {
    // Sizes are in twips, 1440 to the inch, so the column is 8640 wide. 14400 wide gives 8640 /
    // 14400 = 60 percent; 1440 square fits and stays at 100; 8640 x 15000 fits the width but is
    // limited by the height, 12960 / 15000, which integer division makes 86.
    int32_t Width, Height, Scale;
  } cases[] = {{14400, 1440, 60}, {1440, 1440, 100}, {8640, 15000, 100 * 12960 / 15000}};
  for (const auto& c : cases) {
    TEditDocument d({"x"});
    TDocObject picture(&d.Doc);
    picture.Width = c.Width;
    picture.Height = c.Height;
    ScalePictureToFit(d.Doc, picture);
    EXPECT_EQ(picture.ScaleX, c.Scale) << c.Width << "x" << c.Height;
    EXPECT_EQ(picture.ScaleY, c.Scale);
  }
}

TEST_F(FileInsertion, PicturesLoadByExtensionOrByTryingEveryReader) {
  // The cut PNG ends after 30 bytes, before its 33 bytes of signature and header chunk are
  // complete, and the GIF is a bare signature. Both have a known extension, and no other reader
  // may accept them either.
  const struct {
    const char* Name;
    std::string Bytes;
    bool Inserted;
  } cases[] = {
      {"one.png", test::OnePixelPng(), true},
      {"one.xyz", test::OnePixelPng(), true},   // an unknown extension tries every reader
      {"one.jpeg", test::OnePixelPng(), true},  // a PNG named JPEG: the other readers find it
      {"cut.png", test::OnePixelPng().substr(0, 30), false},
      {"one.gif", "GIF89a", false},
  };
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    // The dialog belongs to the fixture and is shared by all cases, so messages of an earlier case
    // would upset the count of one below.
    dialog_.Requests.clear();
    const std::string path = fixture_.Put(c.Name, c.Bytes);
    EXPECT_EQ(InsertPictureFile(d.Doc, path, 13), c.Inserted) << c.Name;
    EXPECT_EQ(Pictures(d.Doc), c.Inserted ? 1 : 0) << c.Name;
    // A refused file must leave no empty operation in the undo list.
    EXPECT_EQ(d.Manager().Count(), c.Inserted ? 1 : 0) << c.Name;
    if (!c.Inserted) {
      ASSERT_EQ(dialog_.Requests.size(), 1u) << c.Name;
      EXPECT_NE(dialog_.Requests[0].Text.find("Error opening picture"), std::string::npos);
    } else {
      EXPECT_EQ(d.Manager().Operation(0).NameIndex, 17);
    }
  }
  TEditDocument d({"ab"});
  EXPECT_FALSE(InsertPictureFile(d.Doc, fixture_.Path("missing.png"), 13));
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(FileInsertion, IconsAndCursorsBecomeBitmapPictures) {
  // One builder makes both files: 1 gives the icon, expected at its own 2 pixels, and 2 the
  // cursor, expected at 32.
  const std::string icon = Bytes(test::TinyCursor(1));
  const std::string cursor = Bytes(test::TinyCursor(2));
  const std::string animated = Bytes(test::Animated(test::TinyCursor(2)));
  const struct {
    const char* Name;
    std::string Bytes;
    uint8_t Index;      // 13: from the extension
    int32_t Pixels;     // the picture's width and height, 0: not inserted
  } cases[] = {
      {"tiny.ico", icon, 13, 2},          // an icon at its own size
      {"tiny.cur", cursor, 13, 32},       // a cursor at the system cursor size
      {"tiny.ani", animated, 13, 32},     // the first frame
      {"tiny.ico", icon, 10, 2},
      {"tiny.bin", icon, 13, 2},          // found by trying every reader
      {"cut.ico", icon.substr(0, icon.size() - 3), 13, 0},
      {"cut.ani", animated.substr(0, 40), 13, 0},
      {"far.ico", [&] { std::string b = icon; b[18] = static_cast<char>(0xF0); return b; }(), 13, 0},
      // Formats without a reader yet refuse with the same message.
      {"one.tif", "II*\0", 13, 0},
      {"one.pcd", std::string(64, 'x'), 13, 0},
      {"one.pcx", std::string("\x0a\x05\x01\x08", 4), 13, 0},
      {"one.tga", std::string(18, '\0'), 13, 0},
  };
  // In far.ico byte 18 is changed: after the 6-byte header and 12 bytes of the first entry it is
  // the low byte of the image offset, so the entry no longer points at its image. The TIFF literal
  // is read as a C string and ends at its zero, giving three bytes, while the strings with an
  // explicit length keep their zeros.
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    dialog_.Requests.clear();
    const std::string path = fixture_.Put(c.Name, c.Bytes);
    EXPECT_EQ(InsertPictureFile(d.Doc, path, c.Index), c.Pixels > 0) << c.Name;
    EXPECT_EQ(Pictures(d.Doc), c.Pixels > 0 ? 1 : 0) << c.Name;
    if (c.Pixels == 0) {
      EXPECT_EQ(d.Manager().Count(), 0) << c.Name;
      ASSERT_EQ(dialog_.Requests.size(), 1u) << c.Name;
      // rfind with position 0 matches only at the start, so the message must begin with this text
      // and may go on with a reason.
      EXPECT_EQ(dialog_.Requests[0].Text.rfind("Error opening picture \"" + path + "\".", 0), 0u)
          << dialog_.Requests[0].Text;
      continue;
    }
    ASSERT_EQ(d.Doc.Objects().Count(), 1) << c.Name;
    const TDocObject& picture = d.Doc.Objects().Object(0);
    // The document stores twips, so the expected pixels are converted with the document's own
    // screen resolution.
    EXPECT_EQ(picture.Width, d.Doc.ScreenPixelsToTwips(c.Pixels)) << c.Name;
    EXPECT_EQ(picture.Height, d.Doc.ScreenPixelsToTwips(c.Pixels)) << c.Name;
  }
}

TEST_F(FileInsertion, ADocumentFileGoesInAsOneUndoableStep) {
  const std::string path = fixture_.Put("part.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Hello {\\b world}\\par Second\\par}");
  TEditDocument d({"ab"});
  d.Doc.MoveCaretTo(0, 1, 0, 0);
  // Taken before the insertion, to compare with the text after undo.
  const std::string before = test::SavedMainText(d.Doc);
  ASSERT_TRUE(InsertDocumentFile(d.Doc, path, kDetectFormat));
  EXPECT_NE(Plain(d.Doc).find("Hello world"), std::string::npos) << Plain(d.Doc);
  EXPECT_NE(Plain(d.Doc).find("Second"), std::string::npos);
  // The file brings two paragraphs and a bold run, yet all of it must be one operation, so that
  // the single Undo below restores everything.
  ASSERT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Manager().Operation(0).NameIndex, 18);
  d.Manager().Undo();
  EXPECT_EQ(test::SavedMainText(d.Doc), before);
  EXPECT_FALSE(InsertDocumentFile(d.Doc, fixture_.Path("missing.rtf"), kDetectFormat));
}

TEST_F(FileInsertion, ABitmapBecomesAMetafileOfItsSize) {
  TBitmap bitmap(3, 2, 24);
  bitmap.Fill(0x0000FF);
  bitmap.SetPixel(1, 1, 0x00FF00);
  const TMemory metafile = ConvertBitmapToMetafile(bitmap);
  TMetafile emf;
  emf.Load(metafile.Data, static_cast<size_t>(metafile.Size));
  EXPECT_EQ(emf.Kind(), TMetafileKind::Enhanced);
  // The size has to survive the conversion in pixels, as the metafile has no other record of the
  // bitmap's 3 x 2.
  EXPECT_EQ(emf.PixelSize(), (TSize{3, 2}));
  // Played, it draws the bitmap whole over its box.
  TRecordingCanvas canvas;
  emf.Play(canvas, {0, 0, 3, 2});
  const auto calls = canvas.DrawingCalls();
  // An assertion, because calls[0] is read next.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::DrawBitmap);
  EXPECT_EQ(calls[0].BitmapSize, (TSize{3, 2}));
  EXPECT_EQ(calls[0].Rect, (TRect{0, 0, 3, 2}));
  EXPECT_TRUE(emf.PlayProblem().empty());
}

// A PNG file of the bitmap written by the program's PNG writer, with a tRNS
// chunk (palette alphas) when given.
std::string WritePng(const TBitmap& bitmap, const std::vector<uint8_t>& paletteAlphas = {}) {
  TPNGImage png;
  png.SetDecodedBitmap(bitmap);
  // With no alphas the file gets no tRNS chunk at all, which the opaque cases depend on.
  if (!paletteAlphas.empty()) {
    auto trns = std::make_unique<TChunk>(png.Chunks(), TChunkType{'t', 'R', 'N', 'S'});
    trns->Data.AppendBytes(paletteAlphas.data(), static_cast<int32_t>(paletteAlphas.size()));
    png.Chunks().Insert(1, std::move(trns));  // the palette goes in before it
  }
  TMemory bytes;
  png.SaveToStream(bytes);
  return std::string(reinterpret_cast<const char*>(bytes.Data), static_cast<size_t>(bytes.Size));
}

// An 8-bit RGB + alpha PNG of the rows (four bytes a pixel), made of the
// writer's chunks and deflater.
std::string WriteRgbaPng(uint32_t width, const std::vector<std::vector<uint8_t>>& rows) {
  // Never saved itself; it only supplies the chunk list that the chunk constructors ask for.
  TPNGImage owner;
  TMemory out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  out.AppendBytes(signature, 8);
  TChunkIHDR ihdr(owner.Chunks());
  TPngHeader header;
  header.Width = width;
  // The height follows from the rows, but the width is taken on trust: each row must hold exactly
  // width * 4 bytes.
  header.Height = static_cast<uint32_t>(rows.size());
  header.BitDepth = 8;
  header.ColorType = kPngRgbAlpha;
  ihdr.SetHeader(header);
  // The qualified call runs the base class's writer on the data set by SetHeader, even where
  // TChunkIHDR has a writer of its own.
  ihdr.TChunk::WriteToStream(out);
  TChunk idat(owner.Chunks(), TChunkIDAT::kType);
  {
    // Compresses straight into idat.Data. The block ends the deflater's life, after Finish has
    // flushed it, before the chunk is written out.
    TPngDeflater deflater(idat.Data, 2);
    for (const auto& row : rows) {
      // PNG puts a filter byte before each row; 0 means the samples follow unfiltered.
      const uint8_t none = 0;
      deflater.Write(&none, 1);
      deflater.Write(row.data(), row.size());
    }
    deflater.Finish();
  }
  idat.WriteToStream(out);
  TChunk(owner.Chunks(), TChunkIEND::kType).WriteToStream(out);
  return std::string(reinterpret_cast<const char*>(out.Data), static_cast<size_t>(out.Size));
}

// Keeps the last bitmap drawn, in the colours it shows.
class TPixelCanvas : public TRecordingCanvas {
 public:
  void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, TRasterOp op) override {
    // Passing the call on keeps the base class's recording working; Drawn then holds only the
    // latest bitmap.
    TRecordingCanvas::DrawBitmap(dest, bitmap, source, op);
    Drawn = bitmap;
  }
  TBitmap Drawn;
};

// The picture drawn at its own size, as printing draws it.
TBitmap Rendered(TDocObject& picture, int32_t width, int32_t height) {
  // Draws at 1:1 into a box of width x height, so no scaling blurs the pixel comparison. If the
  // picture draws no bitmap, the result is an empty one.
  TPixelCanvas canvas;
  TDrawRequest request;
  request.Object = &picture;
  request.Canvas = &canvas;
  request.Rect = {0, 0, width, height};
  request.Flags = kDrawOffScreen;
  picture.Image.Draw(request);
  return canvas.Drawn;
}

// Lists colours row by row from the top, so bitmaps of different bit depths can be compared. The
// list carries no dimensions; the tests check those separately or render at a known size.
std::vector<TColor> Pixels(const TBitmap& bitmap) {
  std::vector<TColor> out;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.GetPixel(x, y));
  return out;
}

TEST_F(FileInsertion, APngWithTransparencyBecomesAMetafileShownOverWhite) {
  // 4 x 3 in red, green and blue; red is transparent where the tRNS chunk says.
  TBitmap palette(4, 3, 4);
  palette.Palette() = {0x0000FF, 0x00FF00, 0xFF0000};
  // The index (x + y) % 3 gives the rows 0 1 2 0, 1 2 0 1 and 2 0 1 2. Colours are written blue
  // first, so 0x0000FF at index 0 is red, and with red clear the first row shows white, green,
  // blue, white.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) palette.SetIndex(x, y, static_cast<uint32_t>((x + y) % 3));
  // The clear pixel is blue underneath, so blue in the result would mean its alpha was ignored.
  // Black at alpha 128 over white leaves 255 - 128 = 127, the 0x7F7F7F expected below.
  const uint8_t red[4] = {255, 0, 0, 255}, clear[4] = {0, 0, 255, 0}, half[4] = {0, 0, 0, 128};
  std::vector<std::vector<uint8_t>> rows(2);
  for (auto& row : rows)
    for (const uint8_t* p : {red, clear, half}) row.insert(row.end(), p, p + 4);
  const struct {
    const char* Name;
    std::string Bytes;
    int32_t Width, Height;
    bool Metafile;
    std::vector<TColor> Shown;  // empty: the PNG's own pixels
  } cases[] = {
      {"clear.png", WritePng(palette, {0}), 4, 3, true,
       {kWhite, 0x00FF00, 0xFF0000, kWhite, 0x00FF00, 0xFF0000, kWhite, 0x00FF00, 0xFF0000, kWhite, 0x00FF00, 0xFF0000}},
      // Alpha samples: opaque red, clear, black at half over white.
      {"alpha.png", WriteRgbaPng(3, rows), 3, 2, true, {0x0000FF, kWhite, 0x7F7F7F, 0x0000FF, kWhite, 0x7F7F7F}},
      // An alpha for a palette entry no pixel uses: nothing shows through.
      {"unused.png", WritePng(palette, {255, 255, 255, 0}), 4, 3, false, {}},
      {"opaque.png", WriteRgbaPng(1, {{1, 2, 3, 255}}), 1, 1, false, {}},
  };
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    ASSERT_TRUE(InsertPictureFile(d.Doc, fixture_.Put(c.Name, c.Bytes), 13)) << c.Name;
    ASSERT_EQ(d.Doc.Objects().Count(), 1) << c.Name;
    TDocObject& picture = d.Doc.Objects().Object(0);
    // What decides is whether a pixel really lets something through: unused.png has a tRNS chunk
    // and opaque.png an alpha channel, yet both stay bitmaps.
    EXPECT_EQ(picture.Image.Kind, c.Metafile ? TDocObjectImage::ikMetafile : TDocObjectImage::ikBitmap) << c.Name;
    EXPECT_EQ(picture.Width, d.Doc.ScreenPixelsToTwips(c.Width)) << c.Name;
    EXPECT_EQ(picture.Height, d.Doc.ScreenPixelsToTwips(c.Height)) << c.Name;
    // An empty list only skips the drawing check; kind and size are checked for every case.
    if (!c.Shown.empty()) {
      EXPECT_EQ(Pixels(Rendered(picture, c.Width, c.Height)), c.Shown) << c.Name;
    }
  }
}

std::string WriteGif(const TBitmap& bitmap) {
  TGIFImage gif;
  gif.AddFrame(bitmap);
  TMemory saved;
  gif.SaveToStream(saved);
  return {reinterpret_cast<const char*>(saved.Data), static_cast<size_t>(saved.Size)};
}

TEST_F(FileInsertion, AGifIsKeptAsABitmapAndATransparentOneBecomesAMetafileOverWhite) {
  TBitmap palette(4, 3, 4);
  palette.Palette() = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) palette.SetIndex(x, y, static_cast<uint32_t>((x + y) % 3));
  // Copied before the transparent colour is set, so the opaque case and the list of its own
  // colours are unaffected.
  TBitmap clear = palette;
  clear.Transparent = true;
  clear.TransparentColor = 0x0000FF;
  const std::vector<TColor> own = Pixels(palette);
  std::vector<TColor> overWhite = own;
  // The expected result differs from the source only where the transparent red was, which now
  // shows the white behind it.
  for (TColor& c : overWhite)
    if (c == 0x0000FF) c = kWhite;
  const struct {
    const char* Name;
    const TBitmap& Source;
    bool Metafile;
    // A reference to the lists above, which therefore have to outlive the table.
    const std::vector<TColor>& Shown;
  } cases[] = {{"opaque.gif", palette, false, own}, {"clear.gif", clear, true, overWhite}};
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    ASSERT_TRUE(InsertPictureFile(d.Doc, fixture_.Put(c.Name, WriteGif(c.Source)), 13)) << c.Name;
    ASSERT_EQ(d.Doc.Objects().Count(), 1) << c.Name;
    TDocObject& picture = d.Doc.Objects().Object(0);
    EXPECT_EQ(picture.Image.Kind, c.Metafile ? TDocObjectImage::ikMetafile : TDocObjectImage::ikBitmap) << c.Name;
    EXPECT_EQ(picture.Width, d.Doc.ScreenPixelsToTwips(4)) << c.Name;
    EXPECT_EQ(Pixels(Rendered(picture, 4, 3)), c.Shown) << c.Name;
  }
}

TEST_F(FileInsertion, ATiffGoesInByEitherExtensionWithItsPixels) {
  TTiffImage tiff;
  tiff.Bitmap() = TBitmap(5, 2, 24);
  // The largest values, 4 * 50 = 200 and 4 * 40 = 160, still fit a byte. Every pixel differs from
  // the others, so swapped channels, rows or columns would show.
  for (int32_t x = 0; x < 5; ++x) {
    tiff.Bitmap().SetPixel(x, 0, MakeColor(static_cast<uint8_t>(x * 50), 9, 200));
    tiff.Bitmap().SetPixel(x, 1, MakeColor(3, static_cast<uint8_t>(x * 40), 77));
  }
  TMemory saved;
  tiff.SaveToStream(saved);
  const std::string bytes(reinterpret_cast<const char*>(saved.Data), static_cast<size_t>(saved.Size));
  // The last name claims PNG for TIFF bytes, so that file gets in only through the attempt with
  // the other readers.
  for (const char* name : {"a.tif", "b.tiff", "c.png"}) {
    TEditDocument d({"ab"});
    ASSERT_TRUE(InsertPictureFile(d.Doc, fixture_.Put(name, bytes), 13)) << name;
    TDocObject& picture = d.Doc.Objects().Object(0);
    EXPECT_EQ(Pixels(Rendered(picture, 5, 2)), Pixels(tiff.Bitmap())) << name;
  }
}

TEST_F(FileInsertion, PcxAndTargaGoInByNameAndPhotoCdOnlyByName) {
  std::string pcx(128, '\0');
  pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3, pcx[66] = 1;
  pcx += std::string("\x0A\x14\x1E", 3);
  std::string tga(18, '\0');
  tga[2] = 2, tga[12] = 1, tga[14] = 1, tga[16] = 24;
  // Targa stores blue first: the bytes 30, 20, 10 must be drawn as MakeColor(10, 20, 30).
  tga += std::string("\x1E\x14\x0A", 3);
  std::string pcd(0x30000 + 3 * 768 * 256, '\0');
  pcd[72] = 8;
  // The same Photo CD bytes go in as a.pcd and are refused as photo.bin: trying every reader does
  // not reach that format, so its extension is required.
  const struct {
    const char* Name;
    const std::string& Bytes;
    bool Inserted;
  } cases[] = {{"a.pcx", pcx, true}, {"a.tga", tga, true}, {"a.pcd", pcd, true}, {"photo.bin", pcd, false}};
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    EXPECT_EQ(InsertPictureFile(d.Doc, fixture_.Put(c.Name, c.Bytes), 13), c.Inserted) << c.Name;
    if (!c.Inserted || c.Bytes.size() > 100) continue;
    EXPECT_EQ(Pixels(Rendered(d.Doc.Objects().Object(0), 1, 1)), std::vector<TColor>{MakeColor(10, 20, 30)}) << c.Name;
  }
}

TEST_F(FileInsertion, AnOpaquePngOfFewColoursIsKeptInAPaletteAndDrawsTheSame) {
  // The fill and two single pixels make three colours, which fit a 4-bit palette.
  TBitmap few(5, 4, 24);
  few.Fill(0x102030);
  few.SetPixel(1, 1, 0x00FF00);
  few.SetPixel(4, 3, 0xFF00FF);
  // 20 x 20 pixels with a different colour each make 400, more than the 256 an 8-bit palette can
  // hold, so this one has to stay at 24 bits.
  TBitmap many(20, 20, 24);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) many.SetPixel(x, y, MakeColor(static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 12), 7));
  const struct {
    const char* Name;
    const TBitmap& Source;
    int Bits;  // what the document keeps
  } cases[] = {{"few.png", few, 4}, {"many.png", many, 24}};
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    ASSERT_TRUE(InsertPictureFile(d.Doc, fixture_.Put(c.Name, WritePng(c.Source)), 13)) << c.Name;
    ASSERT_EQ(d.Doc.Objects().Count(), 1) << c.Name;
    TDocObject& picture = d.Doc.Objects().Object(0);
    const int32_t w = c.Source.Width(), h = c.Source.Height();
    EXPECT_EQ(picture.Width, d.Doc.ScreenPixelsToTwips(w)) << c.Name;
    EXPECT_EQ(picture.Height, d.Doc.ScreenPixelsToTwips(h)) << c.Name;
    // Packed and unpacked again, as the picture budget does.
    picture.Image.SetPacked(true);
    ASSERT_TRUE(picture.Image.IsPacked()) << c.Name;
    // Drawing comes before the checks on Image.Bitmap, because it is the draw that has to unpack
    // the picture again.
    const TBitmap shown = Rendered(picture, w, h);
    ASSERT_EQ(picture.Image.Kind, TDocObjectImage::ikBitmap) << c.Name;
    ASSERT_TRUE(picture.Image.Bitmap) << c.Name;
    EXPECT_EQ(picture.Image.Bitmap->Bitmap().BitCount(), c.Bits) << c.Name;
    EXPECT_EQ(Pixels(shown), Pixels(c.Source)) << c.Name;
  }
}

// Installs itself on construction and installs null on destruction, whichever history is current
// then, so only one may be alive at a time.
class TRecordingHistory final : public TInsertedFilesHistory {
 public:
  TRecordingHistory() { InstallInsertedFilesHistory(this); }
  ~TRecordingHistory() override { InstallInsertedFilesHistory(nullptr); }
  void AddInsertedDocument(const std::string& fileName) override { Documents.push_back(fileName); }
  void AddInsertedPicture(const std::string& fileName) override { Pictures.push_back(fileName); }
  std::vector<std::string> Documents, Pictures;
};

TEST_F(FileInsertion, InsertedDocumentsAndPicturesAreRememberedClipsAreNot) {
  // The same RTF is stored under two names, so the difference between document and clip comes from
  // the function called and not from the content.
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Hello\\par}";
  const std::string document = fixture_.Put("part.rtf", rtf), clip = fixture_.Put("clip.rtf", rtf),
                    picture = fixture_.Put("one.png", test::OnePixelPng()),
                    cut = fixture_.Put("cut.png", test::OnePixelPng().substr(0, 30)),
                    empty = fixture_.Put("empty.txt", "");
  using TFiles = std::vector<std::string>;
  const struct {
    const char* What;
    std::function<bool(TDocument&)> Insert;
    // The value the insertion returns, which is not the same as being remembered: the empty text
    // file is read and returns true, but adds nothing to the history.
    bool Read;
    TFiles Documents, Pictures;
  } cases[] = {
      {"document", [&](TDocument& d) { return InsertDocumentFile(d, document, kDetectFormat); }, true, {document}, {}},
      {"clip", [&](TDocument& d) { return InsertClipFile(d, clip, {}); }, true, {}, {}},
      {"picture", [&](TDocument& d) { return InsertPictureFile(d, picture, 13); }, true, {}, {picture}},
      // Nothing inserted, nothing remembered.
      {"missing", [&](TDocument& d) { return InsertDocumentFile(d, fixture_.Path("none.rtf"), kDetectFormat); }, false,
       {}, {}},
      {"empty", [&](TDocument& d) { return InsertDocumentFile(d, empty, 5); }, true, {}, {}},
      {"bad picture", [&](TDocument& d) { return InsertPictureFile(d, cut, 13); }, false, {}, {}},
  };
  for (const auto& c : cases) {
    // A new history for each case starts with empty lists, and its destructor uninstalls it before
    // the insertion after the loop.
    TRecordingHistory history;
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    EXPECT_EQ(c.Insert(d.Doc), c.Read) << c.What;
    EXPECT_EQ(history.Documents, c.Documents) << c.What;
    EXPECT_EQ(history.Pictures, c.Pictures) << c.What;
  }
  // With the null history installed again, insertion goes on remembering nothing.
  TEditDocument d({"ab"});
  EXPECT_TRUE(InsertDocumentFile(d.Doc, document, kDetectFormat));
}

// Words of a text in order, at most `limit` of them.
std::vector<std::string> Words(const std::string& text, size_t limit) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never be pushed.
  for (char c : text + " ") {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would split
    // words at accented letters.
    if (static_cast<unsigned char>(c) > ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
      // Tested after a push, when the size is at least 1, so the limit has to be 1 or more.
      if (words.size() == limit) break;
    }
  }
  return words;
}

TEST_F(FileInsertion, CorpusDocumentsBringTheirWordsAndUndoGivesTheTargetBack) {
  TAVELMIR_REQUIRE_CORPUS();
  int32_t inserted = 0;
  for (const std::string& file : test::CorpusFiles({"rtf", "doc"})) {
    SCOPED_TRACE(file);
    TDocument source;
    TDocOpeningOptions options;
    if (!fixture_.Load(source, file, kDetectFormat, options)) continue;
    // Forty words keep the in-order search short while still covering the start of each document.
    const std::vector<std::string> words = Words(test::Paragraphs(source), 40);
    std::set<std::string> used;  // the source paragraphs' style names
    for (int32_t p = 0; p < source.ParagraphCount(); ++p) {
      const int32_t style = source.Paragraph(p).Format[psStyle];
      // A paragraph may carry an index that is not in the style list; such a paragraph adds no
      // name.
      if (source.StyleList().IsValidIndex(style)) used.insert(source.StyleList()[style].Name);
    }
    // Each file goes into an empty paragraph and behind existing text, with a fresh document for
    // each.
    for (bool empty : {true, false}) {
      TEditDocument d({empty ? "" : "Target text"});
      test::AddBuiltInStyle(d.Doc, 0, "Normal");
      // TextLength counts the paragraph mark, so one less puts the caret just before it: offset 11
      // after "Target text" and 0 in the empty paragraph.
      d.Doc.MoveCaretTo(0, d.Doc.Paragraph(0).TextLength() - 1, 0, 0);
      const std::string before = test::SavedMainText(d.Doc);
      const int32_t styles = d.Doc.StyleList().Count();
      // A file that is refused once is not tried on the second target.
      if (!InsertDocumentFile(d.Doc, file, kDetectFormat)) break;
      const std::string text = test::Paragraphs(d.Doc);
      size_t at = 0;
      for (const std::string& w : words) {
        const size_t found = text.find(w, at);
        ASSERT_NE(found, std::string::npos) << w;
        // The search goes on behind the last match, so the words must appear in the source's order
        // and a word that occurs twice must be found twice. Other text may stand between them.
        at = found + w.size();
      }
      for (const std::string& name : used) EXPECT_GE(d.Doc.StyleList().IndexOfName(name), 0) << name;
      // An insertion that recorded nothing has nothing to undo, but the comparisons below still
      // apply to it.
      if (d.Manager().CanUndo()) d.Manager().Undo();
      EXPECT_EQ(test::SavedMainText(d.Doc), before);
      // Undo must also take out the styles the file brought along, not just its text.
      EXPECT_EQ(d.Doc.StyleList().Count(), styles);
      ++inserted;
    }
  }
  // Fails when no corpus file could be inserted, since the loop alone would then check nothing.
  EXPECT_GT(inserted, 0);
}

}  // namespace
}  // namespace tavelmir
