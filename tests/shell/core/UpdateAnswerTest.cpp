/*
 * Checks the rules of the update check that need no network: when a check is due, which installer
 * paths and details addresses are accepted, and how the text of an answer becomes a kind, a newest
 * version and a details text. The parsing tests build an answer from a [General] head and numbered
 * [Update_n] sections and compare it with version "1.5". An answer that cannot be used is reported
 * through the Error text of the result, which is empty otherwise.
 */
#include "shell/core/UpdateAnswer.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(UpdateAnswerTest, ThirtiethOfJanuaryIsDueOnTheFirstOfMarchNotOnTheTwentyEighthOfFebruary) {
  // 2027 is no leap year, so 28 February lies 29 days after 30 January and 1 March lies 30 days
  // after it.
  const int32_t last = UpdateDayNumber(2027, 1, 30);
  EXPECT_FALSE(IsUpdateCheckDue(true, last, UpdateDayNumber(2027, 2, 28)));
  EXPECT_TRUE(IsUpdateCheckDue(true, last, UpdateDayNumber(2027, 3, 1)));
  // With the first argument false no check is due, even on a day that passes the date rule.
  EXPECT_FALSE(IsUpdateCheckDue(false, last, UpdateDayNumber(2027, 3, 1)));
  EXPECT_TRUE(IsUpdateCheckDue(true, 0, UpdateDayNumber(2027, 3, 1)));  // never checked
}

TEST(UpdateAnswerTest, OnlyAPathBelowTheServersRootIsFetched) {
  // Folders and a query are accepted as long as the path stays relative to the server.
  for (const char* good : {"downloads/TavelmirSetup-1.7.run", "a/b.c/setup.run?x=1", "setup.run"})
    EXPECT_TRUE(IsSafeUpdatePath(good)) << good;
  // Refused are schemes with or without slashes, a host after two slashes, absolute paths, parent
  // steps also when percent-encoded, backslashes and control characters.
  for (const char* bad : {"", "http://evil.example/x", "https:x", "file:/etc/passwd", "//evil.example/x", "/etc/x",
                          "a/../../x", "..", "a/%2e%2e/x", "a%2fb", "a\\b", "setup\n.run", "setup\x7f"})
    EXPECT_FALSE(IsSafeUpdatePath(bad)) << bad;
}

TEST(UpdateAnswerTest, DetailsOpenOnlyAsHttpOrHttps) {
  EXPECT_TRUE(IsSafeDetailsAddress("https://tavelmir.example/news"));
  // The scheme is compared without regard to case. An address also needs a host, and blanks or
  // line breaks rule it out.
  EXPECT_TRUE(IsSafeDetailsAddress("HTTP://tavelmir.example/"));
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/", "http://", "http:///x",
                          "https://x/a b", "https://x/\n"})
    EXPECT_FALSE(IsSafeDetailsAddress(bad)) << bad;
}

// The date formatter handed to the parser. It pads nothing, so 15 January 2027 reads "2027-1-15"
// in the expected details.
std::string Iso(int32_t y, int32_t m, int32_t d) {
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// `rest` is appended as it stands, so each line in it has to end with its own line break or the
// next section would run into it.
std::string Section(int n, const std::string& version, const std::string& rest) {
  return "[Update_" + std::to_string(n) + "]\nVersion=" + version + "\nRelease_Date=20270115\n" + rest;
}

TEST(UpdateAnswerTest, TheNewerVersionsGiveTheLowestKindNewestFirst) {
  const std::string general = "[General]\nUpdate_Count=3\nUpdate_URL=d/setup.run\nDetails_URL=https://t.example/n\n";
  struct TCase {
    std::string Sections;
    // The lowest Type of the sections that count, or 4 when none is newer. In the second case a
    // missing Type is 0, 9 becomes 3 and -4 becomes 0, so the result is 0.
    int32_t Kind;
    // The version of the last section that counts, not the highest number: in the first case 1.6
    // and 1.5 count, and "1.5" is named.
    std::string Newest;
  } cases[] = {
      // Once one is newer, every later one is: 1.4, 1.6, 1.5 against 1.5.
      {Section(1, "1.4", "Type=0\n") + Section(2, "1.6", "Type=2\n") + Section(3, "1.5", "Type=1\n"), 1, "1.5"},
      {Section(1, "1.5.0.1", "") + Section(2, "1.5.0.2", "Type=9\n") + Section(3, "1.5.0.3", "Type=-4\n"), 0,
       "1.5.0.3"},  // missing Type: build; outside 0..3: clamped
      {Section(1, "1.4", "") + Section(2, "1.5", "Type=0\n"), 4, ""},
      {"", 4, ""},
  };
  for (const TCase& c : cases) {
    const TUpdateAnswer a = ParseUpdateAnswer(general + c.Sections, "1.5", Iso);
    EXPECT_EQ(a.Error, "") << c.Sections;
    EXPECT_EQ(a.Kind, c.Kind) << c.Sections;
    EXPECT_EQ(a.NewestVersion, c.Newest) << c.Sections;
  }
  const TUpdateAnswer a = ParseUpdateAnswer(general + Section(1, "1.4", "") + Section(2, "1.6", "Details=Two\n") +
                                                Section(3, "1.7", "Details=Three||lines\n"),
                                            "1.5", Iso);
  // The blocks run in the reverse order of the answer, 1.4 is left out as older, and "||" turns
  // into a line break.
  EXPECT_EQ(a.Details,
            "Version 1.7 (released on 2027-1-15)\n-------\nThree\nlines\n\n"
            "Version 1.6 (released on 2027-1-15)\n-------\nTwo\n\n");
  EXPECT_EQ(a.InstallerPath, "d/setup.run");
  EXPECT_EQ(a.DetailsAddress, "https://t.example/n");
  EXPECT_STREQ(UpdateKindName(a.Kind), "build");
  EXPECT_STREQ(UpdateKindName(1), "minor version");
}

TEST(UpdateAnswerTest, EveryValueOfTheAnswerIsChecked) {
  const std::string newer = Section(1, "9.0", "Details=" + std::string(25000, 'x') + "\n");
  const TUpdateAnswer longDetails =
      ParseUpdateAnswer("[General]\nUpdate_Count=1\nUpdate_URL=setup.run\nDetails_URL=javascript:x\n" + newer,
                        "1.5", Iso);
  // The text is cut at the limit first and the four characters " ..." are added after it, so the
  // result is longer than the limit by 4.
  EXPECT_EQ(longDetails.Details.size(), kLongestUpdateDetails + 4);
  EXPECT_EQ(longDetails.Details.substr(kLongestUpdateDetails), " ...");
  EXPECT_EQ(longDetails.DetailsAddress, "");  // not http or https: not offered
  struct TCase {
    std::string Answer;
    const char* Says;
  } cases[] = {
      {"[General]\nUpdate_Count=1\nUpdate_URL=http://evil.example/x\n" + newer, "no installer"},
      {"[General]\nUpdate_Count=1\n" + newer, "no installer"},
      {"[General]\nUpdate_Count=1\nUpdate_URL=s.run\n[Update_1]\nVersion=9\nRelease_Date=20270231\n", "date"},
      {"[General]\nUpdate_Count=1\nUpdate_URL=s.run\n[Update_1]\nVersion=9\n", "date"},
      {"[General]\nUpdate_Count=1\nUpdate_URL=s.run\n[Update_1]\nVersion=9;rm\nRelease_Date=20270101\n", "version"},
  };
  for (const TCase& c : cases) {
    const TUpdateAnswer a = ParseUpdateAnswer(c.Answer, "1.5", Iso);
    EXPECT_NE(a.Error.find(c.Says), std::string::npos) << c.Answer << ": " << a.Error;
  }
  // A count far beyond the sections there ends with the last of them.
  const TUpdateAnswer huge =
      ParseUpdateAnswer("[General]\nUpdate_Count=2147483647\nUpdate_URL=s.run\n" + Section(1, "9", ""), "1.5", Iso);
  EXPECT_EQ(huge.Error, "");
  EXPECT_EQ(huge.NewestVersion, "9");
}

}  // namespace
}  // namespace tavelmir
