/*
 * Packs a character's x position and its slant into one 32-bit word, unpacks it again, and answers
 * small questions about a laid-out line.
 */
#include "document/Document.h"
#include "document/ParLine.h"
#include "document/Paragraph.h"

namespace tavelmir {

uint32_t TParLine::EncodePos(int32_t x, bool italic) {
  // Sign and magnitude: bit 30 marks a negative x and the low 30 bits hold its size, so -5 becomes
  // 0x40000005. Widening to 64 bits first keeps the negation defined for the smallest int32_t.
  uint32_t word = x < 0 ? (0x40000000u | (static_cast<uint32_t>(-static_cast<int64_t>(x)) & 0x3FFFFFFFu))
                        : (static_cast<uint32_t>(x) & 0x3FFFFFFFu);
  return italic ? word | kItalicBit : word;
}

int32_t TParLine::DecodePos(uint32_t word) {
  const auto magnitude = static_cast<int32_t>(word & 0x3FFFFFFFu);
  return (word & 0x40000000u) != 0 ? -magnitude : magnitude;
}

// The index is not checked: it must lie between 0 and the last entry of Positions.
int32_t TParLine::GetCharPos(int32_t index) const { return DecodePos(Positions[static_cast<size_t>(index)]); }
int32_t TParLine::GetCharX(int32_t) const { return 0; }
int32_t TParLine::FindCharAtX(int32_t) const { return 0; }
void TParLine::GetCharSpanOfXRange(int32_t, int32_t, int32_t& first, int32_t& count) const { first = count = 0; }
int32_t TParLine::GetPixelHeight() const { return Height; }
int32_t TParLine::GetSpaceBefore() const { return 0; }
int32_t TParLine::GetNaturalHeight() const { return Ascent + Descent; }
uint8_t TParLine::LastChar() const { return 0; }
bool TParLine::EndsWithBreak() const { return false; }
bool TParLine::EndsPage() const { return false; }
bool TParLine::IsBreakOnly() const { return false; }
bool TParLine::IsLastInColumn() const { return false; }
int32_t TParLine::GetColumnX() const { return 0; }
bool TParLine::RelayoutInPlace() { return false; }
void TParLine::ComputeScreenWidths() {}
TField* TParLine::FootnoteField() const { return ResolveHandle<TField>(Footnote); }
TField* TParLine::EndnoteField() const { return ResolveHandle<TField>(Endnote); }

}  // namespace tavelmir
