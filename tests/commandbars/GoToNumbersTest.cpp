/*
 * Fixes how typed entries become 0-based targets and how ordinals skip empty paragraphs.
 */
#include "commandbars/core/GoToNumbers.h"

#include <gtest/gtest.h>

#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

TEST(GoToNumbers, RelativeAbsoluteAndRefusedEntriesOnPage3Of10) {
  const struct {
    const char* entry;
    std::optional<int32_t> target;  // 0-based
  } cases[] = {
      {"+4", 6}, {"-5", 0}, {"+20", std::nullopt}, {"", 3}, {"7", 6}, {"0", std::nullopt},
      {"11", std::nullopt}, {"x", std::nullopt}, {"-", std::nullopt}, {"+10", 9},
  };
  // From page 3, "+4" is page 7, index 6; "-5" and "+10" stop at the ends, while "+20" is refused.
  for (const auto& c : cases) EXPECT_EQ(GoToTarget(c.entry, 3, 10), c.target) << c.entry;
}

TEST(GoToNumbers, ParagraphNumbersSkipEmptyParagraphs) {
  test::TEditDocument d({"A", "", "B"});
  EXPECT_EQ(ParagraphOfOrdinal(d.Doc, 1), 2);
  EXPECT_EQ(NonEmptyParagraphsBefore(d.Doc, 2), 1);
  // Ordinals count from 0, so 1 is "B"; 5 is past the end and gives the last one.
  EXPECT_EQ(ParagraphOfOrdinal(d.Doc, 5), 2);
}

}  // namespace
}  // namespace tavelmir
