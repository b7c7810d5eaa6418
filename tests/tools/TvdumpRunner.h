/*
 * Runs the tvdump program from a test through the shell and hands back its exit code and both
 * output streams, with helpers that write input files and read results as raw bytes. Callers quote
 * each path themselves; RunTvdump quotes only the program and its error file. Runs that share a
 * folder also share that error file, so they must follow one another.
 */
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavelmir::test {

// tvdump, built beside the tests: build/tests/test_tools and build/tools/tvdump.
inline std::string Tvdump() {
  namespace fs = std::filesystem;
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "tvdump").string();
}

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct TRun {
  // Stays -1 when the pipe cannot be opened, and is -1 too when the shell does not exit normally.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs tvdump with the arguments (already quoted), its standard error kept
// in `folder`; `environment` ("NAME=value ...") is set for the run only.
inline TRun RunTvdump(const std::string& arguments, const std::string& folder, const std::string& environment = "") {
  const std::string err = folder + "/stderr";
  const std::string command =
      (environment.empty() ? "" : "env " + environment + " ") + Quote(Tvdump()) + " " + arguments + " 2>" + Quote(err);
  TRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> block;
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), pipe)) > 0) run.Out.append(block.data(), n);
  const int status = ::pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err, std::ios::binary);
  run.Err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(err);
  return run;
}

inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavelmir::test
