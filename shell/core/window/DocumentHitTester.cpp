#include "shell/core/window/DocumentHitTester.h"

#include "document/model/Document.h"
#include "shell/core/window/DocumentHitTest.h"
#include "shell/core/window/DocumentPictures.h"

namespace tavelmir {

TMouseHit TDocumentHitTester::HitTest(int32_t x, int32_t y) {
  TDocument& doc = document_;
  const THitTestResult result = HitTestDocument(doc, TPoint{x + doc.ScrollPos.X, y + doc.ScrollPos.Y});
  TMouseHit hit;
  hit.Area = result.Area;
  if (result.Page < 0 || result.Page >= static_cast<int32_t>(doc.Pages.size())) return hit;
  hit.Page = result.Page;
  hit.PageX = x + doc.ScrollPos.X - doc.Pages[result.Page]->Rect.Left;
  hit.PageY = y + doc.ScrollPos.Y - doc.Pages[result.Page]->Rect.Top;
  hit.ClickType = result.ClickType;
  if (result.Area == haOutsidePages) return hit;
  hit.Position = result.Position;
  TDocRange text;
  doc.GetCurrentTextRange(text);
  hit.Active = hit.Position.Paragraph >= text.Start.Paragraph && hit.Position.Paragraph <= text.End.Paragraph;
  hit.InSelection = result.InSelection;
  hit.InLine = result.InLineHeight && result.InLineWidth;
  // A point over a picture's right half has its nearest boundary after the
  // picture; the picture whose cell holds the point is still the one hit.
  if (hit.Area == haText && result.InLineHeight && result.InLineWidth && doc.GetObjectAt(hit.Position) == nullptr &&
      doc.GetObjectAt(result.UnderPoint) != nullptr)
    hit.Position = result.UnderPoint;
  hit.OnPicture = hit.Area == haText && doc.GetObjectAt(hit.Position) != nullptr;
  // The handles of the selected picture belong to it wherever the nearest position falls.
  TRect picture;
  int32_t w = 0, h = 0;
  if (doc.IsObjectSelected() && PictureViewRect(doc, doc.Selection.Start, picture, w, h)) {
    hit.Handle = PictureHandleAt(picture, {x + doc.ScrollPos.X, y + doc.ScrollPos.Y});
    if (hit.Handle != 0) hit.InSelection = true;
  }
  return hit;
}

}  // namespace tavelmir
