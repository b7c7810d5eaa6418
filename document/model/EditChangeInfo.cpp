#include "document/model/EditChangeInfo.h"

namespace tavelmir {

namespace {
bool Earlier(int32_t a, int32_t b) { return a != kMixed && (b == kMixed || a < b); }
}  // namespace

void MergeChangeInfo(TEditChangeInfo& acc, const TEditChangeInfo& newer) {
  acc.FullRefresh = acc.FullRefresh || newer.FullRefresh;
  if (Earlier(newer.FirstParagraph, acc.FirstParagraph) ||
      (newer.FirstParagraph != kMixed && newer.FirstParagraph == acc.FirstParagraph &&
       newer.FirstLine < acc.FirstLine)) {
    acc.FirstParagraph = newer.FirstParagraph;
    acc.FirstLine = newer.FirstLine;
  }
  if (Earlier(newer.FirstPage, acc.FirstPage)) acc.FirstPage = newer.FirstPage;
  if (newer.HasSelection) {
    acc.HasSelection = true;
    acc.Selection = newer.Selection;
  }
  if (newer.HasCaret) {
    acc.HasCaret = true;
    acc.Caret = newer.Caret;
  }
}

}  // namespace tavelmir
