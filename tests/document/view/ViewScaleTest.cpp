/*
 * Checks the view's arithmetic and state: unit conversions, zoom limits and fit modes, zooming
 * about a point, scroll clamping, print preview, page count changes and the fate of the window.
 * Most cases create a windowed document over a fake host, set sizes or switches directly, make one
 * change and read the result back. Lengths are in twips, 1440 to the inch, and the screen has 96
 * pixels per inch, so 15 twips make a pixel at 100 %. A scroll position is the distance from the
 * extent's origin to the view's upper left corner.
 */
#include <gtest/gtest.h>

#include "tests/document/ViewFakes.h"
#include "document/model/Document.h"

namespace tavelmir {
namespace {

using test::TColumnOfPages;
using test::TWindowHost;

TEST(ViewConversions, RoundHalfUpAtTheirResolutions) {
  TDocument doc;  // 96 pixels per inch, 100 %
  struct {
    int32_t Twips, Pixels;
  } const screen[] = {{720, 48}, {727, 48}, {728, 49}, {0, 0}, {1440, 96}, {-727, -48}, {-728, -48}};
  // 727 twips are 48.47 pixels and give 48; 728 are 48.53 and give 49. Negative lengths do not
  // mirror this: -728 gives -48.
  for (const auto& c : screen) EXPECT_EQ(doc.TwipsToScreenPixels(c.Twips), c.Pixels) << c.Twips;
  EXPECT_EQ(doc.ScreenPixelsToTwips(48), 720);
  EXPECT_EQ(doc.ScaledTwipsToScreenPixels(1440, 50), 48);
  // Size 24 is in half points: 12 points at 96 pixels per inch are 16 pixels. Font heights are
  // returned negative.
  EXPECT_EQ(doc.ScreenFontHeight(24), -16);

  doc.SetZoom(150);
  // Zoom is folded into the resolution, 96 x 1.5 = 144, so conversions without "Screen" in their
  // name include it.
  EXPECT_EQ(doc.PixelsPerInchY, 144);
  EXPECT_EQ(doc.TwipsToPixelsY(720), 72);
  EXPECT_EQ(doc.ApplyZoomY(1), 2);  // 1.5 rounds up
  EXPECT_EQ(doc.ApplyZoomY(10), 15);
  EXPECT_EQ(doc.PixelsToTwipsY(144), 1440);

  doc.SetZoom(10);
  // One point at 10 % would be about 0.13 pixels, so the minimum applies.
  EXPECT_EQ(doc.ZoomedFontHeight(2), -3);  // at least three pixels
  EXPECT_EQ(doc.ApplyZoomY(5), 1);         // 0.5 rounds up
}

TEST(ViewZoom, RequestsAreClampedToTenToFiveHundred) {
  TDocument doc;
  doc.SetZoom(1000);
  EXPECT_EQ(doc.Zoom, 500);
  doc.SetZoom(5);
  EXPECT_EQ(doc.Zoom, 10);
  // Zooming also refreshes the sections' pixel sizes; 12240 twips is the width of a letter page.
  EXPECT_EQ(doc.Section(0).Page.PageWidthZoomed, doc.TwipsToPixelsX(12240));
}

TEST(ViewZoom, FitModesUseTheTextAreaAndTheLargestPage) {
  TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  ASSERT_NE(host.Window, nullptr);
  // The fit calculation uses the page's pixel sizes, so they are computed first.
  doc.UpdatePageMetrics();  // letter page: 816 x 1056 screen pixels, text 576 wide
  struct {
    uint8_t Mode;
    int32_t Width, Height, Zoom;
    bool ByHeight;
  } const cases[] = {
      {fmPageWidth, 800, 600, 95, false},
      {fmTextWidth, 800, 600, 132, false},
      {fmWholePage, 800, 600, 54, true},    // the window is shorter than the page
      {fmWholePage, 800, 2000, 95, true},   // tall enough: the width decides
      {fmTwoPages, 800, 2000, 47, true},
      {fmPageWidth, 20, 600, 10, false},    // clamped to 10 %
      {fmNone, 800, 600, 77, false},        // the stored zoom
  };
  for (const auto& c : cases) {
    host.Window->Width = c.Width;
    host.Window->Height = c.Height;
    doc.FitMode = c.Mode;
    // An arbitrary stored zoom, set again for each case, which just fmNone is expected to return.
    doc.Zoom = 77;
    // Cleared so that a flag set by the previous case cannot be taken for this one's.
    doc.SetSwitch(TDocSwitch::FitByPageHeight, false);
    EXPECT_EQ(doc.CalcFitZoom(), c.Zoom) << int(c.Mode) << " " << c.Width << "x" << c.Height;
    if (c.Mode != fmNone) {
      EXPECT_EQ(doc.Switch(TDocSwitch::FitByPageHeight), c.ByHeight);
    }
  }
}

TEST(ViewZoom, ZoomingAtAPointKeepsThatPointUnderTheMouse) {
  TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.SetViewLayout(std::make_unique<TColumnOfPages>());
  for (int i = 0; i < 3; ++i) doc.Pages.push_back(std::make_unique<TPage>(&doc, i));
  doc.UpdateSectionPixelMetrics();
  doc.ViewLayout().LayoutPageGrid(doc);
  // Done after the layout, because the position is clamped to the extent which that produces.
  doc.SetScrollPos({0, 1100});  // within page 1
  const TDocument::TZoomAnchor anchor{{300, 250}, 1};
  const TRect before = doc.Pages[1]->Rect;
  // The distance from the page's corner to the mouse is view point plus scroll position minus page
  // corner. Going from 100 to 200 % must double it while the view point stays the same.
  const int32_t relX = anchor.ViewPoint.X + doc.ScrollPos.X - before.Left;
  const int32_t relY = anchor.ViewPoint.Y + doc.ScrollPos.Y - before.Top;
  doc.SetZoomAt(200, &anchor);
  ASSERT_EQ(doc.Zoom, 200);
  // Read again, because zooming lays the pages out anew.
  const TRect after = doc.Pages[1]->Rect;
  EXPECT_EQ(anchor.ViewPoint.X + doc.ScrollPos.X - after.Left, relX * 2);
  EXPECT_EQ(anchor.ViewPoint.Y + doc.ScrollPos.Y - after.Top, relY * 2);
}

TEST(ViewScroll, PositionsAreClampedToTheExtent) {
  TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.Extent = {0, 0, 1000, 2000};
  TPoint p{-5, 5000};
  doc.ClampScrollPos(p);
  // The limits are the extent less a view of 800 x 600: 1000 - 800 = 200 across and 2000 - 600 =
  // 1400 down.
  EXPECT_EQ(p, (TPoint{0, 1400}));
  p = {500, 100};
  doc.ClampScrollPos(p);
  EXPECT_EQ(p, (TPoint{200, 100}));
  doc.SetSwitch(TDocSwitch::ScrollUnclamped, true);
  p = {-5, 5000};
  doc.ClampScrollPos(p);
  // With this switch on, even a negative position passes through unchanged.
  EXPECT_EQ(p, (TPoint{-5, 5000}));
  doc.SetSwitch(TDocSwitch::ScrollUnclamped, false);

  // A vertical move scrolls the window; one that only stores it does not.
  doc.SetScrollPos({0, 100});
  EXPECT_EQ(host.Window->Scrolls, 1);
  doc.SetSwitch(TDocSwitch::ScrollStoresOnly, true);
  doc.SetScrollPos({0, 300});
  EXPECT_EQ(host.Window->Scrolls, 1);
  EXPECT_EQ(doc.ScrollPos, (TPoint{0, 300}));
}

TEST(ViewPreview, EnteringAndLeavingRestoresViewSettingsAndScroll) {
  TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  // Large enough that the scroll position set below is not clamped.
  doc.Extent = {0, 0, 5000, 5000};
  doc.SetZoom(120);
  doc.SetScrollPos({30, 400});
  doc.SetSwitch(TDocSwitch::ShowMarks, true);
  doc.PreviewSettings = {false, 50, fmNone};
  doc.SetPreviewMode(true);
  EXPECT_TRUE(doc.PrintPreview);
  EXPECT_EQ(doc.Zoom, 50);
  EXPECT_FALSE(doc.Switch(TDocSwitch::ShowMarks));
  // A zoom chosen in preview goes into the preview's settings, so the 120 % of the normal view is
  // still there to return to.
  doc.SetZoom(75);  // remembered as the preview's zoom
  EXPECT_EQ(doc.PreviewSettings.Zoom, 75);
  doc.SetPreviewMode(false);
  EXPECT_EQ(doc.Zoom, 120);
  EXPECT_TRUE(doc.Switch(TDocSwitch::ShowMarks));
  EXPECT_EQ(doc.ScrollPos, (TPoint{30, 400}));
}

TEST(ViewPages, ACountChangeDuringPaintingAsksForAnotherPaint) {
  TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.InsertSection(0).Page.PageWidth = 20000;  // mixed page sizes always redraw
  doc.SetSwitch(TDocSwitch::ViewPainting, true);
  doc.SetViewPageCount(120);
  EXPECT_EQ(doc.ViewPageCount, 120);
  // A change of count in the middle of a paint leaves a request for a further paint, since the
  // current one began with the old count.
  EXPECT_TRUE(doc.Switch(TDocSwitch::PaintAgain));
  // Switches saved during the call have all been restored.
  EXPECT_EQ(doc.SwitchStackDepth(), 0);
}

TEST(ViewWindow, ADestroyedDocumentDetachesItsWindowUnlessToldToFreeIt) {
  TWindowHost host;
  {
    TDocument doc(TDocumentKind::Windowed, host);
    EXPECT_TRUE(doc.Switch(TDocSwitch::HasWindow));
    // A new windowed document assumes 100 pages before any have been built.
    EXPECT_EQ(doc.ViewPageCount, 100);
  }
  // On destruction the window is handed back to the host, which holds it in Released.
  ASSERT_NE(host.Released, nullptr);
  EXPECT_TRUE(static_cast<test::TFakeWindow&>(*host.Released).Detached);
  // Emptied so that the check after the second document sees just what that document released.
  host.Released.reset();
  {
    TDocument doc(TDocumentKind::Windowed, host);
    doc.SetSwitch(TDocSwitch::FreeWindowAtOnce, true);
  }
  // With FreeWindowAtOnce set, nothing is handed back to the host.
  EXPECT_EQ(host.Released, nullptr);
}

}  // namespace
}  // namespace tavelmir
