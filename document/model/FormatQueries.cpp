/*
 * Works out which character and paragraph formats hold at a position or across a range, and the
 * height that line spacing gives. A run stream mixes plain character bytes with fixed-size records
 * that start with a zero byte, so lookups turn a character offset into a stream index and replay
 * the format records in front of it over the defaults. GetCharFormat adds rules for field markers
 * unless PlainFormatLookup is on. Range queries merge instead, turning slots that disagree into
 * kMixed. UpdateTypingFormat combines these lookups into the shown format and the formats on both
 * sides of the caret.
 */
#include "document/model/FormatQueries.h"

#include <algorithm>
#include <vector>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "foundation/Memory.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

namespace {

// A nonzero byte is one character. A zero byte starts a record, which counts as a character only
// for the character kinds; a record cut off by the stream's end does not count.
bool IsCharacterByte(const uint8_t* data, int32_t i, int32_t size) {
  if (data[i] != 0) return true;
  return size - i >= kRunRecordSize && IsCharacterKind(data[i + 1]);
}

// Walks must step by this size, because the bytes inside a record could otherwise be taken for
// characters or for new records.
int32_t ItemSize(const uint8_t* data, int32_t i) { return data[i] != 0 ? 1 : kRunRecordSize; }

// Stream index of the character at an offset; the stream size when the
// offset lies past the last character.
int32_t StreamIndexOfChar(const TMemory& runs, int32_t offset) {
  const uint8_t* data = runs.Data;
  const int32_t size = runs.Size;
  // Callers pass End.Offset - 1 for a range's last character, so a negative offset can arrive; it
  // gets the same answer as one past the end.
  if (offset < 0) return size;
  int32_t chars = 0;
  for (int32_t i = 0; i < size;) {
    if (data[i] != 0) {
      const int32_t end = PlainStretchEnd(data, i, size);
      // Plain stretches are skipped whole. With 3 characters counted and a stretch from index 10
      // to 15, offset 5 gives 10 + (5 - 3) = 12.
      if (offset - chars < end - i) return i + (offset - chars);
      chars += end - i;
      i = end;
      continue;
    }
    if (data[i] == 0 && size - i < kRunRecordSize) return size;
    if (IsCharacterByte(data, i, size)) {
      if (chars == offset) return i;
      ++chars;
    }
    i += ItemSize(data, i);
  }
  return size;
}

// Field markers between the character before an offset and the character at it.
struct TMarkersAt {
  std::vector<THandleTable::Handle> Begins;
  std::vector<THandleTable::Handle> Ends;
  std::vector<THandleTable::Handle> Open;  // fields containing the character before the offset
};

// Counts characters up to the offset and collects the field markers met after the last counted
// one. The walk stops at the character at the offset, so markers behind that character are left
// out.
TMarkersAt MarkersAt(const TParagraph& paragraph, int32_t offset) {
  TMarkersAt result;
  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  int32_t chars = 0;
  for (int32_t i = 0; i < size;) {
    if (data[i] == 0 && size - i < kRunRecordSize) break;
    if (IsCharacterByte(data, i, size)) {
      if (chars == offset) break;
      ++chars;
      if (chars == offset) {
        result.Begins.clear();
        result.Ends.clear();
      }
    } else if (IsFieldKind(data[i + 1])) {
      const auto handle = static_cast<THandleTable::Handle>(ReadIntegerLE(data + i + 3));
      if (data[i + 1] == rkFieldBegin) {
        // A begin adds its field and an end removes it, so Open finally holds the fields begun in
        // this paragraph and not yet ended when the walk stops. Fields begun in an earlier
        // paragraph are not in it.
        result.Open.push_back(handle);
        if (chars == offset) result.Begins.push_back(handle);
      } else {
        auto it = std::find(result.Open.begin(), result.Open.end(), handle);
        if (it != result.Open.end()) result.Open.erase(it);
        if (chars == offset) result.Ends.push_back(handle);
      }
    }
    i += ItemSize(data, i);
  }
  // No character stands before offset 0, so end markers there do not count as the end of a field
  // just passed.
  if (offset == 0) result.Ends.clear();
  return result;
}

// Offset of a field's end marker in the paragraph; -1 when it lies in another.
int32_t FieldEndOffset(const TParagraph& paragraph, THandleTable::Handle field) {
  // The result is the number of characters in front of the end marker, so it can be compared with,
  // and used as, a character offset.
  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  int32_t chars = 0;
  for (int32_t i = 0; i < size;) {
    if (data[i] == 0 && size - i < kRunRecordSize) break;
    if (IsCharacterByte(data, i, size))
      ++chars;
    else if (data[i + 1] == rkFieldEnd && static_cast<THandleTable::Handle>(ReadIntegerLE(data + i + 3)) == field)
      return chars;
    i += ItemSize(data, i);
  }
  return -1;
}

bool SameSlotValue(int slot, int32_t a, int32_t b) {
  if (a == b) return true;
  // Two different font indexes still match when they resolve to the same font id. kMixed is kept
  // out because it is a marker and not a font index.
  return slot == csFont && a != kMixed && b != kMixed && FontIdOf(a) == FontIdOf(b);
}

void MergeSlot(TCharFormat& format, int slot, int32_t value) {
  // Once a slot is kMixed it stays so: sizes 24, 28, 24 merge to kMixed even though the last value
  // equals the first.
  if (format[slot] != kMixed && !SameSlotValue(slot, format[slot], value)) format[slot] = kMixed;
}

}  // namespace

TFormatToolState& FormatTool() {
  // One state serves the whole program; callers get a reference, so a change made through it is
  // what UpdateTypingFormat reads next.
  static TFormatToolState state;
  return state;
}

// Without merge, later records overwrite earlier ones, so replaying from index 0 over the defaults
// leaves the format in force at the end index. Character bytes and records that are not slot
// records change nothing.
void ApplyRunFormats(const TMemory& runs, int32_t from, int32_t to, bool merge, TCharFormat& format) {
  const uint8_t* data = runs.Data;
  to = std::min(to, runs.Size);
  for (int32_t i = std::max(from, 0); i < to;) {
    if (data[i] != 0) {
      i = PlainStretchEnd(data, i, to);
      continue;
    }
    // A record cut short by the end of the stream is not read, which keeps the value read below
    // inside the buffer.
    if (runs.Size - i < kRunRecordSize) break;
    const uint8_t kind = data[i + 1];
    if (IsSlotKind(kind)) {
      const int32_t value = ReadIntegerLE(data + i + 3);
      if (merge)
        MergeSlot(format, kind, value);
      else
        format[kind] = value;
    }
    i += kRunRecordSize;
  }
}

namespace {

// The plain format at an offset: the format of the character before it (of
// the first character at offset 0), plus the formats that follow the end of
// a field, note reference or note number there.
void PlainFormatAt(TDocument& document, TParagraph& paragraph, int32_t offset, bool markerRule, TCharFormat& format) {
  // Normalising comes before the data pointer and size are taken, so both describe the stream that
  // is walked below.
  if (!paragraph.GetRunsNormalized()) paragraph.NormalizeRuns();
  format = FormatDefaults().Char;
  const TMemory& runs = paragraph.Runs;
  const uint8_t* data = runs.Data;
  const int32_t size = runs.Size;
  // The format at an offset is that of the character before it: offset 5 looks at character 4,
  // while offsets 0 and 1 both look at character 0.
  const int32_t charIndex = StreamIndexOfChar(runs, std::max(offset - 1, 0));
  int32_t end = charIndex;
  if (markerRule && charIndex < size) {
    int32_t i = charIndex + ItemSize(data, charIndex);
    // Only markers directly behind the character are examined. The first end of a field, note
    // reference or note number decides; begins and the ends of other kinds, such as bookmarks, are
    // stepped over.
    while (size - i >= kRunRecordSize && data[i] == 0 && IsFieldKind(data[i + 1])) {
      if (data[i + 1] == rkFieldEnd) {
        const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(ReadIntegerLE(data + i + 3)));
        if (field && (field->Kind == TFieldKind::Field || field->Kind == TFieldKind::NoteReference ||
                      field->Kind == TFieldKind::NoteNumber)) {
          // The formats after the end marker, up to the next character.
          int32_t j = i + kRunRecordSize;
          // Moves the replay's end past the records behind the end marker, so formats set there
          // take effect although they stand after the character.
          while (j < size && data[j] == 0 && size - j >= kRunRecordSize && !IsCharacterKind(data[j + 1]))
            j += kRunRecordSize;
          end = j;
          break;
        }
      }
      i += kRunRecordSize;
    }
  }
  (void)document;
  ApplyRunFormats(runs, 0, end, false, format);
}

}  // namespace

void TDocument::GetCharFormat(int32_t paragraph, int32_t offset, TCharFormat& format) {
  TParagraph& par = Paragraph(paragraph);
  // Offsets outside the paragraph are pulled to its nearest end, which lets callers ask for offset
  // + 1 without checking the length first.
  offset = std::clamp(offset, 0, std::max(par.TextLength(), 0));
  const bool plain = Switch(TDocSwitch::PlainFormatLookup);
  if (!plain) {
    TMarkersAt markers = MarkersAt(par, offset);
    // Fields that begin here are skipped only at the paragraph's start or right behind another
    // field's end. Elsewhere the character in front gives the format.
    if (offset == 0 || !markers.Ends.empty()) {
      // In front of fields: the format found after them.
      for (int guard = 0; guard < 1000 && !markers.Begins.empty(); ++guard) {
        const THandleTable::Handle field = markers.Begins.front();
        const int32_t end = FieldEndOffset(par, field);
        // A field that reaches the paragraph mark (or past it) runs to the end.
        if (end < 0 || end >= par.TextLength() - 1) {
          // No text follows the field that could lend its format, so the paragraph style's
          // character format is returned, or the defaults when the style index is invalid. Only
          // the language still comes from the text.
          TCharFormat style = FormatDefaults().Char;
          TParFormat parFormat = FormatDefaults().Par;
          const int32_t index = par.Format[psStyle];
          if (StyleList().IsValidIndex(index)) ComputeStyleAttrs(StyleList().Item(index), style, parFormat, 0);
          TCharFormat here;
          PlainFormatAt(*this, par, offset, true, here);
          style[csLanguage] = here[csLanguage];
          format = style;
          return;
        }
        // A field that ends where it begins would not move the offset forward, so the search stops
        // instead of circling on it.
        if (end <= offset) break;
        // Markers are read again because another field may begin where this one ends. In a
        // paragraph of length 20, fields over 0 to 5 and 5 to 9 move the offset from 0 to 5 and
        // then to 9.
        offset = end;
        markers = MarkersAt(par, offset);
      }
    }
  }
  PlainFormatAt(*this, par, offset, !plain, format);
  if (!plain && offset > 0) {
    const TMarkersAt markers = MarkersAt(par, offset);
    for (THandleTable::Handle handle : markers.Open) {
      const TField* field = ResolveHandle<TField>(handle);
      if (field && field->Kind == TFieldKind::Field && field->Type == fieldtype::kSymbol) {
        TCharFormat plainFormat;
        PlainFormatAt(*this, par, offset, false, plainFormat);
        // Inside a symbol field only the size is replaced, by the one found without the rule for
        // formats behind an end marker; the other slots keep the first result.
        format[csSize] = plainFormat[csSize];
        break;
      }
    }
  }
}

// Goes through GetCharFormat, so the field rules and the PlainFormatLookup switch affect the
// language too.
int32_t TDocument::GetLanguageAt(int32_t paragraph, int32_t offset) {
  TCharFormat format;
  GetCharFormat(paragraph, offset, format);
  return format[csLanguage];
}

void TDocument::GetCommonParFormat(const TDocRange& range, TParFormat& format, bool merge) {
  const int32_t first = std::clamp(range.Start.Paragraph, 0, ParagraphCount() - 1);
  const int32_t last = std::clamp(range.End.Paragraph, first, ParagraphCount() - 1);
  // With merge set, the caller's format is the starting point, so several ranges can be folded
  // into one result by repeated calls.
  if (!merge) format = Paragraph(first).Format;
  for (int32_t p = first; p <= last; ++p) {
    const TParFormat& other = Paragraph(p).Format;
    for (int s = 0; s < kParSlotCount; ++s)
      if (format[s] != other[s]) format[s] = kMixed;
  }
}

void TDocument::GetCommonCharFormat(const TDocRange& range, TCharFormat& format, bool merge) {
  const int32_t first = std::clamp(range.Start.Paragraph, 0, ParagraphCount() - 1);
  const int32_t last = std::clamp(range.End.Paragraph, first, ParagraphCount() - 1);
  TParagraph& start = Paragraph(first);
  if (!start.GetRunsNormalized()) start.NormalizeRuns();
  // Replaying the records in front of this index gives the format of the range's first character,
  // the base with which all later records are merged.
  const int32_t startIndex = StreamIndexOfChar(start.Runs, std::max(range.Start.Offset, 0));
  TCharFormat g = FormatDefaults().Char;
  ApplyRunFormats(start.Runs, 0, startIndex, false, g);
  if (merge)
    MergeCharFormat(format, g);
  else
    format = g;
  if (first == last) {
    // The range's end is exclusive: offsets 2 to 5 merge records up to character 4. An empty range
    // keeps just the format at its start.
    if (range.End.Offset - 1 >= range.Start.Offset)
      ApplyRunFormats(start.Runs, startIndex, StreamIndexOfChar(start.Runs, range.End.Offset - 1), true, format);
    return;
  }
  ApplyRunFormats(start.Runs, startIndex, start.Runs.Size, true, format);
  for (int32_t p = first + 1; p <= last; ++p) {
    TParagraph& par = Paragraph(p);
    // An end at offset 0 takes in no character of the last paragraph, so its formats must not blur
    // the result.
    if (p == last && range.End.Offset <= 0) break;
    if (!par.GetRunsNormalized()) par.NormalizeRuns();
    // Records only tell of changes, so a paragraph without any would add nothing by itself; its
    // opening format is merged first to make it count.
    TCharFormat opening;
    par.GetCharFormatAt(0, opening);
    MergeCharFormat(format, opening);
    const int32_t to = p == last ? StreamIndexOfChar(par.Runs, range.End.Offset - 1) : par.Runs.Size;
    ApplyRunFormats(par.Runs, 0, to, true, format);
  }
}

// Answers whether applying the format could change something: it returns true at the first value
// that disagrees and leaves the rest of the range unread.
bool TDocument::RangeFormatDiffers(const TDocRange& range, const TCharFormat& format) {
  const int32_t first = std::clamp(range.Start.Paragraph, 0, ParagraphCount() - 1);
  const int32_t last = std::clamp(range.End.Paragraph, first, ParagraphCount() - 1);
  for (int32_t p = first; p <= last; ++p) {
    TParagraph& par = Paragraph(p);
    if (!par.GetRunsNormalized()) par.NormalizeRuns();
    const int32_t startOffset = p == first ? range.Start.Offset : 0;
    if (p == last && p != first && range.End.Offset <= 0) break;
    if (startOffset == 0) {
      TCharFormat opening;
      par.GetCharFormatAt(0, opening);
      if (!SameCharFormat(opening, format)) return true;
    }
    const int32_t from = StreamIndexOfChar(par.Runs, startOffset);
    // When the last paragraph contributes no character, the end index equals the start index and
    // the loop below reads no record.
    const int32_t to = p == last ? (range.End.Offset - 1 >= startOffset ? StreamIndexOfChar(par.Runs, range.End.Offset - 1) : from)
                                 : par.Runs.Size;
    const uint8_t* data = par.Runs.Data;
    for (int32_t i = from; i < to;) {
      if (data[i] != 0) {
        ++i;
        continue;
      }
      if (par.Runs.Size - i < kRunRecordSize) break;
      if (IsSlotKind(data[i + 1]) && !SameSlotValue(data[i + 1], format[data[i + 1]], ReadIntegerLE(data + i + 3)))
        return true;
      i += kRunRecordSize;
    }
  }
  return false;
}

// Refreshes ShownFormat, FormatBeforeCaret and FormatAfterCaret. Mode 1 treats a selection and the
// current caret position specially; other cases look the format up from the text. The active
// formatting tool is applied last.
void TDocument::UpdateTypingFormat(const TCaretPos& position, int mode) {
  if (Switch(TDocSwitch::TypingFormatFrozen)) return;
  // Works on a copy, as a position behind the last paragraph is moved to the end of that
  // paragraph.
  TCaretPos p = position;
  if (p.Paragraph >= ParagraphCount()) {
    p.Paragraph = ParagraphCount() - 1;
    p.Offset = Paragraph(p.Paragraph).TextLength();
  }
  p.Paragraph = std::max(p.Paragraph, 0);
  const bool selection = !IsRangeEmpty(Selection);
  if (mode == 1 && selection) {
    // With a selection the position argument plays no part: the selection's two ends supply the
    // formats.
    GetCharFormatAtPos(Selection.Start, ShownFormat);
    if (Selection.Start.Offset > 0)
      FormatBeforeCaret = ShownFormat;
    else
      FormatBeforeCaret = FormatDefaults().Char;
    TCaretPos after = Selection.End;
    const int32_t mainEnd = GetPartEnd(tpMain);
    // A selection that ends at its paragraph's end is followed by the next paragraph's first
    // character, except at the end of the main text.
    if (after.Offset >= Paragraph(after.Paragraph).TextLength() && after.Paragraph != mainEnd &&
        after.Paragraph + 1 < ParagraphCount()) {
      ++after.Paragraph;
      after.Offset = 0;
    }
    // A lookup describes the character before its offset, so adding 1 asks for the character
    // behind the selection.
    GetCharFormat(after.Paragraph, after.Offset + 1, FormatAfterCaret);
    ShownFormat[csHighlight] = FormatAfterCaret[csHighlight];
  } else if (mode == 1 && SamePos(p, Caret)) {
    // At the caret the pending typing format is shown and not the text's, so formats chosen but
    // not yet typed stay visible. A nonzero typing language overrides the one in that format.
    ShownFormat = TypingFormat;
    if (TypingLanguage != 0) ShownFormat[csLanguage] = TypingLanguage;
    TParagraph& par = Paragraph(p.Paragraph);
    const TMarkersAt markers = MarkersAt(par, p.Offset);
    bool markerEnd = false;
    for (THandleTable::Handle handle : markers.Ends) {
      const TField* field = ResolveHandle<TField>(handle);
      if (field && (field->Kind == TFieldKind::Field || field->Kind == TFieldKind::NoteReference ||
                    field->Kind == TFieldKind::NoteNumber))
        markerEnd = true;
    }
    if (markerEnd) {
      // Next to a field's end both sides are read with plain lookup, as the field rules would
      // otherwise bring in formats from behind the marker.
      TSwitchGuard plain(*this, TDocSwitch::PlainFormatLookup, TSwitchGuard::TValue::On);
      GetCharFormat(p.Paragraph, p.Offset, FormatBeforeCaret);
      GetCharFormat(p.Paragraph, p.Offset + 1, FormatAfterCaret);
    } else if (!markers.Begins.empty()) {
      TSwitchGuard plain(*this, TDocSwitch::PlainFormatLookup, TSwitchGuard::TValue::On);
      GetCharFormat(p.Paragraph, p.Offset + 1, FormatAfterCaret);
      if (p.Offset > 0)
        GetCharFormat(p.Paragraph, p.Offset - 1, FormatBeforeCaret);
      else
        FormatBeforeCaret = FormatAfterCaret;
    } else if (Switch(TDocSwitch::TypingFormatChanged)) {
      // After a change to the typing format, both sides are taken from the text at the caret, so
      // FormatBeforeCaret does not receive the pending format.
      GetCharFormat(p.Paragraph, p.Offset, FormatBeforeCaret);
      FormatAfterCaret = FormatBeforeCaret;
    } else {
      FormatBeforeCaret = TypingFormat;
      GetCharFormat(p.Paragraph, p.Offset, FormatAfterCaret);
    }
    if (ShownFormat[csHighlight] != kMixed && ShownFormat[csHighlight] > 0) {
      // A highlight is shown only as far as the next character carries it; at the paragraph mark
      // there is none to continue, so it is cleared.
      if (p.Offset < par.TextLength() - 1) {
        TCharFormat next;
        GetCharFormat(p.Paragraph, p.Offset + 1, next);
        ShownFormat[csHighlight] = next[csHighlight];
      } else {
        ShownFormat[csHighlight] = 0;
      }
    }
  } else {
    {
      // Both neighbours get the plain format, while ShownFormat is looked up outside this block
      // under the caller's switch setting.
      TSwitchGuard plain(*this, TDocSwitch::PlainFormatLookup, TSwitchGuard::TValue::On);
      GetCharFormat(p.Paragraph, p.Offset, FormatBeforeCaret);
    }
    FormatAfterCaret = FormatBeforeCaret;
    GetCharFormat(p.Paragraph, p.Offset, ShownFormat);
  }
  const TFormatToolState& tool = FormatTool();
  switch (tool.Mode) {
    case 2:
      // The format painter overlays only slots it picked with a definite value and leaves the
      // highlight alone. The typing language is set again afterwards, so it wins over a picked
      // language.
      for (int s = 0; s < kCharSlotCount; ++s)
        if (s != csHighlight && tool.Picked[s] != kMixed) ShownFormat[s] = tool.Picked[s];
      if (TypingLanguage != 0) ShownFormat[csLanguage] = TypingLanguage;
      break;
    case 4: ShownFormat[csHighlight] = tool.HighlighterColor; break;
    case 5: ShownFormat[csColor] = tool.FontColor; break;
    default: break;
  }
}

void TDocument::SaveRangeEdgeFormats(const TDocRange& range) {
  TSwitchGuard plain(*this, TDocSwitch::PlainFormatLookup, TSwitchGuard::TValue::On);
  // Adding 1 selects the character behind each edge: in one paragraph, a range from 4 to 9 stores
  // the formats of characters 4 and 9. Plain lookup keeps field rules out of the stored values.
  GetCharFormat(range.Start.Paragraph, range.Start.Offset + 1, EdgeFormats[0]);
  GetCharFormat(range.End.Paragraph, range.End.Offset + 1, EdgeFormats[1]);
}

int32_t TDocument::ApplyLineSpacing(int32_t naturalHeight, int32_t singleHeight, const TParFormat& format) const {
  const int32_t spacing = format[psLineSpacing];
  const int32_t multiple = format[psLineMultiple] == kMixed ? 0 : format[psLineMultiple];
  if (spacing == kMixed) return naturalHeight;
  if (multiple == 0) {
    // With multiple 0 a negative spacing is an exact height in twips, whatever the natural height;
    // a positive one is a minimum that taller lines exceed.
    if (spacing < 0) return TwipsToScreenPixels(-spacing);
    return std::max(naturalHeight, TwipsToScreenPixels(spacing));
  }
  // Here 240 means single spacing, and only the difference is added. With natural and single
  // height 20, spacing 360 gives 20 + 20 * 120 / 240 = 30; the floor of 1 keeps small spacings
  // from yielding no height.
  if (multiple == 1) return std::max(naturalHeight + MulDiv(singleHeight, spacing - 240, 240), 1);
  return naturalHeight;
}

}  // namespace tavelmir
