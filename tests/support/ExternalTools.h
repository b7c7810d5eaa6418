#pragma once

// Other programs (ImageMagick, netpbm, libtiff's and giflib's tools) as
// independent writers and readers of picture files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavelmir::test {

// The program's path on PATH; "" when it is not installed.
inline std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string all(path);
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t end = std::min(all.find(':', start), all.size());
    const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
    std::error_code ec;
    if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return {};
}

// What a shell command writes to its standard output, bytes as they are.
inline std::string RunAndRead(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace tavelmir::test
