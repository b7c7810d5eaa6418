#pragma once

#include <string>

namespace tavelmir {

// A private copy of a file another program holds: created exclusively with
// mode 0600 in the instance's private temporary folder, so that the
// document's content is readable by nobody else. Raises EError when the copy
// cannot be made (nothing is left behind).
std::string MakeWorkingCopy(const std::string& fileName);
// Removes a working copy; errors are ignored (the private folder goes at exit).
void DeleteWorkingCopy(const std::string& copyName);

}  // namespace tavelmir
