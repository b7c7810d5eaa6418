#include "commandbars/core/ClipNamePopupRules.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(ClipNamePopupRules, TheStarWordBeforeTheCaret) {
  const struct {
    const char* text;
    bool found;
    int mode;
    const char* typed;
    int32_t start;
  } cases[] = {
      {"x *ab", false, 1, "ab", 2},     {"x *abc", true, 1, "abc", 2},   {"x **abc", true, 2, "abc", 2},
      {"x **ab", false, 2, "ab", 2},    {"x ***", true, 3, "", 2},       {"***sig", true, 3, "sig", 0},
      {"no star", false, 0, "", 0},     {"a*b *long", true, 1, "long", 4},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    TStarWord word;
    EXPECT_EQ(FindStarWord(text, static_cast<int32_t>(text.size()), word), c.found) << c.text;
    if (!c.found) continue;
    EXPECT_EQ(word.Mode, c.mode) << c.text;
    EXPECT_EQ(word.Text, c.typed) << c.text;
    EXPECT_EQ(word.Start, c.start) << c.text;
  }
  // The text handed over starts at the caret less the reach: offsets stay the paragraph's.
  TStarWord far;
  ASSERT_TRUE(FindStarWord("*abcd", 500, far));
  EXPECT_EQ(far.Start, 495);
}

TEST(ClipNamePopupRules, BelowTheCaretOrAboveItsLineNearTheBottom) {
  const TRect screen{0, 0, 1024, 768};
  EXPECT_EQ(PlaceClipNamePopup({100, 200}, 16, {200, 100}, screen, false, 0), (TPoint{100, 200}));
  EXPECT_EQ(PlaceClipNamePopup({100, 700}, 16, {200, 100}, screen, false, 0), (TPoint{100, 584}));
  // At the right edge it moves in; once shown it keeps its left.
  EXPECT_EQ(PlaceClipNamePopup({950, 200}, 16, {200, 100}, screen, false, 0).X, 824);
  EXPECT_EQ(PlaceClipNamePopup({300, 220}, 16, {200, 100}, screen, true, 100).X, 100);
}

}  // namespace
}  // namespace tavelmir
