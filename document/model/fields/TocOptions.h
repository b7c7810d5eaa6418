#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

// The settings a table of contents is built with and its field code holds.
// The options keep the last ones the user chose in their own stored form
// (TGenerateTOC_Options of foundation/settings/Options.h).
struct TTocOptions {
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
  bool operator==(const TTocOptions&) const = default;
};

}  // namespace tavelmir
