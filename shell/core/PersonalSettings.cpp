/*
 * Checks a name for personal settings and composes the text of a desktop launcher for it; no file
 * is written here. The launcher text depends on the other functions: the name is checked first,
 * then the file paths are built from the base name. Each argument is quoted for the Exec line, and
 * the finished line is escaped once more as a desktop entry value.
 */
#include "shell/core/PersonalSettings.h"

#include <cstdio>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// The typographic quotes and guillemets of the shortcut names' refusals.
const char* const kRefusedSequences[] = {"\xE2\x80\x9E", "\xE2\x80\x9C", "\xE2\x80\x9D", "\xC2\xAB", "\xC2\xBB"};

}  // namespace

std::string PersonalSettingsBase(const std::string& name) { return "Tavelmir (" + name + ")"; }

std::vector<std::string> InvalidShortcutNameCharacters(const std::string& name) {
  std::vector<std::string> invalid;
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, because with a signed char the bytes of UTF-8 letters would be negative and pass
    // for control characters below 0x20.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) {
      char shown[8];
      std::snprintf(shown, sizeof shown, "\\x%02X", c);
      invalid.push_back(shown);
      continue;
    }
    if (std::string("\"*/:<>?\\|").find(static_cast<char>(c)) != std::string::npos) {
      invalid.push_back(std::string(1, static_cast<char>(c)));
      continue;
    }
    for (const char* refused : kRefusedSequences)
      if (name.compare(i, std::char_traits<char>::length(refused), refused) == 0) {
        invalid.push_back(refused);
        // Goes to the last byte of the sequence, 2 further for a three-byte quote; the loop's own
        // step then leaves it.
        i += std::char_traits<char>::length(refused) - 1;
        break;
      }
  }
  // A character that occurs twice is listed twice; an empty result means no character was refused,
  // which also holds for an empty name.
  return invalid;
}

std::string QuoteExecArgument(const std::string& argument) {
  std::string doubled;
  // A single % would start a field code in an Exec line, so "50%" becomes "50%%".
  for (char c : argument) doubled += c == '%' ? std::string("%%") : std::string(1, c);
  static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument goes on to be quoted as "", since it would otherwise vanish from the command
  // line.
  if (!doubled.empty() && doubled.find_first_of(kReserved) == std::string::npos) return doubled;
  std::string quoted = "\"";
  for (char c : doubled) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string EscapeDesktopValue(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    // The backslash is escaped too, so that a literal backslash followed by n stays distinct from
    // a newline.
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string PersonalLauncherText(const std::string& programFile, const std::string& dataFolder, const std::string& name) {
  // The limit of 100 counts bytes, not letters: 50 two-byte letters already fill it. Empty names
  // are caught here because the character check lets them through.
  if (name.empty() || name.size() > kMaxShortcutNameLength || !InvalidShortcutNameCharacters(name).empty())
    throw EError("\"" + name + "\" cannot name personal settings.");
  // The folder is joined without a separator, hence its required final slash. The base holds a
  // space and parentheses, so the file arguments always end up quoted.
  const std::string base = dataFolder + PersonalSettingsBase(name);
  const std::vector<std::string> arguments = {programFile, "-lsi", "-ssi",         "-sfn",  base + ".ini",
                                              "-tsfn",     base + ".qts", "-ssfn", base + ".qsd", "-fplfn",
                                              base + ".fpl", "-sn", name};
  std::string exec;
  for (const std::string& argument : arguments) exec += (exec.empty() ? "" : " ") + QuoteExecArgument(argument);
  // Exec passes through two layers of escaping: a $ in a path becomes \$ when quoted and \\$ as a
  // value, and a reader undoes them in reverse order.
  return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EscapeDesktopValue(PersonalSettingsBase(name)) +
         "\nComment=Tavelmir with the personal settings of " + EscapeDesktopValue(name) +
         "\nExec=" + EscapeDesktopValue(exec) + "\nPath=" + EscapeDesktopValue(dataFolder) +
         "\nIcon=tavelmir\nTerminal=false\nCategories=Office;WordProcessor;\n";
}

}  // namespace tavelmir
