/*
 * Keeps a page's line list, paragraph infos and used height in step with the links that placed
 * lines hold back to their page. AddParagraphLines appends, so paragraphs must be added in index
 * order for the binary search of IndexOfParagraph to work. RemoveParagraph takes a position such
 * as that search returns and undoes the addition.
 */
#include "document/layout/Page.h"

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"

namespace tavelmir {

TPage::~TPage() {
  // The listed lines must still exist here; one that has since been placed on another page keeps
  // that link.
  for (TParLine* line : Lines)
    if (line && line->Page == this) line->Page = nullptr;
}

void TPage::AddParagraphLines(TParagraph& paragraph, int32_t firstLine, int32_t lastLine) {
  TParagraphOnPageInfo info;
  info.Paragraph = &paragraph;
  info.FirstLine = firstLine;
  info.LastLine = lastLine;
  for (int32_t i = firstLine; i <= lastLine && i < paragraph.GetLineCount(); ++i) {
    TParLine& line = *paragraph.Lines[i];
    line.Page = this;
    line.PageLineIndex = static_cast<int32_t>(Lines.size());
    Lines.push_back(&line);
    // Suppressed space takes no room: two lines of 20 with 6 suppressed add 34.
    info.Height += line.Height - line.SuppressedSpace;
  }
  UsedHeight += info.Height;
  Paragraphs.push_back(info);
}

int32_t TPage::IndexOfParagraph(int32_t paragraphIndex) const {
  int32_t lo = 0, hi = static_cast<int32_t>(Paragraphs.size()) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t at = Paragraphs[mid].Paragraph->Index;
    if (at == paragraphIndex) return mid;
    if (at < paragraphIndex)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

void TPage::RemoveParagraph(int32_t infoPosition) {
  if (infoPosition < 0 || infoPosition >= static_cast<int32_t>(Paragraphs.size())) return;
  const TParagraphOnPageInfo info = Paragraphs[infoPosition];
  UsedHeight -= info.Height;
  // Going from last to first keeps the indexes of the lines still to be removed valid: erasing
  // entry 5 does not move entries 3 and 4.
  for (int32_t i = info.LastLine; i >= info.FirstLine; --i) {
    if (i < 0 || i >= info.Paragraph->GetLineCount()) continue;
    TParLine& line = *info.Paragraph->Lines[i];
    if (line.Page != this) continue;
    const auto at = static_cast<size_t>(line.PageLineIndex);
    if (at < Lines.size() && Lines[at] == &line) Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(at));
    line.Page = nullptr;
  }
  // Lines behind the gap have moved up, and queries such as TParLine::GetPixelHeight start from
  // this index.
  for (size_t k = 0; k < Lines.size(); ++k)
    if (Lines[k]) Lines[k]->PageLineIndex = static_cast<int32_t>(k);
  Paragraphs.erase(Paragraphs.begin() + infoPosition);
}

TSection* TPage::GetSection() const {
  for (const TParLine* line : Lines)
    if (line && line->Paragraph) return &Document->GetSectionOfParagraph(line->Paragraph->Index);
  return nullptr;
}

TField* TPage::Header() const { return ResolveHandle<TField>(header_); }
TField* TPage::Footer() const { return ResolveHandle<TField>(footer_); }
void TPage::SetHeader(const TField* field) { header_ = field ? field->Handle() : THandleTable::kNull; }
void TPage::SetFooter(const TField* field) { footer_ = field ? field->Handle() : THandleTable::kNull; }

}  // namespace tavelmir
