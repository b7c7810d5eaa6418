/*
 * Checks conversion between twips and the user's unit, and the text shown for a length. The
 * manager gets the unit through a callback, so changing the captured variable switches the unit of
 * an existing manager.
 */
#include "foundation/settings/MeasurementsManager.h"

#include <gtest/gtest.h>

#include "foundation/Units.h"

namespace tavelmir {
namespace {

TEST(MeasurementsManager, FormatsInEachUnit) {
  int32_t unit = 0;
  TMeasurementsManager manager([&] { return unit; });
  // An inch is 1440 twips and a point is 20. Millimetres are rounded to whole numbers: 720 twips
  // are 12.7 mm, shown as 13.
  struct {
    int32_t unit, twips;
    const char* text;
  } cases[] = {
      {muCentimetre, 1440, "2.54 cm"}, {muInch, 1440, "1\""},   {muPoint, 1440, "72 pt"},
      {muPica, 1440, "6 pi"},          {muMillimetre, 1440, "25 mm"}, {muPoint, 720, "36 pt"},
      {muMillimetre, 720, "13 mm"},    {muCentimetre, 720, "1.27 cm"}, {muInch, 144, "0.1\""},
      {muCentimetre, -720, "-1.27 cm"}, {muPoint, 30, "2 pt"},  // 1.5 pt: halves to even
      {muPoint, 50, "2 pt"},           // 2.5 pt: halves to even
      {muPoint, 70, "4 pt"},           // 3.5 pt
      {9, 1440, "25 mm"},              // unknown units count as millimetres
      {-1, 1440, "25 mm"},
  };
  for (const auto& c : cases) {
    unit = c.unit;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(manager.FormatTwips(c.twips), c.text);
  }
}

TEST(MeasurementsManager, ReadsTheUnitOnEveryCall) {
  int32_t unit = muCentimetre;
  TMeasurementsManager manager([&] { return unit; });
  EXPECT_EQ(manager.UnitsToTwips(254), 1440);
  EXPECT_EQ(manager.TwipsToUnits(1440), 254);
  unit = muInch;
  // Units are hundredths: 2.54 inches times 1440 is 3657.6, which rounds to 3658.
  EXPECT_EQ(manager.UnitsToTwips(254), 3658);
  EXPECT_EQ(manager.GetUnitSuffix(), "\"");
  manager.DecimalSeparator = ",";
  unit = muCentimetre;
  EXPECT_EQ(manager.FormatTwips(1440), "2,54 cm");
}

}  // namespace
}  // namespace tavelmir
