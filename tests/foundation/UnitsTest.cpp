#include "foundation/Units.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavelmir {
namespace {

struct TUnitCase {
  int32_t twips;
  int32_t cm, inch, pt, pica, mm;
};

TEST(Units, TwipsToHundredthsFollowTheTable) {
  const TUnitCase cases[] = {
      {1440, 254, 100, 7200, 600, 2540},
      {15, 3, 1, 80, 6, 30},  // 0.75 pt: 7.5 tenths round away from zero to 8
      {5, 1, 0, 30, 2, 10},   // 5 twips: 0.35 hundredths of an inch give 0
      {-15, -3, -1, -80, -6, -30},
      {0, 0, 0, 0, 0, 0},
  };
  for (const TUnitCase& c : cases) {
    SCOPED_TRACE(c.twips);
    EXPECT_EQ(TwipsToHundredthsCm(c.twips), c.cm);
    EXPECT_EQ(TwipsToHundredthsInch(c.twips), c.inch);
    EXPECT_EQ(TwipsToHundredthsPt(c.twips), c.pt);
    EXPECT_EQ(TwipsToHundredthsPica(c.twips), c.pica);
    EXPECT_EQ(TwipsToHundredthsMm(c.twips), c.mm);
  }
}

TEST(Units, HundredthsToTwipsInvertTheWorkedValues) {
  EXPECT_EQ(HundredthsCmToTwips(254), 1440);
  EXPECT_EQ(HundredthsInchToTwips(100), 1440);
  EXPECT_EQ(HundredthsPtToTwips(7200), 1440);
  EXPECT_EQ(HundredthsPicaToTwips(600), 1440);
  EXPECT_EQ(HundredthsMmToTwips(2540), 1440);
  EXPECT_EQ(HundredthsPtToTwips(2), 0);   // 0.4 twips
  EXPECT_EQ(HundredthsPtToTwips(5), 1);   // 1.0
  EXPECT_EQ(HundredthsPtToTwips(-3), -1); // -0.6
  // No overflow in the product: the intermediate is 64-bit.
  EXPECT_EQ(HundredthsCmToTwips(200000000), 1133858268);
  // A result past 32 bits gives -1, as the platform routine does.
  EXPECT_EQ(HundredthsCmToTwips(2000000000), -1);
}

TEST(Units, NearestHighlightColorTakesSmallestDistanceLowerIndexOnTie) {
  EXPECT_EQ(NearestHighlightColorIndex(0xFFFFFF), 8);
  EXPECT_EQ(NearestHighlightColorIndex(0x00FAFA), 7);   // 250,250,0
  EXPECT_EQ(NearestHighlightColorIndex(0x646464), 15);  // 100,100,100
  EXPECT_EQ(NearestHighlightColorIndex(0x000000), 1);
  EXPECT_EQ(NearestHighlightColorIndex(0x000040), 1);   // 64,0,0: black and dark red tie, black wins
  EXPECT_EQ(NearestHighlightColorIndex(0xC0C0C0), 16);
}

TEST(Units, UnderlineKindIndexFindsListPosition) {
  EXPECT_EQ(UnderlineKindIndex(0), 0);
  EXPECT_EQ(UnderlineKindIndex(6), 5);
  EXPECT_EQ(UnderlineKindIndex(55), 17);
  EXPECT_EQ(UnderlineKindIndex(5), -1);
  EXPECT_EQ(UnderlineKindIndex(-1), -1);
}

TEST(Units, FormatRecordTests) {
  TCharFormat mixed = MixedCharFormat();
  EXPECT_TRUE(IsCharAttrsUndefined(mixed));
  EXPECT_TRUE(HasUndefinedCharAttr(mixed));
  mixed[csBold] = 1;
  EXPECT_FALSE(IsCharAttrsUndefined(mixed));
  EXPECT_TRUE(HasUndefinedCharAttr(mixed));
  TCharFormat plain;
  EXPECT_FALSE(HasUndefinedCharAttr(plain));

  TParFormat par = MixedParFormat();
  EXPECT_TRUE(IsParaAttrsUndefined(par));
  TParFormat other = par;
  EXPECT_TRUE(SameParaAttrs(par, other));
  other[psBullet] = 0;
  EXPECT_FALSE(IsParaAttrsUndefined(other));
  EXPECT_FALSE(SameParaAttrs(par, other));
}

class TFakeFaces : public TFontFaceSource {
 public:
  uint8_t CharsetOf(int32_t index) const override { return index == 3 ? 238 : 0; }
  std::string FaceNameOf(int32_t index) const override {
    return index == 3 ? "Arial" : std::string(40, 'x');
  }
  std::string SubstituteFaceOf(int32_t index) const override { return index == 4 ? "Liberation Serif" : ""; }
};

TEST(Units, CharFormatToLogFontCopiesSlotsAndFace) {
  TFakeFaces faces;
  TCharFormat format;
  format[csFont] = 3;
  format[csSize] = 24;
  format[csBold] = 1;
  format[csItalic] = 1;
  format[csUnderline] = 3;
  format[csStrike] = 1;
  TLogFont font = CharFormatToLogFont(format, faces);
  EXPECT_EQ(font.Height, 24);
  EXPECT_EQ(font.Weight, 700);
  EXPECT_EQ(font.Italic, 1);
  EXPECT_EQ(font.Underline, 3);
  EXPECT_EQ(font.StrikeOut, 1);
  EXPECT_EQ(font.CharSet, 238);
  EXPECT_STREQ(font.FaceName, "Arial");

  format[csFont] = 4;
  format[csBold] = 0;
  font = CharFormatToLogFont(format, faces);
  EXPECT_EQ(font.Weight, 400);
  EXPECT_STREQ(font.FaceName, "Liberation Serif");

  format[csFont] = 5;  // a face longer than the record holds
  font = CharFormatToLogFont(format, faces);
  EXPECT_EQ(std::strlen(font.FaceName), 31u);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// Picture sizes in files are whole hundredths, halves to even (36 twips are
// 63.5, 108 twips 190.5); the dialogs' millimetres are held to tenths.
TEST(Units, WholeHundredthsOfAMillimetreRoundHalvesToEven) {
  const struct {
    int32_t twips, whole, shown;
  } cases[] = {{1440, 2540, 2540}, {720, 1270, 1270}, {36, 64, 60}, {108, 190, 190}, {-36, -64, -60}, {1, 2, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TwipsToWholeHundredthsMm(c.twips), c.whole) << c.twips;
    EXPECT_EQ(TwipsToHundredthsMm(c.twips), c.shown) << c.twips;
  }
}

// Points to and from the toolkit: exact as a double one way, whole twips
// with halves away from zero the other.
TEST(Units, PointsAndTwips) {
  EXPECT_DOUBLE_EQ(TwipsInPoints(12240), 612.0);
  EXPECT_DOUBLE_EQ(TwipsInPoints(-1), -0.05);
  const struct {
    double points;
    int32_t twips;
  } cases[] = {{612.0, 12240}, {0.025, 1}, {-0.025, -1}, {14.17, 283}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(PointsToTwips(c.points), c.twips) << c.points;
}

}  // namespace
}  // namespace tavelmir
