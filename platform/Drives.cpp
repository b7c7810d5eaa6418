#include "platform/Drives.h"

#include "platform/posix/SysfsDriveInfo.h"

namespace tavelmir {

namespace {

std::shared_ptr<IDriveInfo>& InstalledDriveInfo() {
  static std::shared_ptr<IDriveInfo> info = std::make_shared<TSysfsDriveInfo>();
  return info;
}

}  // namespace

IDriveInfo& DriveInfo() { return *InstalledDriveInfo(); }

void SetDriveInfo(std::shared_ptr<IDriveInfo> info) {
  InstalledDriveInfo() = info ? std::move(info) : std::make_shared<TSysfsDriveInfo>();
}

}  // namespace tavelmir
