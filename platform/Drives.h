#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavelmir {

// What the program asks about the drive a file lies on.
class IDriveInfo {
 public:
  virtual ~IDriveInfo() = default;
  // True when the file or folder lies on removable media (a USB stick, a
  // memory card, an optical disc). False when it cannot be told.
  virtual bool IsOnRemovableDrive(const std::string& path) const = 0;
  // True when the folder is where a file system is mounted ("/" too).
  virtual bool IsMountPoint(const std::string& /*folder*/) const { return false; }
  // Bytes the file system holding the path has in all; 0 when it cannot be told.
  virtual int64_t CapacityBytes(const std::string& /*path*/) const { return 0; }
};

// The installed drive information; by default the one of the running system.
IDriveInfo& DriveInfo();
// Installs another (tests); null restores the system's.
void SetDriveInfo(std::shared_ptr<IDriveInfo> info);
// The running system's drive information (platform/posix).
std::shared_ptr<IDriveInfo> CreateSystemDriveInfo();

}  // namespace tavelmir
