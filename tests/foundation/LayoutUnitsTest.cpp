#include "foundation/LayoutUnits.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(LayoutUnitsTest, WorkedValuesWithAndWithoutFineLayout) {
  const TLayoutView coarse{false, 200, 200};
  const TLayoutView fine200{true, 200, 200};
  const TLayoutView fine100{true, 100, 100};
  const TLayoutView fine150{true, 150, 150};
  struct {
    const TLayoutView* View;
    int32_t In;
    int32_t ToDevice;
    int32_t ToTwips;
  } const cases[] = {
      // Without a document a twip is 8 units; negatives take the lower edge.
      {nullptr, 1, 8, 0},        {nullptr, -1, -15, 1},     {nullptr, 0, 0, 0},
      {nullptr, 12, 96, 2},      {nullptr, 11, 88, 1},      {nullptr, 4, 32, 1},  // remainder 4 of 8 rounds up
      {nullptr, 3, 24, 0},       {nullptr, -15, -127, -1},  {nullptr, -11, -95, -1},
      {nullptr, -10, -87, 0},    {&coarse, -1, -15, 1},     {&coarse, 12, 96, 2},
      // Fine layout at 200 %: 3 twips are 6 units, 5 units 2.5 twips rounded up.
      {&fine200, 3, 6, 2},       {&fine200, 5, 10, 3},      {&fine200, -3, -7, -1},
      {&fine200, -2, -5, -1},     {&fine100, 7, 7, 7},       {&fine100, -7, -7, -7},
      // 150 %: 1 twip is 1.5 units, a half that rounds up; 3 units are exactly 2 twips.
      {&fine150, 1, 2, 1},       {&fine150, 3, 5, 2},       {&fine150, -1, -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view " << (c.View ? c.View->ZoomPercent : 0) << " in " << c.In);
    EXPECT_EQ(TwipsToDeviceX(c.In, c.View), c.ToDevice);
    EXPECT_EQ(TwipsToDeviceY(c.In, c.View), c.ToDevice);
    EXPECT_EQ(DeviceToTwipsX(c.In, c.View), c.ToTwips);
    EXPECT_EQ(DeviceToTwipsY(c.In, c.View), c.ToTwips);
  }
}

TEST(LayoutUnitsTest, XAndYUseTheirOwnZoom) {
  const TLayoutView view{true, 200, 100};
  EXPECT_EQ(TwipsToDeviceX(10, &view), 20);
  EXPECT_EQ(TwipsToDeviceY(10, &view), 10);
  const TLayoutView broken{true, 0, -5};  // never from a view; taken as 1 %, no division by zero
  EXPECT_EQ(DeviceToTwipsX(3, &broken), 300);
  EXPECT_EQ(DeviceToTwipsY(3, &broken), 300);
}

TEST(LayoutUnitsTest, RoundedQuotientHalvesUp) {
  struct {
    int64_t X, D, Q;
  } const cases[] = {{720 * 96, 1440, 48}, {727 * 96, 1440, 48}, {728 * 96, 1440, 49}, {4, 8, 1}, {3, 8, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundedQuotient(c.X, c.D), c.Q) << c.X;
}

TEST(LayoutUnitsTest, ExtremesDoNotOverflow) {
  EXPECT_EQ(TwipsToDeviceX(INT32_MAX, nullptr), INT32_MAX);
  EXPECT_EQ(TwipsToDeviceX(INT32_MIN, nullptr), INT32_MIN);
  const TLayoutView fine{true, 500, 500};
  EXPECT_EQ(DeviceToTwipsX(INT32_MIN, &fine), INT32_MIN / 5);
}

}  // namespace
}  // namespace tavelmir
