// The spaces at the seams of inserted text, and the character classes behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EditFixture.h"
#include "editing/SmartSpacing.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir::test {
namespace {

TEST(SmartSpacing, InsertedTextMeetsItsNeighboursWithTheRightSpaces) {
  // The character tables and the user's default language are both set to US English first, so the
  // expected spaces do not depend on the machine.
  InitFormatDefaults();
  InitializeCharacterTables(1033);
  SetUserDefaultLangId(1033);
  // text is the paragraph, offset the seam inside it, caret the expected offset after the edit.
  // Inserting x at offset 4 of "one  two" lands between the two spaces, so none is added and the
  // caret stops at 5; c dropped into ab gains a space on both sides, which puts the caret at 4.
  struct Case {
    const char* text;
    int32_t offset;
    const char* inserted;
    const char* after;
    int32_t caret;
  } cases[] = {
      {"end.", 4, "Word", "end. Word", 9},    // one space after the full stop
      {"word ", 5, ".", "word.", 5},          // the space before a full stop goes
      {"12:", 3, "30", "12:30", 5},           // a time keeps no space after its separator
      {"a", 1, "(b", "a (b", 4},
      {"(", 1, "b", "(b", 2},
      {"one  two", 4, "x", "one x two", 5},   // between words one space each side
      {"ab", 1, "c", "a c b", 4},             // a word dropped into a word stands apart
      {"x", 0, "y", "y x", 2},                // the caret after the space it made
  };
  for (const Case& c : cases) {
    TEditDocument d({c.text});
    const std::string original = RunBytes(d.Doc);
    auto op = std::make_unique<TOperation>(d.Doc, 15);
    TMemory text;
    text.AppendBytes(c.inserted, static_cast<int32_t>(std::strlen(c.inserted)));
    TDocPos at;
    MakeDocPos(0, c.offset, at);
    TEditChangeInfo change;
    d.Doc.UpdateTypingFormat(d.Doc.Caret, 0);
    InsertPlainText(d.Doc, text, at, change, op.get(), kInsertSmartSpacing);
    EXPECT_EQ(Plain(d.Doc), c.after) << c.text << " + " << c.inserted;
    EXPECT_EQ(change.CaretOffset, c.caret) << c.text << " + " << c.inserted;
    // InsertPlainText writes its changes into op, which the manager receives only afterwards; one
    // Undo then takes back the inserted text together with the spaces added or removed at the
    // seams.
    d.Manager().AddOperation(std::move(op));
    d.Manager().Undo();
    EXPECT_EQ(RunBytes(d.Doc), original) << c.text << " + " << c.inserted;
  }
}

TEST(SmartSpacing, CharacterClasses) {
  InitFormatDefaults();
  InitializeCharacterTables(1033);
  struct Case {
    const char* what;
    const char* text;
    int32_t offset;
    int32_t quotes;
    const char* separator;
    // Class of the character on each side of the offset. In these cases 0 is a space, 1 an opening
    // quote or a time separator between digits, 2 a closing quote, another colon or the end of the
    // paragraph, and 3 a letter or digit. The time separator is 1 only when it lies before the
    // offset; after it, it counts as 2.
    int before, after;
  } cases[] = {
      {"a straight quote after a letter closes", "a\"", 2, 0, ":", 2, 2},
      {"a straight quote after a space opens", "a \"", 3, 0, ":", 1, 2},
      {"a quote at the start opens", "\"b", 1, 0, ":", 1, 3},
      {"an opening quote", "\x93", 1, 0, ":", 1, 2},
      {"style 2 reads it as a closing one", "\x93", 1, 2, ":", 2, 2},
      {"a guillemet", "\xAB", 1, 0, ":", 1, 2},
      {"style 3 swaps the guillemets", "\xAB", 1, 3, ":", 2, 2},
      {"the time separator between digits", "12:30", 3, 0, ":", 1, 3},
      {"a colon that is no time separator", "12:30", 3, 0, ".", 2, 3},
      {"before the time separator", "12:30", 2, 0, ":", 3, 2},
      {"a space before", "a b", 2, 0, ":", 0, 3},
      {"a space after", "a b", 1, 0, ":", 3, 0},
  };
  for (const Case& c : cases) {
    TEditDocument d({c.text});
    TSpacingOptions options = DefaultSpacingOptions(1033, 1033);
    // Replaces the US English defaults, so each row picks its own quote style and separator.
    options.Quotes = c.quotes;
    options.TimeSeparator = c.separator;
    const TInsertionPointClass r = ClassifyInsertionPoint(d.Doc, 0, c.offset, &options);
    EXPECT_EQ(r.Before, c.before) << c.what;
    EXPECT_EQ(r.After, c.after) << c.what;
  }
}

TEST(SmartSpacing, TheSetsOfFrenchAndSpanish) {
  struct Case {
    int32_t language, locale;
    // Language and locale both matter: for language 1036 (French) the colon is in neither set
    // under locale 1033, but in the right one under 3084 (French, Canada).
    uint8_t c;
    bool left, right;
  } cases[] = {
      {1033, 1033, ':', false, true}, {1036, 1033, ':', false, false}, {1036, 3084, ':', false, true},
      {1036, 1036, '$', false, false}, {1033, 1033, '$', true, false}, {1036, 1036, '=', true, true},
      {1033, 1034, 191, true, false},  {1033, 1033, 191, false, false}, {1033, 1033, 2, true, true},
      {1036, 1036, 187, false, false}, {1033, 1033, 187, false, true},
  };
  for (const Case& c : cases) {
    const TSpacingOptions o = DefaultSpacingOptions(c.language, c.locale);
    // The code is unsigned, so values above 127 such as 187 and 191 index the sets directly.
    EXPECT_EQ(o.LeftAdjSep[c.c], c.left) << c.language << " " << c.locale << " " << int(c.c);
    EXPECT_EQ(o.RightAdjSep[c.c], c.right) << c.language << " " << c.locale << " " << int(c.c);
  }
}

TEST(SmartSpacing, TheUsersTimeSeparatorComesFromTheLocale) {
  struct Case {
    int32_t language;
    const char* separator;
  } cases[] = {{1033, ":"}, {1031, ":"}, {1035, "."}};
  // Finnish (1035) separates hours and minutes with a full stop, English and German with a colon.
  for (const Case& c : cases) EXPECT_EQ(TimeSeparatorOf(c.language), c.separator) << c.language;
}

}  // namespace
}  // namespace tavelmir::test
