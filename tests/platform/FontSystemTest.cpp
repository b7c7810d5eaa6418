#include <gtest/gtest.h>

#include <algorithm>

#include "platform/posix/FontSystemFreeType.h"

namespace tavelmir {
namespace {

// One system for the whole suite: scanning the fonts is the slow part.
posix::TFreeTypeFontSystem& System() {
  static posix::TFreeTypeFontSystem system;
  return system;
}

bool HasFamily(const std::string& name) {
  auto faces = System().EnumerateFaces();
  return std::any_of(faces.begin(), faces.end(), [&](const TFontFaceInfo& f) { return f.Name == name; });
}

#define REQUIRE_FAMILY(name) \
  if (!HasFamily(name)) GTEST_SKIP() << "font family \"" << name << "\" is not installed"

std::unique_ptr<IPlatformFont> Font(const std::string& face, int32_t height, int32_t charset = fcAnsi,
                                    int32_t width = 0) {
  TFontRequest request;
  request.Face = face;
  request.Height = height;
  request.Charset = charset;
  request.Width = width;
  return System().CreateFont(request);
}

int32_t Measure(const IPlatformFont& font, const std::string& text) {
  int32_t widths[256];
  font.CharWidths(widths);
  int32_t sum = 0;
  for (unsigned char c : text) sum += widths[c];
  return sum;
}

// Liberation Serif in design units (2048 an em): H 1479, e 909, l 569, o 1024,
// space 512; Windows ascent 1825, descent 443, line gap 87. At 12 pt in layout
// units (-128: an em of 128) each advance is rounded on its own:
// H 92.44 -> 92, e 56.81 -> 57, l 35.56 -> 36, o 64; "Hello" is 285.
TEST(FreeTypeFonts, LayoutWidthsFollowDesignUnitsNotTheScreen) {
  REQUIRE_FAMILY("Liberation Serif");
  auto font = Font("Liberation Serif", -128);
  int32_t widths[256];
  font->CharWidths(widths);
  EXPECT_EQ(widths['H'], 92);
  EXPECT_EQ(widths['e'], 57);
  EXPECT_EQ(widths['l'], 36);
  EXPECT_EQ(widths['o'], 64);
  EXPECT_EQ(widths[' '], 32);
  EXPECT_EQ(Measure(*font, "Hello"), 285);

  TTextMetric m = font->Metrics();
  EXPECT_EQ(m.Ascent, 114);   // 114.06
  EXPECT_EQ(m.Descent, 28);   // 27.69
  EXPECT_EQ(m.Height, 142);
  EXPECT_EQ(m.InternalLeading, 14);
  EXPECT_EQ(m.ExternalLeading, 5);  // 5.44
  EXPECT_TRUE(m.PitchAndFamily & tmpfVector);

  // Measured again from a fresh font: nothing is kept from the first.
  EXPECT_EQ(Measure(*Font("Liberation Serif", -128), "Hello"), 285);
  // At the em size of the design every advance is the design value.
  EXPECT_EQ(Measure(*Font("Liberation Serif", -2048), "Hello"), 1479 + 909 + 569 + 569 + 1024);
}

TEST(FreeTypeFonts, PositiveHeightIsTheCellAndWidthScalesAdvances) {
  REQUIRE_FAMILY("Liberation Serif");
  // A cell of 2268 (1825 + 443) is the design em of 2048.
  auto cell = Font("Liberation Serif", 2268);
  EXPECT_EQ(cell->Metrics().Height, 2268);
  EXPECT_EQ(Measure(*cell, "H"), 1479);
  // Average width 1124: asking for 562 halves every advance.
  auto narrow = Font("Liberation Serif", -2048, fcAnsi, 562);
  EXPECT_EQ(Measure(*narrow, "H"), 740);  // 739.5 rounds up
  EXPECT_EQ(narrow->Metrics().AveCharWidth, 562);
  EXPECT_EQ(narrow->Metrics().Ascent, 1825);
}

TEST(FreeTypeFonts, WindowsFacesAliasToMetricCompatibleFonts) {
  struct Case {
    const char* windows;
    const char* replacement;
  } cases[] = {
      {"Times New Roman", "Liberation Serif"},
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
  };
  for (const auto& c : cases) {
    if (!HasFamily(c.replacement)) continue;
    EXPECT_TRUE(HasFamily(c.windows)) << c.windows;
    auto font = Font(c.windows, -128);
    EXPECT_EQ(font->FaceName(), c.windows);
    EXPECT_EQ(Measure(*font, "The quick brown fox"), Measure(*Font(c.replacement, -128), "The quick brown fox"))
        << c.windows;
    EXPECT_EQ(font->Metrics().Ascent, Font(c.replacement, -128)->Metrics().Ascent) << c.windows;
  }
  // Lower case names the same face.
  if (HasFamily("Liberation Sans")) {
    EXPECT_EQ(Font("arial", -128)->FaceName(), "Arial");
  }
}

TEST(FreeTypeFonts, SymbolIsASymbolFamilyMappedByByte) {
  REQUIRE_FAMILY("Standard Symbols PS");
  auto faces = System().EnumerateFaces();
  auto symbol = std::find_if(faces.begin(), faces.end(), [](const TFontFaceInfo& f) { return f.Name == "Symbol"; });
  ASSERT_NE(symbol, faces.end());
  EXPECT_EQ(symbol->Charset, fcSymbol);
  auto font = Font("Symbol", -1000, fcSymbol);
  EXPECT_EQ(font->Metrics().Charset, fcSymbol);
  int32_t widths[256];
  font->CharWidths(widths);
  EXPECT_EQ(widths['a'], 631);  // alpha, 631 of 1000
  EXPECT_NE(widths['a'], widths['b']);
}

TEST(FreeTypeFonts, CharsetChoosesTheCodePageOfTheBytes) {
  REQUIRE_FAMILY("Liberation Serif");
  int32_t ansi[256], russian[256];
  Font("Liberation Serif", -2048, fcAnsi)->CharWidths(ansi);
  Font("Liberation Serif", -2048, fcRussian)->CharWidths(russian);
  EXPECT_EQ(russian[0xC0], ansi['A']);     // CYRILLIC CAPITAL A, drawn as Latin A
  EXPECT_NE(russian[0xC4], ansi[0xC4]);    // Cyrillic DE against A with diaeresis
  EXPECT_EQ(ansi[0x80], 1024);             // euro sign in 1252
  EXPECT_EQ(ansi['A'], russian['A']);      // ASCII is shared
}

TEST(FreeTypeFonts, AbsentFaceIsReplacedAndSaysSo) {
  auto font = Font("No Such Face Anywhere", -128);
  EXPECT_NE(font->FaceName(), "No Such Face Anywhere");
  EXPECT_FALSE(font->FaceName().empty());
  EXPECT_GT(Measure(*font, "abc"), 0);
}

TEST(FreeTypeFonts, KerningPairsAreGroupedAndAscending) {
  REQUIRE_FAMILY("Liberation Serif");
  auto pairs = Font("Liberation Serif", -2048)->KerningPairs();
  if (pairs.empty()) GTEST_SKIP() << "this Liberation Serif has no kerning table";
  for (size_t i = 1; i < pairs.size(); ++i) {
    bool ordered = pairs[i - 1].First < pairs[i].First ||
                   (pairs[i - 1].First == pairs[i].First && pairs[i - 1].Second < pairs[i].Second);
    ASSERT_TRUE(ordered) << i;
  }
  for (const auto& pair : pairs) {
    EXPECT_NE(pair.Amount, 0);
    EXPECT_LT(pair.First, 256);
    EXPECT_LT(pair.Second, 256);
  }
}

TEST(FreeTypeFonts, FamiliesAreVectorFontsWithCharsets) {
  auto faces = System().EnumerateFaces();
  ASSERT_FALSE(faces.empty());
  for (const auto& face : faces) {
    EXPECT_FALSE(face.Name.empty());
    EXPECT_NE(face.Charset, fcOem);
  }
}

}  // namespace
}  // namespace tavelmir
