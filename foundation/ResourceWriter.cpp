// The writers of the program's binary resource formats. Also compiled into
// the build's resource compiler, so it depends on nothing but the standard
// library and the error classes.
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/ResourceMenus.h"

namespace tavelmir {

namespace {

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes depth first: one length byte, the caption, the command as four bytes, then the submenu if
// there is one. The outermost call passes depth 1, so exactly MaxMenuDepth levels are accepted.
void WriteItems(std::vector<uint8_t>& out, const std::vector<TMenuItem>& items, int depth) {
  if (depth > MaxMenuDepth) throw EError("A menu nests deeper than " + std::to_string(MaxMenuDepth) + " levels");
  for (const TMenuItem& item : items) {
    if (item.Caption.size() > MaxMenuCaption)
      throw EError("The menu caption \"" + item.Caption.substr(0, 40) + "...\" is longer than " +
                   std::to_string(MaxMenuCaption) + " bytes");
    // The length has a single byte, so MaxMenuCaption must never be raised above 255.
    out.push_back(static_cast<uint8_t>(item.Caption.size()));
    out.insert(out.end(), item.Caption.begin(), item.Caption.end());
    AppendU32(out, static_cast<uint32_t>(item.Command));
    // A leaf gets no markers, so the marker byte alone tells a reader that a submenu follows.
    if (!item.Items.empty()) {
      out.push_back(MenuSubmenuBegin);
      WriteItems(out, item.Items, depth + 1);
      out.push_back(MenuSubmenuEnd);
    }
  }
}

}  // namespace

std::vector<uint8_t> WriteMenuData(const std::vector<TMenuItem>& items) {
  std::vector<uint8_t> out;
  WriteItems(out, items, 1);
  return out;
}

// Ids are written in the order given. FindResourceText searches by halves, so pass them ascending.
std::vector<uint8_t> WriteResourceTextTable(const std::vector<std::pair<int32_t, std::string>>& entries) {
  std::vector<uint8_t> out;
  AppendU32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& entry : entries) AppendU32(out, static_cast<uint32_t>(entry.first));
  // The texts start after the count and two 4-byte arrays: for two entries at 4 + 16 = 20.
  size_t offset = 4 + 8 * entries.size();
  for (const auto& entry : entries) {
    if (entry.second.size() > 255) throw EError("The text of " + std::to_string(entry.first) + " is longer than 255 bytes");
    if (offset + entry.second.size() >= (size_t{1} << 24)) throw EError("A text table is larger than 16 MB");
    // The offset has the upper 24 bits, hence the 16 MB limit. Five bytes at offset 20 give (20 <<
    // 8) + 5 = 5125.
    AppendU32(out, static_cast<uint32_t>((offset << 8) + entry.second.size()));
    offset += entry.second.size();
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
  return out;
}

}  // namespace tavelmir
