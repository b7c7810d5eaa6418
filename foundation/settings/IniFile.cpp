/*
 * Keeps settings as named sections of name=value lines, in one of two modes fixed at construction.
 * Reading parses the whole text into sections sorted by folded name; OpenSection then picks one,
 * and the Read methods look names up in it by binary search, so they answer defaults until an
 * existing section is open. Writing gathers lines in call order, a section's header before its
 * values, and Close puts them out in one go. Nothing is loaded in write mode, so the new file
 * holds just what was written through this object.
 */
#include "foundation/settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "foundation/Errors.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

std::string Fold(const std::string& text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool LessNoCase(const std::string& a, const std::string& b) { return Fold(a) < Fold(b); }

constexpr char EncodedMark[] = "%~";

// Decimal with an optional sign, or hex after "$" or "0x"; leading blanks are
// allowed, nothing may follow. False when the text is not a 32-bit integer.
bool ParseInteger(const std::string& text, int32_t& result) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = HexDigitValue(c);
    if (digit == kNotHexDigit || digit >= base) return false;
    value = value * base + digit;
    // Stops long digit runs before they overflow: value is at most 2^32 when the next digit comes
    // in, far inside 64 bits. The exact 32-bit limits are checked after the loop.
    if (value > int64_t{1} << 32) return false;
  }
  if (negative) value = -value;
  // Hex without a minus is taken as a 32-bit pattern, so "$FFFFFFFF" gives -1, while decimal
  // 4294967295 fails the range check below. After a minus it is a plain magnitude: "-$10" gives
  // -16.
  if (base == 16 && !negative && value <= UINT32_MAX) value = static_cast<int32_t>(static_cast<uint32_t>(value));
  if (value < INT32_MIN || value > INT32_MAX) return false;
  result = static_cast<int32_t>(value);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName, bool forWriting) : Path(std::move(fileName)), Writing(forWriting) {
  if (Writing) return;
  // A file that cannot be read gives an empty store; the caller reports it.
  try {
    LoadFromText(ReadWholeFile(Path));
  } catch (const EFileError&) {
  }
}

TIniFile::~TIniFile() {
  // An exception leaving a destructor would end the program; a caller who must learn of a failed
  // write calls Close first.
  try {
    Close();
  } catch (...) {
  }
}

void TIniFile::LoadFromText(const std::string& text) {
  Groups.clear();
  // It points into Groups, just emptied, so a section must be opened again after loading.
  CurrentGroup = nullptr;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }

  std::vector<TIniFileGroup> groups;
  std::vector<std::string> folded;  // folded names of groups, for merging repeated headers
  TIniFileGroup* current = nullptr;
  for (std::string& line : lines) {
    if (line.size() <= 2) continue;
    if (line[0] == '[') {
      const std::string name = line.substr(1, line.size() - 2);
      const std::string key = Fold(name);
      auto it = std::find(folded.begin(), folded.end(), key);
      if (it != folded.end()) {
        // A repeated header continues the earlier section: "[A]", "x=1", "[a]", "x=2" give one
        // section A where x reads 2.
        current = &groups[static_cast<size_t>(it - folded.begin())];
      } else {
        folded.push_back(key);
        groups.push_back(TIniFileGroup{name, {}, {}, {}});
        // Taken afresh after push_back, which may move the groups and leave an older pointer
        // dangling.
        current = &groups.back();
      }
      continue;
    }
    if (!current) continue;
    // The first "=" splits the line, so "a=b=c" is the name "a" with the value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    current->Names.push_back(line.substr(0, equals));
    current->Values.push_back(line.substr(equals + 1));
  }
  for (TIniFileGroup& group : groups) {
    group.Sorted.resize(group.Names.size());
    for (size_t i = 0; i < group.Sorted.size(); ++i) group.Sorted[i] = i;
    std::vector<std::string> keys(group.Names.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = Fold(group.Names[i]);
    // Must be stable: equal names stay in file order, which ReadString relies on.
    std::stable_sort(group.Sorted.begin(), group.Sorted.end(),
                     [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const TIniFileGroup& a, const TIniFileGroup& b) { return LessNoCase(a.Name, b.Name); });
  Groups = std::move(groups);
}

const TIniFileGroup* TIniFile::FindGroup(const std::string& name) const {
  const std::string key = Fold(name);
  // Needs Groups sorted by the same folding, as LoadFromText leaves them.
  auto it = std::lower_bound(Groups.begin(), Groups.end(), key,
                             [](const TIniFileGroup& g, const std::string& k) { return Fold(g.Name) < k; });
  if (it == Groups.end() || Fold(it->Name) != key) return nullptr;
  return &*it;
}

bool TIniFile::SectionExists(const std::string& name) {
  if (Writing) return false;
  return FindGroup(KeyPrefix + name) != nullptr;
}

void TIniFile::OpenSection(const std::string& name) {
  if (Writing) {
    if (!OutLines.empty()) AddLine(std::string());
    AddLine("[" + KeyPrefix + name + "]");
    return;
  }
  // Null when the section is missing, which makes the following reads answer their defaults.
  CurrentGroup = FindGroup(KeyPrefix + name);
}

std::string TIniFile::ReadString(const std::string& name, const std::string& defaultValue) {
  if (Writing || !CurrentGroup) return defaultValue;
  const TIniFileGroup& group = *CurrentGroup;
  const std::string key = Fold(name);
  // The last of equal names wins: the element before the upper bound.
  auto it = std::upper_bound(group.Sorted.begin(), group.Sorted.end(), key,
                             [&group](const std::string& k, size_t i) { return k < Fold(group.Names[i]); });
  if (it == group.Sorted.begin()) return defaultValue;
  --it;
  if (Fold(group.Names[*it]) != key) return defaultValue;
  return DecodeValue(group.Values[*it]);
}

int32_t TIniFile::ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) {
  int32_t value = defaultValue;
  if (!ParseInteger(ReadString(name, std::string()), value)) value = defaultValue;
  // std::clamp needs an upper bound not below the lower, hence the inner max. A default of 500
  // with the range 0..100 comes back as 100.
  return std::clamp(value, min, std::max(min, max));
}

bool TIniFile::ReadBool(const std::string& name, bool defaultValue) {
  // Stored text other than "1" is false, even "true"; the default counts only when the value is
  // absent.
  return ReadString(name, defaultValue ? "1" : "0") == "1";
}

void TIniFile::WriteBool(const std::string& name, bool value) {
  if (Writing) AddLine(name + (value ? "=1" : "=0"));
}

void TIniFile::WriteInteger(const std::string& name, int32_t value) {
  if (Writing) AddLine(name + "=" + std::to_string(value));
}

void TIniFile::WriteString(const std::string& name, const std::string& value) {
  if (Writing) AddLine(name + "=" + EncodeValue(value));
}

std::string TIniFile::EncodeValue(const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos && value.compare(0, 2, EncodedMark) != 0) return value;
  // "%" is escaped too, so that a "%0A" in the text itself is not decoded as a line break: "a",
  // LF, "50%" becomes "%~a%0A50%25".
  std::string out(EncodedMark);
  for (char c : value) {
    if (c == '%') out += "%25";
    else if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else out += c;
  }
  return out;
}

std::string TIniFile::DecodeValue(const std::string& text) {
  if (text.compare(0, 2, EncodedMark) != 0) return text;
  return PercentDecoded(std::string_view(text).substr(2));
}

void TIniFile::Close() {
  if (!Writing || Closed) return;
  std::string text;
  for (const std::string& line : OutLines) {
    text += line;
    text += "\r\n";
  }
  ReplaceFileContents(Path, text);
  // Set only once the write has succeeded, so a Close that raised can be tried again, as the
  // destructor does.
  Closed = true;
}

}  // namespace tavelmir
