#include "document/model/PageFormatScope.h"

#include <algorithm>

#include "document/model/Document.h"
#include "foundation/UiTexts.h"

namespace tavelmir {

namespace {

TNullPageFormatEditor gNullEditor;
TPageFormatEditor* gEditor = &gNullEditor;

void Add(std::vector<TScopeItem>& list, int32_t kind) { list.push_back({ScopeNames[static_cast<size_t>(kind)], kind}); }

int32_t SectionIndex(const TDocument& document, int32_t paragraph) {
  for (int32_t i = 0; i < document.SectionCount(); ++i)
    if (paragraph <= document.Section(i).LastParagraph) return i;
  return document.SectionCount() - 1;
}

// A position at its paragraph's length stands for the next paragraph's start.
TCaretPos BreakPosition(const TDocument& document, TCaretPos at) {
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
    const bool atLast = caret.Paragraph == last && caret.Offset >= document.Paragraph(last).TextLength() - 1;
    if (!headerFooter && !atStart && !atLast) Add(list, psThisPointForward);
  }
  if (choice == kNoScopeChosen || (choice == psWholeDocument && (selection || sections > 1))) choice = list.front().Kind;
}

void GetSectionRunRange(TDocument& document, const TDocRange& range, TDocRange& result) {
  result = range;
  result.Start.Paragraph = document.GetPageSection(range.Start.Paragraph).FirstParagraph;
  int32_t s = SectionIndex(document, range.End.Paragraph);
  result.End.Paragraph = document.Section(s).LastParagraph;
  while (s + 1 < document.SectionCount() && document.Section(s).Params.BreakKind == bkContinuous) {
    ++s;
    result.End.Paragraph = document.Section(s).LastParagraph;
  }
}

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
  plan.SectionFormat = sectionFormat;
  plan.UndoName = sectionFormat ? 45 : 1;
  TDocRange main;
  document.GetMainTextRange(main);
  TDocRange& range = plan.Range;
  // Breaks are planned start first; Breaks ends up last first.
  std::vector<TCaretPos> breaks;
  TDocRange before;
  auto startBreak = [&](const TCaretPos& at) {
    const TCaretPos position = BreakPosition(document, at);
    breaks.push_back(position);
    range.End = PositionAfterBreak(range.End, position);
    range.Start = PositionAfterBreak(position, position);
    range.Start.Offset = 0;
  };
  switch (kind) {
    case psThisPointForward:
      range = {document.Caret, main.End};
      before = range;
      if (!AtSectionStart(document, document.Caret)) startBreak(document.Caret);
      break;
    case psSelectedText: {
      range = document.Selection;
      NormalizeRange(range);
      before = range;
      if (!AtSectionStart(document, before.Start)) startBreak(before.Start);
      const TSection& endSection = document.Section(SectionIndex(document, before.End.Paragraph));
      if (before.End.Offset < document.Paragraph(before.End.Paragraph).TextLength() ||
          before.End.Paragraph != endSection.LastParagraph)
        breaks.push_back(BreakPosition(document, before.End));
      break;
    }
    case psThisSection: {
      const TSection& section = document.Section(SectionIndex(document, document.Caret.Paragraph));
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
  plan.Breaks.assign(breaks.rbegin(), breaks.rend());
  if (!sectionFormat) {
    // A new break takes the kind of the section it splits.
    const bool startSplit = !breaks.empty() && (kind == psThisPointForward || !AtSectionStart(document, before.Start));
    const bool endSplit = breaks.size() > (startSplit ? 1u : 0u);
    const int32_t first = SectionIndex(document, before.Start.Paragraph);
    const int32_t last = SectionIndex(document, before.End.Paragraph);
    const int32_t shift = startSplit ? 1 : 0;
    if (startSplit || first > 0) {
      const TSection& ending = document.Section(startSplit ? first : first - 1);
      if (ending.Params.BreakKind == bkContinuous) plan.NewPageBreaks.push_back(first + shift - 1);
    }
    const bool lastSection = !endSplit && last == document.SectionCount() - 1;
    if (!lastSection && document.Section(last).Params.BreakKind == bkContinuous)
      plan.NewPageBreaks.push_back(last + shift);
  }
  return plan;
}

TPageFormatEditor& PageFormatEditor() { return *gEditor; }
void SetPageFormatEditor(TPageFormatEditor* editor) { gEditor = editor ? editor : &gNullEditor; }

bool ApplyPageParamsToScope(TDocument& document, int32_t kind, const TPageParams* page,
                            const TSectionParams* section) {
  const TScopePlan plan = PlanPageFormatScope(document, kind, section != nullptr);
  return PageFormatEditor().Apply(document, plan, page, section);
}

}  // namespace tavelmir
