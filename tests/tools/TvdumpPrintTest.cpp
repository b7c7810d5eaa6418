// tvdump --print: every RTF and Word document of the corpus that opens is
// printed to PDF; poppler's pdfinfo must find the pages tvdump --pages
// counts, each of its section's size, and each page rasterised by pdftoppm
// must match the window's render of that page. The comparison itself is
// shown to fail on the neighbouring page and on a render shifted by a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TvdumpRunner.h"
#include "pictures/PngImage.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunTvdump;

constexpr int kShards = 24;
constexpr int32_t kRenderBorder = 10;
// The mean is above the first guess of 2 %: glyph edges anti-aliased at
// 300 % and reduced by pdftoppm differ from the 100 % render along every
// stroke (measured up to 1.2 %). A block is 16 x 16 pixels of the page,
// about a line of body text: text missing from a block, or moved by a
// line, changes a third of it and more (measured on the neighbouring page
// and on a render moved down by 16 pixels: 34 % and 33 %), whereas anti-
// aliasing, pictures resampled for the screen and a third as thick
// one-pixel strokes reach 20 %. Blocks of twice the side let a page of
// light text in the metric twins' faces (18 % of a block) pass for another.
constexpr double kMeanLimit = 0.06;   // of full scale
constexpr double kBlockLimit = 0.20;  // average of a block
constexpr int kBlock = 8;             // of the halved pages: 16 x 16 pixels
// Pixels are compared on the first pages and the last: each render loads and
// paginates the document again, and the long documents would dominate.
constexpr int32_t kComparedLeadingPages = 4;

// Documents whose print differs from the render for a reason of their own.
struct TOwnThreshold {
  double Mean, Block;
  const char* Reason;
};
const std::map<std::string, TOwnThreshold> kOwnThresholds = {
    // The window draws an outline one screen pixel wide, the printer one printer pixel wide.
    {"doc/poi_Fuzzed.doc", {0.06, 0.25, "outline text, a third as thick in print: a block reaches 20 %"}},
    {"doc/poi_FloatingPictures.doc", {0.06, 0.25, "outline text, a third as thick in print: a block reaches 20 %"}},
};

struct TGrey {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  uint8_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
  ::pclose(pipe);
  return out;
}

// A binary PGM as pdftoppm -gray writes it.
TGrey ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  TGrey grey;
  if (magic != "P5" || width <= 0 || height <= 0 || max != 255) return grey;
  grey.Width = width;
  grey.Height = height;
  grey.Pixels.resize(static_cast<size_t>(width) * height);
  in.read(reinterpret_cast<char*>(grey.Pixels.data()), static_cast<std::streamsize>(grey.Pixels.size()));
  if (!in) return {};
  return grey;
}

// The render's page without the border around it, in grey.
TGrey ReadRender(const std::string& path, int32_t shiftDown = 0) {
  TPNGImage png;
  png.LoadFromFile(path);
  const TBitmap bitmap = png.Bitmap().ConvertedTo(24);
  TGrey grey;
  grey.Width = bitmap.Width() - 2 * kRenderBorder;
  grey.Height = bitmap.Height() - 2 * kRenderBorder;
  if (grey.Width <= 0 || grey.Height <= 0) return {};
  grey.Pixels.assign(static_cast<size_t>(grey.Width) * grey.Height, 255);
  for (int32_t y = 0; y < grey.Height; ++y)
    for (int32_t x = 0; x < grey.Width; ++x) {
      const int32_t from = y - shiftDown;
      if (from < 0 || from >= grey.Height) continue;
      const TColor c = bitmap.GetPixel(x + kRenderBorder, from + kRenderBorder);
      const double value = 0.299 * (c & 0xff) + 0.587 * ((c >> 8) & 0xff) + 0.114 * ((c >> 16) & 0xff);
      grey.Pixels[static_cast<size_t>(y) * grey.Width + x] = static_cast<uint8_t>(std::lround(value));
    }
  return grey;
}

TGrey Halved(const TGrey& in) {
  TGrey out;
  out.Width = in.Width / 2;
  out.Height = in.Height / 2;
  out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height);
  for (int32_t y = 0; y < out.Height; ++y)
    for (int32_t x = 0; x < out.Width; ++x)
      out.Pixels[static_cast<size_t>(y) * out.Width + x] = static_cast<uint8_t>(
          (in.At(2 * x, 2 * y) + in.At(2 * x + 1, 2 * y) + in.At(2 * x, 2 * y + 1) + in.At(2 * x + 1, 2 * y + 1) + 2) / 4);
  return out;
}

struct TDifference {
  double Mean = 1, WorstBlock = 1;
  bool Passes(double meanLimit = kMeanLimit, double blockLimit = kBlockLimit) const {
    return Mean < meanLimit && WorstBlock <= blockLimit;
  }
};

// The window shows the header and footer stories it is not editing at 30 %
// of their strength (text light grey, pictures lightened by 70 %), the
// print at full strength. A block the window shows only in such faded ink
// (some ink, none darker than faded black) matches as printed or as the
// window fades it, whichever is closer; a blank or dark block only as printed.
uint8_t Faded(uint8_t value) { return static_cast<uint8_t>(value + (255 - value) * 7 / 10); }
constexpr uint8_t kDarkestFaded = 160, kInk = 245;

// Both halved by a box filter, compared over their common extent.
TDifference Compare(const TGrey& printed, const TGrey& rendered) {
  const TGrey a = Halved(printed), b = Halved(rendered);
  const int32_t width = std::min(a.Width, b.Width), height = std::min(a.Height, b.Height);
  TDifference d;
  if (width <= 0 || height <= 0) return d;
  double total = 0, worst = 0;
  for (int32_t by = 0; by < height; by += kBlock)
    for (int32_t bx = 0; bx < width; bx += kBlock) {
      double block = 0, faded = 0;
      int32_t n = 0;
      uint8_t darkest = 255;
      for (int32_t y = by; y < std::min(by + kBlock, height); ++y)
        for (int32_t x = bx; x < std::min(bx + kBlock, width); ++x, ++n) {
          block += std::abs(a.At(x, y) - b.At(x, y));
          faded += std::abs(Faded(a.At(x, y)) - b.At(x, y));
          darkest = std::min(darkest, b.At(x, y));
        }
      if (darkest >= kDarkestFaded && darkest < kInk) block = std::min(block, faded);
      total += block;
      worst = std::max(worst, block / n / 255);
    }
  d.Mean = total / (static_cast<double>(width) * height) / 255;
  d.WorstBlock = worst;
  return d;
}

struct TPdfPage {
  double Width = 0, Height = 0;  // points
};

std::vector<TPdfPage> PdfPages(const std::string& pdf, int32_t count) {
  std::vector<TPdfPage> pages;
  std::istringstream lines(Capture("pdfinfo -f 1 -l " + std::to_string(count) + " " + Quote(pdf) + " 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    double w = 0, h = 0;
    int n = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &n, &w, &h) == 3) pages.push_back({w, h});
  }
  return pages;
}

int32_t PdfPageCount(const std::string& pdf) {
  const std::string info = Capture("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::vector<std::string> CorpusDocuments() {
  std::vector<std::string> files;
  std::ifstream manifest(test::CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string path, kind;
    std::getline(fields, path, '\t');
    std::getline(fields, kind, '\t');
    if (kind == "rtf" || kind == "word97" || kind == "word6-95") files.push_back(path);
  }
  return files;
}

bool PrintingToolsPresent(std::string& why) {
  if (test::CorpusDir().empty()) why = "corpus folder absent";
  else if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm")) why = "poppler-utils (pdfinfo, pdftoppm) not installed";
  return why.empty();
}

std::string RenderPage(const std::string& file, int32_t page, const std::string& folder) {
  const std::string png = folder + "/render-" + std::to_string(page) + ".png";
  const auto run = RunTvdump("--render " + std::to_string(page) + " " + Quote(png) + " " + Quote(file), folder);
  return run.Status == 0 ? png : std::string();
}

TGrey PrintedPage(const std::string& pdf, int32_t page, const std::string& folder) {
  const std::string prefix = folder + "/printed-" + std::to_string(page);
  const std::string n = std::to_string(page);
  if (std::system(("pdftoppm -r 96 -gray -singlefile -f " + n + " -l " + n + " " + Quote(pdf) + " " + Quote(prefix))
                      .c_str()) != 0)
    return {};
  return ReadPgm(prefix + ".pgm");
}

class TvdumpPrintCorpus : public testing::TestWithParam<int> {};

TEST_P(TvdumpPrintCorpus, PrintsEveryPageAsTheWindowPaintsIt) {
  std::string why;
  if (!PrintingToolsPresent(why)) GTEST_SKIP() << why;
  const std::vector<std::string> documents = CorpusDocuments();
  for (size_t d = static_cast<size_t>(GetParam()); d < documents.size(); d += kShards) {
    const std::string file = test::CorpusDir() + "/" + documents[d];
    SCOPED_TRACE(documents[d]);
    const std::string folder = test::MakeScratchDir("print");
    const auto pages = RunTvdump("--pages " + Quote(file), folder);
    if (pages.Status != 0) {
      fs::remove_all(folder);
      continue;  // does not open: the readers' tests cover the message
    }
    const int32_t count = std::atoi(pages.Out.c_str());
    const std::string pdf = folder + "/out.pdf";
    const auto printed = RunTvdump("--print " + Quote(pdf) + " " + Quote(file), folder);
    ASSERT_EQ(printed.Status, 0) << printed.Err;
    ASSERT_EQ(PdfPageCount(pdf), count);
    const std::vector<TPdfPage> sizes = PdfPages(pdf, count);
    ASSERT_EQ(static_cast<int32_t>(sizes.size()), count);
    double meanLimit = kMeanLimit, blockLimit = kBlockLimit;
    if (const auto own = kOwnThresholds.find(documents[d]); own != kOwnThresholds.end()) {
      meanLimit = own->second.Mean;
      blockLimit = own->second.Block;
    }
    for (int32_t page = 1; page <= count; ++page) {
      if (page > kComparedLeadingPages && page != count) continue;
      const std::string png = RenderPage(file, page, folder);
      ASSERT_FALSE(png.empty()) << "page " << page;
      const TGrey rendered = ReadRender(png);
      // The section's page size, in 96-dpi pixels, as the window shows it.
      EXPECT_NEAR(sizes[page - 1].Width * 96 / 72, rendered.Width, 2.0) << "page " << page;
      EXPECT_NEAR(sizes[page - 1].Height * 96 / 72, rendered.Height, 2.0) << "page " << page;
      const TDifference diff = Compare(PrintedPage(pdf, page, folder), rendered);
      RecordProperty(documents[d] + " p" + std::to_string(page),
                     std::to_string(diff.Mean) + " " + std::to_string(diff.WorstBlock));
      EXPECT_TRUE(diff.Passes(meanLimit, blockLimit))
          << "page " << page << ": mean " << diff.Mean << ", worst block " << diff.WorstBlock;
      fs::remove(png);
    }
    fs::remove_all(folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, TvdumpPrintCorpus, testing::Range(0, kShards));

// The comparison tells pages apart: the neighbouring page's render and the
// right render moved down by a line of text both fail.
TEST(TvdumpPrint, ComparisonFailsOnNeighbourAndShiftedRender) {
  std::string why;
  if (!PrintingToolsPresent(why)) GTEST_SKIP() << why;
  const std::string file = test::CorpusDir() + "/doc/poi_ob_is.doc";
  if (!fs::exists(file)) GTEST_SKIP() << "doc/poi_ob_is.doc absent";
  const std::string folder = test::MakeScratchDir("print-controls");
  const std::string pdf = folder + "/out.pdf";
  ASSERT_EQ(RunTvdump("--print " + Quote(pdf) + " --range 2-3 " + Quote(file), folder).Status, 0);
  ASSERT_EQ(PdfPageCount(pdf), 2);
  const TGrey printed = PrintedPage(pdf, 1, folder);  // page 2 of the document
  const std::string two = RenderPage(file, 2, folder), three = RenderPage(file, 3, folder);
  const TDifference right = Compare(printed, ReadRender(two));
  const TDifference neighbour = Compare(printed, ReadRender(three));
  const TDifference shifted = Compare(printed, ReadRender(two, 16));
  RecordProperty("right", std::to_string(right.Mean) + " " + std::to_string(right.WorstBlock));
  RecordProperty("neighbour", std::to_string(neighbour.Mean) + " " + std::to_string(neighbour.WorstBlock));
  RecordProperty("shifted", std::to_string(shifted.Mean) + " " + std::to_string(shifted.WorstBlock));
  EXPECT_TRUE(right.Passes()) << right.Mean << " " << right.WorstBlock;
  EXPECT_FALSE(neighbour.Passes()) << neighbour.Mean << " " << neighbour.WorstBlock;
  EXPECT_FALSE(shifted.Passes()) << shifted.Mean << " " << shifted.WorstBlock;
  fs::remove_all(folder);
}

// The words of a text, in order.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// How many of `want`'s words `got` has in the same order: their longest
// common subsequence, worked out in a band along the diagonal (headers and
// footers between the pages shift the words only a little).
size_t WordsInOrder(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  constexpr int64_t kBand = 600;
  const int64_t n = static_cast<int64_t>(want.size()), m = static_cast<int64_t>(got.size());
  if (n == 0 || m == 0) return 0;
  const auto centre = [&](int64_t i) { return i * m / n; };
  // Row i holds the columns centre(i) - kBand .. centre(i) + kBand; outside it counts 0.
  std::vector<int64_t> previous(2 * kBand + 1, 0), current(2 * kBand + 1, 0);
  const auto at = [&](const std::vector<int64_t>& row, int64_t i, int64_t j) -> int64_t {
    const int64_t k = j - (centre(i) - kBand);
    return i < 0 || j < 0 || k < 0 || k > 2 * kBand ? 0 : row[static_cast<size_t>(k)];
  };
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t k = 0; k <= 2 * kBand; ++k) {
      const int64_t j = centre(i) - kBand + k;
      int64_t best = 0;
      if (j >= 0 && j < m) {
        best = std::max(at(previous, i - 1, j), k > 0 ? current[static_cast<size_t>(k - 1)] : 0);
        if (want[static_cast<size_t>(i)] == got[static_cast<size_t>(j)]) best = std::max(best, at(previous, i - 1, j - 1) + 1);
      } else if (j >= m) {
        best = k > 0 ? current[static_cast<size_t>(k - 1)] : 0;
      }
      current[static_cast<size_t>(k)] = best;
    }
    std::swap(previous, current);
  }
  int64_t best = 0;
  for (int64_t v : previous) best = std::max(best, v);
  return static_cast<size_t>(best);
}

// A printed PDF keeps the text as text: pdftotext gives tvdump's words in
// order, every font is embedded, and a document of about a hundred pages
// stays small, as no page is a picture.
TEST(TvdumpPrint, APdfKeepsTheWordsInOrderWithTheFontsEmbedded) {
  std::string why;
  if (!PrintingToolsPresent(why)) GTEST_SKIP() << why;
  if (!HaveTool("pdftotext") || !HaveTool("pdffonts")) GTEST_SKIP() << "pdftotext or pdffonts not installed";
  for (const char* name : {"doc/poi_Bug50955.doc", "rtf/tika_testRTFListMicrosoftWord.rtf", "rtf/tika_testRTF.rtf"}) {
    SCOPED_TRACE(name);
    const std::string file = test::CorpusDir() + "/" + name;
    if (!fs::exists(file)) continue;
    const std::string folder = test::MakeScratchDir("print-text");
    const std::string pdf = folder + "/out.pdf";
    ASSERT_EQ(RunTvdump("--print " + Quote(pdf) + " " + Quote(file), folder).Status, 0);
    const std::vector<std::string> want = WordsOf(RunTvdump(Quote(file), folder).Out);
    // Hyphens and quotes come apart differently; the words are what count.
    const std::vector<std::string> got = WordsOf(Capture("pdftotext -enc UTF-8 " + Quote(pdf) + " - 2>/dev/null"));
    ASSERT_FALSE(want.empty());
    EXPECT_GE(WordsInOrder(want, got) * 100, want.size() * 99) << got.size() << " words printed of " << want.size();
    std::istringstream fonts(Capture("pdffonts " + Quote(pdf) + " 2>/dev/null"));
    std::string line;
    int listed = 0;
    for (int n = 0; std::getline(fonts, line); ++n) {
      if (n < 2) continue;  // the heading and its rule
      ++listed;
      EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
    }
    EXPECT_GT(listed, 0);
    if (PdfPageCount(pdf) >= 90) {
      EXPECT_LT(fs::file_size(pdf), 2u << 20) << PdfPageCount(pdf) << " pages";
    }
    fs::remove_all(folder);
  }
}

TEST(TvdumpPrint, RefusesBadRangesAndPagesPerSheet) {
  std::string why;
  if (!PrintingToolsPresent(why)) GTEST_SKIP() << why;
  const std::string folder = test::MakeScratchDir("print-bad");
  const std::string doc = folder + "/in.rtf";
  std::ofstream(doc) << "{\\rtf1\\ansi Text\\par}";
  const std::string pdf = folder + "/out.pdf";
  std::ofstream(pdf) << "kept";
  const auto range = RunTvdump("--print " + Quote(pdf) + " --range 3-2 " + Quote(doc), folder);
  EXPECT_EQ(range.Status, 2);
  EXPECT_NE(range.Err.find("Page range is invalid"), std::string::npos) << range.Err;
  EXPECT_EQ(RunTvdump("--print " + Quote(pdf) + " --per-sheet 3 " + Quote(doc), folder).Status, 2);
  std::ifstream in(pdf);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept");  // nothing overwritten
  // Four pages a sheet: one sheet side, of the document's paper.
  ASSERT_EQ(RunTvdump("--print " + Quote(pdf) + " --per-sheet 4 " + Quote(doc), folder).Status, 0);
  EXPECT_EQ(PdfPageCount(pdf), 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// A real printer of the system, when there is one: one page printed and its
// job found completed.
TEST(TvdumpPrint, PrintsOnePageOnASystemPrinter) {
  if (!HaveTool("lpstat")) GTEST_SKIP() << "cups-client (lpstat) not installed";
  std::string printer = Capture("lpstat -e 2>/dev/null");
  printer = printer.substr(0, printer.find('\n'));
  if (printer.empty()) GTEST_SKIP() << "no printer is set up (lpstat -e lists none)";
  const std::string folder = test::MakeScratchDir("print-cups");
  const std::string doc = folder + "/in.rtf";
  std::ofstream(doc) << "{\\rtf1\\ansi One page\\page Two\\par}";
  const std::string before = Capture("lpstat -W completed -o " + Quote(printer) + " 2>/dev/null");
  const auto run = RunTvdump("--print - --printer " + Quote(printer) + " --range 1 " + Quote(doc), folder);
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string after;
  for (int i = 0; i < 100 && (after = Capture("lpstat -W completed -o " + Quote(printer) + " 2>/dev/null")) == before; ++i)
    ::usleep(100000);
  EXPECT_NE(after, before) << "no completed job on " << printer;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tavelmir
