#include "platform/ShellOpener.h"

#include <cctype>

namespace tavelmir {

namespace {

std::unique_ptr<IShellOpener>& InstalledOpener() {
  static std::unique_ptr<IShellOpener> opener = std::make_unique<TNullShellOpener>();
  return opener;
}

}  // namespace

IShellOpener& ShellOpener() { return *InstalledOpener(); }

void InstallShellOpener(std::unique_ptr<IShellOpener> opener) {
  InstalledOpener() = opener ? std::move(opener) : std::make_unique<TNullShellOpener>();
}

std::string FileUrlOf(const std::string& absolutePath) {
  static const char* const hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace tavelmir
