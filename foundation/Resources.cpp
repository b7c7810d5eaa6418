/*
 * Finds built-in resources by name and type, saves them to files and reads the text tables packed
 * in some of them. A TResourceData is only a view of bytes owned elsewhere, while the texts handed
 * out are copies. Both text readers first answer an empty table with an empty result, then run
 * CheckResourceTextTable, and only then follow offsets without further checks.
 */
#include "foundation/Resources.h"

#include "foundation/Errors.h"
#include "platform/Files.h"
#include "foundation/Memory.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {


[[noreturn]] void Damaged(const std::string& why) { throw EError("A built-in text table is damaged: " + why); }

uint32_t CountOf(TResourceData table) {
  if (table.Size < 4) Damaged("it is shorter than its header");
  // Unsigned, so a count with its top bit set becomes huge and fails the size check instead of
  // turning negative.
  return static_cast<uint32_t>(ReadIntegerLE(table.Data));
}

}  // namespace

// A linear search; of several entries with the same name and type the first wins.
TResourceData GetResource(std::string_view name, std::string_view type) {
  for (const TResourceEntry& entry : BuiltInResources())
    if (SameTextAscii(entry.Name, name) && SameTextAscii(entry.Type, type)) return {entry.Data, entry.Size};
  return {};
}

bool SaveResourceToFile(std::string_view name, std::string_view type, const std::string& fileName) {
  const TResourceData data = GetResource(name, type);
  // A resource of size 0 counts as missing, and no file is written for it.
  if (data.Empty()) return false;
  try {
    ReplaceFileContents(fileName, std::string_view(reinterpret_cast<const char*>(data.Data), data.Size));
    return true;
  } catch (const EError&) {
    return false;
  }
}

void CheckResourceTextTable(TResourceData table) {
  // 64 bits keep 4 + 8 * count from wrapping: even the largest count gives 34359738364, which is
  // then compared honestly with the size.
  const uint64_t count = CountOf(table);
  if (4 + 8 * count > table.Size) Damaged("it holds fewer entries than it counts");
  for (uint64_t i = 0; i < count; ++i) {
    const auto entry = static_cast<uint32_t>(ReadIntegerLE(table.Data + 4 + 4 * count + 4 * i));
    const uint64_t offset = entry >> 8, length = entry & 0xFF;
    // With two entries no text may start before byte 20. The order of the ids is not checked here.
    if (offset < 4 + 8 * count || offset + length > table.Size) Damaged("an entry points outside the table");
  }
}

std::string FindResourceText(TResourceData table, int32_t id) {
  if (table.Empty()) return {};
  CheckResourceTextTable(table);
  const uint32_t count = CountOf(table);
  // Signed, so that a count of 0 makes high -1 and the loop is skipped.
  int64_t low = 0, high = static_cast<int64_t>(count) - 1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    // Ids compare as signed numbers, so -1 has to stand before 0 in the table.
    const int32_t found = ReadIntegerLE(table.Data + 4 + 4 * middle);
    if (found < id) {
      low = middle + 1;
    } else if (found > id) {
      high = middle - 1;
    } else {
      // The reverse of the writer's packing: 5125 gives offset 20 and length 5.
      const auto entry = static_cast<uint32_t>(ReadIntegerLE(table.Data + 4 + 4 * uint64_t{count} + 4 * middle));
      return std::string(reinterpret_cast<const char*>(table.Data) + (entry >> 8), entry & 0xFF);
    }
  }
  // An id whose text is empty gives the same result as an absent id.
  return {};
}

std::vector<std::pair<int32_t, std::string>> LoadResourceTextTable(TResourceData table) {
  std::vector<std::pair<int32_t, std::string>> texts;
  if (table.Empty()) return texts;
  CheckResourceTextTable(table);
  const uint64_t count = CountOf(table);
  // Reserved only after the check, when the count is known to fit the table's size.
  texts.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const int32_t id = ReadIntegerLE(table.Data + 4 + 4 * i);
    const auto entry = static_cast<uint32_t>(ReadIntegerLE(table.Data + 4 + 4 * count + 4 * i));
    texts.emplace_back(id, std::string(reinterpret_cast<const char*>(table.Data) + (entry >> 8), entry & 0xFF));
  }
  return texts;
}

}  // namespace tavelmir
