/*
 * Takes a field out of the document while its text stays, and for a hyperlink also resets the
 * underline and colour. RemoveHyperlink works out the style's look, has RemoveFieldObject drop the
 * marks, then passes the range to the formatter held in a shared slot. Both steps file their
 * records in the caller's operation.
 */
#include "editing/fields/HyperlinkRemoval.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

// Empty: the removed link's text keeps its look.
TServiceValue<TTextFormatter>& FormatterSlot() {
  // Built on first use, so a call during static initialisation finds it ready.
  static TServiceValue<TTextFormatter> slot("field-text-formatter");
  return slot;
}
[[maybe_unused]] const bool registered = (FormatterSlot(), true);

TDocPos D(const TCaretPos& c) { return TDocPos{c.Paragraph, c.Offset}; }

}  // namespace

void SetTextFormatter(TTextFormatter formatter) { FormatterSlot().Install(formatter); }

void RemoveFieldObject(TDocument& d, TField& field, TEditChangeInfo& change, TOperation* operation) {
  change = TEditChangeInfo{};
  TDocRange range;
  d.GetFieldRange(field, range);
  // Present is true because the marks still stand, so Redo removes them; Marks 3 covers both and
  // moves the field into the record.
  auto record = std::make_unique<TInsertDeleteFieldOperation>(d, true, field);
  record->Marks = 3;
  record->BeginPos = D(range.Start);
  record->EndPos = D(range.End);
  TEditChangeInfo step;
  record->Redo(step);
  MergeChangeInfo(d, change, step);
  FileRecord(operation, std::move(record));
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

void RemoveHyperlink(TDocument& d, TField& field, TEditChangeInfo& change, TOperation* operation) {
  change = TEditChangeInfo{};
  TDocRange range;
  // Read while the field is still in the text. Marks take up no character, so the range stays
  // valid after they go.
  d.GetFieldRange(field, range);
  // The style's underline and colour, every other slot left alone.
  TCharFormat look;
  look.Slots.fill(kMixed);
  const int32_t styleIndex = d.Paragraph(range.Start.Paragraph).Format[psStyle];
  if (d.StyleList().IsValidIndex(styleIndex)) {
    TCharFormat styleChar;
    TParFormat stylePar;
    ComputeStyleAttrs(d.StyleList()[styleIndex], styleChar, stylePar, 0);
    look[csUnderline] = styleChar[csUnderline];
    look[csColor] = styleChar[csColor];
  } else {
    look[csUnderline] = FormatDefaults().Char[csUnderline];
    look[csColor] = FormatDefaults().Char[csColor];
  }
  TEditChangeInfo step;
  RemoveFieldObject(d, field, step, operation);
  MergeChangeInfo(d, change, step);
  const TTextFormatter formatter = FormatterSlot().Get();
  // An empty link has no text to restyle.
  if (formatter != nullptr && CompareDocPos(range.Start, range.End) < 0) {
    step = TEditChangeInfo{};
    formatter(d, range, look, step, operation);
    MergeChangeInfo(d, change, step);
  }
  change.SetSelection(TDocRange{d.Caret, d.Caret});
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

}  // namespace tavelmir
