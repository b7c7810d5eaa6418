/*
 * Applies page parameters to a scope of the document, either from the settings dialog or as a bare
 * orientation turn, and passes Same As Previous on to the editing layer. Both page commands read
 * the parameters at the caret and end in ApplyPageParamsToScope. The dialog path hands over a full
 * set and then restores the selection, also in the recorded operation; the turn hands over a set
 * whose sizes and margins are unset.
 */
#include "shell/core/commands/PageCommands.h"

#include <algorithm>
#include <vector>

#include "document/model/Document.h"
#include "document/model/PageFormatScope.h"
#include "document/model/PageParams.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

constexpr int32_t kUnset = static_cast<int32_t>(0x80000000);

// Every value unset: with no margin given, the page-settings operation turns the orientation.
TPageParams UnsetPageParams(uint8_t orientation) {
  TPageParams p;
  for (int32_t* v : {&p.PageWidth, &p.PageHeight, &p.TextHeightPx, &p.LeftMargin, &p.RightMargin, &p.TopMargin,
                     &p.BottomMargin, &p.MirrorMargins, &p.PageWidthPx, &p.PageHeightPx, &p.LeftMarginPx,
                     &p.RightMarginPx, &p.TopMarginPx, &p.BottomMarginPx, &p.PageWidthZoomed, &p.PageHeightZoomed,
                     &p.PageHeightZoomedPlus15, &p.LeftMarginZoomed, &p.RightMarginZoomed, &p.TopMarginZoomed,
                     &p.BottomMarginZoomed, &p.TextWidth, &p.HeaderDistance, &p.FooterDistance})
    *v = kUnset;
  // These two stay out of the int32_t loop above and take 0xFF as their unset mark.
  p.DifferentOddEven = 0xFF;
  p.DifferentFirstPage = 0xFF;
  p.Orientation = orientation;
  return p;
}

}  // namespace

void RunPageSettings(TDocument& document) {
  // Selection and caret are copied before the edit, because applying the parameters may move both.
  const TDocRange selection = document.Selection;
  const TCaretPos caret = document.Caret;
  TPageParams params;
  document.GetCaretPageParams(params);
  uint8_t scope = psWholeDocument;
  if (!FormatDialogs().ShowPageSettingsDialog(document, params, scope)) return;
  TOperationManager* operations = OperationManagerOf(document);
  // The count before the edit shows afterwards whether an operation was recorded.
  const int32_t count = operations ? operations->Count() : 0;
  ApplyPageParamsToScope(document, scope, &params, nullptr);
  // Breaks put in for the scope move no text the user selected: the selection stays.
  const bool forward = CompareDocPos(caret, selection.End) == 0;
  // The end where the caret sat becomes the active end again, so a selection made backwards from
  // offset 9 to 4 returns with its anchor at 9 and its caret at 4.
  const TCaretPos& anchor = forward ? selection.Start : selection.End;
  const TCaretPos& active = forward ? selection.End : selection.Start;
  document.SetSelection(anchor.Paragraph, anchor.Offset, active.Paragraph, active.Offset);
  // If the count has not grown, the last operation belongs to an earlier edit and must keep its
  // own selections.
  if (operations && operations->Count() > count) {
    TOperation& newest = *operations->LastOperation();
    newest.SelectionBefore = selection;
    newest.SelectionAfter = selection;
  }
}

void ChangePageOrientation(TDocument& document) {
  std::vector<TScopeItem> offered;
  int32_t scope = psWholeDocument;
  FillPageFormatScopeList(document, offered, scope);
  // The scope proposed by the list is dropped: selected sections win over this section, and the
  // whole document remains when neither is offered.
  scope = psWholeDocument;
  for (int32_t wanted : {psSelectedSections, psThisSection}) {
    if (std::any_of(offered.begin(), offered.end(), [&](const TScopeItem& item) { return item.Kind == wanted; })) {
      scope = wanted;
      break;
    }
  }
  TPageParams current;
  document.GetCaretPageParams(current);
  const TPageParams turn = UnsetPageParams(current.Orientation);
  ApplyPageParamsToScope(document, scope, &turn, nullptr);
}

void SameAsPrevious(TDocument& document, bool inherited) {
  constexpr int kSameAsPreviousConfirmation = 20;
  if (!inherited &&
      ShowOptionalMessageBox("Do you want to remove this header/footer and use that of the previous section instead?",
                             mkConfirmation, kSameAsPreviousConfirmation) != mrYes)
    return;
  ExecuteEdit(document, eoSameAsPrevious);
}

}  // namespace tavelmir
