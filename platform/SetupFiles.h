// What the setup program needs of the file system beyond platform/Files.h:
// writing files below a folder without ever following a link, the free
// space of a drive, and a private temporary folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

// Writes root/folders.../leaf: folders are made as needed (0755, each new one
// given to madeFolder with a trailing "/"), a link on the way is never
// followed; the data goes to a fresh temporary file beside the target,
// produced by `produce` through the `write` it is given, and only a complete
// file is renamed over the target, with mode `modeOf()` and the modification
// time `modified` (seconds since the epoch). The problem when it fails;
// nothing is left behind then.
using TWriteBlock = std::function<bool(const char* data, size_t size)>;
std::string WriteFileBelowFolder(const std::string& root, const std::vector<std::string>& folders,
                                 const std::string& leaf, const std::function<bool(const TWriteBlock& write)>& produce,
                                 const std::function<uint32_t()>& modeOf, int64_t modified,
                                 const std::function<void(const std::string&)>& madeFolder);

// Bytes free for the user on the file system holding `path` (or its nearest
// existing parent) and its block size; false when unknown.
bool FreeSpaceOf(const std::string& path, int64_t& freeBytes, int64_t& cluster);

// A new folder only this user may enter ($TMPDIR or /tmp), ending in "/";
// "" when none could be made.
std::string MakePrivateTempFolder();

}  // namespace tavelmir
