#pragma once

#include <string>

namespace tavelmir {

// The desktop's list of recently used files (freedesktop recently-used.xbel,
// normally $XDG_DATA_HOME/recently-used.xbel). An existing entry for the file
// gets new modified and visited times; a new one is added with the program
// as its application. A list that cannot be read as one is left as it is.

// The file URI of an absolute path, with every byte outside the unreserved
// set and "/" percent-encoded.
std::string FileUriOfPath(const std::string& absolutePath);

// isoTime: "YYYY-MM-DDThh:mm:ssZ". Raises EError when the list cannot be
// written; returns false (and writes nothing) when it is not a list.
bool AddToRecentlyUsed(const std::string& xbelPath, const std::string& absolutePath,
                       const std::string& mimeType, const std::string& isoTime);

}  // namespace tavelmir
