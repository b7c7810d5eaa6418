/*
 * Maps a language to its date format set, and saves text with its line breaks normalised to CR LF
 * before the file is replaced.
 */
#include "shell/core/ShellRoutines.h"

#include "foundation/text/DateTimeFormats.h"
#include "foundation/Errors.h"
#include "platform/Files.h"

namespace tavelmir {

int GetDateTimeLanguageIndex(uint32_t languageId) {
  return DateTimeFormatSetIndex(static_cast<int32_t>(languageId));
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
    // Steps over one break, taking CR LF as a single one. "a\nb" gives two lines, "a\n" gives one
    // with no empty line after it, and empty text gives an empty file.
    if (i < text.size() && text[i++] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

}  // namespace

void SaveTextToFile(const std::string& fileName, std::string_view text) {
  ReplaceFileContents(fileName, LinesWithCrLf(text));
}

}  // namespace tavelmir
