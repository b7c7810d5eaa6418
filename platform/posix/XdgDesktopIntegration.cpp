/*
 * Connects the program to a freedesktop desktop. Default handlers are queried and set through
 * xdg-mime, while desktop entries and MIME packages are files written below the user's data
 * folder, each followed by a run of the matching database updater. The environment is read again
 * at each call and the class keeps no state. External commands go through RunProgram, which
 * returns only after the child has ended.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "platform/DesktopIntegration.h"
#include "platform/Files.h"

extern char** environ;

namespace tavelmir {

namespace {

// XDG_DATA_HOME counts only as an absolute path; otherwise HOME is used, then /tmp.
std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return IncludeTrailingSeparator(xdg);
  const char* home = std::getenv("HOME");
  return IncludeTrailingSeparator(home ? home : "/tmp") + ".local/share/";
}

std::vector<std::string> DataDirs() {
  // The user's folder comes first, so MimeTypeOfExtension finds the user's own types before the
  // system's.
  std::vector<std::string> dirs{DataHome()};
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  std::string list = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";
  std::stringstream parts(list);
  std::string dir;
  while (std::getline(parts, dir, ':'))
    if (!dir.empty() && dir[0] == '/') dirs.push_back(IncludeTrailingSeparator(dir));
  return dirs;
}

// Creates the ancestors one by one: "/a//b/" makes "/a", then "/a/b". The result of mkdir is
// ignored because a folder that exists already is no obstacle; a real failure is left for the
// later file write to meet.
void MakeFolders(const std::string& folder) {
  std::string path;
  std::stringstream parts(folder);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    path += "/" + part;
    ::mkdir(path.c_str(), 0755);
  }
}

class TXdgDesktopIntegration final : public IDesktopIntegration {
 public:
  std::string QueryDefault(const std::string& mimeType) override {
    std::string out;
    // No answer, a failing tool and a tool that cannot be started all come out as an empty string.
    if (RunProgram({"xdg-mime", "query", "default", mimeType}, &out) != 0) return {};
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
  }

  void SetDefault(const std::string& desktopId, const std::string& mimeType) override {
    if (RunProgram({"xdg-mime", "default", desktopId, mimeType}, nullptr) != 0)
      throw EError("The desktop did not accept \"" + desktopId + "\" for " + mimeType);
  }

  // Edits the user's mimeapps.list directly. Only a line that is exactly "type=id" within the
  // default section is dropped, so a default naming another program stays.
  void ClearDefault(const std::string& desktopId, const std::string& mimeType) override {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string list = (xdg && *xdg == '/' ? IncludeTrailingSeparator(xdg)
                                                 : IncludeTrailingSeparator(home ? home : "/tmp") + ".config/") +
                             "mimeapps.list";
    std::string text;
    try {
      text = ReadWholeFile(list);
    } catch (const EFileError&) {
      return;
    }
    std::stringstream lines(text);
    std::string line, kept;
    bool inDefaults = false, changed = false;
    while (std::getline(lines, line)) {
      if (!line.empty() && line[0] == '[') inDefaults = line == "[Default Applications]";
      if (inDefaults && line == mimeType + "=" + desktopId) {
        changed = true;
        continue;
      }
      kept += line + "\n";
    }
    // Without a match the file is not touched at all.
    if (changed) ReplaceFileContents(list, kept);
  }

  std::string MimeTypeOfExtension(const std::string& extension) override {
    std::string lower;
    for (char c : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string glob = "*." + lower;
    for (const std::string& dir : DataDirs()) {
      std::ifstream globs(dir + "mime/globs2");
      std::string line;
      // "weight:type:glob[:flags]", heaviest first.
      while (std::getline(globs, line)) {
        if (line.empty() || line[0] == '#') continue;
        // In "50:image/png:*.png" a is 2 and b is 12, so the type is the 9 characters from 3. A
        // fourth field, if present, starts at c and is kept out of the glob comparison.
        const size_t a = line.find(':');
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const size_t c = line.find(':', b + 1);
        if (line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1) == glob)
          return line.substr(a + 1, b - a - 1);
      }
    }
    return {};
  }

  // Empty text removes the entry. The updater runs after either change, and its result is ignored,
  // so a system without that tool still gets the file.
  void WriteDesktopEntry(const std::string& desktopId, const std::string& text) override {
    const std::string folder = ApplicationsFolder();
    if (text.empty()) {
      ::unlink((folder + desktopId).c_str());
    } else {
      MakeFolders(folder);
      ReplaceFileContents(folder + desktopId, text);
    }
    RunProgram({"update-desktop-database", "-q", folder}, nullptr);
  }

  // Empty xml removes the package. The updater is given the mime folder, not "packages/" inside
  // it.
  void WriteMimePackage(const std::string& packageName, const std::string& xml) override {
    const std::string mime = DataHome() + "mime/";
    if (xml.empty()) {
      ::unlink((mime + "packages/" + packageName + ".xml").c_str());
    } else {
      MakeFolders(mime + "packages/");
      ReplaceFileContents(mime + "packages/" + packageName + ".xml", xml);
    }
    RunProgram({"update-mime-database", mime}, nullptr);
  }

  std::string ApplicationsFolder() override { return DataHome() + "applications/"; }
};

}  // namespace

IDesktopIntegration& UserDesktopIntegration() {
  static TXdgDesktopIntegration integration;
  return integration;
}

// Returns the exit status, or -1 if the program could not be started or was ended by a signal. The
// name is searched in PATH and no shell is involved, so arguments need no quoting.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  if (argv.empty()) return -1;
  int pipeFds[2] = {-1, -1};
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which outlive the spawn call; the null pointer ends
  // the list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent's write end must also be closed before the loop below, or read would never report
  // the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return -1;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Reading goes on past the limit, since a child facing a full pipe would block. The size is
    // tested before appending, so up to 65535 + 4096 = 69631 bytes can be kept.
    if (text.size() < 65536) text.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained; the other way round, both processes could wait for
  // each other. A signal only restarts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavelmir
