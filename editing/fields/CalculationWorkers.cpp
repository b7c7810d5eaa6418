/*
 * Carries out three commands on a document: calculating an expression, acting on a click in empty
 * space, and returning to the last edit. The first two are reached through registered workers.
 * They collect the effect of each editing step in a local change record and merge it into the
 * caller's, while the undo steps go into the caller's operation. Calculation passes the selected
 * text to the evaluator and then either delivers the result or selects the faulty part; the last
 * command only reads the undo list and moves the caret.
 */
#include "editing/fields/CalculationWorkers.h"

#include <algorithm>
#include <string>

#include "editing/EditingShell.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "editing/fields/Calculator.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/TextInsertion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/UiTexts.h"
#include "editing/ClickTypePlan.h"

namespace tavelmir {

namespace {

constexpr uint8_t kCalculateCaption = 36;
constexpr int32_t kAroundCaret = 32;

TCalculatorOptions CalculatorOptions() {
  // Without program options the calculator runs on the defaults of its options structure.
  const TOptions* options = ProgramOptions();
  return options ? options->Calculator : TCalculatorOptions{};
}

TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos pos;
  pos.Paragraph = paragraph;
  pos.Offset = offset;
  return pos;
}

void Select(TDocument& document, const TDocRange& range, TEditChangeInfo& change) {
  document.SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset, 1);
  change.SetSelection(range);
  change.SetCaret(range.End, 0);
}

// For the selected text 2+3, handling 0 copies 5 to the clipboard and leaves the text alone, 1
// turns it into 2+3=5, and other values hand 5 to the typing worker with the expression selected.
void DeliverResult(TDocument& document, const TDocRange& range, const std::string& text, uint8_t handling,
                   TEditChangeInfo& change, TOperation& operation) {
  if (handling == 0) {
    EditClipboard().CopyText(text, kCopyNotWholeWords);
    document.Host().RequestInterfaceUpdate();
    Select(document, range, change);
    return;
  }
  TMemory typed;
  if (handling == 1) {
    document.CancelSelection();
    const std::string appended = "=" + text;
    typed.AppendBytes(appended.data(), static_cast<int32_t>(appended.size()));
    TEditChangeInfo step;
    const TDocPos end = InsertPlainText(document, typed, TDocPos{range.End.Paragraph, range.End.Offset}, step,
                                        &operation, 0);
    MergeChangeInfo(document, change, step);
    change.SetCaret(At(end.Paragraph, end.Offset), 0);
    change.SelStartParagraph = kMixed;
    return;
  }
  // Typed over the expression: the typing worker replaces the selection when the options say so.
  document.SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset, 1);
  typed.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
  // With no typing worker registered, the expression is left selected and nothing is typed.
  if (TEditWorker typing = EditWorker(eoTypeText)) {
    TEditArgs args;
    args.Stream = &typed;
    TEditChangeInfo step;
    typing(document, args, step, operation);
    MergeChangeInfo(document, change, step);
  }
}

}  // namespace

bool DetectExpressionAtCaret(TDocument& document, TDocRange& found) {
  const TCaretPos caret = document.Caret;
  const TParagraph& paragraph = document.Paragraph(caret.Paragraph);
  const int32_t length = paragraph.TextLength() - 1;
  // The window holds 32 characters on each side, and a side that is cut short by the paragraph's
  // edge gives its share to the other. With the caret at 10 of 100 characters, before is 10 and
  // after grows to 54; at 95, after is 5 and before grows to 59. The total never exceeds 64.
  int32_t before = std::min(caret.Offset, kAroundCaret);
  int32_t after = std::min(length - caret.Offset, kAroundCaret);
  if (before < kAroundCaret) after = std::min(length - caret.Offset, 2 * kAroundCaret - before);
  if (after < kAroundCaret) before = std::min(caret.Offset, 2 * kAroundCaret - after);
  if (before < 0 || after < 0) return false;
  std::string text;
  for (int32_t o = caret.Offset - before; o < caret.Offset + after; ++o) {
    const uint8_t c = paragraph.TextAt(o);
    // Codes are no part of an expression: they stop it like an unknown sign.
    text += c >= 32 ? static_cast<char>(c) : '\x01';
  }
  int32_t bestStart = 0, bestLength = 0;
  // Tries each slice that starts at or before the caret and ends at or after it. Length is
  // compared without outer blanks and before evaluating, so slices that cannot win cost no
  // evaluation, and of two equally long candidates the one found first stays. Evaluation is
  // silent, as most attempts may fail.
  for (int32_t s = 0; s <= before; ++s)
    for (int32_t e = before; e <= before + after; ++e) {
      if (e <= s) continue;
      std::string_view piece(text.data() + s, static_cast<size_t>(e - s));
      const size_t first = piece.find_first_not_of(' ');
      if (first == std::string_view::npos) continue;
      const size_t last = piece.find_last_not_of(' ');
      const int32_t trimmed = static_cast<int32_t>(last - first + 1);
      if (trimmed <= bestLength) continue;
      if (!EvaluateExpression(piece, true).Success) continue;
      bestStart = s + static_cast<int32_t>(first);
      bestLength = trimmed;
    }
  if (bestLength == 0) return false;
  // The text copy begins at caret.Offset - before, so that start is added back to get a paragraph
  // offset. The range found has no blanks at its ends.
  const int32_t start = caret.Offset - before + bestStart;
  found.Start = At(caret.Paragraph, start);
  found.End = At(caret.Paragraph, start + bestLength);
  return true;
}

void CalculateExpression(TDocument& document, const TDocRange& given, TEditChangeInfo& change, TOperation& operation,
                         TBlockCalculation* block) {
  change = TEditChangeInfo{};
  change.SetCaret(document.Caret, document.Caret.LineHint);
  const TCalculatorOptions options = CalculatorOptions();
  TDocRange range = given;
  NormalizeRange(range);
  if (CompareDocPos(range.Start, range.End) == 0) {
    // For a block calculation an empty range returns with Valid and Value as the caller set them.
    if (block) return;
    if (!options.Autodetect) {
      ShowInformation(FormatWithText(
          "The \"%s\" operation can only be applied to a selection of text.||Make a selection and try again.",
          OperationNames[kCalculateCaption]));
      return;
    }
    TDocRange found;
    if (!DetectExpressionAtCaret(document, found)) {
      ShowWarning(kNoExpressionMessage);
      return;
    }
    // Detection stops at selecting, so the user sees what was found; running the command again on
    // that selection calculates it.
    Select(document, found, change);
    document.ScrollCaretIntoView(0);
    return;
  }
  // One paragraph, without its mark.
  const int32_t mark = document.Paragraph(range.Start.Paragraph).TextLength() - 1;
  if (range.End.Paragraph != range.Start.Paragraph || range.End.Offset > mark) range.End = At(range.Start.Paragraph, mark);
  const std::string text = document.GetRangeText(range);
  // A block calculation is evaluated silently and reports a failure through Valid alone.
  const TExpressionEvaluationResult result = EvaluateExpression(text, block != nullptr);
  if (!result.Success) {
    if (block) {
      block->Valid = false;
      return;
    }
    TDocRange faulty;
    // ErrorPos counts from the start of the evaluated text, so it is shifted by the range's start.
    // With 2+abc selected from offset 10, the error at 2 with length 3 selects 12 to 15. Both ends
    // are held within the range, and the caret then goes to the start of the fault.
    faulty.Start = At(range.Start.Paragraph, std::min(range.Start.Offset + result.ErrorPos, range.End.Offset));
    faulty.End = At(range.Start.Paragraph,
                    std::min(faulty.Start.Offset + std::max(0, result.ErrorLength), range.End.Offset));
    Select(document, faulty, change);
    change.SetCaret(faulty.Start, 0);
    return;
  }
  if (block) {
    block->Valid = true;
    block->Value = result.Value;
    return;
  }
  const std::string shown = result.IsText ? result.Text : FormatCalculatorResult(result.Value, options);
  try {
    DeliverResult(document, range, shown, options.ResHandling, change, operation);
  } catch (const EAbort&) {
  }
}

void ClickAndType(TDocument& document, const TClickTypePlan& plan, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  int32_t target = plan.Paragraph;
  // Stays -1 unless the plan names a place; the caret then goes to the end of the target
  // paragraph.
  int32_t caretOffset = -1;
  document.CancelSelection();
  auto formatTarget = [&](int slot, int32_t value) {
    if (target < 0 || target >= document.ParagraphCount()) return;
    // Only the given slot gets a value and the rest stay mixed, so one property is formatted at a
    // time.
    TParFormat format = MixedParFormat();
    format[slot] = value;
    TEditChangeInfo step;
    FormatParagraphs(document, target, target, format, step, &operation);
    MergeChangeInfo(document, change, step);
  };
  for (const TClickTypeAction& action : plan.Actions) {
    switch (action.Kind) {
      case ctAddParagraphs: {
        if (action.Value <= 0) break;
        const int32_t p = document.Caret.Paragraph;
        const TParagraph& paragraph = document.Paragraph(p);
        int32_t at = paragraph.TextLength() - 1;
        const int32_t line = paragraph.FindLineOfOffset(document.Caret.Offset, document.Caret.LineHint, 0);
        // When the caret's line is known, the breaks go in front of that line's last character:
        // FirstChar 20 and CharCount 15 give 34. Otherwise they go in front of the paragraph's
        // mark.
        if (line >= 0 && line < paragraph.GetLineCount()) {
          const TParLine& l = *paragraph.Lines[static_cast<size_t>(line)];
          at = std::max(0, l.FirstChar + l.CharCount - 1);
        }
        std::string breaks;
        for (int32_t i = 0; i < action.Value; ++i) breaks += "\r\n";
        TMemory text;
        text.AppendBytes(breaks.data(), static_cast<int32_t>(breaks.size()));
        TEditChangeInfo step;
        InsertPlainText(document, text, TDocPos{p, at}, step, &operation, 0);
        MergeChangeInfo(document, change, step);
        document.SetSwitch(TDocSwitch::TypingFormatChanged, false);
        // The new paragraphs carry no bullet.
        TParFormat noBullet = MixedParFormat();
        noBullet[psBullet] = 0;
        // Starts after the paragraph that was split, so its own bullet is not touched, and stops
        // at the last paragraph that exists.
        FormatParagraphs(document, p + 1, std::min(target, document.ParagraphCount() - 1), noBullet, step, &operation);
        MergeChangeInfo(document, change, step);
        break;
      }
      case ctSetAlignment:
        formatTarget(psAlignment, action.Value);
        break;
      case ctSetFirstIndent:
        formatTarget(psFirstIndent, action.Value);
        break;
      case ctInsertTab: {
        if (target < 0 || target >= document.ParagraphCount()) break;
        TMemory tab;
        tab.AppendByte('\t');
        TEditChangeInfo step;
        const int32_t offset = std::clamp(action.Value, 0, document.Paragraph(target).TextLength() - 1);
        InsertPlainText(document, tab, TDocPos{target, offset}, step, &operation, 0);
        MergeChangeInfo(document, change, step);
        break;
      }
      case ctClearTabsFrom:
      case ctSetTabStop: {
        if (target < 0 || target >= document.ParagraphCount()) break;
        TTabManager& tabs = document.TabManager();
        const int32_t index = document.Paragraph(target).Format[psTabTable];
        TTabTable table;
        // The paragraph holds only an index into the tab manager's tables. The change is therefore
        // made on a copy, which is registered as a table below; an invalid index starts from an
        // empty table.
        if (tabs.IsValidIndex(index)) table.Assign(tabs.Table(index));
        if (action.Kind == ctClearTabsFrom) {
          // With Value 1440, stops at 720, 1440 and 2880 are reduced to the one at 720.
          std::erase_if(table.Stops, [&](TTabStop stop) { return TabStopPosition(stop) >= action.Value; });
        } else {
          // A stop already at this position is removed first, so the new one replaces it.
          table.DeleteTabAt(action.Value);
          table.AddTab(PackTabStop(action.Value, static_cast<uint8_t>(action.Argument), tlNone));
          table.Sort();
        }
        TTabRecord record;
        record.DefaultInterval = tabs.DefaultInterval();
        record.TabTable = tabs.RegisterTable(table);
        record.Range.Start = record.Range.End = At(target, 0);
        tabs.InvalidateWorkTable();
        auto tabsRecord = std::make_unique<TFormatTabsOperation>(document, record);
        TEditChangeInfo step;
        // Redo makes the change for the first time as well, so doing and redoing share one path;
        // the operation then takes ownership of the step.
        tabsRecord->Redo(step);
        operation.Append(std::move(tabsRecord));
        MergeChangeInfo(document, change, step);
        break;
      }
      case ctCaretAfterTabs:
        caretOffset = action.Value;
        break;
      default:
        break;
    }
  }
  if (target >= 0 && target < document.ParagraphCount()) {
    // The caret is placed after all actions have run, since they can lengthen the target
    // paragraph.
    const int32_t end = document.Paragraph(target).TextLength() - 1;
    const TCaretPos caret = At(target, caretOffset >= 0 ? std::min(caretOffset, end) : end);
    document.Caret.Paragraph = caret.Paragraph;
    document.Caret.Offset = caret.Offset;
    change.SetCaret(caret, 0);
  }
  change.SelStartParagraph = kMixed;
}

void GoToLastEdit(TDocument& document) {
  TOperationManager* manager = OperationManagerOf(document);
  if (!manager || manager->Count() == 0) {
    document.MoveCaretTo(document.Caret.Paragraph, document.Caret.Offset, document.Caret.LineHint, 0);
    return;
  }
  // Current is negative when everything has been undone. The first operation is then used with the
  // caret from before it, as its text is no longer there. The three numbers are paragraph, offset
  // and line hint.
  const bool undoable = manager->Current() >= 0;
  const TOperation& operation = manager->Operation(undoable ? manager->Current() : 0);
  const int32_t* caret = undoable ? operation.CaretAfter : operation.CaretBefore;
  const int32_t paragraph = caret[0];
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return;
  bool editable;
  // While a header or footer is being edited, only paragraphs of that story are accepted;
  // otherwise only the main text is. A last edit elsewhere leaves caret and selection as they are.
  if (TField* story = document.HeaderFooterField()) {
    TDocRange range;
    document.GetFieldRange(*story, range);
    editable = paragraph >= range.Start.Paragraph && paragraph <= range.End.Paragraph;
  } else {
    editable = document.GetTextPart(paragraph) == tpMain;
  }
  if (!editable) return;
  document.CancelSelection();
  // The stored offset may lie beyond the present text, so it is held in front of the paragraph's
  // mark.
  const int32_t offset = std::clamp(caret[1], 0, document.Paragraph(paragraph).TextLength() - 1);
  document.MoveCaretTo(paragraph, offset, caret[2], 0);
}

namespace {

void CalculateWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CalculateExpression(document, args.Range, change, operation);
}

void ClickAndTypeWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // Record is untyped, so the caller must pass a TClickTypePlan; without one the worker returns an
  // empty change.
  if (args.Record) ClickAndType(document, *static_cast<const TClickTypePlan*>(args.Record), change, operation);
}

}  // namespace

void RegisterCalculationWorkers() {
  RegisterEditWorker(eoCalculateExpression, CalculateWorker);
  RegisterEditWorker(eoClickAndType, ClickAndTypeWorker);
}

}  // namespace tavelmir
