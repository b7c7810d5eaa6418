#pragma once

// The program's own mouse cursors, drawn in code: 32 x 32 pixel shapes of
// black, white, transparent and inverting pixels with a hot spot.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

enum class TCursorPixel : std::uint8_t { Clear, Black, White, Invert };

struct TCursorShape {
  static constexpr std::int32_t kSize = 32;
  TPoint HotSpot;
  std::array<TCursorPixel, kSize * kSize> Pixels{};
  TCursorPixel At(std::int32_t x, std::int32_t y) const { return Pixels[static_cast<std::size_t>(y * kSize + x)]; }
  TCursorPixel& At(std::int32_t x, std::int32_t y) { return Pixels[static_cast<std::size_t>(y * kSize + x)]; }
};

constexpr int kCursorCount = 40;   // numbers 0-39; 1-38 are the program's
constexpr int kFirstCursor = 1;
constexpr int kLastCursor = 38;

// The resource name of a cursor number ("NormalCaret" for 1, ...), empty when
// the number names none.
std::string_view CursorResourceName(int number);
// The shape of cursor 1-38; throws EError for any other number.
TCursorShape MakeCursorShape(int number);

}  // namespace tavelmir
