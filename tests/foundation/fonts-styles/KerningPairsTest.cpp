/*
 * Tests kerning pairs that are fetched per font, cached and looked up by two characters.
 * GetKerningPairs() returns the last pairs when the font is the same, otherwise searches its
 * items, and otherwise reads the pairs from the platform font. GetKernAmount() goes from the first
 * character to its run of pairs and looks for the second character inside it. That depends on the
 * pairs being grouped by first character and ascending by second.
 */
#include "foundation/fonts-styles/KerningPairs.h"

#include <gtest/gtest.h>

#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

class KerningPairsTest : public ::testing::Test {
 protected:
  fake::TFakeFontSystem fonts;
  TKerningPairsManager manager;

  std::unique_ptr<IPlatformFont> Font(int32_t height) {
    TFontRequest request;
    request.Face = "Arial";
    request.Height = height;
    return fonts.CreateFont(request);
  }
  TCharFormat Format(int32_t font) {
    TCharFormat f;
    f[csFont] = font;
    f[csScale] = 100;
    return f;
  }
};

TEST_F(KerningPairsTest, AFontWithoutPairsGetsAnEmptyEntry) {
  auto font = Font(-1000);
  const TSharedKerningPairs& pairs = manager.GetKerningPairs(Format(0), -1000, *font);
  EXPECT_EQ(pairs.Count, 0);
  EXPECT_EQ(manager.LastKerningPairs(), &pairs);
  // The codes 0 and 255 are the ends of the byte range used to index first characters.
  for (int c : {int('A'), int('V'), 0, 255}) EXPECT_EQ(GetKernAmount(&pairs, static_cast<uint16_t>(c), 'V'), 0);
  // Null pairs count as no kerning, so text code can pass on what it has without a check.
  EXPECT_EQ(GetKernAmount(nullptr, 'A', 'V'), 0);
}

TEST_F(KerningPairsTest, LookupFindsThePairWithinItsFirstCharactersRun) {
  // In the platform's order: grouped by first, ascending by second.
  fonts.Kerning = {{'A', 'T', -50}, {'A', 'V', -80}, {'A', 'W', -60}, {'T', 'o', -100}, {'V', 'a', -40}};
  auto font = Font(-2000);  // amounts double at twice the em
  const TSharedKerningPairs& pairs = manager.GetKerningPairs(Format(0), -2000, *font);
  ASSERT_EQ(pairs.Count, 5);
  // The run of A holds entries 0 to 2, so the run of T starts at 3.
  EXPECT_EQ(pairs.FirstIndex['A'].Start, 0);
  EXPECT_EQ(pairs.FirstIndex['A'].Count, 3);
  EXPECT_EQ(pairs.FirstIndex['T'].Start, 3);
  // The zero rows probe the edges of a run: S comes before the first entry of A, U falls between T
  // and V, X lies past the end, and B has no run. In the last two rows 0x141 has the low byte
  // 0x41, which is A, and 0x156 has 0x56, which is V.
  struct Case {
    uint16_t first, second;
    int32_t amount;
  } cases[] = {
      {'A', 'T', -100}, {'A', 'V', -160}, {'A', 'W', -120}, {'T', 'o', -200}, {'V', 'a', -80},
      {'A', 'S', 0},    {'A', 'U', 0},    {'A', 'X', 0},    {'B', 'V', 0},    {'o', 'T', 0},
      // Codes above 255 are found by their low bytes.
      {0x141, 'V', -160}, {'A', 0x156, -160},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetKernAmount(&pairs, c.first, c.second), c.amount) << char(c.first) << char(c.second);
}

TEST_F(KerningPairsTest, TheSameFontIsReusedAndCounted) {
  auto font = Font(-1000);
  const TSharedKerningPairs* first = &manager.GetKerningPairs(Format(0), -1000, *font);
  EXPECT_EQ(&manager.GetKerningPairs(Format(0), -1000, *font), first);
  EXPECT_EQ(first->UseCount, 1);  // the last pairs are handed out again as they are
  // Another font in between makes the next request go through the items instead of the last pairs,
  // and that is what raises the count.
  manager.GetKerningPairs(Format(1), -1000, *font);
  EXPECT_EQ(&manager.GetKerningPairs(Format(0), -1000, *font), first);
  EXPECT_EQ(first->UseCount, 2);
  EXPECT_EQ(manager.Items.size(), 2u);
}

TEST_F(KerningPairsTest, AFullCacheDropsTheLeastUsed) {
  auto font = Font(-1000);
  for (int32_t i = 0; i < TKerningPairsManager::kLimit; ++i) manager.GetKerningPairs(Format(i), -1000, *font);
  // The second pass raises the use count of the other fonts to 2 and leaves font 7 at 1.
  for (int32_t i = 0; i < TKerningPairsManager::kLimit; ++i)
    if (i != 7) manager.GetKerningPairs(Format(i), -1000, *font);
  // Font 7 alone is dropped to make room, so the size stays at 40, and the new entry goes to the
  // back.
  manager.GetKerningPairs(Format(100), -1000, *font);
  ASSERT_EQ(manager.Items.size(), 40u);
  for (const auto& item : manager.Items) EXPECT_NE(item->CharFormat[csFont], 7);
  EXPECT_EQ(manager.Items.back()->CharFormat[csFont], 100);

  manager.SortByUse();
  EXPECT_EQ(manager.Items.front()->UseCount, 2);
  EXPECT_EQ(manager.Items.back()->UseCount, 1);
  manager.Clear();
  EXPECT_TRUE(manager.Items.empty());
  // The last pointer refers to one of the items, so clearing them must reset it too.
  EXPECT_EQ(manager.LastKerningPairs(), nullptr);
}

}  // namespace
}  // namespace tavelmir
