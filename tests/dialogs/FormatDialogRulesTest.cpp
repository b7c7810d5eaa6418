// The record rules of the format dialogs, without widgets.
#include <gtest/gtest.h>

#include "dialogs/core/FontFormatRules.h"
#include "dialogs/core/PageFormatRules.h"
#include "dialogs/core/ParFormatRules.h"
#include "dialogs/core/PictureFormatRules.h"
#include "dialogs/core/TabsRules.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/PaperSizes.h"
#include "foundation/Units.h"

namespace tavelmir {
namespace {

// A record with a known size, 24 half-points or 12 pt, for the rules that read or replace it.
TCharFormat PlainChar() {
  TCharFormat f;
  f[csSize] = 24;
  return f;
}

TEST(FontFormatRulesTest, SizesAreHalfPointsWithinOneToAThousandPoints) {
  // The edit works in tenths of a point, the record in half-points. 10.3 pt is 20.6 half-points
  // and rounds to 21, which shows as 10.5, so a round trip may change the typed value.
  EXPECT_EQ(TenthsPtToHalfPoints(103), 21);
  EXPECT_EQ(HalfPointsToTenthsPt(21), 105);
  const TValidatedNumber size = FontSizeNumber();
  int32_t value = 0;
  for (const char* refused : {"0.5", "1001"}) {
    EXPECT_FALSE(size.ParseShownText(refused, value)) << refused;
    EXPECT_EQ(size.ValueErrorText(refused), "The number must be between 1 and 1000") << refused;
  }
  ASSERT_TRUE(size.ParseShownText("10.3", value));
  EXPECT_EQ(value, 103);

  TCharFormat f = PlainChar();
  // The second argument says that the edit is empty, the last that an undefined size is allowed.
  // Only both together store kMixed; a filled edit is converted, here 103 tenths to 21.
  ReadFontSizeEdit(f, true, 0, false);
  EXPECT_EQ(f[csSize], 24) << "an empty size without undefined values allowed leaves the size";
  ReadFontSizeEdit(f, true, 0, true);
  EXPECT_EQ(f[csSize], kMixed);
  ReadFontSizeEdit(f, false, 103, true);
  EXPECT_EQ(f[csSize], 21);
}

TEST(FontFormatRulesTest, ExclusiveBoxesAndTheEffectInterlocks) {
  TCharFormat f = PlainChar();
  // Checking one strike box clears the other, whichever came first, so the record never leaves
  // here with both set.
  ApplyStrikeChange(f, csStrike, csChecked);
  ApplyStrikeChange(f, csDoubleStrike, csChecked);
  EXPECT_EQ(f[csStrike], 0);
  EXPECT_EQ(f[csDoubleStrike], 1);
  ApplyStrikeChange(f, csStrike, csChecked);
  EXPECT_EQ(f[csDoubleStrike], 0);

  ApplyCapsChange(f, csSmallCaps, csChecked);
  ApplyCapsChange(f, csAllCaps, csChecked);
  EXPECT_EQ(f[csSmallCaps], 0);
  EXPECT_EQ(f[csAllCaps], 1);

  // One field holds both vertical boxes: the flag picks 2 or 1, so the second call replaces the
  // first. A grayed box stores kMixed.
  ApplyVerticalChange(f, true, csChecked);
  EXPECT_EQ(f[csVertical], 2);
  ApplyVerticalChange(f, false, csChecked);
  EXPECT_EQ(f[csVertical], 1);
  ApplyVerticalChange(f, false, csGrayed);
  EXPECT_EQ(f[csVertical], kMixed);

  // Emboss must clear three other effects at once, so all three are set first. The colour starts
  // at 0, Auto, because only Auto text is turned to 8, white.
  f[csShadow] = f[csOutline] = f[csEngrave] = 1;
  f[csColor] = 0;
  ApplyEffectChange(f, csEmboss, csChecked);
  EXPECT_EQ(f[csColor], 8) << "Auto text turns white";
  EXPECT_EQ(f[csShadow] + f[csOutline] + f[csEngrave], 0);
  ApplyEffectChange(f, csEmboss, csUnchecked);
  EXPECT_EQ(f[csColor], 0) << "and back to Auto";

  ApplyEffectChange(f, csEngrave, csChecked);
  EXPECT_EQ(f[csColor], 8);
  // Shadow replaces engrave and also undoes the white that engrave brought. Without that, the text
  // would stay white after its effect had gone.
  ApplyEffectChange(f, csShadow, csChecked);
  EXPECT_EQ(f[csEngrave], 0);
  EXPECT_EQ(f[csColor], 0) << "shadow takes white text back to Auto";
  f[csColor] = 2;
  ApplyEffectChange(f, csEmboss, csChecked);
  EXPECT_EQ(f[csColor], 2) << "a chosen colour stays";
}

TEST(FontFormatRulesTest, SpacingLocationAndKerning) {
  TCharFormat f = PlainChar();
  // Starting from zero there is no size to keep, so the fresh value is used: 20 twips, or 1 pt.
  ApplySignedChoice(f, csSpacing, scPositive, kFreshSpacing);
  EXPECT_EQ(f[csSpacing], 20);
  // -200 hundredths are -2 pt, and at 20 twips a point that is -40.
  f[csSpacing] = HundredthsPtToTwips(-200);
  EXPECT_EQ(f[csSpacing], -40);
  EXPECT_EQ(SignedChoiceOf(f[csSpacing]), scNegative);
  ApplySignedChoice(f, csSpacing, scPositive, kFreshSpacing);
  EXPECT_EQ(f[csSpacing], 40) << "a value keeps its size and takes the sign";
  ApplySignedChoice(f, csSpacing, scNormal, kFreshSpacing);
  EXPECT_EQ(f[csSpacing], 0);
  ApplySignedChoice(f, csOffset, scNegative, kFreshLocation);
  EXPECT_EQ(f[csOffset], -3);
  // A mixed value has no sign to read, so no choice is selected, not even the normal one.
  EXPECT_EQ(SignedChoiceOf(kMixed), kNoChoice);

  ApplyKerningCheck(f, csChecked);
  // Checking kerning takes the font size as its threshold, here 24 half-points. With a mixed size
  // there is nothing to copy and 20 is used instead.
  EXPECT_EQ(f[csKerning], 24);
  f[csSize] = kMixed;
  ApplyKerningCheck(f, csChecked);
  EXPECT_EQ(f[csKerning], 20);
  ApplyKerningCheck(f, csUnchecked);
  EXPECT_EQ(f[csKerning], 0);

  f[csLanguage] = 1033;
  // Finishing the record drops the language to kMixed, even when a definite one such as 1033 was
  // in it.
  FinishFontRecord(f);
  EXPECT_EQ(f[csLanguage], kMixed);
}

TEST(ParFormatRulesTest, IndentsInInches) {
  TMeasurementsManager inches([] { return int32_t{muInch}; });
  TParFormat f;
  f[psLeftIndent] = 1440;
  f[psFirstIndent] = -720;
  // The left edge is where the leftmost line starts, so an outdent counts: 1440 - 720 = 720 twips,
  // half an inch, or 50 in the edit's hundredths.
  EXPECT_EQ(inches.TwipsToUnits(LeftEdgeOf(f)), 50);
  EXPECT_EQ(FirstLineChoiceOf(f[psFirstIndent]), flOutdent);
  EXPECT_EQ(inches.TwipsToUnits(-f[psFirstIndent]), 50);
  // The edge moves to 1440 twips and the outdent stays, so the stored left indent must become 1440
  // + 720 = 2160.
  SetLeftEdge(f, inches.UnitsToTwips(100));
  EXPECT_EQ(f[psLeftIndent], 2160);
  EXPECT_EQ(f[psFirstIndent], -720);

  TParFormat plain;
  plain[psLeftIndent] = 720;
  // Without a typed distance the outdent is 720 twips. The left indent grows by as much, to 1440,
  // which keeps the edge at 720; going back to flNone takes it down again.
  ApplyFirstLineChoice(plain, flOutdent, false, 0);
  EXPECT_EQ(plain[psFirstIndent], -720);
  EXPECT_EQ(LeftEdgeOf(plain), 720) << "the Left edit keeps its edge";
  ApplyFirstLineChoice(plain, flNone, false, 0);
  EXPECT_EQ(plain[psFirstIndent], 0);
  EXPECT_EQ(plain[psLeftIndent], 720);
  // The flag says that the last argument holds a distance, which is then used instead of the
  // default.
  ApplyFirstLineChoice(plain, flIndent, true, 360);
  EXPECT_EQ(plain[psFirstIndent], 360);
}

// How a pair of spacing and multiple reads as a choice. With multiple 1 the spacing counts 240 to
// a line, so 600 is 2.5 lines and shows as 250. With multiple 0 it is twips: 300 means at least 15
// pt, and the negative -240 means exactly 12 pt. Zero with multiple 0 reads as exactly.
TEST(ParFormatRulesTest, TheLineSpacingTable) {
  struct TCase {
    int32_t Spacing, Multiple;
    TLineSpacingChoice Choice;
    int32_t EditValue;  // hundredths; -1: the edit stays empty
  };
  const TCase cases[] = {
      {240, 1, lsSingle, -1},    {360, 1, lsOneAndHalf, -1}, {480, 1, lsDouble, -1}, {600, 1, lsMultiple, 250},
      {300, 0, lsAtLeast, 1500}, {-240, 0, lsExactly, 1200}, {0, 0, lsExactly, 0},
  };
  for (const TCase& c : cases) {
    TParFormat f;
    f[psLineSpacing] = c.Spacing;
    f[psLineMultiple] = c.Multiple;
    const TLineSpacingChoice choice = LineSpacingChoiceOf(f, lsUndefined);
    EXPECT_EQ(choice, c.Choice) << c.Spacing;
    EXPECT_EQ(LineSpacingHasValue(choice) ? LineSpacingEditValue(f, choice) : -1, c.EditValue) << c.Spacing;
  }
  TParFormat f;
  f[psLineSpacing] = 360;
  f[psLineMultiple] = 1;
  // The second argument is the choice now shown. 360 would read as one and a half lines, but the
  // list must not jump away from Multiple while the user edits its value.
  EXPECT_EQ(LineSpacingChoiceOf(f, lsMultiple), lsMultiple) << "Multiple stays chosen at 1.5";

  // A new choice brings its own start value instead of converting the old one: 12 pt for exactly,
  // three lines (720) for multiple.
  ApplyLineSpacingChoice(f, lsExactly);
  EXPECT_EQ(f[psLineSpacing], -240);
  EXPECT_EQ(LineSpacingEditValue(f, lsExactly), 1200);
  // 1500 hundredths are 15 pt or 300 twips, stored negative to mark the height as exact. The
  // multiple must drop to 0 as well, or the spacing would count as lines.
  ReadLineSpacingEdit(f, lsExactly, 1500);
  EXPECT_EQ(f[psLineSpacing], -300);
  EXPECT_EQ(f[psLineMultiple], 0);
  ApplyLineSpacingChoice(f, lsMultiple);
  EXPECT_EQ(f[psLineSpacing], 720);
  ReadLineSpacingEdit(f, lsMultiple, 250);
  EXPECT_EQ(f[psLineSpacing], 600);
  ApplyLineSpacingChoice(f, lsUndefined);
  EXPECT_EQ(LineSpacingChoiceOf(f, lsUndefined), lsUndefined);
}

TEST(PageFormatRulesTest, PaperMatchingOrientationAndLimits) {
  TPageParams page;
  // Both sides are 10 twips off 12240 by 15840 and still match row 0. At 12265 the width is 25 off
  // and the page is custom.
  page.PageWidth = 12250;
  page.PageHeight = 15830;
  EXPECT_EQ(PaperRowOf(page), 0);
  page.PageWidth = 12265;
  EXPECT_EQ(PaperRowOf(page), kCustomPageIndex);

  ApplyOrientation(page, 1);
  EXPECT_EQ(page.PageWidth, 15830) << "a tall page turns";
  // The page is already turned, so the row's long side goes into the width.
  ApplyPaperRow(page, 9);
  EXPECT_EQ(page.PageWidth, 16838);
  EXPECT_EQ(page.PageHeight, 11905);
  ApplyPaperRow(page, kCustomPageIndex);
  EXPECT_EQ(page.PageWidth, 16838) << "the custom row changes nothing";
  // The field is set back by hand while the page stays wide. Turning it must look at the sides
  // too, or this page would be swapped into a tall one.
  page.Orientation = 0;
  ApplyOrientation(page, 1);
  EXPECT_EQ(page.PageWidth, 16838) << "a wide page stays as it is";

  TPageParams letter;
  letter.PageWidth = 12240;
  letter.PageHeight = 15840;
  // Each limit is two fifths of its side: 15840 gives 6336 and 12240 gives 4896.
  const TMarginLimits limits = MarginLimitsOf(letter);
  EXPECT_EQ(limits.TopBottom, 6336);
  EXPECT_EQ(limits.HeaderFooter, 6336);
  EXPECT_EQ(limits.LeftRight, 4896);
}

TEST(PageFormatRulesTest, ThePrintableArea) {
  TPageParams page;
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 720;
  page.HeaderDistance = page.FooterDistance = 100;
  // Empty printer margins mean that there is nothing to compare with, so even distances of 100
  // pass.
  EXPECT_FALSE(IsOutsidePrintableArea(page, {}, true)) << "no printer, no question";
  const TPrinterMargins least{300, 300, 300, 300};
  EXPECT_FALSE(IsOutsidePrintableArea(page, least, false)) << "no headers: their distances are not checked";
  EXPECT_TRUE(IsOutsidePrintableArea(page, least, true));
  // Raising lifts only what lies below the printer's least: 100 becomes 300, while the margins of
  // 720 stay.
  RaiseToPrintableArea(page, least, true);
  EXPECT_EQ(page.HeaderDistance, 300);
  EXPECT_EQ(page.LeftMargin, 720);
  page.LeftMargin = 10;
  EXPECT_TRUE(IsOutsidePrintableArea(page, least, false));
}

TEST(TabsRulesTest, TheWorkingTableEdits) {
  TMeasurementsManager cm([] { return int32_t{muCentimetre}; });
  TTabTable table;
  // Adding returns the row of the stop, which the list then selects. 1134 twips are 2 cm at about
  // 567 to the centimetre.
  EXPECT_EQ(AddTabStopAt(table, 1134), 0);
  EXPECT_EQ(TabListRows(table, cm), std::vector<std::string>{"2 cm"});
  EXPECT_EQ(AddTabStopAt(table, 2000), 1);
  SetTabStopKind(table, 1, tkRight, tlDots);
  EXPECT_EQ(AddTabStopAt(table, 2000), 1) << "adding onto a stop selects it";
  EXPECT_EQ(table.Count(), 2);

  // The stop at 1134 lands on the one at 2000. One stop remains, and it keeps the kind of the stop
  // that was already there.
  EXPECT_EQ(MoveTabStop(table, 0, 2000), 0) << "modifying onto another merges into it";
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(TabStopKind(table.Stops[0]), tkRight);

  SetTabStopKind(table, 0, tkBar, tlNone);
  // The top four bits of a stop hold its leader. The tlNone passed with the bar kind does not
  // overwrite it.
  EXPECT_EQ(table.Stops[0] >> 28, tlDots) << "a bar stop keeps its dots";

  // -1 means no row: the last stop is gone. Below, the same value reports that a full table
  // refused a new stop.
  EXPECT_EQ(DeleteTabStop(table, 0), -1);
  for (int i = 0; i < TTabTable::kMaxStops; ++i) AddTabStopAt(table, 100 + i * 100);
  EXPECT_TRUE(IsTabTableFull(table));
  EXPECT_EQ(AddTabStopAt(table, 99999), -1);
  EXPECT_EQ(TabTableFullMessage(), "The Number of Tab Positions in a Tab Table cannot exceed 50.");
  // Moving does not raise the count, so the limit does not stop it. Position 50 sorts before all
  // the others, hence row 0.
  EXPECT_EQ(MoveTabStop(table, 0, 50), 0) << "a full table still modifies";

  TTabManager tabs;
  TTabTable a, b;
  AddTabStopAt(a, 720);
  AddTabStopAt(b, 720);
  // Equal tables share one registered index, and an empty table gets -1 instead of an entry.
  EXPECT_EQ(tabs.RegisterTable(a), tabs.RegisterTable(b));
  EXPECT_EQ(tabs.RegisterTable(TTabTable{}), -1);
}

TEST(PictureFormatRulesTest, LockedScalesFollowTheSize) {
  TPictureFormatRecord record;
  record.Width = 1440;
  record.Height = 720;
  record.LockAspectRatio = 1;
  // The scales take their lock from the record. Doubling the width from 1440 to 2880 gives 200
  // percent, and the lock carries that to Y, so the height of 720 shows as 1440.
  TPictureScales scales = PictureScalesOf(record);
  SetPictureWidth(record, scales, 2880);
  EXPECT_DOUBLE_EQ(scales.X, 200);
  EXPECT_DOUBLE_EQ(scales.Y, 200);
  EXPECT_EQ(ScaledHeight(record, scales), 1440);
  StorePictureScales(record, scales);
  EXPECT_EQ(record.ScaleX, 200);
  EXPECT_EQ(record.ScaleY, 200);
  EXPECT_FALSE(IsPictureScaleInRange(3));
  EXPECT_TRUE(IsPictureScaleInRange(5));

  scales.Locked = false;
  // With the lock off, setting X leaves Y at 200.
  SetPictureScale(scales, true, 150.5);
  EXPECT_DOUBLE_EQ(scales.Y, 200);
  StorePictureScales(record, scales);
  // The record stores whole percents. 150.5 lies halfway and goes to the even 150, where rounding
  // half up would give 151.
  EXPECT_EQ(record.ScaleX, 150) << "halves to even";
}

}  // namespace
}  // namespace tavelmir
