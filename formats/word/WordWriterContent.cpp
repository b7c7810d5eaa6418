// MS Word writer, content: paragraphs and their run streams become Word
// characters with character and paragraph runs; fields, bookmarks, notes and
// the header and footer stories are collected for their tables.

#include <algorithm>
#include <cstring>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "formats/files/SaveContext.h"
#include "formats/word/WordWriterState.h"
#include "formats/WriterStories.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// The low five bits are 19, 20 and 21, the characters FieldBegin and FieldEnd write at these
// positions. FieldBegin adds the type in the high byte: type 33 gives 0x2113.
constexpr uint16_t kFldBegin = 0x13;
constexpr uint16_t kFldSeparator = 0xFF94;
constexpr uint16_t kFldEnd = 0x8095;

}  // namespace

int32_t TWordWriter::Cp() const {
  // Holds while text is written without gaps from fcMin_ on. With fcMin_ at 1024, position 1064 is
  // character 20 in 16-bit text and 40 in 8-bit text.
  const int64_t bytes = doc_.Position() - fcMin_;
  return static_cast<int32_t>(unicode_ ? bytes / 2 : bytes);
}

void TWordWriter::Char(uint16_t code) {
  if (unicode_) doc_.Word(code);
  else doc_.Byte(static_cast<uint8_t>(code));
}

void TWordWriter::Text(const uint8_t* bytes, size_t count) {
  if (!unicode_) {
    doc_.Write(bytes, count);
    return;
  }
  const TCodePageTable& table = codePage_ ? *codePage_ : CodePageTableOrDefault(1252);
  scratch_.resize(2 * count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t ch = table.ToUnicode(bytes[i]);
    // One byte becomes one 16-bit unit, with '?' for a character beyond 0xFFFF, so character
    // counts match the paragraph's text in both widths.
    const uint16_t w = ch <= 0xFFFF ? static_cast<uint16_t>(ch) : u'?';
    scratch_[2 * i] = static_cast<uint8_t>(w);
    scratch_[2 * i + 1] = static_cast<uint8_t>(w >> 8);
  }
  doc_.Write(scratch_.data(), scratch_.size());
}

// Field codes are UTF-8: 8-bit text takes them in Windows-1252.
void TWordWriter::TextUtf8(const std::string& utf8) {
  const std::string bytes = Utf8ToCodePage(utf8, 1252, '?');
  if (!unicode_) {
    for (char c : bytes)
      if (static_cast<uint8_t>(c) >= 32) doc_.Byte(static_cast<uint8_t>(c));
    return;
  }
  // Characters outside Windows-1252 are kept: UTF-8 decoded to UTF-16.
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // extra is the number of bytes that follow the lead byte, -1 for a byte that cannot lead. C3
    // A9 gives 3 << 6 | 0x29 = 0xE9. What does not fit in one 16-bit unit becomes '?'.
    const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    char32_t ch = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    size_t next = i + 1;
    for (int k = 0; k < extra && next < utf8.size(); ++k, ++next) ch = (ch << 6) | (utf8[next] & 0x3F);
    i = next;
    if (extra < 0 || ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = u'?';
    // Control characters are dropped in both widths, since a 13 or 19 inside a field code would be
    // read as a paragraph or field mark.
    if (ch >= 32) doc_.Word(static_cast<uint16_t>(ch));
  }
}

// Ends the character run at the current position and starts the next one there, so runs join
// without gaps as AddRun requires. With nothing written since the last call it returns, and extra
// is ignored.
void TWordWriter::CloseCharRun(const std::vector<uint8_t>* extra) {
  const int32_t end = static_cast<int32_t>(doc_.Position());
  if (end <= charRunStart_) return;
  if (!runDataValid_ || runFormat_ != format_ || runBase_ != base_) {
    TCharFormat stripped = format_;
    StripFontExactly(stripped, base_);
    scratch_.clear();
    BuildCharModifiers(stripped, scratch_, word97_, encoding_);
    runData_.clear();
    if (!scratch_.empty()) {
      // Holds the place of the length byte, which is filled in below once the size is known.
      // Without modifiers the data stays empty, length byte included.
      runData_.push_back(0);
      runData_.insert(runData_.end(), scratch_.begin(), scratch_.end());
    }
    runFormat_ = format_;
    runBase_ = base_;
    runDataValid_ = true;
  }
  if (extra && !extra->empty()) {
    // extra goes into a copy, so the kept runData_ is still right for the next run in the same
    // format.
    std::vector<uint8_t> data = runData_;
    if (data.empty()) data.push_back(0);
    data.insert(data.end(), extra->begin(), extra->end());
    data[0] = static_cast<uint8_t>(std::min<size_t>(data.size() - 1, 255));
    chpx_.AddRun(charRunStart_, end, data);
  } else {
    if (!runData_.empty()) runData_[0] = static_cast<uint8_t>(std::min<size_t>(runData_.size() - 1, 255));
    chpx_.AddRun(charRunStart_, end, runData_);
  }
  charRunStart_ = end;
}

void TWordWriter::SpecialChar(uint16_t code, const std::vector<uint8_t>* extra) {
  // Closing the run before and straight after the character confines the special mark to this one
  // character.
  CloseCharRun();
  Char(code);
  std::vector<uint8_t> spec;
  if (word97_) AppendWordModifier(spec, true, kSprmCFSpec, 0, 1, 1);
  else AppendWordModifier(spec, false, 0, kSprm6CFSpec, 1, 1);
  if (extra) spec.insert(spec.end(), extra->begin(), extra->end());
  CloseCharRun(&spec);
}

void TWordWriter::SetFormat(const TCharFormat& format, const TCharFormat& base) {
  if (format == format_ && base == base_) return;
  // The text so far belongs to the old format, so its run is closed before format_ and base_
  // change.
  CloseCharRun();
  if (format[csFont] != format_[csFont] || !codePage_) codePage_ = &CodePageTableOrDefault(CodePageOfFont(format[csFont]));
  format_ = format;
  base_ = base;
}

void TWordWriter::WriteTabChange(const TParFormat& own, int32_t styleIndex, bool styleSheet,
                                 TWordTabChange& change) const {
  // For a style, base is what its ancestors set; all of it is deleted and all own stops are added.
  // For a paragraph, base is the style's stops and the difference by position is written: 720 and
  // 2160 over a style's 720 and 1440 deletes 1440 and adds 2160.
  const TTabManager& tabs = document_.TabManager();
  auto stopsOf = [&](int32_t index) -> const std::vector<TTabStop>* {
    if (index == kMixed || !tabs.IsValidIndex(index)) return nullptr;
    return &tabs.Table(index).Stops;
  };
  const TStyleList& styles = document_.StyleList();
  std::vector<TTabStop> base;
  if (styleSheet) {
    std::vector<int32_t> ancestors;
    if (styles.IsValidIndex(styleIndex)) styles.CollectAncestors(styleIndex, ancestors);
    for (int32_t a : ancestors) {
      if (a == styleIndex) continue;
      if (const auto* s = stopsOf(styles[a].ParFormat[psTabTable]))
        for (TTabStop stop : *s)
          if (std::find_if(base.begin(), base.end(), [&](TTabStop b) {
                return TabStopPosition(b) == TabStopPosition(stop);
              }) == base.end())
            base.push_back(stop);
    }
  } else if (styles.IsValidIndex(styleIndex)) {
    if (const auto* s = stopsOf(stylePar_[static_cast<size_t>(styleIndex)][psTabTable])) base = *s;
  }
  const std::vector<TTabStop>* mine = stopsOf(own[psTabTable]);
  auto has = [](const std::vector<TTabStop>* list, TTabStop stop) {
    if (!list) return false;
    for (TTabStop s : *list)
      if (TabStopPosition(s) == TabStopPosition(stop)) return true;
    return false;
  };
  // The position is the low 24 bits; shifting up and back down by 8 drops the upper byte and
  // extends the sign, so 0x010002D0 gives 720.
  for (TTabStop stop : base)
    if (styleSheet || !has(mine, stop)) change.Deletions.push_back(static_cast<int32_t>(stop << 8) >> 8);
  if (mine)
    for (TTabStop stop : *mine)
      if (styleSheet || !has(&base, stop)) change.Additions.push_back(stop);
}

void TWordWriter::ParagraphRun(const TParagraph& paragraph, int32_t endFc) {
  if (endFc <= parRunStart_) return;
  const TStyleList& styles = document_.StyleList();
  int32_t style = paragraph.Format[psStyle];
  if (!styles.IsValidIndex(style)) style = 0;
  TParFormat format = paragraph.Format;
  const bool hasStyle = styles.IsValidIndex(style);
  if (hasStyle) StripEqualParFormat(format, stylePar_[static_cast<size_t>(style)]);
  // Word 6/95 readers number a paragraph by its own ANLD only, not its
  // style's; the ANLD's indents are the paragraph's own.
  const int32_t bullet = paragraph.Format[psBullet];
  if (!word97_ && bullet != kMixed && bullet > 0) {
    format[psBullet] = bullet;
    format[psLeftIndent] = paragraph.Format[psLeftIndent];
    format[psFirstIndent] = paragraph.Format[psFirstIndent];
  }
  std::vector<uint8_t> modifiers;
  const int32_t number = hasStyle ? styleNumber_[static_cast<size_t>(style)] : 0;
  modifiers.push_back(static_cast<uint8_t>(number));
  modifiers.push_back(static_cast<uint8_t>(number >> 8));
  TWordTabChange tabs;
  const bool writeTabs = format[psTabTable] != kMixed;
  if (writeTabs) WriteTabChange(paragraph.Format, style, false, tabs);
  const bool anyTab = !tabs.Deletions.empty() || !tabs.Additions.empty();
  BuildParModifiers(format, modifiers, word97_, writeTabs && anyTab ? &tabs : nullptr);
  // The length counts 16-bit words, rounded up, and an odd size gets a zero byte at the end: 7
  // bytes count as 4 words. Word 97 has a zero byte before the length.
  const size_t words = (modifiers.size() + 1) / 2;
  std::vector<uint8_t> data;
  if (word97_) data.push_back(0);
  data.push_back(static_cast<uint8_t>(std::min<size_t>(words, 255)));
  data.insert(data.end(), modifiers.begin(), modifiers.end());
  if (modifiers.size() & 1) data.push_back(0);
  papx_.AddRun(parRunStart_, endFc, data);
  parRunStart_ = endFc;
  lastStyle_ = number;
  lastParagraph_ = &paragraph;
}

void TWordWriter::WriteCode(uint8_t code) {
  switch (code) {
    case tcParagraphEnd: Char(13); break;
    case tcColumnBreak: Char(14); break;
    case tcLineBreak: Char(11); break;
    case tcPageBreak: Char(12); break;
    case tcTab: Char(9); break;
    case tcNonBreakingSpace: Char(160); break;
    case tcNonBreakingHyphen: Char(30); break;
    // Char converts nothing, so the dash is U+2014 in 16-bit text and the Windows-1252 byte 151 in
    // 8-bit text.
    case tcEmDash: Char(unicode_ ? 0x2014 : 151); break;
    case tcEnDash: Char(unicode_ ? 0x2013 : 150); break;
    case tcOptionalHyphen: Char(31); break;
    case tcNoteNumber: SpecialChar(2); break;
    default: break;
  }
}

int32_t TWordWriter::WriteRange(int32_t first, int32_t last, int32_t startOffset, int32_t endOffset, bool mainText) {
  const int32_t before = Cp();
  const size_t openBase = rangeOpenBase_;
  // Fields already open when this range begins are left alone: at the range's last paragraph
  // WriteParagraph closes those above rangeOpenBase_.
  rangeOpenBase_ = openFields_.size();
  for (int32_t p = first; p <= last; ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    const int32_t start = p == first ? startOffset : 0;
    const int32_t end = p == last ? endOffset : paragraph.TextLength();
    WriteParagraph(p, start, end, p == last, mainText);
  }
  rangeOpenBase_ = openBase;
  CloseCharRun();
  return Cp() - before;
}

void TWordWriter::WriteParagraph(int32_t index, int32_t start, int32_t end, bool lastOfRange, bool mainText) {
  TParagraph& paragraph = document_.Paragraph(index);
  if (!paragraph.GetRunsNormalized()) paragraph.NormalizeRuns();
  const int32_t length = paragraph.TextLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  const TStyleList& styles = document_.StyleList();
  // The style the paragraph run names (the first one for a paragraph
  // without a valid style), so that a reader applies the same base.
  const int32_t own = paragraph.Format[psStyle];
  const int32_t style = styles.IsValidIndex(own) ? own : styles.IsValidIndex(0) ? 0 : -1;
  const TCharFormat& base = style >= 0 ? styleChar_[static_cast<size_t>(style)] : readerDefaults_;

  TCharFormat format = FormatDefaults().Char;
  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  // Counts every character of the paragraph, written or not, so it can be compared with start and
  // end. markFc is the position after the paragraph's last character, -1 until that is written.
  int32_t chars = 0;
  int32_t markFc = -1;
  bool started = false;
  auto begin = [&] {
    if (started) return;
    started = true;
    SetFormat(format, base);
  };
  for (int32_t i = 0; i < size;) {
    if (data[i] != 0) {
      const void* zero = std::memchr(data + i, 0, static_cast<size_t>(size - i));
      const int32_t next = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : size;
      // Cuts the text to the range. With chars at 10, 20 bytes of text and a range from 15 to 25,
      // 10 bytes are written, starting 5 bytes in.
      const int32_t from = std::max(chars, start);
      const int32_t to = std::min(chars + (next - i), end);
      if (to > from) {
        begin();
        Text(data + i + (from - chars), static_cast<size_t>(to - from));
      }
      chars += next - i;
      i = next;
      continue;
    }
    if (size - i < kRunRecordSize) break;
    const uint8_t kind = data[i + 1];
    const int32_t value = ReadIntegerLE(data + i + 3);
    i += kRunRecordSize;
    if (IsSlotKind(kind)) {
      format[kind] = value;
      if (started) SetFormat(format, base);
      continue;
    }
    const bool inside = chars >= start && chars < end;
    if (IsCharacterKind(kind)) {
      if (inside) {
        begin();
        const bool lastChar = chars == length - 1;
        if (kind == rkSpecial) {
          WriteCode(static_cast<uint8_t>(value));
        } else if (kind == rkSectionBreak) {
          // A break stays a section break in the main text when the range goes on after this
          // paragraph; otherwise it becomes a plain mark. The section ends behind its mark, so Cp
          // is read after Char. WriteText adds the last section.
          if (lastOfRange || index + 1 >= document_.ParagraphCount() || !mainText) {
            Char(13);
          } else {
            Char(12);
            sections_.emplace_back(Cp(), ResolveHandle<TSection>(static_cast<THandleTable::Handle>(value)));
          }
        }
        else if (kind == rkPicture || kind == rkObject) {
          if (TDocObject* object = kind == rkPicture
                                       ? ResolveHandle<TDocObject>(static_cast<THandleTable::Handle>(value))
                                       : ResolveHandle<TDocOLEObject>(static_cast<THandleTable::Handle>(value)))
            WritePicture(*object);
        }
        if (lastChar) markFc = static_cast<int32_t>(doc_.Position());
      }
      ++chars;
      continue;
    }
    const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(value));
    if (!field) continue;
    // A field may end behind the paragraph's last character, where chars equals length, so an end
    // is accepted there if the range reaches the paragraph's end. A begin must lie before a
    // character of the range.
    if (kind == rkFieldBegin && inside) {
      begin();
      FieldBegin(*field);
    } else if (kind == rkFieldEnd && chars >= start && (chars < end || end == length)) {
      begin();
      FieldEnd(*field);
    }
  }
  // When nothing was written yet, the mark below still needs this paragraph's format and base.
  begin();
  // The fields still open end with the range, the latest first.
  if (lastOfRange)
    while (openFields_.size() > rangeOpenBase_) FieldEnd(*openFields_.back().Field);
  // A range that stops inside the paragraph, or a paragraph without a last character, gets an
  // added mark: the first 4 of 10 characters become 4 characters and a 13.
  if (end < length || markFc < 0) {
    Char(13);
    markFc = static_cast<int32_t>(doc_.Position());
  }
  // The paragraph ends at its mark, not at the current position, so field ends written after the
  // mark fall into the next paragraph's run.
  ParagraphRun(paragraph, markFc);
  if (lastOfRange && doc_.Position() > markFc) {
    // Field ends after the last mark: one more mark closes them into a paragraph.
    Char(13);
    CloseCharRun();
    ParagraphRun(paragraph, static_cast<int32_t>(doc_.Position()));
  }
  ++context_.ParagraphsWritten;
  context_.ReportSaveProgress();
}

// ---------------------------------------------------------------- fields

void TWordWriter::FieldBegin(const TField& field) {
  switch (field.Kind) {
    case TFieldKind::Bookmark:
      // Three parallel lists in order of opening. The end index is -1 while the bookmark is open
      // and then points into bookmarkEnds_, which is in order of closing, so bookmarks may
      // overlap.
      bookmarks_.push_back(&field);
      bookmarkStarts_.push_back(Cp());
      bookmarkEndIndex_.push_back(-1);
      openFields_.push_back({&field, false});
      return;
    case TFieldKind::NoteReference: {
      const TField* text = field.LinkedNote();
      // Notes are gathered in the order of their references, from the main text alone. WriteNotes
      // later writes their text in this order.
      if (story_ == wsMain && text) {
        TNote note;
        note.Reference = Cp();
        note.Auto = field.AutoNumbered != 0;
        note.Text = text;
        notes_[text->Endnote ? 1 : 0].push_back(note);
      }
      openFields_.push_back({&field, false});
      return;
    }
    case TFieldKind::Field: {
      // In Word 6/95 a field of a type above 84 is entered as open but not written: its result
      // text remains, and FieldEnd adds no end character.
      if (!word97_ && field.Type > 84) break;
      CloseCharRun();
      // Positions count from the start of the story and are read before the character is written.
      // With the code PAGE at position 10, the separator is at 10 + 1 + 6 = 17.
      fieldPositions_[story_].push_back(Cp() - storyBase_);
      flds_[story_].push_back(static_cast<uint16_t>(kFldBegin | (field.Type << 8)));
      SpecialChar(19);
      TextUtf8(" " + field.Code + " ");
      CloseCharRun();
      fieldPositions_[story_].push_back(Cp() - storyBase_);
      flds_[story_].push_back(kFldSeparator);
      SpecialChar(20);
      openFields_.push_back({&field, true});
      return;
    }
    default: break;
  }
  openFields_.push_back({&field, false});
}

void TWordWriter::FieldEnd(const TField& field) {
  // Searches from the latest. If nothing matches, at wraps around to the largest size_t and the
  // test below returns, as for a field whose begin lay before the range.
  size_t at = openFields_.size();
  while (at-- > 0)
    if (openFields_[at].Field == &field) break;
  if (at >= openFields_.size()) return;
  const bool written = openFields_[at].Written;
  openFields_.erase(openFields_.begin() + static_cast<std::ptrdiff_t>(at));
  if (field.Kind == TFieldKind::Bookmark) {
    for (size_t b = bookmarks_.size(); b-- > 0;)
      if (bookmarks_[b] == &field && bookmarkEndIndex_[b] < 0) {
        bookmarkEndIndex_[b] = static_cast<int32_t>(bookmarkEnds_.size());
        bookmarkEnds_.push_back(Cp());
        break;
      }
    return;
  }
  if (field.Kind != TFieldKind::Field || !written) return;
  CloseCharRun();
  fieldPositions_[story_].push_back(Cp() - storyBase_);
  flds_[story_].push_back(kFldEnd);
  SpecialChar(21);
}

// ---------------------------------------------------------------- stories

void TWordWriter::EndStory() {
  // Adds one mark after a story, without character properties and with the last paragraph's style
  // number as its data. It calls the FKP builders directly, so it has to move both run starts
  // itself.
  CloseCharRun();
  const TCharFormat plain = FormatDefaults().Char;
  SetFormat(plain, plain);
  Char(13);
  const int32_t end = static_cast<int32_t>(doc_.Position());
  chpx_.AddRun(charRunStart_, end, {});
  charRunStart_ = end;
  std::vector<uint8_t> data;
  if (word97_) data.push_back(0);
  data.push_back(1);
  data.push_back(static_cast<uint8_t>(lastStyle_));
  data.push_back(static_cast<uint8_t>(lastStyle_ >> 8));
  papx_.AddRun(parRunStart_, end, data);
  parRunStart_ = end;
}

void TWordWriter::StoryParagraphs(const TField& field, int32_t& first, int32_t& last) {
  storySpans_.Find(document_, field, first, last);
}

void TWordWriter::WriteNotes(bool endnotes) {
  const std::vector<TNote>& notes = notes_[endnotes ? 1 : 0];
  if (notes.empty()) return;
  story_ = endnotes ? wsEndnotes : wsFootnotes;
  storyBase_ = Cp();
  std::vector<int32_t>& table = noteTextTable_[endnotes ? 1 : 0];
  for (const TNote& note : notes) {
    // The table holds each note's start, then the length without and with the mark from EndStory.
    // Notes of 8 and 5 characters give 0, 8, 13 and 14, and the story length is 14.
    table.push_back(Cp() - storyBase_);
    int32_t first, last;
    StoryParagraphs(*note.Text, first, last);
    if (first > last) {
      Char(13);
      continue;
    }
    WriteRange(first, last, 0, document_.Paragraph(last).TextLength(), false);
  }
  const int32_t length = Cp() - storyBase_;
  table.push_back(length);
  EndStory();
  table.push_back(length + 1);
  storyLength_[story_] = length + 1;
}

bool TWordWriter::SectionEndsInRange(const TSection& section) const {
  return tavelmir::SectionEndsInRange(document_, range_, section);
}

bool TWordWriter::IsFieldAloneInParagraph(const TField& field) const {
  return tavelmir::IsFieldAloneInParagraph(document_, field);
}

void TWordWriter::WriteHeaders() {
  if (document_.HeaderFooterField() && document_.Switch(TDocSwitch::SavingRange)) return;
  std::vector<TSection*> sections;
  document_.GetSectionsInRange(range_, sections);
  // Both passes below ask this, so the story is begun when at least one slot will be written. A
  // section that ends outside the range has none, and in a section that starts at or before the
  // range a field alone in its paragraph is left out.
  auto written = [&](const TSection& section, int kind) -> const TField* {
    const TField* field = section.HeaderFooter(kind);
    if (!field || !SectionEndsInRange(section)) return nullptr;
    const bool first = section.FirstParagraph <= range_.Start.Paragraph;
    if (first && IsFieldAloneInParagraph(*field)) return nullptr;
    return field;
  };
  bool any = false;
  for (const TSection* s : sections)
    for (int k = 0; k < kHeaderFooterSlots; ++k) any = any || written(*s, k);
  if (!any) return;
  story_ = wsHeaders;
  storyBase_ = Cp();
  // In Word 97 seven zeros bound six empty stories ahead of the sections' own; Word 6/95 starts
  // with a single 0.
  headerTable_.assign(word97_ ? 7 : 1, 0);
  for (const TSection* s : sections) {
    int32_t bits = 0;
    for (int k = 0; k < kHeaderFooterSlots; ++k) {
      const TField* field = written(*s, k);
      if (field) {
        int32_t first, last;
        StoryParagraphs(*field, first, last);
        if (first <= last) WriteRange(first, last, 0, document_.Paragraph(last).TextLength(), false);
        EndStory();
        bits |= 1 << k;
      }
      // In Word 97 each slot has an entry, and an empty one repeats the position before it. Word
      // 6/95 lists the written slots, and the bits tell which they are: slots 0 and 2 give 5.
      if (word97_ || field) headerTable_.push_back(Cp() - storyBase_);
    }
    headerBits_[s] = bits;
  }
  EndStory();
  const int32_t length = Cp() - storyBase_;
  headerTable_.push_back(length);
  storyLength_[wsHeaders] = length;
}

void TWordWriter::WriteText() {
  doc_.Seek(fcMin_);
  charRunStart_ = parRunStart_ = fcMin_;
  format_ = FormatDefaults().Char;
  base_ = format_;
  codePage_ = &CodePageTableOrDefault(CodePageOfFont(format_[csFont]));
  story_ = wsMain;
  storyBase_ = 0;
  WriteRange(range_.Start.Paragraph, range_.End.Paragraph, range_.Start.Offset, range_.End.Offset, true);
  storyLength_[wsMain] = Cp();
  const TSection& last = document_.GetSectionOfParagraph(range_.End.Paragraph);
  // The main text comes first because it collects the notes whose text is written here.
  WriteNotes(false);
  WriteHeaders();
  WriteNotes(true);
  // With another story present one more mark ends the text. It counts in storyTotal_ but in no
  // story: main text of 100 and footnotes of 14 give 115.
  if (storyLength_[wsFootnotes] || storyLength_[wsHeaders] || storyLength_[wsEndnotes]) EndStory();
  CloseCharRun();
  // The last pages are still open; without Finish their runs would be missing from WriteBinTables.
  chpx_.Finish();
  papx_.Finish();
  fcMac_ = static_cast<int32_t>(doc_.Position());
  storyTotal_ = Cp();
  // Section ends are positions in the main text, so the last one is its length, not storyTotal_.
  sections_.emplace_back(storyLength_[wsMain], &last);
}

}  // namespace tavelmir
