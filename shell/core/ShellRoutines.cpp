#include "shell/core/ShellRoutines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Errors.h"
#include "shell/core/CharacterTables.h"

namespace tavelmir {

int GetDateTimeLanguageIndex(uint32_t languageId) {
  if (PrimaryLanguageOf(languageId) == kPrimaryLanguageFrench) return 2;
  if (languageId == 1033) return 1;
  return 0;
}

namespace {

std::string LinesWithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    out.append(text.substr(start, i - start));
    out.append("\r\n");
    if (i < text.size() && text[i++] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

[[noreturn]] void ThrowWriteError(const std::string& fileName, int error) {
  throw EError("Cannot write the file \"" + fileName + "\": " + std::strerror(error));
}

}  // namespace

void SaveTextToFile(const std::string& fileName, std::string_view text) {
  const std::string bytes = LinesWithCrLf(text);
  std::string temp = fileName + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) ThrowWriteError(fileName, errno);
  // mkstemp makes the file private; give it the old file's mode, or the usual one.
  struct stat old {};
  fchmod(fd, stat(fileName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), fileName.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    ThrowWriteError(fileName, error);
  }
}

}  // namespace tavelmir
