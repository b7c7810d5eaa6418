// The character map's grid: 28 columns by 8 rows of the codes 32-255, the
// cell under a point, the keyboard moves and the name a symbol's clip gets.
#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

inline constexpr int32_t kCharMapColumns = 28;
inline constexpr int32_t kCharMapRows = 224 / kCharMapColumns;
inline constexpr int32_t kCharMapMargin = 10;
inline constexpr int32_t kFirstMapCode = 32;
inline constexpr int32_t kLastMapCode = 255;

struct TCharMapGeometry {
  int32_t CellWidth = 18;
  int32_t CellHeight = 21;
  // 18 x 21 pixels at 96 dots per inch.
  static TCharMapGeometry ForDpi(int32_t dpi) { return {dpi * 18 / 96, dpi * 21 / 96}; }
  int32_t GridWidth() const { return kCharMapColumns * CellWidth + 1; }
  int32_t GridHeight() const { return kCharMapRows * CellHeight + 1; }
  int32_t ControlWidth() const { return GridWidth() + 2 * kCharMapMargin; }
  int32_t ControlHeight() const { return GridHeight() + 2 * kCharMapMargin; }
  static int32_t ColumnOf(int32_t code) { return (code - kFirstMapCode) % kCharMapColumns; }
  static int32_t RowOf(int32_t code) { return (code - kFirstMapCode) / kCharMapColumns; }
  int32_t CellLeft(int32_t code) const { return kCharMapMargin + ColumnOf(code) * CellWidth; }
  int32_t CellTop(int32_t code) const { return kCharMapMargin + RowOf(code) * CellHeight; }
  bool InGrid(int32_t x, int32_t y) const {
    return x >= kCharMapMargin && x < kCharMapMargin + GridWidth() && y >= kCharMapMargin &&
           y < kCharMapMargin + GridHeight();
  }
  // The code of the cell under a point clamped into the grid: never above 255.
  int32_t CodeAt(int32_t x, int32_t y) const;
};

enum class TCharMapKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// The code a key moves the selection to; 0 when the move would leave the grid.
int32_t CharMapMove(int32_t code, TCharMapKey key);

// The file name of a symbol's clip: "Font (#065).rtf", or with the language
// for a font that is not a symbol font; characters no file name may hold are replaced.
std::string SymbolClipFileName(const std::string& fontName, int32_t code, bool symbolFont,
                               const std::string& languageName);

}  // namespace tavelmir
