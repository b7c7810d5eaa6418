// The ranges of command numbers and the group each belongs to.
#pragma once

#include <cstdint>
#include <optional>

namespace tavelmir {

enum class TCommandGroup : uint8_t {
  File,            // 100-2999
  Edit,            // 3000-5999
  View,            // 6000-8999
  Paragraph,       // 9000-11999
  Font,            // 12000-14999
  Format,          // 15000-17999
  Window,          // 90000-92999
  Help,            // 100000-102999
  FileValue,       // 200000-202999
  EditValue,       // 203000-205999
  ViewValue,       // 206000-208999
  ParagraphValue,  // 209000-211999
  FontValue,       // 212000-214999
};
inline constexpr int CommandGroupCount = 13;

// No group for numbers outside every range.
std::optional<TCommandGroup> GroupOfCommand(int32_t command);
inline bool IsValueGroup(TCommandGroup group) { return group >= TCommandGroup::FileValue; }

}  // namespace tavelmir
