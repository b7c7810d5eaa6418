// The metafile player: mapping of both kinds into the target, the tools and
// texts it draws with, bitmaps, saved states and clipping, hostile records,
// and the pictures of the corpus documents.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MetafileBuilder.h"
#include "pictures/Metafile.h"
#include "pictures/PictureError.h"
#include "platform/fake/RecordingCanvas.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

using test::TEmfBuilder;
using test::TWmfBuilder;

// Plays the metafile into rect and returns just the drawing calls. It also checks what each test
// relies on silently: whatever states the records save, restore or leave open, the canvas ends
// with the state it started with and with nothing on its stack.
std::vector<TCanvasCall> Played(TMetafile& metafile, const TRect& rect, TRecordingCanvas& canvas) {
  const TCanvasState before = canvas.State();
  metafile.Play(canvas, rect);
  EXPECT_EQ(canvas.State(), before);
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
  return canvas.DrawingCalls();
}

// A box of 1000 by 500 units at 1000 units to the inch, so one inch by half an inch: 2540 x 1270
// hundredths of a millimetre, or 96 x 48 pixels at 96 dpi. Played into a target 100 pixels wide,
// ten units make one pixel.
TWmfBuilder BoxWmf() { return TWmfBuilder(0, 0, 1000, 500, 1000, 4); }

TEST(WindowsMetafile, MapsItsBoxOntoTheTarget) {
  TWmfBuilder b = BoxWmf();
  // The colour is split into two words, low word first, with red in the lowest byte: 0x00FF, 0 is
  // red, 0xFF00, 0 is green and 0, 0x00FF is blue.
  b.Record(0x02FA, {0, 0, 0, 0x00FF, 0});        // pen: solid, red
  // Objects carry no number of their own in the file. Each takes a slot in order of creation, so
  // the pen is 0 and the brush 1, and creating them in another order would change what these
  // selections mean.
  b.Record(0x012D, {0});
  b.Record(0x02FC, {0, 0xFF00, 0, 0});           // brush: solid, green
  b.Record(0x012D, {1});
  // Windows metafile records hold their parameters in reverse order: bottom, right, top, left.
  b.Record(0x041B, {200, 300, 100, 100});        // rectangle 100,100 - 300,200
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  EXPECT_EQ(wmf.Kind(), TMetafileKind::Windows);
  EXPECT_EQ(wmf.FrameSize(), (TSize{2540, 1270}));
  EXPECT_EQ(wmf.PixelSize(), (TSize{96, 48}));

  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {10, 20, 110, 70}, canvas);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::Rectangle);
  // One tenth of the box's units plus the target's corner: left 100 / 10 + 10 = 20, top 100 / 10 +
  // 20 = 30, right 300 / 10 + 10 = 40, bottom 200 / 10 + 20 = 40.
  EXPECT_EQ(calls[0].Rect, (TRect{20, 30, 40, 40}));
  EXPECT_EQ(calls[0].State.Pen.Color, MakeColor(255, 0, 0));
  EXPECT_EQ(calls[0].State.Brush.Color, MakeColor(0, 255, 0));
  // The file sets no clip itself, so this one comes from the player, which keeps the drawing
  // inside the target rectangle.
  ASSERT_TRUE(calls[0].State.Clip.has_value());
  EXPECT_EQ(calls[0].State.Clip->Bounds(), (TRect{10, 20, 110, 70}));
  EXPECT_TRUE(wmf.PlayProblem().empty());
}

TEST(WindowsMetafile, TextTakesItsCodePageAlignmentAndAdvances) {
  TWmfBuilder b = BoxWmf();
  // A negative height is the size of the characters and not of their cell, so -100 units become 10
  // pixels. The 700 is the weight that makes the font bold, and character set 0 makes byte E9 of
  // the text below decode as U+00E9.
  std::vector<int> font = {-100, 0, 0, 0, 700, 0, 0, 0, 0};
  for (int w : test::TextWords("Arial")) font.push_back(w);
  // Nine words of measures are followed by a face name field of 32 bytes, filled up with zeros.
  font.resize(9 + 16, 0);
  b.Record(0x02FB, font);
  b.Record(0x012D, {0});
  b.Record(0x012E, {24});                          // TA_BASELINE
  b.Record(0x0102, {1});                           // transparent
  std::vector<int> text = {2};
  for (int w : test::TextWords("\xE9x")) text.push_back(w);
  text.push_back(400);                             // y
  text.push_back(100);                             // x
  b.Record(0x0521, text);
  // This record puts y and x first, then the character count and the options. The string follows,
  // and after it one advance for each character.
  std::vector<int> ext = {300, 200, 2, 0};
  for (int w : test::TextWords("ab")) ext.push_back(w);
  ext.push_back(50);
  ext.push_back(70);
  b.Record(0x0A32, ext);
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {0, 0, 100, 50}, canvas);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Text, U"\u00E9x");
  // Arial is replaced by a family of the same character widths, so the canvas is asked for the
  // substitute and not for the name in the file.
  EXPECT_EQ(calls[0].State.Font.Family, "Liberation Sans");
  EXPECT_TRUE(calls[0].State.Font.Bold);
  EXPECT_EQ(calls[0].State.Font.PixelSize(), 10);
  EXPECT_EQ(calls[0].State.BackMode, TBackMode::Transparent);
  // Baseline at y 40: the cell's top is the ascent (80 % of 10) above it.
  EXPECT_EQ(calls[0].Origin, (TPoint{10, 32}));
  EXPECT_EQ(calls[1].Text, U"ab");
  // The advances of the file are scaled like coordinates: 50 and 70 units at a tenth give 5 and 7
  // pixels.
  EXPECT_EQ(calls[1].Advances, (std::vector<std::int32_t>{5, 7}));
}

// Text without advances of its own is as wide, for its size, in a small
// rendering (the screen's) as in one three times larger (a printer's): its
// size is not rounded to whole pixels, nor its advances one by one.
TEST(WindowsMetafile, TextKeepsItsWidthAtEveryResolution) {
  TWmfBuilder b = BoxWmf();
  // 133 units are chosen because they do not come out whole: 13.3 pixels in the small target and
  // 39.9 in the large one.
  std::vector<int> font = {-133, 0, 0, 0, 400, 0, 0, 0, 0};
  for (int w : test::TextWords("Arial")) font.push_back(w);
  font.resize(9 + 16, 0);
  b.Record(0x02FB, font);
  b.Record(0x012D, {0});
  std::vector<int> text = {10};
  for (int w : test::TextWords("Lab Stands")) text.push_back(w);
  text.push_back(400);
  text.push_back(100);
  b.Record(0x0521, text);
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  auto width = [](const TCanvasCall& call) {
    std::int32_t sum = 0;
    for (std::int32_t a : call.Advances) sum += a;
    return sum;
  };
  TRecordingCanvas small, large;
  const auto one = Played(wmf, {0, 0, 100, 50}, small);
  const auto three = Played(wmf, {0, 0, 300, 150}, large);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_NEAR(one[0].State.Font.PixelSize(), 13.3, 0.125);
  EXPECT_NEAR(three[0].State.Font.PixelSize(), 39.9, 0.125);
  // The recording canvas advances half the size a character: 66.5 and 199.5 pixels.
  EXPECT_NEAR(width(one[0]), 66.5, 1);
  EXPECT_NEAR(width(three[0]), 199.5, 1);
}

TEST(WindowsMetafile, StretchedBitmapsLandInTheirRectangle) {
  TWmfBuilder b = BoxWmf();
  // In reverse order again: the raster operation 0x00CC0020 (plain copy) as two words, colour use,
  // source height and width, source y and x, then target height, width, y and x. The target is
  // therefore 200,100 - 600,300 in units.
  std::vector<int> rec = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 200, 400, 100, 200};
  const std::vector<std::uint8_t> dib = test::SmallDib();
  // The bitmap's bytes are packed into little-endian words, as the builder takes words. The loop
  // reads in pairs and so needs an even number of bytes.
  for (std::size_t i = 0; i < dib.size(); i += 2) rec.push_back(dib[i] | (dib[i + 1] << 8));
  b.Record(0x0F43, rec);
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {0, 0, 100, 50}, canvas);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::DrawBitmap);
  EXPECT_EQ(calls[0].Rect, (TRect{20, 10, 60, 30}));
  EXPECT_EQ(calls[0].BitmapSize, (TSize{2, 2}));
}

TEST(WindowsMetafile, SavedStatesComeBackAndClipsNarrow) {
  TWmfBuilder b = BoxWmf();
  b.Record(0x02FA, {0, 0, 0, 0x00FF, 0});
  b.Record(0x012D, {0});
  // The save comes after the red pen is selected and before the clip and the blue pen, so the
  // restore has to undo both of those and keep the red.
  b.Record(0x001E, {});                               // save
  b.Record(0x0416, {300, 500, 0, 0});                 // clip to 0,0 - 500,300
  b.Record(0x02FA, {0, 0, 0, 0, 0x00FF});             // blue pen
  b.Record(0x012D, {1});
  b.Record(0x0213, {100, 100});                       // line to
  // A negative number counts back from the top of the stack, so -1 means the latest save. The word
  // is stored unsigned as 0xFFFF and has to be read back as signed.
  b.Record(0x0127, {static_cast<std::uint16_t>(-1)}); // restore
  b.Record(0x0213, {0, 0});
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {0, 0, 100, 50}, canvas);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].State.Pen.Color, MakeColor(0, 0, 255));
  EXPECT_EQ(calls[0].State.Clip->Bounds(), (TRect{0, 0, 50, 30}));
  EXPECT_EQ(calls[1].State.Pen.Color, MakeColor(255, 0, 0));
  // The clip is part of the saved state: after the restore it is the whole target again, no longer
  // the 50 x 30 corner.
  EXPECT_EQ(calls[1].State.Clip->Bounds(), (TRect{0, 0, 100, 50}));
}

TEST(EnhancedMetafile, FrameFillsTheTargetThroughMapModesAndTransforms) {
  TEmfBuilder e(2540, 1270, 3);  // 96 x 48 reference pixels
  // Unlike in a Windows metafile, the record names the object's number itself, here 1, and the
  // selection below refers to it.
  e.Record(39, {1, 0, 0x0000FF, 0});            // brush 1: red
  e.Record(37, {1});
  // The target of 192 x 96 is twice the 96 x 48 reference pixels, so this rectangle lands at 20,20
  // - 40,40. Coordinates here run left, top, right, bottom.
  e.Record(43, {10, 10, 20, 20});               // rectangle in reference pixels
  e.Record(33, {});                             // save
  e.Record(17, {8});                            // anisotropic
  e.Record(9, {100, 100});                      // window ext
  e.Record(11, {48, 48});                       // viewport ext
  // The six values are the bit patterns of 32-bit floats: 0x3F800000 is 1.0 and 0x41200000 is
  // 10.0. The transform works before the window is mapped to the viewport, so the shift is 10
  // window units; applied afterwards it would move the left edge to 20 instead of 10.
  e.Record(35, {0x3F800000, 0, 0, 0x3F800000, 0x41200000, 0});  // translate x by 10
  e.Record(43, {0, 0, 50, 50});
  e.Record(34, {-1});                           // restore
  // The restore must bring back the map mode, the extents and the transform together; only then is
  // this square simply doubled to 0,0 - 10,10.
  e.Record(43, {0, 0, 5, 5});
  const std::vector<std::uint8_t> bytes = e.Finish();
  TMetafile emf;
  emf.Load(bytes.data(), bytes.size());
  EXPECT_EQ(emf.Kind(), TMetafileKind::Enhanced);
  EXPECT_EQ(emf.FrameSize(), (TSize{2540, 1270}));
  TRecordingCanvas canvas;
  const auto calls = Played(emf, {0, 0, 192, 96}, canvas);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Rect, (TRect{20, 20, 40, 40}));
  EXPECT_EQ(calls[0].State.Brush.Color, MakeColor(255, 0, 0));
  // (0 + 10) x 0.48 = 4.8 reference pixels, doubled: 10; 60 x 0.48 x 2 = 57.6.
  EXPECT_EQ(calls[1].Rect, (TRect{10, 0, 58, 48}));
  EXPECT_EQ(calls[2].Rect, (TRect{0, 0, 10, 10}));
}

TEST(EnhancedMetafile, WideTextPolygonsWithHolesAndBitmaps) {
  TEmfBuilder e(2540, 1270, 2);
  std::vector<std::uint8_t> text;
  // Seventeen values of four bytes plus the record's type and size, eight bytes, make 76, which is
  // why the string's offset is 76. Offsets count from the start of the record. The last value, an
  // offset of 0, says that there are no advances.
  for (std::int32_t v : {0, 0, 0, 0, 1, 0, 0, 30, 40, 2, 76, 0, 0, 0, 0, 0, 0}) test::PutU32(text, static_cast<std::uint32_t>(v));
  test::PutU16(text, 0x4E2D);  // two characters at record offset 76
  test::PutU16(text, 'A');
  e.Raw(84, text);
  // Two nested squares: the inner one is a hole.
  std::vector<std::uint8_t> poly;
  // Bounds, then two polygons with eight points in all, four in each; the points follow as 16-bit
  // pairs.
  for (std::int32_t v : {0, 0, 0, 0, 2, 8, 4, 4}) test::PutU32(poly, static_cast<std::uint32_t>(v));
  // Both squares run in the same direction, so the hole exists only under the alternate fill rule,
  // which is the default. Under the winding rule the inner square would be filled too.
  for (int v : {0, 0, 40, 0, 40, 40, 0, 40, 10, 10, 30, 10, 30, 30, 10, 30}) test::PutU16(poly, static_cast<std::uint16_t>(v));
  e.Raw(91, poly);
  // STRETCHDIBITS of the small DIB into 50,0 - 70,20.
  const std::vector<std::uint8_t> dib = test::SmallDib();
  std::vector<std::uint8_t> blit;
  // Eighteen values and the eight bytes of type and size put the bitmap header at offset 80. It is
  // 40 bytes long, so the pixels start at 120 and take 16 bytes. The target size, 20 x 20, comes
  // last, behind the raster operation.
  for (std::int32_t v : {0, 0, 0, 0, 50, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 20, 20})
    test::PutU32(blit, static_cast<std::uint32_t>(v));
  blit.insert(blit.end(), dib.begin(), dib.end());
  e.Raw(81, blit);
  const std::vector<std::uint8_t> bytes = e.Finish();
  TMetafile emf;
  emf.Load(bytes.data(), bytes.size());
  TRecordingCanvas canvas;
  const auto calls = Played(emf, {0, 0, 96, 48}, canvas);
  // The polygon record alone makes three calls, one fill for both figures and one outline for
  // each; with the text and the bitmap that is five.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::Text);
  EXPECT_EQ(calls[0].Text, U"\u4E2DA");
  EXPECT_EQ(calls[0].Origin, (TPoint{30, 40}));
  EXPECT_EQ(calls[1].Kind, TCanvasCallKind::FillRegion);
  EXPECT_TRUE(calls[1].Region.Contains({5, 5}));
  EXPECT_FALSE(calls[1].Region.Contains({20, 20}));
  EXPECT_EQ(calls[2].Kind, TCanvasCallKind::Polyline);  // each figure's outline
  EXPECT_EQ(calls[3].Kind, TCanvasCallKind::Polyline);
  EXPECT_EQ(calls[4].Kind, TCanvasCallKind::DrawBitmap);
  EXPECT_EQ(calls[4].Rect, (TRect{50, 0, 70, 20}));
}

TEST(Metafile, HostileFilesAreRefusedWithAReason) {
  struct TCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  std::vector<std::uint8_t> outside = BoxWmf().Record(0x041B, {1, 2, 3, 4}).Bytes;
  // The record is 14 bytes long: four for its size, two for its function and eight for the
  // parameters. This is the low byte of the size, raised from 7 words to 240.
  outside[outside.size() - 14] = 0xF0;  // the rectangle claims more words than there are
  std::vector<std::uint8_t> tiny = BoxWmf().Bytes;
  // A size of two words is less than the three that the size and the function take by themselves.
  // A reader that stepped on by such a size would lose its place in the file.
  tiny.insert(tiny.end(), {2, 0, 0, 0, 0x1B, 0x04});
  TEmfBuilder e(100, 100, 1);
  e.Record(43, {0, 0, 1, 1});
  std::vector<std::uint8_t> emf = e.Finish();
  // 0xFFFC is a multiple of four, so the size is well formed and only the check against the end of
  // the file can refuse it. The header takes 88 bytes, and a record's size stands four bytes into
  // it.
  emf[88 + 4] = 0xFC, emf[88 + 5] = 0xFF;  // a record running past the end
  std::vector<std::uint8_t> odd = TEmfBuilder(100, 100, 1).Finish();
  odd[88 + 4] = 10;  // not a multiple of four
  const TCase cases[] = {
      {"ten bytes", std::vector<std::uint8_t>(10, 0xFF), "header"},
      {"wmf record outside", outside, "outside"},
      {"wmf record too small", tiny, "impossible size"},
      {"emf record outside", emf, "outside"},
      {"emf odd record", odd, "impossible size"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMetafile m;
    try {
      m.Load(c.bytes.data(), c.bytes.size());
      FAIL() << "accepted";
    } catch (const EInvalidPicture& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    // A refused load must not leave a half-read metafile behind.
    EXPECT_TRUE(m.Empty());
  }
}

TEST(EnhancedMetafile, EmptyFrameWithExtremeBoundsClampsItsSize) {
  // An empty frame falls back on the bounds in device pixels; the extremes of
  // 32-bit bounds and device sizes must not overflow.
  std::vector<std::uint8_t> bytes = TEmfBuilder(0, 0, 1).Finish();
  // Writes a 32-bit value in little-endian order; the cast to unsigned keeps the shifts of
  // negative values well defined.
  const auto put = [&bytes](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  // The width is right minus left, 2^32 - 1, which does not fit into 32 bits.
  put(8, INT32_MIN), put(12, INT32_MIN), put(16, INT32_MAX), put(20, INT32_MAX);  // bounds
  // One device pixel is declared 2^31 - 1 millimetres wide. The frame would then be about 9.2e20
  // hundredths of a millimetre, beyond 64 bits as well, so the result has to be clamped.
  put(72, 1), put(76, 1), put(80, INT32_MAX), put(84, INT32_MAX);                  // pixels, millimetres
  TMetafile m;
  m.Load(bytes.data(), bytes.size());
  EXPECT_EQ(m.FrameSize(), (TSize{INT32_MAX, INT32_MAX}));
}

TEST(Metafile, DamagedRecordsAreSkippedAndReported) {
  TWmfBuilder b = BoxWmf();
  b.Record(0x0324, {30000, 1, 1});               // polygon claiming 30,000 points
  b.Record(0x012D, {900});                        // select an object that does not exist
  for (int i = 0; i < 3000; ++i) b.Record(0x001E, {});  // saves past any sane depth
  // This record is sound in spite of its extreme coordinates, and it is the one drawing call
  // expected below. It shows that playing goes on after the damaged polygon and selection.
  b.Record(0x041B, {32767, 32767, -32768, -32768});
  // Restores to levels that the saves before do not simply undo: far below the stack, then an
  // absolute level. Played still expects the canvas back in its first state.
  b.Record(0x0127, {static_cast<std::uint16_t>(-32768)});
  b.Record(0x0127, {5});
  std::vector<int> font = {32767, 0, 0, 0, 400, 0, 0, 0, 0};
  b.Record(0x02FB, font);                        // a font without its face name
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {0, 0, 100, 50}, canvas);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::Rectangle);
  EXPECT_NE(wmf.PlayProblem().find("damaged records"), std::string::npos);
}

// The \wmetafile pictures of the corpus: hex after the picture's control words.
std::vector<std::uint8_t> FirstPictureBytes(const std::string& rtf) {
  std::size_t at = rtf.find("\\wmetafile");
  std::vector<std::uint8_t> bytes;
  if (at == std::string::npos) return bytes;
  // Depth counts the groups opened since the control word, and nibble holds a first hex digit that
  // waits for its second, or -1.
  int depth = 0, nibble = -1;
  for (std::size_t i = at; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') ++depth;
    else if (c == '}') {
      // A closing brace at depth 0 ends the picture's own group; one of a nested group only lowers
      // the depth. Digits inside nested groups are not picture data and are passed over.
      if (depth-- == 0) break;
    } else if (c == '\\') {
      // Data after this word is binary and not hex, so nothing is returned. Other control words
      // are skipped whole, as their letters and numbers would otherwise be read as hex digits.
      if (rtf.compare(i, 4, "\\bin") == 0) return {};
      while (i + 1 < rtf.size() && std::isalnum(static_cast<unsigned char>(rtf[i + 1]))) ++i;
    } else if (depth == 0 && std::isxdigit(static_cast<unsigned char>(c))) {
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
      if (nibble < 0) nibble = v;
      else bytes.push_back(static_cast<std::uint8_t>(nibble * 16 + v)), nibble = -1;
    }
  }
  return bytes;
}

TEST(Metafile, CorpusPicturePlays) {
  TAVELMIR_REQUIRE_CORPUS();
  std::ifstream in(test::CorpusDir() + "/rtf/tika_testRTF_npeFromWMFInTikaServer.rtf", std::ios::binary);
  const std::string rtf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<std::uint8_t> bytes = FirstPictureBytes(rtf);
  // A missing picture or one in binary form gives no bytes and stops the test here, before the
  // load.
  ASSERT_GT(bytes.size(), 100u);
  TMetafile wmf;
  // The kind is given because the RTF control word names it, and the extents are set from outside
  // instead of being taken from a box in the data.
  wmf.Load(TMetafileKind::Windows, bytes.data(), bytes.size());
  wmf.SetPictureExtents(2000, 1000);
  TRecordingCanvas canvas;
  const auto calls = Played(wmf, {0, 0, 200, 100}, canvas);
  EXPECT_FALSE(calls.empty());
}

}  // namespace
}  // namespace tavelmir
