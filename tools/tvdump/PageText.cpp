#include "PageText.h"

#include <string>

#include "document/model/Document.h"
#include "document/layout/Pagination.h"
#include "document/model/ParagraphText.h"
#include "editing/fields/FieldUpdate.h"
#include "formats/rtf/RtfReader.h"

namespace tavelmir {

namespace {

void AppendCharacter(TCodePageText& text, uint8_t c) {
  if (c >= 32) text.AddByte(c);
  else if (c == 9) text.AddUtf8("\t");
  else if (c == 10) text.AddUtf8(" ");  // no-break space
}

// The text of a paragraph span, each run in its font's code page and each
// field's result replaced by its value for the page being dumped when
// `evaluate` is set.
std::string SpanText(TDocument& document, int32_t paragraph, int32_t first, int32_t count, bool evaluate) {
  const TParagraph& p = document.Paragraph(paragraph);
  TCodePageText text(RtfReaderFontManager());
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t offset = 0;
  const TField* skipping = nullptr;
  TFieldEvaluationPass pass;
  while (walker.Next(item)) {
    if (item.IsRecord && item.Kind == csFont) {
      text.SetFont(item.Value);
      continue;
    }
    if (item.IsRecord && (item.Kind == rkFieldBegin || item.Kind == rkFieldEnd)) {
      TField* f = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
      if (!evaluate || !f || f->Kind != TFieldKind::Field || !kUpdatableFieldTypes.Contains(f->Type)) continue;
      if (item.Kind == rkFieldBegin && !skipping) {
        // The value is text in the font the field stands in.
        for (const char c : EvaluateField(document, *f, pass).Text) text.AddByte(static_cast<uint8_t>(c));
        skipping = f;
      } else if (item.Kind == rkFieldEnd && f == skipping) {
        skipping = nullptr;
      }
      continue;
    }
    if (!item.OccupiesCharacter()) continue;
    const int32_t at = offset++;
    if (skipping || at < first || at >= first + count) continue;
    AppendCharacter(text, item.IsRecord ? 0 : item.Char);
  }
  return text.Take();
}

std::string StoryText(TDocument& document, TField* story) {
  std::string text;
  int32_t first = 0, last = -1;
  if (!story || !GetStoryParagraphs(document, *story, first, last)) return text;
  for (int32_t p = first; p <= last; ++p) {
    if (p > first) text += " | ";
    text += SpanText(document, p, 0, document.Paragraph(p).TextLength() - 1, true);
  }
  return text;
}

}  // namespace

int DumpPageText(TDocument& document, int32_t page, std::ostream& out, std::ostream& err) {
  if (page < 1 || page > document.PageCount()) {
    err << "tvdump: the document has no page " << page << " (it has " << document.PageCount() << ")\n";
    return 1;
  }
  const TPage& p = *document.Pages[static_cast<size_t>(page - 1)];
  std::string header, footer;
  {
    // Header and footer fields are evaluated for this page and its section.
    TSwitchGuard perPage(document, TDocSwitch::UpdatingHeaderFooterFields, TSwitchGuard::TValue::On);
    const int32_t savedPage = document.FieldUpdatePage;
    TSection* savedSection = document.FieldUpdateSection();
    document.FieldUpdatePage = page;
    document.SetFieldUpdateSection(&document.GetSectionOfPage(page - 1));
    document.PageCountResult = document.PageCount();
    header = StoryText(document, p.Header());
    footer = StoryText(document, p.Footer());
    document.FieldUpdatePage = savedPage;
    document.SetFieldUpdateSection(savedSection);
  }
  out << "header: " << header << '\n';
  for (const TParLine* line : p.Lines) {
    if (!line || !line->Paragraph) continue;
    // A line broken at a hyphenation point or an optional hyphen shows the hyphen it is drawn with.
    const int32_t last = line->FirstChar + line->CharCount - 1;
    const bool atOptional = line->CharCount > 0 && line->Paragraph->TextAt(last) == tcOptionalHyphen;
    out << SpanText(document, line->Paragraph->Index, line->FirstChar, line->CharCount, false)
        << (line->Hyphenated || atOptional ? "-" : "") << '\n';
  }
  out << "footer: " << footer << '\n';
  return 0;
}

}  // namespace tavelmir
