/*
 * Tells whether opening a file could start a program rather than show it. The name's extension is
 * tested first, without touching the disk, then the execute bits, then the first bytes of the
 * content; a file that exists but cannot be opened counts as runnable.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/ShellOpener.h"

namespace tavelmir {

namespace {

// The dot is kept: "/a/X.TAR.GZ" gives ".gz". A dot in a folder name does not count, so
// "/x.d/readme" gives an empty string.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Extensions that a desktop or a wine-like loader runs rather than shows.
constexpr std::array<std::string_view, 34> kRunnableExtensions = {
    ".desktop", ".sh",  ".bash", ".csh", ".ksh", ".zsh", ".fish", ".py",  ".pl",
    ".rb",      ".php", ".js",   ".jar", ".exe", ".com", ".bat",  ".cmd", ".pif",
    ".scr",     ".msi", ".vbs",  ".vbe", ".wsf", ".ps1", ".lnk",  ".run", ".bin",
    ".appimage", ".deb", ".rpm", ".apk", ".elf", ".so",  ".command"};

}  // namespace

bool IsRunnableFile(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (std::find(kRunnableExtensions.begin(), kRunnableExtensions.end(), ext) != kRunnableExtensions.end())
    return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;  // unreadable: cannot show it was harmless
  char head[64] = {};
  // The search for the desktop header below sees these 63 bytes at most.
  const ssize_t got = ::read(fd, head, sizeof head - 1);
  ::close(fd);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  // The literal is split so that the E is not read as a further hex digit of \x7f.
  if (got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return true;
  const std::string_view text(head, got > 0 ? static_cast<size_t>(got) : 0);
  return text.find("[Desktop Entry]") != std::string_view::npos;
}

}  // namespace tavelmir
