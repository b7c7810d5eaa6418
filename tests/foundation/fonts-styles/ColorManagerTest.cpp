/*
 * Checks colour schemes, their text form, and the brushes and palettes built from them. A scheme
 * is read from groups of eight hex digits into Colors, where -1 means "use the default", and
 * GetColor() turns that into a system colour or a fixed one. The manager then fills its palettes
 * with the resolved colours. The fixture registers a fake colour service before each test, so
 * system colours are known values and brush calls can be counted.
 */
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

class TCountingColorServices : public TColorServices {
 public:
  int Created = 0;
  int Deleted = 0;
  TColorValue Window = 0xFFFFFF;
  // Different indexes give different values, so an expected colour also proves which index was
  // asked for. 0xABCDEF marks an index that no test counts on.
  TColorValue SystemColor(int32_t index) const override {
    switch (index) {
      case 5: return Window;
      case 8: return 0x111111;
      case 15: return 0x151515;
      case 16: return 0x161616;
      default: return 0xABCDEF;
    }
  }
  // Handles count up from 1, which leaves 0 free to mean that no brush exists.
  TBrushHandle CreateSolidBrush(TColorValue) override { return static_cast<TBrushHandle>(++Created); }
  void DeleteBrush(TBrushHandle) override { ++Deleted; }
};

class ColorManager : public testing::Test {
 protected:
  TCountingColorServices Services;
  void SetUp() override { SetColorServices(&Services); }
  // The registered service is a member of this fixture, so the registry has to let go of it before
  // the fixture is destroyed.
  void TearDown() override { ResetAllServices(); }
};

TEST_F(ColorManager, LoadFromTextReadsWholeGroupsOnly) {
  TColorScheme scheme;
  // The table alternates names and texts: scheme i has its name at 2 * i and its text at 2 * i +
  // 1, so 3 is the text of the second scheme. Its 104 digits make 13 groups, for elements 0 to 12.
  scheme.LoadFromText(BuiltInColorSchemes[3]);  // Deep Blue, 104 digits
  EXPECT_EQ(scheme.Colors[0], 0x00FFFF00);
  EXPECT_EQ(scheme.Colors[12], -1);
  EXPECT_EQ(scheme.Colors[11], 0x00808080);

  // Two whole groups are read and the last four digits are ignored. The scheme still holds Deep
  // Blue at this point, so the loop below also proves that loading clears old values: element 11
  // goes from 0x808080 back to -1.
  scheme.LoadFromText("0000FF00000000FF1234");  // 20 digits
  EXPECT_EQ(scheme.Colors[0], 0x0000FF00);
  EXPECT_EQ(scheme.Colors[1], 0x000000FF);
  for (int i = 2; i < kSchemeElementCount; ++i) EXPECT_EQ(scheme.Colors[i], -1);

  // The damage stays inside its group, and the next group is still read from its own position.
  scheme.LoadFromText("00zz000000123456");  // a damaged group reads as default
  EXPECT_EQ(scheme.Colors[0], -1);
  EXPECT_EQ(scheme.Colors[1], 0x00123456);
}

TEST_F(ColorManager, ToTextDropsTrailingDefaults) {
  TColorScheme scheme;
  EXPECT_EQ(scheme.ToText(), "");
  for (int i = 0; i < 7; ++i) scheme.Colors[i] = 0x10 * i;
  // This default lies between set values, so it has to be written out to keep the later groups in
  // place. Seven groups give 56 digits, and element 3 starts at digit 3 * 8 = 24.
  scheme.Colors[3] = -1;
  const std::string text = scheme.ToText();
  EXPECT_EQ(text.size(), 56u);
  EXPECT_EQ(text.substr(24, 8), "FFFFFFFF");
  TColorScheme back;
  back.LoadFromText(text);
  EXPECT_TRUE(SameColors(scheme, back));
}

TEST_F(ColorManager, BuiltInSchemesRoundTripThroughText) {
  for (int i = 0; i < kBuiltInColorSchemeCount; ++i) {
    TColorScheme scheme;
    scheme.LoadFromText(BuiltInColorSchemes[2 * i + 1]);
    SCOPED_TRACE(BuiltInColorSchemes[2 * i]);
    TColorScheme again;
    again.LoadFromText(scheme.ToText());
    EXPECT_TRUE(SameColors(scheme, again));
  }
  TColorScheme standard;
  standard.LoadFromText(BuiltInColorSchemes[1]);
  // The standard scheme's text loads as defaults throughout, so it equals a scheme that was never
  // filled.
  EXPECT_TRUE(SameColors(standard, TColorScheme()));
  // Desert Soul has nine values: the rest take their defaults.
  TColorScheme desert;
  desert.LoadFromText(BuiltInColorSchemes[21]);
  EXPECT_EQ(desert.Colors[8], 0x00C9F3F5);
  EXPECT_EQ(desert.Colors[9], -1);
  EXPECT_EQ(desert.GetColor(9), 0x111111u);
}

TEST_F(ColorManager, GetColorFallsBackToSystemOrFixedDefault) {
  TColorScheme scheme;
  EXPECT_EQ(scheme.GetColor(0), 0x111111u);   // window text
  EXPECT_EQ(scheme.GetColor(2), 0xFFFFFFu);   // window
  EXPECT_EQ(scheme.GetColor(3), 0xFF0000u);   // fixed blue
  EXPECT_EQ(scheme.GetColor(4), 0x161616u);   // button shadow
  EXPECT_EQ(scheme.GetColor(6), 0x151515u);   // button face
  EXPECT_EQ(scheme.GetColor(12), 0x0000FFu);  // fixed red
  scheme.Colors[3] = 0x123456;
  EXPECT_EQ(scheme.GetColor(3), 0x123456u);
}

TEST_F(ColorManager, NearestTextColorNeverAuto) {
  EXPECT_EQ(NearestTextColorIndex(0x10F0F0), 7);  // red 240, green 240, blue 16
  EXPECT_EQ(NearestTextColorIndex(0x000000), 1);
  // An entry flagged true is automatic and maps to 0 whatever its colour value. The others go to
  // the nearest text colour, so 0x0000FE, one step from full red, still finds index 6.
  std::vector<TColorTableEntry> table = {{true, 0xFFFFFF, -1}, {false, 0x000000, -1}, {false, 0x0000FE, -1}};
  TColorManager::MapColorTable(table);
  EXPECT_EQ(table[0].TextColorIndex, 0);
  EXPECT_EQ(table[1].TextColorIndex, 1);
  EXPECT_EQ(table[2].TextColorIndex, 6);
}

TEST_F(ColorManager, BrushIsCreatedOnceAndDeletedOnChange) {
  {
    // The inner block ends the colour's life before the final counts are read, which brings in the
    // brush deleted by its destructor.
    TPaletteColor color;
    color.SetColor(0x123456);
    const TBrushHandle first = color.GetBrush();
    EXPECT_EQ(color.GetBrush(), first);
    EXPECT_EQ(Services.Created, 1);
    color.SetColor(0x654321);
    // A colour change deletes the old brush at once and zeroes the handle. The next brush is not
    // created until GetBrush() asks for it.
    EXPECT_EQ(Services.Deleted, 1);
    EXPECT_EQ(color.Brush, 0u);
    color.GetBrush();
  }
  EXPECT_EQ(Services.Created, 2);
  EXPECT_EQ(Services.Deleted, 2);
}

TEST_F(ColorManager, PalettesForScreenAndPaper) {
  TColorManager manager;
  EXPECT_EQ(manager.CurrentPalette, &manager.SchemePalette);
  EXPECT_FALSE(manager.HasDefaultPalette());
  TColorScheme scheme;
  scheme.Colors[2] = 0x00202020;
  int refreshes = 0;
  manager.RefreshDocumentWindows = [&] { ++refreshes; };
  // Applying options fills the scheme palette and refreshes the windows once, but does not create
  // the default palette as a side effect.
  manager.ApplyOptions(scheme);
  EXPECT_EQ(manager.SchemePalette.Items[2].Color, 0x202020u);
  EXPECT_FALSE(manager.HasDefaultPalette());
  EXPECT_EQ(refreshes, 1);

  manager.UseDefaultPalette();
  EXPECT_EQ(manager.CurrentPalette->Items[2].Color, 0xFFFFFFu);  // paper is white
  EXPECT_EQ(manager.CurrentPalette->Items[6].Color, 0x151515u);
  // A system colour change rebuilds the default palette, still current.
  Services.Window = 0x333333;
  Services.SystemColor(5);
  manager.ApplyOptions(scheme);
  // CurrentPalette is a plain pointer, so after the rebuild it has to point at the palette that
  // GetDefaultPalette() hands out.
  EXPECT_EQ(manager.CurrentPalette, &manager.GetDefaultPalette());
  manager.UseSchemePalette();
  EXPECT_EQ(manager.CurrentPalette->Items[8].Color, 0x333333u);  // ruler core: window colour
}

}  // namespace
}  // namespace tavelmir
