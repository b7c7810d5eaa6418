/*
 * Tests how font names and character sets become registered indexes, and how an index plus a
 * height becomes a realised font in a cache. Registration keeps one entry per face and character
 * set and ties the sets of one face together with a shared Id; absent faces get entries too.
 * SelectFont() then looks at the last font, next at the cache, and finally asks the font system,
 * where a replaced face may be logged for later requests. The fake font system records its
 * requests and has fixed metrics, so the tests can follow that path and check exact numbers.
 */
#include "foundation/fonts-styles/FontManager.h"

#include <gtest/gtest.h>

#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

// Answers questions with a preset reply and keeps the texts, so a test can check both the outcome
// and what the user would have been shown.
class RecordingPrompts : public TFontNamePrompts {
 public:
  void Warn(const std::string& text) override { warnings.push_back(text); }
  bool AskOptional(int32_t number, const std::string& text) override {
    asked.push_back(std::to_string(number) + ": " + text);
    return answer;
  }
  bool answer = true;
  std::vector<std::string> warnings;
  std::vector<std::string> asked;
};

class FontManagerTest : public ::testing::Test {
 protected:
  // Every glyph 600 of 1000 wide, ascent 800, descent 200, leading 100.
  fake::TFakeFontSystem fonts{{1000, 600, 800, 200, 100}};
  // Declared after the font system it is built from. Members are destroyed in reverse order, so
  // the manager goes first.
  std::unique_ptr<TFontManager> manager = std::make_unique<TFontManager>(fonts, fcAnsi);

  // Sets just the fields these tests vary. The height is passed to SelectFont() separately, and a
  // scale of 100 means the natural width.
  TCharFormat Format(int32_t font, int32_t bold = 0, int32_t scale = 100) {
    TCharFormat f;
    f[csFont] = font;
    f[csBold] = bold;
    f[csScale] = scale;
    return f;
  }
  // at() turns a failed lookup, such as index -1, into an exception instead of a stray read.
  const TRegisteredFont& Reg(int32_t index) { return manager->RegisteredFonts.at(index); }
};

TEST_F(FontManagerTest, CreationRegistersFamiliesAndTheThreeDefaults) {
  // Families are sorted by name, and later tests rely on it when they expect Courier New at
  // position 1.
  ASSERT_EQ(manager->Families.size(), 4u);
  EXPECT_EQ(manager->Families[0].Name, "Arial");
  EXPECT_EQ(manager->Families[1].Name, "Courier New");
  EXPECT_EQ(manager->Families[2].Name, "Symbol");
  EXPECT_EQ(manager->Families[3].Name, "Times New Roman");
  for (const auto& family : manager->Families) EXPECT_TRUE(family.IsRegistered) << family.Name;
  // One registration per family, the family's first character set.
  EXPECT_EQ(manager->RegisteredFonts.size(), 4u);
  // The three defaults are indexes into the four entries just counted, not additional entries.
  EXPECT_EQ(manager->GetFaceName(manager->DefaultSansFont), "Arial");
  EXPECT_EQ(manager->GetFaceName(manager->DefaultSerifFont), "Times New Roman");
  EXPECT_EQ(Reg(manager->DefaultSerifFont).Charset, fcAnsi);
  EXPECT_EQ(manager->GetFaceName(manager->SymbolFont), "Symbol");
  EXPECT_EQ(Reg(manager->SymbolFont).Charset, fcSymbol);
}

TEST_F(FontManagerTest, ADefaultCharsetOtherThanAnsiGetsVariantsOfTheDefaults) {
  // A second manager over the same font system. Its serif default is a Russian entry that shares
  // the Id of the family's first entry, while the symbol font keeps its own set.
  TFontManager russian(fonts, fcRussian);
  EXPECT_EQ(russian.RegisteredFonts[russian.DefaultSerifFont].Charset, fcRussian);
  EXPECT_EQ(russian.RegisteredFonts[russian.DefaultSerifFont].Id,
            russian.RegisteredFonts[russian.FindFamily("Times New Roman", false)].Id);
  EXPECT_EQ(russian.RegisteredFonts[russian.SymbolFont].Charset, fcSymbol);
}

TEST_F(FontManagerTest, RegistrationSharesTheIdAcrossCharacterSets) {
  // The last argument allows an unknown name to be shortened to an installed family. It changes
  // nothing here, as the full name matches and the entry from creation is returned.
  int32_t ansi = manager->RegisterFont("Times New Roman", fcAnsi, 16, true);
  EXPECT_EQ(ansi, manager->DefaultSerifFont);
  // A new character set gives a new index but not a new Id, so code comparing indexes sees two
  // fonts where code comparing Ids sees one face. Names are matched without regard to case.
  int32_t cyrillic = manager->RegisterFont("Times New Roman", fcRussian, 16, true);
  EXPECT_NE(cyrillic, ansi);
  EXPECT_EQ(Reg(cyrillic).Id, Reg(ansi).Id);
  EXPECT_EQ(Reg(cyrillic).FontCharset, fcRussian);
  EXPECT_EQ(manager->RegisterFont("times new roman", fcRussian, 16, true), cyrillic);
  // The document model sees the shared id.
  EXPECT_EQ(FontIdOf(cyrillic), FontIdOf(ansi));
}

TEST_F(FontManagerTest, AbsentAndShortenedNames) {
  // An absent face is registered all the same, with no family behind it and its name kept. The
  // Greek entry below has no family to link it either, yet it still gets the same Id.
  int32_t absent = manager->RegisterFont("Fancy", fcAnsi, 0, true);
  EXPECT_FALSE(Reg(absent).Present);
  EXPECT_EQ(Reg(absent).FamilyIndex, -1);
  EXPECT_EQ(manager->GetFaceName(absent), "Fancy");
  EXPECT_EQ(manager->RegisterFont("FANCY", fcAnsi, 0, true), absent);
  int32_t absentGreek = manager->RegisterFont("Fancy", fcGreek, 0, true);
  EXPECT_EQ(Reg(absentGreek).Id, Reg(absent).Id);

  // "Arial Black" is not installed but shortens to Arial.
  int32_t black = manager->RegisterFont("Arial Black", fcRussian, 32, true);
  // Name keeps what was asked for, while GetFaceName() gives the installed face that stands in for
  // it. Both are needed, so neither may overwrite the other.
  EXPECT_TRUE(Reg(black).Present);
  EXPECT_EQ(Reg(black).Name, "Arial Black");
  EXPECT_EQ(manager->GetFaceName(black), "Arial");
  EXPECT_EQ(Reg(black).Id, Reg(manager->DefaultSansFont).Id);
  // With shortening off the same name counts as absent, even though a shortened Russian entry for
  // it already exists.
  EXPECT_FALSE(Reg(manager->RegisterFont("Arial Black", fcAnsi, 32, false)).Present);
}

TEST_F(FontManagerTest, CharsetSuffixedNamesAreTheirBaseFamilyInThatSet) {
  struct TCase {
    const char* Name;
    int32_t Charset;  // as the file gives it
    const char* Face;
    int32_t Expected;
  } const cases[] = {
      {"Times New Roman Cyr", fcAnsi, "Times New Roman", fcRussian},
      {"Times New Roman Cyr", fcRussian, "Times New Roman", fcRussian},
      {"Arial CE", fcDefault, "Arial", fcEastEurope},
      {"Courier New Greek", fcAnsi, "Courier New", fcGreek},
      {"Times New Roman Tur", fcAnsi, "Times New Roman", fcTurkish},
      {"arial baltic", fcAnsi, "Arial", fcBaltic},
      // The file's own set wins over the suffix.
      {"Arial Cyr", fcGreek, "Arial", fcGreek},
  };
  // The suffix decides when the file gives the ANSI or the default set: "Times New Roman Cyr" with
  // fcAnsi becomes Times New Roman in Russian. A more definite set stays, so "Arial Cyr" with
  // fcGreek is Arial in Greek.
  for (const TCase& c : cases) {
    // Readers register without shortening; the suffix rule still applies.
    const TRegisteredFont& font = Reg(manager->RegisterFont(c.Name, c.Charset, 0, false));
    EXPECT_TRUE(font.Present) << c.Name;
    EXPECT_EQ(font.Name, c.Name) << "the name the file gives is kept";
    EXPECT_EQ(manager->GetFaceName(manager->RegisterFont(c.Name, c.Charset, 0, false)), c.Face) << c.Name;
    EXPECT_EQ(font.FontCharset, c.Expected) << c.Name;
  }
  // A suffix on a face that is not installed changes nothing.
  EXPECT_FALSE(Reg(manager->RegisterFont("Gone Cyr", fcAnsi, 0, false)).Present);
}

TEST_F(FontManagerTest, UndefinedCharsetTakesTheRegistrationAsItStands) {
  // The Russian entry is added first to show that an undefined set does not pick the newest entry
  // of the face; the first one, which is the sans default, is returned.
  int32_t cyrillic = manager->RegisterFont("Arial", fcRussian, 32, false);
  (void)cyrillic;
  EXPECT_EQ(manager->RegisterFont("Arial", kMixed, 32, false), manager->DefaultSansFont);
  int32_t absent = manager->RegisterFont("Nowhere Face", kMixed, 0, false);
  // With no entry to take over, the undefined set is stored as ANSI, and the second request then
  // finds this entry instead of adding another.
  EXPECT_EQ(Reg(absent).Charset, fcAnsi);
  EXPECT_EQ(manager->RegisterFont("Nowhere Face", kMixed, 0, false), absent);
}

TEST_F(FontManagerTest, SymbolFamiliesKeepTheSymbolSet) {
  EXPECT_EQ(manager->RegisterFont("Symbol", fcAnsi, 0, true), manager->SymbolFont);
  EXPECT_EQ(manager->RegisterFont("Symbol", fcSymbol, 0, true), manager->SymbolFont);
  // A plain family never takes the symbol set.
  EXPECT_EQ(manager->RegisterFont("Arial", fcSymbol, 32, true), manager->DefaultSansFont);

  // The same rule is checked through the Id: the symbol font asked for ANSI stays as it is, and
  // Arial asked for the symbol set falls back to its ordinary entry.
  int32_t symbolId = Reg(manager->SymbolFont).Id;
  EXPECT_EQ(manager->GetCharsetVariant(symbolId, fcAnsi), manager->SymbolFont);
  int32_t arialId = Reg(manager->DefaultSansFont).Id;
  EXPECT_EQ(manager->GetCharsetVariant(arialId, fcSymbol), manager->DefaultSansFont);
}

// A font system may file a face under the symbol set that registration takes
// as Western (OpenSymbol declares both): every request must still end, in the
// family's own set.
TEST_F(FontManagerTest, AWesternFaceFiledAsSymbolEndsForEverySet) {
  std::vector<TFontFaceInfo> faces = fake::TFakeFontSystem::DefaultFaces();
  faces.push_back({"OpenSymbol", fcSymbol, fpVariable | ffDecorative, tmpfVector | tmpfTrueType});
  fake::TFakeFontSystem system({1000, 600, 800, 200, 100}, faces);
  TFontManager symbolFirst(system, fcAnsi);
  // One manager serves the whole list, so later requests also meet the entries left by earlier
  // ones. The casts give the braces a single element type, that of kMixed.
  for (int32_t charset : {int32_t{fcAnsi}, int32_t{fcSymbol}, int32_t{fcDefault}, kMixed, int32_t{fcRussian}, int32_t{fcShiftJis}}) {
    const int32_t index = symbolFirst.RegisterFont("OpenSymbol", charset, 0, true);
    // Stops the test on a negative index, because the next line uses it as a subscript.
    ASSERT_GE(index, 0) << charset;
    EXPECT_TRUE(symbolFirst.RegisteredFonts[static_cast<size_t>(index)].Present) << charset;
  }
}

TEST_F(FontManagerTest, CharsetVariantsAreAddedOnceAndKeepTheFontCharset) {
  int32_t serifId = Reg(manager->DefaultSerifFont).Id;
  size_t before = manager->RegisteredFonts.size();
  // The variant changes Charset but keeps FontCharset at the set of the font it was made from.
  // RegisterFont() differs here: a Russian registration of Times New Roman has Russian in
  // FontCharset as well.
  int32_t greek = manager->GetCharsetVariant(serifId, fcGreek);
  EXPECT_EQ(manager->RegisteredFonts.size(), before + 1);
  EXPECT_EQ(Reg(greek).Charset, fcGreek);
  EXPECT_EQ(Reg(greek).FontCharset, fcAnsi);
  EXPECT_EQ(Reg(greek).Id, serifId);
  // Asking again must find the variant, and asking for the original set must lead back to the
  // original entry; neither may add to the list.
  EXPECT_EQ(manager->GetCharsetVariant(serifId, fcGreek), greek);
  EXPECT_EQ(manager->GetCharsetVariant(serifId, fcAnsi), manager->DefaultSerifFont);
  // An id nobody has gives the document default, not a dangling index.
  EXPECT_EQ(manager->GetCharsetVariant(9999, fcAnsi), manager->DefaultSerifFont);
}

TEST_F(FontManagerTest, ValidateFontName) {
  // The index is both input and output, with kMixed standing for a selection of several fonts. A
  // blank name is an error for one font but means "leave as is" for a mixed selection. The last
  // two rows use different names because accepting "Gone Face" registers it.
  struct Case {
    const char* what;
    int32_t index;
    const char* name;
    bool answer;
    bool result;
    int warnings;
    int asked;
    const char* face;  // of the resulting index; nullptr: left as it was
  } cases[] = {
      {"blank with a font", 0, "", true, false, 1, 0, nullptr},
      {"blank over mixed fonts", kMixed, "", true, true, 0, 0, nullptr},
      {"registered name", kMixed, "Courier New", true, true, 0, 0, "Courier New"},
      {"absent, used anyway", 0, "Gone Face", true, true, 0, 1, "Gone Face"},
      {"absent, cancelled", 0, "Gone Face 2", false, false, 0, 1, nullptr},
  };
  for (const auto& c : cases) {
    // Fresh prompts for each row make the counts start at zero.
    RecordingPrompts prompts;
    prompts.answer = c.answer;
    int32_t index = c.index;
    EXPECT_EQ(manager->ValidateFontName(index, c.name, prompts), c.result) << c.what;
    EXPECT_EQ(static_cast<int>(prompts.warnings.size()), c.warnings) << c.what;
    EXPECT_EQ(static_cast<int>(prompts.asked.size()), c.asked) << c.what;
    if (c.face)
      EXPECT_EQ(manager->GetFaceName(index), c.face) << c.what;
    else
      EXPECT_EQ(index, c.index) << c.what;
  }
  RecordingPrompts prompts;
  int32_t index = 0;
  manager->ValidateFontName(index, "", prompts);
  EXPECT_EQ(prompts.warnings.at(0), "Font name cannot be blank.");
  manager->ValidateFontName(index, "Nope", prompts);
  // The leading 10 is the number passed to AskOptional(), which the recorder puts in front of the
  // text.
  EXPECT_EQ(prompts.asked.at(0),
            "10: The \"Nope\" font is absent from the System Font List. Ignore and use this font anyway?");
  // The old index's character set carries over.
  int32_t cyrillic = manager->RegisterFont("Arial", fcRussian, 32, false);
  // The variable is rewritten by the call: it goes in as Arial in Russian and comes out as Times
  // New Roman in Russian.
  ASSERT_TRUE(manager->ValidateFontName(cyrillic, "Times New Roman", prompts));
  EXPECT_EQ(Reg(cyrillic).Charset, fcRussian);
  EXPECT_EQ(manager->GetFaceName(cyrillic), "Times New Roman");
}

TEST_F(FontManagerTest, FontHistoryAndTheFontNameList) {
  manager->LoadFontHistory(TFontManager::kDefaultFontHistory);
  // Verdana is not installed here, yet it stays in the history and is written back.
  EXPECT_EQ(manager->FavoriteFonts, (std::vector<std::string>{"Arial", "Times New Roman", "Verdana"}));
  EXPECT_EQ(manager->SaveFontHistory(), "Arial||Times New Roman||Verdana");
  // Empty names between and after the separators are dropped, and the rest is sorted without
  // regard to case. A plain byte comparison would put "Times New Roman" before "courier new".
  manager->LoadFontHistory("Times New Roman||||courier new||");
  EXPECT_EQ(manager->FavoriteFonts, (std::vector<std::string>{"courier new", "Times New Roman"}));

  auto all = manager->FillFontNames(TFontListScope::FavoritesFirstThenAll);
  std::vector<std::string> names;
  for (const auto& item : all) names.push_back(item.Name);
  // Favourites lead in the spelling of the installed family, and the remaining families follow
  // without repeating them.
  EXPECT_EQ(names, (std::vector<std::string>{"Courier New", "Times New Roman", "Arial", "Symbol"}));
  // FamilyIndex is the position in Families, not in this list, where the item stands at 0.
  EXPECT_EQ(all[0].FamilyIndex, 1);
  EXPECT_EQ(manager->FillFontNames(TFontListScope::FavoritesOnly).size(), 2u);
}

TEST_F(FontManagerTest, FamilySearch) {
  EXPECT_EQ(manager->IndexOfFamily("courier new"), 1);
  EXPECT_EQ(manager->IndexOfFamily("Courier"), -1);
  // Shortening drops one trailing word: "Courier New Bold" becomes "Courier New" and is found,
  // while "Courier New Bold Italic" becomes "Courier New Bold" and is not.
  EXPECT_EQ(manager->FindFamily("Courier New Bold", true), 1);
  EXPECT_EQ(manager->FindFamily("Courier New Bold", false), -1);
  EXPECT_EQ(manager->FindFamily("Courier New Bold Italic", true), -1);  // one word only
  EXPECT_EQ(manager->FindFamily("", true), -1);
  // This search returns an index into RegisteredFonts, whereas IndexOfFamily() returns one into
  // Families, so the results must not be mixed.
  EXPECT_EQ(manager->IndexOfFontName("SYMBOL"), manager->SymbolFont);
}

TEST_F(FontManagerTest, SelectedFontCarriesMetricsAndWidths) {
  fake::TRecordingFontDevice device;
  // A height of -100 asks for an em of 100, a tenth of the fake's 1000 units: the ascent of 800
  // becomes 80, the descent 20, the leading 10 and a glyph 60.
  const TSharedFont& font = manager->SelectFont(Format(manager->DefaultSerifFont), -100, &device, true);
  EXPECT_EQ(device.SelectCount, 1);
  EXPECT_EQ(font.Ascent, 80);
  EXPECT_EQ(font.Descent, 30);  // 20 + leading 10
  EXPECT_EQ(font.CharWidths['x'], 60);
  // Five characters of 60 each.
  EXPECT_EQ(font.TextWidth("Hello"), 300);
  EXPECT_EQ(font.CharFormat[csSize], -100);
  EXPECT_EQ(fonts.Requests.back().Face, "Times New Roman");
  EXPECT_EQ(fonts.Requests.back().Weight, 400);
  // The bold field is turned into a weight: 0 asks for 400 and 1 for 700.
  manager->SelectFont(Format(manager->DefaultSerifFont, 1), -100, &device, true);
  EXPECT_EQ(fonts.Requests.back().Weight, 700);
}

TEST_F(FontManagerTest, HorizontalScaleRecreatesWithANarrowerWidth) {
  const TSharedFont& font = manager->SelectFont(Format(manager->DefaultSansFont, 0, 50), -100, nullptr, true);
  // The natural width is known once a font has been realised, so a scaled font takes two requests:
  // the first measures 60, the second asks for half of it. The height is unaffected, so the ascent
  // stays at 80.
  ASSERT_EQ(fonts.Requests.size(), 2u);
  EXPECT_EQ(fonts.Requests[1].Width, 30);  // MulDiv(60, 50, 100)
  EXPECT_EQ(font.CharWidths['a'], 30);
  EXPECT_EQ(font.Ascent, 80);
}

TEST_F(FontManagerTest, LastFontIsReselectedOnlyWhenNeeded) {
  fake::TRecordingFontDevice device;
  TCharFormat format = Format(manager->DefaultSansFont);
  // The address is kept because the tests below use identity to tell a cached font from one
  // created again with equal values.
  const TSharedFont* first = &manager->SelectFont(format, -100, &device, true);
  EXPECT_EQ(device.SelectCount, 1);
  EXPECT_EQ(&manager->SelectFont(format, -100, &device, true), first);
  EXPECT_EQ(device.SelectCount, 1);  // already in the device
  // Fields outside the rule do not make another font.
  format[csColor] = 5;
  format[csLanguage] = 1049;
  EXPECT_EQ(&manager->SelectFont(format, -100, &device, true), first);

  manager->SelectFont(Format(manager->DefaultSerifFont), -100, &device, true);
  EXPECT_EQ(device.SelectCount, 2);
  // Found in the cache without selecting: the device does not hold it.
  EXPECT_EQ(&manager->SelectFont(format, -100, &device, false), first);
  // The font is now the last one, but the device still holds the serif font. This flag makes the
  // next call select it, although the font itself has not changed.
  EXPECT_FALSE(manager->LastFontSelected);
  EXPECT_EQ(device.SelectCount, 2);
  manager->SelectFont(format, -100, &device, true);
  EXPECT_EQ(device.SelectCount, 3);
  // Five calls asked for this font, yet the count is 2: repeating the last font does not raise it.
  EXPECT_EQ(first->UseCount, 2);
  // One request for each of the two fonts, so the cache served the rest.
  EXPECT_EQ(fonts.Requests.size(), 2u);
}

TEST_F(FontManagerTest, TheFortyFirstFontFreesTenFirst) {
  for (int32_t height = 1; height <= 40; ++height)
    manager->SelectFont(Format(manager->DefaultSansFont), -height, nullptr, true);
  ASSERT_EQ(manager->Cache.size(), 40u);
  // New fonts go to the front, which leaves the first one created at the back.
  EXPECT_EQ(manager->Cache.back()->CharFormat[csSize], -1);
  // The full cache of 40 loses ten fonts from the back before the new one is added: 40 - 10 + 1 =
  // 31. A reference from an earlier SelectFont() may therefore be dead after a later call.
  manager->SelectFont(Format(manager->DefaultSansFont), -41, nullptr, true);
  ASSERT_EQ(manager->Cache.size(), 31u);
  EXPECT_EQ(manager->Cache.front()->CharFormat[csSize], -41);
  EXPECT_EQ(manager->Cache.back()->CharFormat[csSize], -11);  // 1..10 are gone
  // The last font must be the new one, never a font that was just freed.
  EXPECT_EQ(manager->LastFont(), manager->Cache.front().get());
}

TEST_F(FontManagerTest, SortByUsePutsTheBusiestFirst) {
  for (int32_t height : {10, 20, 20, 30, 30, 30, 10, 20, 30})
    manager->SelectFont(Format(manager->DefaultSansFont), height, nullptr, true);
  manager->SortCacheByUse();
  EXPECT_EQ(manager->Cache[0]->CharFormat[csSize], 30);
  EXPECT_EQ(manager->Cache[1]->CharFormat[csSize], 20);
  EXPECT_EQ(manager->Cache[2]->CharFormat[csSize], 10);
}

TEST_F(FontManagerTest, ReplacedFacesAreLogged) {
  int32_t absent = manager->RegisterFont("Gone Sans", fcAnsi, 0, false);
  manager->SelectFont(Format(absent), -100, nullptr, true);
  // The missing face and its replacement are stored at the same position in two lists, which have
  // to grow together.
  ASSERT_EQ(manager->SubstitutedFaces, std::vector<std::string>{"Gone Sans"});
  EXPECT_EQ(manager->SubstituteFaces, std::vector<std::string>{"Arial"});
  EXPECT_EQ(manager->GetSubstituteFace("Gone Sans"), "Arial");
  // A name without a logged replacement comes back unchanged, so callers need no separate check.
  EXPECT_EQ(manager->GetSubstituteFace("Other"), "Other");
  // Another size is another font, but the face is already in the log and must not be entered
  // twice.
  manager->SelectFont(Format(absent), -200, nullptr, true);
  EXPECT_EQ(manager->SubstitutedFaces.size(), 1u);

  // Not logged with NoLog; a special character set is retried as the default one.
  int32_t greek = manager->RegisterFont("Gone Serif", fcGreek, 0, false);
  fonts.Requests.clear();
  // The last argument turns logging off for this call. The flag checked at the end must be clear
  // again, or later replacements would go unlogged.
  manager->SelectFont(Format(greek), -100, nullptr, true, true);
  EXPECT_EQ(manager->SubstitutedFaces.size(), 1u);
  ASSERT_EQ(fonts.Requests.size(), 2u);
  EXPECT_EQ(fonts.Requests[0].Charset, fcGreek);
  EXPECT_EQ(fonts.Requests[1].Charset, fcDefault);
  EXPECT_EQ(manager->Flags & TFontManager::kNoSubstitutionLog, 0);
}

TEST_F(FontManagerTest, ALoggedReplacementServesEveryStyleAndKeepsTheTextsSet) {
  // A fallback other than Arial lets the test tell the font system's own choice from the manager's
  // fixed one.
  fonts.FallbackFace = "Times New Roman";
  int32_t absent = manager->RegisterFont("Gone Sans", fcRussian, 0, false);
  fonts.Requests.clear();
  // The replacement is found while selecting bold, then used for regular below: the log goes by
  // face name and takes no account of style.
  manager->SelectFont(Format(absent, 1), -100, nullptr, true);
  ASSERT_EQ(manager->GetSubstituteFace("Gone Sans"), "Times New Roman");
  // The retry in the default set still measures Cyrillic bytes.
  ASSERT_EQ(fonts.Requests.size(), 2u);
  EXPECT_EQ(fonts.Requests[1].Charset, fcDefault);
  EXPECT_EQ(fonts.Requests[1].TextCharset, fcRussian);
  // Asked again by the replacement's name, which is an installed family: not
  // taken for a bitmap face and replaced once more by Arial.
  fonts.Requests.clear();
  const TSharedFont& regular = manager->SelectFont(Format(absent, 0), -100, nullptr, true);
  EXPECT_EQ(regular.Handle->FaceName(), "Times New Roman");
  // One request is enough now, since the replacement's name is asked for from the start and is
  // supplied in the Russian set.
  ASSERT_EQ(fonts.Requests.size(), 1u);
  EXPECT_EQ(fonts.Requests[0].Face, "Times New Roman");
  EXPECT_EQ(fonts.Requests[0].Charset, fcRussian);
}

TEST_F(FontManagerTest, AnInstalledFaceOutsideTheVectorFamiliesIsDrawnAsArial) {
  auto faces = fake::TFakeFontSystem::DefaultFaces();
  // The last field carries no vector flag, and that keeps this face out of the families although
  // it is installed.
  faces.push_back({"Bitmap Face", fcAnsi, fpFixed, 0});
  fonts.SetFaces(faces);
  // A manager of its own is needed, because the fixture's was created before the face list
  // changed.
  TFontManager local(fonts, fcAnsi);
  int32_t bitmap = local.RegisterFont("Bitmap Face", fcAnsi, 0, false);
  EXPECT_FALSE(local.RegisteredFonts[bitmap].Present);
  fonts.Requests.clear();
  local.SelectFont(Format(bitmap), -100, nullptr, true);
  // The first request returns the bitmap face itself, and the second asks for Arial in its place.
  ASSERT_EQ(fonts.Requests.size(), 2u);
  EXPECT_EQ(fonts.Requests[1].Face, "Arial");
  // The font system did supply the face it was asked for, so nothing counts as substituted.
  EXPECT_TRUE(local.SubstitutedFaces.empty());
}

TEST_F(FontManagerTest, RefreshRematchesAndDropsTheCache) {
  int32_t verdana = manager->RegisterFont("Verdana", fcAnsi, 32, false);
  EXPECT_FALSE(Reg(verdana).Present);
  manager->SelectFont(Format(verdana), -100, nullptr, true);
  // Makes sure there is something to clear, or the check after the refresh would prove nothing.
  ASSERT_FALSE(manager->SubstitutedFaces.empty());
  int calls = 0;
  manager->AddRefreshListener([&] { ++calls; });

  auto faces = fake::TFakeFontSystem::DefaultFaces();
  faces.push_back({"Verdana", fcAnsi, fpVariable | ffSwiss, tmpfVector | tmpfTrueType});
  fonts.SetFaces(faces);
  size_t registered = manager->RegisteredFonts.size();
  // A refresh matches existing entries against the new face list in place. Indexes held elsewhere
  // stay valid, so the Verdana index from before now reports an installed face. The cache and the
  // replacement log are dropped because both reflect the old list.
  manager->Refresh();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(manager->Cache.empty());
  EXPECT_EQ(manager->LastFont(), nullptr);
  EXPECT_TRUE(manager->SubstitutedFaces.empty());
  EXPECT_TRUE(Reg(verdana).Present);
  EXPECT_EQ(manager->GetFaceName(verdana), "Verdana");
  EXPECT_EQ(manager->RegisteredFonts.size(), registered);  // the family was already registered
  EXPECT_EQ(manager->GetFaceName(manager->DefaultSerifFont), "Times New Roman");
}

TEST_F(FontManagerTest, FontTableEntriesGetIndexes) {
  std::vector<TFontTableEntry> table = {
      {"Times New Roman", fcAnsi, 2, 16, -1},
      {"Times New Roman", fcRussian, 2, 16, -1},
      {"Nowhere", fcAnsi, 0, 0, -1},
  };
  // The index is written into each row, replacing the -1. An absent face gets a usable index as
  // well.
  manager->RegisterFontTable(table);
  EXPECT_EQ(table[0].FontIndex, manager->DefaultSerifFont);
  EXPECT_EQ(Reg(table[1].FontIndex).Charset, fcRussian);
  // Pitch and family are separate in the table and joined in the entry: 2 + 16 = 18.
  EXPECT_EQ(Reg(table[1].FontIndex).PitchAndFamily, 18);
  EXPECT_FALSE(Reg(table[2].FontIndex).Present);
}

}  // namespace
}  // namespace tavelmir
