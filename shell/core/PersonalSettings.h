// Personal settings: the user's settings saved under a name as files of
// their own, and a desktop launcher that starts the program on exactly
// those files.
#pragma once

#include <string>
#include <vector>

namespace tavelmir {

inline constexpr size_t kMaxShortcutNameLength = 100;

// "Tavelmir (Anna)": the name of the four settings files and the launcher.
std::string PersonalSettingsBase(const std::string& name);
// The characters a shortcut name may not hold, in the order they come (each
// as its UTF-8 text): those no file name may hold, typographic quotes and
// guillemets, and control characters (shown as "\x1F").
std::vector<std::string> InvalidShortcutNameCharacters(const std::string& name);

// One argument of a desktop entry's Exec line: quoted when it holds a
// reserved character, with ", `, $ and \ escaped inside, and % doubled.
std::string QuoteExecArgument(const std::string& argument);
// A string value of a desktop entry: \ , newline, tab and return escaped.
std::string EscapeDesktopValue(const std::string& value);

// The launcher's desktop entry: the program with the switches that load and
// save the settings of `name` in `dataFolder` (which ends with "/") and name
// the session after it. Raises EError for a name InvalidShortcutNameCharacters refuses.
std::string PersonalLauncherText(const std::string& programFile, const std::string& dataFolder, const std::string& name);

}  // namespace tavelmir
