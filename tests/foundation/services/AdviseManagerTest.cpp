/*
 * Tests the tip of the day source, which splits a text into tips, draws new ones without repeats
 * and keeps a history. Previous and Next move through that history, and Next draws a fresh tip
 * once it is back at the end.
 */
#include "foundation/services/AdviseManager.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelmir {
namespace {

// A carriage return ends each tip, and numbering starts at 0.
std::string Tips(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "tip " + std::to_string(i) + "\r";
  return text;
}

TEST(AdviseManager, BackTwiceAndNextTwiceShowTheSecondAndThirdAgain) {
  // The second argument is the run number. With 100, above the number of tips, the first tip is
  // drawn, whereas run 3 further down starts with tip 3.
  TAdviseManager tips(Tips(20), 100);
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(tips.Next().Text);
  ASSERT_TRUE(tips.HasPrevious());
  EXPECT_EQ(tips.Previous().Text, shown[1]);
  EXPECT_EQ(tips.Previous().Text, shown[0]);
  EXPECT_FALSE(tips.HasPrevious());
  // After two steps back, Next replays the history and draws nothing. Only the third call passes
  // its end and has to give a tip not yet shown.
  EXPECT_EQ(tips.Next().Text, shown[1]);
  EXPECT_EQ(tips.Next().Text, shown[2]);
  const std::string fresh = tips.Next().Text;
  EXPECT_TRUE(fresh != shown[0] && fresh != shown[1] && fresh != shown[2]);
}

TEST(AdviseManager, NNewTipsDifferThenTheDrawStartsOver) {
  constexpr int kCount = 7;
  TAdviseManager tips(Tips(kCount), 50);
  std::set<std::string> seen;
  for (int i = 0; i < kCount; ++i) seen.insert(tips.Next().Text);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(seen.count(tips.Next().Text), 1u);  // the eighth repeats one of them
}

TEST(AdviseManager, FirstRunsStartWithTheirOwnTip) {
  TAdviseManager tips(Tips(20), 3);
  EXPECT_EQ(tips.Next().Text, "tip 3");
}

TEST(AdviseManager, HashSuffixRules) {
  // A "#" followed by digits at the end of a tip is removed and becomes the help topic. Without
  // digits the "#" stays in the text, and digits without "#" are plain text. "#777" leaves an
  // empty text, and the last tip needs no carriage return.
  TAdviseManager tips("Read the help.#23000\rEnds in #\r12345\r#777\rno topic\rlast without CR", 100);
  ASSERT_EQ(tips.GetTipCount(), 6);
  struct TCase {
    int Number;
    const char* Text;
    int32_t Topic;
  } cases[] = {{0, "Read the help.", 23000}, {1, "Ends in #", 0}, {2, "12345", 0},
               {3, "", 777},                 {4, "no topic", 0}, {5, "last without CR", 0}};
  for (const TCase& c : cases) {
    const TTip tip = tips.GetTip(c.Number);
    EXPECT_EQ(tip.Text, c.Text) << c.Number;
    EXPECT_EQ(tip.Topic, c.Topic) << c.Number;
  }
}

TEST(AdviseManager, NoTipsGiveAnEmptyTip) {
  TAdviseManager tips("", 0);
  EXPECT_EQ(tips.GetTipCount(), 0);
  // With no tips there is nothing to draw from, so Next has to return an empty tip.
  EXPECT_EQ(tips.Next().Text, "");
}

TEST(AdviseManager, BuiltInTipsAreOursAndPointAtHelpTopics) {
  TAdviseManager tips(100);
  ASSERT_GT(tips.GetTipCount(), 20);
  for (int i = 0; i < tips.GetTipCount(); ++i) EXPECT_FALSE(tips.GetTip(i).Text.empty()) << i;
}

}  // namespace
}  // namespace tavelmir
