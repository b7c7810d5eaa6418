#include "shell/core/UpdateAnswer.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(UpdateAnswerTest, ThirtiethOfJanuaryIsDueOnTheFirstOfMarchNotOnTheTwentyEighthOfFebruary) {
  const int32_t last = UpdateDayNumber(2027, 1, 30);
  EXPECT_FALSE(IsUpdateCheckDue(true, last, UpdateDayNumber(2027, 2, 28)));
  EXPECT_TRUE(IsUpdateCheckDue(true, last, UpdateDayNumber(2027, 3, 1)));
  EXPECT_FALSE(IsUpdateCheckDue(false, last, UpdateDayNumber(2027, 3, 1)));
  EXPECT_TRUE(IsUpdateCheckDue(true, 0, UpdateDayNumber(2027, 3, 1)));  // never checked
}

TEST(UpdateAnswerTest, OnlyAPathBelowTheServersRootIsFetched) {
  for (const char* good : {"downloads/TavelmirSetup-1.7.run", "a/b.c/setup.run?x=1", "setup.run"})
    EXPECT_TRUE(IsSafeUpdatePath(good)) << good;
  for (const char* bad : {"", "http://evil.example/x", "https:x", "file:/etc/passwd", "//evil.example/x", "/etc/x",
                          "a/../../x", "..", "a/%2e%2e/x", "a%2fb", "a\\b", "setup\n.run", "setup\x7f"})
    EXPECT_FALSE(IsSafeUpdatePath(bad)) << bad;
}

TEST(UpdateAnswerTest, DetailsOpenOnlyAsHttpOrHttps) {
  EXPECT_TRUE(IsSafeDetailsAddress("https://tavelmir.example/news"));
  EXPECT_TRUE(IsSafeDetailsAddress("HTTP://tavelmir.example/"));
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/", "http://", "http:///x",
                          "https://x/a b", "https://x/\n"})
    EXPECT_FALSE(IsSafeDetailsAddress(bad)) << bad;
}

}  // namespace
}  // namespace tavelmir
