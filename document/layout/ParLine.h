#pragma once

#include <cstdint>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TParagraph;
class TPage;
class TField;

// One laid-out line of a paragraph. The paragraph owns its lines; a page
// only refers to them. Line breaking (LineBreaker.cpp) fills the
// measurements; the queries live in LineQueries.cpp.
class TParLine {
 public:
  explicit TParLine(TParagraph* paragraph);
  // A line still placed on a page clears its entry in the page's line list.
  ~TParLine();
  TParLine(const TParLine&) = delete;
  TParLine& operator=(const TParLine&) = delete;

  // A position word: bit 31 marks an italic character (painting slants the
  // selection edge by it), bits 0-30 hold the signed x in sign-magnitude form.
  static constexpr uint32_t kItalicBit = 0x80000000u;
  static uint32_t EncodePos(int32_t x, bool italic) {
    const uint32_t word = x < 0 ? 0x40000000u | (static_cast<uint32_t>(-static_cast<int64_t>(x)) & 0x3FFFFFFFu)
                                : static_cast<uint32_t>(x) & 0x3FFFFFFFu;
    return italic ? word | kItalicBit : word;
  }
  static int32_t DecodePos(uint32_t word) {
    const auto magnitude = static_cast<int32_t>(word & 0x3FFFFFFFu);
    return (word & 0x40000000u) != 0 ? -magnitude : magnitude;
  }

  // ---- Queries
  // Signed layout x of entry index (0 = line start, i = after character i).
  int32_t GetCharPos(int32_t index) const;
  bool IsItalicAt(int32_t index) const { return (Positions[static_cast<size_t>(index)] & kItalicBit) != 0; }
  // x of a character boundary in screen pixels at 100 %, from the screen widths.
  int32_t GetCharX(int32_t index) const;
  // The boundary nearest to x (screen pixels at 100 %); a tie takes the later one.
  int32_t FindCharAtX(int32_t x) const;
  // Characters whose boxes meet [x1, x2) in screen pixels at 100 %.
  void GetCharSpanOfXRange(int32_t x1, int32_t x2, int32_t& first, int32_t& count) const;
  // Zoomed height, stretched to the next line of the same column on the page; at least 1.
  int32_t GetPixelHeight() const;
  // The paragraph's space before in screen pixels where this line takes it, else 0.
  int32_t GetSpaceBefore() const;
  // Ascent + descent + space before + raise and lower extras, screen pixels.
  int32_t GetNaturalHeight() const;
  uint8_t LastChar() const;  // 0 for an empty line
  bool EndsWithBreak() const;  // column, line or page break
  bool EndsPage() const;       // column or page break, or a section break that starts a page or column
  bool IsBreakOnly() const;    // a single character that ends the page
  bool IsLastInColumn() const;
  // The document's selection is a single object (picture or embedded
  // object) and it stands on this line.
  bool HoldsSelectedObject() const;
  // Left edge of its column on the page, screen pixels from the page's text left.
  int32_t GetColumnX() const;

  // ---- Re-layout (through the document's line layouter)
  // Rebuilds the line from its start; false (and the line as it was) when
  // its old run length no longer fits or nothing could be placed.
  bool RelayoutInPlace();
  // Screen widths for the document's zoom; nothing when they are current.
  void ComputeScreenWidths();

  // Entry 0 is the start x, entry i the x after character i (layout units),
  // as position words; CharCount + 1 entries once the line is built.
  std::vector<uint32_t> Positions;
  int32_t TextAscent = 0;
  std::vector<int32_t> ScreenWidths;
  int32_t ScreenWidthZoom = kMixed;
  TParagraph* Paragraph;
  int32_t StartFormat = -1;    // format snapshot at the line start, -1 = default
  int32_t AvailableWidth = 0;  // layout units from the paragraph's left edge to its right indent
  int32_t Column = -1;         // -1 = not in columns
  int32_t Ascent = 0;          // layout units while building, screen pixels once finished
  int32_t Descent = 0;
  int32_t RunStart = 0;
  int32_t RunLength = 0;
  int32_t Height = 0;          // screen pixels: line spacing, space before and (last line) after
  int32_t Top = 0;             // y on its page, screen pixels
  int32_t SuppressedSpace = 0;
  int32_t FirstChar = 0;
  int32_t CharCount = 0;
  int16_t RaiseExtra = 0;      // points
  int16_t LowerExtra = 0;
  TPage* Page = nullptr;       // nil when not placed
  int32_t LineIndex = 0;
  int32_t PageLineIndex = 0;
  // The first footnote and endnote references on the line.
  THandleTable::Handle Footnote = THandleTable::kNull;
  THandleTable::Handle Endnote = THandleTable::kNull;
  uint8_t Overflows = 0;       // ink may reach outside the line box
  uint8_t Hyphenated = 0;      // ends at an automatic hyphenation point
  // Unique over the program's run: a line met again with its serial is the
  // same line object, never a new one built where a freed one stood.
  const uint64_t Serial;

  TField* FootnoteField() const;
  TField* EndnoteField() const;
};

}  // namespace tavelmir
