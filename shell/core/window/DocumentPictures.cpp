/*
 * Converts document positions into pixel rectangles for pictures, lines and rectangular blocks,
 * and finds which picture handle a point touches. The rectangle functions go through Locate, which
 * finds the laid-out line and its page; they then zoom the line's measures and add the page's
 * offset. When a position has no line on a page they return false and leave their results
 * unwritten.
 */
#include "shell/core/window/DocumentPictures.h"

#include <algorithm>

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/view/Caret.h"

namespace tavelmir {
namespace {

// The located line and page of a position; null when it is on no page.
const TParLine* Locate(TDocument& document, TCaretPos& position, const TPage*& page) {
  // This changes the caller's position, whose Page and Line are then checked before they are used
  // as indexes.
  document.LocatePosition(position, 0);
  if (position.Page < 0 || position.Page >= static_cast<int32_t>(document.Pages.size())) return nullptr;
  const TParagraph& paragraph = document.Paragraph(position.Paragraph);
  if (position.Line < 0 || position.Line >= paragraph.GetLineCount()) return nullptr;
  page = document.Pages[static_cast<size_t>(position.Page)].get();
  return paragraph.Lines[static_cast<size_t>(position.Line)].get();
}

}  // namespace

// The unscaled size is the picture at 100 % of its own size but at the current zoom: 400 pixels at
// zoom 50 give 200. It can therefore be compared directly with the displayed rectangle.
bool PictureViewRect(TDocument& document, const TCaretPos& position, TRect& rect, int32_t& unscaledWidth,
                     int32_t& unscaledHeight) {
  TDocObject* object = document.GetObjectAt(position);
  if (!object) return false;
  TCaretPos at = position;
  // An offset at a line break can belong to either line; the picture's character stands on the
  // later one.
  at.LineHint = TCaretPos::kLaterLine;
  const TPage* page = nullptr;
  const TParLine* line = Locate(document, at, page);
  if (!line) return false;
  const TSection* section = page->GetSection();
  TPageMargins margins;
  document.GetPageMargins(section ? section->Page : document.Section(0).Page, at.Page, margins);
  // As the line painter places it: left at the character, bottom on the baseline.
  int32_t left = LayoutXToZoomed(at.X, document.Zoom) + page->Rect.Left + margins.LeftZoomed;
  if (line->Column != -1) left += document.ApplyZoomY(line->GetColumnX());
  // The sum is zoomed as a whole, so it is rounded once and not per part.
  const int32_t baseline = document.ApplyZoomY(line->Top + line->GetSpaceBefore() + line->Ascent) + page->Rect.Top;
  const TSize size = object->GetDisplaySize(document.Zoom);
  rect = {left, baseline - size.Height, left + size.Width, baseline};
  const TSize pixels = object->GetPixelSize();
  unscaledWidth = std::max(1, pixels.Width * document.Zoom / 100);
  unscaledHeight = std::max(1, pixels.Height * document.Zoom / 100);
  return true;
}

// The handle squares lie inside the rectangle, and their right and bottom borders are excluded. On
// a small picture they can overlap, and the lowest number wins. 0 means no handle.
int PictureHandleAt(const TRect& r, TPoint p) {
  const int32_t side = kPictureHandleSide;
  const int32_t midX = r.Left + (r.Width() - side) / 2, midY = r.Top + (r.Height() - side) / 2;
  const TPoint corners[] = {{r.Left, r.Top},         {midX, r.Top},         {r.Right - side, r.Top},
                            {r.Left, midY},          {r.Right - side, midY}, {r.Left, r.Bottom - side},
                            {midX, r.Bottom - side}, {r.Right - side, r.Bottom - side}};
  for (int i = 0; i < 8; ++i)
    if (p.X >= corners[i].X && p.X < corners[i].X + side && p.Y >= corners[i].Y && p.Y < corners[i].Y + side)
      return i + 1;
  return 0;
}

bool LineViewExtent(TDocument& document, const TCaretPos& position, int32_t& top, int32_t& bottom) {
  TCaretPos at = position;
  const TPage* page = nullptr;
  const TParLine* line = Locate(document, at, page);
  if (!line) return false;
  top = document.ApplyZoomY(line->Top) + page->Rect.Top;
  bottom = document.ApplyZoomY(line->Top + line->Height) + page->Rect.Top;
  return true;
}

// Both x values count from the left edge of the anchor's page, even if the other end is on another
// page. With that edge at 50, an anchor x of 200 and a current x of 80 give 130 to 250, whichever
// way the block was drawn.
bool BlockViewRect(TDocument& document, const TCaretPos& anchor, const TCaretPos& current, int32_t anchorX,
                   int32_t currentX, TRect& rect) {
  int32_t anchorTop = 0, anchorBottom = 0, currentTop = 0, currentBottom = 0;
  if (!LineViewExtent(document, anchor, anchorTop, anchorBottom) ||
      !LineViewExtent(document, current, currentTop, currentBottom))
    return false;
  // LineViewExtent located only its own copy, so the anchor is located again. Its success above
  // means the page index is valid.
  TCaretPos at = anchor;
  document.LocatePosition(at, 0);
  const int32_t pageLeft = document.Pages[static_cast<size_t>(at.Page)]->Rect.Left;
  rect = {pageLeft + std::min(anchorX, currentX), std::min(anchorTop, currentTop), pageLeft + std::max(anchorX, currentX),
          std::max(anchorBottom, currentBottom)};
  return true;
}

}  // namespace tavelmir
