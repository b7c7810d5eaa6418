#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../document/ViewFakes.h"
#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "document/view/ViewLayout.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir::test {

inline TDocPos At(int32_t paragraph, int32_t offset) {
  TDocPos pos;
  MakeDocPos(paragraph, offset, pos);
  return pos;
}

// The plain text of every paragraph, paragraphs separated by "|", marks left out.
inline std::string Plain(const TDocument& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    if (p) out += '|';
    const TParagraph& par = doc.Paragraph(p);
    for (int32_t i = 0; i + 1 < par.TextLength(); ++i) out += static_cast<char>(par.TextAt(i));
  }
  return out;
}

// Lays the whole document out on pages and places the pages in the view.
inline void PaginateWhole(TDocument& doc) {
  doc.UpdateSectionPixelMetrics();
  doc.UpdatePageMetrics();
  doc.FreePages();
  doc.Paginate(0, INT32_MAX, 0);
  doc.ViewLayout().LayoutPageGrid(doc);
}

// A windowed document without layout whose paragraphs hold the given texts.
class TEditDocument {
 public:
  explicit TEditDocument(std::initializer_list<const char*> texts, TDocumentKind kind = TDocumentKind::Windowed)
      : Doc(kind, Host) {
    Fill(texts);
  }
  // The paragraphs of a table row.
  explicit TEditDocument(const std::vector<const char*>& texts, TDocumentKind kind = TDocumentKind::Windowed)
      : Doc(kind, Host) {
    Fill(texts);
  }

  // Runs a record as its creator does and files it into a new operation added to the undo list.
  void Record(std::unique_ptr<TSubOperation> record, uint8_t caption = 15) {
    auto op = std::make_unique<TOperation>(Doc, caption);
    TEditChangeInfo change;
    record->Redo(change);
    Doc.Caret.Paragraph = change.CaretParagraph;
    Doc.Caret.Offset = change.CaretOffset;
    op->Append(std::move(record));
    Manager().AddOperation(std::move(op));
  }

  std::unique_ptr<TInsertDeleteOperation> Insertion(int32_t p, int32_t o, const std::string& text) {
    auto r = std::make_unique<TInsertDeleteOperation>(Doc, false);
    r->Start.Paragraph = p;
    r->Start.Offset = o;
    r->Stream.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
    return r;
  }
  std::unique_ptr<TInsertDeleteOperation> Deletion(int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
    auto r = std::make_unique<TInsertDeleteOperation>(Doc, true);
    r->Start.Paragraph = p1;
    r->Start.Offset = o1;
    r->End.Paragraph = p2;
    r->End.Offset = o2;
    r->ParagraphBreaks = p2 - p1;
    return r;
  }
  // Types one character at the caret as its own operation.
  void Type(char c) { Record(Insertion(Doc.Caret.Paragraph, Doc.Caret.Offset, std::string(1, c))); }

  TOperationManager& Manager() { return *OperationManagerOf(Doc); }

  TWindowHost Host;
  TDocument Doc;

 private:
  template <class TTexts>
  void Fill(const TTexts& texts) {
    Doc.PrepareForFilling();
    bool first = true;
    for (const char* t : texts) {
      TParagraph& p = first ? Doc.Paragraph(0) : Doc.AppendParagraph(tpMain);
      first = false;
      p.AppendText(t);
      p.AppendCode(tcParagraphEnd);
    }
    Doc.FinishFilling();
    for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeRuns();
  }
};

// Appends a built-in style (based on the first style) to the document's list; its index.
inline int32_t AddBuiltInStyle(TDocument& doc, int32_t number, const char* name) {
  auto style = std::make_unique<TStyle>(&doc.StyleList());
  style->IsBuiltIn = true;
  style->BuiltInNumber = number;
  style->Name = style->DisplayName = name;
  if (doc.StyleList().Count() > 0) style->BasedOn = 0;
  return doc.StyleList().Add(std::move(style));
}

// Paragraph `paragraph` becomes `text` ended by the break of a new section,
// the one before the rest of the document.
inline TSection& EndWithSectionBreak(TEditDocument& d, int32_t paragraph, const char* text) {
  TSection& section = d.Doc.InsertSection(0);
  TParagraph& p = d.Doc.Paragraph(paragraph);
  p.ClearContent();
  p.AppendText(text);
  p.AppendSectionBreak(section);
  p.NormalizeRuns();
  d.Doc.UpdateSectionBounds();
  return section;
}

// Every paragraph's run stream, each followed by "|": equal only when the
// text and its format records are equal byte for byte.
inline std::string RunBytes(const TDocument& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TParagraph& par = doc.Paragraph(p);
    out.append(reinterpret_cast<const char*>(par.Runs.Data), static_cast<size_t>(par.Runs.Size));
    out += '|';
  }
  return out;
}

// One slot's value for each character of a paragraph, the mark left out.
inline std::vector<int32_t> SlotValues(const TDocument& doc, int32_t paragraph, int slot) {
  std::vector<int32_t> out;
  const TParagraph& p = doc.Paragraph(paragraph);
  for (int32_t i = 0; i + 1 < p.TextLength(); ++i) {
    TCharFormat f;
    p.GetCharFormatAt(i, f);
    out.push_back(f[slot]);
  }
  return out;
}

}  // namespace tavelmir::test
