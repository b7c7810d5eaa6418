#pragma once

#include <memory>
#include <string>

namespace tavelmir {

// Hands an address to the desktop: a web page to the browser, a "mailto:"
// address to the mail program, a local data file to the application the
// desktop associates with it. Implementations open only http, https, mailto
// and file addresses, and never a file that can run (IsRunnableFile).
class IShellOpener {
 public:
  virtual ~IShellOpener() = default;
  // An absolute URL ("https://...", "mailto:...", "file:///..."); false when
  // nothing was opened.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// Opens nothing and says so.
class TNullShellOpener final : public IShellOpener {
 public:
  bool OpenUrl(const std::string&) override { return false; }
};

// The installed opener: the null one until the shell installs the desktop's.
IShellOpener& ShellOpener();
void InstallShellOpener(std::unique_ptr<IShellOpener> opener);
// The desktop's opener (QDesktopServices, which runs xdg-open on Linux).
std::unique_ptr<IShellOpener> CreateDesktopShellOpener();

// Whether opening a local file could run code: a file with an execute bit, a
// script ("#!"), a desktop entry, or a name whose extension runs on some
// system (".sh", ".exe", ".desktop", ".jar", ...). A missing file counts by its
// extension alone.
bool IsRunnableFile(const std::string& path);

// "file://" followed by the path with every byte outside the unreserved set
// and "/" percent-encoded.
std::string FileUrlOf(const std::string& absolutePath);

}  // namespace tavelmir
