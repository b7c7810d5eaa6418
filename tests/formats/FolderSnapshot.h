/*
 * Reads the regular files below a folder into a map keyed by path, so that snapshots taken before
 * and after an operation can be compared with ==.
 */
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace tavelmir::test {

// Every file below a folder with its size, modification time and content,
// to show that an operation changed nothing there.
struct TFolderSnapshot {
  std::map<std::string, std::tuple<int64_t, int64_t, std::string>> Files;

  static TFolderSnapshot Of(const std::string& folder) {
    TFolderSnapshot snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // Folders themselves are not recorded, so a new empty one leaves the snapshot equal.
      if (!entry.is_regular_file()) continue;
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The time is kept in nanoseconds, so a file rewritten with the same bytes still shows up if
      // its modification time moved.
      snapshot.Files[entry.path().string()] = {static_cast<int64_t>(info.st_size),
                                               static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                                   info.st_mtim.tv_nsec,
                                               std::move(bytes)};
    }
    return snapshot;
  }
  bool operator==(const TFolderSnapshot&) const = default;
};

}  // namespace tavelmir::test
