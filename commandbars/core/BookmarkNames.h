#pragma once

// The rules for bookmark names the Bookmarks dialog checks when adding and
// renaming: not empty, not beginning with a digit, no word delimiter or
// quote (the underscore always allowed), not taken by another bookmark
// (case ignored). Names are single-byte Western text, as field codes are.

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

enum class TBookmarkNameFault { None, Empty, InvalidChar, LeadingDigit, Exists, Missing };

struct TBookmarkNameCheck {
  TBookmarkNameFault Fault = TBookmarkNameFault::None;
  std::string Name;       // as it would be used: spaces (or, renaming, every invalid character) made "_"
  char Char = 0;          // the invalid character
  int32_t Existing = -1;  // the list entry of that name
  bool Ok() const { return Fault == TBookmarkNameFault::None; }
};

bool IsInvalidBookmarkChar(unsigned char c);
std::string ReplaceInvalidBookmarkChars(std::string name);
// Adding: spaces become "_", then the first fault found.
TBookmarkNameCheck CheckNewBookmarkName(const std::string& name, const std::vector<std::string>& names);
// Renaming entry `selected`: every invalid character becomes "_"; another entry of that name is a fault.
TBookmarkNameCheck CheckRenamedBookmarkName(const std::string& name, const std::vector<std::string>& names,
                                            int32_t selected);
// Choosing: the name must be in the list.
TBookmarkNameCheck CheckChosenBookmarkName(const std::string& name, const std::vector<std::string>& names);
// The message of a fault; empty for none. Empty is information, the rest warnings.
std::string BookmarkNameMessage(const TBookmarkNameCheck& check);

}  // namespace tavelmir
