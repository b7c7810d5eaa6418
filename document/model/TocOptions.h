#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

// The table-of-contents settings, kept as the last ones used.
struct TGenerateTOC_Options {
  bool ShowPageNumbers = true;
  // Right-aligned numbers stand at a right tab stop after a tab; others
  // follow the entry after a blank.
  bool RightAlignPageNumbers = true;
  // Leader kind of that tab stop (0-based); 255 takes each entry paragraph's
  // last tab stop's leader, or 1 without one.
  uint8_t TabLeader = 1;
  int32_t Levels = 3;  // 1..9
  bool HasTitle = false;
  std::string Title;
  std::string StyleTemplate;
  std::string StyleSource;
  bool UpdateExisting = false;
  bool operator==(const TGenerateTOC_Options&) const = default;
};

}  // namespace tavelmir
