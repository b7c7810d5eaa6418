// Turns the text forms of resources/ into a C++ source holding their bytes.
//   rescomp OUTPUT.cpp ITEM...
// ITEM is one of
//   menu:NAME:FILE      a menu in the text form below, as "_MENU" resource NAME
//   commands:FILE       command texts: "MENUCOMMANDS" and "COMMANDHINTS" (type "COMMANDHINTS")
//   events:FILE         event display names: "EVENTNAMES" (type "EVENTNAMES")
//   raw:NAME:TYPE:FILE  the file's bytes as they are
//
// Text forms: one entry a line; "#" starts a comment line; texts stand in
// double quotes with \" \\ \r \n and \xHH escapes.
//   menu:     "caption" [command] ["{"]   an item, "{" opens its submenu
//             "-"  or  -                  a separator
//             "}"                         ends a submenu
//   commands: command "menu caption" "hint"
//   events:   event "display text"        (in display order)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/ResourceMenus.h"

using namespace tavelmir;

namespace {

struct TLine {
  std::string File;
  int Number;
  std::string Text;
  size_t Pos = 0;

  [[noreturn]] void Fail(const std::string& message) const {
    throw EError(File + ":" + std::to_string(Number) + ": " + message);
  }
  void SkipBlanks() {
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return Pos >= Text.size();
  }
  bool Peek(char c) {
    SkipBlanks();
    return Pos < Text.size() && Text[Pos] == c;
  }
  std::string Quoted() {
    SkipBlanks();
    if (Pos >= Text.size() || Text[Pos] != '"') Fail("a text in double quotes was expected");
    std::string out;
    for (++Pos; Pos < Text.size(); ++Pos) {
      char c = Text[Pos];
      if (c == '"') {
        ++Pos;
        return out;
      }
      if (c == '\\' && Pos + 1 < Text.size()) {
        c = Text[++Pos];
        if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == 'x' && Pos + 2 < Text.size()) {
          out += static_cast<char>(std::stoi(Text.substr(Pos + 1, 2), nullptr, 16));
          Pos += 2;
        } else out += c;
        continue;
      }
      out += c;
    }
    Fail("a text is not closed");
  }
  int32_t Number32() {
    SkipBlanks();
    size_t used = 0;
    long long value = 0;
    try {
      value = std::stoll(Text.substr(Pos), &used, 10);
    } catch (...) {
      Fail("a number was expected");
    }
    if (value < INT32_MIN || value > UINT32_MAX) Fail("the number does not fit 32 bits");
    Pos += used;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
};

std::vector<TLine> ReadLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EError("cannot read " + file);
  std::vector<TLine> lines;
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    TLine line{file, n, text};
    if (line.AtEnd() || line.Peek('#')) continue;
    lines.push_back(line);
  }
  return lines;
}

std::vector<uint8_t> CompileMenu(const std::string& file) {
  TMenuItem root;
  std::vector<TMenuItem*> stack{&root};
  for (TLine& line : ReadLines(file)) {
    if (line.Peek('}')) {
      ++line.Pos;
      if (stack.size() == 1) line.Fail("\"}\" without a submenu to end");
      stack.pop_back();
    } else if (line.Peek('-')) {
      ++line.Pos;
      TMenuItem separator;
      separator.Caption = "-";
      stack.back()->Items.push_back(separator);
    } else {
      TMenuItem item;
      item.Caption = line.Quoted();
      if (item.Caption.size() > MaxMenuCaption) line.Fail("a caption holds at most 253 bytes");
      if (!line.AtEnd() && !line.Peek('{')) item.Command = line.Number32();
      const bool opens = line.Peek('{');
      if (opens) ++line.Pos;
      stack.back()->Items.push_back(item);
      if (opens) stack.push_back(&stack.back()->Items.back());
    }
    if (!line.AtEnd()) line.Fail("unexpected text after the entry");
  }
  if (stack.size() != 1) throw EError(file + ": a submenu is not closed");
  return WriteMenuData(root.Items);
}

void CompileCommands(const std::string& file, std::vector<uint8_t>& captions, std::vector<uint8_t>& hints) {
  std::vector<std::pair<int32_t, std::string>> captionList, hintList;
  for (TLine& line : ReadLines(file)) {
    const int32_t id = line.Number32();
    if (!captionList.empty() && id <= captionList.back().first) line.Fail("commands must be in ascending order");
    captionList.emplace_back(id, line.Quoted());
    hintList.emplace_back(id, line.Quoted());
    if (!line.AtEnd()) line.Fail("unexpected text after the entry");
  }
  captions = WriteResourceTextTable(captionList);
  hints = WriteResourceTextTable(hintList);
}

std::vector<uint8_t> CompileEvents(const std::string& file) {
  std::vector<std::pair<int32_t, std::string>> list;
  for (TLine& line : ReadLines(file)) {
    const int32_t id = line.Number32();
    list.emplace_back(id, line.Quoted());
    if (!line.AtEnd()) line.Fail("unexpected text after the entry");
  }
  return WriteResourceTextTable(list);
}

std::vector<uint8_t> ReadRaw(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EError("cannot read " + file);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& item, size_t parts) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() + 1 < parts) {
    const size_t colon = item.find(':', start);
    if (colon == std::string::npos) throw EError("bad argument " + item);
    out.push_back(item.substr(start, colon - start));
    start = colon + 1;
  }
  out.push_back(item.substr(start));
  return out;
}

struct TCompiled {
  std::string Name, Type;
  std::vector<uint8_t> Bytes;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: rescomp OUTPUT.cpp ITEM...\n";
    return 2;
  }
  try {
    std::vector<TCompiled> all;
    for (int i = 2; i < argc; ++i) {
      const std::string item = argv[i];
      const std::string kind = item.substr(0, item.find(':'));
      if (kind == "menu") {
        auto p = Split(item, 3);
        all.push_back({p[1], "_MENU", CompileMenu(p[2])});
      } else if (kind == "commands") {
        auto p = Split(item, 2);
        TCompiled captions{"MENUCOMMANDS", "COMMANDHINTS", {}}, hints{"COMMANDHINTS", "COMMANDHINTS", {}};
        CompileCommands(p[1], captions.Bytes, hints.Bytes);
        all.push_back(std::move(captions));
        all.push_back(std::move(hints));
      } else if (kind == "events") {
        auto p = Split(item, 2);
        all.push_back({"EVENTNAMES", "EVENTNAMES", CompileEvents(p[1])});
      } else if (kind == "raw") {
        auto p = Split(item, 4);
        all.push_back({p[1], p[2], ReadRaw(p[3])});
      } else {
        throw EError("unknown item " + item);
      }
    }
    std::ostringstream out;
    out << "// Generated by the resource step from resources/; do not edit.\n"
        << "#include \"foundation/Resources.h\"\n\nnamespace tavelmir {\nnamespace {\n";
    for (size_t r = 0; r < all.size(); ++r) {
      out << "const uint8_t Data" << r << "[] = {";
      for (size_t b = 0; b < all[r].Bytes.size(); ++b) out << (b % 20 ? "" : "\n ") << ' ' << int(all[r].Bytes[b]) << ',';
      if (all[r].Bytes.empty()) out << "0";
      out << "\n};\n";
    }
    out << "const TResourceEntry Entries[] = {\n";
    for (size_t r = 0; r < all.size(); ++r)
      out << "  {\"" << all[r].Name << "\", \"" << all[r].Type << "\", Data" << r << ", " << all[r].Bytes.size() << "},\n";
    if (all.empty()) out << "  {\"\", \"\", nullptr, 0},\n";
    out << "};\n}  // namespace\n\nstd::span<const TResourceEntry> BuiltInResources() { return {Entries, "
        << all.size() << "}; }\n\n}  // namespace tavelmir\n";
    // Written only when changed, so that an unchanged step rebuilds nothing.
    const std::string text = out.str();
    std::ifstream old(argv[1], std::ios::binary);
    std::string previous((std::istreambuf_iterator<char>(old)), {});
    if (previous != text) {
      std::ofstream file(argv[1], std::ios::binary);
      file << text;
      if (!file) throw EError(std::string("cannot write ") + argv[1]);
    }
  } catch (const std::exception& e) {
    std::cerr << "rescomp: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
