// The engine's contract, the same on libhunspell and on the fake: check
// bits and automatic replacements, suggestion buffers, which files make a
// lexicon, and words in the code pages of their languages.
#include "platform/SpellEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/fake/FakeSpellEngine.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

constexpr const char* kDictionaries = "/usr/share/hunspell/";

// Looks only for the .dic file, so a test can skip on a machine without that dictionary instead of
// failing.
bool HaveDictionary(const std::string& name) {
  return FileSystem().Stat(std::string(kDictionaries) + name + ".dic").has_value();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call opens it. Binary mode keeps line ends and control bytes as given.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One row for each engine under test. EnglishDic takes the scratch folder and returns the path of
// the dictionary SetUp opens; a row that uses an installed dictionary ignores the folder.
struct TEngineCase {
  const char* Name;
  std::unique_ptr<TSpellEngine> (*Make)();
  std::string (*EnglishDic)(const std::string& scratch);
};

std::string HunspellEnglish(const std::string&) { return std::string(kDictionaries) + "en_US.dic"; }
// Writes the .aff next to the .dic because a .dic on its own is refused, as the lone.dic case
// below checks. The leading 5 is the entry count of the format, and the stem "test" appears twice,
// once plain and once with a flag.
std::string FakeEnglish(const std::string& scratch) {
  Write(scratch + "/en.aff", "SET UTF-8\n");
  Write(scratch + "/en.dic", "5\nthis\nis\na\ntest\ntest/S\n");
  return scratch + "/en.dic";
}

class SpellEngineContract : public ::testing::TestWithParam<TEngineCase> {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the bodies can use engine_
  // and session_ without checking them. The skip comes first, before anything is created.
  void SetUp() override {
    if (std::string(GetParam().Name) == "hunspell" && !HaveDictionary("en_US")) GTEST_SKIP() << "no en_US dictionary";
    scratch_ = test::MakeScratchDir("spell-engine");
    engine_ = GetParam().Make();
    session_ = engine_->OpenSession();
    ASSERT_GE(session_, 0);
    ASSERT_GE(engine_->OpenLex(session_, GetParam().EnglishDic(scratch_), 0), 0);
  }
  std::string scratch_;
  std::unique_ptr<TSpellEngine> engine_;
  // Session ids start at 0, so -1 means that none is open.
  int16_t session_ = -1;
};

TEST_P(SpellEngineContract, ChecksWordsAndNamesAutomaticReplacements) {
  EXPECT_EQ(engine_->CheckWord(session_, "test", nullptr, 0), 0);
  // The result is a set of bits, so it is masked: other bits may be set beside kNotFound.
  EXPECT_EQ(engine_->CheckWord(session_, "tesst", nullptr, 0) & spell::kNotFound, spell::kNotFound);
  const int16_t memory = engine_->CreateLex(session_, "", 1033);
  ASSERT_GE(memory, 0);
  // The entry changes the answer for the very word that was unknown above: kNotFound goes away,
  // kAutoReplace comes on, and the replacement text lands in the caller's buffer.
  ASSERT_EQ(engine_->AddToLex(session_, memory, "tesst", spell::kReplace, "test"), 0);
  char replacement[64];
  const int16_t r = engine_->CheckWord(session_, "tesst", replacement, sizeof replacement);
  EXPECT_EQ(r & spell::kNotFound, 0);
  EXPECT_EQ(r & spell::kAutoReplace, spell::kAutoReplace);
  EXPECT_STREQ(replacement, "test");
}

TEST_P(SpellEngineContract, ATinySuggestionBufferEndsWithTwoNuls) {
  // "test" needs six bytes as a list: four letters, its own NUL and the NUL that ends the list.
  // Sizes 2, 3 and 5 are too small for it, and 8 has room to spare.
  for (int32_t size : {2, 3, 5, 8}) {
    // Four guard bytes follow the size the engine is told about; filled with 'x', they show a
    // write past the end.
    std::vector<char> buffer(static_cast<size_t>(size) + 4, 'x');
    engine_->Suggest(session_, "tesst", 50, buffer.data(), size, nullptr, 0);
    // Within size: the last entry and the list end with NULs; nothing written past it.
    int32_t at = 0;
    while (at < size && buffer[static_cast<size_t>(at)] != 0) at += static_cast<int32_t>(std::strlen(&buffer[static_cast<size_t>(at)])) + 1;
    // Must stop the test here, since the next line reads buffer[at]. With "test" alone in 8 bytes
    // the walk goes from 0 to 5, where the closing NUL stands.
    ASSERT_LT(at, size) << size;
    EXPECT_EQ(buffer[static_cast<size_t>(at)], 0) << size;
    EXPECT_EQ(buffer[static_cast<size_t>(size)], 'x') << size;
  }
  std::vector<char> big(2066, 'x');
  EXPECT_GT(engine_->Suggest(session_, "tesst", 50, big.data(), 2065, nullptr, 0), 0);
  bool found = false;
  // Each step skips a word and its NUL, so it lands on the next word or on the empty entry that
  // ends the list.
  for (size_t at = 0; at < big.size() && big[at]; at += std::strlen(&big[at]) + 1) found |= std::string(&big[at]) == "test";
  EXPECT_TRUE(found);
}

// Each refusal has its own cause: an extension that is not taken, a .dic without its .aff, control
// bytes in the text, and a file that does not exist. The last line opens a good .tlx, so the
// refusal of binary.tlx is down to its content and not its extension.
TEST_P(SpellEngineContract, RefusesFilesThatAreNoLexicon) {
  Write(scratch_ + "/words.clx", "word\n");
  Write(scratch_ + "/lone.dic", "1\nword\n");
  // The length is given because the text begins with a NUL; without it the string would end there
  // and the file would be empty. Three control bytes and four letters make 7.
  Write(scratch_ + "/binary.tlx", std::string("\x00\x01\x02word", 7));
  Write(scratch_ + "/user.tlx", "word\nother\tAthird\n");
  EXPECT_LT(engine_->OpenLex(session_, scratch_ + "/words.clx", 0), 0);
  EXPECT_LT(engine_->OpenLex(session_, scratch_ + "/lone.dic", 0), 0);
  EXPECT_LT(engine_->OpenLex(session_, scratch_ + "/binary.tlx", 0), 0);
  EXPECT_LT(engine_->OpenLex(session_, scratch_ + "/missing.tlx", 0), 0);
  EXPECT_GE(engine_->OpenLex(session_, scratch_ + "/user.tlx", 0), 0);
}

TEST_P(SpellEngineContract, ALargeUserDictionaryKeepsEveryEntry) {
  // More than a 64 KB buffer holds: all of it comes back, and a change writes all of it.
  std::string text;
  // The lines take 7 to 11 bytes each, 120890 in all, nearly twice the 65536 offered to GetLex
  // below.
  for (int i = 0; i < 12000; ++i) text += "entry" + std::to_string(i) + "\n";
  Write(scratch_ + "/big.tlx", text);
  const int16_t id = engine_->OpenLex(session_, scratch_ + "/big.tlx", 0);
  ASSERT_GE(id, 0);
  std::vector<char> small(65536);
  // A list that does not fit is an error, not a shortened list; GetLexEntries has no such limit.
  EXPECT_EQ(engine_->GetLex(session_, id, small.data(), 65536), spell::kErrBuffer);
  std::vector<TLexiconEntry> entries;
  ASSERT_EQ(engine_->GetLexEntries(session_, id, entries), 0);
  EXPECT_EQ(entries.size(), 12000u);
  ASSERT_EQ(engine_->AddToLex(session_, id, "added", spell::kAccept, nullptr), 0);
  std::vector<TLexiconEntry> reread;
  // Read from disk while the lexicon is still open, so AddToLex itself has to write the file. A
  // rewrite from a cut-off list would show here as fewer than 12000 + 1 entries.
  ASSERT_TRUE(ParseTextLexicon(ReadWholeFile(scratch_ + "/big.tlx"), reread));
  EXPECT_EQ(reread.size(), 12001u);
}

// The names become part of the test names, and SetUp compares against "hunspell" to decide on the
// skip, so renaming that row would turn the skip off.
INSTANTIATE_TEST_SUITE_P(Engines, SpellEngineContract,
                         ::testing::Values(TEngineCase{"hunspell", CreateHunspellSpellEngine, HunspellEnglish},
                                           TEngineCase{"fake", CreateFakeSpellEngine, FakeEnglish}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Words of other languages reach the dictionaries from their code pages and come back in them.
struct TLanguageWord {
  // File name under kDictionaries without its extension; the test adds .dic.
  const char* Dictionary;
  int32_t CodePage;
  const char* Utf8Word;
};

class SpellEngineCodePages : public ::testing::TestWithParam<TLanguageWord> {};

TEST_P(SpellEngineCodePages, WordsRoundTripThroughTheLanguagesCodePage) {
  const TLanguageWord& w = GetParam();
  if (!HaveDictionary(w.Dictionary)) GTEST_SKIP() << "no " << w.Dictionary;
  auto engine = CreateHunspellSpellEngine();
  const int16_t session = engine->OpenSession();
  // From here on, the bytes passed to this session and the suggestions it returns are in this code
  // page.
  engine->SetCodePage(session, w.CodePage);
  ASSERT_GE(engine->OpenLex(session, std::string(kDictionaries) + w.Dictionary + ".dic", 0), 0);
  // "école" is six bytes in UTF-8 but five in 1252, one for each letter.
  const std::string bytes = Utf8ToCodePage(w.Utf8Word, w.CodePage);
  EXPECT_EQ(engine->CheckWord(session, bytes.c_str(), nullptr, 0), 0) << w.Utf8Word;
  // A letter dropped: the suggestions, in the code page, hold the word again.
  std::string wrong = bytes;
  // Erasing one byte drops one whole letter only because these code pages use a single byte for
  // each: "école" becomes "éole". In UTF-8 the same call would cut the é in half.
  wrong.erase(1, 1);
  std::vector<char> buffer(2066);
  engine->Suggest(session, wrong.c_str(), 50, buffer.data(), 2065, nullptr, 0);
  bool found = false;
  for (size_t at = 0; at < buffer.size() && buffer[at]; at += std::strlen(&buffer[at]) + 1) found |= bytes == &buffer[at];
  EXPECT_TRUE(found) << w.Utf8Word;
}

INSTANTIATE_TEST_SUITE_P(Languages, SpellEngineCodePages,
                         ::testing::Values(TLanguageWord{"cs_CZ", 1250, "žluťoučký"}, TLanguageWord{"cs_CZ", 1250, "příliš"},
                                           TLanguageWord{"ru_RU", 1251, "словарь"}, TLanguageWord{"fr_FR", 1252, "école"},
                                           TLanguageWord{"de_CH", 1252, "Strasse"}),
                         [](const auto& info) {
                           // The index keeps names unique, which gtest requires: the two Czech
                           // rows would otherwise both be cs_CZ_1250.
                           return std::string(info.param.Dictionary) + "_" + std::to_string(info.param.CodePage) + "_" +
                                  std::to_string(info.index);
                         });

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(SpellEngineFiles, ACzechUserDictionaryIsNeverRewrittenByOpeningOrClosing) {
  // The words cross in code page 1250; the file keeps its UTF-8 bytes untouched.
  const std::string dir = test::MakeScratchDir("spell-czech");
  const std::string path = dir + "/cz.tlx";
  const std::string text = "žluť\nŠárka\nťava\n";
  Write(path, text);
  auto engine = CreateFakeSpellEngine();
  const int16_t session = engine->OpenSession();
  engine->SetCodePage(session, 1250);
  const int16_t id = engine->OpenLex(session, path, 0);
  ASSERT_GE(id, 0);
  const std::string word = Utf8ToCodePage("Šárka", 1250);
  EXPECT_EQ(engine->CheckWord(session, word.c_str(), nullptr, 0), 0);
  std::vector<TLexiconEntry> entries;
  ASSERT_EQ(engine->GetLexEntries(session, id, entries), 0);
  ASSERT_EQ(entries.size(), 3u);
  // Entries come back in the session's code page and in file order, so the first one is the first
  // line of the file.
  EXPECT_EQ(CodePageToUtf8(entries[0].Word, 1250), "žluť");
  EXPECT_EQ(engine->CloseLex(session, id), 0);
  engine->CloseSession(session);
  // Compares raw bytes, so a file saved in 1250 would fail even with the same words: ž is the
  // single byte 9E there and C5 BE in UTF-8.
  EXPECT_EQ(ReadWholeFile(path), text);
}

}  // namespace
}  // namespace tavelmir
