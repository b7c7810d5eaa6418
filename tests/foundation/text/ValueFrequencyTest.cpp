/*
 * Counts how often blocks of bytes of one fixed size occur and keeps the index of the most
 * frequent one as counts are added. The tests cover an empty list, ties and block comparison.
 */
#include "foundation/text/ValueFrequency.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

TEST(ValueFrequency, FirstValueIsMaximumWhateverItsCount) {
  TFrequencyMemList list(4);
  EXPECT_EQ(list.MaxIndex(), -1);
  EXPECT_EQ(list.MaxItem(), nullptr);
  const int32_t a = 1;
  list.Add(&a, 0);
  EXPECT_EQ(list.MaxIndex(), 0);
  EXPECT_EQ(list.MaxCount(), 0);
}

TEST(ValueFrequency, EarlierMaximumWinsTies) {
  TFrequencyMemList list(sizeof(int32_t));
  const int32_t a = 10, b = 20;
  list.Add(&a, 5);
  list.Add(&b, 7);
  EXPECT_EQ(list.MaxIndex(), 1);
  list.Add(&a, 2);  // 7 against 7
  EXPECT_EQ(list.MaxIndex(), 1);
  EXPECT_EQ(list.CountOf(0), 7);
  // Only a count above the maximum moves it: 5 + 2 + 1 = 8 beats 7.
  list.Add(&a, 1);
  EXPECT_EQ(list.MaxIndex(), 0);
  EXPECT_EQ(list.MaxCount(), 8);
  EXPECT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(list.MaxItem()), 10);
}

TEST(ValueFrequency, ComparesEveryByte) {
  TFrequencyMemList list(3);
  const uint8_t x[3] = {1, 2, 3}, y[3] = {1, 2, 4};
  // The blocks differ in the last byte alone, so a comparison that stopped early would merge them.
  list.Add(x, 1);
  list.Add(y, 1);
  list.Add(y, 1);
  EXPECT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(list.MaxIndex(), 1);
  EXPECT_THROW(TFrequencyMemList(0), EError);
}

}  // namespace
}  // namespace tavelmir
