// Every real RTF and Word document that opens is saved in both MS Word
// formats and read back: by our reader (the words in order), by an
// independent reader (antiword, or catdoc where antiword refuses a file) and
// by olefile (the streams of the compound file).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "document/model/Paragraph.h"
#include "formats/files/FileLocks.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "formats/word/WordWriter.h"
#include "tests/formats/CorpusWords.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

using test::ShareInOrder;
using test::TextWords;

// Loads the RTF and Word documents of the corpus, saves each one that opens as Word 97 and as Word
// 6, and loads the result again. Source and result are compared by their words in order and by the
// size and face of each character. Where the outside tools are installed, a saved file also goes
// to antiword or catdoc, whose text is held against our own reading of that file, and a Python
// script lists the streams of the Word 97 ones. Differences in words and looks are gathered over
// the whole corpus and reported at the end, while a failed save or reload stops the test.
bool Have(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Output and exit status of a command.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  // Remains -1 when the pipe cannot be opened, so a command that did not run is not taken for one
  // that succeeded. Otherwise it is the wait status from pclose, which is 0 for a normal exit with
  // code 0.
  status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = ::pclose(pipe);
  }
  return out;
}

// Keeps the shell from splitting a path at blanks or expanding signs in it.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A distribution package such as python3-olefile belongs to the system interpreter; another
// python3 earlier in PATH might not find the module.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Table bars and note marks are antiword's own.
std::string WithoutReaderMarks(std::string text) {
  // A bar becomes a blank instead of vanishing, so the words of neighbouring cells stay apart:
  // "a|b" gives "a b".
  for (char& c : text)
    if (c == '|') c = ' ';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      // Skips a number in brackets: "word[12]" becomes "word", while "[]" and "[a]" stay as they
      // are, since at least one digit and the closing bracket are required. Setting i to the
      // bracket lets the loop's own step move past it.
      size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i + 1 && j < text.size() && text[j] == ']') {
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Drops a word whole if one of its bytes is 0x80 or above and keeps the order of the rest, which
// the comparison in order depends on.
std::vector<std::string> AsciiWords(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words)
    if (std::all_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) out.push_back(w);
  return out;
}

// Each plain character of the main text with its size and face ("24 arial"),
// by paragraph, as our reader holds them. The face is the family's: a
// Cyrillic "Times New Roman Cyr" is Times New Roman in another character set.
std::vector<std::pair<std::string, std::vector<std::string>>> SizesAndFaces(const TDocument& document) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  const auto& fonts = FontManager().RegisteredFonts;
  // The last paragraph is included in the loop, so the part's end is held to the highest valid
  // index.
  const int32_t last = std::min(document.GetPartEnd(tpMain), document.ParagraphCount() - 1);
  for (int32_t p = 0; p <= last; ++p) {
    // Text and looks grow together, one entry each per counted character, so a position in one is
    // valid in the other.
    auto& [text, looks] = out.emplace_back();
    // Each paragraph starts again from the defaults. A record then changes one slot, and that
    // value holds until another record of the same kind or the end of the paragraph.
    TCharFormat format = FormatDefaults().Char;
    TRunWalker walker(document.Paragraph(p).Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (item.IsRecord) {
        // Kinds from kCharSlotCount upwards have no slot in the format and would write past it.
        if (item.Kind < kCharSlotCount) format[item.Kind] = item.Value;
        continue;
      }
      if (item.Char < 32) continue;
      // A font index outside the table gives "?" instead of a read out of bounds.
      std::string face = format[csFont] >= 0 && format[csFont] < static_cast<int32_t>(fonts.size())
                             ? fonts[static_cast<size_t>(format[csFont])].GetFaceName(FontManager().Families)
                             : "?";
      // Faces are compared without regard to case. The lambda takes unsigned char because tolower
      // is undefined for negative values.
      std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return std::tolower(c); });
      text += static_cast<char>(item.Char);
      looks.push_back(std::to_string(format[csSize]) + " " + face);
    }
  }
  return out;
}

// The first character of paragraphs with the same text whose size or face
// differs ("" when none does), and the number of characters compared.
std::string FirstLookDifference(const TDocument& source, const TDocument& saved, int64_t& compared) {
  const auto a = SizesAndFaces(source);
  const auto b = SizesAndFaces(saved);
  compared = 0;
  // Paragraphs are paired by index up to the end of the shorter document; those beyond it are not
  // compared.
  for (size_t p = 0; p < std::min(a.size(), b.size()); ++p) {
    // Equal text also means equally long lists of looks, so the index used below is valid in both.
    // Paragraphs with other text are passed over and add nothing to the count.
    if (a[p].first != b[p].first) continue;
    for (size_t i = 0; i < a[p].second.size(); ++i) {
      ++compared;
      if (a[p].second[i] != b[p].second[i])
        return "paragraph " + std::to_string(p) + " \"" + a[p].first.substr(0, 30) + "\" at " + std::to_string(i) +
               ": " + a[p].second[i] + " became " + b[p].second[i];
    }
  }
  return {};
}

class WordWriterCorpusTest : public ::testing::Test {
 protected:
  // The writer in place is copied in the initialiser list, before the body installs the one under
  // test, so the destructor puts back the earlier one.
  WordWriterCorpusTest() : fixture_("word-write-corpus"), saved_(DocumentWriters().Word) {
    TWordWriteServices services;
    services.Fonts = &FontManager();
    InstallWordWriter(services);
  }
  ~WordWriterCorpusTest() override { DocumentWriters().Word = saved_; }

  // Clears the messages first, so that those left afterwards belong to this load.
  bool Load(TDocument& document, const std::string& path) {
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture_.Ui.Messages.clear();
    return fixture_.Load(document, path, kDetectFormat, options);
  }

  // Puts a one-byte file at the path first, so the save meets an existing target and not the
  // output of the previous format.
  bool Save(TDocument& document, int32_t format, const std::string& path) {
    std::filesystem::remove(path);
    std::ofstream(path).put('\n');
    AssignSaveTarget(document, path);
    TDocSavingOptions options;
    options.Format = format;
    options.Range = WholeDocumentRange(document);
    options.Flags = sfCopy;
    return SaveTo(document, options) == kSaveDone;
  }

  // Declared first, so it is set up before saved_ is copied and ends after the destructor body has
  // restored the writer.
  test::TRtfWriterScope scope_;
  test::TLoadSaveFixture fixture_;
  TDocumentWriter saved_;
};

TEST_F(WordWriterCorpusTest, SavedDocumentsReadBackWithTheirWords) {
  TAVELMIR_REQUIRE_CORPUS();
  const bool antiword = Have("antiword -h");
  const bool catdoc = Have("command -v catdoc");
  const bool olefile = Have(Python() + " -c 'import olefile'");
  if (!antiword || !catdoc || !olefile)
    std::cout << "antiword, catdoc or python3-olefile missing: the independent readers are skipped\n";
  // Documents whose words an independent reader gives differently, and why.
  const std::map<std::string, std::string> readerDifferences = {
  };
  int saved = 0;
  int64_t lookChars = 0;
  std::ostringstream below, readerBelow, looks;
  for (const test::TManifestRow& row : test::ReadManifest()) {
    if (row.Kind != "rtf" && row.Kind != "word97" && row.Kind != "word6-95") continue;
    const std::string source = test::CorpusDir() + "/" + row.File;
    TDocument document;
    // Documents that do not open are no matter for the writer; the check on the number saved keeps
    // the test from passing when none opens.
    if (!Load(document, source)) continue;
    const std::vector<std::string> words = TextWords(test::MainTextUtf8(document));
    for (int32_t format : {dfWord97, dfWord6}) {
      const std::string out = fixture_.Path("saved.doc");
      ASSERT_TRUE(Save(document, format, out)) << row.File << " format " << format;
      ++saved;
      TDocument back;
      ASSERT_TRUE(Load(back, out)) << row.File << " format " << format;
      const std::vector<std::string> backWords = TextWords(test::MainTextUtf8(back));
      const double share = ShareInOrder(words, backWords);
      if (share < 0.99) below << "  " << row.File << " format " << format << ": " << share << "\n";
      int64_t compared = 0;
      const std::string look = FirstLookDifference(document, back, compared);
      if (!look.empty()) looks << "  " << row.File << " format " << format << ": " << look << "\n";
      lookChars += compared;

      if (olefile && format == dfWord97) {
        int status;
        const std::string listing = RunCommand(Python() + " -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                                   "print(' '.join('%s=%d' % (e[0], o.get_size(e[0])) for e in o.listdir()))\" " +
                                            Quoted(out),
                                        status);
        EXPECT_EQ(status, 0) << row.File << ": " << listing;
        EXPECT_NE(listing.find("WordDocument="), std::string::npos) << row.File << ": " << listing;
        EXPECT_NE(listing.find("1Table="), std::string::npos) << row.File << ": " << listing;
        // The script prints name=size pairs parted by blanks, so this finds a stream of no bytes,
        // while "=10 " does not match.
        EXPECT_EQ(listing.find("=0 "), std::string::npos) << row.File << ": " << listing;
      }
      if (!antiword || !catdoc) continue;
      int status;
      std::string text = RunCommand("antiword -w 0 -m UTF-8.txt " + Quoted(out) + " 2>&1", status);
      std::string reader = "antiword";
      // antiword opens every Word 97 file we write (a WordDocument stream in
      // the mini stream it would call too small).
      if (format == dfWord97) {
        EXPECT_EQ(status, 0) << row.File << ": " << text.substr(0, 200);
      }
      // Without words there is nothing to compare, so the fallback reader is not tried either.
      if (backWords.empty()) continue;
      if (status != 0) {
        text = RunCommand("catdoc -w -d utf-8 " + Quoted(out) + " 2>/dev/null", status);
        reader = "catdoc";
      }
      EXPECT_EQ(status, 0) << row.File << " format " << format << ": neither antiword nor catdoc reads it";
      std::vector<std::string> theirs = TextWords(WithoutReaderMarks(text));
      std::vector<std::string> ours = backWords;
      if (format == dfWord6) {
        // Both readers take Word 6.0/95 8-bit text as Windows-1252 whatever
        // the font's character set: only the ASCII words compare.
        theirs = AsciiWords(theirs);
        ours = AsciiWords(ours);
      }
      // The outside reader is held against our reading of the saved file, not against the source,
      // so words lost in saving are not reported here a second time.
      const double agreement = ShareInOrder(ours, theirs);
      if (agreement < 0.99 && !readerDifferences.count(row.File))
        readerBelow << "  " << row.File << " format " << format << " " << reader << ": " << agreement << "\n";
    }
  }
  EXPECT_GT(saved, 0);
  EXPECT_TRUE(below.str().empty()) << "read back with fewer words:\n" << below.str();
  // Guards against an empty success: paragraphs whose text differs are skipped, so a low count
  // would mean that hardly any looks were compared.
  EXPECT_GT(lookChars, 100000);
  EXPECT_TRUE(looks.str().empty()) << "read back with another size or face:\n" << looks.str();
  EXPECT_TRUE(readerBelow.str().empty()) << "independent readers differ:\n" << readerBelow.str();
}

}  // namespace
}  // namespace tavelmir
