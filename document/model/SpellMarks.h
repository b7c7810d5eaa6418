#pragma once

// The zigzag marks that checking as you type puts under misspelt, doubled
// and unchecked words of a painted line. Marks found while painting are
// stored in the paragraph and reused until the checker's generation changes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/painting/LinePaintContext.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TParagraph;

inline constexpr TColor kMisspeltMarkColor = 0x0000FF;    // red
inline constexpr TColor kUncheckedMarkColor = 0x800000;   // dark blue: no checker for the language
inline constexpr int32_t kNoProofingLanguage = 1024;

// Bits of the spelling settings' Flags.
inline constexpr uint16_t kSpellReportDoubled = 0x0100;
inline constexpr uint16_t kSpellCheckAsYouType = 0x0400;
inline constexpr uint16_t kSpellUnderline = 0x0800;

struct TSpellWord {
  int32_t Start = 0;   // offset in the paragraph
  int32_t Length = 0;  // 0: no word
  int32_t Language = 0;
  bool Skip = false;   // a range the word service says to leave alone
};

// What the marks need of the language tools; they install the real services.
class TSpellMarkServices {
 public:
  virtual ~TSpellMarkServices() = default;
  // The word holding the character before `position` (positions count from
  // 1, as the word service does).
  virtual TSpellWord GetWordAt(const TParagraph& paragraph, int32_t position) = 0;
  virtual bool HasSystemForLanguage(int32_t language) = 0;
  // False when the language's checker system cannot be had.
  virtual bool GetSystemForLanguage(int32_t language) = 0;
  virtual bool IsCachedMisspelling(int32_t language, std::string_view word) = 0;
  virtual bool IsDoubledWord(std::string_view previous, std::string_view word) = 0;
  // 2 when the engine does not accept the text.
  virtual int32_t EngineCheckWord(int32_t language, std::string_view text) = 0;
  virtual bool IsNumberingLabel(const TParagraph& paragraph, int32_t start, int32_t length) = 0;
};

// No spelling tools: finds no words, so nothing is marked.
class TNullSpellMarkServices final : public TSpellMarkServices {
 public:
  TSpellWord GetWordAt(const TParagraph&, int32_t) override { return {}; }
  bool HasSystemForLanguage(int32_t) override { return false; }
  bool GetSystemForLanguage(int32_t) override { return false; }
  bool IsCachedMisspelling(int32_t, std::string_view) override { return false; }
  bool IsDoubledWord(std::string_view, std::string_view) override { return false; }
  int32_t EngineCheckWord(int32_t, std::string_view) override { return 0; }
  bool IsNumberingLabel(const TParagraph&, int32_t, int32_t) override { return false; }
};
TSpellMarkServices& SpellMarkServices();
// Installs the services (not owned; null restores the null services).
void SetSpellMarkServices(TSpellMarkServices* services);

// The spelling state the marks read.
struct TSpellMarkState {
  uint16_t Flags = 0;          // the spelling settings' Flags
  bool PrintPreview = false;
  int32_t SpellingState = 1;   // the document's: 1 = no marks
  bool HasUnmarkedPos = false; // a word starting here stays unmarked
  TDocPos UnmarkedPos;
  bool Typing = false;         // typed text is being inserted
  TDocPos Caret;
};
bool SpellMarksShown(const TSpellMarkState& state);

// A mark in line coordinates: characters First..End-1 of the line.
struct TSpellMark {
  int32_t First = 0;
  int32_t End = 0;
  TColor Color = kMisspeltMarkColor;
  friend bool operator==(const TSpellMark&, const TSpellMark&) = default;
};

// The marks of the line lineStart..lineStart+count-1 of a paragraph: the
// stored ones when the paragraph has the range checked (never for header or
// footer text), else found afresh, stored and the range recorded as checked.
// In drawing order.
std::vector<TSpellMark> CollectLineSpellMarks(TParagraph& paragraph, bool headerFooterText, int32_t lineStart,
                                              int32_t count, const TSpellMarkState& state,
                                              TSpellMarkServices& services);

// Draws the marks as one-pixel zigzags at y (the baseline less the cut, plus
// 2), their phase fixed by the cut. Returns whether any was drawn.
bool DrawSpellMarks(TCanvas& canvas, const TStripGeometry& strip, const TPaintColors& colors,
                    std::span<const TSpellMark> marks, int32_t y);

}  // namespace tavelmir
