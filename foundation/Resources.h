#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelmir {

// The program's built-in data: the files of resources/, turned into bytes
// compiled into the program by the build's resource step.
struct TResourceEntry {
  const char* Name;
  const char* Type;
  const uint8_t* Data;
  size_t Size;
};

// The table the resource step generates.
std::span<const TResourceEntry> BuiltInResources();

// A resource's bytes; empty (no data, size 0) when there is no such resource.
struct TResourceData {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  bool Empty() const { return Size == 0; }
};

// Names and types compare without regard to ASCII case.
TResourceData GetResource(std::string_view name, std::string_view type);
// False when anything fails; the old file is kept then.
bool SaveResourceToFile(std::string_view name, std::string_view type, const std::string& fileName);

// Command text tables (type "COMMANDHINTS": "COMMANDHINTS", "MENUCOMMANDS")
// and the event display names ("EVENTNAMES"): u32 count N, N u32 ids, N u32
// entries ((text offset << 8) + length), then the texts. Every reader checks
// the whole table first and raises EError for one that is truncated or whose
// entries point outside it.
void CheckResourceTextTable(TResourceData table);
// Binary search over ascending ids; empty when absent.
std::string FindResourceText(TResourceData table, int32_t id);
// Every text with its id, in table order.
std::vector<std::pair<int32_t, std::string>> LoadResourceTextTable(TResourceData table);

}  // namespace tavelmir
