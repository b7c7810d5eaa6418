#include "CommandRegistry.h"

#include <algorithm>
#include <map>
#include <set>

#include "TextLines.h"
#include "foundation/ResourceMenus.h"

namespace tavelmir {

namespace {

// Categories hold at most this many commands; a shorter row ends with 0.
constexpr size_t CategoryLength = 83;
constexpr size_t CategoryCount = 8;

struct TRow {
  int32_t Command = 0;
  std::string Name, Caption, Hint, Enable, Check = "None";
  int32_t Argument = 0;
  std::vector<uint32_t> Keys;
  bool Glyph = false;
};

std::string Word(TLine& line) {
  line.SkipBlanks();
  const size_t start = line.Pos;
  while (line.Pos < line.Text.size()) {
    const char c = line.Text[line.Pos];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) break;
    ++line.Pos;
  }
  if (start == line.Pos) line.Fail("a name was expected");
  return line.Text.substr(start, line.Pos - start);
}

std::vector<uint32_t> ParseKeys(TLine& line, const std::string& text) {
  std::vector<uint32_t> keys;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("; ", start);
    if (end == std::string::npos) end = text.size();
    try {
      keys.push_back(ParseKeyText(text.substr(start, end - start)));
    } catch (const EError& e) {
      line.Fail(e.what());
    }
    start = end + 2;
  }
  return keys;
}

// Attributes after the texts: enable=RULE check=RULE[:N] keys="..." glyph
void ParseAttributes(TLine& line, TRow& row) {
  while (!line.AtEnd()) {
    const std::string key = Word(line);
    if (key == "glyph") {
      row.Glyph = true;
      continue;
    }
    if (!line.Peek('=')) line.Fail("\"=\" was expected after " + key);
    ++line.Pos;
    if (key == "keys") {
      row.Keys = ParseKeys(line, line.Quoted());
    } else if (key == "enable") {
      row.Enable = Word(line);
    } else if (key == "check") {
      row.Check = Word(line);
      if (line.Peek(':')) {
        ++line.Pos;
        row.Argument = line.Number32();
      }
    } else {
      line.Fail("unknown attribute " + key);
    }
  }
}

void Append32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t ParseKeyText(const std::string& text) {
  static const std::map<std::string, uint32_t> named = {
      {"Enter", 0x0D}, {"Tab", 0x09}, {"Space", 0x20}, {"Del", 0x2E}, {"Ins", 0x2D}, {"BkSp", 0x08},
      {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27}, {"Down", 0x28}, {"Esc", 0x1B},
      {"VK_OEM_MINUS", 0xBD}, {"VK_OEM_PLUS", 0xBB}, {"VK_OEM_4", 0xDB}, {"VK_OEM_6", 0xDD},
      {"VK_OEM_COMMA", 0xBC}, {"VK_OEM_PERIOD", 0xBE}, {"/ (NumPad)", 0x6F}, {"* (NumPad)", 0x6A},
      {"- (NumPad)", 0x6D}, {"+ (NumPad)", 0x6B}, {"5 (NumPad) (VK_CLEAR)", 0x0C}, {"code 0x3D", 0x3D}};
  auto keyOf = [&](const std::string& name) -> uint32_t {
    if (name.size() == 1 && (std::isupper(static_cast<unsigned char>(name[0])) || std::isdigit(static_cast<unsigned char>(name[0]))))
      return static_cast<uint8_t>(name[0]);
    if (name.size() >= 2 && name[0] == 'F' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
      const int n = std::stoi(name.substr(1));
      if (n >= 1 && n <= 24) return 0x70 + n - 1;
    }
    const auto it = named.find(name);
    if (it == named.end()) throw EError("unknown key \"" + name + "\"");
    return it->second;
  };
  std::string first = text, second;
  if (const size_t comma = text.find(", "); comma != std::string::npos) {
    first = text.substr(0, comma);
    second = text.substr(comma + 2);
  }
  uint32_t shift = 0;
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : {std::pair<std::string, uint32_t>{"Ctrl+", 4}, {"Shift+", 1}, {"Alt+", 2}}) {
      if (first.size() > prefix.size() && first.compare(0, prefix.size(), prefix) == 0) {
        shift |= bit;
        first.erase(0, prefix.size());
        more = true;
      }
    }
  }
  uint32_t code = shift | keyOf(first) << 8;
  if (!second.empty()) code |= keyOf(second) << 16;
  return code;
}

TCommandRegistryOutput CompileCommandRegistry(const std::string& file) {
  std::vector<TRow> rows;
  std::vector<uint32_t> prefixKeys;
  std::vector<int32_t> namedGlyphs;
  std::vector<std::pair<std::string, std::vector<int32_t>>> categories;
  std::set<std::string> names;
  for (TLine& line : ReadLines(file)) {
    line.SkipBlanks();
    if (std::isalpha(static_cast<unsigned char>(line.Text[line.Pos]))) {
      const std::string kind = Word(line);
      if (kind == "prefix") {
        TRow row;
        ParseAttributes(line, row);
        prefixKeys = row.Keys;
      } else if (kind == "glyph") {
        namedGlyphs.push_back(line.Number32());
      } else if (kind == "category") {
        std::pair<std::string, std::vector<int32_t>> category{line.Quoted(), {}};
        while (!line.AtEnd()) category.second.push_back(line.Number32());
        if (category.second.size() > CategoryLength) line.Fail("a category holds at most 83 commands");
        categories.push_back(std::move(category));
      } else {
        line.Fail("unknown entry " + kind);
      }
      continue;
    }
    TRow row;
    row.Command = line.Number32();
    if (!rows.empty() && static_cast<uint32_t>(row.Command) <= static_cast<uint32_t>(rows.back().Command))
      line.Fail("commands must be in ascending order");
    row.Name = Word(line);
    if (!names.insert(row.Name).second) line.Fail("the name " + row.Name + " is used twice");
    row.Caption = line.Quoted();
    row.Hint = line.Quoted();
    if (row.Caption.size() > 255 || row.Hint.size() > 255) line.Fail("a text holds at most 255 bytes");
    if (row.Caption.size() > MaxMenuCaption) line.Fail("a caption holds at most 253 bytes");
    ParseAttributes(line, row);
    if (row.Enable.empty()) line.Fail("every command needs its enable rule");
    if (row.Hint.empty()) line.Fail("every command needs a hint");
    rows.push_back(std::move(row));
  }
  if (categories.size() != CategoryCount) throw EError(file + ": there must be 8 categories");
  std::set<int32_t> known;
  for (const TRow& row : rows) known.insert(row.Command);
  for (const auto& category : categories)
    for (int32_t command : category.second)
      if (!known.count(command)) throw EError(file + ": category " + category.first + " names unknown command " + std::to_string(command));

  TCommandRegistryOutput out;
  std::vector<std::pair<int32_t, std::string>> captions, hints;
  for (const TRow& row : rows) {
    if (!row.Caption.empty()) captions.emplace_back(row.Command, row.Caption);
    hints.emplace_back(row.Command, row.Hint);
  }
  out.Resources.emplace_back("MENUCOMMANDS", "COMMANDHINTS", WriteResourceTextTable(captions));
  out.Resources.emplace_back("COMMANDHINTS", "COMMANDHINTS", WriteResourceTextTable(hints));

  // Eight rows of 83 commands, a shorter row ended by 0 (and padded with 0).
  std::vector<uint8_t> table;
  std::vector<std::pair<int32_t, std::string>> categoryNames;
  for (size_t i = 0; i < categories.size(); ++i) {
    for (size_t k = 0; k < CategoryLength; ++k)
      Append32(table, k < categories[i].second.size() ? static_cast<uint32_t>(categories[i].second[k]) : 0);
    categoryNames.emplace_back(static_cast<int32_t>(i), categories[i].first);
  }
  out.Resources.emplace_back("COMMANDCATEGORIES", "COMMANDCATEGORIES", std::move(table));
  out.Resources.emplace_back("COMMANDCATEGORYNAMES", "COMMANDCATEGORIES", WriteResourceTextTable(categoryNames));

  // Image 0 is the glyph of commands without one of their own.
  std::vector<uint32_t> glyphs{0};
  for (const TRow& row : rows)
    if (row.Glyph) glyphs.push_back(static_cast<uint32_t>(row.Command));
  for (int32_t g : namedGlyphs) glyphs.push_back(static_cast<uint32_t>(g));
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  std::vector<uint8_t> images;
  for (uint32_t g : glyphs) Append32(images, g);
  out.Resources.emplace_back("TOOLBARIMAGECOMMANDS", "TOOLBARIMAGECOMMANDS", std::move(images));

  // All key codes, then all commands; the prefix keys first, bound to 0.
  std::vector<std::pair<uint32_t, int32_t>> bindings;
  for (uint32_t key : prefixKeys) bindings.emplace_back(key, 0);
  for (const TRow& row : rows)
    for (uint32_t key : row.Keys) bindings.emplace_back(key, row.Command);
  std::set<uint32_t> seen;
  for (const auto& binding : bindings)
    if (!seen.insert(binding.first).second) throw EError(file + ": a key is bound twice");
  std::vector<uint8_t> hotKeys;
  for (const auto& binding : bindings) Append32(hotKeys, binding.first);
  for (const auto& binding : bindings) Append32(hotKeys, static_cast<uint32_t>(binding.second));
  out.Resources.emplace_back("HOTKEYTABLE", "HOTKEYTABLE", std::move(hotKeys));

  out.Header =
      "// Generated by the resource step from resources/Commands.txt; do not edit.\n"
      "// The number of every command, by its name in the registry.\n"
      "#pragma once\n\n#include <cstdint>\n\nnamespace tavelmir::cmd {\n\n";
  for (const TRow& row : rows)
    out.Header += "inline constexpr int32_t " + row.Name + " = " + std::to_string(row.Command) + ";\n";
  out.Header += "\n}  // namespace tavelmir::cmd\n";
  out.RuleTable = "// Generated by the resource step from resources/Commands.txt; do not edit.\n";
  for (const TRow& row : rows)
    out.RuleTable += "{" + std::to_string(row.Command) + ", TEnableRule::" + row.Enable + ", TCheckRule::" + row.Check +
                     ", " + std::to_string(row.Argument) + "},\n";
  return out;
}

}  // namespace tavelmir
