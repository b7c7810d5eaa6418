#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TDocument;
class TField;
struct TPageParams;

// Where a long pagination run reports its progress ("Creating pages: %d").
// The frame window installs its status bar; nil means none.
class TPaginationProgress {
 public:
  virtual ~TPaginationProgress() = default;
  virtual void ShowStatus(const std::string& text) = 0;
};
void SetPaginationProgress(TPaginationProgress* progress);

// Numbers automatically numbered note references in a paragraph from a line
// on, continuing the counters; true when a displayed number changed.
// Counters hold the number of notes of each kind numbered so far.
struct TNoteCounters {
  int32_t Footnotes = 0;
  int32_t Endnotes = 0;
};
bool UpdateNoteNumbers(TDocument& document, int32_t paragraph, int32_t firstLine, TNoteCounters counters);
// The displayed number of a note: counter plus the starting number, in the
// number format (0 arabic, 1/2 upper/lower roman, 3/4 upper/lower letters,
// else a symbol sequence).
std::string FormatNoteNumber(int32_t counter, int32_t startNumber, int32_t numberFormat);

// The heights of a header/footer story laid out for one page: each line that
// would take the story beyond 80 % of the page height gets height 0.
// Returns the story's height in screen pixels (0 for nil or a story without
// paragraphs). Lines are placed from the given top.
int32_t LayoutStoryForPage(TDocument& document, TField* story, const TPageParams& page, int32_t top);
// The same for paragraphs first..last of the header and footer part: lines
// that would take the story past 80 % of the page get no height.
int32_t LayoutStoryParagraphs(TDocument& document, int32_t first, int32_t last, const TPageParams& page, int32_t top);
// The story's paragraphs in the header/footer part (by the field index, else
// by its field marks); false when it names none there.
bool GetStoryParagraphs(TDocument& document, const TField& story, int32_t& first, int32_t& last);

}  // namespace tavelmir
