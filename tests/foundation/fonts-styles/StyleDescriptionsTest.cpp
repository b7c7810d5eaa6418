/*
 * Checks the text that DescribeFormatting builds for a style: a list of items in fixed order,
 * joined by semicolons, with a different form when the flag asks for the base style and hot key.
 * Face names, lengths and hot keys come from a services object, so most cases pass a fake with
 * fixed answers. One case uses the plain services together with the shared font manager. Styles
 * are built attribute by attribute, and whatever stays undefined gives no item.
 */
#include "foundation/fonts-styles/StyleDescriptions.h"

#include <gtest/gtest.h>

#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {
namespace {

// Fixed answers keep the expected strings independent of registered fonts and of measurement
// settings. Face 3 is the one with a name, which is why the style manager below is created with
// font 3.
class TFakeServices : public IStyleDescriptionServices {
 public:
  std::string FaceName(int32_t index) const override { return index == 3 ? "Arial" : "?"; }
  // A twip is 1/1440 inch and an inch is 2.54 cm, so 1440 gives "2.54 cm" and 2880 gives "5.08
  // cm".
  std::string FormatTwips(int32_t twips) const override { return FormatGeneralNumber(twips / 1440.0 * 2.54) + " cm"; }
  std::string HotKeyText(int32_t key) const override { return key == 1 ? "Ctrl+1" : ""; }
};

TEST(StyleDescriptionsTest, DefaultTocTitle) {
  TStyleManager manager(3);
  TFakeServices services;
  EXPECT_EQ(DescribeFormatting(manager.DefaultList()[12], false, services),
            "font size: 12 pt; bold; centered alignment; keep with next paragraph; spacing before: 6 pt");
  // Without a base and with the base/hot key form, font and size come from the defaults.
  EXPECT_EQ(DescribeFormatting(manager.DefaultList()[0], true, services), "font: Arial; font size: 10 pt");
}

// The program's own services name the face the font manager registered,
// not its number.
TEST(StyleDescriptionsTest, ThePlainServicesNameARegisteredFace) {
  TPlainStyleDescriptionServices services;
  // The shared managers are process-wide. Resetting them first guarantees the "no font manager"
  // state whatever ran before, and the reset at the end keeps the registered face from reaching
  // other tests.
  ResetSharedManagersForTests();
  EXPECT_EQ(services.FaceName(0), "font 0") << "no font manager";
  CreateSharedManagers();
  const int32_t face = FontManager().RegisterFont("Liberation Serif", 0, 0, false);
  ASSERT_GE(face, 0);
  EXPECT_EQ(services.FaceName(face), "Liberation Serif");
  EXPECT_EQ(services.FaceName(100000), "font 100000") << "no such face";
  ResetSharedManagersForTests();
}

TEST(StyleDescriptionsTest, EmptyAndBaseOnly) {
  TTabManager tabs;
  TStyleList list(nullptr, &tabs);
  auto normal = std::make_unique<TStyle>(&list);
  normal->Name = normal->DisplayName = "Normal";
  list.Add(std::move(normal));
  auto child = std::make_unique<TStyle>(&list);
  child->BasedOn = 0;
  int32_t c = list.Add(std::move(child));
  TFakeServices services;
  TStyle empty(&list);
  EXPECT_EQ(DescribeFormatting(empty, false, services), "");
  EXPECT_EQ(DescribeFormatting(list[c], true, services), "Normal");
  list[c].HotKey = 1;
  // Zero is an explicit "off", unlike an undefined attribute, so it is described as "not italic"
  // after the base name.
  list[c].CharFormat[csItalic] = 0;
  EXPECT_EQ(DescribeFormatting(list[c], true, services), "Normal + not italic\rHot key: Ctrl+1");
}

TEST(StyleDescriptionsTest, ItemsInOrder) {
  TTabManager tabs;
  TStyleList list(nullptr, &tabs);
  auto style = std::make_unique<TStyle>(&list);
  TCharFormat& cf = style->CharFormat;
  // An explicit zero beside a set partner adds nothing: strike off with double strike on gives
  // just "double strike". The two caps attributes, both zero, merge into one "no caps".
  cf[csStrike] = 0;
  cf[csDoubleStrike] = 1;
  cf[csUnderline] = 43;
  cf[csUnderlineColor] = 9;
  cf[csAllCaps] = 0;
  cf[csSmallCaps] = 0;
  cf[csColor] = 16;
  cf[csVertical] = 2;
  cf[csScale] = 150;
  // Units differ by attribute. Spacing is in twips, so 30 gives 1.5 pt; the offset is in whole
  // points; kerning is in half points with the odd half dropped, so 25 gives 12 pt.
  cf[csSpacing] = 30;
  cf[csOffset] = -3;
  cf[csKerning] = 25;
  TParFormat& pf = style->ParFormat;
  // The sign selects the wording and the magnitude is printed: -720 becomes an outdent of 1.27 cm,
  // and the line spacing of -300 becomes "exactly: 15 pt".
  pf[psFirstIndent] = -720;
  pf[psLeftIndent] = 1440;
  pf[psLineSpacing] = -300;
  pf[psLineMultiple] = 0;
  pf[psNoHyphenation] = 1;
  TTabTable table;
  // The left kind is not spelled out, while the decimal kind is. The dotted leader does not appear
  // in the text.
  table.AddTab(PackTabStop(1440, tkLeft, tlNone));
  table.AddTab(PackTabStop(2880, tkDecimal, tlDots));
  pf[psTabTable] = tabs.RegisterTable(table);
  int32_t index = list.Add(std::move(style));
  TFakeServices services;
  EXPECT_EQ(DescribeFormatting(list[index], false, services),
            "double strike; double wave underline; underline color: navy; no caps; foreground color: lightgray; "
            "subscript; character scale: 150%; expansion: 1.5 pt; vertical offset down: 3 pt; "
            "kerning: 12 pt and greater; first line outdent: 1.27 cm; left indent: 1.27 cm; "
            "line spacing exactly: 15 pt; do not hyphenate; tabs: 2.54 cm, 5.08 cm decimal");
  list[index].CharFormat[csUnderline] = 5;  // no such kind: no item
  // The semicolon matters: "underline color: navy" is still in the text and a search for
  // "underline" alone would find it.
  EXPECT_EQ(DescribeFormatting(list[index], false, services).find("underline;"), std::string::npos);
}

}  // namespace
}  // namespace tavelmir
