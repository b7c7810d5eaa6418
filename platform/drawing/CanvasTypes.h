#pragma once

// Plain geometry, colour and drawing-tool types of the drawing interface.
// Coordinates are device pixels; rectangles are half-open (Right and Bottom
// are outside), as on the platform the document painters were written for.

#include <cstdint>
#include <string>

namespace tavelmir {

// A colour as 0x00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}
constexpr std::uint8_t RedOf(TColor color) { return static_cast<std::uint8_t>(color & 0xFF); }
constexpr std::uint8_t GreenOf(TColor color) { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColor color) { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect Offset(std::int32_t dx, std::int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect RectOfSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  return {left, top, left + width, top + height};
}

// The intersection, or an empty rectangle at (0, 0) when they do not meet.
TRect IntersectRects(const TRect& a, const TRect& b);
bool RectsMeet(const TRect& a, const TRect& b);

enum class TPenStyle : std::uint8_t { Solid, Dot, Null };

struct TPen {
  TColor Color = kBlack;
  std::int32_t Width = 1;  // pixels; 0 and 1 both mean one pixel
  TPenStyle Style = TPenStyle::Solid;
  friend bool operator==(const TPen&, const TPen&) = default;
};

enum class TBrushStyle : std::uint8_t { Solid, Null };

struct TBrush {
  TColor Color = kWhite;
  TBrushStyle Style = TBrushStyle::Solid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

enum class TFontSizeUnit : std::uint8_t { Pixels, LayoutUnits };

// Layout units are 1/8 pixel at 100 % zoom.
constexpr std::int32_t kLayoutUnitsPerPixel = 8;

// A font as the canvas needs it; the font manager resolves family aliases.
struct TFontDesc {
  std::string Family = "Liberation Sans";
  std::int32_t Size = 16;  // em height in Unit
  TFontSizeUnit Unit = TFontSizeUnit::Pixels;
  bool Bold = false;
  bool Italic = false;
  std::uint8_t Charset = 0;

  double PixelSize() const {
    return Unit == TFontSizeUnit::Pixels ? Size : static_cast<double>(Size) / kLayoutUnitsPerPixel;
  }
  friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
};

enum class TBackMode : std::uint8_t { Transparent, Opaque };

enum class TFillMode : std::uint8_t { Alternate, Winding };

// How a blit combines source and destination: a plain copy, XOR of the
// source into the destination (only on images; printers get a plain copy),
// or a copy that leaves out the pixels of the bitmap's transparent colour.
enum class TRasterOp : std::uint8_t { Copy, Xor, Transparent };

}  // namespace tavelmir
