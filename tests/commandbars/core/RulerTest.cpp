/*
 * Tests the ruler's scale and snapping functions, its geometry and the edits made by dragging on
 * it. The editing tests build a ruler from a state with MakeRuler, find a handle through Geometry
 * and HitTest, and send mouse events to it. The ruler reports through callbacks, which store their
 * argument in a TEdits for the assertions. Positions are in pixels and the edited values in twips;
 * at the scale used here one pixel is 15 twips, so 96 pixels make 1440.
 */
#include "commandbars/core/Ruler.h"

#include <gtest/gtest.h>

#include "tests/commandbars/RulerStates.h"

#include <cmath>
#include <optional>

namespace tavelmir {
namespace {

// The page's left edge 30 pixels into the ruler, so the text starts at 150.
TRulerState LetterState() { return test::LetterRulerState({30, 30}); }

// The optionals separate a callback that never ran from one that ran with unchanged values, a
// difference several tests depend on.
struct TEdits {
  std::optional<TParFormat> Indents;
  std::optional<TPageParams> Margins;
  std::optional<TTabTable> Tabs;
  std::optional<TSectionParams> Columns;
  std::string Warning;
};

// The callbacks hold a reference to edits, so it must outlive the returned ruler. They do not
// capture the ruler itself, which may therefore be returned by value.
TRuler MakeRuler(const TRulerState& state, TEdits& edits, bool vertical = false) {
  TRuler ruler(vertical);
  ruler.Size = vertical ? TSize{24, 1200} : TSize{900, 24};
  ruler.Update(state);
  ruler.ApplyIndents = [&edits](const TParFormat& f) { edits.Indents = f; };
  ruler.ApplyMargins = [&edits](const TPageParams& p) { edits.Margins = p; };
  ruler.ApplyTabs = [&edits](const TTabTable& t) { edits.Tabs = t; };
  ruler.ApplyColumns = [&edits](const TSectionParams& c) { edits.Columns = c; };
  ruler.Warn = [&edits](const std::string& w) { edits.Warning = w; };
  return ruler;
}

// Goes through the midpoint before the target, so that the drag sees more than one move before the
// release.
void Drag(TRuler& ruler, TPoint from, TPoint to) {
  ruler.MouseDown(from);
  ruler.MouseMove({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
  ruler.MouseMove(to);
  ruler.MouseUp(to);
}

TEST(RulerScale, LabelsAndTicksFollowTheUnitAndZoomAt96Dpi) {
  // MajorStep is in hundredths of the unit. At 10 percent an inch is just 9.6 pixels, so the step
  // doubles to 200, or 19.2 pixels, and has no minor ticks. For centimetres, 96 / 2.54 gives
  // 37.795 pixels, and a quarter of that is 9.449.
  const struct {
    int32_t unit, zoom, major;
    double majorPx;
    int32_t subdivisions;
    double minorPx;
  } cases[] = {
      {ruInch, 100, 100, 96, 8, 12},    {ruInch, 25, 100, 24, 4, 6}, {ruInch, 10, 200, 19.2, 1, 0},
      {ruCm, 100, 100, 37.795, 4, 9.449}, {ruMm, 100, 2000, 75.59, 10, 7.559},
  };
  for (const auto& c : cases) {
    const TRulerScale s = RulerScaleFor(c.unit, c.zoom, 96);
    EXPECT_EQ(s.MajorStep, c.major) << c.unit << " " << c.zoom;
    EXPECT_NEAR(s.MajorPx, c.majorPx, 0.01) << c.unit << " " << c.zoom;
    EXPECT_EQ(s.Subdivisions, c.subdivisions) << c.unit << " " << c.zoom;
    EXPECT_NEAR(s.MinorPx, c.minorPx, 0.01) << c.unit << " " << c.zoom;
  }
}

TEST(RulerScale, SnapsToHalfSubdivisionsAndTheNearerStayValueWins) {
  // Steps are in twips: an inch of 1440 has eight subdivisions of 180, and half of one is 90.
  const struct {
    int32_t unit;
    double step;
  } steps[] = {{ruInch, 90}, {ruCm, 70.866}, {ruPoint, 60}, {ruPica, 120}, {ruMm, 56.693}};
  for (const auto& s : steps) {
    for (int n : {1, 3, 17}) {
      // Each multiple is rounded from the exact step, so the fraction does not build up: 17 *
      // 70.866 is 1204.7 and becomes 1205, whereas 17 times a rounded 71 would give 1207.
      const auto exact = static_cast<int32_t>(std::lround(n * s.step));
      EXPECT_EQ(SnapToScale(exact + 3, kMixed, s.unit), exact) << s.unit << " " << n;
      EXPECT_EQ(SnapToScale(exact - 3, kMixed, s.unit), exact) << s.unit << " " << n;
    }
  }
  EXPECT_EQ(SnapToScale(97, 100, ruInch), 100);  // 3 from the stay value, 7 from the step
  EXPECT_EQ(SnapToScale(93, 100, ruInch), 90);
  // With kMixed there is no stay value to compete, so 97 goes to the step at 90.
  EXPECT_EQ(SnapToScale(97, kMixed, ruInch), 90);
}

TEST(RulerGeometry, MirroredOddPagesShowTheOutsideMarginOnTheLeft) {
  TPageParams page = LetterState().Page;
  page.LeftMargin = 1000;
  page.RightMargin = 2000;
  page.MirrorMargins = 1;
  TPageParams even = page, odd = page;
  ShowPageSide(even, 0);
  ShowPageSide(odd, 1);
  EXPECT_EQ(even.LeftMargin, 1000);
  EXPECT_EQ(odd.LeftMargin, 2000);
  EXPECT_EQ(odd.RightMargin, 1000);
}

TEST(RulerGeometry, WhileAFooterIsEditedTheVerticalTextAreaIsTheFooterBand) {
  TRulerState s = LetterState();
  s.Band = TRulerBand::Footer;
  s.FooterHeightPx = 20;
  // 360 twips are 24 pixels, but the footer occupies the band from 48 to 68 pixels above the
  // page's bottom, so the margin cannot supply these bounds.
  s.Page.BottomMargin = 360;  // the footer reaches above the margin
  TEdits edits;
  TRuler ruler = MakeRuler(s, edits, true);
  const TRulerGeometry g = ruler.Geometry();
  // Footer bottom 0.5 inch above the page's bottom (1056 - 48), 20 pixels high; the grips take 3 each.
  EXPECT_EQ(g.Text.Top, 30 + 1008 - 20);
  EXPECT_EQ(g.Text.Bottom, 30 + 1008);
  EXPECT_EQ(g.TopMargin.Bottom, g.Text.Top - 3);
  EXPECT_EQ(g.BottomMargin.Top, g.Text.Bottom + 3);
}

TEST(RulerEditing, AMarginStopsAt40PercentAndAReleaseWithoutChangeAppliesNothing) {
  TEdits edits;
  TRuler ruler = MakeRuler(LetterState(), edits);
  const int32_t textLeft = ruler.Geometry().Text.Left;
  ASSERT_EQ(ruler.HitTest({textLeft - 2, 10}).Area, 3);
  Drag(ruler, {textLeft - 2, 10}, {textLeft - 2, 10});
  EXPECT_FALSE(edits.Margins);
  Drag(ruler, {textLeft - 2, 10}, {850, 10});
  ASSERT_TRUE(edits.Margins);
  // 4896 is 40 percent of the letter width of 12240 twips; the drag itself asked for far more. The
  // margin that was not dragged is reported as kMixed instead of its value.
  EXPECT_EQ(edits.Margins->LeftMargin, 4896);
  EXPECT_EQ(edits.Margins->RightMargin, kMixed);
}

TEST(RulerEditing, OnAMirroredOddPageTheLeftBoundaryEditsTheStoredRightMargin) {
  TRulerState s = LetterState();
  s.Page.MirrorMargins = 1;
  s.PageIndex = 1;
  TEdits edits;
  TRuler ruler = MakeRuler(s, edits);
  const int32_t textLeft = ruler.Geometry().Text.Left;
  // The drag of 48 pixels is 720 twips. It lands in RightMargin because the sides are swapped for
  // display on this page and must be swapped back for the edit.
  Drag(ruler, {textLeft - 2, 10}, {textLeft - 2 + 48, 10});
  ASSERT_TRUE(edits.Margins);
  EXPECT_EQ(edits.Margins->RightMargin, 1800 + 720);
  EXPECT_EQ(edits.Margins->LeftMargin, kMixed);
}

TEST(RulerEditing, TheLeftIndentKeepsTheFirstLineAndIndentsAlwaysApply) {
  TRulerState s = LetterState();
  s.Common[psFirstIndent] = 360;
  s.CaretFormat = s.Common;
  TEdits edits;
  TRuler ruler = MakeRuler(s, edits);
  const TRulerGeometry g = ruler.Geometry();
  const int32_t x = g.Text.Left;
  ASSERT_EQ(ruler.HitTest({x, g.Box.Bottom - 3}).Area, 8);
  Drag(ruler, {x, g.Box.Bottom - 3}, {x, g.Box.Bottom - 3});
  ASSERT_TRUE(edits.Indents);  // unchanged, still handed over
  EXPECT_EQ((*edits.Indents)[psLeftIndent], 0);
  // The first-line indent is relative to the left indent. Moving the left one by 1440 must lower
  // it to 360 - 1440 = -1080 to keep the first line where it stands.
  Drag(ruler, {x, g.Box.Bottom - 3}, {x + 96, g.Box.Bottom - 3});
  EXPECT_EQ((*edits.Indents)[psLeftIndent], 1440);
  EXPECT_EQ((*edits.Indents)[psFirstIndent], 360 - 1440);
  EXPECT_EQ((*edits.Indents)[psRightIndent], kMixed);
  // The box below moves both.
  Drag(ruler, {x, g.Box.Bottom + 3}, {x + 96, g.Box.Bottom + 3});
  EXPECT_EQ((*edits.Indents)[psLeftIndent], 1440);
  EXPECT_EQ((*edits.Indents)[psFirstIndent], 360);
}

TEST(RulerEditing, AStopDraggedOffIsRemovedAndThe51stIsRefused) {
  TRulerState s = LetterState();
  s.Tabs = {PackTabStop(1440, tkLeft, tlNone)};
  TEdits edits;
  TRuler ruler = MakeRuler(s, edits);
  const TRulerGeometry g = ruler.Geometry();
  const TPoint stop{g.Text.Left + 96 + 1, g.Box.Bottom - 2};
  ASSERT_EQ(ruler.HitTest(stop).Area, 11);
  // A y of 200 is far below the 24-pixel ruler, which counts as dragging the stop off.
  Drag(ruler, stop, {stop.X, 200});
  ASSERT_TRUE(edits.Tabs);
  EXPECT_TRUE(edits.Tabs->Stops.empty());

  s.Tabs.clear();
  // The fifty stops end at 1000 twips, about 67 pixels, so the click at 300 hits none of them and
  // asks for a new stop.
  for (int i = 1; i <= 50; ++i) s.Tabs.push_back(PackTabStop(i * 20, tkLeft, tlNone));
  TEdits full;
  TRuler crowded = MakeRuler(s, full);
  crowded.MouseDown({g.Text.Left + 300, 10});
  crowded.MouseUp({g.Text.Left + 300, 10});
  EXPECT_FALSE(full.Tabs);
  EXPECT_NE(full.Warning.find("cannot exceed 50"), std::string::npos);

  // A click adds a stop of the current kind on the grid.
  TEdits one;
  s.Tabs.clear();
  TRuler empty = MakeRuler(s, one);
  empty.MouseDown({g.Text.Left + 96, 10});
  // The stop is already applied on the press, before any release.
  ASSERT_TRUE(one.Tabs);
  ASSERT_EQ(one.Tabs->Count(), 1);
  EXPECT_EQ(TabStopPosition(one.Tabs->Stops[0]), 1440);
}

TEST(RulerEditing, AGapDragKeepsBothColumnsAt720TwipsOrMore) {
  TRulerState s = LetterState();
  s.Columns.ColumnCount = 2;
  s.Columns.EqualWidth = 0;
  s.Columns.Columns[0] = {0, 3960, 720, 0, 0};
  s.Columns.Columns[1] = {0, 3960, 0, 0, 0};
  // Both ends of the 900-pixel ruler are tried as targets. A column of 3960 twips is 264 pixels
  // and the gap of 720 is 48, so the gap's centre lies 264 + 24 pixels into the text. The drag
  // only shifts width between the columns, which keeps their sum at 2 * 3960 = 7920.
  for (int32_t target : {0, 899}) {
    TEdits edits;
    TRuler ruler = MakeRuler(s, edits);
    const TRulerGeometry g = ruler.Geometry();
    const TPoint centre{g.Text.Left + 264 + 24, 11};
    ASSERT_EQ(ruler.HitTest(centre).Area, 19);
    Drag(ruler, centre, {target, 11});
    ASSERT_TRUE(edits.Columns) << target;
    EXPECT_GE(edits.Columns->Columns[0].Width, 720) << target;
    EXPECT_GE(edits.Columns->Columns[1].Width, 720) << target;
    EXPECT_EQ(edits.Columns->Columns[0].Width + edits.Columns->Columns[1].Width, 7920) << target;
    EXPECT_EQ(edits.Columns->BreakKind, 255);
  }
}

TEST(RulerEditing, CancelEndsADragWithoutAnEdit) {
  TEdits edits;
  TRuler ruler = MakeRuler(LetterState(), edits);
  const TRulerGeometry g = ruler.Geometry();
  ruler.MouseDown({g.Text.Left, g.Box.Bottom + 3});
  ruler.MouseMove({g.Text.Left + 96, g.Box.Bottom + 3});
  EXPECT_EQ(ruler.DragMode(), 2);
  EXPECT_TRUE(ruler.GuideShown());
  ruler.CancelMode();
  // The release still arrives after the cancel and must not apply the abandoned drag.
  ruler.MouseUp({g.Text.Left + 96, g.Box.Bottom + 3});
  EXPECT_EQ(ruler.DragMode(), 0);
  EXPECT_FALSE(ruler.GuideShown());
  EXPECT_FALSE(edits.Indents);
}

}  // namespace
}  // namespace tavelmir
