/*
 * Tests an ini store that either reads or writes, as chosen by the constructor's second argument.
 * Reading parses the text into sections and answers lookups in the section opened last, with a
 * default for what is missing. Writing gathers lines and puts them in the file at Close or on
 * destruction, replacing the old file as a whole. The failure cases check that a write that cannot
 * finish raises an error and leaves the folder as it was.
 */
#include "foundation/settings/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the line ends unchanged, since the tests compare CR LF exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(IniFile, ParsesSectionsAsTheFileFormatHasThem) {
  TIniFile ini("", false);
  ini.LoadFromText(
      "ignored=before any section\r\n"
      "[General]\r\n"
      "A=1\r\n"
      "no equals sign here\r\n"
      "B=2\r\n"
      "[Other\r\n"  // no closing bracket: loses its last character
      "C=3\r\n"
      "[GENERAL]\r\n"  // a repeated header continues the first section
      "D=4\r\n"
      " E = 5 \r\n"
      "x\r\n"
      "F=first\r\n"
      "f=last\r\n");
  EXPECT_TRUE(ini.SectionExists("general"));
  // The last character goes whether or not it is a bracket, so "[Other" becomes "Othe".
  EXPECT_TRUE(ini.SectionExists("Othe"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  ini.OpenSection("General");
  EXPECT_EQ(ini.ReadString("A", ""), "1");
  EXPECT_EQ(ini.ReadString("B", ""), "2");
  EXPECT_EQ(ini.ReadString("D", ""), "4");
  EXPECT_EQ(ini.ReadString(" E ", ""), " 5 ");  // blanks belong to name and value
  // The blanks in " E " are part of the name, so plain "E" is a different, absent entry.
  EXPECT_EQ(ini.ReadString("E", "none"), "none");
  EXPECT_EQ(ini.ReadString("F", ""), "last");  // the later of equal names wins
  EXPECT_EQ(ini.ReadString("ignored", "none"), "none");
  ini.OpenSection("Missing");
  EXPECT_EQ(ini.ReadString("A", "none"), "none");
}

TEST(IniFile, IntegerTextConvertsOrFallsBackToTheClampedDefault) {
  // The store accepts decimal, $ or 0x hexadecimal and a leading blank. A trailing blank, empty
  // text, letters or a number beyond 32 bits give the default 99, which lies within the range and
  // so passes unclamped.
  struct Case {
    const char* Text;
    int32_t Expected;
  } cases[] = {{"42", 42}, {"-5", -5}, {"$10", 16}, {"0x1F", 31}, {" 7", 7}, {"7 ", 99},
               {"", 99},   {"abc", 99}, {"99999999999", 99}, {"-2147483648", INT32_MIN}};
  for (const Case& c : cases) {
    TIniFile ini("", false);
    ini.LoadFromText(std::string("[S]\nValue=") + c.Text + "\n");
    ini.OpenSection("S");
    EXPECT_EQ(ini.ReadInteger("Value", INT32_MIN, 1000, 99), c.Expected) << c.Text;
  }
}

TEST(IniFile, WriteModeCollectsLinesAndWritesThemWithCrLf) {
  const std::string path = test::MakeScratchDir("ini") + "/out.ini";
  {
    TIniFile ini(path, true);
    ini.KeyPrefix = "P\\";
    ini.OpenSection("One");
    ini.WriteBool("B", true);
    ini.WriteInteger("I", -3);
    ini.OpenSection("Two");
    ini.WriteString("S", "text");
    // A store opened for writing does not answer from its own lines: the section is not found and
    // the read returns its default.
    EXPECT_FALSE(ini.SectionExists("One"));
    EXPECT_EQ(ini.ReadString("S", "d"), "d");
    ini.Close();
  }
  // The prefix goes in front of each section name, and a blank line separates the sections.
  EXPECT_EQ(ReadFile(path), "[P\\One]\r\nB=1\r\nI=-3\r\n\r\n[P\\Two]\r\nS=text\r\n");
}

TEST(IniFile, FailedWriteRaisesAndLeavesNoTempFile) {
  const std::string folder = test::MakeScratchDir("ini-fail");
  const std::string path = folder + "/busy";
  ::mkdir(path.c_str(), 0700);  // a folder where the file should go: the rename fails
  ::mkdir((path + "/inside").c_str(), 0700);
  TIniFile ini(path, true);
  ini.OpenSection("New");
  // The folder at the target path is not empty, so a rename cannot replace it.
  EXPECT_THROW(ini.Close(), EError);
  struct stat st;
  EXPECT_EQ(::stat((path + "/inside").c_str(), &st), 0);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename());
  // Only the original folder remains, so the temporary file was removed after the failure.
  EXPECT_EQ(left, std::vector<std::string>{"busy"});
}

TEST(IniFile, UnwritableFolderRaisesAndKeepsTheOldFile) {
  const std::string folder = test::MakeScratchDir("ini-perm");
  const std::string path = folder + "/keep.ini";
  { std::ofstream(path) << "[Old]\r\nA=1\r\n"; }
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ::chmod(folder.c_str(), 0500);  // nothing can be created beside the file
  TIniFile ini(path, true);
  ini.OpenSection("New");
  EXPECT_THROW(ini.Close(), EError);
  ::chmod(folder.c_str(), 0700);
  // Permissions are restored before this check, and the old text shows that the failed write never
  // touched the file itself.
  EXPECT_EQ(ReadFile(path), "[Old]\r\nA=1\r\n");
}

TEST(IniFile, ReplacesTheFileWithoutLeavingTempFiles) {
  const std::string folder = test::MakeScratchDir("ini-replace");
  const std::string path = folder + "/s.ini";
  { std::ofstream(path) << "old contents"; }
  ::chmod(path.c_str(), 0640);
  {
    TIniFile ini(path, true);
    ini.OpenSection("S");
    ini.WriteString("A", "new");
  }  // the destructor writes
  EXPECT_EQ(ReadFile(path), "[S]\r\nA=new\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The replacement takes over the old file's 0640 mode, so saving does not change who can read
  // the settings.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  TIniFile reader(path, false);
  // Section and value names match regardless of case: "s" and "a" find what was written as "S" and
  // "A".
  reader.OpenSection("s");
  EXPECT_EQ(reader.ReadString("a", ""), "new");
}

TEST(IniFile, MissingFileIsAnEmptyStore) {
  TIniFile ini("/nonexistent/folder/x.ini", false);
  EXPECT_FALSE(ini.SectionExists("S"));
  ini.OpenSection("S");
  EXPECT_EQ(ini.ReadInteger("A", 0, 10, 3), 3);
}

}  // namespace
}  // namespace tavelmir
