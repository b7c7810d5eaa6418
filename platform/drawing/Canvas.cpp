/*
 * Keeps the drawing state and reduces the convenience calls to the virtual ones that
 * implementations supply. Each setter stores its value before calling StateChanged, so an override
 * that reads State() sees the new value.
 */
#include "platform/drawing/Canvas.h"

#include <cassert>
#include <numeric>

namespace tavelmir {

void TCanvas::SelectFont(const TFontDesc& font) {
  State_.Font = font;
  StateChanged(TStateItem::Font);
}

void TCanvas::SelectPen(const TPen& pen) {
  State_.Pen = pen;
  StateChanged(TStateItem::Pen);
}

void TCanvas::SelectBrush(const TBrush& brush) {
  State_.Brush = brush;
  StateChanged(TStateItem::Brush);
}

void TCanvas::SetTextColor(TColor color) {
  State_.TextColor = color;
  StateChanged(TStateItem::TextColor);
}

void TCanvas::SetBackColor(TColor color) {
  State_.BackColor = color;
  StateChanged(TStateItem::BackColor);
}

void TCanvas::SetBackMode(TBackMode mode) {
  State_.BackMode = mode;
  StateChanged(TStateItem::BackMode);
}

void TCanvas::SetClipRegion(const std::optional<TRegion>& region) {
  State_.Clip = region;
  StateChanged(TStateItem::Clip);
}

void TCanvas::IntersectClipRect(const TRect& rect) {
  // No clip means the whole surface, so the rectangle narrows that. An empty result remains a set
  // clip, which is different from none.
  TRegion current = State_.Clip ? *State_.Clip : TRegion(Bounds());
  SetClipRegion(current.Intersected(TRegion(rect)));
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
  TRegion current = State_.Clip ? *State_.Clip : TRegion(Bounds());
  SetClipRegion(current.Subtracted(TRegion(rect)));
}

TRegion TCanvas::VisibleRegion() const {
  TRegion surface(Bounds());
  // SetClipRegion stores a region as given, so it may reach past the surface and is cut here.
  return State_.Clip ? State_.Clip->Intersected(surface) : surface;
}

void TCanvas::Save() {
  Saved_.push_back(State_);
  StateChanged(TStateItem::Saved);
}

void TCanvas::Restore() {
  assert(!Saved_.empty() && "Restore without Save");
  if (Saved_.empty()) return;
  State_ = std::move(Saved_.back());
  Saved_.pop_back();
  // One notice stands for the whole state: an override must take up every item again.
  StateChanged(TStateItem::Restored);
}

void TCanvas::TextOut(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                      const TRect* clip) {
  if (text.empty()) return;
  // Surplus advances are cut off, so DrawText gets one per character.
  if (advances.size() >= text.size()) {
    DrawText(origin, text, advances.first(text.size()), clip);
    return;
  }
  std::vector<std::int32_t> all = MeasureAdvances(text);
  // Overwrites the front of the measured widths: with 2 advances for 5 characters, the last 3 keep
  // their measured ones. MeasureAdvances must return at least as many as were given.
  std::copy(advances.begin(), advances.end(), all.begin());
  DrawText(origin, text, all, clip);
}

void TCanvas::TextOut(TPoint origin, std::u32string_view text) { TextOut(origin, text, {}, nullptr); }

TSize TCanvas::TextExtent(std::u32string_view text) {
  const std::vector<std::int32_t> advances = MeasureAdvances(text);
  // The height comes from the font alone, so it is the same for every text.
  return {std::accumulate(advances.begin(), advances.end(), 0), FontMetrics().Height()};
}

void TCanvas::Line(TPoint from, TPoint to) {
  const TPoint points[] = {from, to};
  Polyline(points);
}

}  // namespace tavelmir
