#pragma once

#include <cstdint>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// The placement of a document window's controls, worked out from the style's
// metrics so that it can be checked without a window system. Rectangles are
// (left, top, right, bottom) in client pixels.

struct TDocumentWindowMetrics {
  std::int32_t ScrollBarExtent = 16;   // width of a vertical bar, height of a horizontal one
  std::int32_t TabHeight = 20;         // bookmark tabs
  std::int32_t RulerHeight = 24;       // horizontal ruler
  std::int32_t VerRulerWidth = 24;     // vertical ruler
};

// What the view options and the document say should show.
struct TDocumentWindowView {
  bool FullScreen = false;
  bool Ruler = false;
  bool VerRuler = false;
  bool Bookmarks = false;          // the option
  bool HasBookmarks = false;       // the document has at least one
  bool EditingHeaders = false;     // header and footer editing hides the tabs
  int ScrollBars = 3;              // 0 none, 1 horizontal, 2 vertical, 3 both
  int FitMode = 0;                 // 1 page width and 2 text width hide the horizontal bar
  bool OffscreenPreview = false;   // the window paints a preview: its controls take no room
};

struct TDocumentWindowLayout {
  bool TabsVisible = false;
  bool HorBarVisible = false;
  bool VerBarVisible = false;      // the page buttons go with it
  bool RulerVisible = false;
  bool VerRulerVisible = false;
  TRect Tabs;
  TRect HorBar;
  TRect VerBar;
  TRect PagePanel;
  TRect PageUpButton;              // in the panel's coordinates
  TRect PageDownButton;
  TRect Ruler;
  TRect VerRuler;
  TRect TextArea;
};

// Shows, hides and places the controls for a client rectangle and computes
// the text area the document paints in.
TDocumentWindowLayout ArrangeControls(const TRect& client, const TDocumentWindowView& view,
                                      const TDocumentWindowMetrics& metrics);

// The text area alone: the client less the visible controls (nothing less in
// full screen or for an off-screen preview).
TRect CalcTextRect(const TRect& client, const TDocumentWindowView& view,
                   const TDocumentWindowMetrics& metrics);

// The cascade of new windows inside the frame. `Next` gives the normal
// placement of one more window; with one window the offset starts at (0, 0).
class TWindowCascade {
 public:
  // step: the frame border plus the caption button height, per axis.
  TRect Next(std::int32_t availableWidth, std::int32_t availableHeight, int windowCount,
             std::int32_t step);
  TPoint Offset() const { return offset_; }

 private:
  TPoint offset_;
  bool started_ = false;
};

// A window is never sized below this.
constexpr std::int32_t kMinDocumentWindowSide = 100;
TSize LimitDocumentWindowSize(TSize size);

}  // namespace tavelmir
