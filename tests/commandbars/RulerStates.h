// A ruler's view of Letter with 1.25-inch side margins at 100 % and 96 dpi.
#pragma once

#include "commandbars/core/Ruler.h"

namespace tavelmir::test {

inline TRulerState LetterRulerState(TPoint textOrigin) {
  TRulerState s;
  s.Page.PageWidth = 12240;
  s.Page.PageHeight = 15840;
  s.Page.LeftMargin = s.Page.RightMargin = 1800;
  s.Page.TopMargin = s.Page.BottomMargin = 1440;
  s.Page.TextWidth = 8640;
  s.Page.HeaderDistance = s.Page.FooterDistance = 720;
  s.PageRect = {0, 0, 816, 1056};
  s.TextOrigin = textOrigin;
  s.Unit = ruInch;
  s.Common[psTabTable] = -1;
  s.CaretFormat = s.Common;
  return s;
}

}  // namespace tavelmir::test
