/*
 * Pins constant text tables by row, because code that finds a text by its index would show a wrong
 * one if a row were inserted, dropped or moved. The first test checks the layout of the color
 * schemes, the second that two field tables fit together, and the third samples rows scattered
 * over other tables.
 */
#include "foundation/text/UiTexts.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(UiTexts, ColorSchemesPairNamesWithHexTextOfAtMostThirteenValues) {
  static_assert(BuiltInColorSchemes.size() == 34);
  EXPECT_STREQ(BuiltInColorSchemes[0], "Standard");
  EXPECT_STREQ(BuiltInColorSchemes[1], "");  // every element default
  int shortSchemes = 0;
  // Entries come in pairs, a name and then its values, so 34 entries make 17 schemes. Each value
  // takes 8 hex digits: a full text of 13 values has 104 characters, and an empty one passes the
  // size checks with no values.
  for (size_t i = 0; i < BuiltInColorSchemes.size(); i += 2) {
    const std::string text = BuiltInColorSchemes[i + 1];
    EXPECT_EQ(text.size() % 8, 0u) << BuiltInColorSchemes[i];
    EXPECT_LE(text.size() / 8, SchemeElementNames.size()) << BuiltInColorSchemes[i];
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << BuiltInColorSchemes[i];
    if (!text.empty() && text.size() / 8 < 13) {
      ++shortSchemes;
      const std::string name = BuiltInColorSchemes[i];
      // A scheme that becomes short or full must be changed both in this list and in the count of
      // 6 below.
      EXPECT_TRUE(name == "Desert Soul" || name == "Coconut Nature" || name == "Lilac Mist" ||
                  name == "Last Day of Pompeii" || name == "Simply Pink" || name == "Plum Aroma")
          << name;
    }
  }
  EXPECT_EQ(shortSchemes, 6);
}

TEST(UiTexts, FieldTablesAgree) {
  EXPECT_STREQ(FieldDisplayNames[88], "Hyperlink");
  EXPECT_STREQ(FieldDisplayNames[0], "");  // no display name
  int named = 0;
  for (const char* name : FieldDisplayNames) named += name[0] != 0;
  EXPECT_EQ(named, 25);
  // FieldType indexes the display names, so a field needs its own name only where that row is
  // empty.
  for (const TInsertableFieldInfo& field : InsertableFields)
    EXPECT_TRUE(field.Name[0] || FieldDisplayNames[field.FieldType][0]) << field.Description;
  const TInsertableFieldInfo& pageRef = InsertableFields[21];
  EXPECT_EQ(pageRef.Options, FieldOption::BookmarkName | FieldOption::NumberFormat | FieldOption::NoCaseFormat);
  EXPECT_EQ(InsertableFields[22].Options, FieldOption::StyleName | FieldOption::SearchDirection);
  EXPECT_STREQ(InsertableFields[7].Switches, "\\p");
  EXPECT_STREQ(InsertableFields[0].Description, "The document title as found in the \"File | Properties...\" dialog");
}

TEST(UiTexts, RowsKeepTheirExactTexts) {
  EXPECT_STREQ(DragPromptTexts[0], "Move to where?   Hold the Ctrl key down to copy");
  EXPECT_STREQ(InsertModeTexts[1], " Ovr");
  EXPECT_STREQ(FormatFilters[6], "DOS Text Files (*.txt)|*.txt");
  EXPECT_STREQ(TextColorNames[16], "Lightgray");
  EXPECT_STREQ(StyleDisplayNames[52], "List Bullet");
  EXPECT_STREQ(StyleDisplayNames[56], "List Bullet 5");
  EXPECT_STREQ(StyleDisplayNames[91], "TOC Title");
  EXPECT_STREQ(OperationNames[60], "Hyphenation");
  EXPECT_STREQ(CalcFunctionDescriptions[6], "The cotangent of the angle");
  EXPECT_STREQ(CalcFunctionDescriptions[96], "Hectares to acres");
  EXPECT_NE(std::strchr(SpellStatusTexts[1], '\r'), nullptr);
  EXPECT_STREQ(AutoCorrectActionTexts[0], "Replace\r\"%s\" with\r\"%s\"");
  EXPECT_EQ(PredefinedPages[9].Width, 11905);
  EXPECT_EQ(PredefinedPages.back().Width, -1);
  // The array is flat with four texts to a row: row 2, column 1 is index 9.
  EXPECT_STREQ(GoToTargets[2 * 4 + 1], "&Choose bookmark:");
  EXPECT_EQ(AutoCorrectLangFlags[1].Language, 10);
  EXPECT_STREQ(AutoCorrectLangFlags[1].Captions[1], "");
  EXPECT_EQ(SpellLangFlags[0].Count, 1);
}

}  // namespace
}  // namespace tavelmir
