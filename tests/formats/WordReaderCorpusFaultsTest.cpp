// The Word reader on the real documents that showed a fault: each test reads
// the named file and skips where the corpus is absent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/word/WordReader.h"
#include "pictures/PngImage.h"
#include "foundation/services/SharedManagers.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

using namespace tavelmir;

namespace {

bool ReadCorpusDoc(const std::string& name, TWordContent& content) {
  if (test::CorpusDir().empty()) return false;
  ReadMSWordFile(test::CorpusDir() + "/doc/" + name, content);
  return true;
}

// The text of a field's paragraphs, from the one its begin stands in to the one its end stands in.
std::string FieldText(const TWordContent& content, int32_t field) {
  int32_t first = -1, last = -1;
  for (int32_t p = 0; p < static_cast<int32_t>(content.Paragraphs.size()); ++p)
    for (const TWordItem& it : content.Paragraphs[p].Items) {
      if (it.Value != field) continue;
      if (it.Kind == wiFieldBegin && first < 0) first = p;
      if (it.Kind == wiFieldEnd) last = p;
    }
  std::string text;
  for (int32_t p = first; first >= 0 && p <= last; ++p) text += content.ParagraphUtf8(p) + "|";
  return text;
}

}  // namespace

#define SKIP_WITHOUT(name, content)                                   \
  if (!ReadCorpusDoc(name, content)) GTEST_SKIP() << "corpus absent: " << name

// Kinds: 1 odd-page header, 3 odd-page footer, 4 first-page header, 5 first-page footer.
TEST(WordReaderCorpus, HeadersAndFootersKeepTheirKind) {
  struct TCase {
    const char* file;
    int kind;
    const char* starts;
  };
  const TCase cases[] = {
      {"poi_DiffFirstPageHeadFoot.doc", 1, "First header column!"},
      {"poi_DiffFirstPageHeadFoot.doc", 3, "Footer Left"},
      {"poi_DiffFirstPageHeadFoot.doc", 4, "I am the header on the first page"},
      {"poi_DiffFirstPageHeadFoot.doc", 5, "The footer of the first page"},
      {"poi_ThreeColHead.doc", 1, "First header column!"},
      {"poi_ThreeColFoot.doc", 3, "Footer Left"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " kind " + std::to_string(c.kind));
    TWordContent content;
    SKIP_WITHOUT(c.file, content);
    ASSERT_FALSE(content.Sections.empty());
    const int32_t field = content.Sections[0].HeaderFields[c.kind];
    ASSERT_GE(field, 0);
    EXPECT_EQ(FieldText(content, field).rfind(c.starts, 0), 0u) << FieldText(content, field);
  }
}

TEST(WordReaderCorpus, ExactMarginsAreReadSigned) {
  TWordContent content;
  SKIP_WITHOUT("poi_Bug51834.doc", content);
  ASSERT_FALSE(content.Sections.empty());
  // An "exactly" top margin is negative in the file; read unsigned it came out over four inches.
  const int32_t top = content.Sections[0].Props[wsTopMargin];
  EXPECT_LT(top, 0);
  EXPECT_LT(-top, 2 * 1440);
}

// Word 2007 names its standard font only in the style sheet's header: text
// that names no font is set in it, not in the font table's first entry.
TEST(WordReaderCorpus, TextWithoutAFontTakesTheStandardFont) {
  for (const char* name : {"poi_58804.doc", "tika_testWORD_bold_character_runs2.doc", "tika_testWORD_header_hyperlink.doc"}) {
    SCOPED_TRACE(name);
    TWordContent content;
    SKIP_WITHOUT(name, content);
    ASSERT_FALSE(content.Paragraphs.empty());
    int32_t font = 0;
    for (const TWordItem& it : content.Paragraphs[0].Items)
      if (it.Kind == csFont && it.Offset == 0) font = it.Value;
    ASSERT_LT(font, static_cast<int32_t>(content.Fonts.size()));
    EXPECT_EQ(content.Fonts[font].Name, "Calibri");
  }
}

// JPEG and PNG blips in the Data stream become pictures the document can draw.
TEST(WordReaderCorpus, InlinePicturesHoldTheirImages) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TLoadSaveFixture fixture("word-pictures");
  test::TSharedManagersScope managers;
  for (const char* name : {"poi_two_images.doc", "poi_58804.doc", "poi_53446.doc"}) {
    SCOPED_TRACE(name);
    TDocument document;
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    ASSERT_TRUE(fixture.Load(document, test::CorpusDir() + "/doc/" + name, kDetectFormat, options));
    ASSERT_GT(document.Objects().Count(), 0);
    for (int32_t i = 0; i < document.Objects().Count(); ++i) {
      TDocObjectImage& image = document.Objects().Object(i).Image;
      EXPECT_TRUE(image.HasData());
      image.SetPacked(false);
      ASSERT_NE(image.Bitmap, nullptr);
      EXPECT_GT(image.Bitmap->Width(), 0);
    }
  }
}

// Paragraph properties that set the style inside a piece kept the style's
// Western font over Cyrillic text already read: it read as Latin-1.
TEST(WordReaderCorpus, PieceStylesKeepTheCodePageOfTheText) {
  TWordContent content;
  SKIP_WITHOUT("poi_rasp.doc", content);
  int cyrillic = 0;
  for (int32_t p = 0; p < static_cast<int32_t>(content.Paragraphs.size()); ++p) {
    const std::string text = content.ParagraphUtf8(p);
    EXPECT_EQ(text.find("\xC3\x8E\xC3\xB2\xC3\xAA"), std::string::npos) << p << ": " << text;  // "Îòê"
    cyrillic += text.rfind("Открытое акционерное общество", 0) == 0;
  }
  EXPECT_EQ(cyrillic, 2);
}

// Runs that carry both the 16-colour index and the exact colour take the exact one.
TEST(WordReaderCorpus, TextColourTakesTheExactColour) {
  TWordContent content;
  SKIP_WITHOUT("poi_TestBug52372.doc", content);
  std::map<int32_t, int> colours;
  for (const TWordParagraph& p : content.Paragraphs)
    for (const TWordItem& it : p.Items)
      if (it.Kind == csColor) ++colours[it.Value];
  std::string seen;
  for (const auto& [colour, count] : colours) seen += std::to_string(colour) + ":" + std::to_string(count) + " ";
  EXPECT_GT(colours.size(), 1u) << seen;
  EXPECT_EQ(colours.count(7), 0u) << "yellow, the index the exact colours override: " << seen;
}
