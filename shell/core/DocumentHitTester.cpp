/*
 * Turns a point in the document window into a text position and the facts a mouse handler needs
 * about it. It narrows down step by step: scrolled coordinates, page, nearest line, then the
 * offset within that line. The vertical tests run in zoomed pixels, but the final offset is looked
 * up in unzoomed layout units.
 */
#include "shell/core/DocumentHitTester.h"

#include <cstdlib>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "foundation/Rounding.h"

namespace tavelmir {

TMouseHit TDocumentHitTester::HitTest(int32_t x, int32_t y) {
  TDocument& doc = document_;
  TMouseHit hit;
  const int32_t dx = x + doc.ScrollPos.X, dy = y + doc.ScrollPos.Y;
  const TPage* page = nullptr;
  // Only the height is tested, so a point beside a page still belongs to it. One between two pages
  // finds none and returns the default hit.
  for (const auto& candidate : doc.Pages)
    if (dy >= candidate->Rect.Top && dy < candidate->Rect.Bottom) {
      page = candidate.get();
      break;
    }
  if (!page || page->Lines.empty()) return hit;
  hit.PageX = dx - page->Rect.Left;
  // The line whose band holds y, else the nearest.
  const TParLine* best = nullptr;
  int32_t bestDistance = INT32_MAX;
  for (const TParLine* line : page->Lines) {
    const int32_t top = doc.ApplyZoomY(line->Top) + page->Rect.Top;
    const int32_t bottom = top + std::max(1, doc.ApplyZoomY(line->Height));
    // For a band from 100 to 120, y 119 gives 0 while 99 and 120 both give 1. The strict
    // comparison below lets the earlier line win a tie.
    const int32_t distance = dy < top ? top - dy : dy >= bottom ? dy - bottom + 1 : 0;
    if (distance < bestDistance) {
      best = line;
      bestDistance = distance;
    }
  }
  if (!best || !best->Paragraph) return hit;
  const TParagraph& par = *best->Paragraph;
  const TSection* section = page->GetSection();
  TPageMargins margins;
  doc.GetPageMargins(section ? section->Page : doc.Section(0).Page, page->PageIndex, margins);
  int32_t lineLeft = page->Rect.Left + margins.LeftZoomed;
  if (best->Column != -1) lineLeft += doc.ApplyZoomY(best->GetColumnX());
  const int32_t zoomed = dx - lineLeft;
  hit.Area = zoomed < 0 ? haLeftOfLine : haText;
  // Undoes the zoom: 80 pixels become 640 units at Zoom 100 and 320 at Zoom 200. A point left of
  // the line counts as 0, and the floor of 1 avoids dividing by zero.
  const int32_t layoutX = MulDiv(std::max(0, zoomed), 800, std::max(1, doc.Zoom));
  hit.Position.Paragraph = par.Index;
  hit.Position.Offset = OffsetAtLayoutX(par, *best, layoutX);
  hit.Position.LineHint = best->LineIndex;
  TDocRange text;
  doc.GetCurrentTextRange(text);
  hit.Active = par.Index >= text.Start.Paragraph && par.Index <= text.End.Paragraph;
  hit.InSelection = doc.HasSelection() && doc.IsInSelection(hit.Position);
  // The area is checked because a point left of the line is also given a position in it, and would
  // otherwise hit a picture standing there.
  hit.OnPicture = hit.Area == haText && doc.GetObjectAt(hit.Position) != nullptr;
  return hit;
}

}  // namespace tavelmir
