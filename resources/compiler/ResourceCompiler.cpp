// Turns the text forms of resources/ into a C++ source holding their bytes.
//   rescomp OUTPUT.cpp ITEM...
// ITEM is one of
//   menu:NAME:FILE      a menu in the text form below, as "_MENU" resource NAME
//   registry:FILE:DIR   the command registry: "MENUCOMMANDS" and "COMMANDHINTS" (type
//                       "COMMANDHINTS"), "COMMANDCATEGORIES", "TOOLBARIMAGECOMMANDS" and
//                       "HOTKEYTABLE"; writes DIR/CommandNumbers.h and DIR/CommandRuleTable.inc
//   events:FILE         event display names: "EVENTNAMES" (type "EVENTNAMES")
//   raw:NAME:TYPE:FILE  the file's bytes as they are
//
// Text forms: one entry a line; "#" starts a comment line; texts stand in
// double quotes with \" \\ \r \n and \xHH escapes.
//   menu:     "caption" [command] ["{"]   an item, "{" opens its submenu
//             "-"  or  -                  a separator
//             "}"                         ends a submenu
//   registry: see resources/Commands.txt
//   events:   event "display text"        (in display order)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "TextLines.h"
#include "foundation/Errors.h"
#include "foundation/ResourceMenus.h"

using namespace tavelmir;

namespace {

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

// Written only when changed, so that an unchanged step rebuilds nothing.
void WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream old(path, std::ios::binary);
  std::string previous((std::istreambuf_iterator<char>(old)), {});
  if (previous == text) return;
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw EError("cannot write " + path);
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
      } else if (kind == "registry") {
        auto p = Split(item, 3);
        TCommandRegistryOutput registry = CompileCommandRegistry(p[1]);
        for (auto& [name, type, bytes] : registry.Resources) all.push_back({name, type, std::move(bytes)});
        WriteIfChanged(p[2] + "/CommandNumbers.h", registry.Header);
        WriteIfChanged(p[2] + "/CommandRuleTable.inc", registry.RuleTable);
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
    WriteIfChanged(argv[1], out.str());
  } catch (const std::exception& e) {
    std::cerr << "rescomp: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
