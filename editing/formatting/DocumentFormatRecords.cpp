/*
 * Carries out three undoable edits: an object's format, the typing language and the hyphenation
 * options. A worker compares the requested value with the one in effect, puts the new value in a
 * record, runs the record's Redo and appends it to the operation. Running a record exchanges its
 * value with the document's, so it then holds what the next run puts back.
 */
#include "editing/formatting/DocumentFormatRecords.h"

#include <memory>

#include "document/layout/ReformatQueue.h"
#include "document/model/objects/DocObject.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"

namespace tavelmir {

TObjectFormat GetObjectFormat(const TDocObject& object) {
  return TObjectFormat{object.Width, object.Height, object.ScaleX, object.ScaleY, object.Flag};
}

TFormatObjectOperation::TFormatObjectOperation(TDocument& document, int32_t paragraph, const TDocObject& object)
    : TSubOperation(document), Object(object.Handle()), ObjectFormat(GetObjectFormat(object)), Paragraph(paragraph) {}

// Exchanges the two formats: with the object 1440 wide and the record holding 2880, one run leaves
// 2880 in the object and 1440 in the record, and the next run reverses that.
void TFormatObjectOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  change.SetCaret(d.Caret, d.Caret.LineHint);
  TDocObject* object = ResolveHandle<TDocObject>(Object);
  // When the handle no longer resolves, the record keeps its format and the change carries only
  // the caret.
  if (!object) return;
  const TObjectFormat was = GetObjectFormat(*object);
  object->Width = ObjectFormat.Width;
  object->Height = ObjectFormat.Height;
  object->ScaleX = ObjectFormat.ScaleX;
  object->ScaleY = ObjectFormat.ScaleY;
  object->Flag = static_cast<uint8_t>(ObjectFormat.Flag);
  ObjectFormat = was;
  // With an index outside the document the formats are still exchanged, but no paragraph is laid
  // out.
  if (Paragraph >= 0 && Paragraph < d.ParagraphCount()) {
    d.Paragraph(Paragraph).FreeLines();
    d.Paragraph(Paragraph).SetLaidOut(false);
    d.ReformatQueue().ReformatParagraph(Paragraph, 0, change);
  }
}

void TChangeDefLangOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  std::swap(Document().TypingLanguage, Language);
}

void TChangeHyphenationOptionsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  std::swap(d.Hyphenation, Options);
  // Hyphenation can move line breaks in any paragraph, so the change starts at paragraph 0 and all
  // layouts are dropped.
  TOperationManager::SetChangeStart(d, change, 0);
  d.ClearParagraphLayouts();
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

namespace {

void KeepSelectionAndCaret(const TDocument& d, TEditChangeInfo& change) {
  change.SetSelection(d.Selection);
  change.SetCaret(d.Caret, d.Caret.LineHint);
}

void FormatObjectWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Record == nullptr) return;
  const auto& format = *static_cast<const TObjectFormat*>(args.Record);
  TCaretPos at;
  at.Paragraph = args.Start.Paragraph;
  at.Offset = args.Start.Offset;
  TDocObject* object = d.GetObjectAt(at);
  if (!object || GetObjectFormat(*object) == format) return;
  // Sizes and scales the layout cannot take are refused.
  if (format.Width <= 0 || format.Height <= 0 || format.ScaleX <= 0 || format.ScaleY <= 0) return;
  auto record = std::make_unique<TFormatObjectOperation>(d, at.Paragraph, *object);
  // The constructor copied the object's present format; the new one must replace it before Redo,
  // or the exchange would change nothing.
  record->ObjectFormat = format;
  record->Redo(change);
  operation.Append(std::move(record));
  // Set after Redo, which starts the change afresh and fills in the document's own caret; here the
  // caret goes to the object.
  change.CaretParagraph = at.Paragraph;
  change.CaretOffset = at.Offset;
  change.CaretLineHint = 0;
}

void ChangeDefaultLanguageWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change,
                                 TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Int1 == d.TypingLanguage) return;
  auto record = std::make_unique<TChangeDefLangOperation>(d, args.Int1);
  record->Redo(change);
  operation.Append(std::move(record));
  // Has to follow Redo, whose reset of the change would wipe out the selection and caret.
  KeepSelectionAndCaret(d, change);
}

void ChangeHyphenationOptionsWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change,
                                    TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Record == nullptr) return;
  const auto& options = *static_cast<const THyphenationSettings*>(args.Record);
  const THyphenationSettings& now = d.Hyphenation;
  if (options.Automatic == now.Automatic && options.Capitals == now.Capitals && options.Zone == now.Zone &&
      options.MaxConsecutive == now.MaxConsecutive)
    return;
  auto record = std::make_unique<TChangeHyphenationOptionsOperation>(d, options);
  record->Redo(change);
  operation.Append(std::move(record));
  KeepSelectionAndCaret(d, change);
}

}  // namespace

void RegisterDocumentFormatWorkers() {
  RegisterEditWorker(eoFormatPicture, FormatObjectWorker);
  RegisterEditWorker(eoChangeDefaultLanguage, ChangeDefaultLanguageWorker);
  RegisterEditWorker(eoChangeHyphenationOptions, ChangeHyphenationOptionsWorker);
}

}  // namespace tavelmir
