// tvdump --render: a page painted as the document window paints it, read
// back as PNG: its size follows the zoom, its pictures show at their scaled
// sizes, and bad requests end with a message.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Memory.h"
#include "pictures/PngImage.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

std::string Tvdump() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "tvdump").string();
}

int RunRender(const std::string& arguments, std::string& err, const std::string& folder) {
  const std::string errFile = folder + "/stderr";
  const int status = std::system(("'" + Tvdump() + "' " + arguments + " 2>'" + errFile + "' >/dev/null").c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A letter-size page with a line of text and a 1 x 0.5 inch blue PNG.
std::string WriteDocument(const std::string& folder) {
  TPNGImage png;
  TBitmap bitmap(40, 20, 24);
  bitmap.Fill(MakeColor(0, 0, 255));
  png.SetDecodedBitmap(std::move(bitmap));
  TMemory bytes;
  png.SaveToStream(bytes);
  std::string hex;
  char digits[3];
  for (int32_t i = 0; i < bytes.Size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes.Data[i]);
    hex += digits;
  }
  const std::string path = folder + "/picture.rtf";
  std::ofstream out(path);
  out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw12240\\paperh15840\\margl1440\\margr1440"
         "\\margt1440\\margb1440\\f0\\fs24 Text {\\pict\\pngblip\\picw1058\\pich529\\picwgoal1440\\pichgoal720 "
      << hex << "}\\par}";
  return path;
}

TBitmap ReadPng(const std::string& path) {
  TPNGImage png;
  png.LoadFromFile(path);
  return png.Bitmap().ConvertedTo(24);
}

int32_t CountColor(const TBitmap& b, TColor color) {
  int32_t n = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == color;
  return n;
}

TEST(TvdumpRender, PaintsThePageWithItsPictureAtTheZoom) {
  const std::string folder = test::MakeScratchDir("tvdump-render");
  const std::string doc = WriteDocument(folder);
  std::string err;
  ASSERT_EQ(RunRender("--render 1 '" + folder + "/full.png' '" + doc + "'", err, folder), 0) << err;
  const TBitmap full = ReadPng(folder + "/full.png");
  EXPECT_EQ(full.Width(), 816 + 20);  // 8.5 inches at 96 dpi and the border around the page
  EXPECT_EQ(full.Height(), 1056 + 20);
  EXPECT_EQ(full.GetPixel(2, 2), full.GetPixel(full.Width() - 2, 2));   // interpage space
  EXPECT_EQ(full.GetPixel(100, 500), kWhite);                            // the page
  // The picture is 96 x 48 pixels; faded or not, it is the only blue there.
  EXPECT_EQ(CountColor(full, MakeColor(0, 0, 255)), 96 * 48);

  ASSERT_EQ(RunRender("--render 1 '" + folder + "/half.png' --zoom 50 '" + doc + "'", err, folder), 0) << err;
  const TBitmap half = ReadPng(folder + "/half.png");
  EXPECT_EQ(half.Width(), 408 + 20);
  EXPECT_EQ(CountColor(half, MakeColor(0, 0, 255)), 48 * 24);
}

TEST(TvdumpRender, RefusesPagesAndZoomsItCannotPaint) {
  const std::string folder = test::MakeScratchDir("tvdump-render-bad");
  const std::string doc = WriteDocument(folder);
  std::string err;
  EXPECT_EQ(RunRender("--render 9 '" + folder + "/x.png' '" + doc + "'", err, folder), 1);
  EXPECT_NE(err.find("page"), std::string::npos);
  EXPECT_EQ(RunRender("--render 1 '" + folder + "/x.png' --zoom 900 '" + doc + "'", err, folder), 2);
  EXPECT_EQ(RunRender("--render one '" + folder + "/x.png' '" + doc + "'", err, folder), 2);
  EXPECT_FALSE(fs::exists(folder + "/x.png"));
}

}  // namespace
}  // namespace tavelmir
