#pragma once

#include <string>

namespace tavelmir {

// Renames a file without ever replacing another (platform/posix): the plain
// rename would silently overwrite an existing target.
enum class TRenameOutcome {
  Renamed,
  TargetExists,  // something is already there; both files stay
  Refused,       // permission: the folder or the file may not be changed
  Failed,        // any other failure; nothing changed
};
TRenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace tavelmir
