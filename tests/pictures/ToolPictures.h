#pragma once

// Picture files made at test time by other programs from a generated source
// picture, and the pixels ImageMagick decodes from them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/Bitmap.h"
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
  // Whether a tool the case needs is there; says so when not.
  static bool Have(const char* tool, const char* name) {
    if (*tool == 0 || !FindProgram(tool).empty()) return true;
    std::printf("skipped %s: %s is not installed\n", name, tool);
    return false;
  }
  std::string dir_, source_;
};

}  // namespace tavelmir::test
