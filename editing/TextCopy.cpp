/*
 * Copies a range by writing it as RTF into memory, loading that into a scratch document and
 * inserting the scratch document's content at the target. InsertDocument decides whether the
 * result goes in as plain text or as an encoded stream, and the change of each stage is merged
 * into the caller's. The caret is set to the target first, so the early returns already report it.
 */
#include "editing/TextCopy.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/DocumentInsertion.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Errors.h"

namespace tavelmir {

void CopyText(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
              TOperation* operation, uint8_t flags, const TDocPos& target) {
  change = TEditChangeInfo{};
  change.CaretParagraph = target.Paragraph;
  change.CaretOffset = target.Offset;
  // With joinNext off, an end after a paragraph's mark stays in that paragraph, which the count of
  // whole paragraphs relies on.
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, false);
  if (CompareDocPos(start, end) >= 0) return;
  TMemory saved;
  TDocRange range;
  range.Start.Paragraph = start.Paragraph;
  range.Start.Offset = start.Offset;
  range.End.Paragraph = end.Paragraph;
  range.End.Offset = end.Offset;
  if (!SaveRangeToMemory(d, range, dfRtf, saved)) throw EAbort();

  TDocument scratch;
  TLoadSettings settings;
  settings.InsertingClip = true;
  if (!LoadQuietlyFromMemory(scratch, saved.Data, saved.Size, dfRtf, settings)) throw EAbort();

  // The paragraphs copied whole: every mark inside the range.
  int32_t whole = end.Paragraph - start.Paragraph;
  // From paragraph 2 to the full length of paragraph 4 gives 4 - 2 = 2, plus 1 for the last mark:
  // 3.
  if (end.Offset >= d.Paragraph(end.Paragraph).TextLength()) ++whole;
  const int32_t read = scratch.PartSize(tpMain);
  whole = std::min(whole, read);
  // When the reader made more paragraphs than expected, all but the last count as whole: 5 read
  // against 2 gives 4.
  if (read > whole + 1) whole = read - 1;

  TDocumentInsertion inserted;
  TEditChangeInfo step;
  InsertDocument(d, scratch, whole, step, operation, inserted);
  MergeChangeInfo(d, change, step);
  TCaretPos at;
  at.Paragraph = target.Paragraph;
  at.Offset = target.Offset;
  // InsertPlainText encodes with the typing format, so it has to be taken from the target before
  // the insertion.
  d.UpdateTypingFormat(at, 0);
  const uint8_t part = d.GetTextPart(start.Paragraph);
  if (inserted.PlainText) {
    InsertPlainText(d, inserted.Text, target, step, operation, flags);
  } else {
    if (inserted.Encoded.Stream.Size == 0) return;
    InsertFormattedText(d, inserted.Encoded, target, step, operation, flags, part);
  }
  MergeChangeInfo(d, change, step);
}

namespace {

void CopyWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CopyText(d, args.Start, args.End, change, &operation, args.Byte1, args.Target);
}

}  // namespace

void RegisterCopyWorker() { RegisterEditWorker(eoCopyText, CopyWorker); }

}  // namespace tavelmir
