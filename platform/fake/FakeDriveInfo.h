#pragma once

#include <string>
#include <vector>

#include "platform/Drives.h"

namespace tavelmir {

// Drives for tests: paths below one of the listed folders are removable.
class TFakeDriveInfo : public IDriveInfo {
 public:
  std::vector<std::string> RemovableFolders;

  TFakeDriveInfo() = default;
  explicit TFakeDriveInfo(std::vector<std::string> removableFolders)
      : RemovableFolders(std::move(removableFolders)) {}

  bool IsOnRemovableDrive(const std::string& path) const override {
    for (const std::string& folder : RemovableFolders)
      if (path.compare(0, folder.size(), folder) == 0) return true;
    return false;
  }
};

}  // namespace tavelmir
