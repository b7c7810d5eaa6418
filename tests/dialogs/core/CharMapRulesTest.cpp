/*
 * Checks the character grid: which code a point hits, where a key leads, and what a symbol's clip
 * file is called. The grid has 8 rows of 28 codes, 32 to 255, so a code is 32 + row * 28 + column.
 */
#include <gtest/gtest.h>

#include "dialogs/core/CharMapRules.h"

namespace tavelmir {
namespace {

TEST(CharMapRules, HitTestClampsIntoTheGridAndNeverGivesACodeAbove255) {
  const TCharMapGeometry g = TCharMapGeometry::ForDpi(96);
  // 28 cells of 18 pixels, one frame line and a border of 10 on each side give 525; 8 rows of 21
  // give 189 likewise.
  EXPECT_EQ(g.ControlWidth(), 525);
  EXPECT_EQ(g.ControlHeight(), 189);
  EXPECT_EQ(g.CodeAt(-50, -50), 32);
  EXPECT_EQ(g.CodeAt(10 + 27 * 18 + 17, 10), 32 + 27);
  // The right frame line and far beyond: the last column.
  EXPECT_EQ(g.CodeAt(10 + g.GridWidth() - 1, 10), 59);
  EXPECT_EQ(g.CodeAt(5000, 5000), 255);
  // The bottom frame line belongs to the last row.
  EXPECT_EQ(g.CodeAt(10, 10 + 8 * 21), 228);
  for (int x = -20; x < 600; x += 7)
    for (int y = -20; y < 260; y += 5) {
      const int32_t code = g.CodeAt(x, y);
      ASSERT_GE(code, 32);
      ASSERT_LE(code, 255);
    }
}

// 0 means that the key moves nothing. Down adds 28, and the page keys keep the column: 33 goes to
// 229 in the last row.
TEST(CharMapRules, KeysMoveWithinTheGridOnly) {
  struct TCase {
    int32_t From;
    TCharMapKey Key;
    int32_t To;
  } cases[] = {
      {227, TCharMapKey::Down, 255}, {228, TCharMapKey::Down, 0},     {33, TCharMapKey::PageDown, 229},
      {59, TCharMapKey::PageUp, 0},  {60, TCharMapKey::PageUp, 32},   {32, TCharMapKey::Left, 0},
      {255, TCharMapKey::Right, 0},  {59, TCharMapKey::Up, 0},        {60, TCharMapKey::Up, 32},
      {32, TCharMapKey::Home, 0},    {100, TCharMapKey::Home, 32},    {255, TCharMapKey::End, 0},
      {40, TCharMapKey::End, 255},   {250, TCharMapKey::PageDown, 0}, {100, TCharMapKey::Right, 101},
  };
  for (const TCase& c : cases) EXPECT_EQ(CharMapMove(c.From, c.Key), c.To) << c.From << " key " << static_cast<int>(c.Key);
}

TEST(CharMapRules, ClipNamesHaveThreeDigitsAndNoCharacterAFileNameCannotHold) {
  EXPECT_EQ(SymbolClipFileName("Symbol", 65, true, "English"), "Symbol (#065).rtf");
  EXPECT_EQ(SymbolClipFileName("Arial", 169, false, "English (United States)"),
            "Arial (#169, language - English (United States)).rtf");
  const std::string odd = SymbolClipFileName("A/B", 7, true, "");
  EXPECT_EQ(odd.find('/'), std::string::npos) << odd;
  EXPECT_NE(odd.find("(#007)"), std::string::npos) << odd;
}

}  // namespace
}  // namespace tavelmir
