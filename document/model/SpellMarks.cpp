/*
 * Decides which words of a line get a zigzag, and in which colour, and draws the marks.
 * CollectLineSpellMarks either clips the marks stored in the paragraph to the line or walks the
 * words through the installed services, asking LeftUnmarked first and MarkOf second, and stores
 * what it finds for the next paint. Offsets are paragraph-based until AddClipped turns them into
 * line coordinates, which DrawSpellMarks expects.
 */
#include "document/model/SpellMarks.h"

#include <algorithm>
#include <string>

#include "document/model/Paragraph.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceSlot<TSpellMarkServices>& Slot() {
  static TNullSpellMarkServices none;
  static TServiceSlot<TSpellMarkServices> slot("spell-marks", &none);
  return slot;
}
// Runs Slot() during static initialisation, so the slot is set up at start-up and not at the first
// painted line.
[[maybe_unused]] const bool registered = (Slot(), true);

// Clamps start first and length against what is left: start 8, length 5 in a text of 10 gives the
// last 2 characters. The view points into the paragraph's own buffer, so it must not outlive a
// change of the text.
std::string_view TextOf(const TParagraph& p, int32_t start, int32_t length) {
  start = std::clamp(start, 0, p.TextLength());
  length = std::clamp(length, 0, p.TextLength() - start);
  return {reinterpret_cast<const char*>(p.Text.Data) + start, static_cast<size_t>(length)};
}

bool LeftUnmarked(const TParagraph& paragraph, const TSpellWord& word, const TSpellMarkState& state) {
  if (word.Length <= 0) return true;
  if (state.HasUnmarkedPos && state.UnmarkedPos.Paragraph == paragraph.Index &&
      state.UnmarkedPos.Offset == word.Start)
    return true;
  // Both ends count as touching the word: a word at 4 of length 5 stays unmarked for carets 4 to
  // 9, so a word is not flagged while it is still being typed.
  if (state.Typing && state.Caret.Paragraph == paragraph.Index && state.Caret.Offset >= word.Start &&
      state.Caret.Offset <= word.Start + word.Length)
    return true;
  return word.Language == kNoProofingLanguage || word.Skip;
}

// Whether the word repeats the one before it and the engine rejects the pair.
bool IsRejectedDoubling(const TParagraph& paragraph, const TSpellWord& word, TSpellMarkServices& services) {
  // For "the the" with the second word at 4, one blank is counted and the word holding the
  // character before position 3 is looked up, which is the first "the" at 0.
  int32_t spaces = 0;
  while (word.Start - spaces - 1 >= 0 && paragraph.TextAt(word.Start - spaces - 1) == ' ') ++spaces;
  if (spaces == 0 || word.Start - spaces <= 0) return false;
  const TSpellWord previous = services.GetWordAt(paragraph, word.Start - spaces);
  // The service may return a word that reaches into the current one; such a pair is no doubling.
  if (previous.Length <= 0 || previous.Start + previous.Length > word.Start) return false;
  if (!services.IsDoubledWord(TextOf(paragraph, previous.Start, previous.Length),
                              TextOf(paragraph, word.Start, word.Length)))
    return false;
  // The pair runs from the previous word through the blanks to the end of this one, 7 characters
  // for "the the", so the engine judges both together.
  const std::string_view pair = TextOf(paragraph, previous.Start, word.Start + word.Length - previous.Start);
  return services.EngineCheckWord(word.Language, pair) == 2;
}

// The mark colour of a word, or false when it stays unmarked.
bool MarkOf(TParagraph& paragraph, const TSpellWord& word, const TSpellMarkState& state,
            TSpellMarkServices& services, TColor& color) {
  // Without a checker for the language the word gets the unchecked colour, unless it is a
  // numbering label.
  if (!services.HasSystemForLanguage(word.Language)) {
    color = kUncheckedMarkColor;
    return !services.IsNumberingLabel(paragraph, word.Start, word.Length);
  }
  if (!services.GetSystemForLanguage(word.Language)) return false;
  color = kMisspeltMarkColor;
  // Looks up recorded misspellings and does not run the engine on the single word. A word not
  // found there can still be marked as a doubling, in the colour set above.
  if (services.IsCachedMisspelling(word.Language, TextOf(paragraph, word.Start, word.Length)))
    return !services.IsNumberingLabel(paragraph, word.Start, word.Length);
  return (state.Flags & kSpellReportDoubled) != 0 && IsRejectedDoubling(paragraph, word, services);
}

void AddClipped(std::vector<TSpellMark>& marks, int32_t start, int32_t end, int32_t lineStart, int32_t count,
                TColor color) {
  // A word at 8..14 on a line starting at 10 becomes 0..4. A word wholly outside the line ends
  // with last <= first and is dropped.
  const int32_t first = std::max(start - lineStart, 0);
  const int32_t last = std::min(end - lineStart, count);
  if (last > first) marks.push_back({first, last, color});
}

}  // namespace

TSpellMarkServices& SpellMarkServices() { return Slot().Get(); }
void SetSpellMarkServices(TSpellMarkServices* services) { Slot().Install(services); }

bool SpellMarksShown(const TSpellMarkState& state) {
  const uint16_t both = kSpellCheckAsYouType | kSpellUnderline;
  return (state.Flags & both) == both && !state.PrintPreview && state.SpellingState != 1;
}

std::vector<TSpellMark> CollectLineSpellMarks(TParagraph& paragraph, bool headerFooterText, int32_t lineStart,
                                              int32_t count, const TSpellMarkState& state,
                                              TSpellMarkServices& services) {
  std::vector<TSpellMark> marks;
  if (count <= 0) return marks;
  const int32_t lineEnd = lineStart + count;
  // Header and footer text skips the stored marks and is examined again on every call.
  if (!headerFooterText && paragraph.IsSpellChecked(lineStart, lineEnd)) {
    const std::vector<TWordMark>& stored = paragraph.WordMarks();
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
      const bool startIn = it->Start >= lineStart && it->Start < lineEnd;
      const bool endIn = it->End > lineStart && it->End <= lineEnd;
      if (startIn || endIn) AddClipped(marks, it->Start, it->End, lineStart, count, static_cast<TColor>(it->Value));
    }
    return marks;
  }
  paragraph.AddSpellCheckedRange(lineStart, lineEnd);
  // Positions count from 1 and name the character before them, so lineStart + 1 asks about the
  // line's first character and lineEnd about its last.
  int32_t position = lineStart + 1;
  while (position < lineEnd + 1) {
    const TSpellWord word = services.GetWordAt(paragraph, position);
    if (word.Length <= 0) {
      ++position;
      continue;
    }
    TColor color = kMisspeltMarkColor;
    if (!LeftUnmarked(paragraph, word, state) && MarkOf(paragraph, word, state, services, color)) {
      // Stored with the word's full paragraph offsets, so that a word broken over two lines can be
      // clipped for either of them.
      paragraph.AddSpellWordMark(word.Start, word.Start + word.Length, static_cast<int32_t>(color));
      AddClipped(marks, word.Start, word.Start + word.Length, lineStart, count, color);
    }
    // After a word at 4 of length 5 the next position is 10, which asks about offset 9, the first
    // character behind it. The maximum keeps the loop advancing even if the service returns a word
    // that ends earlier.
    position = std::max(word.Start + word.Length + 1, position + 1);
  }
  return marks;
}

bool DrawSpellMarks(TCanvas& canvas, const TStripGeometry& strip, const TPaintColors& colors,
                    std::span<const TSpellMark> marks, int32_t y) {
  for (const TSpellMark& m : marks)
    DrawSpellingLine(canvas, strip.X(m.First), strip.X(m.End), colors.Adapt(m.Color), -strip.CutX, y);
  return !marks.empty();
}

}  // namespace tavelmir
