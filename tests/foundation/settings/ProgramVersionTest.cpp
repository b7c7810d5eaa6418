/*
 * Checks that VersionToNumber turns dotted version texts into integers that compare in version
 * order, and that the program's version text and number agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/OptionsEnvironment.h"

namespace tavelmir {
namespace {

TEST(ProgramVersionTest, VersionTextsBecomeComparableNumbers) {
  // Weights are 10000000, 100000, 1000 and 1; further parts also count singly, so 1.5.3.1.7 ends
  // in 3008. Unreadable, empty or negative parts count as 0, and overflow stops at INT32_MAX.
  const struct {
    const char* Text;
    int32_t Number;
  } cases[] = {
      {"1.5.3.1", 10503001}, {"1.5", 10500000}, {"1.5.3.1.7", 10503008}, {"2", 20000000},
      {"1.x", 10000000},     {"", 0},           {"1..2", 10002000},      {"214.0.0.0", 2140000000},
      {"999", INT32_MAX},    {"1.-5", 10000000},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionToNumber(c.Text), c.Number) << c.Text;
}

TEST(ProgramVersionTest, TheBuildsVersionTextIsItsNumber) {
  EXPECT_EQ(VersionToNumber(kProgramVersionText), kProgramVersion);
}

}  // namespace
}  // namespace tavelmir
