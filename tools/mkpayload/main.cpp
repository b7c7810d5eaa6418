// mkpayload: appends the files of an installation to the setup program's
// image (setup/core/SetupPayload.h gives the layout).
//   mkpayload OUTPUT IMAGE NAME=SOURCE...
// NAME is the path below the prefix; a SOURCE folder is packed whole below
// NAME, in name order; a missing SOURCE is left out with a note (data built
// only on some machines).
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "setup/core/SetupPayload.h"

using namespace tavelmir;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: mkpayload OUTPUT IMAGE NAME=SOURCE...\n";
    return 2;
  }
  std::vector<TPackedFile> files;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    if (equals == std::string::npos) {
      std::cerr << "mkpayload: not NAME=SOURCE: " << arg << "\n";
      return 2;
    }
    const std::string name = arg.substr(0, equals), source = arg.substr(equals + 1);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(source, error);
    if (!fs::exists(status)) {
      std::cerr << "mkpayload: " << source << " is not there, left out\n";
      continue;
    }
    if (fs::is_directory(status)) {
      std::vector<TPackedFile> found;
      for (auto it = fs::recursive_directory_iterator(source, error); !error && it != fs::recursive_directory_iterator();
           it.increment(error))
        if (it->is_regular_file() && !it->is_symlink())
          found.push_back({name + "/" + fs::relative(it->path(), source).generic_string(), it->path().string()});
      std::sort(found.begin(), found.end(), [](const TPackedFile& a, const TPackedFile& b) { return a.Name < b.Name; });
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back({name, source});
    }
  }
  const std::string problem = WritePayload(argv[2], files, argv[1]);
  if (!problem.empty()) {
    std::cerr << "mkpayload: " << problem << "\n";
    return 1;
  }
  std::cout << "mkpayload: " << files.size() << " files packed into " << argv[1] << "\n";
  return 0;
}
