/*
 * Works out the character map's hit testing, its keyboard moves and the file names of symbol
 * clips. Codes run row by row from kFirstMapCode, so a row step is one column count.
 */
#include "dialogs/core/CharMapRules.h"

#include <algorithm>
#include <cstdio>

#include "document/model/Document.h"

namespace tavelmir {

int32_t TCharMapGeometry::CodeAt(int32_t x, int32_t y) const {
  x = std::clamp(x, kCharMapMargin, kCharMapMargin + GridWidth() - 1);
  y = std::clamp(y, kCharMapMargin, kCharMapMargin + GridHeight() - 1);
  // The grid is one pixel wider than its cells for the frame: at the default size x can reach 504
  // past the margin, and 504 / 18 gives column 28, brought back to 27.
  const int32_t column = std::min((x - kCharMapMargin) / CellWidth, kCharMapColumns - 1);
  const int32_t row = (y - kCharMapMargin) / CellHeight;
  int32_t code = kFirstMapCode + row * kCharMapColumns + column;
  // The grid's bottom frame line lies below the last row.
  if (code > kLastMapCode) code -= kCharMapColumns;
  return code;
}

// Returning 0 for no move is unambiguous, as the map starts at 32. The page keys keep the column:
// from 100, PageUp gives 44 and PageDown 240.
int32_t CharMapMove(int32_t s, TCharMapKey key) {
  switch (key) {
    case TCharMapKey::Left: return s > kFirstMapCode ? s - 1 : 0;
    case TCharMapKey::Right: return s < kLastMapCode ? s + 1 : 0;
    case TCharMapKey::Up: return s >= kFirstMapCode + kCharMapColumns ? s - kCharMapColumns : 0;
    case TCharMapKey::Down: return s <= kLastMapCode - kCharMapColumns ? s + kCharMapColumns : 0;
    case TCharMapKey::Home: return s != kFirstMapCode ? kFirstMapCode : 0;
    case TCharMapKey::End: return s != kLastMapCode ? kLastMapCode : 0;
    case TCharMapKey::PageUp:
      return s >= kFirstMapCode + kCharMapColumns ? kFirstMapCode + (s - kFirstMapCode) % kCharMapColumns : 0;
    case TCharMapKey::PageDown:
      return s <= kLastMapCode - kCharMapColumns
                 ? kFirstMapCode + (kCharMapRows - 1) * kCharMapColumns + (s - kFirstMapCode) % kCharMapColumns
                 : 0;
  }
  return 0;
}

std::string SymbolClipFileName(const std::string& fontName, int32_t code, bool symbolFont,
                               const std::string& languageName) {
  char digits[8];
  // The clamp holds the number to three digits, which fit the buffer with the terminator.
  std::snprintf(digits, sizeof digits, "%03d", std::clamp(code, 0, 999));
  std::string name = symbolFont ? fontName + " (#" + digits + ")"
                                : fontName + " (#" + digits + ", language - " + languageName + ")";
  SanitizeFileName(name, false);
  return name + ".rtf";
}

}  // namespace tavelmir
