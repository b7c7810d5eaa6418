#pragma once

// The drawing interface that painting code calls: a surface with a selected
// font, pen and brush, text drawn at explicit advances, fills, frames, lines,
// shapes, blits, clip regions and a stack of saved drawing states.
//
// The base class keeps the drawing state (tools, colours, clip) so that every
// implementation saves and restores it the same way; implementations draw.
// Coordinates are device pixels of the surface. Lines leave their last point
// out (see CanvasLines.h). Inversion (XOR) exists only for image surfaces; a
// printer canvas draws an equivalent plain fill.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/CanvasRegion.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

struct TFontMetrics {
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t ExternalLeading = 0;
  std::int32_t Height() const { return Ascent + Descent; }
  friend bool operator==(const TFontMetrics&, const TFontMetrics&) = default;
};

// Everything a saved state brings back.
struct TCanvasState {
  TFontDesc Font;
  TPen Pen;
  TBrush Brush;
  TColor TextColor = kBlack;
  TColor BackColor = kWhite;
  TBackMode BackMode = TBackMode::Opaque;
  std::optional<TRegion> Clip;  // none: the whole surface
  friend bool operator==(const TCanvasState&, const TCanvasState&) = default;
};

class TCanvas {
 public:
  TCanvas() = default;
  // A canvas is a drawing context bound to one surface; copies would share it.
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas() = default;

  virtual TSize Size() const = 0;
  TRect Bounds() const { return {0, 0, Size().Width, Size().Height}; }

  // Drawing state.
  void SelectFont(const TFontDesc& font);
  void SelectPen(const TPen& pen);
  void SelectBrush(const TBrush& brush);
  void SetTextColor(TColor color);
  void SetBackColor(TColor color);
  void SetBackMode(TBackMode mode);
  const TFontDesc& Font() const { return State_.Font; }
  const TPen& Pen() const { return State_.Pen; }
  const TBrush& Brush() const { return State_.Brush; }
  TColor TextColor() const { return State_.TextColor; }
  TColor BackColor() const { return State_.BackColor; }
  TBackMode BackMode() const { return State_.BackMode; }
  const TCanvasState& State() const { return State_; }

  // Clipping. Drawing outside the clip region changes nothing.
  void SetClipRegion(const std::optional<TRegion>& region);
  const std::optional<TRegion>& ClipRegion() const { return State_.Clip; }
  void IntersectClipRect(const TRect& rect);
  void ExcludeClipRect(const TRect& rect);
  // The region drawing reaches: the clip region within the surface.
  TRegion VisibleRegion() const;

  // Saves the whole drawing state; Restore brings back the last saved one.
  void Save();
  void Restore();
  std::size_t SavedStateCount() const { return Saved_.size(); }

  // Text, its cell's top-left corner at `origin`, one advance per character;
  // characters past the advances given take their natural width. With a
  // clip rectangle nothing is drawn outside it. An opaque back mode fills
  // the text cell with the back colour first.
  void TextOut(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
               const TRect* clip = nullptr);
  // Text at the font's natural advances.
  void TextOut(TPoint origin, std::u32string_view text);
  virtual std::vector<std::int32_t> MeasureAdvances(std::u32string_view text) = 0;
  virtual TFontMetrics FontMetrics() = 0;
  TSize TextExtent(std::u32string_view text);
  // The character that paints byte `code` of a symbol-set font, which stands
  // for `meaning`, in the selected face: the byte itself (or U+F000 + byte)
  // where the face is a symbol face holding a glyph there, as symbol fonts
  // keep them; else `meaning`.
  virtual char32_t SymbolGlyphChar(std::uint8_t /*code*/, char32_t meaning) { return meaning; }

  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // A one-pixel frame just inside the rectangle.
  virtual void FrameRect(const TRect& rect, TColor color) = 0;
  virtual void FillRegion(const TRegion& region, TColor color) = 0;
  // Outlined with the pen, filled with the brush.
  virtual void Rectangle(const TRect& rect) = 0;
  virtual void Ellipse(const TRect& rect) = 0;
  virtual void Polygon(std::span<const TPoint> points, TFillMode mode) = 0;
  // With the pen; each segment leaves its end point out.
  virtual void Polyline(std::span<const TPoint> points) = 0;
  void Line(TPoint from, TPoint to);
  virtual void SetPixel(TPoint p, TColor color) = 0;

  // Copies (stretching when the sizes differ) or XORs a part of a bitmap, or
  // copies it without the pixels of its TransparentColor.
  virtual void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                          TRasterOp op = TRasterOp::Copy) = 0;
  // Copies a part of another canvas's surface 1:1.
  virtual void CopyFrom(TPoint dest, const TCanvas& source, const TRect& sourceRect) = 0;
  // The pixels of a part of the surface (white where a canvas keeps none).
  virtual TBitmap ReadPixels(const TRect& rect) const = 0;

  // Inverts every colour bit.
  virtual void InvertRect(const TRect& rect) = 0;
  virtual void InvertRegion(const TRegion& region) = 0;
  // Inverts the dotted frame of FocusRectPixels.
  virtual void DrawFocusRect(const TRect& rect) = 0;

 protected:
  enum class TStateItem { Font, Pen, Brush, TextColor, BackColor, BackMode, Clip, Saved, Restored };
  // Called after each change of the state, so implementations can follow it.
  virtual void StateChanged(TStateItem /*item*/) {}
  virtual void DrawText(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                        const TRect* clip) = 0;

 private:
  TCanvasState State_;
  std::vector<TCanvasState> Saved_;
};

// Saves the canvas's drawing state for a scope and restores it on every exit.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TCanvas& canvas) : Canvas_(canvas) { Canvas_.Save(); }
  ~TCanvasStateGuard() { Canvas_.Restore(); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

 private:
  TCanvas& Canvas_;
};

}  // namespace tavelmir
