#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "document/layout/Pagination.h"
#include "document/model/Section.h"
#include "formats/files/DocumentFormats.h"
#include "formats/files/FormatTable.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::TLoadSaveFixture;

std::string WriteHeader(bool pagesNonZero, size_t size) {
  std::string bytes(size, '\0');
  bytes[0] = '\x31';
  bytes[1] = '\xBE';
  bytes[5] = '\xAB';
  if (pagesNonZero) bytes[96] = 1;
  return bytes;
}

// A Write header with a text end (Word for DOS leaves the page count 0) and a page count.
std::string WriteHeader(uint32_t textEnd, uint16_t pages, size_t size) {
  std::string bytes = WriteHeader(false, size);
  bytes[14] = static_cast<char>(textEnd & 0xFF);
  bytes[15] = static_cast<char>(textEnd >> 8);
  bytes[96] = static_cast<char>(pages & 0xFF);
  bytes[97] = static_cast<char>(pages >> 8);
  return bytes;
}

std::string Encrypted(size_t size) {
  std::string bytes = "987D Ttcad";
  bytes.resize(size, 'x');
  return bytes;
}

// Detection through the whole loading path, over the starts real files have.
TEST(FormatDetection, DetectsByTheFirstBytes) {
  TLoadSaveFixture fixture("detect");
  const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0');
  const struct {
    const char* name;
    std::string bytes;
    int32_t format;  // after detection; -1 refused
  } cases[] = {
      {"rtf", "{\\rtf1\\ansi hello}", dfRtf},
      {"rtf-capitals", "{\\RTF1 x}", dfRtf},
      {"rtf-five-bytes", "{\\rtf", dfAnsiText},
      {"rtf-six-bytes", "{\\rtf1", dfRtf},
      {"rtf-after-bom", "\xEF\xBB\xBF{\\rtf1 x}", dfRtf},
      {"rtf-after-white-space", "\r\n  \t{\\rtf1 x}", dfRtf},
      {"rtf-after-text", "x{\\rtf1 x}", dfAnsiText},
      {"encrypted-59", Encrypted(59), dfEncrypted},
      {"encrypted-58", Encrypted(58), kNoFormat},  // too short for its check block: damaged, never text
      {"encrypted-signature-only", Encrypted(10), kNoFormat},
      {"write", WriteHeader(true, 256), dfWrite},
      {"write-odd-size", WriteHeader(true, 300), dfAnsiText},
      {"write-no-pages", WriteHeader(false, 256), dfAnsiText},
      {"write-word-dos", WriteHeader(200, 0, 256), dfWrite},
      {"write-word-dos-text-outside", WriteHeader(300, 0, 256), dfAnsiText},
      {"write-cut-short", WriteHeader(200, 4, 300), dfWrite},
      {"compound", compound, kNoFormat},
      {"empty", "", dfAnsiText},
      {"ansi", "Caf\xE9 cr\xE8me\r\n", dfAnsiText},
      {"dos", "Caf\x82 cr\x8Ame\r\n", dfAnsiText},
      {"utf8", "Caf\xC3\xA9 \xE2\x80\x94 ok\n", dfAnsiText},
  };
  for (const auto& c : cases) {
    TDocument document;
    // Other test processes read the same files at the same time.
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    const bool loaded = fixture.Load(document, fixture.Put(c.name, c.bytes), kDetectFormat, options);
    EXPECT_EQ(options.Format, c.format) << c.name;
    // Text loads; the others are refused until their readers exist, with a message.
    if (c.format == dfAnsiText) {
      EXPECT_TRUE(loaded) << c.name;
    } else if (c.format == dfEncrypted) {
      // The password question comes first; the scripted user cancels it, which says nothing.
      EXPECT_FALSE(loaded) << c.name;
      EXPECT_FALSE(fixture.Ui.PasswordQuestions.empty()) << c.name;
    } else if (!loaded) {
      ASSERT_FALSE(fixture.Ui.Messages.empty()) << c.name;
      EXPECT_NE(fixture.Ui.Messages.back().Text.find(c.name), std::string::npos) << c.name;
    }
  }
}

TEST(FormatDetection, AskedFormatIsCheckedAndMayBeDetected) {
  TLoadSaveFixture fixture("check");
  const std::string write = fixture.Put("w.wri", WriteHeader(true, 256));
  const std::string rtf = fixture.Put("r.rtf", "{\\rtf1 x}");
  {
    // DOS text is never refused: an RTF file read as DOS text is text.
    TDocument document;
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture.Load(document, rtf, dfDosText, options));
    EXPECT_EQ(options.Format, dfDosText);
    EXPECT_EQ(test::Paragraphs(document), "{\\rtf1 x}");
  }
  {
    // RTF asked on a Write file: the question; Yes detects Write.
    TDocument document;
    // Other test processes read the same files at the same time.
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    fixture.Ui.Answer(TMessageAnswer::Yes);
    fixture.Load(document, write, dfRtf, options);
    ASSERT_GE(fixture.Ui.Messages.size(), 1u);
    EXPECT_EQ(fixture.Ui.Messages[0].Text, "File \"" + write +
                                               "\" is not a valid file in format \"Rich Text Format\". Attempt to "
                                               "detect real format of the file?");
    EXPECT_EQ(options.Format, dfWrite);
  }
  {
    // No: refused.
    TDocument document;
    TDocOpeningOptions options;
    fixture.Ui.Answer(TMessageAnswer::No);
    EXPECT_FALSE(fixture.Load(document, write, dfRtf, options));
    EXPECT_EQ(options.Format, kNoFormat);
  }
  {
    // The quiet format test refuses without asking.
    TDocument document;
    document.SetSwitch(TDocSwitch::QuietFormatTest, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    EXPECT_FALSE(fixture.Load(document, write, dfRtf, options));
    EXPECT_EQ(options.Format, kNoFormat);
    EXPECT_TRUE(fixture.Ui.Messages.empty());
  }
}

std::string KindOf(const std::string& corpus, const std::string& file) {
  std::ifstream manifest(corpus + "/MANIFEST.tsv");
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream row(line);
    std::string path, kind;
    std::getline(row, path, '\t');
    std::getline(row, kind, '\t');
    if (path == file) return kind;
  }
  return {};
}

// Every document of the corpus opens or is refused with a message, and the
// probe sorts it by its real kind.
TEST(FormatDetection, CorpusOpensOrIsRefusedClearly) {
  TAVELMIR_REQUIRE_CORPUS();
  TLoadSaveFixture fixture("corpus");
  const std::string corpus = test::CorpusDir();
  std::ifstream manifest(corpus + "/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);
  int files = 0;
  while (std::getline(manifest, line)) {
    std::istringstream row(line);
    std::string path, kind;
    std::getline(row, path, '\t');
    std::getline(row, kind, '\t');
    TDocument document;
    // Other test processes read the same files at the same time.
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    const bool loaded = fixture.Load(document, corpus + "/" + path, kDetectFormat, options);
    ++files;
    if (!loaded) {
      ASSERT_FALSE(fixture.Ui.Messages.empty()) << path << " refused without a message";
      EXPECT_NE(fixture.Ui.Messages.back().Text.find(path), std::string::npos) << path;
    }
    if (kind == "rtf") {
      EXPECT_EQ(options.Format, dfRtf) << path;
    }
    if (kind.rfind("word", 0) == 0 || kind == "ole-no-worddocument") {
      EXPECT_NE(options.Format, dfAnsiText) << path;
    }
    if (kind.find("encrypted") != std::string::npos || kind == "ole-no-worddocument") {
      EXPECT_FALSE(loaded) << path;
    }
    // A failed load holds no file. A loaded one may hold none either when
    // another process held the file (it was read from a copy).
    if (!loaded) {
      EXPECT_EQ(document.File, nullptr) << path;
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(KindOf(corpus, "wri/tika_testMSWriteFile.wri"), "write");
}

// RTF and Write files cut short open with what they held, and the loader says
// once that they ended early; whole files say nothing.
TEST(FormatDetection, CutFilesOpenWithWhatTheyHeldAndOneWarning) {
  TLoadSaveFixture fixture("cut");
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 First line\\par {\\b second} line\\par}";
  const std::string write = test::ReadFileBytes(test::SeedFile("write/simple.wri"));
  ASSERT_EQ(write.size(), 640u);
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Starts;
    bool Cut;
  } cases[] = {
      {"whole.rtf", rtf, "First line|second line", false},
      {"cut.rtf", rtf.substr(0, rtf.rfind("\\par}")), "First line|second line", true},
      {"cut-in-group.rtf", rtf.substr(0, rtf.find("second") + 3), "First line|sec", true},
      {"whole.wri", write, "Hello Write|Second\x07line", false},
      {"cut.wri", write.substr(0, 300), "Hello Write|Second\x07line", true},
      {"cut-odd.wri", write.substr(0, 150), "Hello Write|Second\x07li", true},
  };
  for (const auto& c : cases) {
    TDocument document;
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    ASSERT_TRUE(fixture.Load(document, fixture.Put(c.Name, c.Bytes), kDetectFormat, options)) << c.Name;
    EXPECT_EQ(test::Paragraphs(document).rfind(c.Starts, 0), 0u) << c.Name << ": " << test::Paragraphs(document);
    int warnings = 0;
    for (const auto& m : fixture.Ui.Messages) warnings += m.Text.find("ended early") != std::string::npos;
    EXPECT_EQ(warnings, c.Cut ? 1 : 0) << c.Name;
  }
}

// A picture under a document's name: found by its signature before the text
// fallback, refused with the picture message, or handed to a caller that
// opens pictures; text that merely begins like one stays text.
TEST(FormatDetection, PicturesUnderDocumentNamesAreNoText) {
  TLoadSaveFixture fixture("picture");
  const std::string png = test::ReadFileBytes(test::FixturesDir() + "/png/rgb-8.png");
  const std::string jpeg = test::ReadFileBytes(test::FixturesDir() + "/jpeg/rgb-solid.jpg");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  std::string emf(64, '\0');
  emf[0] = 1;
  emf.replace(40, 4, " EMF");
  std::string bmp = "BM" + std::string(16, '\0');
  bmp[14] = 40;
  const struct {
    const char* Name;
    std::string Bytes;
    bool Picture;
  } cases[] = {
      {"png.doc", png, true},
      {"jpeg.rtf", jpeg, true},
      {"gif.txt", "GIF89a" + std::string(20, '\x01'), true},
      {"emf.doc", emf, true},
      {"bmp.doc", bmp, true},
      {"tiff.wri", std::string("II*\0", 4) + "12345678", true},
      {"bm-text.txt", "BMW drivers: notes for the meeting", false},
      {"gif-text.txt", "GIF8 is not a picture", false},
  };
  for (const auto& c : cases) {
    for (const bool toCaller : {false, true}) {
      TDocument document;
      document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
      TDocOpeningOptions options;
      TLoadSettings settings;
      settings.PicturesToCaller = toCaller;
      fixture.Ui.Messages.clear();
      const bool loaded = fixture.Load(document, fixture.Put(c.Name, c.Bytes), kDetectFormat, options, settings);
      EXPECT_EQ(loaded, !c.Picture) << c.Name;
      EXPECT_EQ(options.IsPicture, c.Picture) << c.Name;
      EXPECT_EQ(test::Said(fixture.Ui, "is a picture"), c.Picture && !toCaller) << c.Name;
    }
  }
}

// A Word for DOS file opens as Write: its text from the page after the
// header, its running heads as the header of every page but the first.
TEST(FormatDetection, WordForDosFileOpensWithItsRunningHeadsAsTheHeader) {
  TAVELMIR_REQUIRE_CORPUS();
  TLoadSaveFixture fixture("word-dos");
  TDocument document;
  document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
  TDocOpeningOptions options;
  ASSERT_TRUE(fixture.Load(document, test::CorpusDir() + "/wri/tika_testMSWriteFile.wri", kDetectFormat, options));
  EXPECT_EQ(options.Format, dfWrite);
  EXPECT_EQ(test::Paragraphs(document).rfind("ISO/IEC JTC1/SC18/WG8 N|", 0), 0u) << test::Paragraphs(document);
  const TSection& section = document.Section(0);
  EXPECT_EQ(section.Page.DifferentFirstPage, 1);
  TField* header = section.HeaderFooter(hfHeader);
  ASSERT_NE(header, nullptr);
  int32_t first = 0, last = -1;
  ASSERT_TRUE(GetStoryParagraphs(document, *header, first, last));
  EXPECT_EQ(last - first + 1, 5);
  std::string text;
  for (int32_t p = first; p <= last; ++p)
    text += std::string(reinterpret_cast<const char*>(document.Paragraph(p).Text.Data),
                        static_cast<size_t>(document.Paragraph(p).TextLength()));
  EXPECT_NE(text.find("Document\x07" "Date of"), std::string::npos) << text;
  EXPECT_EQ(section.HeaderFooter(hfFooter), nullptr);
}

}  // namespace
}  // namespace tavelmir
