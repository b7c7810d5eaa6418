/*
 * Exercises drawing surfaces, cursors and status icons without a window system: a recording
 * factory supplies the canvases while its scope object lives, and two small subclasses record what
 * the cursor manager asks for. The surface tests change a size and then check whether the old
 * pixels were kept or made anew. The cursor tests start from bytes in memory, parse them into an
 * image and draw that image over a background colour. Bad input ends in EError from the parser and
 * in EAbort from the image class, so the two layers have to be tested apart.
 */
#include "foundation/drawing/DrawingSurfaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "foundation/drawing/CursorFile.h"
#include "foundation/drawing/CursorImage.h"
#include "foundation/drawing/Cursors.h"
#include "foundation/Errors.h"
#include "foundation/services/StatusIcons.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/RecordingCanvasFactory.h"
#include "support/CursorFiles.h"

namespace tavelmir {
namespace {

TEST(ServiceBitmap, HasNoSurfaceUntilAWindowRaisesTheCaps) {
  TRecordingCanvasFactory factory;
  TCanvasFactoryScope scope(factory);
  TServiceBitmap first;
  TServiceBitmap second;
  first.SetSize(500, 300);
  EXPECT_EQ(first.Canvas(), nullptr);
  EXPECT_EQ(ServiceCanvas(), nullptr);

  // The caps limit each axis by itself: a width of 500 is cut to 400, while a height of 300 is
  // under 350 and stays, which gives the 400 by 300 expected below.
  first.RaiseCaps(400, 350);
  first.SetSize(500, 300);
  ASSERT_NE(first.Canvas(), nullptr);
  EXPECT_EQ(first.Canvas()->Size(), (TSize{400, 300}));
  EXPECT_EQ(first.Canvas()->BackMode(), TBackMode::Transparent);
  EXPECT_EQ(ServiceCanvas(), first.Canvas());

  // The same size again rebuilds the surface (after a colour change).
  first.SetSize(400, 300);
  // One surface came from 500 by 300 cut down to 400 by 300 and one from the call just above. The
  // SetSize() before the caps were raised made none.
  EXPECT_EQ(factory.Created.size(), 2u);
  // A zero width leaves no surface at all, so a canvas pointer taken earlier must not be used
  // after such a call.
  first.SetSize(0, 300);
  EXPECT_EQ(first.Canvas(), nullptr);
  first.RaiseCaps(100, 100);  // caps never shrink
  EXPECT_EQ(first.MaxWidth(), 400);
}

TEST(DIBBitmap, KeepsDeepSurfacesAt24BitsAndResizesOnDemand) {
  TRecordingCanvasFactory factory;
  TCanvasFactoryScope scope(factory);
  for (int bits : {16, 32}) EXPECT_EQ(TDIBBitmap(bits).BitCount(), 24);

  TDIBBitmap dib(24);
  dib.Width = 10;
  dib.Height = 4;
  // Width and Height are set first, and Resize() then brings the bitmap into line with both of
  // them in one step.
  dib.Resize();
  EXPECT_EQ(dib.Bitmap().Width(), 10);
  // Rows are padded to a multiple of four bytes: 10 pixels of 3 bytes make 30, rounded up to 32.
  EXPECT_EQ(dib.Bitmap().Stride(), 32u);
  ASSERT_NE(dib.Canvas(), nullptr);
  // The address is taken before the second Resize(), because an equal address afterwards shows
  // that the pixel store was not replaced.
  const std::uint8_t* bits = dib.Bits();
  dib.Resize();  // same size: the same pixels
  EXPECT_EQ(dib.Bits(), bits);

  TDIBBitmap mono(1);
  mono.Width = 3;
  mono.Height = 3;
  mono.Resize();
  // The order of the two entries matters: index 0 draws black and index 1 draws white.
  EXPECT_EQ(mono.Bitmap().Palette(), (std::vector<TColor>{kBlack, kWhite}));
  TDIBBitmap eight(8);
  eight.Width = eight.Height = 1;
  eight.Resize();
  EXPECT_EQ(eight.Bitmap().Palette().size(), 256u);
}

TEST(CaretBitmap, RebuildsOnlyOnASizeChange) {
  TCaretBitmap caret;
  caret.SetSize(2, 18);
  // The mark sits in the last column and row of a 2 by 18 bitmap. It survives a repeated size and
  // is gone after the width becomes 3, since a rebuilt bitmap starts at index 0.
  caret.Bitmap().SetIndex(1, 17, 1);
  caret.SetSize(2, 18);
  EXPECT_EQ(caret.Bitmap().GetIndex(1, 17), 1u);
  caret.SetSize(3, 18);
  EXPECT_EQ(caret.Bitmap().GetIndex(1, 17), 0u);
  EXPECT_EQ(caret.Bitmap().BitCount(), 1);
}

// Counts installed shapes and keeps the last number made current, so a test can tell a fresh load
// from a cursor that was already there.
class TCountingCursorPlatform : public TCursorPlatform {
 public:
  void InstallCursor(int, const TCursorShape&) override { ++Installs; }
  void MakeCurrent(int number) override { Current = number; }
  int Installs = 0;
  int Current = 0;
};

class TRecordingControl : public TCursorControl {
 public:
  void SetCursorNumber(int number) override { Number = number; }
  int Number = 0;
};

TEST(CursorManager, LoadsEachCursorOnceAndMakesItCurrent) {
  TCountingCursorPlatform platform;
  TCursorManager manager(platform);
  TRecordingControl control;
  manager.SetControlCursor(control, 13);
  manager.SetControlCursor(control, 13);
  EXPECT_EQ(platform.Installs, 1);
  EXPECT_EQ(control.Number, 13);
  EXPECT_EQ(platform.Current, 13);
  manager.SetControlCursor(control, -4);  // a standard cursor: nothing to load
  EXPECT_EQ(platform.Installs, 1);
  EXPECT_EQ(control.Number, -4);
  // No program cursor has the number 39, and the manager throws instead of letting a number
  // without a shape through.
  EXPECT_THROW(manager.EnsureCursor(39), EError);
}

TEST(CursorShapes, EveryProgramCursorHasANameAndAShapeAroundItsHotSpot) {
  EXPECT_EQ(CursorResourceName(1), "NormalCaret");
  EXPECT_EQ(CursorResourceName(37), "WheelScl_11_Static");
  EXPECT_EQ(CursorResourceName(38), "DragRemove");
  EXPECT_TRUE(CursorResourceName(0).empty());
  for (int n = kFirstCursor; n <= kLastCursor; ++n) {
    const TCursorShape shape = MakeCursorShape(n);
    // Ink counts the pixels that are not clear. More than ten of them rules out a shape that is
    // empty or almost so.
    int ink = 0;
    for (TCursorPixel p : shape.Pixels) ink += p != TCursorPixel::Clear;
    EXPECT_GT(ink, 10) << CursorResourceName(n);
    EXPECT_GE(shape.HotSpot.X, 0);
    EXPECT_LT(shape.HotSpot.X, TCursorShape::kSize);
  }
  // Two different wheel directions look different.
  EXPECT_NE(MakeCursorShape(28).Pixels, MakeCursorShape(36).Pixels);
}

using test::Animated;
using test::TinyCursor;

TEST(CursorFile, DrawsTheCursorOverItsBackground) {
  const TCursorFileImage cursor = ReadCursorFile(TinyCursor());
  EXPECT_EQ(cursor.HotSpot, (TPoint{1, 0}));
  const TColor face = 0xF0F0F0;
  // The four corner pixels of the tiny cursor show the possible outcomes: (0, 0) is painted white,
  // (1, 0) and (0, 1) let the background through, and (1, 1) inverts it, turning 0xF0F0F0 into
  // 0x0F0F0F. Beyond the cursor's own pixels the background stays.
  const TBitmap drawn = DrawCursorOver(cursor, face, 32);
  EXPECT_EQ(drawn.GetPixel(0, 0), kWhite);
  EXPECT_EQ(drawn.GetPixel(1, 0), face);
  EXPECT_EQ(drawn.GetPixel(0, 1), face);
  EXPECT_EQ(drawn.GetPixel(1, 1), face ^ kWhite);
  EXPECT_EQ(drawn.GetPixel(31, 31), face);

  const TCursorFileImage first = ReadCursorFile(Animated(TinyCursor()));
  EXPECT_EQ(DrawCursorOver(first, face, 32), drawn);
}

TEST(CursorFile, EveryTruncationIsRefusedWithAMessage) {
  for (const auto& whole : {TinyCursor(), Animated(TinyCursor())})
    for (std::size_t n = 0; n < whole.size(); ++n) {
      // The length runs from zero to one byte less than the whole, so empty input is covered and
      // the complete, valid file is left out.
      const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_THROW(ReadCursorFile(part), EError) << n;
    }
  std::vector<std::uint8_t> hostile = TinyCursor();
  // The directory header takes 6 bytes and the offset field starts 12 bytes into the first entry,
  // so byte 18 is its lowest byte.
  hostile[18] = 0xF0;  // image offset far past the end
  EXPECT_THROW(ReadCursorFile(hostile), EError);
}

TEST(CursorImage, LoadsAtTheSystemCursorSizeAndEndsSilentlyOnFailure) {
  TCursorImage image;
  image.LoadFromBytes(TinyCursor());
  EXPECT_EQ(image.Bitmap().Width(), 32);
  EXPECT_EQ(image.Bitmap().GetPixel(1, 1), kBlack);  // inverted white
  // A missing file and unreadable bytes both surface as EAbort, so a caller cannot tell the two
  // causes apart by the exception type.
  EXPECT_THROW(image.LoadFromFile("/nonexistent/folder/arrow.cur"), EAbort);
  const std::vector<std::uint8_t> junk = {1, 2, 3};
  EXPECT_THROW(image.LoadFromBytes(junk), EAbort);
}

TEST(StatusBarIcons, MadeOnFirstRequestWithTheirHints) {
  TStatusBarIcons icons;
  const TStatusBarIcon& encrypted = icons.GetIcon(5);
  EXPECT_EQ(encrypted.Hint, "Encrypted");
  // Addresses are compared, not contents: the second request must return the icon already made,
  // and the reference taken above must still be good.
  EXPECT_EQ(&icons.GetIcon(5), &encrypted);
  EXPECT_EQ(icons.GetIcon(0).Hint, "Newly created document");
  EXPECT_EQ(icons.GetIcon(3).Hint, "Restored from Safe Copy");
  EXPECT_EQ(encrypted.Bitmap.Width(), 16);
  EXPECT_TRUE(encrypted.Bitmap.Transparent);
  EXPECT_NE(encrypted.Bitmap.GetPixel(5, 8), TStatusBarIcons::kTransparent);
  EXPECT_EQ(icons.GetSpellCheckBitmap().Height(), 16);
  EXPECT_THROW(icons.GetIcon(6), EError);
}

}  // namespace
}  // namespace tavelmir
