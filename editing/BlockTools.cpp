/*
 * Runs the rectangular-block tools by cutting the block into character spans, one per covered
 * line, and handing each span to the ordinary range edit of the chosen mode. Edits come in through
 * the registered workers, which unpack the edit arguments and call ProcessRectangularBlock;
 * copying calls it directly without an operation and then puts the collector's document on the
 * clipboard. Spans are worked out just before their own paragraph is edited, and since none holds
 * a paragraph mark, the paragraph numbers of the block hold through the whole loop.
 */
#include "editing/BlockTools.h"

#include <algorithm>
#include <vector>

#include "editing/EditingShell.h"
#include "editing/ZadovoRure.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "editing/fields/CalculationWorkers.h"
#include "editing/fields/Calculator.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextDeletion.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"

namespace tavelmir {

namespace {

struct TSpan {
  int32_t Start, End;  // offsets in the paragraph, end exclusive
};

TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos pos;
  pos.Paragraph = paragraph;
  pos.Offset = offset;
  return pos;
}

// The covered part of each covered line of a paragraph, first line first.
std::vector<TSpan> CoveredSpans(const TDocument& document, const TMouseToolRange& block, int32_t p) {
  std::vector<TSpan> spans;
  const TParagraph& paragraph = document.Paragraph(p);
  const int32_t lines = paragraph.GetLineCount();
  const int32_t first = p == block.FirstParagraph ? block.FirstLine : 0;
  // The block's last line may lie past the lines the paragraph has, so it is clipped. A paragraph
  // with no lines gives last = -1 and therefore no spans.
  const int32_t last = p == block.LastParagraph ? std::min(block.LastLine, lines - 1) : lines - 1;
  for (int32_t l = std::max(0, first); l <= last; ++l) {
    const TParLine& line = *paragraph.Lines[static_cast<size_t>(l)];
    int32_t from = 0, count = 0;
    line.GetCharSpanOfXRange(block.Left, block.Right, from, count);
    // The paragraph mark is never part of the block.
    const int32_t end = std::min(line.FirstChar + from + count, paragraph.TextLength() - 1);
    // With FirstChar 10, from 2, count 5 and a text length of 15, end is min(17, 14) = 14 and the
    // span is 12..14. A span that held nothing but the mark comes out empty and is dropped.
    if (count > 0 && end > line.FirstChar + from) spans.push_back({line.FirstChar + from, end});
  }
  return spans;
}

TDocRange RangeOf(int32_t p, const TSpan& span) {
  TDocRange range;
  range.Start = At(p, span.Start);
  range.End = At(p, span.End);
  return range;
}

}  // namespace

// Bad paragraph bounds or a missing argument for the mode return early, with change already reset
// and the document untouched.
void ProcessRectangularBlock(TDocument& document, const TMouseToolRange& block, uint8_t mode, TEditChangeInfo& change,
                             TOperation* operation, const TCharFormat* format, TZadovoRure* collector) {
  change = TEditChangeInfo{};
  const int32_t count = document.ParagraphCount();
  if (block.FirstParagraph < 0 || block.LastParagraph >= count || block.FirstParagraph > block.LastParagraph) return;
  if ((mode == bmFormat && !format) || (mode == bmCollect && !collector)) return;
  if (mode != bmCollect && !operation) return;
  const TCharFormat applied = format ? *format : TCharFormat{};
  long double sum = 0;
  bool valid = true;
  // The caret moves before it is stored in change, so the change reports the new position. A caret
  // paragraph outside the document leaves the caret where it is.
  if (block.Caret.Paragraph >= 0 && block.Caret.Paragraph < count &&
      (block.Caret.Paragraph != document.Caret.Paragraph || block.Caret.Offset != document.Caret.Offset))
    document.MoveCaretTo(block.Caret.Paragraph, block.Caret.Offset, block.Caret.LineHint, 0);
  change.SetCaret(document.Caret, document.Caret.LineHint);

  for (int32_t p = block.FirstParagraph; p <= block.LastParagraph && valid; ++p) {
    const std::vector<TSpan> spans = CoveredSpans(document, block, p);
    if (mode == bmCollect) {
      for (const TSpan& span : spans) collector->AppendSelection(document, RangeOf(p, span));
      continue;
    }
    // Going backwards keeps the offsets of the spans still to do. With spans 3..5 and 12..14,
    // deleting 3..5 first would shift the other to 10..12 while its stored offsets still said
    // 12..14.
    for (size_t i = spans.size(); i-- > 0 && valid;) {
      const TDocRange range = RangeOf(p, spans[i]);
      TEditChangeInfo step;
      if (mode == bmDelete) {
        DeleteRange(document, TDocPos{p, spans[i].Start}, TDocPos{p, spans[i].End}, step, operation, 0);
      } else if (mode == bmFormat) {
        FormatText(document, range, applied, 0, step, *operation);
      } else if (mode == bmSum) {
        TBlockCalculation part;
        CalculateExpression(document, range, step, *operation, &part);
        // Clearing valid ends the paragraph loop too, and the total gathered so far never reaches
        // the clipboard.
        if (!part.Valid) {
          // The faulty part stays selected.
          document.SetSelection(p, spans[i].Start, p, spans[i].End, 1);
          valid = false;
          break;
        }
        sum += part.Value;
        continue;
      }
      MergeChangeInfo(document, change, step);
    }
  }

  // A block that covers no text also arrives here valid, so the text copied is then the formatted
  // 0.
  if (mode == bmSum && valid) {
    const TOptions* options = ProgramOptions();
    const TCalculatorOptions calculator = options ? options->Calculator : TCalculatorOptions{};
    EditClipboard().CopyText(FormatCalculatorResult(sum, calculator), kCopyNotWholeWords);
    document.Host().RequestInterfaceUpdate();
  }
  if (mode == bmFormat) NotifyEvent(ProgramEvent::FormatByTemplate);
}

// The spans are gathered in a separate document that lives inside the collector, so the clipboard
// copy must be made before the collector goes out of scope.
bool CopyRectangularBlock(TDocument& document, const TMouseToolRange& block) {
  try {
    TNullDocumentHost& host = TNullDocumentHost::Instance();
    TZadovoRure collector(host);
    TEditChangeInfo change;
    ProcessRectangularBlock(document, block, bmCollect, change, nullptr, nullptr, &collector);
    TDocument& bank = collector.Bank();
    TDocRange whole;
    const int32_t last = bank.GetPartEnd(tpMain);
    // The end offset is that of the last paragraph's mark, which therefore stays outside the
    // exclusive range.
    whole.End = At(last, bank.Paragraph(last).TextLength() - 1);
    EditClipboard().CopySelection(bank, whole, kCopyRectangular);
  } catch (const std::exception&) {
    ShowError(kCopyBlockError);
    return false;
  }
  document.Host().RequestInterfaceUpdate();
  NotifyEvent(ProgramEvent::Copy);
  return true;
}

namespace {

// The record pointer is untyped, so an edit of these kinds must pass a TMouseToolRange. Without a
// record the edit does nothing and reports an empty change.
void BlockWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation,
                 uint8_t mode) {
  change = TEditChangeInfo{};
  if (!args.Record) return;
  ProcessRectangularBlock(document, *static_cast<const TMouseToolRange*>(args.Record), mode, change, &operation,
                          args.CharFormat);
}

void DeleteBlockWorker(TDocument& d, const TEditArgs& a, TEditChangeInfo& c, TOperation& o) { BlockWorker(d, a, c, o, bmDelete); }
void FormatBlockWorker(TDocument& d, const TEditArgs& a, TEditChangeInfo& c, TOperation& o) { BlockWorker(d, a, c, o, bmFormat); }
void SumBlockWorker(TDocument& d, const TEditArgs& a, TEditChangeInfo& c, TOperation& o) { BlockWorker(d, a, c, o, bmSum); }

}  // namespace

void RegisterBlockWorkers() {
  RegisterEditWorker(eoDeleteBlock, DeleteBlockWorker);
  RegisterEditWorker(eoFormatBlock, FormatBlockWorker);
  RegisterEditWorker(eoCalculateBlock, SumBlockWorker);
}

}  // namespace tavelmir
