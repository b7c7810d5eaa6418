#pragma once

// Drawing routines that the painters of lines, pages and controls share:
// regions, dotted and two-tone lines, the wavy lines of spelling marks and
// wave underlines, dashed frames, etched separators, underline samples and a
// colour adapted to its background; and conversions between pictures.
// Every routine leaves the canvas's drawing state as it found it.

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/Memory.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

// The platform's control colours that some routines draw in.
struct TSystemColors {
  TColor ButtonShadow = MakeColor(0xA0, 0xA0, 0xA0);
  TColor ButtonHighlight = kWhite;
  TColor ButtonFace = MakeColor(0xF0, 0xF0, 0xF0);
};
// The program-wide set; the shell refreshes it when the desktop colours change.
TSystemColors& SystemColors();

// Geometry.
void ExcludeRectFromRegion(const TRect& rect, TRegion& region);
// Intersects rect with bounds in place, horizontally first (returning false at
// once, top and bottom untouched, when that is empty), then vertically.
bool ClipRectTo(TRect& rect, const TRect& bounds);
inline bool SamePoint(TPoint a, TPoint b) { return a == b; }

// Lines and marks, in pixels.
void DrawDotLineH2(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t y);
void DrawDotLineH3(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t y);
void DrawTwoToneDotLineH(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, TColor color2,
                         std::int32_t y);
void DrawTwoToneDotLineV(TCanvas& canvas, std::int32_t x, std::int32_t y1, TColor color, TColor color2,
                         std::int32_t y2);
void DrawDotPairsV(TCanvas& canvas, std::int32_t x, std::int32_t y1, TColor color, std::int32_t y2);

// The zigzag of a spelling mark; squiggles drawn with one origin join seamlessly.
std::vector<TPoint> SpellingLinePoints(std::int32_t x1, std::int32_t x2, std::int32_t origin, std::int32_t y);
void DrawSpellingLine(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t origin,
                      std::int32_t y);

struct TWave {
  std::int32_t X1 = 0, X2 = 0;
  std::int32_t Thickness = 1, Amplitude = 1, Period = 6;
  std::int32_t Origin = 0;
  std::int32_t Y = 0;
};
// The polyline of a wave, and the band it is clipped to (whole rows).
std::vector<TPoint> WavePoints(const TWave& wave);
TRect WaveBand(const TWave& wave);
void DrawWave(TCanvas& canvas, const TWave& wave, TColor color);

// Dashes of 4 pixels every 8 around the rectangle's border, clockwise from
// the top-left corner, the pattern running on around the corners; pixels at
// negative coordinates are left out. Right and bottom are exclusive.
std::vector<TRect> DashedFrameRects(const TRect& frame);
void DrawDashedFrame(TCanvas& canvas, const TRect& frame, TColor color);

void DrawEtchedLineH(TCanvas& canvas, std::int32_t x1, std::int32_t x2, std::int32_t y);

enum class TSampleAlignment : std::uint8_t { Left, Centered };
// A sample of an underline kind in the brush colour on the rectangle's middle row.
void DrawUnderlineSample(TCanvas& canvas, const TRect& rect, std::int32_t kind, TSampleAlignment alignment);

// The colour in which `color` shows on `background`; on white, the colour itself.
TColor AdaptColorToBackground(TColor color, TColor background);

// Pictures.

// The distinct colours of the bitmap, from the bottom row up and right to
// left, stopping after the row in which more than 256 were found; a
// transparent bitmap adds white.
std::vector<TColor> CollectColors(const TBitmap& bitmap);
// A bitmap of at most 256 colours becomes a palette bitmap of 1, 4 or 8 bits
// (palette in collection order, the transparent colour stored as white);
// one with more colours is left alone. Returns whether it changed.
bool ReduceBitmapToPalette(TBitmap& bitmap);
// A quarter turn: pixel (x, y) goes to (y, width - 1 - x).
void RotateBitmap90(TBitmap& bitmap);
// Every colour byte b becomes b + (255 - b) x 7 / 10: 70 % toward white.
void LightenBitmap(TBitmap& bitmap);

// A picture that can play itself onto a canvas (metafiles).
class TPlayablePicture {
 public:
  virtual ~TPlayablePicture() = default;
  // The picture's frame in hundredths of a millimetre.
  virtual TSize FrameSize() const = 0;
  virtual void Play(TCanvas& canvas, const TRect& rect) = 0;
};

// The screen that frame sizes convert to.
struct TScreenDevice {
  std::int32_t WidthPixels = 1920, HeightPixels = 960;
  std::int32_t WidthMillimetres = 508, HeightMillimetres = 254;  // 96 dpi
};

// The bitmap gets `size`, or when that is 0 the picture's frame in device
// pixels (at least 1 each way); it is filled white, the picture played into it
// and the result reduced to a palette when it can be.
void DrawMetafileToBitmap(TPlayablePicture& picture, TBitmap& bitmap, TSize size,
                          const TScreenDevice& screen = {});
// The same into a new bitmap, as BMP file bytes; none when anything fails.
std::optional<TMemory> MetafileToBitmapData(TPlayablePicture& picture, TSize size,
                                            const TScreenDevice& screen = {});

}  // namespace tavelmir
