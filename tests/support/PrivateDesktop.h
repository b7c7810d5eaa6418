#pragma once

// A private home with its own XDG folders for the tests of file types.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestPaths.h"

namespace tavelmir::test {

// A private home with its own XDG folders, so that the user's real desktop
// is never touched. The system's data folders stay readable (for globs).
class PrivateDesktop {
 public:
  PrivateDesktop() {
    home = test::MakeScratchDir("xdg-home");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
      ::unsetenv(name);
    ::mkdir((home + "/data").c_str(), 0755);
    ::mkdir((home + "/data/applications").c_str(), 0755);
    ::mkdir((home + "/config").c_str(), 0755);
    // xdg-mime passes over a handler whose program is missing.
    program = home + "/Tavelmir";
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), 0755);
  }
  ~PrivateDesktop() {
    for (const auto& [name, value] : saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  // Another program's desktop entry claiming the types.
  void AddApplication(const std::string& id, const std::string& mimeTypes) {
    std::ofstream(home + "/data/applications/" + id)
        << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << program << " %f\nMimeType=" << mimeTypes << "\n";
  }
  std::string home;
  std::string program;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace tavelmir::test
