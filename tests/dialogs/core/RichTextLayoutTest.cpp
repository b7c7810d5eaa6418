#include "dialogs/core/RichTextLayout.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

// Every character 10 wide, bold ones 12.
int32_t Measure(const std::string& text, const TRichStyle& style) {
  return static_cast<int32_t>(text.size()) * (style.Bold ? 12 : 10);
}

std::vector<std::string> Lines(const std::string& text, int32_t width) {
  std::vector<std::string> shown;
  for (const TRichLine& line : LayoutRichText(text, width, Measure)) {
    std::string visible;
    for (const TRichRun& run : RichLineRuns(text, line)) visible += run.Text;
    shown.push_back(visible);
  }
  return shown;
}

TEST(RichTextLayoutTest, BoldGreenThenTheDefaultAgain) {
  const std::string text = "^b^GTools | Options...^d after";
  const std::vector<TRichLine> lines = LayoutRichText(text, 1000, Measure);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<TRichRun> runs = RichLineRuns(text, lines[0]);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, "Tools | Options...");
  EXPECT_TRUE(runs[0].Style.Bold);
  EXPECT_EQ(runs[0].Style.Color, 0x008000);
  EXPECT_EQ(runs[1].Text, " after");
  EXPECT_EQ(runs[1].Style, TRichStyle{});
}

TEST(RichTextLayoutTest, PEndsTheLineAndAnUnknownCodeIsDropped) {
  EXPECT_EQ(Lines("A^pB", 1000), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Lines("A^xB", 1000), (std::vector<std::string>{"AB"}));
}

TEST(RichTextLayoutTest, WholeWordsWrapAndALongWordStandsAlone) {
  EXPECT_EQ(Lines("one two three", 80), (std::vector<std::string>{"one two ", "three"}));
  EXPECT_EQ(Lines("a verylongwordindeed b", 50), (std::vector<std::string>{"a ", "verylongwordindeed ", "b"}));
  // A lone delimiter may overhang the edge instead of starting a line.
  EXPECT_EQ(Lines("abcd !", 50), (std::vector<std::string>{"abcd !"}));
  // The style carries over to the next line.
  const std::string text = "^bbold words here";
  const std::vector<TRichLine> lines = LayoutRichText(text, 80, Measure);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].Start.Bold);
  EXPECT_TRUE(Lines("", 80).empty());
}

}  // namespace
}  // namespace tavelmir
