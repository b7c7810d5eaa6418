#pragma once

// Picture files made at test time by other programs from a generated source
// picture, and the pixels ImageMagick decodes from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "pictures/PictureRegistry.h"
#include "platform/drawing/Bitmap.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

namespace tavelmir::test {

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The bitmap as ImageMagick's "rgb:" bytes.
inline std::string RgbOf(const TBitmap& bitmap) {
  std::string out;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.GetPixel(x, y);
      out += static_cast<char>(RedOf(c));
      out += static_cast<char>(GreenOf(c));
      out += static_cast<char>(BlueOf(c));
    }
  return out;
}

// The largest difference of two "rgb:" byte strings; -1 when their sizes differ.
inline int MaxDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    most = std::max(most, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
  return most;
}

// A file another program makes, and how far our decoding may be from
// ImageMagick's (a case with a tolerance says why next to it).
struct TToolCase {
  const char* Name;
  const char* Tool;  // needed besides ImageMagick, or ""
  const char* Command;
  int Tolerance = 0;
};

// A 53 x 37 plasma of 8-bit channels in a private folder.
class ToolPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindProgram("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    dir_ = MakeScratchDir("tool-pictures");
    source_ = dir_ + "/source.png";
    RunAndRead("convert -size 53x37 -seed 7 plasma: -depth 8 " + Quote(source_));
    ASSERT_TRUE(std::filesystem::exists(source_));
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Runs the command with $S the source, $O the new file and $D the folder.
  std::string Make(const std::string& name, std::string command) const {
    const std::string out = dir_ + "/" + name;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"$S", Quote(source_)}, {"$O", Quote(out)},
                                   {"$D", dir_}})
      for (std::size_t at; (at = command.find(from)) != std::string::npos;) command.replace(at, from.size(), to);
    RunAndRead(command + " 2>/dev/null");
    return out;
  }
  // Frame 0 as ImageMagick decodes it, after the options.
  static std::string MagickRgb(const std::string& file, const std::string& options = "") {
    return RunAndRead("convert " + Quote(file + "[0]") + " +repage " + options + " -depth 8 rgb:- 2>/dev/null");
  }
  // The largest channel difference between the file loaded by its extension's
  // class and ImageMagick's decoding; -1 when the sizes differ.
  static int DifferenceFromMagick(const std::string& file, const std::string& options = "") {
    const std::unique_ptr<TGraphic> picture = TPictureRegistry::Instance().LoadFromFile(file);
    TBitmap bitmap;
    picture->AssignTo(bitmap);
    return MaxDifference(RgbOf(bitmap), MagickRgb(file, options));
  }
  // Makes each case's file and compares its pixels with ImageMagick's.
  void ExpectLikeMagick(std::initializer_list<TToolCase> cases, const std::string& options = "") const {
    for (const TToolCase& c : cases) {
      SCOPED_TRACE(c.Name);
      if (!Have(c.Tool, c.Name)) continue;
      const std::string file = Make(c.Name, c.Command);
      ASSERT_TRUE(std::filesystem::exists(file)) << c.Command;
      const int difference = DifferenceFromMagick(file, options);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, c.Tolerance);
    }
  }
  // Whether a tool the case needs is there; says so when not.
  static bool Have(const char* tool, const char* name) {
    if (*tool == 0 || !FindProgram(tool).empty()) return true;
    std::printf("skipped %s: %s is not installed\n", name, tool);
    return false;
  }
  std::string dir_, source_;
};

}  // namespace tavelmir::test
