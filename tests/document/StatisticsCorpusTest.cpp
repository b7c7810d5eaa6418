// Statistics of real documents, checked against counts made another way:
// a plain count over the text the loader read (exact), and the words of the
// text another program exported from the same file (close, not equal).

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Statistics.h"
#include "formats/files/LoadDocument.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/Files.h"
#include "platform/fake/FakeFixedFont.h"
#include "foundation/text/CharacterTables.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The word separators written out once more from their definition: marks and
// breaks, tab, objects, the no-break space and the dash codes, the note
// number, space and ASCII punctuation except the apostrophe and the grave
// accent, the euro sign, low and curly double quotes, the ellipsis, guillemets.
bool IsSeparator(uint8_t c) {
  if (c >= 2 && c <= 13) return true;
  if (c == 15) return true;
  if (c == ' ') return true;
  if (c < 128) return std::ispunct(c) && c != '\'' && c != '`';
  return c == 128 || c == 132 || c == 133 || c == 147 || c == 148 || c == 171 || c == 187;
}

struct TPlainCount {
  int32_t Words = 0, With = 0, Without = 0, Paragraphs = 0, Pictures = 0, Lines = 0;
};

// Counts the main text straight from the paragraph bytes.
TPlainCount CountPlainly(const TDocument& doc) {
  TPlainCount n;
  for (int32_t p = 0; p <= doc.GetPartEnd(tpMain); ++p) {
    const TParagraph& par = doc.Paragraph(p);
    if (par.TextLength() > 1) ++n.Paragraphs;
    n.Lines += std::max<int32_t>(1, par.GetLineCount());
    bool inWord = false;
    for (int32_t i = 0; i < par.TextLength(); ++i) {
      const uint8_t c = par.TextAt(i);
      if (!IsSeparator(c) && !inWord) ++n.Words;
      inWord = !IsSeparator(c);
      if (c >= 32 || c == 10 || c == 11 || c == 12 || c == 13) {
        ++n.With;
        if (c != ' ' && c != 10) ++n.Without;
      }
      if (c == 8) ++n.Pictures;
    }
  }
  return n;
}

// Words of a UTF-8 text split at white space (the Unicode spaces too),
// counting only pieces that hold a letter or digit: a lone dash, bullet or
// symbol is no word for either program.
int32_t ReferenceWords(const std::string& text) {
  int32_t words = 0;
  bool hasAlnum = false;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    i += n;
    const bool space = (c < 0x80 && std::isspace(static_cast<int>(c))) || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) ||
                       c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x3000 || c == 0xFEFF;
    if (space) {
      if (hasAlnum) ++words;
      hasAlnum = false;
    } else if ((c < 0x80 && std::isalnum(static_cast<int>(c))) || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7)) {
      hasAlnum = true;
    }
  }
  if (hasAlnum) ++words;
  return words;
}

TEST(StatisticsCorpus, CountsAgreeWithThePlainTextAndTheReference) {
  TAVELMIR_REQUIRE_CORPUS();
  TScopedCharacterTables tables{1033};
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  struct {
    const char* File;
    const char* Reference;
    // Share of the reference's word count by which ours may differ. The
    // reference splits at white space only; we split at punctuation too, so
    // "e-mail", "and/or", "U.S." and addresses count more than once here
    // (all 48 extra words of the hyperlink document are such, 24 of 28 in
    // TIKA_2899). List numbers are made by layout and are in neither count.
    double Tolerance;
  } const documents[] = {
      {"rtf/tika_testRTF.rtf", "ref/rtf/tika_testRTF.txt", 0.05},
      {"rtf/tika_testRTFNewlines.rtf", "ref/rtf/tika_testRTFNewlines.txt", 0.05},
      {"rtf/tika_testRTFListLibreOffice.rtf", "ref/rtf/tika_testRTFListLibreOffice.txt", 0.05},
      {"rtf/tika_testRTFWordPadCzechCharacters.rtf", "ref/rtf/tika_testRTFWordPadCzechCharacters.txt", 0.05},
      {"rtf/tika_testRTFTIKA_2899.rtf", "ref/rtf/tika_testRTFTIKA_2899.txt", 0.05},
      {"rtf/tika_testRTFHyperlink.rtf", "ref/rtf/tika_testRTFHyperlink.txt", 0.05},
      {"rtf/tika_testComment.rtf", "ref/rtf/tika_testComment.txt", 0.05},
      {"rtf/tika_testRTF_annotation_spacing.rtf", "ref/rtf/tika_testRTF_annotation_spacing.txt", 0.05},
  };
  for (const auto& d : documents) {
    SCOPED_TRACE(d.File);
    TDocument doc;
    // From memory: the file stays unlocked for the other corpus tests running beside this one.
    const std::string bytes = ReadWholeFile(test::CorpusDir() + "/" + d.File);
    TDocOpeningOptions options;
    options.Source = TDocOpeningOptions::FromMemory;
    options.Data = reinterpret_cast<const uint8_t*>(bytes.data());
    options.DataSize = static_cast<int32_t>(bytes.size());
    options.FileName = d.File;
    options.Format = 0;  // RTF
    TLoadSettings settings;
    settings.SaveCaretPos = false;
    ASSERT_TRUE(LoadFrom(doc, options, settings));
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
    TDocStatistics s;
    doc.CollectStatistics(s);

    const TPlainCount plain = CountPlainly(doc);
    EXPECT_EQ(s.Words, plain.Words);
    EXPECT_EQ(s.CharsWithSpaces, plain.With);
    EXPECT_EQ(s.CharsWithoutSpaces, plain.Without);
    EXPECT_EQ(s.Paragraphs, plain.Paragraphs);
    EXPECT_EQ(s.Pictures, plain.Pictures);
    EXPECT_EQ(s.Lines, plain.Lines);
    EXPECT_EQ(s.Pages, std::max<int32_t>(1, doc.PageCount()));
    EXPECT_GT(s.Sentences, 0);

    const int32_t reference = ReferenceWords(ReadWholeFile(test::CorpusDir() + "/" + d.Reference));
    std::cout << d.File << ": words " << s.Words << " (reference " << reference << "), characters " << s.CharsWithSpaces
              << ", paragraphs " << s.Paragraphs << ", lines " << s.Lines << ", pages " << s.Pages << ", sentences "
              << s.Sentences << "\n";
    EXPECT_NEAR(s.Words, reference, d.Tolerance * reference + 2);
  }
}

}  // namespace
}  // namespace tavelmir
