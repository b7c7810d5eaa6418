/*
 * Turns button presses, moves and releases into caret moves, selections, text drags, picture
 * resizes, pans and commands. LeftDown hit-tests the point, picks an action and records it as bits
 * in flags_ together with its anchors; Move reads those bits to carry the action on, and LeftUp
 * copies them, clears them through CancelMode and finishes the action. A selection grows in
 * ExtendTo by the unit in mode_, from charAnchor_ or anchorRange_, so these have to be set before
 * the next Move arrives. LeftDoubleClick opens a short window in which the next press counts as a
 * third click.
 */
#include "shell/core/window/DocumentMouse.h"

#include <algorithm>

#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "foundation/Rounding.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/InsertDialogs.h"

namespace tavelmir {
namespace {

constexpr int32_t kMaxBlockX = 31680;
constexpr uint8_t kDropFlags = 0x42;
constexpr uint8_t kDropWholeWords = 0x20;

int Compare(const TCaretPos& a, const TCaretPos& b) { return CompareDocPos(a, b); }

// Only paragraph and offset are set. The other fields, LineHint included, keep their defaults, and
// SelectRange passes that hint on when such a position is its far end.
TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos pos;
  pos.Paragraph = paragraph;
  pos.Offset = offset;
  return pos;
}

}  // namespace

// A current width of 150 over an unscaled width of 200 gives 75. The divisor is held at 1 or more,
// so a zero size cannot divide by zero.
int32_t TPictureResize::WidthPercent() const {
  return std::clamp<int32_t>(MulDiv(Current.Width(), 100, std::max(1, UnscaledWidth)), kMinPicturePercent,
                             kMaxPicturePercent);
}

int32_t TPictureResize::HeightPercent() const {
  return std::clamp<int32_t>(MulDiv(Current.Height(), 100, std::max(1, UnscaledHeight)), kMinPicturePercent,
                             kMaxPicturePercent);
}

// Each grabbed edge is clamped against the opposite edge, which stays put, so the picture cannot
// turn inside out. With an unscaled width of 200 the width stays within 10 and 2000: dragging the
// left edge to 498 while Right is 500 stops it at 490. The unscaled sizes must be at least 1, as
// LeftDown ensures; at 0 the upper limit would fall below the lower one, which std::clamp does not
// allow.
void TrackPictureResize(TPictureResize& r, int32_t x, int32_t y) {
  const int32_t minW = std::max(1, MulDiv(r.UnscaledWidth, kMinPicturePercent, 100));
  const int32_t minH = std::max(1, MulDiv(r.UnscaledHeight, kMinPicturePercent, 100));
  const int32_t maxW = MulDiv(r.UnscaledWidth, kMaxPicturePercent, 100);
  const int32_t maxH = MulDiv(r.UnscaledHeight, kMaxPicturePercent, 100);
  const int32_t px = x + r.OffsetX, py = y + r.OffsetY;
  TRect c = r.Current;
  // Handles: 1 2 3 along the top, 4 and 5 at the sides, 6 7 8 along the bottom.
  const int h = r.Handle;
  // A corner handle appears in one horizontal and one vertical test, so it moves two edges; a side
  // handle moves one.
  if (h == 1 || h == 4 || h == 6) c.Left = std::clamp(px, c.Right - maxW, c.Right - minW);
  if (h == 3 || h == 5 || h == 8) c.Right = std::clamp(px, c.Left + minW, c.Left + maxW);
  if (h == 1 || h == 2 || h == 3) c.Top = std::clamp(py, c.Bottom - maxH, c.Bottom - minH);
  if (h == 6 || h == 7 || h == 8) c.Bottom = std::clamp(py, c.Top + minH, c.Top + maxH);
  r.Current = c;
}

// Clearing the lowest bit rounds down to even: 101 becomes 100, and -3 becomes -4 and is then
// clamped to 0. The upper limit must stay even for the result to be even there too.
int32_t BlockX(int32_t pageX) { return std::clamp(pageX & ~1, 0, kMaxBlockX); }

int32_t AutoScrollStep(int32_t distance) { return static_cast<int32_t>(DelphiRound(distance * 5.0 / 9.0)); }

// The added 1 makes a pointer exactly on the border count as distance 1, so scrolling starts
// there. A pointer 8 pixels left of the area has distance 9 and gives X = -5. The two axes are
// handled separately, so a corner scrolls both ways.
TPoint AutoScrollDelta(TPoint p, const TRect& area) {
  TPoint d;
  if (p.X <= area.Left) d.X = -AutoScrollStep(area.Left - p.X + 1);
  else if (p.X >= area.Right) d.X = AutoScrollStep(p.X - area.Right + 1);
  if (p.Y <= area.Top) d.Y = -AutoScrollStep(area.Top - p.Y + 1);
  else if (p.Y >= area.Bottom) d.Y = AutoScrollStep(p.Y - area.Bottom + 1);
  return d;
}

// The document and the hit tester are held by reference and must outlive this object. The
// double-click time must be in the clock's own unit.
TDocumentMouse::TDocumentMouse(TDocument& document, IMouseHitTester& hits, TClock clock, uint32_t doubleClickTime)
    : document_(document), hits_(hits), clock_(std::move(clock)), doubleClickTime_(doubleClickTime) {}

// The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32. Move
// can end the window early by clearing doubleClickValid_.
bool TDocumentMouse::WithinDoubleClick() const {
  return doubleClickValid_ && clock_() - lastDoubleClick_ <= doubleClickTime_;
}

// The guard needs a name so that it lives until the function returns and KeepView is on during the
// caret move.
void TDocumentMouse::PlaceCaretQuietly(const TCaretPos& position, bool cancelSelection) {
  TSwitchGuard keep(document_, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
  document_.MoveCaretTo(position.Paragraph, position.Offset, position.LineHint,
                        cancelSelection ? kCaretCancelSelection : kCaretKeepOffset);
}

// The selection runs from the fixed end to the moving end, and the second may lie before the
// first. The caret goes to the moving end without cancelling the selection just set.
void TDocumentMouse::SelectRange(const TCaretPos& from, const TCaretPos& to) {
  document_.SetSelection(from.Paragraph, from.Offset, to.Paragraph, to.Offset);
  PlaceCaretQuietly(to, false);
}

TDocRange TDocumentMouse::ParagraphRange(int32_t paragraph) const {
  return {At(paragraph, 0), At(paragraph, document_.Paragraph(paragraph).TextLength())};
}

// LocatePosition fills in the line on a copy, leaving the caller's position alone. If the line
// index is not one of the paragraph's lines, the whole paragraph is returned. A line with
// FirstChar 40 and CharCount 35 gives 40 to 75.
TDocRange TDocumentMouse::LineRangeAt(const TCaretPos& position) {
  TCaretPos located = position;
  document_.LocatePosition(located, 0);
  const TParagraph& par = document_.Paragraph(located.Paragraph);
  if (located.Line < 0 || located.Line >= par.GetLineCount()) return ParagraphRange(located.Paragraph);
  const TParLine& line = *par.Lines[static_cast<size_t>(located.Line)];
  return {At(located.Paragraph, line.FirstChar), At(located.Paragraph, line.FirstChar + line.CharCount)};
}

// Beyond single characters, the unit that was first selected stays selected whichever way the
// pointer goes. With a starting word at 10 to 15, a pointer in a word at 3 to 7 selects from 15
// back to 3, and one in a word at 20 to 26 selects from 10 to 26.
void TDocumentMouse::ExtendTo(const TCaretPos& position) {
  TDocRange unit{position, position};
  switch (mode_) {
    case msChars:
      // Back at the anchor there is nothing to select, so the selection is cancelled instead of
      // being set empty.
      if (Compare(position, charAnchor_) == 0) {
        PlaceCaretQuietly(charAnchor_, true);
        return;
      }
      SelectRange(charAnchor_, position);
      return;
    case msWords: {
      const TTextSpan word = document_.GetWordAt(position);
      unit = {word.Start, At(word.Start.Paragraph, word.Start.Offset + word.Length)};
      break;
    }
    case msSentences:
      unit = document_.GetSentenceAt(position);
      break;
    case msLines:
      unit = LineRangeAt(position);
      break;
    case msParagraphs:
      unit = ParagraphRange(position.Paragraph);
      break;
  }
  // The union with the unit the selection started with; the caret at the far end.
  if (Compare(unit.Start, anchorRange_.Start) < 0) SelectRange(anchorRange_.End, unit.Start);
  else SelectRange(anchorRange_.Start, std::max(unit.End, anchorRange_.End, [](const TCaretPos& a, const TCaretPos& b) {
                     return Compare(a, b) < 0;
                   }));
}

// Over a page the value carries the page and the point on it; elsewhere it carries the point plus
// the scroll position and leaves Page at its default. Ctrl is tested before Shift, so both
// together give a step of 10.
void TDocumentMouse::MagnifyAt(const TMouseRecord& r, bool enlarge) {
  if (!Magnify) return;
  const TMouseHit hit = hits_.HitTest(r.X, r.Y);
  TMagnifyValue value;
  value.Enlarge = enlarge;
  value.X = r.X;
  value.Y = r.Y;
  if (hit.Page >= 0) {
    value.Page = hit.Page;
    value.PageX = hit.PageX;
    value.PageY = hit.PageY;
  } else {
    value.PageX = r.X + document_.ScrollPos.X;
    value.PageY = r.Y + document_.ScrollPos.Y;
  }
  value.StepPercent = (r.Keys & mk::kControl) ? 10 : (r.Keys & mk::kShift) ? 100 : 25;
  Magnify(value);
}

// The command runs before the selection is cancelled, because it needs the selected text. The
// format brush leaves the selection to its command, and tools without a case do nothing.
void TDocumentMouse::ApplyMouseTool() {
  switch (Tool()) {
    case mousetool::kFormatBrush: Run(cmd::APPLYFORMATBRUSH); break;
    case mousetool::kHighlight:
      Run(cmd::APPLYHIGHLIGHTCOLOR);
      document_.CancelSelection();
      break;
    case mousetool::kFontColor:
      Run(cmd::APPLYFONTCOLOR);
      document_.CancelSelection();
      break;
    default: break;
  }
}

bool TDocumentMouse::RightDown(const TMouseRecord& r) {
  if (Tool() != mousetool::kMagnifier) return false;
  MagnifyAt(r, false);
  return true;
}

void TDocumentMouse::MiddleDown(const TMouseRecord& r) {
  // CancelMode also clears the panning flag, so it has to run before the flag is set.
  CancelMode();
  flags_ |= mouseflag::kMiddlePanning;
  panAnchor_ = {r.X, r.Y};
}

void TDocumentMouse::MiddleUp(const TMouseRecord&) { CancelMode(); }

void TDocumentMouse::LeftDown(const TMouseRecord& r) {
  // Click and Type's prepared space goes again when nothing was typed into it.
  if (clickTypePending_) {
    // The undo comes before the hit test below, since it can change the text and make an earlier
    // hit position stale.
    clickTypePending_ = false;
    TSwitchGuard keep(document_, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    Run(cmd::UNDO);
  }
  const int tool = Tool();
  if (tool == mousetool::kEasyHand) {
    flags_ |= mouseflag::kHandPanning;
    // Keeping both starting values lets Move compute the target afresh each time, so clamping at a
    // border adds up no error.
    panStartScroll_ = document_.ScrollPos;
    panStartPointer_ = {r.X, r.Y};
    return;
  }
  if (tool == mousetool::kMagnifier) {
    MagnifyAt(r, true);
    return;
  }
  const TMouseHit hit = hits_.HitTest(r.X, r.Y);
  if (!hit.IsPageArea() || !hit.Active) {
    // Another header or footer while one is edited: editing goes there and the click lands in it.
    if ((hit.Area == haHeader || hit.Area == haFooter) && EditingHeaderFooter() && hit.Page >= 0 &&
        hit.Page < document_.PageCount()) {
      const TPage& page = *document_.Pages[static_cast<size_t>(hit.Page)];
      TField* story = hit.Area == haHeader ? page.Header() : page.Footer();
      if (story == nullptr) return;
      document_.EditHeaderFooter(story, hit.Page);
      // The click is replayed only once the story is really being edited and the point tests as
      // page area. That area is neither header nor footer, so the second call does not switch
      // stories again.
      if (document_.HeaderFooterField() == story && document_.HeaderFooterPage == hit.Page &&
          hits_.HitTest(r.X, r.Y).IsPageArea())
        LeftDown(r);
    }
    return;
  }
  if (tool == mousetool::kFormatPicker) {
    if (PickFormat) PickFormat(hit.Position);
    Run(cmd::TEXTTOOL);
    return;
  }
  const bool toolBlock = tool == mousetool::kFormatBrush || tool == mousetool::kHighlight || tool == mousetool::kFontColor;
  // Other buttons are masked out so that the exact comparisons below see only the left button,
  // Shift and Ctrl.
  const uint16_t buttons = r.Keys & (mk::kLButton | mk::kShift | mk::kControl);
  // Alt makes a rectangular block, except where columns would cut it.
  if (r.Alt &&
      (buttons == mk::kLButton || buttons == (mk::kLButton | mk::kControl) ||
       buttons == (mk::kLButton | mk::kControl | mk::kShift)) &&
      !EditingHeaderFooter() && !HasColumns()) {
    document_.CancelSelection();
    blockAnchor_ = blockCurrent_ = hit.Position;
    blockAnchorX_ = blockCurrentX_ = BlockX(hit.PageX);
    // An active tool outranks the keys. Otherwise Alt alone gives 2, Ctrl with Shift gives 3 and
    // Ctrl alone gives 0; Shift without Ctrl was already refused above.
    blockMode_ = toolBlock ? 1 : buttons == mk::kLButton ? 2 : (buttons & mk::kShift) ? 3 : 0;
    flags_ |= mouseflag::kBlock;
    return;
  }
  // Extends from the existing anchor, or from the caret when nothing is selected. kSelecting is
  // not set, so LeftUp will not apply the tool and it has to be applied here.
  if (buttons == (mk::kLButton | mk::kShift)) {
    if (!document_.HasSelection()) charAnchor_ = document_.Caret;
    else charAnchor_ = document_.SelectionAnchor;
    mode_ = msChars;
    ExtendTo(hit.Position);
    ApplyMouseTool();
    return;
  }
  // Ctrl inside the selection is left out, because there it starts a copying drag.
  const bool ctrlClick = buttons == (mk::kLButton | mk::kControl) && !hit.InSelection;
  if (hit.Area == haLeftOfLine) {
    if (WithinDoubleClick() || ctrlClick) {
      document_.SelectAll();
      ApplyMouseTool();
    } else {
      anchorRange_ = LineRangeAt(hit.Position);
      mode_ = msLines;
      SelectRange(anchorRange_.Start, anchorRange_.End);
      flags_ |= mouseflag::kSelecting;
    }
    return;
  }
  if (ctrlClick) {
    if (const TDocumentLink link = LinkUnder(hit, true)) {
      if (FollowLink) FollowLink(link);
      return;
    }
    anchorRange_ = document_.GetSentenceAt(hit.Position);
    mode_ = msSentences;
    SelectRange(anchorRange_.Start, anchorRange_.End);
    flags_ |= mouseflag::kSelecting;
    return;
  }
  // A link follows when the button comes up where it went down.
  if (LinkUnder(hit, false)) {
    // There is no return here: the press still places the caret or starts a selection, and LeftUp
    // decides whether it was a link click.
    flags_ |= mouseflag::kLinkClick;
    linkPoint_ = {r.X, r.Y};
  }
  if (hit.InSelection && !WithinDoubleClick()) {
    TRect rect;
    int32_t w = 0, h = 0;
    // If the handle, the callback or the picture is missing, the press goes on as an ordinary
    // press in the selection.
    if (hit.Handle != 0 && PictureAt && PictureAt(document_.Selection.Start, rect, w, h)) {
      resize_ = {};
      resize_.Start = resize_.Current = rect;
      resize_.Handle = hit.Handle;
      resize_.UnscaledWidth = std::max(1, w);
      resize_.UnscaledHeight = std::max(1, h);
      // The grabbed edges keep their distance from the pointer.
      const int32_t px = r.X + document_.ScrollPos.X, py = r.Y + document_.ScrollPos.Y;
      const int g = hit.Handle;
      // With the right edge at 300 and the press at 296, OffsetX is 4, so moving to 350 puts the
      // edge at 354 without a jump at the start. Both values are in document pixels.
      if (g == 1 || g == 4 || g == 6) resize_.OffsetX = rect.Left - px;
      if (g == 3 || g == 5 || g == 8) resize_.OffsetX = rect.Right - px;
      if (g == 1 || g == 2 || g == 3) resize_.OffsetY = rect.Top - py;
      if (g == 6 || g == 7 || g == 8) resize_.OffsetY = rect.Bottom - py;
      resizeAt_ = document_.Selection.Start;
      flags_ |= mouseflag::kResizing;
      return;
    }
    if (DragAndDrop) {
      // kClickInSelection marks a drag that has not moved yet. Move clears it, and if it is still
      // set at LeftUp the press was a plain click. From here on the caret marks the drop point.
      flags_ = (flags_ | mouseflag::kTextDrag | mouseflag::kClickInSelection) & ~mouseflag::kCopying;
      if (r.Keys & mk::kControl) flags_ |= mouseflag::kCopying;
      PlaceCaretQuietly(hit.Position, false);
    } else {
      PlaceCaretQuietly(hit.Position, true);
    }
    return;
  }
  // Only a press within the double-click time gets here, since the branch above returned for the
  // others.
  if (hit.InSelection) {
    // A third click soon after a double click: the whole paragraph.
    anchorRange_ = ParagraphRange(hit.Position.Paragraph);
    mode_ = msParagraphs;
    SelectRange(anchorRange_.Start, anchorRange_.End);
    flags_ |= mouseflag::kSelecting;
    return;
  }
  if (hit.OnPicture) {
    // The picture takes up one character. kSelecting stays off, so moving the pointer does not
    // extend this selection.
    SelectRange(hit.Position, At(hit.Position.Paragraph, hit.Position.Offset + 1));
    return;
  }
  PlaceCaretQuietly(hit.Position, true);
  mode_ = msChars;
  // The anchor is read back from the caret after the move, so it is the place the document
  // actually chose.
  charAnchor_ = document_.Caret;
  flags_ |= mouseflag::kSelecting;
}

void TDocumentMouse::Move(const TMouseRecord& r) {
  if (flags_ & mouseflag::kHandPanning) {
    // The page follows the hand: start scroll + start pointer - pointer.
    TPoint target{panStartScroll_.X + panStartPointer_.X - r.X, panStartScroll_.Y + panStartPointer_.Y - r.Y};
    // Clamping comes before the comparison, so pulling past the limit does not set the same scroll
    // position again and again.
    document_.ClampScrollPos(target);
    if (target.X != document_.ScrollPos.X || target.Y != document_.ScrollPos.Y) document_.SetScrollPos(target);
    return;
  }
  if (flags_ & mouseflag::kMiddlePanning) return;  // the frame's panning timer scrolls
  const TMouseHit hit = hits_.HitTest(r.X, r.Y);
  // Outside the edited text there is no usable position, so the move is dropped. Resizing goes on
  // because it needs only pixels.
  if (!(hit.IsPageArea() && hit.Active) && !(flags_ & mouseflag::kResizing)) return;
  flags_ &= ~mouseflag::kClickInSelection;
  // The multi-click window ends after three moves.
  if (countdown_ > 0 && --countdown_ == 0) doubleClickValid_ = false;
  if (flags_ & mouseflag::kSelecting) {
    ExtendTo(hit.Position);
  } else if (flags_ & mouseflag::kTextDrag) {
    if (Compare(hit.Position, document_.Caret) != 0) PlaceCaretQuietly(hit.Position, false);
  } else if (flags_ & mouseflag::kResizing) {
    TrackPictureResize(resize_, r.X + document_.ScrollPos.X, r.Y + document_.ScrollPos.Y);
  } else if (flags_ & mouseflag::kBlock) {
    blockCurrent_ = hit.Position;
    blockCurrentX_ = BlockX(hit.PageX);
  }
}

void TDocumentMouse::LeftUp(const TMouseRecord& r) {
  // The flags are copied before CancelMode clears them, and the selection and caret before a link
  // or tool can change them.
  const uint32_t flags = flags_;
  const TDocRange selection = document_.Selection;
  const TCaretPos drop = document_.Caret;
  CancelMode();
  if ((flags & mouseflag::kLinkClick) && r.X == linkPoint_.X && r.Y == linkPoint_.Y) {
    const TMouseHit hit = hits_.HitTest(r.X, r.Y);
    if (hit.IsPageArea() && hit.Active)
      if (const TDocumentLink link = LinkUnder(hit, false); link && FollowLink) FollowLink(link);
  }
  if (flags & (mouseflag::kHandPanning | mouseflag::kMiddlePanning)) return;
  if (flags & mouseflag::kSelecting) ApplyMouseTool();
  if (flags & mouseflag::kClickInSelection) {
    // A click inside the selection that never moved: the caret stays there.
    document_.CancelSelection();
    return;
  }
  if (flags & mouseflag::kResizing) {
    // Pressing a handle without changing the size leaves the picture alone, even if its
    // percentages would round differently.
    if (ResizePicture && (resize_.Current.Width() != resize_.Start.Width() || resize_.Current.Height() != resize_.Start.Height()))
      ResizePicture(resizeAt_, resize_.WidthPercent(), resize_.HeightPercent());
    return;
  }
  if (flags & mouseflag::kBlock) {
    if (BlockDone) BlockDone(blockMode_, {blockAnchor_, blockCurrent_});
    return;
  }
  // An empty selection means there is nothing to move or copy. BeginExternalDrag cancels the
  // selection, so a drag from outside makes no edit here.
  if ((flags & mouseflag::kTextDrag) && CompareDocPos(selection.Start, selection.End) != 0) {
    const bool copying = flags & mouseflag::kCopying;
    const int before = Compare(drop, selection.Start), after = Compare(drop, selection.End);
    // With 10 to 20 selected, a drop at 10 or 20 is allowed for a copy but refused for a move,
    // which would change nothing. A drop at 15 is refused for both.
    const bool outside = copying ? (before <= 0 || after >= 0) : (before < 0 || after > 0);
    if (!outside) {
      // Dropped onto itself: nothing moves, the selection goes.
      document_.CancelSelection();
      return;
    }
    TEditArgs args;
    args.Start = {selection.Start.Paragraph, selection.Start.Offset};
    args.End = {selection.End.Paragraph, selection.End.Offset};
    args.Target = {drop.Paragraph, drop.Offset};
    args.Byte1 = kDropFlags;
    if (WiseCutPaste && document_.IsWholeWordRange(selection)) args.Byte1 |= kDropWholeWords;
    ExecuteEdit(document_, copying ? eoCopyText : eoMoveText, args);
  }
}

void TDocumentMouse::LeftDoubleClick(const TMouseRecord& r) {
  const int tool = Tool();
  if (tool == mousetool::kEasyHand || tool == mousetool::kFormatPicker) return;
  if (tool == mousetool::kMagnifier) {
    MagnifyAt(r, true);
    return;
  }
  const TMouseHit hit = hits_.HitTest(r.X, r.Y);
  if (!hit.IsPageArea() || !hit.Active) return;
  if (hit.ClickType.Available) {
    // Empty space: the paragraphs, alignment and tabs that put the caret there.
    document_.CancelSelection();
    TEditArgs args;
    // The record points into the local hit, which must stay alive until ExecuteEdit returns.
    args.Record = &hit.ClickType;
    const int32_t before = OperationManagerOf(document_)->Current();
    ExecuteEdit(document_, eoClickAndType, args);
    // Only an edit that was made is undone by the next click.
    clickTypePending_ = OperationManagerOf(document_)->Current() != before;
    return;
  }
  if (hit.Area != haLeftOfLine && OpenSymbolField()) return;
  if (hit.Area == haLeftOfLine) {
    anchorRange_ = ParagraphRange(hit.Position.Paragraph);
    mode_ = msParagraphs;
  } else {
    const TTextSpan word = document_.GetWordAt(hit.Position);
    // At least one character is selected, even where the word found has length 0.
    anchorRange_ = {word.Start, At(word.Start.Paragraph, word.Start.Offset + std::max(1, word.Length))};
    mode_ = msWords;
  }
  SelectRange(anchorRange_.Start, anchorRange_.End);
  flags_ |= mouseflag::kSelecting;
  // Only a double click that selected something opens the third-click window; Click and Type and a
  // symbol field return earlier.
  doubleClickValid_ = true;
  lastDoubleClick_ = clock_();
  countdown_ = 3;
}

bool TDocumentMouse::OpenSymbolField() {
  TDocRange range;
  TField* field = document_.FindFieldAtCaret(range, fieldtype::kSymbol);
  if (!field) return false;
  std::string font;
  const int32_t code = ParseSymbolFieldCode(field->Code, font);
  // A code outside 1 to 255 returns false, and the double click goes on to select the word.
  if (code <= 0 || code > 255) return false;
  SelectRange(range.Start, range.End);
  // The window keeps its own font and language when the field names no font.
  InsertDialogs().ShowSymbol(font, 0, code);
  return true;
}

// A field is preferred to a web address. The margin left of a line gives no link, because clicks
// there select lines.
TDocumentLink TDocumentMouse::LinkUnder(const TMouseHit& hit, bool webAddresses) {
  if (hit.Area == haLeftOfLine || !hit.IsPageArea()) return {};
  TDocumentLink link = FieldLinkAt(document_, hit.Position);
  if (!link && webAddresses && hit.InLine) link = WebAddressAt(document_, hit.Position);
  return link;
}

void TDocumentMouse::BeginExternalDrag() {
  // Placing the caret where it already is serves to cancel the selection. Move then treats the
  // drag like one of the document's own text.
  PlaceCaretQuietly(document_.Caret, true);
  flags_ |= mouseflag::kTextDrag | mouseflag::kFromOutside;
}

// Only flags are cleared. LeftUp relies on the anchors, the block, resize_ and linkPoint_ still
// holding their values afterwards.
void TDocumentMouse::CancelMode() {
  flags_ &= ~(mouseflag::kTextDrag | mouseflag::kCopying | mouseflag::kFromOutside | mouseflag::kSelecting | mouseflag::kBlock |
              mouseflag::kClickInSelection | mouseflag::kResizing | mouseflag::kHandPanning | mouseflag::kMiddlePanning |
              mouseflag::kLinkClick);
}

}  // namespace tavelmir
