/*
 * Turns canvas calls into a list of TCanvasCall entries instead of pixels. Drawing methods and the
 * StateChanged hook both go through Record, which appends an entry with the kind and a copy of the
 * drawing state, and then fill in the fields that matter for that kind. Fields left alone keep
 * their defaults, so an entry has to be read according to its Kind. Measuring and ReadPixels add
 * no entry and return made-up values that depend only on the font or the rectangle's size.
 */
#include "platform/fake/RecordingCanvas.h"

#include <algorithm>
#include <cmath>

#include "foundation/Rounding.h"

namespace tavelmir {

// The returned reference points into Calls_ and is good only until the next Record, which may move
// the entries.
TCanvasCall& TRecordingCanvas::Record(TCanvasCallKind kind) {
  TCanvasCall& call = Calls_.emplace_back();
  call.Kind = kind;
  call.State = State();
  return call;
}

std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasCallKind kind) const {
  std::vector<TCanvasCall> out;
  std::copy_if(Calls_.begin(), Calls_.end(), std::back_inserter(out),
               [kind](const TCanvasCall& c) { return c.Kind == kind; });
  return out;
}

std::vector<TCanvasCall> TRecordingCanvas::DrawingCalls() const {
  std::vector<TCanvasCall> out;
  // Relies on the order of TCanvasCallKind: Text is the first drawing kind, so a new state change
  // has to be listed before it.
  std::copy_if(Calls_.begin(), Calls_.end(), std::back_inserter(out),
               [](const TCanvasCall& c) { return c.Kind >= TCanvasCallKind::Text; });
  return out;
}

void TRecordingCanvas::StateChanged(TStateItem item) {
  switch (item) {
    case TStateItem::Font: Record(TCanvasCallKind::SelectFont); break;
    case TStateItem::Pen: Record(TCanvasCallKind::SelectPen).Color = Pen().Color; break;
    case TStateItem::Brush: Record(TCanvasCallKind::SelectBrush).Color = Brush().Color; break;
    case TStateItem::TextColor: Record(TCanvasCallKind::SetTextColor).Color = TextColor(); break;
    case TStateItem::BackColor: Record(TCanvasCallKind::SetBackColor).Color = BackColor(); break;
    case TStateItem::BackMode: Record(TCanvasCallKind::SetBackMode); break;
    case TStateItem::Clip: {
      TCanvasCall& call = Record(TCanvasCallKind::SetClip);
      // HasClip tells no clip at all from a clip whose region is empty.
      call.HasClip = ClipRegion().has_value();
      if (call.HasClip) call.Region = *ClipRegion();
      break;
    }
    case TStateItem::Saved: Record(TCanvasCallKind::Save); break;
    case TStateItem::Restored: Record(TCanvasCallKind::Restore); break;
  }
}

std::vector<std::int32_t> TRecordingCanvas::MeasureAdvances(std::u32string_view text) {
  // Each UTF-32 unit gets the same advance: a pixel size of 16 gives 8. The floor of 1 keeps tiny
  // fonts from measuring as zero width.
  const auto advance = std::max<std::int32_t>(1, RoundHalfAwayToInt32(Font().PixelSize() / 2));
  return std::vector<std::int32_t>(text.size(), advance);
}

TFontMetrics TRecordingCanvas::FontMetrics() {
  const auto size = RoundHalfAwayToInt32(Font().PixelSize());
  const auto ascent = RoundHalfAwayToInt32(Font().PixelSize() * 0.8);
  // The second value is what the rounded size leaves beside the ascent: for a size of 16 the
  // ascent is 12.8, rounded to 13, which leaves 3.
  return {ascent, std::max(0, size - ascent), 0};
}

void TRecordingCanvas::DrawText(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                                const TRect* clip) {
  TCanvasCall& call = Record(TCanvasCallKind::Text);
  call.Origin = origin;
  call.Text = text;
  call.Advances.assign(advances.begin(), advances.end());
  call.Color = TextColor();
  // The clip pointer is only borrowed, so the rectangle is copied; without a clip Rect stays at
  // its default and Clipped is false.
  call.Clipped = clip != nullptr;
  if (clip) call.Rect = *clip;
}

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
  TCanvasCall& call = Record(TCanvasCallKind::FillRect);
  call.Rect = rect;
  call.Color = color;
}

void TRecordingCanvas::FrameRect(const TRect& rect, TColor color) {
  TCanvasCall& call = Record(TCanvasCallKind::FrameRect);
  call.Rect = rect;
  call.Color = color;
}

void TRecordingCanvas::FillRegion(const TRegion& region, TColor color) {
  TCanvasCall& call = Record(TCanvasCallKind::FillRegion);
  call.Region = region;
  call.Color = color;
}

void TRecordingCanvas::Rectangle(const TRect& rect) {
  TCanvasCall& call = Record(TCanvasCallKind::Rectangle);
  call.Rect = rect;
  // The closed shapes record the brush as their colour; the pen in effect is found in State.
  call.Color = Brush().Color;
}

void TRecordingCanvas::Ellipse(const TRect& rect) {
  TCanvasCall& call = Record(TCanvasCallKind::Ellipse);
  call.Rect = rect;
  call.Color = Brush().Color;
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points, TFillMode mode) {
  TCanvasCall& call = Record(TCanvasCallKind::Polygon);
  call.Points.assign(points.begin(), points.end());
  // The fill mode itself isn't stored; it shows only in the region built from it.
  call.Region = TRegion::FromPolygon(points, mode);
  call.Color = Brush().Color;
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points) {
  TCanvasCall& call = Record(TCanvasCallKind::Polyline);
  call.Points.assign(points.begin(), points.end());
  call.Color = Pen().Color;
}

void TRecordingCanvas::SetPixel(TPoint p, TColor color) {
  TCanvasCall& call = Record(TCanvasCallKind::SetPixel);
  call.Origin = p;
  call.Color = color;
}

void TRecordingCanvas::DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, TRasterOp op) {
  TCanvasCall& call = Record(TCanvasCallKind::DrawBitmap);
  call.Rect = dest;
  call.SourceRect = source;
  call.Op = op;
  // Only the size is kept, so the entry doesn't depend on the bitmap after the call.
  call.BitmapSize = {bitmap.Width(), bitmap.Height()};
}

void TRecordingCanvas::CopyFrom(TPoint dest, const TCanvas& source, const TRect& sourceRect) {
  TCanvasCall& call = Record(TCanvasCallKind::CopyFrom);
  call.Origin = dest;
  call.SourceRect = sourceRect;
  call.BitmapSize = source.Size();
}

TBitmap TRecordingCanvas::ReadPixels(const TRect& rect) const {
  // There are no pixels to read, so the answer is plain white; a negative width or height is taken
  // as 0.
  TBitmap out(std::max(0, rect.Width()), std::max(0, rect.Height()), 24);
  out.Fill(kWhite);
  return out;
}

// Inversions have no colour of their own, so Color stays 0 in their entries.
void TRecordingCanvas::InvertRect(const TRect& rect) { Record(TCanvasCallKind::InvertRect).Rect = rect; }

void TRecordingCanvas::InvertRegion(const TRegion& region) { Record(TCanvasCallKind::InvertRegion).Region = region; }

void TRecordingCanvas::DrawFocusRect(const TRect& rect) { Record(TCanvasCallKind::FocusRect).Rect = rect; }

}  // namespace tavelmir
