/*
 * Keeps one shared drive information object for the process, made on first use; SetDriveInfo swaps
 * it, creating a new system one for null.
 */
#include "platform/Drives.h"

#include <memory>

namespace tavelmir {

namespace {

std::shared_ptr<IDriveInfo>& InstalledDriveInfo() {
  static std::shared_ptr<IDriveInfo> info = CreateSystemDriveInfo();
  return info;
}

}  // namespace

IDriveInfo& DriveInfo() { return *InstalledDriveInfo(); }

void SetDriveInfo(std::shared_ptr<IDriveInfo> info) {
  InstalledDriveInfo() = info ? std::move(info) : CreateSystemDriveInfo();
}

}  // namespace tavelmir
