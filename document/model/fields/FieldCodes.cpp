/*
 * Reads field instructions into options and arguments, writes some of them back, and turns numbers
 * and dates into result text. Hyperlink, style-reference and page-reference codes go through one
 * tokenizer that strips quotes and halves backslashes. The table-of-contents, symbol and date
 * codes are scanned at fixed offsets from their switches instead, so a change of spacing in a
 * builder needs the same change in its parser. The result functions look for keywords in the raw
 * code, and a date result gets its case switch last. No state is kept between calls.
 */
#include "document/model/fields/FieldCodes.h"

#include <algorithm>
#include <cctype>

#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

// Characters are stored as 0 to 255, so -1 cannot be mistaken for one.
constexpr int kBreak = -1;
constexpr uint8_t kTimeFieldType = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 may be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(std::string_view code, std::string_view what) { return code.find(what) != std::string_view::npos; }

// Position of a two-character switch, npos when absent.
size_t FindSwitch(std::string_view code, char letter) {
  // The array has no terminating null, so the view is given its length.
  const char sw[2] = {'\\', letter};
  return code.find(std::string_view(sw, 2));
}

// Each pair of backslashes becomes one, pairs taken once from the left, so
// a doubled UNC prefix comes back as two backslashes.
void HalveBackslashes(std::vector<int>& units) {
  std::vector<int> out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    out.push_back(units[i]);
    // Skipping the second of a pair keeps it from starting another pair: three backslashes leave
    // two, and so do four.
    if (units[i] == '\\' && i + 1 < units.size() && units[i + 1] == '\\') ++i;
  }
  units.swap(out);
}

}  // namespace

// Marks the breaks from the right, restores the order, halves the backslashes and strips the
// quotes last. The code HYPERLINK "C:\\my docs" \o "tip" gives four tokens: HYPERLINK, C:\my docs,
// \o and tip.
std::vector<std::string> TokenizeFieldCode(std::string_view code) {
  // Walked from the right, so that a closing quote is met before its text.
  std::vector<int> reversed;
  reversed.reserve(code.size() + 8);
  bool inside = false;
  for (size_t i = code.size(); i-- > 0;) {
    const char c = code[i];
    if (c == ' ' && !inside) {
      reversed.push_back(kBreak);
      continue;
    }
    if (c == '"') {
      inside = !inside;
      // Coming from the right, the quote that switches inside on is a closing one. The break
      // splits "a"b into a and b; none is added where a blank has just made one.
      if (inside && !reversed.empty() && reversed.back() != kBreak) reversed.push_back(kBreak);
    }
    reversed.push_back(static_cast<unsigned char>(c));
  }
  std::vector<int> units(reversed.rbegin(), reversed.rend());
  // The breaks are already in place, so a backslash that ends one token cannot pair with one that
  // starts the next.
  HalveBackslashes(units);

  std::vector<std::string> tokens;
  std::string current;
  auto finish = [&] {
    std::string_view t(current);
    if (!t.empty() && t.front() == '"') t.remove_prefix(1);
    if (!t.empty() && t.back() == '"') t.remove_suffix(1);
    // Runs of blanks produce empty tokens; dropping them keeps the keyword at index 0 and the
    // first argument at index 1, as the parsers below expect.
    if (!t.empty()) tokens.emplace_back(t);
    current.clear();
  };
  for (int u : units) {
    if (u == kBreak) finish();
    else current += static_cast<char>(u);
  }
  finish();
  return tokens;
}

void ParseHyperlinkFieldCode(std::string_view code, std::string& target, std::string& screenTip) {
  target.clear();
  screenTip.clear();
  const std::vector<std::string> tokens = TokenizeFieldCode(code);
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "\\l") {
      // Appending keeps a file named earlier: "a.doc" \l "part" gives a.doc#part. Once this has
      // filled the target, a later plain argument is ignored. A switch at the very end has no name
      // and adds nothing.
      if (i + 1 < tokens.size()) target += "#" + tokens[++i];
    } else if (tokens[i] == "\\o") {
      if (i + 1 < tokens.size()) screenTip = tokens[++i];
    } else if (target.empty()) {
      target = tokens[i];
    }
  }
}

bool StartsWithWebPrefix(std::string_view target) {
  // Four characters are enough, as no prefix in the list is longer.
  const std::string lower = Lower(std::string(target.substr(0, 4)));
  for (std::string_view prefix : {"http", "ftp", "news", "www"})
    if (lower.starts_with(prefix)) return true;
  return false;
}

std::string BuildHyperlinkFieldCode(std::string_view targetIn, std::string_view screenTip) {
  std::string target(targetIn);
  const bool web = StartsWithWebPrefix(target);
  const bool hasAt = Contains(target, "@");
  if (!web && hasAt && !Contains(target, "mailto:")) target = "mailto:" + target;
  // Makes up for the halving in TokenizeFieldCode: C:\a is written as C:\\a and read back as C:\a.
  if (!web && !hasAt) target = ReplaceAll(target, "\\", "\\\\");
  std::string code = "HYPERLINK ";
  if (!target.empty() && target[0] == '#') code += "\\l \"" + target.substr(1) + "\"";
  else code += "\"" + target + "\"";
  // Reading halves each pair of backslashes, so the tip's are doubled.
  if (!screenTip.empty()) code += " \\o \"" + ReplaceAll(std::string(screenTip), "\\", "\\\\") + "\"";
  return code;
}

std::string BuildTocFieldCode(const TTocOptions& options) {
  std::string code = "TOC \\h \\o \"1-" + std::to_string(options.Levels) + "\"";
  if (options.ShowPageNumbers) {
    // The leader is written one higher and wraps at eight bits, so 1 becomes \r2 and the special
    // 255 becomes \r0. ParseTocFieldCode takes the one off again, and 0 - 1 wraps back to 255.
    if (options.RightAlignPageNumbers) code += " \\r" + std::to_string(static_cast<uint8_t>(options.TabLeader + 1));
    else code += " \\p \" \"";
  } else {
    code += " \\n";
  }
  // Quotes inside the title are doubled so that the parser can tell them from the closing one.
  if (options.HasTitle) code += " \\e \"" + ReplaceAll(options.Title, "\"", "\"\"") + "\"";
  return code;
}

// Sets only the options the code can express; TabLeader keeps its old value when no digit follows
// \r.
void ParseTocFieldCode(std::string_view code, TTocOptions& options) {
  options.ShowPageNumbers = !Contains(code, "\\n");

  const size_t r = FindSwitch(code, 'r');
  options.RightAlignPageNumbers = false;
  if (r != std::string_view::npos && r + 2 < code.size() && IsDigit(code[r + 2])) {
    options.RightAlignPageNumbers = true;
    options.TabLeader = static_cast<uint8_t>(code[r + 2] - '0' - 1);
  }

  options.Levels = 3;
  const size_t o = FindSwitch(code, 'o');
  // In \o "1-3" the backslash is at o, the opening quote at o + 3 and the upper level at o + 6. A
  // single character is read, and the clamp brings anything that is not 1 to 9 into that range.
  if (o != std::string_view::npos && o + 6 < code.size())
    options.Levels = std::clamp(code[o + 6] - '0', 1, 9);

  const size_t e = FindSwitch(code, 'e');
  options.HasTitle = e != std::string_view::npos;
  options.Title.clear();
  if (options.HasTitle) {
    // e + 4 skips the switch, a blank and the opening quote. A doubled quote adds one quote to the
    // title, a single one ends it, and a code that stops early ends the loop with what was read.
    for (size_t i = e + 4; i < code.size(); ++i) {
      if (code[i] == '"') {
        if (i + 1 < code.size() && code[i + 1] == '"') ++i;
        else break;
      }
      options.Title += code[i];
    }
  }
}

std::string ParseDateFormatSwitch(std::string_view code) {
  const size_t at = FindSwitch(code, '@');
  std::string picture;
  if (at == std::string_view::npos) return picture;
  int quotes = 0;
  // at + 3 skips the switch and its blank. With \@ "HH:mm" the first quote is passed over and the
  // second ends the picture; without quotes, the rest of the code is taken.
  for (size_t i = at + 3; i < code.size(); ++i) {
    if (code[i] == '"') {
      if (++quotes == 2) break;
      continue;
    }
    picture += code[i];
  }
  return picture;
}

int32_t ParseSymbolFieldCode(std::string_view code, std::string& fontName) {
  const size_t blank = code.find(' ');
  // This return leaves fontName as the caller passed it; the path below clears it first.
  if (blank == std::string_view::npos) return 63;
  int64_t value = 0;
  for (size_t i = blank + 1; i < code.size() && IsDigit(code[i]); ++i)
    value = std::min<int64_t>(value * 10 + (code[i] - '0'), INT32_MAX);
  fontName.clear();
  const size_t f = code.find("\\f ");
  if (f != std::string_view::npos && f + 4 <= code.size()) {
    // f + 4 is past the opening quote, so this finds the closing one. Without it the font stays
    // empty.
    const size_t close = code.find('"', f + 4);
    if (close != std::string_view::npos) fontName = std::string(code.substr(f + 4, close - (f + 4)));
  }
  return static_cast<int32_t>(value);
}

std::string BuildSymbolFieldCode(int32_t charCode, std::string_view fontName) {
  return "SYMBOL " + std::to_string(charCode) + " \\f \"" + std::string(fontName) + "\"";
}

bool ParseStyleRefFieldCode(std::string_view code, std::string& styleName) {
  bool paragraphFromBottom = false;
  styleName.clear();
  bool named = false;
  const std::vector<std::string> tokens = TokenizeFieldCode(code);
  // The switch may stand before or after the name; further arguments are ignored.
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "\\l") paragraphFromBottom = true;
    else if (!named) {
      styleName = tokens[i];
      named = true;
    }
  }
  return paragraphFromBottom;
}

void ParsePageRefFieldCode(std::string_view code, bool& hyperlink, bool& relative, std::string& bookmark) {
  hyperlink = false;
  relative = false;
  bookmark.clear();
  bool named = false;
  const std::vector<std::string> tokens = TokenizeFieldCode(code);
  for (size_t i = 1; i < tokens.size(); ++i) {
    // The comparison is exact, so only lower-case switches are recognised here.
    if (tokens[i] == "\\h") hyperlink = true;
    else if (tokens[i] == "\\p") relative = true;
    else if (!named) {
      bookmark = tokens[i];
      named = true;
    }
  }
}

std::string FormatNumberByStyle(int32_t number, uint8_t style) {
  switch (style) {
    case kNumberArabic: return std::to_string(number);
    case kNumberLowerLetters: return Lower(IntToLetters(number));
    case kNumberUpperLetters: return IntToLetters(number);
    case kNumberLowerRoman: return Lower(IntToRoman(number));
    // Any unlisted style ends up as upper roman, kNumberNoDefault included, so callers must
    // replace that value first, as FormatFieldNumberResult does.
    default: return IntToRoman(number);
  }
}

std::string FormatFieldNumberResult(std::string_view code, int32_t number, uint8_t defaultStyle) {
  uint8_t style = defaultStyle == kNumberNoDefault ? kNumberArabic : defaultStyle;
  static constexpr std::pair<std::string_view, uint8_t> kKeywords[] = {
      {"alphabetic", kNumberLowerLetters},
      {"ALPHABETIC", kNumberUpperLetters},
      {"roman", kNumberLowerRoman},
      {"ROMAN", kNumberUpperRoman},
  };
  for (const auto& [keyword, s] : kKeywords) {
    // The search respects case because case is the choice: "roman" turns 4 into iv, "ROMAN" into
    // IV.
    if (Contains(code, keyword)) {
      style = s;
      break;
    }
  }
  return FormatNumberByStyle(number, style);
}

std::string ApplyFieldCaseSwitch(std::string_view code, std::string_view textIn, int32_t language) {
  std::string text(textIn);
  if (text.empty()) return text;
  auto upper = [&](size_t i) { text[i] = static_cast<char>(MapCharCase(static_cast<uint8_t>(text[i]), true, language)); };
  auto lower = [&](size_t i) { text[i] = static_cast<char>(LowerCaseChar(static_cast<uint8_t>(text[i]), language)); };
  if (Contains(code, "Upper")) {
    for (size_t i = 0; i < text.size(); ++i) upper(i);
  } else if (Contains(code, "Lower")) {
    for (size_t i = 0; i < text.size(); ++i) lower(i);
  } else if (Contains(code, "FirstCap")) {
    upper(0);
  } else if (Contains(code, "Caps")) {
    TCharSet delimiters = CharacterTables().WordSeparatorChars;
    // The apostrophe is taken out of the local set so that the letter after it does not start a
    // word: "don't" becomes "Don't", not "Don'T".
    delimiters['\''] = false;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
      const bool delimiter = delimiters[static_cast<uint8_t>(text[i])];
      // Each character is lowered first, so "ABC" becomes "Abc". The delimiter test above has
      // already read the unchanged character.
      lower(i);
      if (!delimiter && wordStart) upper(i);
      wordStart = delimiter;
    }
  }
  return text;
}

std::string FormatFieldDateResult(std::string_view code, uint8_t fieldType, const TLangDateTimeFormatInfo& formats,
                                  double value) {
  if (value == 0) return {};
  std::string picture = ParseDateFormatSwitch(code);
  if (picture.empty()) {
    const auto list =
        formats.BuildFormatList(fieldType == kTimeFieldType ? int32_t{dtkTimes} : int32_t{dtkDates}, TRemoveDuplicates::No);
    if (!list.empty()) picture = list.front().Picture;
  }
  const std::string text = FormatDateTimeForLanguage(picture, formats.Lang, DateTimeValueOfSerial(value));
  // The case keywords are looked for in the whole code, the picture included.
  return ApplyFieldCaseSwitch(code, text, formats.Lang);
}

// These format numbers differ from the kNumber styles: 1 is upper roman here but lower letters in
// FormatNumberByStyle, so the two must not be exchanged.
std::string FormatNoteMark(int32_t number, uint8_t numberingFormat) {
  switch (numberingFormat) {
    case 0: return std::to_string(number);
    case 1: return IntToRoman(number);
    case 2: return Lower(IntToRoman(number));
    case 3: return IntToLetters(number);
    case 4: return Lower(IntToLetters(number));
    default: break;
  }
  // Below 1 the index (number - 1) % 4 could be negative.
  if (number < 1) return {};
  static constexpr char kSymbols[4] = {'*', '\x86', '\x87', '\xA7'};
  // A result never holds more than 255 characters.
  const int64_t repeat = std::min<int64_t>((int64_t{number} + 3) / 4, 255);
  return std::string(static_cast<size_t>(repeat), kSymbols[(number - 1) % 4]);
}

}  // namespace tavelmir
