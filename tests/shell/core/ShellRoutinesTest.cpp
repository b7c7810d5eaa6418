/*
 * Checks the language index for date and time texts, and the text writer that turns every line
 * break into CR LF. The writer's tests each use a scratch folder of their own and look at its
 * contents too, because a temporary file must not stay behind on success or failure.
 */
#include "shell/core/ShellRoutines.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

TEST(ShellRoutines, DateTimeLanguageIndex) {
  const struct {
    uint32_t language;
    int index;
  } cases[] = {{0x040C, 2}, {0x0C0C, 2}, {0x080C, 2}, {1033, 1}, {0x0809, 0}, {0x0407, 0}, {0, 0}};
  // The three French ids share the low byte 0x0C and give 2. For English only 1033 (0x0409) gives
  // 1; 0x0809 falls to 0 like every other id here.
  for (const auto& c : cases) EXPECT_EQ(GetDateTimeLanguageIndex(c.language), c.index) << c.language;
}

class SaveTextToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name keep the tests from sharing a folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("tavelmir-savetext-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Read(const std::filesystem::path& p) {
    // Binary mode, so the line ends are compared exactly as written.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
};

TEST_F(SaveTextToFileTest, EveryLineEndsInCrLf) {
  // CR, LF and CR LF each end one line. A missing last break is added and an existing one is not
  // doubled; empty text stays an empty file.
  const struct {
    std::string text;
    std::string file;
  } cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\ntwo", "one\r\ntwo\r\n"},
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"one\rtwo\n\nthree", "one\r\ntwo\r\n\r\nthree\r\n"},
      {"\n", "\r\n"},
  };
  const std::string file = (dir_ / "lines.txt").string();
  for (const auto& c : cases) {
    SaveTextToFile(file, c.text);
    EXPECT_EQ(Read(file), c.file);
  }
  // Only the target is left: no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(SaveTextToFileTest, FailureRaisesAndKeepsNothing) {
  // The writer does not create a missing folder; it raises the error.
  const std::string file = (dir_ / "missing-folder" / "lines.txt").string();
  EXPECT_THROW(SaveTextToFile(file, "text"), EError);
  // A folder in the way of the rename: the error is raised, the folder stays.
  std::filesystem::create_directory(dir_ / "taken");
  EXPECT_THROW(SaveTextToFile((dir_ / "taken").string(), "text"), EError);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "taken"));
  // Only "taken" is left, so neither failure left a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

}  // namespace
}  // namespace tavelmir
