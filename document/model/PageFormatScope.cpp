/*
 * Decides which part of a document a page or section format applies to and which section breaks
 * that needs. FillPageFormatScopeList offers the scopes that fit the selection or caret, and
 * PlanPageFormatScope turns the chosen one into a range and a list of breaks without editing the
 * document. ApplyPageParamsToScope hands that plan to the installed page format editor. Sections
 * are found by paragraph number, so a plan holds only while the document stays as it was when
 * planned.
 */
#include "document/model/PageFormatScope.h"

#include <algorithm>

#include "document/model/Document.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

namespace {

TServiceSlot<TPageFormatEditor>& EditorSlot() {
  static TNullPageFormatEditor none;
  static TServiceSlot<TPageFormatEditor> slot("page-format-editor", &none);
  return slot;
}
// Calling EditorSlot here constructs the slot during static initialisation instead of at the first
// request for an editor.
[[maybe_unused]] const bool registered = (EditorSlot(), true);

// The kind doubles as the index into ScopeNames, so it must lie within that table.
void Add(std::vector<TScopeItem>& list, int32_t kind) { list.push_back({ScopeNames[static_cast<size_t>(kind)], kind}); }

// Takes the first section that ends at or behind the paragraph, which relies on sections being in
// text order. A paragraph behind them all counts as part of the last section.
int32_t SectionIndex(const TDocument& document, int32_t paragraph) {
  for (int32_t i = 0; i < document.SectionCount(); ++i)
    if (paragraph <= document.Section(i).LastParagraph) return i;
  return document.SectionCount() - 1;
}

// A position at its paragraph's length stands for the next paragraph's start.
TCaretPos BreakPosition(const TDocument& document, TCaretPos at) {
  // At the end of the main text no next paragraph can take the position, so it stays where it is.
  if (at.Offset >= document.Paragraph(at.Paragraph).TextLength() && at.Paragraph < document.GetPartEnd(tpMain)) {
    ++at.Paragraph;
    at.Offset = 0;
  }
  return at;
}

bool AtSectionStart(const TDocument& document, const TCaretPos& at) {
  return at.Offset == 0 && document.Section(SectionIndex(document, at.Paragraph)).FirstParagraph == at.Paragraph;
}

}  // namespace

void FillPageFormatScopeList(const TDocument& document, std::vector<TScopeItem>& list, int32_t& choice) {
  list.clear();
  const bool headerFooter = document.HeaderFooterField() != nullptr;
  const int32_t sections = document.SectionCount();
  TDocRange main;
  document.GetMainTextRange(main);
  const bool selection = document.HasSelection();
  if (selection) {
    TDocRange selected = document.Selection;
    NormalizeRange(selected);
    // Selecting the entire main text makes a separate entry for the selected text pointless, as
    // the whole document is listed anyway.
    const bool whole = SameRange(selected, main);
    if (headerFooter) {
      Add(list, psThisSection);
    } else if (sections < 2) {
      if (!whole) Add(list, psSelectedText);
    } else if (selected.End.Paragraph > document.Section(SectionIndex(document, selected.Start.Paragraph)).LastParagraph) {
      Add(list, psSelectedSections);
      if (!whole) Add(list, psSelectedText);
    } else {
      Add(list, psSelectedText);
      Add(list, psThisSection);
    }
    Add(list, psWholeDocument);
  } else {
    if (sections >= 2) Add(list, psThisSection);
    Add(list, psWholeDocument);
    const TCaretPos& caret = document.Caret;
    const bool atStart = caret.Paragraph == 0 && caret.Offset == 0;
    const int32_t last = document.GetPartEnd(tpMain);
    // The paragraph mark is the last character, hence the - 1: a caret just before the final mark
    // already has no text following it.
    const bool atLast = caret.Paragraph == last && caret.Offset >= document.Paragraph(last).TextLength() - 1;
    if (!headerFooter && !atStart && !atLast) Add(list, psThisPointForward);
  }
  // The whole document is replaced as the choice when a narrower scope may apply. The list has an
  // entry by now in either branch, so its front can be read.
  if (choice == kNoScopeChosen || (choice == psWholeDocument && (selection || sections > 1))) choice = list.front().Kind;
}

void GetSectionRunRange(TDocument& document, const TDocRange& range, TDocRange& result) {
  result = range;
  result.Start.Paragraph = document.GetPageSection(range.Start.Paragraph).FirstParagraph;
  int32_t s = SectionIndex(document, range.End.Paragraph);
  result.End.Paragraph = document.Section(s).LastParagraph;
  // A section's BreakKind describes the break at its end. If sections 1 and 2 end in continuous
  // breaks and the range ends in 1, the result reaches the last paragraph of section 3.
  while (s + 1 < document.SectionCount() && document.Section(s).Params.BreakKind == bkContinuous) {
    ++s;
    result.End.Paragraph = document.Section(s).LastParagraph;
  }
}

// Maps a position to where it lies once a break has split a paragraph. For a break at paragraph 4,
// offset 6, position 4/9 becomes 5/3, 7/2 becomes 8/2 and 4/3 stays. A break at offset 0 shifts
// nothing.
TCaretPos PositionAfterBreak(const TCaretPos& position, const TCaretPos& at) {
  if (at.Offset == 0) return position;
  TCaretPos moved = position;
  if (position.Paragraph > at.Paragraph) {
    ++moved.Paragraph;
  } else if (position.Paragraph == at.Paragraph && position.Offset >= at.Offset) {
    ++moved.Paragraph;
    moved.Offset = position.Offset - at.Offset;
  }
  return moved;
}

TScopePlan PlanPageFormatScope(TDocument& document, int32_t kind, bool sectionFormat) {
  TScopePlan plan;
  plan.Kind = kind;
  plan.SectionFormat = sectionFormat;
  plan.UndoName = sectionFormat ? 45 : 1;
  TDocRange main;
  document.GetMainTextRange(main);
  TDocRange& range = plan.Range;
  // Breaks are planned start first; Breaks ends up last first.
  std::vector<TCaretPos> breaks;
  TDocRange before;
  bool startSplit = false;
  // The scope starts at a section: at one already, or after a break put in there.
  auto startBreak = [&](const TCaretPos& at) {
    const TCaretPos position = BreakPosition(document, at);
    if (AtSectionStart(document, position)) {
      range.Start = position;
      return;
    }
    breaks.push_back(position);
    startSplit = true;
    // The range is given in positions as they will be after the break goes in, so its end moves
    // along with the text behind the break.
    range.End = PositionAfterBreak(range.End, position);
    range.Start = PositionAfterBreak(position, position);
    range.Start.Offset = 0;
  };
  switch (kind) {
    case psThisPointForward:
      range = {document.Caret, main.End};
      // Keeps the scope in the document's present positions, which the section lookups further
      // down need because no break exists yet.
      before = range;
      if (!AtSectionStart(document, document.Caret)) startBreak(document.Caret);
      break;
    case psSelectedText: {
      range = document.Selection;
      NormalizeRange(range);
      before = range;
      if (!AtSectionStart(document, before.Start)) startBreak(before.Start);
      // A selection up to a paragraph's start ends with the paragraph before.
      if (before.End.Offset == 0 && before.End.Paragraph > before.Start.Paragraph) {
        --before.End.Paragraph;
        before.End.Offset = document.Paragraph(before.End.Paragraph).TextLength();
        // The range's end was already moved for the start break, so it is worked out again from
        // the shortened selection.
        range.End = breaks.empty() ? before.End : PositionAfterBreak(before.End, breaks.front());
      }
      // The end needs a break unless it is the end (the mark) of its section's last paragraph.
      const bool paragraphEnd = before.End.Offset >= document.Paragraph(before.End.Paragraph).TextLength() - 1;
      const bool sectionEnd =
          paragraphEnd && before.End.Paragraph == document.Section(SectionIndex(document, before.End.Paragraph)).LastParagraph;
      const TCaretPos end = BreakPosition(document, before.End);
      if (!sectionEnd) breaks.push_back(end);
      break;
    }
    case psThisSection: {
      const TSection& section = document.Section(SectionIndex(document, document.Caret.Paragraph));
      // One character at the section's first paragraph is enough to name the section; the range
      // does not span its text.
      range.Start = {};
      range.Start.Paragraph = section.FirstParagraph;
      range.End = range.Start;
      range.End.Offset = 1;
      before = range;
      break;
    }
    case psSelectedSections:
      range = document.Selection;
      NormalizeRange(range);
      before = range;
      break;
    default:
      range = main;
      before = range;
      break;
  }
  const bool endSplit = breaks.size() > (startSplit ? 1u : 0u);
  // Putting in the last break first leaves the position of the earlier one valid.
  plan.Breaks.assign(breaks.rbegin(), breaks.rend());
  if (!sectionFormat) {
    // A break put in is continuous (form feed, 0, 0) until it is made a new-page one.
    const int32_t first = SectionIndex(document, before.Start.Paragraph);
    const int32_t last = SectionIndex(document, before.End.Paragraph);
    // A start break adds one section in front of the scope, so later indexes rise by one. With
    // splits at both ends inside section 2, the breaks ending sections 2 and 3 become new-page
    // ones.
    const int32_t shift = startSplit ? 1 : 0;
    if (startSplit || (first > 0 && document.Section(first - 1).Params.BreakKind == bkContinuous))
      plan.NewPageBreaks.push_back(first + shift - 1);
    // Without an end split, the document's last section has no following section to separate, so
    // no break is listed for it.
    const bool lastSection = !endSplit && last == document.SectionCount() - 1;
    if (endSplit || (!lastSection && document.Section(last).Params.BreakKind == bkContinuous))
      plan.NewPageBreaks.push_back(last + shift);
  }
  return plan;
}

// Looks at the break in front of the range and the one behind it. For a range over sections 2 to 3
// of five, it reports 1 and 3 if those end in continuous breaks.
std::vector<int32_t> ContinuousBreaksAround(const TDocument& document, const TDocRange& range) {
  std::vector<int32_t> sections;
  const int32_t first = SectionIndex(document, range.Start.Paragraph);
  const int32_t last = SectionIndex(document, range.End.Paragraph);
  if (first > 0 && document.Section(first - 1).Params.BreakKind == bkContinuous) sections.push_back(first - 1);
  if (last + 1 < document.SectionCount() && document.Section(last).Params.BreakKind == bkContinuous &&
      (sections.empty() || sections.back() != last))
    sections.push_back(last);
  return sections;
}

TPageFormatEditor& PageFormatEditor() { return EditorSlot().Get(); }
void SetPageFormatEditor(TPageFormatEditor* editor) { EditorSlot().Install(editor); }

bool ApplyPageParamsToScope(TDocument& document, int32_t kind, const TPageParams* page,
                            const TSectionParams* section) {
  // Passing section parameters makes this a section-format plan, which lists no breaks to turn
  // into new-page ones. The result returned is the editor's own.
  const TScopePlan plan = PlanPageFormatScope(document, kind, section != nullptr);
  return PageFormatEditor().Apply(document, plan, page, section);
}

}  // namespace tavelmir
