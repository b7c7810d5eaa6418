// Archives checked by Debian's unzip and zipinfo, and the refusals.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/files/LoadSaveUi.h"
#include "formats/ZipFile.h"
#include "platform/Files.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Packs small, repetitive, random and empty files from a scratch folder and has the archives
// judged by unzip and zipinfo or by their raw bytes. Other tests make packing fail through a
// missing source, a write budget or lowered ZIP limits. Files are added between CreateArchive and
// CloseArchive; once one of them fails, CloseArchive must fail too and leave the target path as it
// was. Date packing, attributes and the numbering of repeated names are checked directly, without
// an archive.
bool HaveUnzip() { return std::system("unzip -v >/dev/null 2>&1") == 0; }

// Error output is merged into the result so that a failed check can show it. The status is written
// only when the command could be started, which is why callers preset it to -1.
std::string RunTool(const std::string& command, int* status = nullptr) {
  std::string output;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    const int rc = ::pclose(pipe);
    if (status) *status = rc;
  }
  return output;
}

// A file that cannot be opened reads as an empty string, so comparing two missing files would
// succeed.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call reads it.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ZipFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeScratchDir("zip");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "c");
    WriteAll(dir / "a/x.txt", "first file\r\n");
    WriteAll(dir / "b/x.txt", std::string(5000, 'z') + "second");
    // A fixed seed gives the same bytes on each run. Random bytes hardly shrink under deflate, so
    // the packed entry stays near 10 MB, far above the write budget and the lowered offset limit
    // used below.
    std::mt19937 random(7);
    std::string noise(10 * 1024 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    WriteAll(dir / "c/x.txt", noise);
    WriteAll(dir / "empty.bin", "");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  TScriptedLoadSaveUi ui;
};

TEST_F(ZipFileTest, ThreeFilesOfOneNameAnEmptyOneAndRandomBytesPassUnzip) {
  if (!HaveUnzip()) GTEST_SKIP() << "unzip is not installed";
  const std::string archive = (dir / "out.zip").string();
  TZipFile zip(ui);
  ASSERT_TRUE(zip.CreateArchive(archive));
  EXPECT_TRUE(zip.AddFile((dir / "a/x.txt").string(), "x.txt"));
  EXPECT_TRUE(zip.AddFile((dir / "b/x.txt").string(), "x.txt"));
  // Differs from the names before it in case only, yet must count as a repeat: it comes out as "X
  // (3).txt".
  EXPECT_TRUE(zip.AddFile((dir / "c/x.txt").string(), "X.txt"));
  EXPECT_TRUE(zip.AddFile((dir / "empty.bin").string(), "empty.bin"));
  EXPECT_EQ(zip.EntryCount(), 4);
  ASSERT_TRUE(zip.CloseArchive());
  EXPECT_TRUE(ui.Messages.empty());

  int status = -1;
  const std::string test = RunTool("unzip -t '" + archive + "'", &status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;

  fs::create_directories(dir / "out");
  RunTool("unzip -q -d '" + (dir / "out").string() + "' '" + archive + "'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadAll(dir / "out/x.txt"), ReadAll(dir / "a/x.txt"));
  EXPECT_EQ(ReadAll(dir / "out/x (2).txt"), ReadAll(dir / "b/x.txt"));
  EXPECT_EQ(ReadAll(dir / "out/X (3).txt"), ReadAll(dir / "c/x.txt"));
  EXPECT_TRUE(fs::exists(dir / "out/empty.bin"));
  EXPECT_EQ(fs::file_size(dir / "out/empty.bin"), 0u);

  // zipinfo: deflate throughout; unzip -lv: each entry's size and CRC-32.
  const std::string info = RunTool("zipinfo '" + archive + "'");
  size_t deflated = 0;
  // One " def" is expected per entry, so 4 includes the empty file, which must be deflated rather
  // than stored.
  for (size_t at = info.find(" def"); at != std::string::npos; at = info.find(" def", at + 1)) ++deflated;
  EXPECT_EQ(deflated, 4u) << info;
  EXPECT_EQ(info.find(" stor "), std::string::npos) << info;
  std::istringstream listing(RunTool("unzip -lv '" + archive + "'"));
  std::map<std::string, std::vector<std::string>> rows;
  for (std::string line; std::getline(listing, line);) {
    std::istringstream words(line);
    // Seven columns come before the name: length, method, size, ratio, date, time and CRC-32. The
    // rest of the line is the name, taken whole because it may hold blanks, as in "x (2).txt".
    // Heading lines can land in the map too, but are not looked up.
    std::vector<std::string> fields(7);
    for (std::string& f : fields) words >> f;
    std::string name;
    std::getline(words >> std::ws, name);
    if (!name.empty()) rows[name] = fields;
  }
  const struct {
    const char* Entry;
    fs::path Source;
  } expected[] = {{"x.txt", "a/x.txt"}, {"x (2).txt", "b/x.txt"}, {"X (3).txt", "c/x.txt"}, {"empty.bin", "empty.bin"}};
  for (const auto& e : expected) {
    ASSERT_TRUE(rows.count(e.Entry)) << e.Entry;
    const std::string bytes = ReadAll(dir / e.Source);
    const auto& row = rows[e.Entry];
    EXPECT_EQ(row[0], std::to_string(bytes.size())) << e.Entry;
    // Compares four letters because unzip adds the compression level after them.
    EXPECT_EQ(row[1].substr(0, 4), "Defl") << e.Entry;
    char crc[9];
    // Eight digits with leading zeros, as unzip prints them, and one byte for the terminator.
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(row[6], crc) << e.Entry;
  }
}

TEST_F(ZipFileTest, AnUnreadableSourceLeavesNoArchiveAndKeepsTheOlderOne) {
  const std::string archive = (dir / "out.zip").string();
  WriteAll(archive, "older archive");
  TZipFile zip(ui);
  ASSERT_TRUE(zip.CreateArchive(archive));
  EXPECT_TRUE(zip.AddFile((dir / "a/x.txt").string(), "x.txt"));
  EXPECT_FALSE(zip.AddFile((dir / "missing.txt").string(), "missing.txt"));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Cannot create file \"" + (dir / "missing.txt").string() + "\"");
  // A later file is still accepted after the failure; the lost archive shows in the result of
  // CloseArchive.
  EXPECT_TRUE(zip.AddFile((dir / "b/x.txt").string(), "y.txt"));
  EXPECT_FALSE(zip.CloseArchive());
  EXPECT_EQ(ReadAll(archive), "older archive");
  // Names starting with ".~tvzip" are looked for beside the target, since a failed archive must
  // leave no temporary file there.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().rfind(".~tvzip", 0), std::string::npos) << entry.path();
}

TEST_F(ZipFileTest, AWriteErrorKeepsTheOlderArchive) {
  const std::string archive = (dir / "out.zip").string();
  WriteAll(archive, "older archive");
  auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
  // About 10 MB of random data cannot fit in 100000 bytes, so the error strikes while the file is
  // being added.
  faulty->WriteBudget = 100000;
  faulty->WriteFault.Armed = true;
  // Replaces the file system until the test ends. The older archive was written before that, and
  // ReadAll goes through a standard stream.
  TScopedFileSystem scope(std::move(faulty));
  TZipFile zip(ui);
  ASSERT_TRUE(zip.CreateArchive(archive));
  EXPECT_FALSE(zip.AddFile((dir / "c/x.txt").string(), "x.txt"));
  EXPECT_FALSE(zip.CloseArchive());
  EXPECT_EQ(ReadAll(archive), "older archive");
  ASSERT_FALSE(ui.Messages.empty());
}

TEST_F(ZipFileTest, WhatNeedsZip64IsRefusedNotWrapped) {
  const std::string archive = (dir / "out.zip").string();
  {
    TZipFile zip(ui);
    // A low limit brings on the refusal without thousands of files: two entries fit, the third is
    // refused, and closing then fails.
    zip.MaxEntries = 2;
    ASSERT_TRUE(zip.CreateArchive(archive));
    EXPECT_TRUE(zip.AddFile((dir / "a/x.txt").string(), "1.txt"));
    EXPECT_TRUE(zip.AddFile((dir / "a/x.txt").string(), "2.txt"));
    EXPECT_FALSE(zip.AddFile((dir / "a/x.txt").string(), "3.txt"));
    EXPECT_FALSE(zip.CloseArchive());
    EXPECT_FALSE(fs::exists(archive));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].Text.find("cannot hold more than 2 files"), std::string::npos);
  }
  {
    TZipFile zip(ui);
    zip.MaxOffset = 4096;  // stands for 4 GiB
    ASSERT_TRUE(zip.CreateArchive(archive));
    EXPECT_FALSE(zip.AddFile((dir / "c/x.txt").string(), "big"));
    EXPECT_FALSE(zip.CloseArchive());
    EXPECT_FALSE(fs::exists(archive));
    // The text speaks of 4 GB even with the limit at 4096, while the message about entries above
    // carries the number set in MaxEntries.
    EXPECT_NE(ui.Messages.back().Text.find("4 GB"), std::string::npos);
  }
}

TEST(ZipFormat, DosDatesAreClampedAndAttributesFollowTheMode) {
  // The high word is the date: year 0 from 1980, month 1 << 5 and day 1 give 32 + 1 = 0x21. The
  // low word, the time, is 0.
  EXPECT_EQ(DosDateTime(0), 0x00210000u);  // 1970 becomes 1980-01-01 00:00
  std::tm local{};
  // Years count from 1900 and months from 0, so this is 29 February 2024.
  local.tm_year = 124;
  local.tm_mon = 1;
  local.tm_mday = 29;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // Leaves it to mktime whether summer time applies, so the hour stays 13 in the local zone.
  local.tm_isdst = -1;
  const uint32_t stamp = DosDateTime(std::mktime(&local));
  EXPECT_EQ(stamp >> 16, static_cast<uint32_t>((2024 - 1980) << 9 | 2 << 5 | 29));
  // Seconds are stored in steps of two, so 31 becomes 15: 26624 + 1440 + 15 = 28079.
  EXPECT_EQ(stamp & 0xFFFF, static_cast<uint32_t>(13 << 11 | 45 << 5 | 15));
  EXPECT_EQ(WindowsAttributesOfMode(0644), 0x20u);
  // 0x20 is the archive attribute; 0x01, read-only, joins it when the mode has no write bit.
  EXPECT_EQ(WindowsAttributesOfMode(0444), 0x21u);
}

TEST(ZipFormat, RepeatedNamesGetANumberBeforeTheExtension) {
  const struct {
    std::vector<std::string> Taken;
    std::string Name, Expected;
  } cases[] = {
      {{}, "x.txt", "x.txt"},
      {{"x.txt"}, "x.txt", "x (2).txt"},
      {{"x.txt", "x (2).txt"}, "X.TXT", "X (3).TXT"},
      {{"notes"}, "notes", "notes (2)"},
      {{"a.b/c"}, "a.b/c", "a.b/c (2)"},
  };
  // Names are compared without case and the number rises until one is free. A dot in a folder name
  // starts no extension, so "a.b/c" gets its number at the end.
  for (const auto& c : cases) EXPECT_EQ(UniqueEntryName(c.Name, c.Taken), c.Expected) << c.Name;
}

TEST_F(ZipFileTest, NamesAreStoredInCodePage437) {
  if (!HaveUnzip()) GTEST_SKIP() << "unzip is not installed";
  const std::string archive = (dir / "out.zip").string();
  TZipFile zip(ui);
  ASSERT_TRUE(zip.CreateArchive(archive));
  // The literal is split before the "e", which would otherwise be read as one more hex digit of
  // the escape.
  EXPECT_TRUE(zip.AddFile((dir / "a/x.txt").string(), "Gr\xC3\xBC\xC3\x9F" "e.txt"));  // Grüße
  ASSERT_TRUE(zip.CloseArchive());
  const std::string bytes = ReadAll(archive);
  // Each of the two letters takes two bytes in UTF-8 and one in code page 437: 0x81 and 0xE1.
  EXPECT_NE(bytes.find("Gr\x81\xE1" "e.txt"), std::string::npos);
  int status = -1;
  RunTool("unzip -t '" + archive + "'", &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tavelmir
