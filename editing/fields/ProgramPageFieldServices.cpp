/*
 * Carries out text operations on a field's story, emptying or copying it, as steps of an edit
 * already in progress. Both story operations recover the TOperation from the sink by dynamic_cast
 * and hand it on to the editing calls. Each of those calls reports into a local change record,
 * which is then merged into the caller's. The rest edits the document properties, marks the saved
 * state and registers the services and an edit worker.
 */
#include "editing/fields/ProgramPageFieldServices.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextCopy.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

TDocPos StartOf(const TDocRange& range) { return TDocPos{range.Start.Paragraph, range.Start.Offset}; }

// The story's text up to, not including, its final paragraph mark.
TDocPos TextEndOf(const TDocument& document, const TDocRange& range) {
  // TextLength counts the paragraph mark, so a last paragraph of length 6 holds five characters
  // and its text ends at offset 5.
  return TDocPos{range.End.Paragraph, document.Paragraph(range.End.Paragraph).TextLength() - 1};
}

void SameAsPreviousWorker(TDocument& d, const TEditArgs&, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  d.ToggleSameAsPrevious(&operation, change);
}

}  // namespace

void TProgramPageFieldServices::DeleteStoryText(TDocument& document, TField& story, TEditChangeInfo& change,
                                                TSubOperationSink* sink) {
  auto* operation = dynamic_cast<TOperation*>(sink);
  if (!operation) return;
  TDocRange range;
  document.GetFieldRange(story, range);
  const TDocPos start = StartOf(range), end = TextEndOf(document, range);
  // A story that holds only its final mark has start equal to end, so nothing is deleted.
  if (CompareDocPos(start, end) >= 0) return;
  TEditChangeInfo step;
  DeleteRange(document, start, end, step, operation, 0);
  MergeChangeInfo(document, change, step);
}

TField* TProgramPageFieldServices::CopyStory(TDocument& document, const TField& source, TEditChangeInfo& change,
                                             TSubOperationSink* sink) {
  auto* operation = dynamic_cast<TOperation*>(sink);
  if (!operation) return nullptr;
  TDocRange from;
  document.GetFieldRange(source, from);
  // The copy's last paragraph keeps the look of the source's: the copied
  // text ends inside it, without the source's final mark.
  auto owned = std::make_unique<TField>(TFieldKind::HeaderFooter);
  // Moving the unique_ptr into text.Fields hands over ownership but leaves the TField at its
  // address, so this reference can still be used and returned below.
  TField& story = *owned;
  TEncodedText text;
  WriteNewStoryStream(story, text);
  text.Stream.AppendByte(kStreamParFormat);
  text.Stream.AppendBytes(document.Paragraph(from.End.Paragraph).Format.Slots.data(), kStreamParFormatBytes);
  text.Fields.push_back(std::move(owned));
  TEditChangeInfo step;
  InsertStoryInFront(document, text, step, *operation);
  MergeChangeInfo(document, change, step);

  // Inserting the new story can shift the source, so its range is read again before the copy.
  document.GetFieldRange(source, from);
  const TDocPos start = StartOf(from), end = TextEndOf(document, from);
  if (CompareDocPos(start, end) < 0) {
    TDocRange to;
    document.GetFieldRange(story, to);
    CopyText(document, start, end, step, operation, 0, StartOf(to));
    MergeChangeInfo(document, change, step);
  }
  return &story;
}

bool TProgramPageFieldServices::ShowDocumentProperties(TDocument& document) {
  TDocumentProperties properties = document.Info.Properties;
  if (!FormatDialogs().ShowDocumentPropertiesDialog(properties)) return false;
  document.Info.Properties = std::move(properties);
  return true;
}

void TProgramPageFieldServices::MarkSavedStateUnreachable(TDocument& document) {
  if (TOperationManager* manager = OperationManagerOf(document)) manager->SavedIndex = TOperationManager::kUnreachable;
}

void InstallProgramPageFieldServices() {
  // A function-local static is built once and lasts until the process ends, so the address stays
  // valid and a repeat call installs the same object.
  static TProgramPageFieldServices services;
  SetPageFieldServices(&services);
}

void RegisterSameAsPreviousWorker() { RegisterEditWorker(eoSameAsPrevious, SameAsPreviousWorker); }

}  // namespace tavelmir
