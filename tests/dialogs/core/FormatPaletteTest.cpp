// The format palette's document: defaults, entry bookkeeping, the palette
// file, the sample format and the floating window's row snapping.
#include "dialogs/core/FormatPalette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/Fonts.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

class FormatPaletteTest : public ::testing::Test {
 protected:
  FormatPaletteTest() {
    ResetSharedManagersForTests();
    CreateSharedManagers();
    dir = test::MakeScratchDir("palette");
    file = dir + "/Format Palette.fpl";
  }
  ~FormatPaletteTest() override {
    fs::remove_all(dir);
    ResetSharedManagersForTests();
  }
  static std::vector<std::string> Names(const TFormatPalette& palette) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= palette.EntryCount(); ++i) names.push_back(palette.Entry(i).Name);
    return names;
  }
  TScopedCharacterTables tables{1033};
  TScriptedLoadSaveUi ui;
  TScopedLoadSaveUi quiet{ui};
  std::string dir, file;
};

const std::vector<std::string> kDefaults = {
    "Bold",          "Italic",        "Bold Italic",    "Bold Red",       "Underline",      "Strikethrough",
    "Arial",         "Verdana",       "Times New Roman", "Font Size 8pt", "Font Size 10pt", "Font Size 12pt",
    "Font Size 14pt", "Condensed",    "Expanded",       "Internet Address"};

TEST_F(FormatPaletteTest, NoFileGivesTheSixteenDefaults) {
  TFormatPalette palette(file);
  EXPECT_EQ(Names(palette), kDefaults);
  EXPECT_EQ(palette.Entry(1).CharFormat[csBold], 1);
  EXPECT_EQ(palette.Entry(1).CharFormat[csItalic], kMixed) << "only what the entry sets";
  EXPECT_EQ(palette.Entry(11).CharFormat[csSize], 20);
  EXPECT_EQ(palette.Entry(14).CharFormat[csSpacing], -25);
  EXPECT_EQ(palette.Entry(16).CharFormat[csUnderline], 1);
}

TEST_F(FormatPaletteTest, AddedEntriesTakeTheSmallestFreeNumber) {
  TFormatPalette palette(file);
  const int32_t first = palette.AddEntry();
  const int32_t second = palette.AddEntry();
  EXPECT_EQ(palette.Entry(first).Name, "Format 1");
  EXPECT_EQ(palette.Entry(second).Name, "Format 2");
  EXPECT_EQ(palette.Entry(first).CharFormat, MixedCharFormat());
  palette.DeleteEntry(first);
  EXPECT_EQ(palette.Entry(palette.AddEntry()).Name, "Format 1");
  palette.RenameEntry(1, "");
  EXPECT_EQ(palette.Entry(1).Name, "Bold") << "an empty name changes nothing";
  palette.ExchangeEntries(1, 2);
  EXPECT_EQ(palette.Entry(1).Name, "Italic");
  EXPECT_EQ(palette.Entry(2).CharFormat[csBold], 1);
}

TEST_F(FormatPaletteTest, SavedAndReadBackEqualACorruptFileGivesTheDefaults) {
  {
    TFormatPalette palette(file);
    TCharFormat red = MixedCharFormat();
    red[csColor] = 6;
    red[csHighlight] = 3;
    const int32_t added = palette.AddFormatEntry(red);
    EXPECT_EQ(palette.Entry(added).CharFormat[csHighlight], kMixed);
    palette.Changed = true;
    ASSERT_TRUE(palette.SaveIfChanged());
  }
  TFormatPalette again(file);
  std::vector<std::string> expected = kDefaults;
  expected.push_back("Format 1");
  EXPECT_EQ(Names(again), expected);
  EXPECT_EQ(again.Entry(17).CharFormat[csColor], 6);
  EXPECT_EQ(again.Entry(4).CharFormat[csBold], 1);

  std::ofstream(dir + "/junk.fpl", std::ios::binary) << "\x01\x02 not a document";
  TFormatPalette junk(dir + "/junk.fpl");
  EXPECT_EQ(Names(junk), kDefaults);
}

TEST_F(FormatPaletteTest, MatchingEntriesAndTheSampleFormat) {
  TFormatPalette palette(file);
  const TCharFormat bold = palette.Entry(1).CharFormat;
  EXPECT_EQ(palette.FindMatchingEntry(bold, false), -1) << "nothing copied";
  const int32_t copy = palette.AddFormatEntry(bold);
  EXPECT_EQ(palette.FindMatchingEntry(bold, true), copy) << "the later of two equal entries";

  TFontManager& fonts = FontManager();
  const int32_t symbol = fonts.RegisterFont("Symbol", fcSymbol, 0, false);
  TCharFormat entry = MixedCharFormat();
  entry[csFont] = symbol;
  entry[csSize] = 144;
  const int32_t defaultFont = fonts.RegisterFont("Arial", fcAnsi, 0, false);
  if (fonts.RegisteredFonts[symbol].Charset == fcSymbol) {
    EXPECT_EQ(PaletteSampleFormat(entry, defaultFont)[csFont], defaultFont);
  }
  EXPECT_EQ(PaletteSampleFormat(entry, defaultFont)[csSize], 28) << "72 points are drawn at 14";
  entry[csSize] = 2;
  EXPECT_EQ(PaletteSampleFormat(entry, defaultFont)[csSize], 8);
}

TEST(FormatPaletteRowsTest, ClientHeightsSnapToWholeRows) {
  EXPECT_EQ(SnapPaletteClientHeight(57), 46);
  EXPECT_EQ(SnapPaletteClientHeight(58), 69);
  EXPECT_EQ(SnapPaletteClientHeight(0), 23);
  EXPECT_EQ(SnapPaletteClientHeight(23), 23);
}

TEST_F(FormatPaletteTest, EveryCorpusRtfWithAStyleSheetLoadsAsAPalette) {
  TAVELMIR_REQUIRE_CORPUS();
  int loaded = 0;
  for (const std::string& name : test::CorpusFiles({"rtf"})) {
    if (test::ReadFileBytes(name).find("\\stylesheet") == std::string::npos) continue;
    TFormatPalette palette(file);
    ASSERT_TRUE(palette.LoadFile(name)) << name;
    for (int32_t i = 1; i <= palette.EntryCount(); ++i) {
      const TStyle& entry = palette.Entry(i);
      EXPECT_FALSE(entry.IsBuiltIn) << name << ": " << entry.Name << " stays an ordinary entry";
    }
    ++loaded;
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace tavelmir
