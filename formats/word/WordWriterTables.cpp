// MS Word writer, tables: the style sheet, the font table, the note,
// field and bookmark tables, the list of bulleted paragraphs, the DOP and
// the summary strings.

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "foundation/text/DateTime.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "formats/word/WordWriterState.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Appends the writer's tables to one stream, table_, and hands SetTable the start position of each
// with the slot it belongs to. Where the two formats differ, word97_ chooses, as between counted
// 16-bit and 8-bit strings. The style and font numbers, story lengths and note, field and bookmark
// positions must be filled in before these methods run. The style sheet moves to the stream's end
// itself; the others carry on from the current position, so code that seeks back to patch a size
// must return to the end. SummaryInformation stands apart: it returns its own bytes and leaves
// table_ alone.
constexpr int32_t kMinStyleCount = 15;
constexpr int32_t kFib97SttbListNames = 0x372;

// The UTF-16 of UTF-8 text through Windows-1252 where it fits, else '?'.
std::u16string Wide(const std::string& utf8) { return CodePageToUtf16(Utf8ToCodePage(utf8, 1252, '?'), 1252); }

// Packs minute, hour, day, month, year since 1900 and weekday from bit 0 upwards, in 6, 5, 5, 4, 9
// and 3 bits. The year limit follows from its nine bits: 2411 - 1900 = 511. The time 14:30 gives
// 30 + 14 * 64 = 926 in the low bits. Unset and unrepresentable dates become 0.
uint32_t DateTimeToDttm(double value) {
  if (value <= 0) return 0;
  const TDateTimeValue v = SplitDateTimeToMinutes(value);
  if (v.Year < 1900 || v.Year > 2411) return 0;
  return static_cast<uint32_t>(v.Minute | (v.Hour << 6) | (v.Day << 11) | (v.Month << 16)) |
         (static_cast<uint32_t>(v.Year - 1900) << 20) | (static_cast<uint32_t>(v.DayOfWeek) << 29);
}

// UTF-8 as UTF-16, characters beyond the basic plane as '?'.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  // Surrogate values are replaced too, so the result never holds half a pair, and one character
  // gives exactly one unit.
  for (char32_t c : Utf8ToUtf32(utf8)) out.push_back(c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF) ? static_cast<char16_t>(c) : u'?');
  return out;
}

}  // namespace

// Writes the bare positions; a closing position or the data words that go with them are up to the
// caller.
void TWordWriter::Plc(const std::vector<int32_t>& positions) {
  for (int32_t p : positions) table_.Long(p);
}

void TWordWriter::WriteStyleSheet() {
  table_.Seek(table_.Size());
  table_.Align(512);
  // Taken after the alignment, so that the padding does not count as part of the table.
  const int64_t start = table_.Position();
  const TStyleList& styles = document_.StyleList();
  const int32_t count = styles.Count();
  int32_t highest = -1;
  for (int32_t n : styleNumber_) highest = std::max(highest, n);
  // Style numbers may leave gaps, so the table is sized by the highest number and not by the count
  // of styles. With 17 as the highest it has 18 entries; with no styles at all it still has 15.
  const int32_t cstd = std::max(highest + 1, kMinStyleCount);
  // The bytes of the header after this word: the six words below and the four font words, 12 + 8.
  // A field added to the header must be counted here.
  table_.Word(20);
  table_.Word(static_cast<uint16_t>(cstd));
  // The length of the fixed words that open each style entry: four, or five with the extra one for
  // Word 97.
  table_.Word(word97_ ? 10 : 8);
  table_.Word(1);
  table_.Word(105);
  table_.Word(15);
  table_.Word(3);
  // Turns styleNumber_ round, from style index to number into number to style index. The numbers
  // must be distinct and not negative: of two styles with the same number only the later would be
  // written.
  std::vector<int32_t> styleOfNumber(static_cast<size_t>(cstd), -1);
  for (int32_t s = 0; s < count; ++s) styleOfNumber[static_cast<size_t>(styleNumber_[static_cast<size_t>(s)])] = s;
  // The default faces (ASCII, East Asian, other, complex script) are the
  // Normal style's: readers take them for text whose style names none.
  const int32_t normal = styleOfNumber[0];
  const int32_t defaultFont = normal >= 0 ? styleChar_[static_cast<size_t>(normal)][csFont] : kMixed;
  // A font index outside ftcOfFont_, as when no style has number 0, falls back to font number 0.
  const auto defaultFtc = static_cast<uint16_t>(
      defaultFont >= 0 && defaultFont < static_cast<int32_t>(ftcOfFont_.size()) ? ftcOfFont_[static_cast<size_t>(defaultFont)] : 0);
  for (int i = 0; i < 4; ++i) table_.Word(defaultFtc);

  // Styles without a language of their own get the user's, in the file only.
  auto written = [&](int32_t s, TCharFormat& chr, TParFormat& par) {
    ComputeStyleAttrs(styles[s], chr, par, kStyleAttrsKeepLanguage);
    // The first pass has already filled in inherited defaults, so it cannot show whether a
    // language was named. This second pass starts from undefined values, where kMixed means that
    // none was.
    TCharFormat own;
    TParFormat ignored;
    ComputeStyleAttrs(styles[s], own, ignored, kStyleAttrsFromUndefined | kStyleAttrsKeepLanguage);
    if (own[csLanguage] == kMixed) chr[csLanguage] = userLanguage_;
  };
  std::vector<uint8_t> std_;
  for (int32_t number = 0; number < cstd; ++number) {
    const int32_t s = styleOfNumber[static_cast<size_t>(number)];
    if (s < 0) {
      // A zero length keeps the place of an unused number; without it the styles after it would be
      // read under the wrong numbers.
      table_.Word(0);
      continue;
    }
    const TStyle& style = styles[s];
    TCharFormat chr;
    TParFormat par;
    written(s, chr, par);
    // A style based on itself counts as one without a base.
    const bool hasBase = styles.IsValidIndex(style.BasedOn) && style.BasedOn != s;
    if (hasBase) {
      TCharFormat baseChr;
      TParFormat basePar;
      // The base goes through the same language rule as the style. If neither names a language,
      // both get the user's and the comparison removes it again.
      written(style.BasedOn, baseChr, basePar);
      StripFontExactly(chr, baseChr);
      StripEqualParFormat(par, basePar);
    } else {
      // What a style without base leaves out, readers take from their own
      // defaults (10 pt, the first font), not ours: size and face are
      // always written.
      const int32_t language = chr[csLanguage], size = chr[csSize], font = chr[csFont];
      // Stripping drops what equals our defaults, so the three values saved above are put back
      // afterwards. The language is among them because the user's may happen to be the default
      // one.
      StripFontExactly(chr, FormatDefaults().Char);
      chr[csLanguage] = language;
      chr[csSize] = size;
      chr[csFont] = font;
      StripEqualParFormat(par, FormatDefaults().Par);
      if (!word97_ && chr[csFont] == kMixed) chr[csFont] = fontsByFtc_[0] >= 0 ? fontsByFtc_[0] : kMixed;
    }
    // The style's number is stored in the entry itself and must not appear among its paragraph
    // modifiers as well.
    par[psStyle] = kMixed;
    std_.clear();
    auto word = [&](int32_t v) {
      std_.push_back(static_cast<uint8_t>(v));
      std_.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto pad = [&] {
      if (std_.size() & 1) std_.push_back(0);
    };
    const int32_t builtIn = style.BuiltInNumber;
    word(builtIn >= 0 && builtIn <= 90 ? (builtIn | 0x4000) : 4094);
    // The base's number sits above four low bits that hold 1: base 3 gives 3 * 16 + 1 = 49. 0xFFF1
    // is the same packing with 4095, which means no base.
    word(hasBase ? styleNumber_[static_cast<size_t>(style.BasedOn)] * 16 + 1 : 0xFFF1);
    const int32_t next = styles.IsValidIndex(style.NextStyle) ? styleNumber_[static_cast<size_t>(style.NextStyle)] : number;
    // The low four bits count the property blocks that follow, one for the paragraph and one for
    // the characters. A style without a valid next style names itself.
    word(next * 16 + 2);
    word(0);  // bchUpe, set below
    if (word97_) word(0);
    const std::u16string name = Wide(style.Name);
    if (word97_) {
      word(static_cast<int32_t>(name.size()));
      for (char16_t c : name) word(c);
      word(0);
    } else {
      // The cut to 255 bytes keeps the length within the single byte that precedes the name.
      const std::string bytes = Utf8ToCodePage(style.Name, 1252, '?').substr(0, 255);
      std_.push_back(static_cast<uint8_t>(bytes.size()));
      std_.insert(std_.end(), bytes.begin(), bytes.end());
      std_.push_back(0);
    }
    // Each property block must start at an even offset. The padding after a block is not included
    // in the length written before it.
    pad();
    std::vector<uint8_t> upx;
    // The paragraph block opens with the style's own number, and these two bytes count towards the
    // block's length.
    upx.push_back(static_cast<uint8_t>(number));
    upx.push_back(static_cast<uint8_t>(number >> 8));
    TWordTabChange tabs;
    // BuildParModifiers gets a pointer to tabs, so it is filled first, and only when the tab table
    // differs from the one compared with.
    if (par[psTabTable] != kMixed) WriteTabChange(style.ParFormat, s, true, tabs);
    BuildParModifiers(par, upx, word97_, par[psTabTable] != kMixed ? &tabs : nullptr);
    word(static_cast<int32_t>(upx.size()));
    std_.insert(std_.end(), upx.begin(), upx.end());
    pad();
    upx.clear();
    BuildCharModifiers(chr, upx, word97_, encoding_);
    word(static_cast<int32_t>(upx.size()));
    std_.insert(std_.end(), upx.begin(), upx.end());
    pad();
    const auto size = static_cast<int32_t>(std_.size());
    // Bytes 6 and 7 are the fourth word, left at zero above. The size is known only now, after the
    // last padding, and leaves out the length word written in front of the entry.
    std_[6] = static_cast<uint8_t>(size);
    std_[7] = static_cast<uint8_t>(size >> 8);
    table_.Word(static_cast<uint16_t>(size));
    table_.Write(std_.data(), std_.size());
  }
  SetTable(layout_.Stshf, start);
}

void TWordWriter::WriteFontTable() {
  const int64_t start = table_.Position();
  const size_t count = fontNames_.size();
  if (word97_) {
    table_.Long(static_cast<int32_t>(count));
    for (size_t f = 0; f < count; ++f) {
      const std::u16string name = Wide(fontNames_[f]).substr(0, 100);
      uint8_t ffn[40] = {};
      // The length leaves out its own byte: 40 fixed bytes, two for each character and two for the
      // closing zero, less one. "Arial" gives 2 * 5 + 41 = 51. The cut to 100 characters keeps it
      // at 241 or less, within a byte.
      ffn[0] = static_cast<uint8_t>(2 * name.size() + 41);
      ffn[4] = fontCharsets_[f];
      table_.Write(ffn, sizeof ffn);
      for (char16_t c : name) table_.Word(c);
      table_.Word(0);
    }
  } else {
    // Holds the place of the table's size, which is patched in once the entries are written and
    // includes these two bytes.
    table_.Word(0);
    for (size_t f = 0; f < count; ++f) {
      const std::string name = Utf8ToCodePage(fontNames_[f], 1252, '?').substr(0, 200);
      uint8_t ffn[6] = {};
      // Six fixed bytes, the name and its closing zero, less the length byte itself: "Arial" gives
      // 11. The cut to 200 bytes keeps this within a byte.
      ffn[0] = static_cast<uint8_t>(name.size() + 6);
      ffn[4] = fontCharsets_[f];
      table_.Write(ffn, sizeof ffn);
      table_.Write(name.data(), name.size());
      table_.Byte(0);
    }
    const int64_t end = table_.Position();
    table_.Seek(start);
    table_.Word(static_cast<uint16_t>(end - start));
    // Without the return to the end, the next table would overwrite this one.
    table_.Seek(end);
  }
  SetTable(layout_.Sttbfffn, start);
}

// Index 0 holds the footnotes and index 1 the endnotes. A kind without notes is skipped, and
// SetTable is not called for it.
void TWordWriter::WriteNoteTables() {
  const int32_t final = storyLength_[wsMain] + storyLength_[wsFootnotes] + storyLength_[wsHeaders] + 1;
  for (int e = 0; e < 2; ++e) {
    const std::vector<TNote>& notes = notes_[static_cast<size_t>(e)];
    if (notes.empty()) continue;
    int64_t start = table_.Position();
    for (const TNote& note : notes) table_.Long(note.Reference);
    table_.Long(final);
    // The words follow all the positions, one for each note and none for the closing position:
    // three notes take 4 * 4 + 3 * 2 = 22 bytes.
    for (const TNote& note : notes) table_.Word(note.Auto ? 1 : 0);
    SetTable(e == 0 ? layout_.PlcffndRef : layout_.PlcfendRef, start);
    start = table_.Position();
    // These positions go out as they are; no closing one is added here, so the list must already
    // contain it.
    Plc(noteTextTable_[static_cast<size_t>(e)]);
    SetTable(e == 0 ? layout_.PlcffndTxt : layout_.PlcfendTxt, start);
  }
  if (!headerTable_.empty()) {
    const int64_t start = table_.Position();
    Plc(headerTable_);
    SetTable(layout_.Plcfhdd, start);
  }
}

void TWordWriter::WriteFieldTables() {
  // The two arrays run in parallel: a story and its slot must stay at the same index.
  const int stories[4] = {wsMain, wsHeaders, wsFootnotes, wsEndnotes};
  const int32_t offsets[4] = {layout_.FldMom, layout_.FldHdr, layout_.FldFtn, layout_.FldEdn};
  for (int i = 0; i < 4; ++i) {
    const int story = stories[i];
    if (flds_[story].empty()) continue;
    const int64_t start = table_.Position();
    Plc(fieldPositions_[story]);
    // Closes the list with this story's own length, not that of the whole text. Readers work out
    // the number of fields from the table's size, so fieldPositions_ and flds_ must be equally
    // long.
    table_.Long(storyLength_[story]);
    for (uint16_t fld : flds_[story]) table_.Word(fld);
    SetTable(offsets[i], start);
  }
}

void TWordWriter::WriteBookmarks() {
  if (bookmarks_.empty()) return;
  // A bookmark the range did not close ends with the text.
  for (size_t b = 0; b < bookmarks_.size(); ++b)
    if (bookmarkEndIndex_[b] < 0) {
      // The index is taken before the end is appended, so it points at the new entry: with two
      // ends recorded it is 2. The member itself is changed, so later code finds no bookmark left
      // open.
      bookmarkEndIndex_[b] = static_cast<int32_t>(bookmarkEnds_.size());
      bookmarkEnds_.push_back(storyLength_[wsMain]);
    }
  int64_t start = table_.Position();
  if (word97_) {
    // 0xFFFF announces 16-bit characters; the number of strings and the zero extra bytes per
    // string follow.
    table_.Word(0xFFFF);
    table_.Word(static_cast<uint16_t>(bookmarks_.size()));
    table_.Word(0);
    for (const TField* b : bookmarks_) {
      const std::u16string name = Wide(b->Code).substr(0, 255);
      table_.Word(static_cast<uint16_t>(name.size()));
      for (char16_t c : name) table_.Word(c);
    }
  } else {
    table_.Word(0);
    for (const TField* b : bookmarks_) {
      const std::string name = Utf8ToCodePage(b->Code, 1252, '?').substr(0, 255);
      table_.Byte(static_cast<uint8_t>(name.size()));
      table_.Write(name.data(), name.size());
    }
    const int64_t end = table_.Position();
    table_.Seek(start);
    // The size covers the whole table, this word included.
    table_.Word(static_cast<uint16_t>(end - start));
    table_.Seek(end);
  }
  SetTable(layout_.SttbfBkmk, start);
  const int32_t final = storyLength_[wsMain] + storyLength_[wsFootnotes] + storyLength_[wsHeaders] +
                        storyLength_[wsEndnotes];
  start = table_.Position();
  Plc(bookmarkStarts_);
  table_.Long(final);
  // Bookmarks can close in another order than they open, so each start carries the index of its
  // end in the second position list. Names, starts and these indexes must keep the same order.
  for (int32_t end : bookmarkEndIndex_) {
    table_.Word(static_cast<uint16_t>(end));
    table_.Word(0);
  }
  SetTable(layout_.PlcfBkf, start);
  start = table_.Position();
  Plc(bookmarkEnds_);
  table_.Long(final);
  SetTable(layout_.PlcfBkl, start);
}

// Describes one bullet list with a single level, to be shared by the bulleted paragraphs. The data
// has the Word 97 form whatever word97_ says, so bulletCount_ must be 0 for the older format.
void TWordWriter::WriteLists() {
  if (bulletCount_ == 0) return;
  int64_t start = table_.Position();
  table_.Word(1);
  uint8_t lstf[28] = {};
  for (int i = 0; i < 9; ++i) {
    // Bytes 8 to 25 hold a style number for each of nine levels; 0x0FFF, low byte first, means
    // that no style is linked.
    lstf[8 + 2 * i] = 0xFF;
    lstf[9 + 2 * i] = 0x0F;
  }
  lstf[26] = 1;  // a simple list
  table_.Write(lstf, sizeof lstf);
  // Called before the level is written: the level's data follows the list table directly but is
  // not part of it.
  SetTable(layout_.PlcfLst, start);
  uint8_t lvlf[28] = {};
  // Both lengths are in bytes and must match the modifiers below: each takes a two-byte code and a
  // two-byte value, so two of a kind make 8. The paragraph modifiers come first in the data.
  lvlf[24] = 8;  // character modifiers
  lvlf[25] = 8;  // paragraph modifiers
  table_.Write(lvlf, sizeof lvlf);
  std::vector<uint8_t> modifiers;
  AppendWordModifier(modifiers, true, 0x840F, 0, 2, 270);
  AppendWordModifier(modifiers, true, 0x8411, 0, 2, -270);
  AppendWordModifier(modifiers, true, 0x4A4F, 0, 2, 1);
  // Both character modifiers name font number 1, so the font table must have the bullet's font at
  // that index.
  AppendWordModifier(modifiers, true, kSprmCRgFtc2, 0, 2, 1);
  table_.Write(modifiers.data(), modifiers.size());
  // The level's text: its length, then one character from the private use area, which shows as a
  // bullet only in a symbol font.
  table_.Word(1);
  table_.Word(0xF0B7);
  start = table_.Position();
  table_.Long(1);
  // The zeros include the id of the list referred to, which matches the id left at zero in lstf.
  table_.Zeros(16);
  table_.Long(-1);
  SetTable(layout_.PlfLfo, start);
  start = table_.Position();
  // One string for the one list, with length 0 because the list has no name.
  table_.Word(0xFFFF);
  table_.Word(1);
  table_.Word(0);
  table_.Word(0);
  SetTable(kFib97SttbListNames, start);
}

void TWordWriter::WriteDop() {
  const int64_t start = table_.Position();
  // What is not set below stays zero. The older block ends with the word at 82, so a later offset
  // may be written only under word97_.
  std::vector<uint8_t> dop(word97_ ? 500 : 84, 0);
  auto word = [&](size_t at, int32_t v) {
    dop[at] = static_cast<uint8_t>(v);
    dop[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto dword = [&](size_t at, uint32_t v) {
    word(at, static_cast<int32_t>(v & 0xFFFF));
    word(at + 2, static_cast<int32_t>(v >> 16));
  };
  // These page settings belong to the whole file here, so the section where the written range
  // starts decides for all.
  const TSection& first = document_.GetSectionOfParagraph(range_.Start.Paragraph);
  const int32_t footnotePosition = document_.Footnotes.Placement == 2 ? 2 : 1;
  dop[0] = static_cast<uint8_t>((first.Page.DifferentOddEven ? 1 : 0) | (footnotePosition << 5));
  // The number to start from lies above two bits for the restart rule: start 1 with restart 1
  // gives 5.
  word(2, document_.Footnotes.StartNumber * 4 + (document_.Footnotes.Restart & 3));
  dop[5] = static_cast<uint8_t>((document_.Hyphenation.Automatic ? 16 : 0) | (document_.Hyphenation.Capitals ? 8 : 0));
  dop[6] = static_cast<uint8_t>(first.Page.MirrorMargins ? 32 : 0);
  word(10, 720);
  word(14, document_.Hyphenation.Zone);
  word(16, document_.Hyphenation.MaxConsecutive);
  word(18, document_.TypingLanguage);
  dword(20, DateTimeToDttm(document_.Info.Created));
  dword(24, DateTimeToDttm(document_.Info.Modified));
  dword(28, DateTimeToDttm(document_.Info.Printed));
  word(52, document_.Endnotes.StartNumber * 4 + (document_.Endnotes.Restart & 3));
  const int32_t endnotePosition = document_.Endnotes.Placement == 0 ? 0 : 3;
  if (word97_) {
    word(54, endnotePosition);
    word(492, document_.Footnotes.NumberFormat);
    word(494, document_.Endnotes.NumberFormat);
  } else {
    // The older format packs three values into one word: the position in bits 0 to 1, then four
    // bits for each number format. Position 3, footnote format 0 and endnote format 2 give 3 + 2 *
    // 64 = 131. The masks keep a large format out of its neighbour's bits.
    word(54, endnotePosition | (document_.Footnotes.NumberFormat & 15) << 2 | (document_.Endnotes.NumberFormat & 15) << 6);
  }
  const bool preview = document_.PrintPreview;
  // During print preview the zoom and fit of the saved view are written, so the preview's own do
  // not end up in the file.
  const int32_t zoom = std::clamp(preview ? document_.SavedView.Zoom : document_.Zoom, 10, 500);
  const int32_t fit = preview ? document_.SavedView.FitMode : document_.FitMode;
  const int32_t zk = fit == 1 ? 0x2000 : fit == 2 ? 0x3000 : (fit == 3 || fit == 4) ? 0x1000 : 0;
  // The zoom starts at bit 3 and the fit at bit 12. The limit of 500 keeps them apart, as 500 * 8
  // = 4000 is below 0x1000. A zoom of 100 with fit 1 gives 800 + 8192 = 8992.
  word(82, zoom * 8 + zk);
  table_.Write(dop.data(), dop.size());
  SetTable(layout_.Dop, start);
}

void TWordWriter::WriteSummary() {
  const TDocumentProperties& p = document_.Info.Properties;
  const std::string lastSavedBy = document_.Info.LastSavedBy == p.Author ? std::string() : document_.Info.LastSavedBy;
  // Readers know these strings by position, so the unused places stay null and are written as
  // empty strings. The 18 must agree with the count written below.
  const std::string* strings[18] = {};
  strings[2] = &p.Title;
  strings[3] = &p.Subject;
  strings[4] = &p.Keywords;
  strings[5] = &p.Comments;
  strings[6] = &p.Author;
  strings[7] = &lastSavedBy;
  const int64_t start = table_.Position();
  if (word97_) {
    table_.Word(0xFFFF);
    table_.Word(18);
    table_.Word(0);
    for (const std::string* s : strings) {
      const std::u16string text = s ? Wide(*s).substr(0, 255) : std::u16string();
      table_.Word(static_cast<uint16_t>(text.size()));
      for (char16_t c : text) table_.Word(c);
    }
  } else {
    // 8-bit, in the code page of the FIB's language that readers decode by.
    const int32_t ansi = GetLocaleAnsiCodePage(mainLanguage_);
    // A language without an ANSI code page of its own falls back to Windows-1252.
    const int32_t codePage = ansi > 0 ? ansi : 1252;
    table_.Word(0);
    for (const std::string* s : strings) {
      const std::string text = s ? Utf8ToCodePage(*s, codePage, '?').substr(0, 255) : std::string();
      table_.Byte(static_cast<uint8_t>(text.size()));
      table_.Write(text.data(), text.size());
    }
    const int64_t end = table_.Position();
    table_.Seek(start);
    table_.Word(static_cast<uint16_t>(end - start));
    table_.Seek(end);
  }
  SetTable(layout_.SttbfAssoc, start);
}

}  // namespace tavelmir

namespace tavelmir {

// One property set (the summary information's format id) in one section:
// the code page first, then the strings and the times that are set. Strings
// are in the ANSI code page of the document's language or in Windows-1252,
// as Word writes them, when they all fit; else UTF-16 (code page 1200).
std::vector<uint8_t> TWordWriter::SummaryInformation() const {
  const TDocumentProperties& p = document_.Info.Properties;
  const std::pair<int32_t, const std::string*> strings[] = {
      {2, &p.Title}, {3, &p.Subject}, {4, &p.Author}, {5, &p.Keywords}, {6, &p.Comments}, {8, &document_.Info.LastSavedBy}};
  // Stays in force when neither candidate can hold all the strings; one character that does not
  // fit rules a code page out for the whole set.
  int32_t stringCodePage = 1200;
  for (int32_t candidate : {GetLocaleAnsiCodePage(mainLanguage_), 1252}) {
    bool fits = candidate > 0;
    for (const auto& [id, text] : strings) fits = fits && CanEncodeUtf8(*text, candidate);
    if (fits) {
      stringCodePage = candidate;
      break;
    }
  }
  const bool eightBit = stringCodePage != 1200;
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> properties;
  auto put16 = [](std::vector<uint8_t>& v, int32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  auto put32 = [&](std::vector<uint8_t>& v, int64_t x) {
    put16(v, static_cast<int32_t>(x & 0xFFFF));
    put16(v, static_cast<int32_t>((x >> 16) & 0xFFFF));
  };
  std::vector<uint8_t> codePage;
  put32(codePage, 2);  // VT_I2
  put16(codePage, stringCodePage);
  // Fills the two-byte value up to four bytes, as values must end on a four-byte boundary.
  put16(codePage, 0);
  properties.emplace_back(1, codePage);
  for (const auto& [id, text] : strings) {
    if (text->empty()) continue;
    std::vector<uint8_t> value;
    put32(value, 0x1E);  // VT_LPSTR, in the set's code page
    if (eightBit) {
      const std::string bytes = Utf8ToCodePage(*text, stringCodePage, '?');
      // The length includes the closing zero but not the padding: "Plan" gives 5, and its 13 bytes
      // of type, length and text are padded to 16.
      put32(value, static_cast<int64_t>(bytes.size()) + 1);
      value.insert(value.end(), bytes.begin(), bytes.end());
      value.push_back(0);
    } else {
      const std::u16string wide = Utf16(*text);
      // Counted in bytes, closing zero included: "Plan" gives 2 * 5 = 10.
      put32(value, 2 * (static_cast<int64_t>(wide.size()) + 1));
      for (char16_t c : wide) put16(value, c);
      put16(value, 0);
    }
    while (value.size() % 4) value.push_back(0);
    properties.emplace_back(id, std::move(value));
  }
  const std::pair<int32_t, double> times[] = {
      {11, document_.Info.Printed}, {12, document_.Info.Created}, {13, document_.Info.Modified}};
  for (const auto& [id, time] : times) {
    if (time <= 0) continue;
    std::vector<uint8_t> value;
    put32(value, 0x40);  // VT_FILETIME
    const int64_t ticks = FileTimeOf(time);
    // The low half of the 64-bit time goes first, since put32 writes just 32 bits.
    put32(value, ticks & 0xFFFFFFFF);
    put32(value, (ticks >> 32) & 0xFFFFFFFF);
    properties.emplace_back(id, std::move(value));
  }

  std::vector<uint8_t> section;
  const auto count = static_cast<int64_t>(properties.size());
  put32(section, 0);  // size, set below
  put32(section, count);
  // Offsets count from the section's start, past 8 bytes of header and 8 for each directory entry.
  // With the code page and the title "Plan" the values start at 24 and 32, and the section is 48
  // bytes long.
  int64_t offset = 8 + 8 * count;
  for (const auto& [id, value] : properties) {
    put32(section, id);
    put32(section, offset);
    offset += static_cast<int64_t>(value.size());
  }
  // The values must follow in the order of the directory, which has already fixed their offsets.
  for (const auto& [id, value] : properties) section.insert(section.end(), value.begin(), value.end());
  WriteIntegerLE(section.data(), static_cast<int32_t>(section.size()));

  static constexpr uint8_t kSummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                                   0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
  std::vector<uint8_t> out;
  put16(out, 0xFFFE);  // byte order
  put16(out, 0);       // version
  put32(out, 0x00020006);  // system: Windows, version 6.2
  out.resize(out.size() + 16, 0);  // class id
  put32(out, 1);       // one property set
  out.insert(out.end(), kSummaryFormatId, kSummaryFormatId + 16);
  // The length of everything before the section: 28 bytes up to and including the set count, 16
  // for the format id and 4 for this offset. A change to the header changes it.
  put32(out, 48);      // its offset
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

}  // namespace tavelmir
