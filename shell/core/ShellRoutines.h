#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelmir {

// Which of the three date and time format sets a language uses: 2 French (any
// country), 1 US English, 0 every other language.
int GetDateTimeLanguageIndex(uint32_t languageId);

// Writes the text to the file as lines, each line (the last one too) ending in
// CR LF; a line break in the text is CR LF, CR or LF. The file is written
// beside the target and renamed over it, so a failed write leaves the old
// file as it was. Raises EError on failure.
void SaveTextToFile(const std::string& fileName, std::string_view text);

}  // namespace tavelmir
