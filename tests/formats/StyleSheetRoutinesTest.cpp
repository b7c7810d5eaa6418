/*
 * Checks the routines that tidy a style list after a style sheet is read: finding styles by file
 * number, turning next-style numbers into indexes, repairing base chains, resolving toggles and
 * reducing styles to their differences. Each test builds a list with Add, where a style's index is
 * its place in the order of the calls, so base arguments can be read as call numbers counted from
 * 0. It then runs a routine and compares the slots or links that should have changed, and those
 * that should not.
 */
#include "formats/StyleSheetRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {
namespace {

class StyleSheetRoutinesTest : public ::testing::Test {
 protected:
  // The format defaults are set up here because styles without a base are measured against them.
  StyleSheetRoutinesTest() : list(nullptr, &tabs) { InitFormatDefaults(); }

  // The base is stored unchecked, so a test can name a style added later, the style itself or an
  // index that does not exist. The result is the new style's index.
  int32_t Add(int32_t basedOn = -1, int32_t fileNumber = -1, int32_t next = -1) {
    auto style = std::make_unique<TStyle>(&list);
    style->Name = "S" + std::to_string(list.Count());
    style->BasedOn = basedOn;
    style->FileStyleNumber = fileNumber;
    style->NextStyle = next;
    return list.Add(std::move(style));
  }

  std::vector<int32_t> BasedOns() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i].BasedOn);
    return out;
  }

  // Every chain ends at -1 within Count() steps.
  bool ChainsEnd() const {
    // A chain that repeats no style reaches -1 in at most Count() steps, so more steps mean a
    // circle. The index is checked before it is followed, as a broken chain may point outside the
    // list.
    for (int32_t i = 0; i < list.Count(); ++i) {
      int32_t s = i;
      for (int32_t steps = 0; s != -1; ++steps) {
        if (steps > list.Count() || !list.IsValidIndex(s)) return false;
        s = list[s].BasedOn;
      }
    }
    return true;
  }

  // Must stay declared before the list, which is given its address.
  TTabManager tabs;
  TStyleList list;
};

TEST_F(StyleSheetRoutinesTest, FindStyleByNumberTakesTheLastMatchOrTheRoot) {
  Add(-1, 0);
  Add(0, 5);
  Add(0, 3);
  Add(0, 5);  // a later definition of number 5
  struct {
    int32_t number;
    int32_t index;
  } const cases[] = {{5, 3}, {3, 2}, {0, 0}, {9, 0}, {-1, 0}};
  // Number 5 stands at indexes 1 and 3, and 3 wins. Numbers 9 and -1 match nothing and give 0.
  for (const auto& c : cases) EXPECT_EQ(FindStyleByNumber(list, c.number), c.index) << c.number;
  TStyleList empty(nullptr, &tabs);
  // An empty list gives 0 as well, so the result alone does not prove that a style exists there.
  EXPECT_EQ(FindStyleByNumber(empty, 5), 0);
}

TEST_F(StyleSheetRoutinesTest, ResolveNextStylesMapsFileNumbersAndSetsOwnIndex) {
  Add(-1, 10, 20);  // next: number 20 = index 1
  Add(0, 20, 20);   // itself
  Add(0, 30, 99);   // unknown number: the root
  Add(0, 40, -1);   // none stays none
  // A wrong value in every style, so that finding the own index afterwards proves it was written.
  for (int32_t i = 0; i < list.Count(); ++i) list[i].ParFormat[psStyle] = 77;
  ResolveNextStyles(list);
  const int32_t next[] = {1, 1, 0, -1};
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list[i].NextStyle, next[i]) << i;
    EXPECT_EQ(list[i].ParFormat[psStyle], i);
  }
}

// A style based on itself or on an index outside the list loses its base. In longer circles one
// link is kept and the others go to the root: 1 on 3, 3 on 2 and 2 on 1 becomes 1 on 3, with 3 and
// 2 on 0. If the root is in the circle, it is the root that loses its base. A derivative hanging
// on a circle can be moved to the root too, as style 3 is in the last case.
TEST_F(StyleSheetRoutinesTest, ResolveStyleTogglesMakesChainsSound) {
  struct TCase {
    const char* name;
    std::vector<int32_t> in, out;
  } const cases[] = {
      {"sound chains are kept", {-1, 0, 1, 1, 0}, {-1, 0, 1, 1, 0}},
      {"based on itself", {-1, 1, 0}, {-1, -1, 0}},
      {"base outside the list", {-1, 7, -5}, {-1, -1, -1}},
      {"circle of three", {-1, 3, 1, 2}, {-1, 3, 0, 0}},
      {"circle through the root", {1, 0}, {-1, 0}},
      {"circle of two with a derivative", {-1, 2, 1, 2}, {-1, 2, 0, 0}},
  };
  for (const TCase& c : cases) {
    TStyleList fresh(nullptr, &tabs);
    // Empties the list, so that the indexes of each case start at 0 again.
    list.Assign(fresh);
    for (int32_t b : c.in) Add(b);
    ResolveStyleToggles(list);
    EXPECT_EQ(BasedOns(), c.out) << c.name;
    EXPECT_TRUE(ChainsEnd()) << c.name;
  }
}

TEST_F(StyleSheetRoutinesTest, ResolveStyleTogglesLeavesUnresolvedNextStyles) {
  // A reader may resolve the chains before the next styles, still file numbers.
  Add(-1, 0, 40);
  // Styles 1 and 2 are based on each other, so the chain repair has work to do. The next numbers
  // 40, 7 and 99 all lie outside this list of three, and following them as indexes would run past
  // its end.
  Add(2, 1, 7);
  Add(1, 2, 99);
  ASSERT_NO_THROW(ResolveStyleToggles(list));
  EXPECT_TRUE(ChainsEnd());
  EXPECT_EQ(list[0].NextStyle, 40);
  EXPECT_EQ(list[2].NextStyle, 99);
}

TEST_F(StyleSheetRoutinesTest, TogglesBecomeTheOppositeOfTheBase) {
  const int32_t normal = Add();
  const int32_t inherits = Add(normal);           // bold through Normal
  const int32_t third = Add(inherits);            // listed before its base below resolves
  const int32_t own = Add(normal);                // bold of its own
  const int32_t root = Add();                     // no base: the default format
  list[normal].CharFormat[csBold] = 1;
  list[normal].CharFormat[csItalic] = 0;
  // kMixed leaves the slot to the base. Resolving the toggle in the style below has to look
  // through it to Normal's 1, and the slot itself must still be kMixed afterwards.
  list[inherits].CharFormat[csBold] = kMixed;
  list[third].CharFormat[csBold] = kStyleToggle;      // base's bold is Normal's 1
  list[third].CharFormat[csItalic] = kStyleToggle;    // 0 -> 1
  list[third].CharFormat[csUnderline] = kStyleToggle; // not an on/off slot
  list[own].CharFormat[csEngrave] = kStyleToggle;     // Normal has none: the default 0
  list[root].CharFormat[csSmallCaps] = kStyleToggle;
  list[root].CharFormat[csEmboss] = 1;
  ResolveStyleToggles(list);
  EXPECT_EQ(list[third].CharFormat[csBold], 0);
  EXPECT_EQ(list[third].CharFormat[csItalic], 1);
  EXPECT_EQ(list[third].CharFormat[csUnderline], kStyleToggle);
  EXPECT_EQ(list[own].CharFormat[csEngrave], 1);
  EXPECT_EQ(list[root].CharFormat[csSmallCaps], 1);
  EXPECT_EQ(list[root].CharFormat[csEmboss], 1);
  EXPECT_EQ(list[inherits].CharFormat[csBold], kMixed);
}

TEST_F(StyleSheetRoutinesTest, ChainedTogglesResolveBasesFirst) {
  // Listed derivative first: its base's toggle must be resolved before it is read.
  Add();          // 0 Normal, bold 1
  Add(2);         // 1: toggles 2's bold
  Add(0);         // 2: toggles Normal's bold
  list[0].CharFormat[csBold] = 1;
  list[1].CharFormat[csBold] = kStyleToggle;
  list[2].CharFormat[csBold] = kStyleToggle;
  ResolveStyleToggles(list);
  // Normal's 1 makes style 2 a 0, and that 0 makes style 1 a 1. Taken in list order, style 1 would
  // meet the unresolved toggle value in its base.
  EXPECT_EQ(list[2].CharFormat[csBold], 0);
  EXPECT_EQ(list[1].CharFormat[csBold], 1);
  // The expected slots are two ranges of constants, so this check depends on their order: a new
  // slot placed inside either range is expected to be a toggle.
  for (int slot = 0; slot < kCharSlotCount; ++slot)
    EXPECT_EQ(IsToggleCharSlot(slot), (slot >= csBold && slot <= csDoubleStrike) ||
                                          (slot >= csSmallCaps && slot <= csEngrave))
        << slot;
}

TEST_F(StyleSheetRoutinesTest, ReduceKeepsOnlyDifferencesFromTheBase) {
  const TFormatDefaults& defaults = FormatDefaults();
  const int32_t normal = Add();
  const int32_t heading = Add(normal);
  // Has no base, so its size of 20 must survive although Normal has the same size.
  const int32_t free = Add();
  // Full formats, as a style sheet that states every value gives them.
  list[normal].CharFormat = defaults.Char;
  list[normal].CharFormat[csSize] = 20;
  list[normal].ParFormat = defaults.Par;
  list[normal].ParFormat[psStyle] = normal;
  list[heading].CharFormat = list[normal].CharFormat;
  list[heading].CharFormat[csBold] = 1;
  list[heading].ParFormat = defaults.Par;
  list[heading].ParFormat[psSpaceBefore] = 240;
  list[heading].ParFormat[psStyle] = heading;
  list[free].CharFormat = defaults.Char;
  list[free].CharFormat[csSize] = 20;
  list[free].ParFormat = defaults.Par;
  list[free].ParFormat[psFirstIndent] = -360;
  list[free].ParFormat[psStyle] = free;

  ReduceStylesToDifferences(list);

  // The expected formats start with every slot mixed and then name the few that should remain, so
  // a slot that was wrongly kept fails the comparison as well.
  TCharFormat normalChar = MixedCharFormat();
  normalChar[csSize] = 20;
  EXPECT_EQ(list[normal].CharFormat, normalChar);
  TParFormat normalPar = MixedParFormat();
  normalPar[psStyle] = normal;  // kept although the default's style slot is 0 too
  EXPECT_EQ(list[normal].ParFormat, normalPar);

  TCharFormat headingChar = MixedCharFormat();
  headingChar[csBold] = 1;  // the size equals Normal's complete format
  EXPECT_EQ(list[heading].CharFormat, headingChar);
  TParFormat headingPar = MixedParFormat();
  headingPar[psSpaceBefore] = 240;
  // The style slot holds the style's own index and is kept whatever the base has.
  headingPar[psStyle] = heading;
  EXPECT_EQ(list[heading].ParFormat, headingPar);

  EXPECT_EQ(list[free].CharFormat[csSize], 20);  // measured against the defaults
  EXPECT_EQ(list[free].ParFormat[psFirstIndent], -360);
  // The left indent equals the default but stays, because the first indent beside it differs.
  EXPECT_EQ(list[free].ParFormat[psLeftIndent], defaults.Par[psLeftIndent]);  // indents go as a pair
}

TEST_F(StyleSheetRoutinesTest, ReduceMeasuresAgainstCompleteFormatsBeforeStripping) {
  // Reducing Normal first must not change what its derivative is measured against.
  const int32_t normal = Add();
  const int32_t body = Add(normal);
  list[normal].CharFormat[csSize] = 20;
  list[body].CharFormat[csSize] = 20;
  list[body].CharFormat[csItalic] = 1;
  ReduceStylesToDifferences(list);
  EXPECT_EQ(list[normal].CharFormat[csSize], 20);
  // The size of 20 equals Normal's, so it is dropped here and still reaches this style through its
  // base. Normal keeps its own 20, which differs from the default.
  EXPECT_EQ(list[body].CharFormat[csSize], kMixed);
  EXPECT_EQ(list[body].CharFormat[csItalic], 1);
}

}  // namespace
}  // namespace tavelmir
