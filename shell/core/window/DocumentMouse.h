// The mouse in a document window: caret placement, selections by
// characters, words, sentences, lines and paragraphs, rectangular blocks,
// text drag and drop, picture resizing, the frame's mouse tools (Easy Hand,
// Format Brush, Magnifying Glass, Highlight, Font Color, format picker),
// middle-button panning and Click and Type. Handlers take neutral records
// (client point and key flags), so auto-scroll and drops replay moves.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/CanvasTypes.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/window/DocumentLinks.h"
#include "shell/core/window/HitTesting.h"

namespace tavelmir {

class TDocument;

// Key flags of a mouse record.
namespace mk {
inline constexpr uint16_t kLButton = 0x1, kRButton = 0x2, kShift = 0x4, kControl = 0x8, kMButton = 0x10;
}  // namespace mk

struct TMouseRecord {
  int32_t X = 0, Y = 0;  // text-area pixels
  uint16_t Keys = 0;
  bool Alt = false;
};

// What lies under a point.
struct TMouseHit {
  THitArea Area = haOutsidePages;
  bool Active = true;  // in the text part being edited
  TCaretPos Position;
  bool InSelection = false;
  bool OnPicture = false;
  bool InLine = false;  // within the height and width of the line found
  int Handle = 0;      // 1-8: a handle of the selected picture (1 top left ... 8 bottom right)
  int32_t PageX = 0;   // pixels from the page's left edge
  int32_t Page = -1;   // the page under the point; -1 outside pages
  int32_t PageY = 0;   // pixels from the page's top edge
  TClickTypePlan ClickType;  // empty space Click and Type would fill
  bool IsPageArea() const { return Area != haOutsidePages && Area != haHeader && Area != haFooter; }
};

class IMouseHitTester {
 public:
  virtual ~IMouseHitTester() = default;
  virtual TMouseHit HitTest(int32_t x, int32_t y) = 0;
};

enum TMouseSelectionMode : uint8_t { msChars = 0, msSentences = 1, msLines = 2, msParagraphs = 3, msWords = 4 };

// Mouse actions (the window's tracking flags).
namespace mouseflag {
inline constexpr uint32_t kTextDrag = 0x2, kCopying = 0x4, kFromOutside = 0x8, kSelecting = 0x80, kBlock = 0x100,
                          kClickInSelection = 0x1000, kResizing = 0x2000, kHandPanning = 0x10000,
                          kMiddlePanning = 0x40000, kLinkClick = 0x80000;
}  // namespace mouseflag

// The frame's mouse tools (commands 700-706).
namespace mousetool {
inline constexpr int kText = 0, kEasyHand = 1, kFormatBrush = 2, kMagnifier = 3, kHighlight = 4, kFontColor = 5,
                     kFormatPicker = 6;
}  // namespace mousetool

// Picture sizes stay within 5 % and 1000 % of the picture's own size.
inline constexpr int32_t kMinPicturePercent = 5, kMaxPicturePercent = 1000;

struct TPictureResize {
  TRect Start, Current;  // document pixels
  int Handle = 0;
  int32_t UnscaledWidth = 1, UnscaledHeight = 1;  // pixels at 100 %
  int32_t OffsetX = 0, OffsetY = 0;               // pointer to the grabbed edges
  // The percentages of the current size, each within the limits.
  int32_t WidthPercent() const;
  int32_t HeightPercent() const;
};
// Moves the grabbed edges to the point, keeping the size within the limits.
void TrackPictureResize(TPictureResize& resize, int32_t x, int32_t y);

// Rectangular blocks: x relative to the page, even, within 0..31680.
int32_t BlockX(int32_t pageX);

// Auto-scroll while dragging: a 15 ms timer; each tick scrolls by 5/9 of
// the distance the pointer is outside the text area.
inline constexpr int kAutoScrollIntervalMs = 15;
int32_t AutoScrollStep(int32_t distance);
TPoint AutoScrollDelta(TPoint pointer, const TRect& textArea);

class TDocumentMouse {
 public:
  using TClock = std::function<uint32_t()>;
  TDocumentMouse(TDocument& document, IMouseHitTester& hits, TClock clock, uint32_t doubleClickTime);

  void LeftDown(const TMouseRecord& r);
  void Move(const TMouseRecord& r);
  void LeftUp(const TMouseRecord& r);
  void LeftDoubleClick(const TMouseRecord& r);
  // The right button with the magnifying glass shrinks; true when it was the tool's.
  bool RightDown(const TMouseRecord& r);
  // The middle button pans while held: the frame's panning timer scrolls
  // by the pointer's distance from the anchor.
  void MiddleDown(const TMouseRecord& r);
  void MiddleUp(const TMouseRecord& r);
  TPoint PanAnchor() const { return panAnchor_; }
  // Click and Type's prepared paragraphs stay once a key is pressed; a click first undoes them.
  bool ClickTypePending() const { return clickTypePending_; }
  void AcceptClickType() { clickTypePending_ = false; }
  // Ends every mouse action.
  void CancelMode();
  // A drag from elsewhere: the caret follows the pointer, nothing is selected.
  void BeginExternalDrag();

  uint32_t Flags() const { return flags_; }
  TMouseSelectionMode Mode() const { return mode_; }
  const TPictureResize& Resize() const { return resize_; }
  TDocRange Block() const { return {blockAnchor_, blockCurrent_}; }
  // The block's x values, pixels from the page's left edge.
  int32_t BlockAnchorX() const { return blockAnchorX_; }
  int32_t BlockCurrentX() const { return blockCurrentX_; }

  // Options and program state the decisions read.
  bool DragAndDrop = true;     // option Drag&Drop
  bool WiseCutPaste = false;   // option WiseCut&Paste
  std::function<bool()> HasColumns = [] { return false; };
  std::function<bool()> EditingHeaderFooter = [] { return false; };
  // The picture at a position: its displayed rectangle and its size at 100 %.
  std::function<bool(const TCaretPos&, TRect& rect, int32_t& unscaledWidth, int32_t& unscaledHeight)> PictureAt;
  // A finished resize: the picture at the position and its new percentages.
  std::function<void(const TCaretPos&, int32_t widthPercent, int32_t heightPercent)> ResizePicture;
  // The frame's mouse tool (mousetool::).
  std::function<int()> Tool = [] { return mousetool::kText; };
  // Commands the tools run (the brush, highlight and font colour, back to the text tool, Undo).
  std::function<void(int32_t command)> RunCommand;
  // The magnifying glass: command 206200's value.
  std::function<void(const TMagnifyValue&)> Magnify;
  // The format picker: the character format at a position becomes a format-palette entry.
  std::function<void(const TCaretPos&)> PickFormat;
  // A finished block: 0 delete, 1 format with the tool, 2 copy, 3 calculate.
  std::function<void(int mode, const TDocRange& block)> BlockDone;
  // A clicked link: a hyperlink or page reference released where it was
  // pressed, or a web address or hyperlink clicked with Ctrl.
  std::function<void(const TDocumentLink&)> FollowLink;

 private:
  bool WithinDoubleClick() const;
  void MagnifyAt(const TMouseRecord& r, bool enlarge);
  void ApplyMouseTool();
  void Run(int32_t command) {
    if (RunCommand) RunCommand(command);
  }
  void PlaceCaretQuietly(const TCaretPos& position, bool cancelSelection);
  void ExtendTo(const TCaretPos& position);
  void SelectRange(const TCaretPos& from, const TCaretPos& to);
  TDocRange LineRangeAt(const TCaretPos& position);
  TDocRange ParagraphRange(int32_t paragraph) const;
  // The hyperlink field or page reference under the hit; with webAddresses
  // also a web address in the text under the point.
  TDocumentLink LinkUnder(const TMouseHit& hit, bool webAddresses);
  // A SYMBOL field at the caret: selected and shown in the Symbols window.
  bool OpenSymbolField();

  TDocument& document_;
  IMouseHitTester& hits_;
  TClock clock_;
  uint32_t doubleClickTime_;
  uint32_t flags_ = 0;
  TMouseSelectionMode mode_ = msChars;
  bool doubleClickValid_ = false;
  uint32_t lastDoubleClick_ = 0;
  int countdown_ = 0;
  TDocRange anchorRange_;  // the word, sentence, line or paragraph the selection started with
  TCaretPos charAnchor_;
  TCaretPos blockAnchor_, blockCurrent_;
  int32_t blockAnchorX_ = 0, blockCurrentX_ = 0;
  int blockMode_ = 0;
  TPictureResize resize_;
  TCaretPos resizeAt_;
  TPoint panAnchor_;       // middle-button panning: where the button went down
  TPoint panStartScroll_;  // Easy Hand: the scroll position and pointer it started from
  TPoint panStartPointer_;
  TPoint linkPoint_;  // where a pending link click was pressed
  bool clickTypePending_ = false;
};

}  // namespace tavelmir
