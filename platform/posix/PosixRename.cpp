/*
 * Renames so that an existing target is refused, not replaced: in one kernel step where that is
 * supported, else by adding a link under the new name and removing the old one.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileRename.h"

namespace tavelmir {

namespace {

TRenameOutcome OutcomeOf(int error) {
  switch (error) {
    case EEXIST:
    case ENOTEMPTY: return TRenameOutcome::TargetExists;
    case EACCES:
    case EPERM:
    case EROFS: return TRenameOutcome::Refused;
    default: return TRenameOutcome::Failed;
  }
}

}  // namespace

TRenameOutcome RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRenameOutcome::Renamed;
  // These two mean that the file system or kernel lacks the flag; other errors are final.
  if (errno != EINVAL && errno != ENOSYS) return OutcomeOf(errno);
#endif
  // File systems without the flag: a new link fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return OutcomeOf(errno);
  if (::unlink(from.c_str()) != 0) {
    // Saved before the cleanup unlink can change errno.
    const int error = errno;
    ::unlink(to.c_str());
    return OutcomeOf(error);
  }
  return TRenameOutcome::Renamed;
}

}  // namespace tavelmir
