// Runs a fuzz target over files without libFuzzer: each argument is a file or a
// folder of files. Besides the files it feeds a few fixed inputs (empty, one
// byte, a run of every byte value) so that a target without seeds still runs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> fixed;
  LLVMFuzzerTestOneInput(fixed.data(), 0);
  fixed.push_back(0);
  LLVMFuzzerTestOneInput(fixed.data(), fixed.size());
  fixed.clear();
  for (int i = 0; i < 256; ++i) fixed.push_back(static_cast<uint8_t>(i));
  LLVMFuzzerTestOneInput(fixed.data(), fixed.size());

  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
        if (entry.is_regular_file()) { RunFile(entry.path()); ++files; }
    } else if (std::filesystem::is_regular_file(arg, ec)) {
      RunFile(arg);
      ++files;
    }
  }
  std::printf("replayed %d file(s) and 3 fixed inputs\n", files);
  return 0;
}
