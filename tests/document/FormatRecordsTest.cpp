/*
 * Checks the value types that describe places and formats in a document. Positions and ranges come
 * first: their order, their intersection and the parts they do not share. The rest covers
 * character and paragraph formats, arrays of slots in which kMixed marks a slot with no single
 * value. Merging writes kMixed where two formats differ, stripping writes it where they agree, and
 * filling replaces it with a base value. The font tests install their own resolver, and the
 * services are reset after each of them.
 */
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TCaretPos P(int32_t para, int32_t offset) {
  TCaretPos p;
  p.Paragraph = para;
  p.Offset = offset;
  return p;
}

// Builds a range exactly as given, even with its end before its start, which the normalizing test
// needs.
TDocRange R(int32_t p1, int32_t o1, int32_t p2, int32_t o2) { return {P(p1, o1), P(p2, o2)}; }

TEST(Positions, CompareByParagraphThenOffsetIgnoringLayoutFields) {
  TCaretPos a = P(1, 5), b = P(1, 5);
  // The layout fields are set on one side only, so a comparison that looked at them would no
  // longer give 0.
  b.LineHint = 7;
  b.X = 99;
  EXPECT_EQ(CompareDocPos(a, b), 0);
  // The paragraph decides first: offset 100 in paragraph 0 still comes before offset 0 in
  // paragraph 1.
  EXPECT_EQ(CompareDocPos(P(0, 100), P(1, 0)), -1);
  EXPECT_EQ(CompareDocPos(P(2, 3), P(2, 1)), 1);
  EXPECT_TRUE(IsPosInRange(P(1, 0), R(1, 0, 1, 4)));
  EXPECT_FALSE(IsPosInRange(P(1, 4), R(1, 0, 1, 4)));  // end is exclusive
}

TEST(Positions, NormalizePutsStartBeforeEnd) {
  TDocRange r = R(3, 1, 1, 9);
  // Whole positions are swapped, so each offset stays with its paragraph: (3,1) to (1,9) becomes
  // (1,9) to (3,1).
  NormalizeRange(r);
  EXPECT_TRUE(SameRange(r, R(1, 9, 3, 1)));
}

TEST(Ranges, IntersectTouchingIsTrueAndEmptyDisjointIsFalse) {
  TDocRange out;
  // Ranges that meet at offset 5 count as intersecting, though the result is empty. A caller that
  // needs shared text must also test for emptiness.
  EXPECT_TRUE(IntersectRanges(out, R(0, 0, 0, 5), R(0, 5, 0, 9)));
  EXPECT_TRUE(IsRangeEmpty(out));
  EXPECT_FALSE(IntersectRanges(out, R(0, 0, 0, 4), R(0, 5, 0, 9)));
  // The result runs from the later start, (1,3), to the earlier end, (2,0).
  EXPECT_TRUE(IntersectRanges(out, R(0, 0, 2, 0), R(1, 3, 3, 0)));
  EXPECT_TRUE(SameRange(out, R(1, 3, 2, 0)));
}

// One row of the table: two input ranges, the number of pieces expected and the pieces in document
// order. Pieces beyond the count stay default and are not compared.
struct DifferenceCase {
  const char* name;
  TDocRange a, b;
  int count;
  TDocRange first, second;
};

TEST(Ranges, DifferenceCoversExactlyOneOfTheTwo) {
  const DifferenceCase cases[] = {
      {"both empty", R(0, 1, 0, 1), R(0, 2, 0, 2), 0, {}, {}},
      {"a empty", R(0, 1, 0, 1), R(0, 2, 0, 6), 1, R(0, 2, 0, 6), {}},
      {"b empty", R(0, 2, 0, 6), R(0, 1, 0, 1), 1, R(0, 2, 0, 6), {}},
      {"equal", R(0, 2, 0, 6), R(0, 2, 0, 6), 0, {}, {}},
      {"disjoint", R(0, 7, 0, 9), R(0, 1, 0, 3), 2, R(0, 1, 0, 3), R(0, 7, 0, 9)},
      {"same end", R(0, 1, 0, 9), R(0, 4, 0, 9), 1, R(0, 1, 0, 4), {}},
      {"overlap", R(0, 1, 0, 6), R(0, 4, 0, 9), 2, R(0, 1, 0, 4), R(0, 6, 0, 9)},
      {"b inside a", R(0, 1, 0, 9), R(0, 3, 0, 5), 2, R(0, 1, 0, 3), R(0, 5, 0, 9)},
      {"same start", R(0, 2, 0, 4), R(0, 2, 0, 8), 1, R(0, 4, 0, 8), {}},
      {"same start, b shorter", R(0, 2, 0, 8), R(0, 2, 0, 4), 1, R(0, 4, 0, 8), {}},
  };
  for (const DifferenceCase& c : cases) {
    TDocRange first, second;
    // The result says how many of the two outputs hold a piece. For 1-6 and 4-9 it is 2, giving
    // 1-4 and 6-9; the shared 4-6 belongs to neither.
    int count = RangeDifference(first, second, c.a, c.b);
    EXPECT_EQ(count, c.count) << c.name;
    if (count >= 1) {
      EXPECT_TRUE(SameRange(first, c.first)) << c.name;
    }
    if (count == 2) {
      EXPECT_TRUE(SameRange(second, c.second)) << c.name;
    }
  }
}

TEST(FormatDefaults, HoldTheProgramWideRecords) {
  InitFormatDefaults(1031);
  const TFormatDefaults& d = FormatDefaults();
  EXPECT_EQ(d.Char[csSize], 24);
  EXPECT_EQ(d.Char[csScale], 100);
  EXPECT_EQ(d.Char[csLanguage], 1031);
  EXPECT_EQ(d.MissingPicture[csBold], 1);
  EXPECT_EQ(d.WriterBaseChar[csFont], kMixed);
  EXPECT_EQ(d.WriterBaseChar[csSize], kMixed);
  EXPECT_EQ(d.Par[psLineSpacing], 240);
  EXPECT_EQ(d.Par[psLineMultiple], 1);
  EXPECT_EQ(d.Par[psTabTable], -1);
  EXPECT_EQ(d.RtfWriterBasePar[psWidowControl], 0);
  EXPECT_EQ(d.WordWriterBasePar[psWidowControl], 1);
  EXPECT_EQ(d.RtfWriterBasePar[psAlignment], kMixed);
  EXPECT_EQ(d.RtfWriterBasePar[psSpaceAfter], 0);
  // The defaults are program-wide, so the language 1031 set above is replaced again before other
  // tests read them.
  InitFormatDefaults();
}

// Fonts 3 and 4 are one face in two character sets.
int32_t TestFontIds(int32_t index) { return index == 4 ? 3 : index; }

class CharFormatRoutines : public ::testing::Test {
 protected:
  // With this resolver fonts 3 and 4 both resolve to 3, so they compare as one face. TearDown
  // resets the services, so the resolver does not reach other tests.
  void SetUp() override { SetFontIdResolver(&TestFontIds); }
  void TearDown() override { ResetAllServices(); }
  TCharFormat base = FormatDefaults().Char;
};

TEST_F(CharFormatRoutines, SameFaceInAnotherCharsetIsTheSameFormat) {
  TCharFormat a = base, b = base;
  a[csFont] = 3;
  b[csFont] = 4;
  EXPECT_TRUE(SameCharFormat(a, b));
  b[csFont] = kMixed;
  EXPECT_FALSE(SameCharFormat(a, b));
  b[csFont] = 5;
  EXPECT_FALSE(SameCharFormat(a, b));
}

TEST_F(CharFormatRoutines, MergeMarksDifferencesAndKeepsTheTargetsFace) {
  TCharFormat a = base, b = base;
  a[csFont] = 3;
  b[csFont] = 4;
  b[csBold] = 1;
  // Fonts 3 and 4 resolve alike, so the target keeps its own number 3, while bold differs and
  // becomes kMixed. The second merge brings font 7, another face, and the font slot becomes kMixed
  // too.
  MergeCharFormat(a, b);
  EXPECT_EQ(a[csFont], 3);
  EXPECT_EQ(a[csBold], kMixed);
  EXPECT_EQ(a[csSize], 24);
  b[csFont] = 7;
  MergeCharFormat(a, b);
  EXPECT_EQ(a[csFont], kMixed);
}

TEST_F(CharFormatRoutines, FillAndStripAreInverse) {
  TCharFormat changes = MixedCharFormat();
  changes[csItalic] = 1;
  changes[csFont] = 4;
  TCharFormat stripped = base;
  stripped[csItalic] = 1;
  stripped[csFont] = 3;
  // The base is copied with font 4 so that the font slots differ in number but not in face.
  // Stripping must clear the font as equal and leave italic, the one real difference.
  StripEqualCharFormat(stripped, [&] { TCharFormat b = base; b[csFont] = 4; return b; }());
  EXPECT_EQ(stripped[csFont], kMixed);  // same face
  EXPECT_EQ(stripped[csItalic], 1);
  EXPECT_EQ(stripped[csSize], kMixed);

  TCharFormat filled = MixedCharFormat();
  filled[csItalic] = 1;
  // Filling writes only to slots that hold kMixed, so the italic set before survives.
  FillUnsetCharFormat(filled, base);
  EXPECT_EQ(filled[csItalic], 1);
  EXPECT_EQ(filled[csSize], 24);
}

TEST(ParFormatRoutines, StripTreatsIndentsAndSpacingAsPairs) {
  const TParFormat& base = FormatDefaults().Par;
  TParFormat t = base;
  t[psLineMultiple] = 0;  // same spacing, different multiple flag: both kept
  t[psLeftIndent] = 720;  // first indent 0 on both: only slot 0 goes
  StripEqualParFormat(t, base);
  EXPECT_EQ(t[psLineSpacing], 240);
  EXPECT_EQ(t[psLineMultiple], 0);
  EXPECT_EQ(t[psFirstIndent], kMixed);
  EXPECT_EQ(t[psLeftIndent], 720);
  EXPECT_EQ(t[psAlignment], kMixed);

  TParFormat same = base;
  StripEqualParFormat(same, base);
  EXPECT_EQ(same, MixedParFormat());

  TParFormat hanging = base;
  // Here the left indent is equal on both sides and is kept all the same, because the first indent
  // differs. The reverse does not hold: above, a changed left indent let the equal first indent
  // go.
  hanging[psFirstIndent] = -360;
  StripEqualParFormat(hanging, base);
  EXPECT_EQ(hanging[psFirstIndent], -360);
  EXPECT_EQ(hanging[psLeftIndent], 0);
}

TEST(TextCodes, BreaksAndTabsAreFound) {
  const uint8_t plain[] = {'a', 'b', tcNonBreakingSpace};
  const uint8_t withLine[] = {'a', tcLineBreak};
  const uint8_t withTab[] = {tcTab, 'x'};
  // Neither a non-breaking space nor a tab counts as a break code. The length is passed along, as
  // these arrays have no terminating zero.
  EXPECT_FALSE(TextHasBreakCodes(plain, 3));
  EXPECT_TRUE(TextHasBreakCodes(withLine, 2));
  EXPECT_FALSE(TextHasBreakCodes(withTab, 2));
  EXPECT_TRUE(TextContainsTab(withTab, 2));
  EXPECT_FALSE(TextContainsTab(plain, 3));
}

}  // namespace
}  // namespace tavelmir
