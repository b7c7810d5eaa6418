/*
 * Turns a client rectangle, the view options and the style's metrics into the rectangles of a
 * document window's controls and text area. VisibilityOf first settles which controls show; the
 * placement and the text area both work from that result and share BottomStrip, so they agree on
 * the room taken at the bottom. Placing new windows in a cascade is separate and keeps its offset
 * between calls.
 */
#include "shell/core/window/DocumentWindowGeometry.h"

#include <algorithm>

namespace tavelmir {
namespace {

struct TVisibility {
  bool Tabs, HorBar, VerBar, Ruler, VerRuler;
};

// Full screen overrides every option. Otherwise the tabs need the option, at least one bookmark
// and no header editing, and a fit mode of 1 or 2 hides the horizontal bar whatever ScrollBars
// says.
TVisibility VisibilityOf(const TDocumentWindowView& view) {
  if (view.FullScreen) return {false, false, false, false, false};
  TVisibility v{};
  v.Ruler = view.Ruler;
  v.VerRuler = view.VerRuler;
  v.VerBar = view.ScrollBars == 2 || view.ScrollBars == 3;
  v.Tabs = view.Bookmarks && !view.EditingHeaders && view.HasBookmarks;
  v.HorBar = (view.ScrollBars == 1 || view.ScrollBars == 3) && view.FitMode != 1 &&
             view.FitMode != 2;
  return v;
}

TRect Box(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  return {left, top, left + width, top + height};
}

// The height the bottom strip takes: the horizontal bar, and the tabs, which
// overlap the bar by one pixel.
std::int32_t BottomStrip(const TVisibility& v, const TDocumentWindowMetrics& m) {
  // With the default metrics, bar and tabs together take 16 + 19 = 35 pixels, the tabs alone 20.
  std::int32_t strip = v.HorBar ? m.ScrollBarExtent : 0;
  if (v.Tabs) strip += v.HorBar ? m.TabHeight - 1 : m.TabHeight;
  return strip;
}

TRect TextAreaOf(const TRect& client, const TVisibility& v, const TDocumentWindowView& view,
                 const TDocumentWindowMetrics& m) {
  // The preview changes the text area alone; ArrangeControls still reports and places the controls
  // by the options.
  if (view.OffscreenPreview) return client;
  TRect r = client;
  if (v.VerRuler) r.Left += m.VerRulerWidth;
  if (v.Ruler) r.Top += m.RulerHeight;
  if (v.VerBar) r.Right -= m.ScrollBarExtent;
  r.Bottom -= BottomStrip(v, m);
  return r;
}

}  // namespace

TDocumentWindowLayout ArrangeControls(const TRect& client, const TDocumentWindowView& view,
                                      const TDocumentWindowMetrics& m) {
  TDocumentWindowLayout out;
  const TVisibility v = VisibilityOf(view);
  out.TabsVisible = v.Tabs;
  out.HorBarVisible = v.HorBar;
  out.VerBarVisible = v.VerBar;
  out.RulerVisible = v.Ruler;
  out.VerRulerVisible = v.VerRuler;
  out.TextArea = TextAreaOf(client, v, view, m);
  // The text area is already set here; the control rectangles keep their default values.
  if (view.FullScreen) return out;

  const std::int32_t width = client.Width();
  const std::int32_t bar = m.ScrollBarExtent;
  const std::int32_t tabOverlap = v.Tabs ? m.TabHeight - 1 : 0;
  out.Tabs = Box(client.Left - 1, client.Bottom - m.TabHeight, width + 2, m.TabHeight);
  out.HorBar = Box(client.Left, client.Bottom - bar - tabOverlap, v.VerBar ? width - bar : width,
                   bar);

  // The panel holds two square buttons and, when the horizontal bar shows, one more square for the
  // corner beside that bar. For a client of 800 by 600 with both bars, tabs and default metrics,
  // it runs from y 533 to 581, the horizontal bar from 565 to 581, and the vertical bar ends at
  // 533.
  const std::int32_t panelHeight = 2 * bar + (v.HorBar ? bar : 0);
  std::int32_t panelBottom = client.Bottom;
  if (v.Tabs) panelBottom -= v.HorBar ? m.TabHeight - 1 : m.TabHeight;
  out.PagePanel = Box(client.Right - bar, panelBottom - panelHeight, bar, panelHeight);
  out.PageUpButton = Box(0, 0, bar, bar);
  out.PageDownButton = Box(0, bar, bar, bar);
  out.VerBar = Box(client.Right - bar, client.Top, bar, out.PagePanel.Top - client.Top);

  out.Ruler = Box(client.Left, client.Top, v.VerBar ? width - bar : width, m.RulerHeight);
  const std::int32_t verTop = client.Top + (v.Ruler ? m.RulerHeight : 0);
  out.VerRuler = Box(client.Left, verTop, m.VerRulerWidth,
                     client.Bottom - verTop - BottomStrip(v, m));
  return out;
}

TRect CalcTextRect(const TRect& client, const TDocumentWindowView& view,
                   const TDocumentWindowMetrics& metrics) {
  return TextAreaOf(client, VisibilityOf(view), view, metrics);
}

// The first call, or a call with at most one window, starts at offset (0, 0). With 800 by 600
// available and a step of 30, the offsets grow to 390; the next, 420, would leave 200 pixels or
// less in height, so both axes go back to 0 together.
TRect TWindowCascade::Next(std::int32_t availableWidth, std::int32_t availableHeight,
                           int windowCount, std::int32_t step) {
  if (windowCount <= 1 || !started_) {
    offset_ = {};
  } else {
    offset_.X += step;
    offset_.Y += step;
    if (offset_.X + 200 >= availableWidth || offset_.Y + 200 >= availableHeight) offset_ = {};
  }
  started_ = true;
  return {offset_.X + 5, offset_.Y + 5, availableWidth - 10, availableHeight - 10};
}

TSize LimitDocumentWindowSize(TSize size) {
  size.Width = std::max(size.Width, kMinDocumentWindowSide);
  size.Height = std::max(size.Height, kMinDocumentWindowSide);
  return size;
}

}  // namespace tavelmir
