/*
 * Replaces a document's whole style sheet by a record that trades lists with it. A caller takes a
 * working copy with CopyStyleList, changes it and gives it to InstallStyleList, which runs the
 * record once and files it.
 */
#include "editing/formatting/StyleListRecord.h"

#include "document/model/Document.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

TStyleListOperation::TStyleListOperation(TDocument& document, std::unique_ptr<TStyleList> list)
    : TSubOperation(document), list_(std::move(list)) {}

TStyleListOperation::~TStyleListOperation() = default;

int64_t TStyleListOperation::GetSize() const {
  return static_cast<int64_t>(sizeof(*this)) + (list_ ? list_->GetMemorySize() : 0);
}

void TStyleListOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  // The present sheet has to be copied before Assign overwrites it. The copy then becomes the
  // record's list, so the next run brings it back.
  std::unique_ptr<TStyleList> now = CopyStyleList(d);
  d.StyleList().Assign(*list_);
  list_ = std::move(now);
  // Every paragraph may look different now.
  for (int32_t i = 0; i < d.ParagraphCount(); ++i) {
    d.Paragraph(i).FreeLines();
    d.Paragraph(i).SetLaidOut(false);
  }
  change.FullRefresh = true;
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

std::unique_ptr<TStyleList> CopyStyleList(const TDocument& document) {
  auto copy = std::make_unique<TStyleList>(const_cast<TDocument*>(&document), document.StyleList().TabManager);
  copy->Assign(document.StyleList());
  return copy;
}

void InstallStyleList(TDocument& document, std::unique_ptr<TStyleList> list, TEditChangeInfo& change,
                      TSubOperationSink* sink) {
  auto record = std::make_unique<TStyleListOperation>(document, std::move(list));
  // Run first, because filing gives the record away.
  record->Redo(change);
  FileRecord(sink, std::move(record));
}

}  // namespace tavelmir
