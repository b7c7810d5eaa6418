// Word files saved by `tvdump --save`, read by other programs: metafile
// pictures keep their ink, a Russian Word 6/95 file reads in Cyrillic where
// the reader decodes by the file's language, and the document properties
// are in the summary information every other program reads.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelmir::test;

bool Have(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string Output(const std::string& command, int& status) {
  std::string out;
  status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
    status = ::pclose(pipe);
  }
  return out;
}

// A short Python program over python3-olefile, its output.
std::string Olefile(const std::string& program, const std::string& file, int& status) {
  return Output("/usr/bin/python3 -c " + Quote("import olefile, struct, sys\n" + program) + " " + Quote(file) + " 2>&1",
                status);
}

class TvdumpWordSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
    if (CorpusDir().empty()) GTEST_SKIP() << "corpus folder absent";
    if (!Have("/usr/bin/python3 -c 'import olefile'")) GTEST_SKIP() << "python3-olefile is not installed";
    folder_ = MakeScratchDir("tvdump-word-save");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  std::string Corpus(const std::string& name) const { return CorpusDir() + "/doc/" + name; }

  std::string SaveAs(const std::string& format, const std::string& source, const std::string& name) {
    const std::string out = folder_ + "/" + name;
    const TRun run = RunTvdump("--save " + format + " " + Quote(out) + " " + Quote(source), folder_);
    EXPECT_EQ(run.Status, 0) << source << " as " << format << ": " << run.Err;
    return out;
  }

  // The share of the first PNG blip's pixels that are not white, from 0 to 1.
  double InkOfFirstPicture(const std::string& doc) {
    const std::string png = doc + ".png";
    int status;
    const std::string out = Olefile(
        "d = olefile.OleFileIO(sys.argv[1]).openstream('Data').read()\n"
        "i = d.find(b'\\x89PNG')\n"
        "assert i >= 0, 'no PNG blip'\n"
        "open(sys.argv[1] + '.png', 'wb').write(d[i:])\n",
        doc, status);
    EXPECT_EQ(status, 0) << out;
    if (status != 0) return 0;
    const std::string mean = Output(
        "convert " + Quote(png) + " -background white -flatten -threshold 95% -format '%[fx:1-mean]' info: 2>/dev/null",
        status);
    EXPECT_EQ(status, 0);
    return std::atof(mean.c_str());
  }

  std::string folder_;
};

// A metafile is converted by drawing it: on tvdump's real surfaces the
// diagram's lines and text reach the written picture, in both formats (the
// Word 6/95 metafile is read back and drawn into a Word 97 blip to look at).
TEST_F(TvdumpWordSaveTest, MetafilePicturesKeepTheirInk) {
  if (!Have("convert -version")) GTEST_SKIP() << "imagemagick is not installed";
  const std::string source = Corpus("poi_vector_image.doc");
  const std::string word97 = SaveAs("2", source, "vector97.doc");
  const double ink = InkOfFirstPicture(word97);
  EXPECT_GT(ink, 0.01) << "the Word 97 picture is blank";
  const std::string word6 = SaveAs("1", source, "vector6.doc");
  const std::string again = SaveAs("2", word6, "vector6-97.doc");
  EXPECT_GT(InkOfFirstPicture(again), ink / 2) << "the Word 6/95 picture lost its ink";
}

// Word 6/95 text is 8-bit: a reader decodes it by the FIB's language, which
// is the document's (Russian here), and catdoc by the code page it names.
TEST_F(TvdumpWordSaveTest, ARussianWord6SaveReadsInCyrillic) {
  const std::string saved = SaveAs("1", Corpus("poi_Bug50955.doc"), "russian6.doc");
  int status;
  const std::string lid = Olefile(
      "print(struct.unpack_from('<H', olefile.OleFileIO(sys.argv[1]).openstream('WordDocument').read(), 6)[0])\n",
      saved, status);
  EXPECT_EQ(lid, "1049\n");
  const std::string expected = "\u041E\u041F\u0415\u0420\u0410\u0426\u0418\u042F";  // ОПЕРАЦИЯ
  if (Have("command -v wvWare")) {
    const std::string text = Output("wvWare -x /usr/share/wv/wvText.xml " + Quote(saved) + " 2>/dev/null", status);
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 300);
  }
  if (Have("command -v catdoc")) {
    const std::string text = Output("catdoc -s cp1251 -d utf-8 " + Quote(saved) + " 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 300);
  }
}

// Title, author and times are in "\005SummaryInformation", in both formats,
// in the code page of the document's language (Word's own choice).
TEST_F(TvdumpWordSaveTest, DocumentPropertiesAreInTheSummaryInformation) {
  const std::string western = folder_ + "/props.rtf";
  Put(western,
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\info{\\title Caf\\'e9 menu}{\\subject Food}{\\author Ann}"
      "{\\keywords lunch}{\\doccomm Daily}{\\creatim\\yr2021\\mo3\\dy4\\hr5\\min6}}\\f0 text\\par}");
  const std::string russian = folder_ + "/russian.rtf";
  Put(russian,
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}{\\info{\\title \\u1052?\\u1080?\\u1088?}{\\author Ann}"
      "{\\creatim\\yr2021\\mo3\\dy4\\hr5\\min6}}\\f0\\lang1049 \\'cc\\'e8\\'f0\\par}");
  const struct {
    std::string Source, Expected;
  } cases[] = {
      {western, "Caf\u00E9 menu|Food|Ann|lunch|Daily|2021-03-04 05:06:00|1252\n"},
      {russian, "\u041C\u0438\u0440||Ann|||2021-03-04 05:06:00|1251\n"},
  };
  for (const auto& c : cases)
    for (const char* format : {"2", "1"}) {
      const std::string saved = SaveAs(format, c.Source, std::string("props") + format + ".doc");
      int status;
      const std::string out = Olefile(
          "m = olefile.OleFileIO(sys.argv[1]).get_metadata()\n"
          "t = lambda b: (b or b'').decode('cp%d' % m.codepage)\n"
          "print(t(m.title), t(m.subject), t(m.author), t(m.keywords), t(m.comments), m.create_time, m.codepage, "
          "sep='|')\n",
          saved, status);
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(out, c.Expected) << c.Source << " as " << format;
    }
}

}  // namespace
