#include <gtest/gtest.h>

#include "foundation/FontManager.h"

namespace tavelmir {
namespace {

// The manager over the machine's fonts: a document in Times New Roman lays out
// with Liberation Serif's design widths wherever it is opened.
TEST(FontManagerOverInstalledFonts, TimesNewRomanMeasuresAsLiberationSerif) {
  auto system = CreatePosixFontSystem();
  TFontManager manager(*system, fcAnsi);
  if (manager.FindFamily("Liberation Serif", false) < 0) GTEST_SKIP() << "Liberation Serif is not installed";
  ASSERT_TRUE(manager.RegisteredFonts[manager.DefaultSerifFont].Present);
  TCharFormat format;
  format[csFont] = manager.DefaultSerifFont;
  format[csScale] = 100;
  // 12 pt at the layout resolution: an em of 128 units.
  const TSharedFont& font = manager.SelectFont(format, -12 * kLayoutUnitsPerInch / 72, nullptr, true);
  EXPECT_EQ(font.TextWidth("Hello"), 285);
  EXPECT_EQ(font.Ascent, 114);
  EXPECT_EQ(font.Descent, 28 + 5);
  EXPECT_TRUE(manager.SubstitutedFaces.empty());
  EXPECT_EQ(manager.RegisteredFonts[manager.SymbolFont].Charset, fcSymbol);
}

}  // namespace
}  // namespace tavelmir
