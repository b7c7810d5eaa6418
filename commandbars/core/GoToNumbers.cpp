/*
 * Converts between places in a document and the page, section, paragraph and line numbers of a Go
 * To entry. GoToCurrentNumber and GoToMaximumNumber return 1-based numbers, the scale GoToTarget
 * expects for its current and maximum, while GoToTarget's result is 0-based, as GoToNumber takes
 * it. Page and line numbers depend on layout, so those targets paginate before they count or look
 * anything up.
 */
#include "commandbars/core/GoToNumbers.h"

#include <algorithm>
#include <cctype>

#include "document/model/Document.h"
#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "document/view/Caret.h"

namespace tavelmir {

std::optional<int32_t> GoToTarget(const std::string& entry, int32_t current, int32_t maximum) {
  // Not checked against maximum: on the last item the result is one past the end. GoToNumber then
  // clamps a section, falls back to the last paragraph, or leaves the caret alone for a page or
  // line.
  if (entry.empty()) return current;  // the next one: current is 1-based, so it is the next 0-based
  char sign = 0;
  std::string digits = entry;
  if (digits[0] == '-' || digits[0] == '+') {
    sign = digits[0];
    digits.erase(0, 1);
  }
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  // Nine digits at most keep std::stoi in range, as 999999999 fits an int32_t. A second sign or an
  // inner space fails the digit test.
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return std::nullopt;
  const int32_t n = std::stoi(digits);
  if (n < 1 || n > maximum) return std::nullopt;
  // Steps stop at the ends: with maximum 10, "-5" from 3 gives max(1, -2) - 1 = 0, and "+4" from 8
  // gives min(10, 12) - 1 = 9.
  if (sign == '-') return std::max(1, current - n) - 1;
  if (sign == '+') return std::min(maximum, current + n) - 1;
  return n - 1;
}

int32_t NonEmptyParagraphsBefore(const TDocument& document, int32_t paragraph) {
  int32_t count = 0;
  for (int32_t p = 0; p < paragraph && p < document.ParagraphCount(); ++p)
    if (document.Paragraph(p).TextLength() > 1) ++count;
  return count;
}

int32_t ParagraphOfOrdinal(const TDocument& document, int32_t ordinal) {
  TDocRange range;
  document.GetMainTextRange(range);
  int32_t seen = 0;
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
    if (document.Paragraph(p).TextLength() <= 1) continue;
    if (seen++ == ordinal) return p;
  }
  return range.End.Paragraph;
}

namespace {

int32_t SectionIndexOf(TDocument& document, int32_t paragraph) {
  const TSection& section = document.GetSectionOfParagraph(paragraph);
  // Sections are matched by address, not by content, so the reference must be to the document's
  // own section object.
  for (int32_t i = 0; i < document.SectionCount(); ++i)
    if (&document.Section(i) == &section) return i;
  return 0;
}

int32_t LinesBefore(const TDocument& document, int32_t paragraph) {
  int32_t lines = 0;
  for (int32_t p = 0; p < paragraph; ++p) lines += document.Paragraph(p).GetLineCount();
  return lines;
}

void MoveTo(TDocument& document, int32_t paragraph, int32_t offset) {
  document.MoveCaretTo(paragraph, offset, TCaretPos::kLaterLine, kCaretCancelSelection);
  document.ScrollCaretIntoView(1);
}

}  // namespace

int32_t GoToCurrentNumber(TDocument& document, int target) {
  const int32_t paragraph = document.Caret.Paragraph;
  switch (target) {
    case 0:
    case 3: {
      document.PaginateAll();
      // LocatePosition works on a copy, so the document's caret stays as it is while the page and
      // line are read from the copy.
      TCaretPos at = document.Caret;
      document.LocatePosition(at, 0);
      return target == 0 ? at.Page + 1 : LinesBefore(document, paragraph) + at.Line + 1;
    }
    case 1: return SectionIndexOf(document, paragraph) + 1;
    // On an empty paragraph this is the number of the next non-empty one, as the paragraph itself
    // is not looked at.
    default: return NonEmptyParagraphsBefore(document, paragraph) + 1;
  }
}

int32_t GoToMaximumNumber(TDocument& document, int target) {
  const int32_t last = document.GetPartEnd(tpMain);
  switch (target) {
    case 0: document.PaginateAll(); return document.PageCount();
    case 1: return SectionIndexOf(document, last) + 1;
    // LinesBefore leaves out its end paragraph, so last + 1 is needed to count the last
    // paragraph's lines.
    case 3: document.PaginateAll(); return LinesBefore(document, last + 1);
    // The last paragraph counts even when it holds just its mark.
    default: return NonEmptyParagraphsBefore(document, last) + 1;
  }
}

void GoToNumber(TDocument& document, int target, int32_t number) {
  switch (target) {
    case 0: {
      document.PaginateAll();
      // The first line of that page, or of the next page that has lines.
      for (int32_t page = std::max(number, 0); page < document.PageCount(); ++page)
        for (const TParagraphOnPageInfo& info : document.Pages[static_cast<size_t>(page)]->Paragraphs) {
          // Entries without a usable first line are passed over; the last test also keeps the
          // index into Lines valid.
          if (!info.Paragraph || info.FirstLine > info.LastLine || info.FirstLine >= info.Paragraph->GetLineCount())
            continue;
          MoveTo(document, info.Paragraph->Index, info.Paragraph->Lines[static_cast<size_t>(info.FirstLine)]->FirstChar);
          return;
        }
      return;
    }
    case 1: {
      // The clamp needs at least one section, or its upper bound would fall below 0.
      const int32_t index = std::clamp(number, 0, document.SectionCount() - 1);
      MoveTo(document, document.Section(index).FirstParagraph, 0);
      return;
    }
    case 3: {
      document.PaginateAll();
      int32_t left = std::max(number, 0);
      const int32_t last = document.GetPartEnd(tpMain);
      for (int32_t p = 0; p <= last; ++p) {
        const TParagraph& paragraph = document.Paragraph(p);
        // With paragraphs of 3, 2 and 4 lines, number 4 leaves 4 - 3 = 1 after the first, and 1 <
        // 2 picks the second line of the second paragraph.
        if (left < paragraph.GetLineCount()) {
          MoveTo(document, p, paragraph.Lines[static_cast<size_t>(left)]->FirstChar);
          return;
        }
        left -= paragraph.GetLineCount();
      }
      return;
    }
    default: MoveTo(document, ParagraphOfOrdinal(document, number), 0); return;
  }
}

std::vector<std::string> GoToBookmarkNames(TDocument& document, bool byLocation) {
  if (byLocation) {
    document.RebuildFieldIndexInDocumentOrder();
  } else {
    document.SetSwitch(TDocSwitch::FieldIndexStale, true);
    document.RebuildFieldIndex();
  }
  std::vector<std::string> names;
  for (const TBookmarkEntry& entry : document.BookmarkNames()) names.push_back(entry.Name);
  return names;
}

}  // namespace tavelmir
