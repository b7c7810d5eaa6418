#pragma once

// The rulers of a document window: a snapshot of what they show (the caret
// page's margins and columns, the selected paragraphs' indents and tabs),
// their geometry and scale in the user's unit, painting onto a canvas, and
// editing with the mouse. The edits leave through callbacks, so the widget
// turns each into one undoable change of the document.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/model/PageParams.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TCanvas;
class TColorScheme;

enum TRulerUnit : int32_t { ruCm = 0, ruInch = 1, ruPoint = 2, ruPica = 3, ruMm = 4 };
enum class TRulerBand : uint8_t { None, Header, Footer };

struct TRulerState {
  TParFormat Common{};       // kMixed where the selected paragraphs differ
  TParFormat CaretFormat{};  // the caret paragraph's, shown grey where Common is mixed
  std::vector<TTabStop> Tabs;
  bool TabsMixed = false;
  TPageParams Page{};        // left and right exchanged on mirrored odd pages
  int32_t PageIndex = 0;
  TRect PageRect;            // view pixels, unscrolled
  TPoint Scroll;
  TPoint TextOrigin;         // the text area's top-left in ruler coordinates
  int32_t Unit = ruInch;
  int32_t DefaultTab = 720;
  TSectionParams Columns{};
  int32_t ColumnIndex = -1;  // -1: the text is not in columns
  TRulerBand Band = TRulerBand::None;
  int32_t HeaderHeightPx = 0;
  int32_t FooterHeightPx = 0;
  int32_t Zoom = 100;
  int32_t Dpi = 96;
};

// A mirrored section's odd page indexes have the outside (stored right)
// margin on the left: the copy the ruler shows has them exchanged.
void ShowPageSide(TPageParams& page, int32_t pageIndex);

// True when the two differ in something the ruler of that orientation shows.
bool RulerStatesDiffer(const TRulerState& a, const TRulerState& b, bool vertical);

struct TRulerScale {
  int32_t MajorStep = 100;  // hundredths of the unit
  double MajorPx = 0;
  int32_t Subdivisions = 1;
  double MinorPx = 0;
};

double UnitTwips(int32_t unit);
TRulerScale RulerScaleFor(int32_t unit, int32_t zoom, int32_t dpi);
// The raw value on the scale's half-subdivision grid; the stay value (kMixed: none) wins when nearer.
int32_t SnapToScale(int32_t raw, int32_t stay, int32_t unit);

struct TRulerGeometry {
  TRect Box, LeftMargin, RightMargin, Text, ColumnArea, TabArea;  // horizontal
  TRect TopMargin, BottomMargin;                                  // vertical (Text too)
  int32_t ColLeft = 0;   // px from the text left to the caret column
  int32_t ColRight = 0;  // px from the caret column's right to the text right
  int32_t ColWidth = 0;  // twips
};

struct TRulerColors {
  TColor Background = 0xC0C0C0;
  TColor Margin = 0x808080;
  TColor Text = 0xFFFFFF;
  TColor Ticks = 0x000000;
  TColor Tab = 0x000000;
  TColor MovedTab = 0x808080;
  TColor NewTab = 0x0000FF;
};
TRulerColors RulerColorsOf(const TColorScheme& scheme);

struct TRulerHit {
  int32_t Area = 0;
  int32_t Offset = 0;
  int32_t Column = -1;
  int32_t Tab = kMixed;
};

inline constexpr int32_t kTabSelectorSide = 24;

// The tab kind a click on the text area adds, shared by every ruler.
uint8_t& NewTabKind();

class TRuler {
 public:
  explicit TRuler(bool vertical) : vertical_(vertical) {}

  // The edits, each with everything unset (kMixed) but the changed values.
  std::function<void(const TParFormat&)> ApplyIndents;
  std::function<void(const TPageParams&)> ApplyMargins;
  std::function<void(const TTabTable&)> ApplyTabs;
  std::function<void(const TSectionParams&)> ApplyColumns;
  std::function<void(int32_t command)> RunCommand;
  std::function<void(const std::string&)> Warn;
  std::function<std::string(int32_t twips)> FormatTwips;
  std::function<void()> TabKindChanged;

  bool Vertical() const { return vertical_; }
  TSize Size;
  const TRulerState& State() const { return state_; }
  // True when the ruler must repaint. During a drag only the scroll follows.
  bool Update(const TRulerState& fresh);
  void Forget() { painted_ = false; }

  TRulerGeometry Geometry() const;
  TRulerScale Scale() const { return RulerScaleFor(state_.Unit, state_.Zoom, state_.Dpi); }
  TRulerHit HitTest(TPoint p) const;
  void Paint(TCanvas& canvas, const TRulerColors& colors);

  void MouseDown(TPoint p);
  void MouseMove(TPoint p);
  void MouseUp(TPoint p);
  void DoubleClick(TPoint p);
  // Ends a drag without an edit (Esc, right click, focus loss, the window's cancel).
  void CancelMode();
  int32_t DragMode() const { return mode_; }
  // The new-tab preview under a hovering pointer (no button); false when none.
  bool Hover(TPoint p);
  void Leave();
  std::string Hint(TPoint p) const;

  // The drag's guide line in ruler coordinates along the ruler, and its value.
  bool GuideShown() const { return guideShown_; }
  int32_t GuidePosition() const { return guidePos_; }
  const std::string& GuideText() const { return guideText_; }

  int32_t Px(int32_t twips) const;
  int32_t Twips(int32_t pixels) const;

 private:
  const TParFormat& IndentFormat(int marker) const;
  // The gaps between columns; gap i follows column i.
  int32_t GapCount() const;
  TRect GapRect(int32_t i, const TRulerGeometry& g) const;
  int32_t IndentMarkerX(int marker, const TRulerGeometry& g) const;
  void ShowGuide(int32_t position, int32_t value);
  void HideGuide() { guideShown_ = false; }
  void AddTabAt(TPoint p, const TRulerGeometry& g);
  void EndDrag();
  bool MirroredOdd() const { return state_.Page.MirrorMargins != 0 && (state_.PageIndex & 1) != 0; }

  bool vertical_;
  TRulerState state_;
  bool painted_ = false;
  int32_t mode_ = 0;  // 0 none, 1 margin, 2 indent, 3 tab, 4 column edge, 5 column gap
  int32_t grab_ = 0;
  int32_t marginGrab_ = 0;
  bool guideShown_ = false;
  int32_t guidePos_ = 0;
  std::string guideText_;
  int32_t marginKind_ = 0;  // 0 left, 1 right, 2 top, 3 bottom
  int32_t marginStart_ = 0, marginCurrent_ = 0;
  int32_t marker_ = 0;
  TParFormat startFormat_{}, workFormat_{};
  int32_t tabIndex_ = -1, tabStart_ = 0, tabCurrent_ = 0;
  bool tabRemoved_ = false;
  bool columnRight_ = false;
  int32_t column_ = 0, colWidth_ = 0, colSpacing_ = 0, nextWidth_ = 0, curSpacing_ = 0, newWidth_ = 0, newNext_ = 0;
  bool preview_ = false;
  int32_t previewPos_ = 0;
};

}  // namespace tavelmir
