// Every real RTF and Word document that opens is saved in both MS Word
// formats and read back: by our reader (the words in order), by an
// independent reader (antiword, or catdoc where antiword refuses a file) and
// by olefile (the streams of the compound file).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/FileLocks.h"
#include "formats/FormatTable.h"
#include "formats/SaveDocument.h"
#include "formats/WordWriter.h"
#include "tests/formats/CorpusWords.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

using test::ShareInOrder;
using test::TextWords;

bool Have(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Output and exit status of a command.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = ::pclose(pipe);
  }
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Table bars and note marks are antiword's own.
std::string WithoutReaderMarks(std::string text) {
  for (char& c : text)
    if (c == '|') c = ' ';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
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

std::vector<std::string> AsciiWords(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words)
    if (std::all_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) out.push_back(w);
  return out;
}

class WordWriterCorpusTest : public ::testing::Test {
 protected:
  WordWriterCorpusTest() : fixture_("word-write-corpus"), saved_(DocumentWriters().Word) {
    TWordWriteServices services;
    services.Fonts = &FontManager();
    InstallWordWriter(services);
  }
  ~WordWriterCorpusTest() override { DocumentWriters().Word = saved_; }

  bool Load(TDocument& document, const std::string& path) {
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture_.Ui.Messages.clear();
    return fixture_.Load(document, path, kDetectFormat, options);
  }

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
  std::ostringstream below, readerBelow;
  for (const test::TManifestRow& row : test::ReadManifest()) {
    if (row.Kind != "rtf" && row.Kind != "word97" && row.Kind != "word6-95") continue;
    const std::string source = test::CorpusDir() + "/" + row.File;
    TDocument document;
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

      if (olefile && format == dfWord97) {
        int status;
        const std::string listing = RunCommand(Python() + " -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                                   "print(' '.join('%s=%d' % (e[0], o.get_size(e[0])) for e in o.listdir()))\" " +
                                            Quoted(out),
                                        status);
        EXPECT_EQ(status, 0) << row.File << ": " << listing;
        EXPECT_NE(listing.find("WordDocument="), std::string::npos) << row.File << ": " << listing;
        EXPECT_NE(listing.find("1Table="), std::string::npos) << row.File << ": " << listing;
        EXPECT_EQ(listing.find("=0 "), std::string::npos) << row.File << ": " << listing;
      }
      if (!antiword || !catdoc || backWords.empty()) continue;
      int status;
      std::string text = RunCommand("antiword -w 0 -m UTF-8.txt " + Quoted(out) + " 2>/dev/null", status);
      std::string reader = "antiword";
      if (status != 0) {
        // antiword refuses very small text streams; catdoc reads them.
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
      const double agreement = ShareInOrder(ours, theirs);
      if (agreement < 0.99 && !readerDifferences.count(row.File))
        readerBelow << "  " << row.File << " format " << format << " " << reader << ": " << agreement << "\n";
    }
  }
  EXPECT_GT(saved, 0);
  EXPECT_TRUE(below.str().empty()) << "read back with fewer words:\n" << below.str();
  EXPECT_TRUE(readerBelow.str().empty()) << "independent readers differ:\n" << readerBelow.str();
}

}  // namespace
}  // namespace tavelmir
