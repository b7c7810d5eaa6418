// Shortcuts as freedesktop desktop entries.
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/text/Hyperlinks.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Characters that make an Exec argument need quotes.
bool IsReservedExecChar(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// Builds one argument so that SplitExec gives the same text back. For example, the text a b%
// becomes "a b%%" with the quotes included.
std::string QuoteExecArgument(const std::string& arg) {
  std::string out;
  // An empty argument needs quotes, or it would vanish between the separating blanks.
  bool quote = arg.empty();
  for (char c : arg)
    if (IsReservedExecChar(c)) quote = true;
  for (char c : arg) {
    if (c == '%') {
      // A single percent sign starts a field code in an Exec value, so a literal one is doubled,
      // inside quotes as well.
      out += "%%";
      continue;
    }
    // These four characters keep a special meaning inside double quotes and need a backslash. Each
    // is also a reserved character, so its presence has already switched quoting on.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  return quote ? "\"" + out + "\"" : out;
}

// A desktop entry's string escapes.
std::string EscapeDesktopString(const std::string& s) {
  // Keeps the value on one line of the entry: a raw line break would end it early, and a raw
  // backslash would be read as the start of an escape.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeDesktopString(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    // An unknown escape yields the character after the backslash, which also covers the doubled
    // backslash.
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The arguments of an Exec value (string escapes already undone).
std::vector<std::string> SplitExec(std::string_view s) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) break;
    std::string arg;
    bool inQuotes = false;
    // Quotes only switch the mode and are not copied, so quoted and unquoted parts that touch form
    // one argument. A blank ends the argument only outside quotes.
    for (; i < s.size(); ++i) {
      const char c = s[i];
      if (!inQuotes && (c == ' ' || c == '\t')) break;
      if (c == '"') {
        inQuotes = !inQuotes;
      } else if (inQuotes && c == '\\' && i + 1 < s.size()) {
        arg += s[++i];
      } else if (c == '%' && i + 1 < s.size() && s[i + 1] == '%') {
        // Undoes the doubling made by QuoteExecArgument; a single percent sign falls through and
        // is kept as it is.
        arg += '%';
        ++i;
      } else {
        arg += c;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// Arguments as a user writes them: blanks separate, double quotes group.
std::vector<std::string> SplitArguments(const std::string& s) {
  std::vector<std::string> args;
  std::string arg;
  // The flag any records that an argument has begun even if it has no characters, so a pair of
  // quotes with nothing between them still yields an empty argument.
  bool inQuotes = false, any = false;
  for (char c : s) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (!inQuotes && (c == ' ' || c == '\t')) {
      if (any) args.push_back(arg);
      arg.clear();
      any = false;
    } else {
      arg += c;
      any = true;
    }
  }
  // The last argument has no blank after it to push it; an unclosed quote simply runs to the end
  // of the text.
  if (any) args.push_back(arg);
  return args;
}

std::string BaseNameWithoutExt(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot in first place is part of the name, so ".profile" stays whole, while "notes.old.desktop"
  // loses only its last part.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

std::string DesktopExecValue(const std::string& program, const std::string& arguments) {
  // The program is quoted as a whole and not split, so a path with blanks stays one argument.
  std::string exec = QuoteExecArgument(program);
  for (const std::string& arg : SplitArguments(arguments)) exec += " " + QuoteExecArgument(arg);
  // String escapes go on last, over the finished quoting, and ResolveShortcut undoes the two
  // layers in reverse order. The argument a\b is first quoted as "a\\b" and then escaped to
  // "a\\\\b".
  return EscapeDesktopString(exec);
}

bool IsShortcutFile(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a folder, so "/x.desktop/readme" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = fileName.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".DESKTOP";
}

// Returns the program named by the first Exec line of the main group. If the file cannot be read
// or gives no program, the link's own name comes back, so a caller gets a usable path either way.
std::string ResolveShortcut(const std::string& linkFile) {
  std::string text;
  try {
    text = ReadWholeFile(linkFile);
  } catch (const EFileError&) {
    return linkFile;
  }
  std::istringstream lines(text);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(lines, line)) {
    // getline removes only the line feed; with the carriage return left on, the group header would
    // not match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Other groups, such as those for additional actions, may have Exec lines of their own,
      // which must not be taken for the main one.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || line.rfind("Exec=", 0) != 0) continue;
    // Five is the length of "Exec=". The string escapes have to go before splitting, because
    // SplitExec expects only the quoting layer.
    const std::vector<std::string> args = SplitExec(UnescapeDesktopString(line.substr(5)));
    return args.empty() ? linkFile : args[0];
  }
  return linkFile;
}

void CreateShortcut(const std::string& linkFile, const std::string& target, const std::string& arguments,
                    const std::string& workingFolder) {
  std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  // The displayed name comes from the link file: "/home/u/Notes.desktop" gives "Notes".
  entry += "Name=" + EscapeDesktopString(BaseNameWithoutExt(linkFile)) + "\n";
  entry += "Exec=" + DesktopExecValue(target, arguments) + "\n";
  if (!workingFolder.empty()) entry += "Path=" + EscapeDesktopString(workingFolder) + "\n";
  entry += "Terminal=false\n";
  try {
    ReplaceFileContents(linkFile, entry);
  } catch (const std::exception& e) {
    // Rethrown as EError with the link's name, so the message says which shortcut failed and keeps
    // the cause.
    throw EError("Cannot create the shortcut \"" + linkFile + "\": " + e.what());
  }
}

void ReadInternetShortcutUrl(const std::string& fileName, const std::string& text, std::string& url) {
  // Set first as the fallback: if no URL line is found, url holds the text passed in, which is
  // empty when the content came from the file.
  url = text;
  std::string content = text;
  if (content.empty()) {
    try {
      content = ReadWholeFile(fileName);
    } catch (const EFileError&) {
      return;
    }
  }
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Takes the first matching line in whatever section it stands; the key must be in capitals and
    // start the line.
    if (line.rfind("URL=", 0) == 0) {
      url = line.substr(4);
      return;
    }
  }
}

}  // namespace tavelmir
