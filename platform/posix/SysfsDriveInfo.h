#pragma once

#include <string>

#include "platform/Drives.h"

namespace tavelmir {

// Reads the kernel's "removable" flag of the block device holding a file:
// /sys/dev/block/MAJOR:MINOR leads to the device (a partition's flag is its
// disk's). Files on devices without a block device (tmpfs, overlays, network
// file systems) count as fixed.
class TSysfsDriveInfo : public IDriveInfo {
 public:
  // The root of sysfs; tests point it at a fixture tree.
  explicit TSysfsDriveInfo(std::string sysRoot = "/sys");
  bool IsOnRemovableDrive(const std::string& path) const override;
  bool IsMountPoint(const std::string& folder) const override;
  int64_t CapacityBytes(const std::string& path) const override;
  // The flag of the block device MAJOR:MINOR.
  bool IsRemovableDevice(unsigned major, unsigned minor) const;

 private:
  std::string SysRoot;
};

}  // namespace tavelmir
