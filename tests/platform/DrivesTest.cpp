/*
 * Checks how a path or device number is judged to be on a removable drive. One part points the
 * sysfs reader at a small imitation tree, so the answers do not depend on the machine's disks. The
 * other swaps the process-wide drive service for a fake and then resets it with null.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/FakeDriveInfo.h"
#include "platform/posix/SysfsDriveInfo.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// A small sysfs: sdb (removable) with partition sdb1, sda (fixed) with sda1.
class SysfsDrives : public testing::Test {
 protected:
  fs::path Root;

  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders, and
    // the removal below clears what an earlier process with the same id may have left.
    Root = fs::temp_directory_path() / ("tavelmir-sysfs-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    MakeDisk("sda", "0", "8:0", "8:1");
    MakeDisk("sdb", "1", "8:16", "8:17");
  }
  void TearDown() override { fs::remove_all(Root); }

  // Copies the layout of /sys: dev/block holds links named major:minor that lead to the device
  // folders. Only the disk's folder gets a "removable" file, so for a partition the reader has to
  // find the flag in the folder above.
  void MakeDisk(const std::string& name, const std::string& removable, const std::string& disk,
                const std::string& partition) {
    const fs::path device = Root / "devices" / "pci0" / "block" / name;
    fs::create_directories(device / (name + "1"));
    std::ofstream(device / "removable") << removable << "\n";
    std::ofstream(device / (name + "1") / "partition") << "1\n";
    fs::create_directories(Root / "dev" / "block");
    fs::create_directory_symlink(device, Root / "dev" / "block" / disk);
    fs::create_directory_symlink(device / (name + "1"), Root / "dev" / "block" / partition);
  }
};

TEST_F(SysfsDrives, ReadsTheDiskFlagForDisksAndPartitions) {
  const TSysfsDriveInfo info(Root.string());
  EXPECT_FALSE(info.IsRemovableDevice(8, 0));
  EXPECT_FALSE(info.IsRemovableDevice(8, 1));
  EXPECT_TRUE(info.IsRemovableDevice(8, 16));
  EXPECT_TRUE(info.IsRemovableDevice(8, 17));
  // No link named 0:44 exists in the tree, and an unknown device counts as fixed.
  EXPECT_FALSE(info.IsRemovableDevice(0, 44));  // no block device behind it
}

TEST_F(SysfsDrives, MissingFilesCountAsFixed) {
  const TSysfsDriveInfo info(Root.string());
  EXPECT_FALSE(info.IsOnRemovableDrive((Root / "no such file").string()));
  // The real system answers without failing for the running test's folder.
  EXPECT_NO_THROW(TSysfsDriveInfo().IsOnRemovableDrive(fs::current_path().string()));
}

TEST(Drives, FakeCanBeInstalledAndRemoved) {
  SetDriveInfo(std::make_shared<TFakeDriveInfo>(std::vector<std::string>{"/media/"}));
  EXPECT_TRUE(DriveInfo().IsOnRemovableDrive("/media/stick/Tavelmir"));
  EXPECT_FALSE(DriveInfo().IsOnRemovableDrive("/opt/tavelmir"));
  // Without this reset the fake would go on answering for the tests that follow.
  SetDriveInfo(nullptr);
  EXPECT_FALSE(DriveInfo().IsOnRemovableDrive("/nonexistent/path"));
}

}  // namespace
}  // namespace tavelmir
