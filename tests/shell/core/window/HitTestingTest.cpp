/*
 * Checks how a point in the window is turned into a place in the document: the page, the column,
 * the character in a line, and the Click and Type plan for empty space. Positions are plain
 * numbers and the pages are lambdas over a small counter, so no document or window is needed.
 * Distances are given at 100 % zoom and must scale with it.
 */
#include "shell/core/window/HitTesting.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(HitTesting, DistancesGoThroughTwips) {
  // 19 x 14.4 twips is 273.6, rounded to 274; at 15 twips a pixel that is 18.27, so the next line
  // expects 18 and not 19.
  EXPECT_EQ(HitDistanceTwips(19), 274);
  EXPECT_EQ(HitDistancePixels(19, 100), 18);
  EXPECT_EQ(HitDistancePixels(50, 100), 48);
  EXPECT_EQ(HitDistancePixels(19, 200), 37);  // 274 twips at 200 %: 36.53, halves up
}

TEST(HitTesting, OffsetsInALine) {
  // "ab c": a 0-10, b 10-20, the space 20-26, c 26-36; the line starts at 30.
  THitLine line{{30, 40, 50, 56, 66}, "ab c"};
  struct Case {
    int x;
    THitArea area;
    bool inWidth;
    int position, under, charPosition;
  };
  const Case cases[] = {
      {45, haText, true, 2, 1, 1},                    // halfway takes the right boundary
      {44, haText, true, 1, 1, 1},
      {53, haText, true, 3, 2, kHitNoCharacter},      // over the space; position still filled
      {30, haText, true, 0, 0, 0},
      {25, haText, false, 0, 0, 0},                   // 5 pixels left of the line
      {20, haText, false, 0, 0, 0},                   // 10: still the text
      {19, haLeftOfLine, false, 0, 0, 0},             // 11: the selection bar
      {80, haPastLineEnd, false, 4, 3, 3},
  };
  for (const Case& c : cases) {
    // Position is the caret boundary nearest to x, while UnderPoint is the character x lies on: 45
    // is the middle of b (40-50), so the caret goes to 2 but the character is 1.
    const THitInLine hit = HitTestLine(line, c.x, 100);
    EXPECT_EQ(hit.Area, c.area) << c.x;
    EXPECT_EQ(hit.InLineWidth, c.inWidth) << c.x;
    EXPECT_EQ(hit.Position, c.position) << c.x;
    EXPECT_EQ(hit.UnderPoint, c.under) << c.x;
    EXPECT_EQ(hit.CharPosition, c.charPosition) << c.x;
  }
  // The line starts at 30, so x = 11 is 19 pixels left of it; the limit of 10 pixels doubles with
  // the zoom.
  EXPECT_EQ(HitTestLine(line, 11, 200).Area, haText) << "19 pixels at 200 % is within 20";
}

TEST(HitTesting, PageSearchPaginatesUntilAPageHoldsThePointOrNoneIsAdded) {
  struct {
    int laidOut = 2;
    int total = 5;
    int paginations = 0;
  } doc;
  THitPages pages;
  pages.Count = [&] { return doc.laidOut; };
  // Pages are 100 high with gaps of 10, so page 3 covers 330 to 429.
  pages.Contains = [](int index, std::int32_t y) { return y >= index * 110 && y < index * 110 + 100; };
  pages.Bottom = [](int index) { return index * 110 + 100; };
  pages.FullyPaginated = [&] { return false; };  // the switch lags: only added pages count
  pages.PaginateOne = [&] {
    ++doc.paginations;
    if (doc.laidOut < doc.total) ++doc.laidOut;
  };
  EXPECT_EQ(FindHitPage(pages, 50), 0);
  // 105 lies above the bottom of the last page laid out, 210, so laying out more pages could not
  // help.
  EXPECT_EQ(FindHitPage(pages, 105), -1) << "between pages";
  EXPECT_EQ(doc.paginations, 0);
  // Only pages 0 and 1 exist so far; two steps are needed before page 3 holds 340.
  EXPECT_EQ(FindHitPage(pages, 3 * 110 + 10), 3);
  EXPECT_EQ(doc.laidOut, 4);
  // The third step adds the last page, the fourth adds none.
  EXPECT_EQ(FindHitPage(pages, 100'000), -1);
  EXPECT_EQ(doc.laidOut, 5);
  EXPECT_EQ(doc.paginations, 4) << "one step that added nothing ends the search";
}

TEST(HitTesting, ColumnGapPicksTheNearerColumn) {
  const std::vector<TColumnSpan> columns{{0, 200}, {240, 440}};
  // 215 is 15 past the first column and 25 before the second; 220 below is 20 from both and stays
  // with the first.
  EXPECT_EQ(NearerColumn(columns, 215), 0);
  EXPECT_EQ(NearerColumn(columns, 225), 1);
  EXPECT_EQ(NearerColumn(columns, 220), 0) << "strictly nearer wins";
  EXPECT_EQ(NearerColumn(columns, 300), 1);
}

// A Letter page at 100 %: 1-inch margins, the text 624 pixels wide.
TClickTypeInput EmptyParagraphAt(int xFromMargin) {
  TClickTypeInput in;
  in.LeftMargin = 96;
  in.RightMargin = 96 + 624;
  in.TopMargin = 96;
  in.BottomMargin = 960;
  in.TextWidth = 624;
  in.EmptyParagraph = true;
  in.X = 96 + xFromMargin;
  // Above LineBottom, so the click is on the paragraph's own line and needs no added paragraphs.
  in.Y = 110;
  in.LineBottom = 114;
  in.HitParagraph = 4;
  return in;
}

TEST(HitTesting, ClickAndTypeZones) {
  using A = std::vector<TClickTypeAction>;
  struct Case {
    const char* what;
    TClickTypeInput in;
    TClickTypeCursor cursor;
    A actions;
  };
  TClickTypeInput below = EmptyParagraphAt(200);
  below.EmptyParagraph = false;
  below.MayAddParagraphs = true;
  below.Y = 160;
  // Added lines end at 132, 150 and 168; the third is the first to reach Y = 160, so three
  // paragraphs are added.
  below.FirstAddedLine = 18;
  below.AddedLine = 18;
  TClickTypeInput belowCentre = below;
  belowCentre.X = 96 + 312;
  TClickTypeInput hanging = EmptyParagraphAt(200);
  hanging.LeftIndent = 48;
  // The first line starts at 48 - 48 = 0, left of the indent, which is why this plan has one tab
  // more than the same click without indents.
  hanging.FirstIndent = -48;
  // Tab stops and indents are in twips, 15 to a pixel: 200 pixels give 3000 and 48 give 720.
  // Alignment 0 is left, 1 centre and 2 right.
  const Case cases[] = {
      {"first-line zone", EmptyParagraphAt(48), ctcFirstLine,
       A{{ctSetAlignment, 0, 0}, {ctSetFirstIndent, 720, 0}}},
      {"right zone", EmptyParagraphAt(600), ctcRight, A{{ctSetAlignment, 2, 0}}},
      {"centre zone", EmptyParagraphAt(312), ctcCentre, A{{ctSetAlignment, 1, 0}}},
      {"left zone with a tab", EmptyParagraphAt(200), ctcLeft,
       A{{ctSetAlignment, 0, 0}, {ctClearTabsFrom, 0, 0}, {ctSetTabStop, 3000, 0}, {ctInsertTab, 0, 0}}},
      {"hanging indent: a second tab", hanging, ctcLeft,
       A{{ctSetAlignment, 0, 0}, {ctClearTabsFrom, 0, 0}, {ctSetTabStop, 3000, 0}, {ctInsertTab, 0, 0},
         {ctInsertTab, 1, 0}}},
      {"below the text adds paragraphs", below, ctcLeft,
       A{{ctAddParagraphs, 3, 0}, {ctSetAlignment, 0, 0}, {ctClearTabsFrom, 0, 0},
         {ctSetTabStop, 3000, 0}, {ctInsertTab, 0, 0}}},
      {"below the text, centred", belowCentre, ctcCentre, A{{ctAddParagraphs, 3, 0}, {ctSetAlignment, 1, 0}}},
      {"near the line start: nothing", EmptyParagraphAt(5), ctcNone, A{}},
  };
  for (const Case& c : cases) {
    const TClickTypePlan plan = PlanClickAndType(c.in);
    EXPECT_EQ(plan.Cursor, c.cursor) << c.what;
    // The order counts too: paragraphs are added before they are formatted, and old tab stops are
    // cleared before the new one is set.
    EXPECT_EQ(plan.Actions, c.actions) << c.what;
    EXPECT_EQ(plan.Available, c.cursor != ctcNone) << c.what;
  }
  // The hit paragraph 4 plus the three added.
  EXPECT_EQ(PlanClickAndType(below).Paragraph, 7);
}

TEST(HitTesting, NoClickAndTypePlanInsideASelectionOrOutside) {
  // This point gives a first-line plan in the zone test, so the one changed field is what prevents
  // it here.
  TClickTypeInput in = EmptyParagraphAt(48);
  in.InSelection = true;
  EXPECT_FALSE(PlanClickAndType(in).Available);
  in = EmptyParagraphAt(48);
  in.OptionOn = false;
  EXPECT_FALSE(PlanClickAndType(in).Available);
  in = EmptyParagraphAt(-10);
  EXPECT_FALSE(PlanClickAndType(in).Available) << "left of the margin";
}

}  // namespace
}  // namespace tavelmir
