#include "platform/posix/SysfsDriveInfo.h"

#include <sys/stat.h>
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

std::shared_ptr<IDriveInfo> CreateSystemDriveInfo() { return std::make_shared<TSysfsDriveInfo>(); }

}  // namespace tavelmir
