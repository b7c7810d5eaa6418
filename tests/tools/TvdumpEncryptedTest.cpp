// tvdump with --password-file: every corpus RTF saved as an encrypted
// document opens again to the same text and saves to the same RTF, and the
// password turns up in no file and no output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace {

namespace fs = std::filesystem;

using tavelmir::test::Quote;
using tavelmir::test::TRun;
using tavelmir::test::Tvdump;

// Gives the environment a default, so that most calls can leave it out.
TRun RunTool(const std::string& arguments, const std::string& folder, const std::string& environment = "") {
  return tavelmir::test::RunTvdump(arguments, folder, environment);
}

// A file that cannot be opened reads as an empty string, so a caller that must tell the two apart
// has to check the file itself.
std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary and closes at the end of its statement, so the bytes are written
// before the mode is set. The default mode is 0600, which the password file needs, and writing a
// file again also resets its mode.
void Put(const std::string& path, const std::string& bytes, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

// The save time goes into every RTF, and a print time the file lacks is the
// time of loading; all else must agree.
std::string WithoutSaveTime(std::string rtf) {
  // Removes the first group of each kind from its opening brace to the next closing one. In
  // "ab{\revtim\yr5}cd" the group starts at 2 and its brace is at 14, so 13 characters go and
  // "abcd" stays.
  for (const char* group : {"{\\revtim", "{\\printim"}) {
    const size_t at = rtf.find(group);
    if (at != std::string::npos) rtf.erase(at, rtf.find('}', at) - at + 1);
  }
  return rtf;
}

class TvdumpEncryptedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
    folder_ = tavelmir::test::MakeScratchDir("tvdump-encrypted");
    password_ = folder_ + "/password";
    Put(password_, std::string(kPassword) + "\n");
  }
  void TearDown() override {
    // Still runs when SetUp skipped the test; folder_ is empty then and there is nothing to
    // remove.
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  std::string WithPassword() const { return "--password-file " + Quote(password_); }

  // Non-ASCII, so that its UTF-8, UTF-16 and cp1252 forms all differ.
  static constexpr const char* kPassword = "Z\xC3\xA9phyr-Quill-42";
  std::string folder_;
  std::string password_;
};

TEST_F(TvdumpEncryptedTest, EveryCorpusRtfRoundTripsThroughTheEncryptedFormat) {
  TAVELMIR_REQUIRE_CORPUS();
  std::ifstream manifest(tavelmir::test::CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  int checked = 0;
  while (std::getline(manifest, line)) {
    const size_t tab = line.find('\t');
    // The tabs on both sides make the second column exactly "rtf", so neither a longer kind nor a
    // file name ending in .rtf matches.
    if (tab == std::string::npos || line.compare(tab, 5, "\trtf\t") != 0) continue;
    const std::string source = tavelmir::test::CorpusDir() + "/" + line.substr(0, tab);
    const TRun plain = RunTool(Quote(source), folder_);
    if (plain.Status != 0) continue;  // refused with a message: not this test's concern
    const std::string cod = folder_ + "/doc.cod";
    // Format 4 is the encrypted document and format 0, used further down, is RTF.
    ASSERT_EQ(RunTool(WithPassword() + " --save 4 " + Quote(cod) + " " + Quote(source), folder_).Status, 0) << source;
    const std::string bytes = Get(cod);
    // The format's ten-byte signature stays readable at the start of the file; the next check
    // looks for RTF left readable anywhere in it.
    ASSERT_EQ(bytes.compare(0, 10, "987D Ttcad"), 0) << source;
    EXPECT_EQ(bytes.find("\\rtf"), std::string::npos) << source;
    const TRun reopened = RunTool(WithPassword() + " " + Quote(cod), folder_);
    EXPECT_EQ(reopened.Status, 0) << source << reopened.Err;
    EXPECT_EQ(reopened.Out, plain.Out) << source;
    // The RTF of the encrypted copy and of a plain copy. Both start from the
    // program's own RTF of the document, whose font table lists the fonts in
    // use in the writer's order, so that font numbers agree between runs.
    const std::string own = folder_ + "/own.rtf";
    ASSERT_EQ(RunTool("--save 0 " + Quote(own) + " " + Quote(source), folder_).Status, 0) << source;
    // Overwrites the first encrypted copy: from here on cod holds the program's own RTF, the same
    // source that a.rtf is saved from.
    ASSERT_EQ(RunTool(WithPassword() + " --save 4 " + Quote(cod) + " " + Quote(own), folder_).Status, 0) << source;
    ASSERT_EQ(RunTool("--save 0 " + Quote(folder_ + "/a.rtf") + " " + Quote(own), folder_).Status, 0) << source;
    ASSERT_EQ(RunTool(WithPassword() + " --save 0 " + Quote(folder_ + "/b.rtf") + " " + Quote(cod), folder_).Status, 0)
        << source;
    // The a side never passed through encryption and the b side did, so a difference beyond the
    // times comes from the encrypted round trip.
    EXPECT_EQ(WithoutSaveTime(Get(folder_ + "/a.rtf")), WithoutSaveTime(Get(folder_ + "/b.rtf"))) << source;
    ++checked;
  }
  // Refused documents are skipped above, so this makes sure that enough of them were really
  // compared.
  EXPECT_GT(checked, 10);
}

TEST_F(TvdumpEncryptedTest, PasswordFileMustBePrivateAndNonEmpty) {
  const std::string rtf = folder_ + "/a.rtf";
  Put(rtf, "{\\rtf1 x\\par}");
  // Read permission for the group alone must be enough for a refusal.
  fs::permissions(password_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TRun run = RunTool(WithPassword() + " --save 4 " + Quote(folder_ + "/a.cod") + " " + Quote(rtf), folder_);
  // Status 2 is expected for all three refusals here, unlike the 1 for a wrong password in the
  // test below. Each time no output file may be left behind.
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("mode 0600"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ + "/a.cod"));
  // Put also sets the mode back to 0600, so this run can fail only for the empty password and not
  // for the permissions.
  Put(password_, "\n");
  run = RunTool(WithPassword() + " --save 4 " + Quote(folder_ + "/a.cod") + " " + Quote(rtf), folder_);
  EXPECT_EQ(run.Status, 2);
  EXPECT_FALSE(fs::exists(folder_ + "/a.cod"));
  // The third case names no password file at all.
  run = RunTool("--save 4 " + Quote(folder_ + "/a.cod") + " " + Quote(rtf), folder_);
  EXPECT_EQ(run.Status, 2);
  EXPECT_FALSE(fs::exists(folder_ + "/a.cod"));
}

// The password's bytes in the encodings a leak could take.
std::vector<std::string> PasswordForms(const std::string& utf8) {
  std::vector<std::string> forms{utf8};
  std::string cp1252, utf16le, utf16be;
  for (size_t i = 0; i < utf8.size(); ++i) {
    uint32_t c = static_cast<uint8_t>(utf8[i]);
    if (c >= 0xC0) {
      // Joins a two-byte UTF-8 sequence: C3 A9 gives 3 << 6 | 0x29 = 0xE9. Longer sequences are
      // not handled, so the test password must keep to characters of one or two bytes.
      c = (c & 0x1F) << 6 | (static_cast<uint8_t>(utf8[++i]) & 0x3F);
    }
    // One byte per character, right for cp1252 only for ASCII and U+00A0 to U+00FF, where the code
    // page and Unicode agree. The é becomes E9 here, E9 00 in UTF-16LE and 00 E9 in UTF-16BE.
    cp1252 += static_cast<char>(c);
    utf16le += static_cast<char>(c & 0xFF);
    utf16le += static_cast<char>(c >> 8);
    utf16be += static_cast<char>(c >> 8);
    utf16be += static_cast<char>(c & 0xFF);
  }
  forms.push_back(cp1252);
  forms.push_back(utf16le);
  forms.push_back(utf16be);
  return forms;
}

TEST_F(TvdumpEncryptedTest, NoPasswordInTheClearBelowHomeOrInAnyOutput) {
  const std::string home = folder_ + "/home";
  for (const char* sub : {"/home", "/home/.config", "/home/.local/share", "/home/.cache", "/tmp", "/out"})
    fs::create_directories(folder_ + sub);
  // Points home, settings, data, cache and temporary files into the scratch folder, so that what
  // the tool writes there is covered by the walk at the end.
  const std::string environment = "HOME=" + Quote(home) + " XDG_CONFIG_HOME=" + Quote(home + "/.config") +
                                  " XDG_DATA_HOME=" + Quote(home + "/.local/share") + " XDG_CACHE_HOME=" +
                                  Quote(home + "/.cache") + " TMPDIR=" + Quote(folder_ + "/tmp");
  const std::string rtf = folder_ + "/out/letter.rtf";
  Put(rtf, "{\\rtf1\\ansi Meet at the old mill at dawn.\\par}");
  const std::string cod = folder_ + "/out/letter.cod";
  std::vector<TRun> runs;
  // The order matters: the first run makes the encrypted file the other three open. They cover
  // saving, reading, saving again from an encrypted source, and a wrong password.
  runs.push_back(RunTool(WithPassword() + " --save 4 " + Quote(cod) + " " + Quote(rtf), folder_, environment));
  runs.push_back(RunTool(WithPassword() + " " + Quote(cod), folder_, environment));
  runs.push_back(RunTool(WithPassword() + " --save 4 " + Quote(folder_ + "/out/again.cod") + " " + Quote(cod), folder_,
                     environment));
  Put(folder_ + "/wrong", "not the password\n");
  runs.push_back(RunTool("--password-file " + Quote(folder_ + "/wrong") + " " + Quote(cod), folder_, environment));
  fs::remove(rtf);
  // The first three runs must have worked, or the searches below would pass simply because little
  // was written.
  ASSERT_EQ(runs[0].Status, 0) << runs[0].Err;
  ASSERT_EQ(runs[1].Status, 0) << runs[1].Err;
  EXPECT_NE(runs[1].Out.find("old mill"), std::string::npos);
  ASSERT_EQ(runs[2].Status, 0) << runs[2].Err;
  // A wrong password ends with status 1; the output of this failed run is searched like the rest.
  EXPECT_EQ(runs[3].Status, 1);

  const std::vector<std::string> forms = PasswordForms(kPassword);
  for (size_t r = 0; r < runs.size(); ++r)
    for (const std::string& form : forms) {
      EXPECT_EQ(runs[r].Out.find(form), std::string::npos) << "stdout of run " << r;
      EXPECT_EQ(runs[r].Err.find(form), std::string::npos) << "stderr of run " << r;
    }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
    // The password file is the one place where the password belongs. Everything else below the
    // folder is searched, hidden folders included.
    if (!entry.is_regular_file() || entry.path() == password_) continue;
    const std::string bytes = Get(entry.path());
    ++files;
    for (const std::string& form : forms) EXPECT_EQ(bytes.find(form), std::string::npos) << entry.path();
    // In the encrypted files the letter's own words must not be readable either.
    if (entry.path().extension() == ".cod") {
      EXPECT_EQ(bytes.find("old mill"), std::string::npos) << entry.path();
    }
  }
  // Guards against a walk that found next to nothing to search.
  EXPECT_GE(files, 2);
}

}  // namespace
