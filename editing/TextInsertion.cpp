/*
 * Turns plain text into an insertion stream, checks such streams and puts them into the document.
 * InsertPlainText encodes with the typing format and hands over to InsertFormattedText, where
 * typed text, objects and replacements meet: it lifts the field marks, runs and files a record,
 * restores the marks and adjusts the spaces at both seams. A stream mixes text bytes with
 * fixed-size records, and its break count travels beside it and must agree with it. The two
 * workers at the end handle typing and ready-made streams at the caret, over a selection or
 * without one.
 */
#include "editing/TextInsertion.h"

#include <string>

#include "document/model/Document.h"
#include "document/model/DocumentHost.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/SmartSpacing.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "editing/TextDeletion.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

constexpr uint8_t kCR = 13, kLF = 10, kFormFeed = 12;

// Writes one item per format slot; given a second format, just the slots in which the two differ,
// so equal formats add nothing.
void AppendFormatItems(TMemory& stream, const TCharFormat& format, const TCharFormat* unless) {
  for (int slot = 0; slot < kCharSlotCount; ++slot)
    if (unless == nullptr || format[slot] != (*unless)[slot]) stream.AppendItem(static_cast<uint16_t>(slot), format[slot]);
}

void AppendParagraphBreak(TEncodedText& out, const TCharFormat& typing) {
  // The item must stand directly before the break byte: ValidInsertionStream refuses a break
  // without it.
  out.Stream.AppendItem(rkSpecial, tcParagraphEnd);
  out.Stream.AppendByte(kStreamParagraphEnd);
  ++out.Breaks;
  // A new paragraph starts from the default format.
  AppendFormatItems(out.Stream, typing, &FormatDefaults().Char);
}

}  // namespace

// A result of 0 means that the byte has no code, which lets callers use the result as a condition.
uint8_t PlainControlCode(uint8_t c) {
  switch (c) {
    case 9: return tcTab;
    case 11: return tcLineBreak;
    case 12: return tcPageBreak;
    case 15: return tcColumnBreak;
    case 16: return tcNonBreakingHyphen;
    case 31: return tcOptionalHyphen;
    case 150: return tcEnDash;
    case 151: return tcEmDash;
    case 160: return tcNonBreakingSpace;
    default: return 0;
  }
}

// Searches the mapping above backwards, so a byte added to that switch has to be added to this
// list too.
uint8_t PlainOfTextCode(uint8_t code) {
  for (const uint8_t c : {9, 11, 12, 15, 16, 31, 150, 151, 160})
    if (PlainControlCode(c) == code) return c;
  return 0;
}

// The stream begins with the full typing format and ends with the slots in which the format after
// it differs, so the text behind the insertion keeps its look. The sections made here are owned by
// out, and the stream names them by handle.
void EncodePlainText(const uint8_t* text, int32_t length, const TCharFormat& typing, const TCharFormat& after,
                     TDocument* document, const TSection* model, TEncodedText& out) {
  out.Stream.Clear();
  out.Breaks = 0;
  AppendFormatItems(out.Stream, typing, nullptr);
  const int32_t header = out.Stream.Size;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c == kCR || c == kLF) {
      // Traced: CR LF CR LF gives two breaks, since each LF is skipped with its CR; CR CR LF also
      // gives two, the pair and then the LF.
      AppendParagraphBreak(out, typing);
      // CR LF, LF CR and CR CR are one break; LF LF is two (a blank line).
      if (i + 1 < length && (text[i + 1] == kCR || (c == kCR && text[i + 1] == kLF))) ++i;
      continue;
    }
    // A form feed, a zero byte and a byte with the break kind together make a section break.
    // Without a document or a model section the same bytes are read singly: the form feed becomes
    // a page break and the zero is dropped.
    if (c == kFormFeed && i + 2 < length && text[i + 1] == 0 && document != nullptr && model != nullptr) {
      auto section = std::make_unique<TSection>(document);
      section->Assign(*model);
      // A kind beyond the last known one falls back to a next-page break.
      section->Params.BreakKind = text[i + 2] <= bkOddPage ? int32_t{text[i + 2]} : int32_t{bkNextPage};
      out.Stream.AppendItem(rkSectionBreak, static_cast<int32_t>(section->Handle()));
      out.Stream.AppendByte(kStreamParagraphEnd);
      ++out.Breaks;
      out.Sections.push_back(std::move(section));
      AppendFormatItems(out.Stream, typing, &FormatDefaults().Char);
      // With the loop's own step this passes all three bytes.
      i += 2;
      continue;
    }
    // These bytes have a meaning in the stream itself, so they must not enter it as text: those
    // with a code become items, the others are dropped.
    if (c == kStreamParagraphEnd || c == kStreamParFormat || c < 32 || PlainControlCode(c) != 0) {
      if (const uint8_t code = PlainControlCode(c)) out.Stream.AppendItem(rkSpecial, code);
      continue;
    }
    out.Stream.AppendByte(c);
  }
  // Just the opening format was written, for example when the text held nothing but dropped bytes.
  // The emptied stream tells InsertPlainText that there is nothing to insert.
  if (out.Stream.Size == header) {
    out.Stream.Clear();
    return;
  }
  AppendFormatItems(out.Stream, after, &typing);
}

// Readable form of a stream: [P] for a paragraph format, {code:value} for a record, | for a break,
// other bytes as they are. A record cut off at the end is not read past the buffer but written
// byte by byte.
std::string DumpInsertionStream(const TMemory& s) {
  std::string out;
  int32_t i = 0;
  while (i < s.Size) {
    const uint8_t b = s.Data[i];
    if (b == kStreamParFormat && i + 1 + kStreamParFormatBytes <= s.Size) {
      out += "[P]";
      i += 1 + kStreamParFormatBytes;
    } else if (b == 0 && i + kRunRecordSize <= s.Size) {
      out += "{" + std::to_string(ReadWordLE(s.Data + i + 1)) + ":" + std::to_string(ReadIntegerLE(s.Data + i + 3)) + "}";
      i += kRunRecordSize;
    } else if (b == kStreamParagraphEnd) {
      out += '|';
      ++i;
    } else {
      out += static_cast<char>(b);
      ++i;
    }
  }
  return out;
}

// Records and paragraph formats are stepped over whole, so a byte inside a value that happens to
// equal the break byte is not counted. Only the first byte of each element is read, so a cut-off
// last one just ends the loop.
int32_t StreamBreakCount(const TMemory& s) {
  int32_t breaks = 0, i = 0;
  while (i < s.Size) {
    const uint8_t b = s.Data[i];
    if (b == kStreamParFormat) {
      i += 1 + kStreamParFormatBytes;
    } else if (b == 0) {
      i += kRunRecordSize;
    } else {
      breaks += b == kStreamParagraphEnd ? 1 : 0;
      ++i;
    }
  }
  return breaks;
}

// Walks the stream by its elements and refuses a record that is cut off or lacks its closing 1, a
// break byte without its item, a cut-off paragraph format and any other byte below 32. An empty
// stream passes, so callers test for that themselves.
bool ValidInsertionStream(const TMemory& s) {
  int32_t i = 0;
  bool afterBreakItem = false;
  while (i < s.Size) {
    const uint8_t b = s.Data[i];
    if (b == 0) {
      if (i + kRunRecordSize > s.Size || s.Data[i + 7] != 1) return false;
      const uint16_t code = ReadWordLE(s.Data + i + 1);
      if (code > rkFieldEnd || code == 25) return false;
      // Holds for the very next element: another record or a text byte between the item and its
      // break byte makes the stream invalid.
      afterBreakItem = (code == rkSpecial && ReadIntegerLE(s.Data + i + 3) == tcParagraphEnd) || code == rkSectionBreak;
      i += kRunRecordSize;
      continue;
    }
    if (b == kStreamParagraphEnd) {
      if (!afterBreakItem) return false;
    } else if (b == kStreamParFormat) {
      if (i + 1 + kStreamParFormatBytes > s.Size) return false;
      // Skips the format's bytes; the step at the end of the loop accounts for the marker byte.
      i += kStreamParFormatBytes;
    } else if (b < 32) {
      return false;
    }
    afterBreakItem = false;
    ++i;
  }
  return true;
}

// The marks at the position are lifted, the text goes in and the marks are restored at its end, so
// they come to stand behind the new text. The caller's switch is on during the lifting alone.
TDocPos InsertAheadOfFieldMarks(TDocument& document, TEncodedText& text, const TDocPos& position, TDocSwitch liftSwitch,
                                uint8_t textPart, TEditChangeInfo& change, TOperation& operation) {
  TEditChangeInfo step;
  {
    TSwitchGuard lifting(document, liftSwitch, TSwitchGuard::TValue::On);
    document.LiftFieldMarks(position, position, step, &operation, 1);
  }
  MergeChangeInfo(document, change, step);
  TDocPos end;
  {
    // Otherwise InsertFormattedText would lift and restore marks itself, over the range from the
    // position to the end.
    TSwitchGuard lifted(document, TDocSwitch::FieldRepairSuspended, TSwitchGuard::TValue::On);
    end = InsertFormattedText(document, text, position, step, &operation, kInsertHasOwnFormat, textPart);
  }
  MergeChangeInfo(document, change, step);
  document.RestoreFieldMarks(end, end, step, &operation);
  MergeChangeInfo(document, change, step);
  document.SetSwitch(TDocSwitch::FieldIndexStale, true);
  return end;
}

// Takes over the sections and fields of text, whose lists are empty afterwards, and may append to
// its stream. The result is the end of the inserted text after the spaces were adjusted, without
// any space added behind it; the caret goes behind that space.
TDocPos InsertFormattedText(TDocument& document, TEncodedText& text, const TDocPos& position, TEditChangeInfo& change,
                            TOperation* operation, uint8_t flags, uint8_t textPart) {
  change = TEditChangeInfo{};
  const bool repairFields = !document.Switch(TDocSwitch::FieldRepairSuspended);
  if (repairFields) {
    TEditChangeInfo lifted;
    document.LiftFieldMarks(position, position, lifted, operation, 1);
    MergeChangeInfo(document, change, lifted);
  }
  // A stream without a closing format gets the full format after the caret, so the text behind it
  // does not take on the look of the inserted text.
  if ((flags & kInsertHasOwnFormat) == 0) AppendFormatItems(text.Stream, document.FormatAfterCaret, nullptr);
  auto record = std::make_unique<TInsertDeleteOperation>(document, false);
  record->Start = position;
  record->TextPart = textPart;
  record->ParagraphBreaks = text.Breaks;
  record->OwnsObjects = (flags & kInsertBorrowObjects) == 0;
  record->Stream.Assign(text.Stream);
  // The stream names these objects by handle, so they pass to the record that keeps the stream.
  for (auto& section : text.Sections) record->Adopt(std::move(section));
  text.Sections.clear();
  for (auto& field : text.Fields) record->Adopt(std::move(field));
  text.Fields.clear();
  TEditChangeInfo performed;
  record->Redo(performed);
  MergeChangeInfo(document, change, performed);
  // Read before the record is given away on the next line.
  const TDocPos end = record->GetAffectedRange();
  FileRecord(operation, std::move(record));
  if (repairFields) {
    TEditChangeInfo restored;
    document.RestoreFieldMarks(position, end, restored, operation);
    MergeChangeInfo(document, change, restored);
  }
  TDocPos start = position, last = end, caret = end;
  if (flags & kInsertSmartSpacing) {
    // The seams at both ends: the end first, so the start's position holds.
    TEditChangeInfo adjusted;
    const TSpacingCounts e = AdjustSpacingAt(document, end, adjusted, operation);
    if (e.Inserted || e.RemovedBefore || e.RemovedAfter) MergeChangeInfo(document, change, adjusted);
    TSpacingCounts s;
    // If the removal at the end reached back to the start, there is no separate start seam:
    // position 5, end 8 and 3 spaces removed give 5 < 5, and it is skipped.
    if (position.Paragraph != end.Paragraph || position.Offset < end.Offset - e.RemovedBefore) {
      s = AdjustSpacingAt(document, position, adjusted, operation);
      if (s.Inserted || s.RemovedBefore || s.RemovedAfter) MergeChangeInfo(document, change, adjusted);
    }
    // Traced with position 5, end 8 and one space inserted at each seam: start is 5 + 1 = 6, last
    // 8 + 1 = 9 and caret 9 + 1 = 10.
    start.Offset = position.Offset - s.RemovedBefore + s.Inserted;
    last.Offset = end.Offset - e.RemovedBefore;
    if (position.Paragraph == end.Paragraph) last.Offset += -s.RemovedBefore - s.RemovedAfter + s.Inserted;
    caret.Offset = last.Offset + e.Inserted;
  }
  change.SelStartParagraph = kMixed;
  if (flags & kInsertSelect) {
    change.SelStartParagraph = start.Paragraph;
    change.SelStartOffset = start.Offset;
    change.SelEndParagraph = last.Paragraph;
    change.SelEndOffset = last.Offset;
  }
  change.CaretParagraph = caret.Paragraph;
  change.CaretOffset = caret.Offset;
  change.CaretLineHint = 0;
  return last;
}

TDocPos InsertPlainText(TDocument& document, const TMemory& text, const TDocPos& position, TEditChangeInfo& change,
                        TOperation* operation, uint8_t flags) {
  TEncodedText encoded;
  // Only the main text gets a model section; in headers, footers and notes EncodePlainText
  // therefore makes no section breaks.
  const TSection* model = position.Paragraph < document.GetPartEnd(tpMain) + 1 && document.GetTextPart(position.Paragraph) == tpMain
                              ? &document.GetSectionOfParagraph(position.Paragraph)
                              : nullptr;
  EncodePlainText(text.Data, text.Size, document.TypingFormat, document.FormatAfterCaret, &document, model, encoded);
  // Nothing to insert: no record is filed, and the caret stays at the position.
  if (encoded.Stream.Size == 0) {
    change = TEditChangeInfo{};
    change.CaretParagraph = position.Paragraph;
    change.CaretOffset = position.Offset;
    return position;
  }
  // EncodePlainText has already closed the stream with the format after the caret, so the flag
  // keeps it from being appended again.
  return InsertFormattedText(document, encoded, position, change, operation, flags | kInsertHasOwnFormat,
                             document.GetTextPart(position.Paragraph));
}

namespace {

void CaretOnlyAt(TEditChangeInfo& change, const TDocPos& pos) {
  change = TEditChangeInfo{};
  change.CaretParagraph = pos.Paragraph;
  change.CaretOffset = pos.Offset;
}

TDocPos Pos(const TCaretPos& caret) {
  TDocPos p;
  MakeDocPos(caret.Paragraph, caret.Offset, p);
  return p;
}

TDocRange WholeParagraph(const TDocument& d, int32_t paragraph) {
  TDocRange r;
  r.Start.Paragraph = r.End.Paragraph = paragraph;
  r.End.Offset = d.Paragraph(paragraph).TextLength();
  return r;
}

// Enter at the end of a paragraph: the new paragraph takes the next style;
// Enter on an empty bulleted paragraph ends the list.
void ApplyEnterRules(TDocument& d, const TDocPos& end, const TCharFormat& caretFormat, TEditChangeInfo& change,
                     TOperation& operation) {
  const TParagraph& p = d.Paragraph(end.Paragraph);
  // Applies if just the mark follows the caret, as in a new empty paragraph of length 1 with the
  // caret at 0. Enter in the middle of a text changes no style.
  if (end.Offset != p.TextLength() - 1) return;
  TStyleList& styles = d.StyleList();
  const int32_t style = p.Format[psStyle];
  if (styles.IsValidIndex(style)) {
    const int32_t next = styles[style].NextStyle;
    if (styles.IsValidIndex(next) && next != style) {
      TEditChangeInfo step;
      ApplyStyle(d, WholeParagraph(d, end.Paragraph), next, step, operation, nullptr, nullptr, true);
      MergeChangeInfo(d, change, step);
      d.SetSwitch(TDocSwitch::KeepTypingFormat, false);
    }
  }
  const int32_t before = end.Paragraph - 1;
  // The paragraph left behind must hold nothing but its mark and carry a bullet.
  if (before < 0 || d.Paragraph(before).TextLength() != 1 || d.Paragraph(before).Format[psBullet] != 1) return;
  // Both paragraphs lose the bullet, the one left behind and the new one. Each gets its own style
  // again first, then the bullet is removed, and last the caret's character format is put back
  // over what the style set.
  for (int32_t k : {before, end.Paragraph}) {
    TEditChangeInfo step;
    const int32_t own = d.Paragraph(k).Format[psStyle];
    if (styles.IsValidIndex(own)) {
      ApplyStyle(d, WholeParagraph(d, k), own, step, operation, nullptr, nullptr, true);
      MergeChangeInfo(d, change, step);
    }
    // The other slots stay mixed, so only the bullet is changed.
    TParFormat plain = MixedParFormat();
    plain[psBullet] = 0;
    FormatParagraphs(d, k, k, plain, step, &operation);
    MergeChangeInfo(d, change, step);
    ApplyCharFormat(d, WholeParagraph(d, k), caretFormat, step, &operation);
    MergeChangeInfo(d, change, step);
  }
  d.SetSwitch(TDocSwitch::KeepTypingFormat, true);
}

}  // namespace

// A language of 0 tells the caller to leave language and font as they are; the font is exchanged
// only once a language was found.
void GetTypingLanguage(TDocument& d, int32_t font, int32_t& language, int32_t& fontOut) {
  language = 0;
  fontOut = font;
  if (d.Switch(TDocSwitch::KeepTypingLanguage)) return;
  // No clipboard locale here: text on the Linux clipboard carries none.
  int32_t l = 0;
  if (d.Switch(TDocSwitch::TypingLanguageFromUser)) l = UserDefaultLangId();
  if (l == 0) {
    // The low 16 bits of the layout hold its language; 0 stands for an unknown keyboard.
    const int32_t keyboard = SharedManagersCreated() ? static_cast<int32_t>(LayoutManager().GetCurrentLayout() & 0xFFFF) : 0;
    l = d.ShownFormat[csLanguage];
    const bool western = l != kMixed && l > 0 && GetLocaleAnsiCodePage(l) == 1252 &&
                         (keyboard == 0 || GetLocaleAnsiCodePage(keyboard) == 1252);
    // The text's language wins over the keyboard as long as both use code page 1252: German text
    // with an English layout stays German. A Russian layout takes over, and so does the keyboard
    // when the text has no single language or the document was just opened.
    if (keyboard != 0 && (l == kMixed || l <= 0 || d.Switch(TDocSwitch::JustOpened) || !western)) l = keyboard;
  }
  if (l == kMixed || l <= 0) return;
  language = l & 0xFFFF;
  if (!SharedManagersCreated() || font == kMixed) return;
  TFontManager& fonts = FontManager();
  if (font < 0 || font >= static_cast<int32_t>(fonts.RegisteredFonts.size())) return;
  fontOut = fonts.GetCharsetVariant(fonts.RegisteredFonts[font].Id, GetLanguageCharset(language, false));
}

namespace {

void InsertTyping(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Stream == nullptr || args.Stream->Size == 0) return;
  // Typing over a selection ends here, so the typing language, overwriting and the Enter rules
  // below do not apply to it.
  if (document.HasSelection() && document.Host().ReplaceSelection()) {
    TDocRange range = document.Selection;
    NormalizeRange(range);
    ReplaceRange(document, Pos(range.Start), Pos(range.End), change, &operation, args.Byte1, *args.Stream);
    operation.TypedOverSelection = true;
    return;
  }
  if (document.HasSelection()) {
    document.Caret.Paragraph = document.Selection.End.Paragraph;
    document.Caret.Offset = document.Selection.End.Offset;
    document.CancelSelection();
  }
  // Must precede the language choice, which starts from the font at the caret, and the encoding,
  // which uses the whole typing format.
  document.UpdateTypingFormat(document.Caret, 1);
  int32_t language, font;
  GetTypingLanguage(document, document.TypingFormat[csFont], language, font);
  if (language > 0) {
    document.TypingFormat[csLanguage] = language;
    document.TypingFormat[csFont] = font;
  }
  // Kept for the Enter rules, which run after the insertion.
  const TCharFormat caretFormat = document.TypingFormat;
  const TDocPos at = Pos(document.Caret);
  const TDocPos end = InsertPlainText(document, *args.Stream, at, change, &operation, args.Byte1);
  const bool oneCharacter = args.Stream->Size == 1 && args.Stream->Data[0] >= 32;
  // Overwriting inserts first and then deletes the character behind the new one. The paragraph's
  // mark is spared: with a length of 5 after typing, an end at 4 gives 5 < 5 and nothing is
  // deleted.
  if (oneCharacter && document.Host().OverwriteMode() && !document.Switch(TDocSwitch::Pasting) &&
      end.Offset + 1 < document.Paragraph(end.Paragraph).TextLength()) {
    TDocPos next = end;
    ++next.Offset;
    TEditChangeInfo deleted;
    DeleteRange(document, end, next, deleted, &operation, args.Byte1);
    MergeChangeInfo(document, change, deleted);
  }
  const uint8_t typed = args.Stream->Data[0];
  // A lone CR or LF that really made a new paragraph counts as Enter; longer text with line ends
  // does not.
  if (args.Stream->Size == 1 && (typed == '\r' || typed == '\n') && end.Paragraph > at.Paragraph) {
    TEditChangeInfo rules;
    CaretOnlyAt(rules, end);
    ApplyEnterRules(document, end, caretFormat, rules, operation);
    // The styles applied by the rules must not move the caret, so the insertion's caret is kept
    // across the merge.
    const int32_t caretParagraph = change.CaretParagraph, caretOffset = change.CaretOffset;
    MergeChangeInfo(document, change, rules);
    change.CaretParagraph = caretParagraph;
    change.CaretOffset = caretOffset;
  }
}

// An insertion stream at the caret, over the selection when typing replaces it.
void InsertObjectAtCaret(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // A stream that is malformed, or whose breaks do not match the count given, changes nothing, not
  // even the selection.
  if (args.Stream == nullptr || args.Stream->Size == 0 || !ValidInsertionStream(*args.Stream) ||
      StreamBreakCount(*args.Stream) != args.Int1)
    return;
  if (document.HasSelection() && document.Host().ReplaceSelection()) {
    TDocRange range = document.Selection;
    NormalizeRange(range);
    ReplaceRangeWithStream(document, Pos(range.Start), Pos(range.End), change, &operation, args.Byte1, args.Int1,
                           *args.Stream);
    return;
  }
  if (document.HasSelection()) {
    document.Caret.Paragraph = document.Selection.End.Paragraph;
    document.Caret.Offset = document.Selection.End.Offset;
    document.CancelSelection();
  }
  // A separate stream, because InsertFormattedText may append the format after the caret to it.
  TEncodedText text;
  text.Stream.Assign(*args.Stream);
  text.Breaks = args.Int1;
  const TDocPos at = Pos(document.Caret);
  InsertFormattedText(document, text, at, change, &operation, args.Byte1, document.GetTextPart(at.Paragraph));
}

}  // namespace

void RegisterTypingWorkers() {
  RegisterEditWorker(eoTypeText, InsertTyping);
  RegisterEditWorker(eoInsertObject, InsertObjectAtCaret);
}

}  // namespace tavelmir
