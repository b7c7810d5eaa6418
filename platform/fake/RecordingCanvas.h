#pragma once

// A canvas that draws nothing and records every call as data, for tests:
// which text at which advances, which rectangles filled, which line points.
// Its font is a fixed-width stand-in: every character advances half the
// pixel size (at least 1), the ascent is 80 % of the size.

#include <string>
#include <vector>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

enum class TCanvasCallKind {
  SelectFont, SelectPen, SelectBrush, SetTextColor, SetBackColor, SetBackMode, SetClip, Save, Restore,
  Text, FillRect, FrameRect, FillRegion, Rectangle, Ellipse, Polygon, Polyline, SetPixel,
  DrawBitmap, CopyFrom, InvertRect, InvertRegion, FocusRect
};

struct TCanvasCall {
  TCanvasCallKind Kind{};
  TPoint Origin;                       // text origin, copy destination, pixel
  TRect Rect;                          // filled, framed, inverted or destination rectangle
  TRect SourceRect;                    // blits
  std::u32string Text;
  std::vector<std::int32_t> Advances;
  bool Clipped = false;                // text drawn with a clip rectangle (then in Rect)
  std::vector<TPoint> Points;          // polylines and polygons
  TColor Color = 0;                    // the colour the call draws in
  TRegion Region;                      // regions filled or inverted, the clip set
  bool HasClip = false;                // SetClip: a region (else none)
  TRasterOp Op = TRasterOp::Copy;
  TSize BitmapSize;                    // DrawBitmap: the bitmap's size
  TCanvasState State;                  // the drawing state at the call
};

class TRecordingCanvas : public TCanvas {
 public:
  explicit TRecordingCanvas(TSize size = {1000, 1000}) : Size_(size) {}

  TSize Size() const override { return Size_; }
  const std::vector<TCanvasCall>& Calls() const { return Calls_; }
  std::vector<TCanvasCall> CallsOf(TCanvasCallKind kind) const;
  // Only the drawing calls, without the state changes.
  std::vector<TCanvasCall> DrawingCalls() const;
  void ClearCalls() { Calls_.clear(); }

  std::vector<std::int32_t> MeasureAdvances(std::u32string_view text) override;
  TFontMetrics FontMetrics() override;

  void FillRect(const TRect& rect, TColor color) override;
  void FrameRect(const TRect& rect, TColor color) override;
  void FillRegion(const TRegion& region, TColor color) override;
  void Rectangle(const TRect& rect) override;
  void Ellipse(const TRect& rect) override;
  void Polygon(std::span<const TPoint> points, TFillMode mode) override;
  void Polyline(std::span<const TPoint> points) override;
  void SetPixel(TPoint p, TColor color) override;
  void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, TRasterOp op) override;
  void CopyFrom(TPoint dest, const TCanvas& source, const TRect& sourceRect) override;
  TBitmap ReadPixels(const TRect& rect) const override;
  void InvertRect(const TRect& rect) override;
  void InvertRegion(const TRegion& region) override;
  void DrawFocusRect(const TRect& rect) override;

 protected:
  void StateChanged(TStateItem item) override;
  void DrawText(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                const TRect* clip) override;

 private:
  TCanvasCall& Record(TCanvasCallKind kind);

  TSize Size_;
  std::vector<TCanvasCall> Calls_;
};

}  // namespace tavelmir
