#pragma once

#include <string>
#include <string_view>

namespace tavelmir {

// S begins with "http", "ftp", "news" or "www", in any letter case.
bool HasUrlPrefix(std::string_view s);
// S holds an "@" or has a web address prefix.
bool IsInternetAddress(std::string_view s);

// Follows a hyperlink or a web address: an open document is activated,
// documents and pictures may open in the program, other data files open on
// the desktop after a warning, e-mail addresses go to the mail program and
// http(s) addresses to the browser. Files that could run code are refused,
// whatever the user answered before. Every failure ends in a message; nothing
// is raised.
void OpenHyperlink(const std::string& target);

// Shortcuts are desktop entries ("*.desktop").
bool IsShortcutFile(const std::string& fileName);
// The program a desktop entry starts (the first word of its Exec key); the
// link name itself when the entry cannot be read.
std::string ResolveShortcut(const std::string& linkFile);
// Writes a desktop entry that starts Target with Arguments (each quoted as a
// desktop entry's Exec key requires) in WorkingFolder. Raises EError when it
// cannot be written.
void CreateShortcut(const std::string& linkFile, const std::string& target, const std::string& arguments,
                    const std::string& workingFolder);
// Url starts as Text; the lines of Text (of the file when Text is empty) are
// searched for the first that begins with "URL=", and the rest of it is Url.
void ReadInternetShortcutUrl(const std::string& fileName, const std::string& text, std::string& url);

// The Exec value for a program and its arguments: each argument that needs it
// is quoted, and the whole is escaped as a desktop entry string.
std::string DesktopExecValue(const std::string& program, const std::string& arguments);

}  // namespace tavelmir
