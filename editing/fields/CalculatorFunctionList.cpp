/*
 * Backs a pop-up list of calculator functions and writes a chosen one into a document. The
 * constructor copies the 1-based function table into rows sorted by name, each keeping its table
 * index, so a selected row can be turned back into a function. SelectRow and TypeCharacter then
 * move the selection. InsertCalculatorFunction shares no state with the list: it takes a table
 * index and groups its two text insertions in one operation.
 */
#include "editing/fields/CalculatorFunctionList.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "document/model/Document.h"
#include "editing/fields/Calculator.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

constexpr uint8_t kInsertFunctionCaption = 19;

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

TCalculatorFunctionList::TCalculatorFunctionList(int32_t selectedFunc) {
  for (int32_t i = 1; i <= kCalculatorFunctionCount; ++i)
    items_.push_back({CalculatorFunction(i).Name, CalculatorFunction(i).Description, i});
  std::stable_sort(items_.begin(), items_.end(),
                   [](const TItem& a, const TItem& b) { return CompareTextLocale(a.Name, b.Name) < 0; });
  // The row is looked up after the sort, since sorting moves the entries. An index outside the
  // table, such as 0, gives -1 and falls back to the first row.
  const int32_t row = RowOfFunction(selectedFunc);
  selected_ = row >= 0 ? row : 0;
}

// A row out of range is ignored, which lets SelectedFunction and FindFrom index items_ without a
// check.
void TCalculatorFunctionList::SelectRow(int32_t row) {
  if (row >= 0 && row < static_cast<int32_t>(items_.size())) selected_ = row;
}

int32_t TCalculatorFunctionList::RowOfFunction(int32_t index) const {
  for (size_t r = 0; r < items_.size(); ++r)
    if (items_[r].Index == index) return static_cast<int32_t>(r);
  return -1;
}

int32_t TCalculatorFunctionList::FindFrom(const std::string& prefix) const {
  // Trying the selected row first keeps the selection still while the growing search text fits it;
  // otherwise the scan restarts at the top.
  if (StartsWithNoCase(items_[static_cast<size_t>(selected_)].Name, prefix)) return selected_;
  for (size_t r = 0; r < items_.size(); ++r)
    if (StartsWithNoCase(items_[r].Name, prefix)) return static_cast<int32_t>(r);
  return -1;
}

void TCalculatorFunctionList::TypeCharacter(char c) {
  if (static_cast<unsigned char>(c) <= ' ') return;
  search_ += c;
  int32_t row = FindFrom(search_);
  // With "de" typed, an "x" that makes "dex" match nothing leaves "x" as the search text. If that
  // fails too, the selection stays but "x" is kept.
  if (row < 0) {
    search_ = std::string(1, c);
    row = FindFrom(search_);
  }
  if (row >= 0) selected_ = row;
}

TPopupPlacement KeepPopupOnScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenLeft,
                                  int32_t screenTop, int32_t screenWidth, int32_t screenHeight) {
  TPopupPlacement p{x, y};
  // With a screen from 0 to 1920, x = 1800 and width 300 give 1620. The left edge is checked last,
  // so a pop-up wider than the screen starts at that edge.
  if (p.X + width > screenLeft + screenWidth) p.X = screenLeft + screenWidth - width;
  if (p.X < screenLeft) p.X = screenLeft;
  if (p.Y + height > screenTop + screenHeight) p.Y = screenTop + screenHeight - height;
  if (p.Y < screenTop) p.Y = screenTop;
  return p;
}

void InsertCalculatorFunction(TDocument& document, int32_t functionIndex) {
  const std::string name = CalculatorFunction(functionIndex).Name;
  TSensitiveOperation sensitive(document);
  TCaretPos start = document.Caret, end = document.Caret;
  const bool selection = document.HasSelection();
  if (selection) {
    // A selection made backwards has its Start after its End, so the two are put in document order
    // first.
    const bool forward = CompareDocPos(document.Selection.Start, document.Selection.End) <= 0;
    start = forward ? document.Selection.Start : document.Selection.End;
    end = forward ? document.Selection.End : document.Selection.Start;
    if (end.Offset > 0 && end.Offset >= document.Paragraph(end.Paragraph).TextLength()) --end.Offset;
  }
  auto operation = std::make_unique<TOperation>(document, kInsertFunctionCaption);
  TEditChangeInfo change;
  auto insert = [&](const TCaretPos& at, const std::string& text) {
    auto record = std::make_unique<TInsertDeleteOperation>(document, false);
    record->Start = TDocPos{at.Paragraph, at.Offset};
    record->Stream.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
    TEditChangeInfo step;
    record->Redo(step);
    MergeChangeInfo(document, change, step);
    // The record is appended only after its Redo has succeeded, so Rollback deals with finished
    // insertions.
    operation->Append(std::move(record));
  };
  try {
    document.UpdateTypingFormat(start, 1);
    insert(start, name + "(");
    TCaretPos close = start;
    close.Offset += static_cast<int32_t>(name.size()) + 1;
    if (selection) {
      close = end;
      // The opening text shifts the end only within the same paragraph: "DecToBin(" is 9
      // characters, so an end at offset 10 becomes 19 and the caret lands at 20, after the ")".
      if (end.Paragraph == start.Paragraph) close.Offset += static_cast<int32_t>(name.size()) + 1;
      document.UpdateTypingFormat(close, 1);
    }
    insert(close, ")");
    document.CancelSelection();
    TCaretPos caret = close;
    if (selection) ++caret.Offset;
    change.SelStartParagraph = kMixed;
    change.SetCaret(caret, 0);
  } catch (...) {
    operation->Rollback();
    throw;
  }
  operation->SaveFieldResultsAfter();
  if (TOperationManager* manager = OperationManagerOf(document)) {
    manager->UpdateAfterChange(change);
    manager->AddOperation(std::move(operation));
  }
}

}  // namespace tavelmir
