#include "commandbars/core/ToolbarValues.h"

#include <gtest/gtest.h>

#include "editing/formatting/DocumentFormatRecords.h"
#include "editing/formatting/SectionWorkers.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/Languages.h"
#include "shell/core/commands/ValueCommands.h"
#include "tests/shell/CommandTestFixture.h"

namespace tavelmir {
namespace {

TEST(ZoomBoxText, PercentagesWithinTenToFiveHundred) {
  struct Case {
    const char* Text;
    TTypedValue Result;
    int32_t Percent;
  } cases[] = {
      {"75 %", TTypedValue::Ok, 75},      {"75%", TTypedValue::Ok, 75},         {"75", TTypedValue::Ok, 75},
      {"10", TTypedValue::Ok, 10},        {"500%", TTypedValue::Ok, 500},       {"5", TTypedValue::OutOfRange, 0},
      {"600", TTypedValue::OutOfRange, 0}, {"abc", TTypedValue::Invalid, 0},     {"", TTypedValue::Invalid, 0},
  };
  for (const Case& c : cases) {
    int32_t percent = 0;
    EXPECT_EQ(ParseZoomText(c.Text, percent), c.Result) << c.Text;
    if (c.Result == TTypedValue::Ok) {
      EXPECT_EQ(percent, c.Percent) << c.Text;
    }
  }
  EXPECT_EQ(RangeWarning("10%", "500%"), "The number must be between 10% and 500%");
}

TEST(DateTimeMenu, EveryFormatOfTheLanguageShownNowWithItsDefault) {
  TDateTimeValue now;
  now.Year = 2024;
  now.Month = 3;
  now.Day = 7;
  now.DayOfWeek = 4;
  now.Hour = 14;
  now.Minute = 5;
  const TLangDateTimeFormatInfo english(1033, "", -1, -1, -1, 1033);
  const std::vector<TDateTimeMenuItem> dates = DateTimeMenuItems(english, true, now);
  const std::vector<TDateTimeMenuItem> times = DateTimeMenuItems(english, false, now);
  ASSERT_GE(dates.size(), 4u);
  ASSERT_FALSE(times.empty());
  int defaults = 0, breaks = 0;
  for (size_t i = 0; i < dates.size(); ++i) {
    EXPECT_GE(dates[i].Tag, 4260);
    EXPECT_FALSE(dates[i].Caption.empty());
    defaults += dates[i].Default;
    if (dates[i].NewColumn) {
      ++breaks;
      EXPECT_EQ(i, dates.size() / 2);
    }
    if (dates[i].Default) {
      EXPECT_EQ(dates[i].Tag, 4260 + english.DefDateFmt);
    }
  }
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(breaks, 1);
  bool anyYear = false;
  for (const auto& d : dates) anyYear = anyYear || d.Caption.find("2024") != std::string::npos;
  EXPECT_TRUE(anyYear);
  for (const auto& t : times) {
    EXPECT_GT(t.Tag, dates.back().Tag);
    EXPECT_FALSE(t.NewColumn);
    EXPECT_NE(t.Caption.find("5"), std::string::npos) << t.Caption;
  }
}

TEST(FontSizeBoxText, TenthsToHalfPointsRounded) {
  struct Case {
    const char* Text;
    TTypedValue Result;
    int32_t HalfPoints;
  } cases[] = {
      {"10.3", TTypedValue::Ok, 21},        {"10.5", TTypedValue::Ok, 21},        {"12", TTypedValue::Ok, 24},
      {"1", TTypedValue::Ok, 2},            {"1000", TTypedValue::Ok, 2000},      {"0.4", TTypedValue::OutOfRange, 0},
      {"1001", TTypedValue::OutOfRange, 0}, {"big", TTypedValue::Invalid, 0},
  };
  for (const Case& c : cases) {
    int32_t halfPoints = 0;
    EXPECT_EQ(ParseFontSizeText(c.Text, halfPoints), c.Result) << c.Text;
    if (c.Result == TTypedValue::Ok) {
      EXPECT_EQ(halfPoints, c.HalfPoints) << c.Text;
    }
  }
  EXPECT_EQ(FontSizeText(24), "12");
  EXPECT_EQ(FontSizeText(21), "10.5");
}

TEST(LayoutConversionMenu, EachLayoutToEveryOther) {
  const auto two = LayoutConversionItems({"A", "B"}, 0);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Caption, "A >>> B");
  EXPECT_EQ(two[0].Tag, 1);
  EXPECT_EQ(two[1].Caption, "B >>> A");
  EXPECT_EQ(two[1].Tag, 256);
  EXPECT_TRUE(two[0].Default);  // from the current layout to the one before it (the last)
  EXPECT_TRUE(LayoutConversionItems({"A"}, 0).empty());
  const auto three = LayoutConversionItems({"A", "B", "C"}, 2);
  ASSERT_EQ(three.size(), 8u);  // three groups of two, two separators between
  EXPECT_TRUE(three[2].Caption.empty());
  EXPECT_EQ(three[6].Caption, "C >>> A");
  EXPECT_EQ(three[6].Tag, 512);
  EXPECT_TRUE(three[7].Default);  // C >>> B
}

TEST(ZoomBoxItems, PercentagesThenTheFourFits) {
  const auto& items = ZoomBoxItems();
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[5].Text, "75%");
  EXPECT_EQ(items[5].Percent, 75);
  EXPECT_EQ(items[12].Text, "Two Pages");
  EXPECT_EQ(items[12].FitMode, 4);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir::test {
namespace {

struct ToolbarUnderlineColor : CommandTest {
  ToolbarUnderlineColor() {
    Manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(Manager));
    RegisterDocumentFormatWorkers();
    RegisterSectionWorkers();
  }
};

TEST_F(ToolbarUnderlineColor, PlainTextIsUnderlinedTooAndOneUndoTakesBoth) {
  Select(0, 0, 0, 3);
  ApplyToolbarUnderlineColor(Manager, &D.Doc, 6);
  EXPECT_EQ(SlotValues(D.Doc, 0, csUnderlineColor)[0], 6);
  EXPECT_EQ(SlotValues(D.Doc, 0, csUnderline)[0], 1);
  EXPECT_EQ(UndoCount(), 1);
  D.Manager().Undo();
  EXPECT_EQ(SlotValues(D.Doc, 0, csUnderline)[0], 0);
  EXPECT_NE(SlotValues(D.Doc, 0, csUnderlineColor)[0], 6);
}

TEST_F(ToolbarUnderlineColor, UnderlinedTextKeepsItsKind) {
  Select(0, 0, 0, 3);
  Manager.ExecuteWithArgument(cmd::UNDERLINEVALUE, int32_t{3});
  ApplyToolbarUnderlineColor(Manager, &D.Doc, 2);
  EXPECT_EQ(SlotValues(D.Doc, 0, csUnderline)[0], 3);
  EXPECT_EQ(SlotValues(D.Doc, 0, csUnderlineColor)[0], 2);
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(ToolbarUnderlineColor, RecentLanguagesGoToTheSelectionOrTheTypingAndComeFirst) {
  Select(0, 0, 0, 3);
  ApplyToolbarLanguage(D.Doc, 1031, false);
  EXPECT_EQ(SlotValues(D.Doc, 0, csLanguage)[0], 1031);
  EXPECT_EQ(GetLanguageManager().History.front(), 1031);
  ApplyToolbarLanguage(D.Doc, 1036, true);
  EXPECT_EQ(D.Doc.TypingLanguage, 1036);
  EXPECT_EQ(SlotValues(D.Doc, 0, csLanguage)[0], 1031);
  EXPECT_EQ(GetLanguageManager().History.front(), 1036);
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(ToolbarUnderlineColor, TheFontPreviewShowsTheSelectionOrTheWordTheCaretIsInside) {
  // "one two" / "three" / "four"
  struct TCase {
    int32_t P1, O1, P2, O2;
    bool WordAtCaret;
    const char* Text;
  } cases[] = {
      {0, 0, 0, 7, true, "one two"},
      {0, 3, 1, 2, true, "two"},     // the first paragraph only, trimmed
      {0, 5, 0, 5, true, "two"},     // inside "two"
      {0, 5, 0, 5, false, ""},       // without formatting the word at the caret
      {0, 4, 0, 4, true, ""},        // at the word's start, not inside it
      {0, 7, 0, 7, true, ""},        // at its end
      {0, 3, 0, 4, true, ""},        // only a space
  };
  for (const TCase& c : cases) {
    if (c.P1 == c.P2 && c.O1 == c.O2)
      D.Doc.MoveCaretTo(c.P1, c.O1, 0, kCaretCancelSelection);
    else
      Select(c.P1, c.O1, c.P2, c.O2);
    EXPECT_EQ(FontPreviewText(D.Doc, c.WordAtCaret), c.Text) << c.P1 << ":" << c.O1 << "-" << c.P2 << ":" << c.O2;
  }
}

TEST_F(ToolbarUnderlineColor, AColumnLayoutGoesToTheWholeDocumentKeepingItsBreak) {
  TPageParams page;
  D.Doc.GetCaretPageParams(page);
  const int32_t breakKind = D.Doc.GetPageSection(0).Params.BreakKind;
  ApplyToolbarColumns(D.Doc, ColumnMenuPreset(1, page));
  EXPECT_EQ(D.Doc.GetPageSection(0).Params.ColumnCount, 3);
  EXPECT_EQ(D.Doc.GetPageSection(0).Params.BreakKind, breakKind);
}

}  // namespace
}  // namespace tavelmir::test
