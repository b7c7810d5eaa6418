// The shipped data file: its words give libhyphen's points, and a real
// document laid out with automatic hyphenation breaks each hyphenated line
// at a point of its word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadDocument.h"
#include "language/HyphenationData.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"

#ifdef TAVELMIR_LIBHYPHEN
#include "tools/mkhyph/LoadHyphenDict.h"
#endif

namespace tavelmir {
namespace {

// Checks the built hyphenation file from two sides. Sampled dictionary words are hyphenated again
// by libhyphen and the two lists of points compared; then an RTF document is loaded and paginated,
// and the split of each hyphenated line is looked up among the points of the word it cuts. The
// fixture installs the data file as the program's hyphenator before a test and takes it out
// afterwards. The comparison with libhyphen is built only where TAVELMIR_LIBHYPHEN is defined.
std::string ShippedFile() { return std::string(TAVELMIR_BINARY_DIR) + "/" + kHyphenationFileName; }

class HyphenationShipped : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ShippedFile())) GTEST_SKIP() << "Hyphenation.dat was not built (no libhyphen)";
    InstallHarnessServices();
    ConfigureHyphenation({ShippedFile(), nullptr, nullptr});
    InstallHyphenator(std::make_unique<TDataHyphenator>());
  }
  // Runs even when SetUp skipped before installing anything, so both calls must also work with
  // nothing installed.
  void TearDown() override {
    InstallHyphenator(nullptr);
    ConfigureHyphenation({});
  }
};

// Setting bit 32 folds ASCII capitals onto small letters ('A' 0x41 becomes 0x61). From 0xC0 up the
// Latin bytes are letters, save the multiplication sign 0xD7 and the division sign 0xF7.
bool IsLetter(uint8_t c) { return ((c | 32) >= 'a' && (c | 32) <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

#ifdef TAVELMIR_LIBHYPHEN
std::string Utf8(const std::string& latin) {
  std::string out;
  for (char ch : latin) {
    const auto c = static_cast<uint8_t>(ch);
    // Byte 0x9C is the oe ligature, U+0153; other bytes keep their number as code point. Nothing
    // here passes 0x7FF, so two UTF-8 bytes suffice: 0x153 gives 0xC5 0x93.
    const uint32_t cp = c == 0x9C ? 0x153 : c;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

TEST_F(HyphenationShipped, WordsCarryLibhyphensPoints) {
  const struct {
    int32_t Language;
    const char* Dictionary;
  } languages[] = {{9, "/usr/share/hyphen/hyph_en_US.dic"}, {12, "/usr/share/hyphen/hyph_fr.dic"}};
  for (const auto& language : languages) {
    HyphenDict* dict = LoadHyphenDict(language.Dictionary);
    // The skip leaves the whole test, so a missing English dictionary also leaves French
    // unchecked.
    if (dict == nullptr) GTEST_SKIP() << language.Dictionary << " is not installed";
    const TLanguageHyphData& data = GetHyphManager().GetLanguageData(language.Language);
    ASSERT_TRUE(data.HasData);
    ASSERT_GT(data.Words.size(), 30000u);
    int32_t hyphenated = 0;
    // A step of 97 keeps the run short and still takes at least 310 words from a list longer than
    // 30000.
    for (size_t i = 0; i < data.Words.size(); i += 97) {
      const std::string& word = data.Words[i].Word;
      const std::string utf8 = Utf8(word);
      // libhyphen asks for five bytes beyond the word's length in this buffer.
      std::vector<char> hyphens(utf8.size() + 5, '0');
      char** rep = nullptr;
      int* pos = nullptr;
      int* cut = nullptr;
      hnj_hyphen_hyphenate3(dict, utf8.c_str(), static_cast<int>(utf8.size()), hyphens.data(), nullptr, &rep, &pos,
                            &cut, dict->lhmin, dict->rhmin, dict->clhmin, dict->crhmin);
      std::vector<int32_t> expected;
      int32_t letters = 0;
      for (size_t b = 0; b < utf8.size(); ++b) {
        // Passes on to the last byte of a UTF-8 character, so that letters counts characters, the
        // unit of the Latin word's points.
        if (b + 1 < utf8.size() && (static_cast<uint8_t>(utf8[b + 1]) & 0xC0) == 0x80) continue;
        ++letters;
        // An odd mark allows a break. A replacement text means the break would respell the word,
        // which a bare point cannot express, so that break is not expected.
        if ((hyphens[b] & 1) && (rep == nullptr || rep[b] == nullptr)) expected.push_back(letters);
      }
      if (rep) {
        for (size_t b = 0; b < utf8.size(); ++b) free(rep[b]);
        free(rep);
      }
      free(pos);
      free(cut);
      std::erase_if(expected, [&](int32_t p) { return p >= static_cast<int32_t>(word.size()); });
      std::vector<int32_t> points;
      data.GetHyphenPoints(word, points);
      EXPECT_EQ(points, expected) << word;
      hyphenated += points.empty() ? 0 : 1;
    }
    // Without this, two sides that both split nothing would agree and pass.
    EXPECT_GT(hyphenated, 100);
    hnj_hyphen_free(dict);
  }
}
#endif

TEST_F(HyphenationShipped, CorpusLinesBreakAtPointsOfTheirWords) {
  const std::string source = test::CorpusDir() + "/rtf/tika_testRTFTIKA_2899.rtf";
  if (test::CorpusDir().empty() || !std::filesystem::exists(source)) GTEST_SKIP() << "no corpus";
  // The same document with automatic hyphenation switched on.
  std::string rtf = test::ReadFileBytes(source);
  const size_t at = rtf.find("\\deflang1033");
  ASSERT_NE(at, std::string::npos);
  // The new control word ends at the backslash of the one it is put before, so it needs no space
  // after it.
  rtf.insert(at, "\\hyphauto1");
  const std::string folder = test::MakeScratchDir("hyphenation-corpus");
  const std::string path = folder + "/narrow.rtf";
  std::ofstream(path, std::ios::binary) << rtf;
  TDocument document;
  TDocOpeningOptions options;
  options.FileName = path;
  options.Format = kDetectFormat;
  TLoadSettings settings;
  settings.SaveCaretPos = false;
  ASSERT_TRUE(LoadFrom(document, options, settings));
  ASSERT_TRUE(document.Hyphenation.Automatic);
  InstallLineBreaker(document);
  document.PaginateAll();
  int32_t checked = 0;
  for (const auto& page : document.Pages) {
    for (const TParLine* line : page->Lines) {
      if (!line || !line->Paragraph || !line->Hyphenated) continue;
      const TParagraph& paragraph = *line->Paragraph;
      // The split is the first character after the line. From there the word is widened both ways
      // over letters: a word starting at 40 on a line that ends before 44 must have 4 among its
      // points.
      const int32_t split = line->FirstChar + line->CharCount;
      int32_t start = split, end = split;
      while (start > 0 && IsLetter(paragraph.TextAt(start - 1))) --start;
      while (end < paragraph.TextLength() && IsLetter(paragraph.TextAt(end))) ++end;
      std::string word;
      for (int32_t i = start; i < end; ++i) word += static_cast<char>(paragraph.TextAt(i));
      std::vector<int32_t> points;
      Hyphenator().GetHyphenPoints(document.GetLanguageAt(paragraph.Index, start), word, points);
      EXPECT_NE(std::find(points.begin(), points.end(), split - start), points.end())
          << word << " broken after " << split - start;
      ++checked;
    }
  }
  // Keeps the test from passing on a layout that hyphenated next to nothing.
  EXPECT_GT(checked, 10);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavelmir
