/*
 * Checks a bookmark name for adding, renaming or choosing and turns the outcome into a message.
 * The three checks fill a TBookmarkNameCheck, stop at the first fault they meet and leave the name
 * as it would be used in Name. BookmarkNameMessage then builds its text from that result alone, so
 * it needs a filled check and not the raw input.
 */
#include "commandbars/core/BookmarkNames.h"

#include <algorithm>

#include "foundation/text/CharacterTables.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {
namespace {

bool StartsWithDigit(const std::string& name) { return !name.empty() && name[0] >= '0' && name[0] <= '9'; }

// The first match wins. An entry at index `skip` is passed over; -1 equals no index, so with it
// the whole list is searched.
int32_t FindName(const std::vector<std::string>& names, const std::string& name, int32_t skip) {
  for (size_t i = 0; i < names.size(); ++i)
    if (static_cast<int32_t>(i) != skip && CompareTextLocale(names[i], name) == 0) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// Takes an unsigned char because it indexes the tables: 0xE9 held in a signed char would be -23.
// The underscore is let through before the lookup, whatever the tables say of it.
bool IsInvalidBookmarkChar(unsigned char c) {
  if (c == '_') return false;
  const TCharacterTables& tables = CharacterTables();
  return tables.WordSeparatorChars[c] || tables.QuoteChars[c];
}

std::string ReplaceInvalidBookmarkChars(std::string name) {
  for (char& c : name)
    if (IsInvalidBookmarkChar(static_cast<unsigned char>(c))) c = '_';
  return name;
}

TBookmarkNameCheck CheckNewBookmarkName(const std::string& name, const std::vector<std::string>& names) {
  TBookmarkNameCheck check;
  check.Name = name;
  std::replace(check.Name.begin(), check.Name.end(), ' ', '_');
  if (check.Name.empty()) {
    check.Fault = TBookmarkNameFault::Empty;
    return check;
  }
  for (char c : check.Name)
    if (IsInvalidBookmarkChar(static_cast<unsigned char>(c))) {
      check.Fault = TBookmarkNameFault::InvalidChar;
      check.Char = c;
      return check;
    }
  // Tested after the spaces are replaced and the characters checked, so "2 a" fails here as "2_a".
  if (StartsWithDigit(check.Name)) {
    check.Fault = TBookmarkNameFault::LeadingDigit;
    return check;
  }
  check.Existing = FindName(names, check.Name, -1);
  if (check.Existing >= 0) check.Fault = TBookmarkNameFault::Exists;
  return check;
}

TBookmarkNameCheck CheckRenamedBookmarkName(const std::string& name, const std::vector<std::string>& names,
                                            int32_t selected) {
  TBookmarkNameCheck check;
  check.Name = name;
  if (name.empty()) {
    check.Fault = TBookmarkNameFault::Empty;
    return check;
  }
  // Can run before the replacement below, which writes only "_" and so never creates a leading
  // digit.
  if (StartsWithDigit(name)) {
    check.Fault = TBookmarkNameFault::LeadingDigit;
    return check;
  }
  check.Name = ReplaceInvalidBookmarkChars(name);
  // Skipping the renamed entry lets it keep its own name or change only its case.
  check.Existing = FindName(names, check.Name, selected);
  if (check.Existing >= 0) check.Fault = TBookmarkNameFault::Exists;
  return check;
}

// Looks the name up as given, with no character replaced; Existing is its index, or -1 along with
// Missing.
TBookmarkNameCheck CheckChosenBookmarkName(const std::string& name, const std::vector<std::string>& names) {
  TBookmarkNameCheck check;
  check.Name = name;
  if (name.empty()) {
    check.Fault = TBookmarkNameFault::Empty;
    return check;
  }
  check.Existing = FindName(names, name, -1);
  if (check.Existing < 0) check.Fault = TBookmarkNameFault::Missing;
  return check;
}

std::string BookmarkNameMessage(const TBookmarkNameCheck& check) {
  switch (check.Fault) {
    case TBookmarkNameFault::Empty: return "Please specify bookmark name.";
    case TBookmarkNameFault::InvalidChar:
      return std::string("Sorry but bookmark names cannot contain the following character:||||") + check.Char;
    case TBookmarkNameFault::LeadingDigit: return "Sorry but bookmark names must begin with a letter.";
    case TBookmarkNameFault::Exists: return "Bookmark \"" + check.Name + "\" already exists. Please choose another name.";
    case TBookmarkNameFault::Missing:
      return "Bookmark \"" + check.Name + "\" does not exist. Please choose existing bookmark.";
    default: return {};
  }
}

}  // namespace tavelmir
