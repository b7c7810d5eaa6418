/*
 * Draws the small line work of the program (dotted, wavy, dashed and etched lines, underline
 * samples) and changes bitmaps and colours. The wave, spelling line and dashed frame are split in
 * two: one function computes points or rectangles without a canvas, another paints them. The
 * bitmap routines work on the caller's bitmap, and those that change its size or depth build a new
 * one and move it in at the end. Playing a metafile goes through a white 24-bit bitmap that is
 * then reduced to a palette where its colours allow.
 */
#include "foundation/drawing/DrawingRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "platform/drawing/BitmapBmp.h"
#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

namespace {

// C++ division cuts toward zero, so the quotient is lowered by one when the signs differ and a
// remainder is left: -7 by 6 gives -1, corrected to -2.
std::int32_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<std::int32_t>(q);
}

// Rounding up is rounding the negated value down: 7 by 6 becomes -(-2) = 2.
std::int32_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }


// A band as tall as asked and as wide as any canvas.
TRect RowBand(std::int32_t top, std::int32_t bottom) {
  // A quarter of the range leaves room for the width, 2 * kFar, to fit in 32 bits.
  constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max() / 4;
  return {-kFar, top, kFar, bottom};
}

}  // namespace

// One instance shared by all callers and returned by reference, so a change made through it is
// seen everywhere.
TSystemColors& SystemColors() {
  static TSystemColors colors;
  return colors;
}

void ExcludeRectFromRegion(const TRect& rect, TRegion& region) { region = region.Subtracted(TRegion(rect)); }

// A false result can leave Top and Bottom unclipped, so rect is to be used only after true.
// Rectangles that merely touch count as not overlapping.
bool ClipRectTo(TRect& rect, const TRect& bounds) {
  rect.Left = std::max(rect.Left, bounds.Left);
  rect.Right = std::min(rect.Right, bounds.Right);
  if (rect.Right <= rect.Left) return false;
  rect.Top = std::max(rect.Top, bounds.Top);
  rect.Bottom = std::min(rect.Bottom, bounds.Bottom);
  return rect.Bottom > rect.Top;
}

namespace {

void DrawDotLineH(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t y,
                  std::int32_t step) {
  // The counter is 64 bits wide because the step past an x2 near the 32-bit limit would overflow.
  // x2 itself is included.
  for (std::int64_t x = x1; x <= x2; x += step) canvas.SetPixel({static_cast<std::int32_t>(x), y}, color);
}

// The five-pixel pattern of the two-tone lines: second colour, first, second, first, first.
TColor TwoToneColor(int i, TColor color, TColor color2) { return (i == 0 || i == 2) ? color2 : color; }

}  // namespace

void DrawDotLineH2(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t y) {
  DrawDotLineH(canvas, x1, x2, color, y, 2);
}

void DrawDotLineH3(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t y) {
  DrawDotLineH(canvas, x1, x2, color, y, 3);
}

void DrawTwoToneDotLineH(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, TColor color2,
                         std::int32_t y) {
  // A pattern that begins at or before x2 is drawn whole, so the line can reach up to four pixels
  // further: 0 to 5 paints pixels 0 to 9.
  for (std::int64_t x = x1; x <= x2; x += 5)
    for (int i = 0; i < 5; ++i)
      canvas.SetPixel({static_cast<std::int32_t>(x + i), y}, TwoToneColor(i, color, color2));
}

// Note the order of the parameters: the end of the line, y2, comes after the colours.
void DrawTwoToneDotLineV(TCanvas& canvas, std::int32_t x, std::int32_t y1, TColor color, TColor color2,
                         std::int32_t y2) {
  for (std::int64_t y = y1; y <= y2; y += 5)
    for (int i = 0; i < 5; ++i)
      canvas.SetPixel({x, static_cast<std::int32_t>(y + i)}, TwoToneColor(i, color, color2));
}

void DrawDotPairsV(TCanvas& canvas, std::int32_t x, std::int32_t y1, TColor color, std::int32_t y2) {
  for (std::int64_t y = y1; y <= y2; y += 5) {
    canvas.SetPixel({x, static_cast<std::int32_t>(y)}, color);
    canvas.SetPixel({x, static_cast<std::int32_t>(y + 2)}, color);
  }
}

// A zigzag with a period of 4 pixels, one pixel above and below y. Its phase is counted from
// origin and not from x1, so pieces of one line drawn separately join without a break. From 1 to 6
// with origin 0 the points are at x = 1, 2, 4, 6 and 6.
std::vector<TPoint> SpellingLinePoints(std::int32_t x1, std::int32_t x2, std::int32_t origin, std::int32_t y) {
  auto at = [&](std::int64_t x) {
    const std::int64_t d = std::llabs(x - origin) % 4;
    return TPoint{static_cast<std::int32_t>(x), d == 0 ? y - 1 : d == 2 ? y + 1 : y};
  };
  std::vector<TPoint> points{at(x1)};
  std::int64_t x = x1 + 1;
  // Moves to an even distance from origin, where the zigzag turns; the odd positions between lie
  // on the straight parts.
  if ((x - origin) % 2 != 0) ++x;
  for (; x <= x2; x += 2) points.push_back(at(x));
  points.push_back(at(x2));
  return points;
}

void DrawSpellingLine(TCanvas& canvas, std::int32_t x1, std::int32_t x2, TColor color, std::int32_t origin,
                      std::int32_t y) {
  TCanvasStateGuard guard(canvas);
  canvas.SelectPen({color, 1, TPenStyle::Solid});
  canvas.Polyline(SpellingLinePoints(x1, x2, origin, y));
}

TRect WaveBand(const TWave& wave) {
  // The bottom is exclusive, hence the extra one: with Y 20, amplitude 1 and thickness 1 the band
  // is rows 16 to 24, four on each side of Y.
  return RowBand(wave.Y - 2 * wave.Amplitude - wave.Thickness - 1, wave.Y + 2 * wave.Amplitude + wave.Thickness + 2);
}

// The points cover whole periods counted from Origin and so reach past X1 and X2. With origin 0,
// period 6 and a line from 7 to 20 they run from 6 to 24 in steps of 3. Neighbouring pieces with
// the same origin therefore meet in phase.
std::vector<TPoint> WavePoints(const TWave& wave) {
  std::vector<TPoint> points;
  // A period below 1 would never advance; such a wave has no shape to draw.
  if (wave.Period < 1 || wave.X2 < wave.X1) return points;
  // Period 1 halves to 0, which would never end the loop.
  const std::int32_t step = std::max(1, wave.Period / 2);
  const std::int64_t start =
      wave.Origin + static_cast<std::int64_t>(FloorDiv(static_cast<std::int64_t>(wave.X1) - wave.Origin, wave.Period)) *
                        wave.Period;
  const std::int64_t end =
      wave.Origin + static_cast<std::int64_t>(CeilDiv(static_cast<std::int64_t>(wave.X2) - wave.Origin, wave.Period)) *
                        wave.Period;
  const bool splitApex = wave.Thickness >= 3 && wave.Period >= 3 && wave.Amplitude >= 3;
  const std::int32_t shift = wave.Thickness / 2;
  for (std::int64_t x = start; x <= end; x += step) {
    const bool low = (x - wave.Origin) % wave.Period == 0;
    const auto px = static_cast<std::int32_t>(x);
    if (!splitApex) {
      points.push_back({px, low ? wave.Y + wave.Amplitude : wave.Y - wave.Amplitude});
      continue;
    }
    // A thick pen would round the apex off beyond the amplitude: two points
    // a pen width apart, moved toward the centre line, keep it in the band.
    const std::int32_t y = low ? wave.Y + wave.Amplitude - shift : wave.Y - wave.Amplitude + shift;
    // For thickness 3 the two points are px - 1 and px + 1, and shift has moved them 1 pixel
    // toward Y.
    const std::int32_t left = px - (wave.Thickness - 1) / 2;
    points.push_back({left, y});
    points.push_back({left + wave.Thickness - 1, y});
  }
  return points;
}

void DrawWave(TCanvas& canvas, const TWave& wave, TColor color) {
  const std::vector<TPoint> points = WavePoints(wave);
  if (points.empty()) return;
  TCanvasStateGuard guard(canvas);
  // This limits the rows only. The wave overshoots at both ends, so a caller that needs exact ends
  // clips the sides itself, as DrawUnderlineSample does.
  canvas.IntersectClipRect(WaveBand(wave));
  canvas.SelectPen({color, std::max(1, wave.Thickness), TPenStyle::Solid});
  canvas.Polyline(points);
}

// Walks the one-pixel border clockwise from the top left corner and keeps the first four of each
// eight pixels, so the pattern runs on around the corners. A 6 x 6 frame has 20 border pixels and
// gives four rectangles: columns 0-3 on top, rows 3-5 on the right, column 4 at the bottom and
// rows 1-4 on the left.
std::vector<TRect> DashedFrameRects(const TRect& frame) {
  std::vector<TRect> out;
  if (frame.IsEmpty()) return out;
  const std::int32_t r = frame.Right - 1, b = frame.Bottom - 1;
  std::int64_t index = 0;
  auto visit = [&](std::int32_t x, std::int32_t y) {
    // The pixel is counted before the test for negative coordinates, so a frame partly off the
    // canvas keeps its dashes in place.
    const bool dash = index++ % 8 < 4;
    if (!dash || x < 0 || y < 0) return;
    if (!out.empty()) {
      TRect& last = out.back();
      // A pixel can join the last dash at either end, because the bottom and left sides are walked
      // backwards. A dash that turns a corner becomes two rectangles.
      if (last.Top == y && last.Bottom == y + 1 && (last.Right == x || last.Left == x + 1) && last.Width() < 4) {
        last.Left = std::min(last.Left, x);
        last.Right = std::max(last.Right, x + 1);
        return;
      }
      if (last.Left == x && last.Right == x + 1 && (last.Bottom == y || last.Top == y + 1) && last.Height() < 4) {
        last.Top = std::min(last.Top, y);
        last.Bottom = std::max(last.Bottom, y + 1);
        return;
      }
    }
    out.push_back({x, y, x + 1, y + 1});
  };
  for (std::int32_t x = frame.Left; x <= r; ++x) visit(x, frame.Top);
  for (std::int32_t y = frame.Top + 1; y <= b; ++y) visit(r, y);
  // Without this test a frame one row high would have its pixels visited twice; the next test does
  // the same for one column.
  if (b > frame.Top)
    for (std::int32_t x = r - 1; x >= frame.Left; --x) visit(x, b);
  if (r > frame.Left)
    for (std::int32_t y = b - 1; y > frame.Top; --y) visit(frame.Left, y);
  return out;
}

void DrawDashedFrame(TCanvas& canvas, const TRect& frame, TColor color) {
  for (const TRect& dash : DashedFrameRects(frame)) canvas.FillRect(dash, color);
}

void DrawEtchedLineH(TCanvas& canvas, std::int32_t x1, std::int32_t x2, std::int32_t y) {
  TCanvasStateGuard guard(canvas);
  // A dark line with a light one directly below looks engraved; together they take rows y and y +
  // 1.
  canvas.SelectPen({SystemColors().ButtonShadow, 1, TPenStyle::Solid});
  canvas.Line({x1, y}, {x2, y});
  canvas.SelectPen({SystemColors().ButtonHighlight, 1, TPenStyle::Solid});
  canvas.Line({x1, y + 1}, {x2, y + 1});
}

namespace {

struct TSegment {
  std::int32_t Offset, Length;
};

void DrawSegments(TCanvas& canvas, const TRect& rect, std::int32_t m, std::int32_t height, std::int32_t period,
                  std::initializer_list<TSegment> segments, TColor color) {
  // Repeats the segments every period pixels and cuts the last at the right edge. Period 14 with
  // {0, 8} and {10, 2} is a dash of 8, a gap of 2, a dot of 2 and a gap of 2.
  for (std::int64_t x = rect.Left; x < rect.Right; x += period)
    for (const TSegment& s : segments) {
      const std::int64_t left = x + s.Offset;
      const std::int64_t right = std::min<std::int64_t>(left + s.Length, rect.Right);
      if (left < right)
        canvas.FillRect({static_cast<std::int32_t>(left), m, static_cast<std::int32_t>(right), m + height}, color);
    }
}

void DrawSampleText(TCanvas& canvas, const TRect& rect, std::int32_t m, std::u32string_view text,
                    TSampleAlignment alignment, TColor color) {
  canvas.SetBackMode(TBackMode::Transparent);
  canvas.SetTextColor(color);
  const TSize extent = canvas.TextExtent(text);
  const std::int32_t x = alignment == TSampleAlignment::Centered ? rect.Left + (rect.Width() - extent.Width) / 2
                                                                 : rect.Left;
  // Here m is the middle of the text, while the line samples start at or near it.
  canvas.TextOut({x, m - extent.Height / 2}, text);
}

}  // namespace

void DrawUnderlineSample(TCanvas& canvas, const TRect& rect, std::int32_t kind, TSampleAlignment alignment) {
  // The colour comes from the brush the caller has set, and is read before any drawing changes the
  // canvas.
  const TColor color = canvas.Brush().Color;
  const std::int32_t m = rect.Top + rect.Height() / 2;
  TCanvasStateGuard guard(canvas);
  canvas.IntersectClipRect(rect);
  // Kinds drawn two pixels high; each shares a case with its thin counterpart, so the two patterns
  // cannot drift apart.
  const bool heavy = kind == 20 || kind == 23 || kind == 25 || kind == 26 || kind == 55;
  const std::int32_t h = heavy ? 2 : 1;
  switch (kind) {
    case 0: DrawSampleText(canvas, rect, m, U"(None)", alignment, color); break;
    case 2: DrawSampleText(canvas, rect, m, U"Words only", alignment, color); break;
    case 1: canvas.FillRect({rect.Left, m, rect.Right, m + 1}, color); break;
    case 6: canvas.FillRect({rect.Left, m, rect.Right, m + 2}, color); break;
    case 3:
      canvas.FillRect({rect.Left, m - 1, rect.Right, m}, color);
      canvas.FillRect({rect.Left, m + 1, rect.Right, m + 2}, color);
      break;
    case 4:
    case 20: DrawSegments(canvas, rect, m, h, 4, {{0, 2}}, color); break;
    case 7:
    case 23: DrawSegments(canvas, rect, m, h, 12, {{0, 8}}, color); break;
    case 9:
    case 25: DrawSegments(canvas, rect, m, h, 14, {{0, 8}, {10, 2}}, color); break;
    case 10:
    case 26: DrawSegments(canvas, rect, m, h, 18, {{0, 8}, {10, 2}, {14, 2}}, color); break;
    case 39:
    case 55: DrawSegments(canvas, rect, m, h, 20, {{0, 12}}, color); break;
    case 11:
    case 27: DrawWave(canvas, {rect.Left, rect.Right, kind == 11 ? 1 : 2, 1, 6, rect.Left, m}, color); break;
    case 43:
      DrawWave(canvas, {rect.Left, rect.Right, 1, 1, 6, rect.Left, m - 2}, color);
      DrawWave(canvas, {rect.Left, rect.Right, 1, 1, 6, rect.Left, m + 2}, color);
      break;
    // An unlisted kind draws nothing.
    default: break;
  }
}

// Treats the colour as ink: each channel's distance from white is taken off the background. On
// white this returns the colour itself; on a dark background the ink is added instead, so black on
// black comes out white.
TColor AdaptColorToBackground(TColor color, TColor background) {
  const int bg[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  const int fg[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
  // Dark means an average channel value below 128.
  const bool dark = bg[0] + bg[1] + bg[2] < 384;
  int excess = 0;
  int out[3] = {0, 0, 0};
  auto pass = [&](bool second) {
    for (int i = 0; i < 3; ++i) {
      const int b = bg[i];
      const int c = 255 - fg[i];
      if (dark && b + c < 256) {
        // Very dark channels get two and a half times the ink, since a small difference would
        // hardly show there: background 10 and colour 235 give 10 + 50 = 60.
        out[i] = b >= 32 ? b + c : std::min(255, b + RoundHalfEvenToInt32(c * 250 / 100.0));
      } else if (b < c) {
        if (b > 128) {
          out[i] = 0;
          // The ink that this channel could not take is kept in excess for the others.
          excess += c - b;
        } else {
          out[i] = std::min(255, b + c);
          excess += b + c - out[i];
        }
      } else {
        out[i] = b - c;
        if (second && excess > 0 && b != c) {
          const int taken = std::min(excess, out[i]);
          out[i] -= taken;
          excess -= taken;
        }
      }
    }
  };
  pass(false);
  // Runs again only when ink was left over; the channels that still have value then give some up
  // until excess is used.
  if (excess >= 1) pass(true);
  return MakeColor(static_cast<std::uint8_t>(out[2]), static_cast<std::uint8_t>(out[1]),
                   static_cast<std::uint8_t>(out[0]));
}

std::vector<TColor> CollectColors(const TBitmap& bitmap) {
  std::vector<TColor> colors;
  std::unordered_set<TColor> seen;
  // The limit is tested between rows, so the result can hold well over 256 colours. Callers need
  // only compare with 256. The order found, from the bottom right corner, becomes the palette
  // order.
  for (std::int32_t y = bitmap.Height() - 1; y >= 0 && colors.size() <= 256; --y)
    for (std::int32_t x = bitmap.Width() - 1; x >= 0; --x) {
      const TColor c = bitmap.GetPixel(x, y);
      if (seen.insert(c).second) colors.push_back(c);
    }
  // ReduceBitmapToPalette shows transparent pixels as white, so white is counted as well; this can
  // take a bitmap from 256 to 257 colours.
  if (bitmap.Transparent && seen.insert(kWhite).second) colors.push_back(kWhite);
  return colors;
}

bool ReduceBitmapToPalette(TBitmap& bitmap) {
  if (bitmap.IsEmpty()) return false;
  const std::vector<TColor> colors = CollectColors(bitmap);
  // Returns before anything is changed, so the caller keeps the bitmap as it was.
  if (colors.size() > 256) return false;
  // The smallest depth that holds the indexes: 2 colours fit 1 bit, 16 fit 4, and 17 need 8.
  const int bits = colors.size() <= 2 ? 1 : colors.size() <= 16 ? 4 : 8;
  TBitmap reduced(bitmap.Width(), bitmap.Height(), bits);
  std::unordered_map<TColor, std::uint32_t> index;
  // Built from the original colours. The palette entry of the transparent colour turns white
  // below, but its pixels are still looked up by their old colour.
  for (std::uint32_t i = 0; i < colors.size(); ++i) index.emplace(colors[i], i);
  reduced.Palette() = colors;
  if (bitmap.Transparent)
    for (TColor& c : reduced.Palette())
      if (c == bitmap.TransparentColor) c = kWhite;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) reduced.SetIndex(x, y, index.at(bitmap.GetPixel(x, y)));
  reduced.Transparent = bitmap.Transparent;
  reduced.TransparentColor = bitmap.Transparent ? kWhite : bitmap.TransparentColor;
  bitmap = std::move(reduced);
  return true;
}

// Turns counter-clockwise: the top right pixel (w - 1, 0) goes to (0, 0).
void RotateBitmap90(TBitmap& bitmap) {
  const std::int32_t w = bitmap.Width(), h = bitmap.Height();
  TBitmap turned(h, w, bitmap.BitCount());
  turned.Palette() = bitmap.Palette();
  // Up to 8 bits the indexes are copied along with the palette, so no colour has to be searched
  // for and equal palette entries stay distinct.
  const bool indexed = bitmap.BitCount() <= 8;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      if (indexed)
        turned.SetIndex(y, w - 1 - x, bitmap.GetIndex(x, y));
      else
        turned.SetPixel(y, w - 1 - x, bitmap.GetPixel(x, y));
    }
  turned.Transparent = bitmap.Transparent;
  turned.TransparentColor = bitmap.TransparentColor;
  bitmap = std::move(turned);
}

void LightenBitmap(TBitmap& bitmap) {
  // Moves a channel seven tenths of the way to white, rounding down: 0 becomes 178, 100 becomes
  // 208 and 255 stays.
  auto lighten = [](std::uint8_t b) { return static_cast<std::uint8_t>(b + (255 - b) * 7 / 10); };
  if (bitmap.BitCount() <= 8) {
    // Changing the palette lightens all pixels that use it, so the rows are left alone.
    for (TColor& c : bitmap.Palette()) c = MakeColor(lighten(RedOf(c)), lighten(GreenOf(c)), lighten(BlueOf(c)));
    return;
  }
  // The loop below needs 3 or 4 bytes a pixel; a fourth byte is not touched.
  const int bytes = bitmap.BitCount() / 8;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (std::int32_t x = 0; x < bitmap.Width(); ++x)
      for (int i = 0; i < 3; ++i) row[x * bytes + i] = lighten(row[x * bytes + i]);
  }
}

void DrawMetafileToBitmap(TPlayablePicture& picture, TBitmap& bitmap, TSize size, const TScreenDevice& screen) {
  // A size that is not positive asks for the picture's natural size on the given screen.
  if (size.Width <= 0 || size.Height <= 0) {
    const TSize frame = picture.FrameSize();
    auto toPixels = [](std::int64_t hundredthsMm, std::int64_t pixels, std::int64_t mm) {
      // 5000 hundredths of a millimetre on a screen of 1920 pixels over 480 mm give 5000 * 1920 /
      // 48000 = 200 pixels. An empty frame or a screen of no size ends as 1 pixel through the
      // clamp.
      const std::int64_t v = mm > 0 ? hundredthsMm * pixels / (mm * 100) : 0;
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, std::numeric_limits<std::int32_t>::max()));
    };
    size = {toPixels(frame.Width, screen.WidthPixels, screen.WidthMillimetres),
            toPixels(frame.Height, screen.HeightPixels, screen.HeightMillimetres)};
  }
  TBitmap drawn(size.Width, size.Height, 24);
  drawn.Fill(kWhite);
  {
    // The inner block destroys the canvas before the bitmap under it is read and replaced by the
    // reduction.
    std::unique_ptr<TCanvas> canvas = GetCanvasFactory().CreateBitmapCanvas(drawn);
    picture.Play(*canvas, {0, 0, size.Width, size.Height});
  }
  // The result is ignored on purpose: with more than 256 colours the picture simply stays at 24
  // bits.
  ReduceBitmapToPalette(drawn);
  bitmap = std::move(drawn);
}

// Any standard exception from playing, drawing or writing gives an empty result, and data written
// so far is dropped with it.
std::optional<TMemory> MetafileToBitmapData(TPlayablePicture& picture, TSize size, const TScreenDevice& screen) {
  try {
    TBitmap bitmap;
    DrawMetafileToBitmap(picture, bitmap, size, screen);
    TMemory data;
    WriteBmp(bitmap, data);
    return data;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tavelmir
