// The hyphenation data: the file's reader over a tiny generated file, the
// rules with the shipped patterns, the user's words and the bad-data paths.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "foundation/StorageRoundTrip.h"
#include "foundation/settings/OptionsHolder.h"
#include "language/HyphenationData.h"
#include "language/HyphenationRules.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

using Points = std::vector<int32_t>;

// Builds small hyphenation files in memory from the shipped patterns and a handful of words,
// writes them to a scratch folder and opens them through the global manager. A word's points are
// then asked for through the data hyphenator and compared, together with what the user was told.
// Settings live in a registry tree in memory that the fixture shares with the manager, so a test
// can store user words before opening. Other tests call the encoder, the pattern matcher, the
// normaliser and the inflater directly. TearDown frees the manager, so nothing loaded passes to
// the next test.
std::vector<std::string> PatternLines(const char* language) {
  std::ifstream in(test::FixturesDir() + "/../../resources/hyphenation/" + language + ".txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

THyphenationBlock EnglishBlock() {
  THyphenationBlock block;
  block.Patterns = PatternLines("English");
  // Bit n of a mask allows a break after n letters: 4 is bit 2, ab-aci; 144 is 16 + 128, bits 4
  // and 7, aban-don-able. A mask of 0 marks a known word that must stay whole.
  block.Words = {{"aaron", 0}, {"abaci", 4}, {"abacuses", 1u << 2 | 1u << 4}, {"abandonable", 144}};
  return block;
}

THyphenationBlock FrenchBlock() {
  THyphenationBlock block;
  block.Patterns = PatternLines("French");
  // 160 is 32 + 128, bits 5 and 7: abais-sa-ble.
  block.Words = {{"abaissable", 160}};
  return block;
}

class HyphenationData : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&boxes_);
    folder_ = test::MakeScratchDir("hyphenation");
  }
  // The message boxes are members of the fixture, so the global pointer to them has to go before
  // they do.
  void TearDown() override {
    FreeHyphManager();
    ConfigureHyphenation({});
    InstallMessageBoxes(nullptr);
    std::filesystem::remove_all(folder_);
  }
  std::string Write(const std::string& bytes) {
    const std::string path = folder_ + "/Hyphenation.dat";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Fixture() {
    return BuildHyphenationFile({{9, EnglishBlock()}, {12, FrenchBlock()}});
  }
  // Tests that open several files in turn count on this starting over with the new file, its
  // earlier loads and reports forgotten.
  THyphManager& Open(const std::string& path) {
    THyphenationSources sources;
    sources.FileName = path;
    sources.LanguageName = [](int32_t language) { return "language " + std::to_string(language); };
    // A new storage is made at each call, but over the same tree, so it finds what a test wrote
    // there beforehand.
    sources.ReadSettings = [this]() -> std::unique_ptr<TSettingsStorage> {
      auto storage = test::MemoryRegistryStorage(tree_);
      storage->KeyPrefix = kOptionsKeyPrefix;
      return storage;
    };
    ConfigureHyphenation(sources);
    return GetHyphManager();
  }
  Points PointsOf(int32_t language, const std::string& word) {
    // Starts with a point no test expects, so a hyphenator that leaves the list untouched is not
    // mistaken for one that found nothing.
    Points points{99};
    TDataHyphenator().GetHyphenPoints(language, word, points);
    return points;
  }
  // What the user was told, queued or shown.
  std::vector<std::string> Told() const {
    std::vector<std::string> texts;
    for (const TQueuedMessage& m : boxes_.Queue()) texts.push_back(m.Text);
    for (const TMessageDialogRequest& r : dialog_.Requests) texts.push_back(r.Text);
    return texts;
  }

  TFakeMessageDialog dialog_;
  // Declared after dialog_ because it is constructed over it.
  TMessageBoxes boxes_{dialog_};
  std::shared_ptr<TRegistryTree> tree_ = std::make_shared<TRegistryTree>();
  std::string folder_;
};

// The low ten bits of a language number are its primary language, the key of a block in the file:
// 1033 and 0x0809 both give 9, and 1036 gives 12. Words in the dictionary take their points from
// the mask; the others go through the rules.
TEST_F(HyphenationData, AnswersFromDictionaryRulesAndLanguageKey) {
  Open(Write(Fixture()));
  const struct {
    int32_t Language;
    const char* Word;
    Points Expected;
  } cases[] = {
      {1033, "ABACI", {2}},              // the dictionary, whatever the case
      {1033, "abandonable", {4, 7}},     // mask 144
      {1033, "aaron", {}},               // mask 0: never, though the rules would split it
      {1033, "abacuses", {2, 4}},        // front-coded "4uses"
      {0x0809, "abaci", {2}},            // any English finds language 9
      {1033, "teaching", {5}},           // te-ac-hing: one hyphen deleted, one moved right
      {1033, "bottled", {3}},            // bott-led moved left by the 3 before the second t
      {1033, "kitchen", {}},             // kitc-hen: deleted
      {1033, "cat", {}},                 // three letters stay whole
      {1036, "ordinateur", {2, 4, 6}},   // French splitter
      {1036, "abaissable", {5, 7}},      // mask 160
  };
  for (const auto& c : cases) EXPECT_EQ(PointsOf(c.Language, c.Word), c.Expected) << c.Word;
  EXPECT_TRUE(Told().empty());
}

TEST_F(HyphenationData, FrontCodingAndMaskWidths) {
  THyphenationBlock block;
  // Each word has the highest point its length allows: the mask must take every byte it needs.
  for (size_t length : {8u, 9u, 16u, 17u, 24u, 25u, 32u})
    block.Words.push_back({std::string(length, 'a') + std::to_string(length), 1u << (length - 1)});
  block.Words.insert(block.Words.begin(), {{"abaci", 4}, {"abacuses", 20}});
  const std::string encoded = EncodeHyphenationBlock(block);
  // "abacuses" shares its first four letters with the word before it, so it is stored as the count
  // 4 and the rest, "uses".
  EXPECT_NE(encoded.find("abaci\n4uses\n"), std::string::npos);
  const THyphenationBlock decoded = DecodeHyphenationBlock(encoded);
  ASSERT_EQ(decoded.Words.size(), block.Words.size());
  for (size_t i = 0; i < block.Words.size(); ++i) {
    EXPECT_EQ(decoded.Words[i].Word, block.Words[i].Word);
    EXPECT_EQ(decoded.Words[i].Mask, block.Words[i].Mask) << block.Words[i].Word;
  }
  // One byte serves eight letters, so the size steps up just past each multiple of eight.
  EXPECT_EQ(HyphenationMaskBytes(8), 1);
  EXPECT_EQ(HyphenationMaskBytes(9), 2);
  EXPECT_EQ(HyphenationMaskBytes(17), 3);
  EXPECT_EQ(HyphenationMaskBytes(25), 4);
}

TEST_F(HyphenationData, PatternsCountOnlyWhereTheyFirstMatch) {
  // The result counts from 1 and includes the leading dot: in ".machmach." the first "ch" starts
  // at the fourth character. 0 means no match, which is also the answer for a pattern longer than
  // the text.
  EXPECT_EQ(FindPatternMatch("ch", ".machmach."), 4);
  EXPECT_EQ(FindPatternMatch("?e", ".ea."), 0);  // "?" never stands for the word's end
  EXPECT_EQ(FindPatternMatch("?e", ".tea."), 2);
  EXPECT_EQ(FindPatternMatch("long", "lo"), 0);
  // The splitter breaks "bachelorchair" inside both "ch"; c2h moves only the first hyphen.
  EXPECT_EQ(HyphenateByRules("bachelorchair", kEnglishLanguage, {}), "bac-he-lorc-hair");
  EXPECT_EQ(HyphenateByRules("bachelorchair", kEnglishLanguage, {"c2h"}), "bach-e-lorc-hair");
}

TEST_F(HyphenationData, UsersWordsWinAndReadFromSettings) {
  auto storage = test::MemoryRegistryStorage(tree_);
  storage->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  // The value is named after the primary language and holds the forms one after another, each
  // closed by "||". "ab-a-ci" gives points 2 and 3 and must win over the dictionary's mask, which
  // allows just 2.
  storage->WriteLongString("9", "ab-a-ci||-kit-chen-||");
  Open(Write(Fixture()));
  EXPECT_EQ(PointsOf(1033, "Abaci"), (Points{2, 3}));
  // A form's hyphens at the word's ends give no break there.
  EXPECT_EQ(PointsOf(1033, "kitchen"), (Points{3}));
  // Saved only once changed; then exactly the forms, each followed by "||".
  THyphManager& manager = GetHyphManager();
  // A tree of its own, so what is read back can come only from SaveSettings and not from the words
  // stored above.
  auto out = test::MemoryRegistryStorage(std::make_shared<TRegistryTree>());
  manager.SaveSettings(*out);
  // Set again before reading, so the read does not depend on where SaveSettings left the prefix.
  out->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  // Words that were merely read from the settings do not count as a change, so the default comes
  // back.
  EXPECT_EQ(out->ReadLongString("9", "none"), "none");
  TLanguageHyphData& english = manager.GetLanguageData(9);
  // The last two forms spell the same word. The one given first is kept, and the forms are saved
  // in alphabetical order, not in the order given.
  english.SetUserWords({"hy-phen-ation", "ab-aci", "ab-a-ci"});
  english.Changed = true;
  manager.SaveSettings(*out);
  out->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  EXPECT_EQ(out->ReadLongString("9", ""), "ab-aci||hy-phen-ation||");
}

// An export writes every language with words of its own, loaded in the run or not, telling nothing.
TEST_F(HyphenationData, ExportWritesEveryLanguageWithWordsQuietly) {
  auto storage = test::MemoryRegistryStorage(tree_);
  storage->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  storage->WriteLongString("12", "or-di-na-teur||");
  storage->WriteLongString("7", "Kin-der||");
  // The file holds English alone, so the words of languages 12 and 7 must come out of the settings
  // without a complaint that the file lacks those languages.
  THyphManager& manager = Open(Write(BuildHyphenationFile({{9, EnglishBlock()}})));
  // Changed is left unset here: an export must write these words all the same, unlike an ordinary
  // save.
  manager.GetLanguageData(9).SetUserWords({"ab-aci"});
  auto out = test::MemoryRegistryStorage(std::make_shared<TRegistryTree>());
  manager.SaveSettings(*out, true);
  out->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  EXPECT_EQ(out->ReadLongString("9", ""), "ab-aci||");
  EXPECT_EQ(out->ReadLongString("12", ""), "or-di-na-teur||");
  EXPECT_EQ(out->ReadLongString("7", ""), "Kin-der||");
  EXPECT_TRUE(Told().empty());
}

TEST_F(HyphenationData, NormalisesPointsOfEveryOrigin) {
  // In a word of five letters a point must lie from 1 to 4. That drops 0, 5, -1 and 9, and the
  // doubled 2 is kept once.
  Points points{0, 5, 2, 2, -1, 9};
  NormalizeHyphenPoints(points, 5);
  EXPECT_EQ(points, (Points{2}));
  // A mask with bits 0 and the word's length set.
  THyphenationBlock block;
  // Bits 0, 2 and 5 are set; of these only 2 falls inside the five letters.
  block.Words = {{"abaci", 1u | 4u | 32u}};
  Open(Write(BuildHyphenationFile({{9, block}})));
  EXPECT_EQ(PointsOf(9, "abaci"), (Points{2}));
}

TEST_F(HyphenationData, MissingFileIsReportedOnceAndHyphenatesNothing) {
  Open(folder_ + "/none.dat");
  EXPECT_EQ(PointsOf(9, "teaching"), Points{});
  // Asking for a second language must not add a second message: the missing file is reported once,
  // not once per language.
  EXPECT_EQ(PointsOf(12, "ordinateur"), Points{});
  ASSERT_EQ(boxes_.Queue().size(), 1u);
  EXPECT_EQ(boxes_.Queue()[0].OptionalMsgIndex, 26);
  EXPECT_NE(boxes_.Queue()[0].Text.find("is not installed"), std::string::npos);
}

TEST_F(HyphenationData, UnsupportedLanguageIsReportedOnce) {
  std::string file = BuildHyphenationFile({{9, EnglishBlock()}});
  Open(Write(file));
  // 1031 has the primary language 7, for which the file has no block. The message names that
  // primary language through LanguageName, not 1031.
  EXPECT_EQ(PointsOf(1031, "Kindergarten"), Points{});
  EXPECT_EQ(PointsOf(1031, "Kindergarten"), Points{});
  ASSERT_EQ(boxes_.Queue().size(), 1u);
  EXPECT_EQ(boxes_.Queue()[0].OptionalMsgIndex, 27);
  EXPECT_NE(boxes_.Queue()[0].Text.find("\"language 7\" language"), std::string::npos);
}

// Every kind of bad data: the wrong-version message, no hyphenation, no retry.
TEST_F(HyphenationData, BadDataIsReportedOnceAndLayoutGoesOn) {
  const std::string good = BuildHyphenationFile({{9, EnglishBlock()}});
  // Overwrites four bytes with a little-endian number. The file is a 4-byte magic, the packed
  // streams, index records of 12 bytes (language, offset, size) and last the index size, so
  // counting back from the end, -4 is the index size, -8 the record's stream size and -12 its
  // offset.
  auto patch = [&](size_t at, uint32_t value) {
    std::string bad = good;
    for (int i = 0; i < 4; ++i) bad[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bad;
  };
  // A block whose words' length L2 lies.
  THyphenationBlock english = EnglishBlock();
  std::string plain = EncodeHyphenationBlock(english);
  // A block starts with the length L1 of its patterns, and L2 follows them at 4 + L1. Two bytes of
  // L1 are read, which holds while the patterns stay below 65536 bytes.
  const uint32_t l1 = static_cast<uint8_t>(plain[0]) | static_cast<uint8_t>(plain[1]) << 8;
  for (int i = 0; i < 4; ++i) plain[4 + l1 + static_cast<size_t>(i)] = static_cast<char>(0x7F);
  // compressBound gives the largest size the result can have; compress2 then puts the true size
  // into the same variable, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), 9);
  packed.resize(size);
  std::string lyingL2 = good.substr(0, 4) + packed;
  const std::string index = good.substr(good.size() - 16, 12);
  // The rebuilt record keeps the language of the good one, points to offset 4, just behind the
  // magic, and gives the new stream's size. The index size is then 12, one record, so the file is
  // sound except for the L2 inside the stream.
  lyingL2 += index.substr(0, 4) + std::string("\x04\0\0\0", 4);
  for (int i = 0; i < 4; ++i) lyingL2 += static_cast<char>(packed.size() >> (8 * i));
  lyingL2 += std::string("\x0C\0\0\0", 4);
  const struct {
    const char* What;
    std::string Bytes;
    const char* Message = "is of a wrong version, or is corrupted";
  } cases[] = {
      {"wrong magic", patch(0, 0x12345678)},
      {"index size not whole records", patch(good.size() - 4, 13)},
      {"index larger than the file", patch(good.size() - 4, 0x7FFFFFF0)},
      {"record past the streams", patch(good.size() - 8, 0x100000)},
      {"record before the streams", patch(good.size() - 12, 0)},
      {"stream that does not inflate", patch(8, 0xDEADBEEF)},
      {"words' length lies", lyingL2},
      {"cut short", good.substr(0, 3), "Cannot open file"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the single request counted below belongs to that case alone.
    dialog_.Requests.clear();
    Open(Write(c.Bytes));
    EXPECT_EQ(PointsOf(9, "teaching"), Points{}) << c.What;
    // The second question must get the same empty answer without another message: a file found bad
    // is not tried again.
    EXPECT_EQ(PointsOf(9, "teaching"), Points{}) << c.What;
    ASSERT_EQ(dialog_.Requests.size(), 1u) << c.What;
    EXPECT_NE(dialog_.Requests[0].Text.find(c.Message), std::string::npos) << c.What;
  }
}

TEST_F(HyphenationData, BlocksOverTheirCapsAreRefused) {
  // One byte over the cap on packed input is refused whatever the bytes hold.
  EXPECT_THROW(InflateHyphenationStream(std::string(kMaxHyphenationStream + 1, 'x')), EHyphenationData);
  // A small stream that would inflate past the cap.
  const std::string zeros(kMaxHyphenationInflated + 1, '\0');
  uLongf size = compressBound(static_cast<uLong>(zeros.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
            static_cast<uLong>(zeros.size()), 9);
  packed.resize(size);
  EXPECT_THROW(InflateHyphenationStream(packed), EHyphenationData);
  // Cut in half, the stream stops before its end marker, and an unfinished stream must be refused
  // too.
  EXPECT_THROW(InflateHyphenationStream(packed.substr(0, packed.size() / 2)), EHyphenationData);
}

}  // namespace
}  // namespace tavelmir
