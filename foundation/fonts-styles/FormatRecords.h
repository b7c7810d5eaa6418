#pragma once

#include <array>
#include <cstdint>

namespace tavelmir {

// Marks a slot that carries no value: mixed over a selection, or nothing to change.
inline constexpr int32_t kMixed = static_cast<int32_t>(0x80000000u);

struct TDocPos {
  int32_t Paragraph = 0;
  int32_t Offset = 0;
};

// The line hint decides which line a position at a wrap boundary belongs to:
// the earlier line when the hint is below the index of the line starting there
// (0 always the earlier, kLaterLine always the later). Page, Line and X are
// derived by locating the position and take no part in comparisons.
struct TCaretPos {
  int32_t Paragraph = 0;
  int32_t Offset = 0;
  int32_t LineHint = 0;
  int32_t Page = 0;
  int32_t Line = 0;
  int32_t X = 0;

  static constexpr int32_t kLaterLine = 0x7FFFFFFF;
};

// Start is never after end; start equal to end is an empty range.
struct TDocRange {
  TCaretPos Start;
  TCaretPos End;
};

struct TTextSpan {
  TCaretPos Start;
  int32_t Length = 0;
};

// One 32-bit slot per character attribute; kMixed in a slot means no value.
enum TCharSlot : int {
  csFont = 0,            // index into the font manager's registered fonts
  csSize = 1,            // half-points
  csBold = 2,
  csItalic = 3,
  csStrike = 4,
  csDoubleStrike = 5,
  csUnderline = 6,       // MS Word underline kind, 0 none
  csUnderlineColor = 7,  // 0-16 into the text colour table, 0 automatic
  csSmallCaps = 8,
  csAllCaps = 9,
  csShadow = 10,
  csOutline = 11,
  csEmboss = 12,
  csEngrave = 13,
  csColor = 14,          // 0-16, 0 automatic
  csHighlight = 15,      // 0-16, 0 none
  csVertical = 16,       // 0 normal, 1 superscript, 2 subscript
  csScale = 17,          // per cent
  csSpacing = 18,        // twips, signed
  csOffset = 19,         // points: raise (positive) or lower
  csKerning = 20,        // half-points from which pair kerning applies, 0 none
  csLanguage = 21,
  kCharSlotCount = 22,
};

enum TParSlot : int {
  psFirstIndent = 0,   // twips relative to the left indent, negative hangs
  psLeftIndent = 1,
  psLineSpacing = 2,   // twips; negative = exactly
  psLineMultiple = 3,  // 1: multiple of single (240); 0 with positive spacing: at least
  psRightIndent = 4,
  psAlignment = 5,     // 0 left, 1 centre, 2 right, 3 justify
  psKeepNext = 6,
  psKeepTogether = 7,
  psPageBreakBefore = 8,
  psWidowControl = 9,
  psNoHyphenation = 10,
  psSpaceBefore = 11,
  psSpaceAfter = 12,
  psStyle = 13,        // index into the document's style list
  psTabTable = 14,     // index into the document's tab manager, -1 none
  psBullet = 15,
  kParSlotCount = 16,
};

enum TParAlignment : int32_t { paLeft = 0, paCenter = 1, paRight = 2, paJustify = 3 };

struct TCharFormat {
  std::array<int32_t, kCharSlotCount> Slots{};
  int32_t& operator[](int i) { return Slots[i]; }
  int32_t operator[](int i) const { return Slots[i]; }
  bool operator==(const TCharFormat&) const = default;
};

struct TParFormat {
  std::array<int32_t, kParSlotCount> Slots{};
  int32_t& operator[](int i) { return Slots[i]; }
  int32_t operator[](int i) const { return Slots[i]; }
  bool operator==(const TParFormat&) const = default;
};

// Records whose every slot is kMixed: the start of a merge or of a "change nothing".
TCharFormat MixedCharFormat();
TParFormat MixedParFormat();

// The copied character format (Copy Font Format, the font dialog's Copy and
// Paste, the format palette); the brush's character format while the mouse
// tool is the brush. Its paragraph twin is ParFormatClipboard() of the
// shared managers.
struct TCharFormatClipboard {
  bool HasFormat = false;
  TCharFormat Format = MixedCharFormat();
};
TCharFormatClipboard& CharFormatClipboard();

// The program-wide format records. Built by InitFormatDefaults when the
// document unit starts and never changed afterwards.
struct TFormatDefaults {
  TCharFormat Char;             // the default character format
  TCharFormat Marks;            // for marks and glyphs painted without a run of their own
  TCharFormat MissingPicture;   // bold: captions of missing pictures
  TCharFormat WriterBaseChar;   // font and size unset, so a writer always states them
  TParFormat Par;               // the default paragraph format
  TParFormat WordWriterBasePar; // widow control on
  TParFormat RtfWriterBasePar;  // widow control off
};

inline constexpr int32_t kDefaultLanguage = 1033;

// Safe to call again (tests do); the language is the program's default language.
void InitFormatDefaults(int32_t defaultLanguage = kDefaultLanguage);
const TFormatDefaults& FormatDefaults();

// Two font indexes that name one face in different character sets share a
// font id. The font manager installs its lookup; until then every index is its own id.
using TFontIdResolver = int32_t (*)(int32_t fontIndex);
void SetFontIdResolver(TFontIdResolver resolver);
int32_t FontIdOf(int32_t fontIndex);

void MakeDocPos(int32_t paragraph, int32_t offset, TDocPos& pos);
inline TDocPos MakeDocPos(int32_t paragraph, int32_t offset) {
  TDocPos pos;
  MakeDocPos(paragraph, offset, pos);
  return pos;
}
inline TDocRange MakeDocRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset) {
  TDocRange r;
  r.Start.Paragraph = startParagraph;
  r.Start.Offset = startOffset;
  r.End.Paragraph = endParagraph;
  r.End.Offset = endOffset;
  return r;
}
int CompareDocPos(int32_t paraA, int32_t offsetA, int32_t paraB, int32_t offsetB);
inline int CompareDocPos(const TDocPos& a, const TDocPos& b) {
  return CompareDocPos(a.Paragraph, a.Offset, b.Paragraph, b.Offset);
}
inline int CompareDocPos(const TCaretPos& a, const TCaretPos& b) {
  return CompareDocPos(a.Paragraph, a.Offset, b.Paragraph, b.Offset);
}
bool SamePos(const TCaretPos& a, const TCaretPos& b);
bool IsPosInRange(const TDocPos& pos, const TDocRange& range);
bool IsPosInRange(const TCaretPos& pos, const TDocRange& range);
bool IsRangeEmpty(const TDocRange& range);
bool SameRange(const TDocRange& a, const TDocRange& b);
// Puts start before end.
void NormalizeRange(TDocRange& range);
bool IntersectRanges(TDocRange& result, const TDocRange& a, const TDocRange& b);
int RangeDifference(TDocRange& first, TDocRange& second, const TDocRange& a, const TDocRange& b);

bool SameCharFormat(const TCharFormat& a, const TCharFormat& b);
void MergeCharFormat(TCharFormat& target, const TCharFormat& other);
void FillUnsetCharFormat(TCharFormat& target, const TCharFormat& source);
void StripEqualCharFormat(TCharFormat& target, const TCharFormat& base);
void StripEqualParFormat(TParFormat& target, const TParFormat& base);

// In-text codes of paragraph text: every reader produces and every writer consumes them.
enum TTextCode : uint8_t {
  tcParagraphEnd = 2,
  tcSectionBreak = 3,
  tcColumnBreak = 4,
  tcLineBreak = 5,
  tcPageBreak = 6,
  tcTab = 7,
  tcPicture = 8,
  tcObject = 9,
  tcNonBreakingSpace = 10,
  tcNonBreakingHyphen = 11,
  tcEmDash = 12,
  tcEnDash = 13,
  tcOptionalHyphen = 14,
  tcNoteNumber = 15,
};

// True when the text holds a page, line or column break.
bool TextHasBreakCodes(const uint8_t* text, int32_t length);
bool TextContainsTab(const uint8_t* text, int32_t length);

}  // namespace tavelmir
