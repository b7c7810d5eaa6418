/*
 * Folds a newer change record into an accumulated one in place, so the order of calls decides
 * whose selection and caret remain.
 */
#include "document/model/EditChangeInfo.h"

namespace tavelmir {

void MergeChangeInfo(TEditChangeInfo& acc, const TEditChangeInfo& newer) {
  acc.FullRefresh = acc.FullRefresh || newer.FullRefresh;
  if (acc.FullRefresh) {
    acc.FirstParagraph = kMixed;
  } else if (newer.FirstParagraph != kMixed &&
             (acc.FirstParagraph == kMixed || newer.FirstParagraph < acc.FirstParagraph)) {
    // Paragraph and page move together: 7 accumulated and 3 newer takes both from the newer
    // record, while equal paragraphs keep the accumulated page.
    acc.FirstParagraph = newer.FirstParagraph;
    acc.FirstPage = newer.FirstPage;
  }
  acc.SelStartParagraph = newer.SelStartParagraph;
  acc.SelStartOffset = newer.SelStartOffset;
  acc.SelEndParagraph = newer.SelEndParagraph;
  acc.SelEndOffset = newer.SelEndOffset;
  acc.CaretParagraph = newer.CaretParagraph;
  acc.CaretOffset = newer.CaretOffset;
  acc.CaretLineHint = newer.CaretLineHint;
}

}  // namespace tavelmir
