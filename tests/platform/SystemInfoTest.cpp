// The machine facts and the file facts the core reads through platform/.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemInfo.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

TEST(SystemInfo, MachineFactsAreThere) {
  // Both buffers start as zeros, so a call that reports success without writing would leave them
  // equal and fail the comparison. Two random fills of 32 bytes practically never match.
  uint8_t a[32] = {}, b[32] = {};
  ASSERT_TRUE(FillRandomBytes(a, sizeof a));
  ASSERT_TRUE(FillRandomBytes(b, sizeof b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
  EXPECT_FALSE(RunningProgramFile().empty());
  EXPECT_GT(FreeDiskBytes(RunningProgramFile()), 0u);
  EXPECT_EQ(FreeDiskBytes(""), 0u);
  const uint64_t before = MonotonicMilliseconds();
  // Not strictly greater, because both calls can fall within the same millisecond.
  EXPECT_GE(MonotonicMilliseconds(), before);
}

TEST(SystemInfo, StatTellsLinksFoldersAndTheOwner) {
  const std::string dir = test::MakeScratchDir("system-info");
  std::ofstream(dir + "/file") << "x";
  // The link points at an existing regular file, so IsRegular being false shows that Stat
  // describes the link and does not follow it.
  fs::create_symlink(dir + "/file", dir + "/link");
  fs::create_directory(dir + "/sub");
  const auto file = FileSystem().Stat(dir + "/file");
  const auto link = FileSystem().Stat(dir + "/link");
  const auto sub = FileSystem().Stat(dir + "/sub");
  ASSERT_TRUE(file && link && sub);
  EXPECT_TRUE(file->IsRegular && !file->IsLink && !file->IsFolder && file->OwnedByUser);
  EXPECT_TRUE(link->IsLink && !link->IsRegular);
  EXPECT_TRUE(sub->IsFolder && !sub->IsRegular);
  // Only an empty folder goes.
  EXPECT_FALSE(RemoveFolderIfEmpty(dir));
  // A trailing slash is accepted. The refused call before it must have left dir and its contents
  // in place.
  EXPECT_TRUE(RemoveFolderIfEmpty(dir + "/sub/"));
  EXPECT_FALSE(fs::exists(dir + "/sub"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavelmir
