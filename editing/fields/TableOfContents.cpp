/*
 * Answers the questions that must be settled before a table of contents is built: which paragraphs
 * count as headings, which bookmark name is free and which built-in styles a list lacks.
 */
#include "editing/fields/TableOfContents.h"

#include "document/model/Document.h"
#include "editing/fields/FieldOperations.h"

namespace tavelmir {

namespace {

bool HoldsTocBegin(const TParagraph& p) {
  TRunWalker walker(p.Runs);
  TRunItem item;
  while (walker.Next(item)) {
    if (!item.IsRecord || item.Kind != rkFieldBegin) continue;
    const TField* f = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
    if (f && f->Kind == TFieldKind::Field && f->Type == fieldtype::kToc) return true;
  }
  return false;
}

}  // namespace

std::vector<TTocHeading> CollectTocHeadings(TDocument& document, int32_t firstParagraph, int32_t levels) {
  std::vector<TTocHeading> headings;
  const TStyleList& styles = document.StyleList();
  const int32_t mainEnd = document.GetPartEnd(tpMain);
  for (int32_t q = std::max(firstParagraph, 0); q <= mainEnd; ++q) {
    const TParagraph& p = document.Paragraph(q);
    // The first paragraph is exempt, so a scan that starts on a table's own begin mark goes past
    // it and stops at the next table.
    if (q > firstParagraph && HoldsTocBegin(p)) break;
    const int32_t style = p.Format[psStyle];
    if (!styles.IsValidIndex(style)) continue;
    const int32_t level = styles.Item(style).BuiltInNumber;
    // The style number serves as the level because the heading styles are numbered from 1. With
    // levels 3, number 4 is passed over. A text length of 1 is a bare paragraph mark.
    if (level >= 1 && level <= levels && p.TextLength() > 1) headings.push_back({q, level});
  }
  return headings;
}

std::string TocBookmarkName(const TDocument& document) {
  const std::string base = "_Table_Of_Contents";
  if (!ContainsBookmark(document, base)) return base;
  // Ends at the first free suffix: with the plain name and "_2" taken, the result ends in "_3".
  for (int32_t n = 2;; ++n) {
    std::string name = base + "_" + std::to_string(n);
    if (!ContainsBookmark(document, name)) return name;
  }
}

std::vector<int32_t> MissingTocAndHeaderFooterStyles(const TStyleList& styles) {
  std::vector<int32_t> missing;
  auto need = [&](int32_t number) {
    if (styles.IndexOfBuiltIn(number) < 0) missing.push_back(number);
  };
  for (int32_t level = 0; level < 9; ++level) need(kBuiltInHeading1 + level);
  need(kBuiltInTocTitle);
  for (int32_t level = 0; level < 9; ++level) need(kBuiltInToc1 + level);
  need(kBuiltInHeader);
  need(kBuiltInFooter);
  return missing;
}

}  // namespace tavelmir
