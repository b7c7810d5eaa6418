/*
 * Answers three position questions for writers: which paragraphs a field spans, whether a section
 * ends within a range, and whether a field is all its paragraph holds.
 */
#include "formats/WriterStories.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"

namespace tavelmir {

// The walk happens on the first call and is not repeated, so one object serves one document that
// does not change meanwhile.
void TStorySpans::Find(const TDocument& document, const TField& field, int32_t& first, int32_t& last) {
  if (!indexed_) {
    indexed_ = true;
    const int32_t start = document.GetPartStart(tpFootnotes);
    for (int32_t p = std::max(start, 0); p < document.ParagraphCount(); ++p) {
      TRunWalker walker(document.Paragraph(p).Runs);
      TRunItem item;
      while (walker.Next(item)) {
        if (!item.IsRecord || !IsFieldKind(item.Kind)) continue;
        // -1 marks a begin or end not yet met.
        auto& span = spans_.try_emplace(static_cast<uint32_t>(item.Value), -1, -1).first->second;
        // The first begin and the last end win if a handle occurs repeatedly.
        if (item.Kind == rkFieldBegin && span.first < 0) span.first = p;
        if (item.Kind == rkFieldEnd) span.second = p;
      }
    }
  }
  first = field.Range.Start.Paragraph;
  last = field.Range.End.Paragraph;
  const auto found = spans_.find(static_cast<uint32_t>(field.Handle()));
  // A missing or reversed mark leaves the stored range in use.
  if (found != spans_.end() && found->second.first >= 0 && found->second.second >= found->second.first) {
    first = found->second.first;
    last = found->second.second;
  }
  first = std::max(first, 0);
  last = std::min(last, document.ParagraphCount() - 1);
}

bool SectionEndsInRange(const TDocument& document, const TDocRange& range, const TSection& section) {
  if (section.LastParagraph < range.End.Paragraph) return true;
  // In a shared last paragraph the range must reach the end of its text.
  return section.LastParagraph == range.End.Paragraph &&
         range.End.Offset >= document.Paragraph(section.LastParagraph).TextLength();
}

bool IsFieldAloneInParagraph(const TDocument& document, const TField& field) {
  const TDocRange& r = field.Range;
  if (r.Start.Paragraph != r.End.Paragraph) return false;
  if (r.Start.Paragraph < 0 || r.Start.Paragraph >= document.ParagraphCount()) return false;
  // A length of 1 leaves no room for other text.
  return document.Paragraph(r.Start.Paragraph).TextLength() == 1;
}

}  // namespace tavelmir
