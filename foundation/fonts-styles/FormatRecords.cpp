/*
 * Holds the shared default format records and the helpers that compare document positions, combine
 * ranges, and merge, fill or strip format records slot by slot. In those records kMixed stands for
 * "no value", so the slot helpers treat it as a gap and not as a number. Font slots are compared
 * through FontIdOf as well, which consults the installed resolver, so two different indexes can
 * count as one face.
 */
#include "foundation/fonts-styles/FormatRecords.h"

#include <atomic>

namespace tavelmir {
namespace {

TFormatDefaults g_defaults;
bool g_defaultsReady = false;
std::atomic<TFontIdResolver> g_fontIdResolver{nullptr};

// Two unequal font indexes still match when they resolve to one id. kMixed is ruled out first, so
// the marker is not passed to the resolver as if it were an index.
bool SameFontFace(int32_t a, int32_t b) {
  return a != kMixed && b != kMixed && FontIdOf(a) == FontIdOf(b);
}

}  // namespace

TCharFormat MixedCharFormat() {
  TCharFormat f;
  f.Slots.fill(kMixed);
  return f;
}

TCharFormatClipboard& CharFormatClipboard() {
  static TCharFormatClipboard clipboard;
  return clipboard;
}

TParFormat MixedParFormat() {
  TParFormat f;
  f.Slots.fill(kMixed);
  return f;
}

void InitFormatDefaults(int32_t defaultLanguage) {
  TFormatDefaults d;
  d.Char.Slots.fill(0);
  d.Char[csSize] = 24;
  d.Char[csScale] = 100;
  d.Char[csLanguage] = defaultLanguage;
  // Copied after size, scale and language are set, so the derived records inherit them; a default
  // added below this line would not reach Marks or MissingPicture.
  d.Marks = d.Char;
  d.MissingPicture = d.Char;
  d.MissingPicture[csBold] = 1;
  d.WriterBaseChar = d.Char;
  d.WriterBaseChar[csFont] = kMixed;
  d.WriterBaseChar[csSize] = kMixed;

  d.Par.Slots.fill(0);
  d.Par[psLineSpacing] = 240;
  d.Par[psLineMultiple] = 1;
  d.Par[psTabTable] = -1;

  TParFormat base;
  base.Slots.fill(0);
  base[psFirstIndent] = kMixed;
  base[psLeftIndent] = kMixed;
  base[psRightIndent] = kMixed;
  base[psAlignment] = kMixed;
  base[psLineSpacing] = 240;
  base[psLineMultiple] = 1;
  base[psTabTable] = -1;
  // The RTF record is copied before widow control is switched on for the Word one, so the order of
  // these lines is what makes the two differ.
  d.RtfWriterBasePar = base;
  base[psWidowControl] = 1;
  d.WordWriterBasePar = base;

  g_defaults = d;
  g_defaultsReady = true;
}

const TFormatDefaults& FormatDefaults() {
  // A call before InitFormatDefaults builds the records with kDefaultLanguage. A later
  // InitFormatDefaults overwrites the same object, so references already handed out see the new
  // values.
  if (!g_defaultsReady) InitFormatDefaults();
  return g_defaults;
}

void SetFontIdResolver(TFontIdResolver resolver) { g_fontIdResolver.store(resolver); }

int32_t FontIdOf(int32_t fontIndex) {
  // Loaded once, so the null test and the call use the same pointer even if SetFontIdResolver runs
  // in between.
  TFontIdResolver resolver = g_fontIdResolver.load();
  return resolver ? resolver(fontIndex) : fontIndex;
}

void MakeDocPos(int32_t paragraph, int32_t offset, TDocPos& pos) {
  pos.Paragraph = paragraph;
  pos.Offset = offset;
}

int CompareDocPos(int32_t paraA, int32_t offsetA, int32_t paraB, int32_t offsetB) {
  if (paraA != paraB) return paraA < paraB ? -1 : 1;
  if (offsetA != offsetB) return offsetA < offsetB ? -1 : 1;
  return 0;
}

bool SamePos(const TCaretPos& a, const TCaretPos& b) { return CompareDocPos(a, b) == 0; }

// The start is inside and the end outside: for offsets 5 to 9 of one paragraph, 5 is in and 9 is
// not. An empty range therefore contains no position.
bool IsPosInRange(const TDocPos& pos, const TDocRange& range) {
  return CompareDocPos(range.Start.Paragraph, range.Start.Offset, pos.Paragraph, pos.Offset) <= 0 &&
         CompareDocPos(pos.Paragraph, pos.Offset, range.End.Paragraph, range.End.Offset) < 0;
}

bool IsPosInRange(const TCaretPos& pos, const TDocRange& range) {
  return IsPosInRange(TDocPos{pos.Paragraph, pos.Offset}, range);
}

bool IsRangeEmpty(const TDocRange& range) { return SamePos(range.Start, range.End); }

bool SameRange(const TDocRange& a, const TDocRange& b) {
  return SamePos(a.Start, b.Start) && SamePos(a.End, b.End);
}

void NormalizeRange(TDocRange& range) {
  if (CompareDocPos(range.Start, range.End) > 0) std::swap(range.Start, range.End);
}

// Ranges that merely touch count as intersecting: 0-5 and 5-9 give the empty range 5-5 and true.
// For 0-3 and 5-9 the result is start 5, end 3 and false, so it must not be used then.
bool IntersectRanges(TDocRange& result, const TDocRange& a, const TDocRange& b) {
  result.Start = CompareDocPos(a.Start, b.Start) >= 0 ? a.Start : b.Start;
  result.End = CompareDocPos(a.End, b.End) <= 0 ? a.End : b.End;
  return CompareDocPos(result.End, result.Start) >= 0;
}

// Yields the parts covered by exactly one of the two ranges and returns how many pieces were
// written, 0 to 2. Outputs beyond that count may hold leftovers. The outputs must not be the same
// objects as a or b, because first is written before both inputs have been read.
int RangeDifference(TDocRange& first, TDocRange& second, const TDocRange& a, const TDocRange& b) {
  bool aEmpty = IsRangeEmpty(a), bEmpty = IsRangeEmpty(b);
  if (aEmpty) {
    if (bEmpty) return 0;
    first = b;
    return 1;
  }
  if (bEmpty) {
    first = a;
    return 1;
  }
  bool aFirst = CompareDocPos(a.Start, b.Start) < 0;
  first = aFirst ? a : b;
  second = aFirst ? b : a;
  if (CompareDocPos(first.End, second.Start) < 0) return 2;
  bool sameStart = SamePos(first.Start, second.Start);
  bool sameEnd = SamePos(first.End, second.End);
  if (sameStart && sameEnd) return 0;
  if (!sameStart && sameEnd) {
    first.End = second.Start;
    return 1;
  }
  if (!sameStart) {
    // Saved because first.End is overwritten before it is needed. Ranges 0-6 and 4-9 leave 0-4 and
    // 6-9; a range 0-9 around 4-6 leaves the same two pieces.
    TCaretPos firstEnd = first.End;
    if (CompareDocPos(firstEnd, second.End) <= 0) {
      first.End = second.Start;
      second.Start = firstEnd;
    } else {
      first.End = second.Start;
      second.Start = second.End;
      second.End = firstEnd;
    }
    return 2;
  }
  // Same start, different ends: the piece between the two ends.
  bool firstEndsEarlier = CompareDocPos(first.End, second.End) < 0;
  TCaretPos from = firstEndsEarlier ? first.End : second.End;
  TCaretPos to = firstEndsEarlier ? second.End : first.End;
  first.Start = from;
  first.End = to;
  return 1;
}

bool SameCharFormat(const TCharFormat& a, const TCharFormat& b) {
  if (a[csFont] != b[csFont] && !SameFontFace(a[csFont], b[csFont])) return false;
  for (int i = 1; i < kCharSlotCount; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Once a slot is kMixed it stays so, whatever is merged later: sizes 24, 24, 28 end as kMixed.
// Fonts of one face keep the target's index.
void MergeCharFormat(TCharFormat& target, const TCharFormat& other) {
  if (target[csFont] != other[csFont] && !SameFontFace(target[csFont], other[csFont]))
    target[csFont] = kMixed;
  for (int i = 1; i < kCharSlotCount; ++i)
    if (target[i] != other[i]) target[i] = kMixed;
}

void FillUnsetCharFormat(TCharFormat& target, const TCharFormat& source) {
  for (int i = 0; i < kCharSlotCount; ++i)
    if (target[i] == kMixed && source[i] != kMixed) target[i] = source[i];
}

void StripEqualCharFormat(TCharFormat& target, const TCharFormat& base) {
  if (target[csFont] == base[csFont] || SameFontFace(target[csFont], base[csFont])) target[csFont] = kMixed;
  for (int i = 1; i < kCharSlotCount; ++i)
    if (target[i] == base[i]) target[i] = kMixed;
}

void StripEqualParFormat(TParFormat& target, const TParFormat& base) {
  // First and left indent are dropped as a pair because ComputeStyleAttrs resolves them together.
  // A left indent equal to the base's stays when the first-line indents differ.
  if (target[psFirstIndent] == base[psFirstIndent] && target[psLeftIndent] == base[psLeftIndent]) {
    target[psFirstIndent] = kMixed;
    target[psLeftIndent] = kMixed;
  } else if (target[psFirstIndent] == 0 && base[psFirstIndent] == 0) {
    target[psFirstIndent] = kMixed;
  }
  // The spacing number means nothing without its multiple flag, so both must match before either
  // is dropped.
  if (target[psLineSpacing] == base[psLineSpacing] && target[psLineMultiple] == base[psLineMultiple]) {
    target[psLineSpacing] = kMixed;
    target[psLineMultiple] = kMixed;
  }
  // Slots 0 to 3 are the two pairs handled above; the loop relies on psRightIndent following them
  // in the enum.
  for (int i = psRightIndent; i < kParSlotCount; ++i)
    if (target[i] == base[i]) target[i] = kMixed;
}

bool TextHasBreakCodes(const uint8_t* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == tcPageBreak || text[i] == tcLineBreak || text[i] == tcColumnBreak) return true;
  return false;
}

bool TextContainsTab(const uint8_t* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == tcTab) return true;
  return false;
}

}  // namespace tavelmir
