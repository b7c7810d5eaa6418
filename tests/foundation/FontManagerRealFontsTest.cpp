#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/SymbolFonts.h"
#include "platform/posix/FontSystemFreeType.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The manager over the machine's fonts: a document in Times New Roman lays out
// with Liberation Serif's design widths wherever it is opened.
TEST(FontManagerOverInstalledFonts, TimesNewRomanMeasuresAsLiberationSerif) {
  auto system = CreatePosixFontSystem();
  TFontManager manager(*system, fcAnsi);
  if (manager.FindFamily("Liberation Serif", false) < 0) GTEST_SKIP() << "Liberation Serif is not installed";
  ASSERT_TRUE(manager.RegisteredFonts[manager.DefaultSerifFont].Present);
  TCharFormat format;
  format[csFont] = manager.DefaultSerifFont;
  format[csScale] = 100;
  // 12 pt at the layout resolution: an em of 128 units.
  const TSharedFont& font = manager.SelectFont(format, -12 * kLayoutUnitsPerInch / 72, nullptr, true);
  EXPECT_EQ(font.TextWidth("Hello"), 285);
  EXPECT_EQ(font.Ascent, 114);
  EXPECT_EQ(font.Descent, 28 + 5);
  EXPECT_TRUE(manager.SubstitutedFaces.empty());
  EXPECT_EQ(manager.RegisteredFonts[manager.SymbolFont].Charset, fcSymbol);
}

// A face a document names is laid out with the widths of its metric twin,
// reports its own name (so nothing is logged as replaced) and is painted with
// the twin's glyphs.
struct TTwin {
  const char* Face;
  const char* Twin;
};
constexpr TTwin kTwins[] = {
    {"Calibri", "Carlito"},           {"Cambria", "Caladea"},
    {"Helvetica", "Liberation Sans"}, {"Times", "Liberation Serif"},
    {"Courier", "Liberation Mono"},   {"Arial Narrow", "Nimbus Sans Narrow"},
};

TEST(FontManagerOverInstalledFonts, FacesWithAMetricTwinMeasureAsTheTwin) {
  auto system = CreatePosixFontSystem();
  TFontManager manager(*system, fcAnsi);
  const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 times.";
  for (const TTwin& twin : kTwins) {
    SCOPED_TRACE(twin.Face);
    if (manager.FindFamily(twin.Twin, false) < 0) {
      ADD_FAILURE() << twin.Twin << " is not installed (tools/packages.txt)";
      continue;
    }
    const int32_t face = manager.RegisterFont(twin.Face, fcAnsi, 0, true);
    const int32_t other = manager.RegisterFont(twin.Twin, fcAnsi, 0, true);
    ASSERT_TRUE(manager.RegisteredFonts[face].Present) << "the face is not a family of its own";
    EXPECT_EQ(manager.GetFaceName(face), twin.Face);
    for (bool bold : {false, true}) {
      TCharFormat format;
      format[csFont] = face;
      format[csScale] = 100;
      format[csBold] = bold;
      const TSharedFont& asked = manager.SelectFont(format, -11 * kLayoutUnitsPerInch / 72, nullptr, false);
      const int32_t askedWidth = asked.TextWidth(line);
      const TTextMetric askedMetric = asked.TextMetric;
      EXPECT_EQ(asked.Handle->FaceName(), twin.Face);
      EXPECT_EQ(asked.Handle->PaintFamily(), twin.Twin);
      format[csFont] = other;
      const TSharedFont& measured = manager.SelectFont(format, -11 * kLayoutUnitsPerInch / 72, nullptr, false);
      EXPECT_EQ(askedWidth, measured.TextWidth(line)) << (bold ? "bold" : "regular");
      EXPECT_EQ(askedMetric.Ascent, measured.TextMetric.Ascent);
      EXPECT_EQ(askedMetric.Descent, measured.TextMetric.Descent);
    }
  }
  EXPECT_TRUE(manager.SubstitutedFaces.empty()) << manager.SubstitutedFaces.front();
}

// ---- Registration over every installed family

constexpr int32_t kAskedCharsets[] = {fcAnsi,  fcSymbol,  fcDefault, fcEastEurope, fcRussian,
                                      fcGreek, fcTurkish, fcBaltic,  kMixed};
struct TSuffix {
  const char* Suffix;
  int32_t Charset;
};
constexpr TSuffix kSuffixes[] = {
    {" CE", fcEastEurope}, {" Cyr", fcRussian}, {" Greek", fcGreek}, {" Tur", fcTurkish}, {" Baltic", fcBaltic},
};

// The set a registration must end in: the one asked, except that a symbol
// family is only had in the symbol set and the symbol set only from a
// symbol family (else the default set), the faces whose bytes are Western
// are always Western, and no set asked gives the registration the family
// was first registered with.
int32_t ExpectedCharset(const TFontFamily& family, const std::string& name, int32_t asked, int32_t defaultCharset) {
  if (IsWesternSymbolFace(name)) return fcAnsi;
  if (family.Charset == fcSymbol) return fcSymbol;
  if (asked == kMixed) return family.Charset;
  if (asked == fcSymbol) return defaultCharset;
  return asked;
}

// Registers every family in every set and under every set's suffix; one
// line per registration that does not end where it must.
std::vector<std::string> CheckEveryRegistration(IFontSystem& system) {
  std::vector<std::string> faults;
  TFontManager manager(system, fcAnsi);
  const std::vector<TFontFamily> families = manager.Families;
  auto check = [&](const std::string& name, int32_t asked, size_t f, int32_t expected) {
    const int32_t index = manager.RegisterFont(name, asked, 0, true);
    std::ostringstream fault;
    fault << '"' << name << "\" asked in set " << asked << ": ";
    if (index < 0 || index >= static_cast<int32_t>(manager.RegisteredFonts.size())) {
      fault << "no registration (" << index << ")";
      faults.push_back(fault.str());
      return;
    }
    const TRegisteredFont& font = manager.RegisteredFonts[index];
    const bool sameFamily = font.Present && font.FamilyIndex == static_cast<int32_t>(f) &&
                            manager.GetFaceName(index) == families[f].Name;
    if (sameFamily && font.Charset == expected) return;
    fault << "stands for \"" << manager.GetFaceName(index) << "\" in set " << font.Charset << " instead of \""
          << families[f].Name << "\" in set " << expected;
    faults.push_back(fault.str());
  };
  for (size_t f = 0; f < families.size(); ++f) {
    const std::string& name = families[f].Name;
    for (int32_t asked : kAskedCharsets) check(name, asked, f, ExpectedCharset(families[f], name, asked, fcAnsi));
    for (const TSuffix& suffix : kSuffixes) {
      const std::string suffixed = name + suffix.Suffix;
      if (manager.FindFamily(suffixed, false) >= 0) continue;
      const int32_t expected = families[f].Charset == fcSymbol ? fcSymbol : suffix.Charset;
      check(suffixed, fcAnsi, f, expected);
    }
  }
  return faults;
}

TEST(FontManagerOverInstalledFonts, EveryFamilyInEverySetRegistersAsAskedOrByTheSymbolRule) {
  auto system = CreatePosixFontSystem();
  const std::vector<std::string> faults = CheckEveryRegistration(*system);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// What the font files of the machine are, and where.
std::map<std::string, std::vector<std::string>> FontFilesByFolder() {
  std::map<std::string, std::vector<std::string>> folders;
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
  FcFontSet* set = FcFontList(config, all, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    const std::filesystem::path path(reinterpret_cast<char*>(file));
    folders[path.parent_path().string()].push_back(path.string());
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  FcConfigDestroy(config);
  for (auto& [folder, files] : folders) {
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
  }
  return folders;
}

// A fontconfig file that has the fonts of one folder, or of one file of it.
std::string WriteConfig(const std::string& dir, const std::string& folder, const std::string& onlyFile) {
  const std::string name = dir + "/fonts.conf";
  std::ofstream out(name);
  out << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << folder << "</dir>\n"
      << "  <cachedir>/var/cache/fontconfig</cachedir>\n  <cachedir>" << dir << "/cache</cachedir>\n";
  if (!onlyFile.empty())
    out << "  <selectfont><acceptfont><glob>" << onlyFile << "</glob></acceptfont>"
        << "<rejectfont><glob>*</glob></rejectfont></selectfont>\n";
  out << "</fontconfig>\n";
  return name;
}

// Runs the registration check over a private configuration in a child, so
// that a font that hangs or overflows the stack is reported, not fatal.
// Empty when all holds; else what went wrong.
std::string CheckInChild(const std::string& configFile) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child process";
  if (child == 0) {
    close(pipeEnds[0]);
    std::string report;
    try {
      posix::TFreeTypeFontSystem system(configFile);
      for (const std::string& fault : CheckEveryRegistration(system)) report += fault + "\n";
    } catch (const std::exception& error) {
      report = std::string("error: ") + error.what();
    }
    size_t written = 0;
    while (written < report.size()) {
      const ssize_t n = write(pipeEnds[1], report.data() + written, report.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  bool timedOut = false;
  for (;;) {
    pollfd poller{pipeEnds[0], POLLIN, 0};
    if (poll(&poller, 1, 60000) <= 0) {
      timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    report.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (timedOut) return "registration does not end\n" + report;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the check crashed\n" + report;
  return report;
}

// The same check with one font folder at a time, and, in a folder that
// fails, one file at a time, so that the failure names the file.
TEST(FontManagerOverInstalledFonts, EveryFolderAndTroublesomeFileIsNamed) {
  const auto folders = FontFilesByFolder();
  if (folders.empty()) GTEST_SKIP() << "no fonts installed";
  const std::string scratch = test::MakeScratchDir("fontfolders");
  for (const auto& [folder, files] : folders) {
    const std::string report = CheckInChild(WriteConfig(scratch, folder, {}));
    if (report.empty()) continue;
    ADD_FAILURE() << "fonts of " << folder << ":\n" << report;
    for (const std::string& file : files) {
      const std::string fileReport = CheckInChild(WriteConfig(scratch, folder, file));
      if (!fileReport.empty()) ADD_FAILURE() << "font file " << file << ":\n" << fileReport;
    }
  }
  std::error_code error;
  std::filesystem::remove_all(scratch, error);
}

}  // namespace
}  // namespace tavelmir
