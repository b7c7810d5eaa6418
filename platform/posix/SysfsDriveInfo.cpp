/*
 * Answers questions about the drive under a path by combining stat, statvfs and the sysfs tree. A
 * path is reduced to its device number, the number to a device folder under SysRoot, and the flag
 * file in that folder decides. A failed lookup comes back as false or 0 rather than as an
 * exception.
 */
#include "platform/posix/SysfsDriveInfo.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tavelmir {

namespace {

bool ReadFlag(const std::filesystem::path& file) {
  std::ifstream in(file);
  char c = 0;
  return in.get(c) && c == '1';
}

}  // namespace

TSysfsDriveInfo::TSysfsDriveInfo(std::string sysRoot) : SysRoot(std::move(sysRoot)) {}

bool TSysfsDriveInfo::IsRemovableDevice(unsigned major, unsigned minor) const {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path link = fs::path(SysRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  // Following the link matters: the parent of the real device folder is the disk, while the parent
  // of the link is only dev/block.
  fs::path device = fs::canonical(link, error);
  if (error) return false;
  // A partition has no flag of its own; its disk is the folder above.
  if (fs::exists(device / "partition", error)) device = device.parent_path();
  return ReadFlag(device / "removable");
}

bool TSysfsDriveInfo::IsOnRemovableDrive(const std::string& path) const {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  return IsRemovableDevice(major(info.st_dev), minor(info.st_dev));
}

bool TSysfsDriveInfo::IsMountPoint(const std::string& folder) const {
  struct stat here, above;
  if (::stat(folder.c_str(), &here) != 0 || !S_ISDIR(here.st_mode)) return false;
  // ".." has to be looked up inside the folder: "/mnt/usb" becomes "/mnt/usb/.." and "/" becomes
  // "/..".
  const std::string parent = (folder.empty() || folder.back() != '/' ? folder + "/" : folder) + "..";
  if (::stat(parent.c_str(), &above) != 0) return false;
  // Another device above, or the root, whose ".." is itself.
  return here.st_dev != above.st_dev || here.st_ino == above.st_ino;
}

int64_t TSysfsDriveInfo::CapacityBytes(const std::string& path) const {
  struct statvfs info;
  if (::statvfs(path.c_str(), &info) != 0) return 0;
  // Blocks are counted in units of f_frsize: 1000 blocks of 4096 bytes give 4096000, free or not.
  return static_cast<int64_t>(info.f_blocks) * static_cast<int64_t>(info.f_frsize);
}

std::shared_ptr<IDriveInfo> CreateSystemDriveInfo() { return std::make_shared<TSysfsDriveInfo>(); }

}  // namespace tavelmir
