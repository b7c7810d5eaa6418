// MS Word reader, content: bookmarks, fonts, summary strings, the style
// sheet, effective formats, characters, fields, notes, header and footer
// stories, sections and pictures.

#include <algorithm>
#include <cstring>

#include "foundation/Memory.h"
#include "formats/word/WordReaderState.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Marks that no event is left: ComputeNextEvent starts from it and keeps the smallest position
// found, so HandleEvents returns at once for every position below it.
constexpr int32_t kNoEvent = 0x1FFFFFFF;
// BasedOn links come from the file and may form a loop, so each walk along them stops after this
// many styles.
constexpr int kMaxStyleDepth = 32;


// Tests two ranges of slot numbers, so it depends on the order in which the slots are declared. A
// slot inserted inside either range is treated as a toggle as well.
bool IsToggleSlot(int slot) { return (slot >= csBold && slot <= csDoubleStrike) || (slot >= csSmallCaps && slot <= csEngrave); }

// Merges a run's slot onto the value accumulated so far; toggles 128 and 129
// take the style's value and the opposite of the accumulated one.
int32_t MergeSlot(int slot, int32_t accumulated, int32_t value, int32_t styleValue) {
  // kMixed means "not set at this level", so what lower levels gave stays in force.
  if (value == kMixed) return accumulated;
  if (IsToggleSlot(slot)) {
    if (value == 128) return styleValue != kMixed ? styleValue : accumulated;
    // The mask drops bit 7 before the flip, so an accumulated 1 or 129 gives 0, and an accumulated
    // 0 or 128 gives 1.
    if (value == 129) return (accumulated & 0x7F) ^ 1;
  }
  return value;
}

// A read past the end gives 0 instead of failing. Callers lean on this: a missing count reads as
// zero entries. Long below keeps the same rule, and its result is signed.
int32_t Word(const std::vector<uint8_t>& b, size_t at) { return at + 2 <= b.size() ? ReadWordLE(b.data() + at) : 0; }
int32_t Long(const std::vector<uint8_t>& b, size_t at) { return at + 4 <= b.size() ? ReadIntegerLE(b.data() + at) : 0; }

// Counts in 16-bit units, and the caller must have 2 * maxChars bytes available. The name ends at
// a zero unit or at maxChars. Each surrogate unit is replaced on its own, so a pair becomes two
// U+FFFD characters.
std::string Utf16Name(const uint8_t* p, size_t maxChars) {
  std::string out;
  for (size_t i = 0; i < maxChars; ++i) {
    char32_t c = ReadWordLE(p + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

std::string ByteName(const uint8_t* p, size_t maxChars) {
  size_t n = 0;
  while (n < maxChars && p[n] != 0) ++n;
  return CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(p), n), 1252);
}

}  // namespace

// ---- modifier context ----

bool TWordReader::FontOfFtc(int32_t ftc, int32_t& fontIndex) {
  // fontMap_ gets one entry for each font record in ReadFonts, so that must run before any lookup.
  // On failure fontIndex is left untouched.
  if (ftc < 0 || ftc >= static_cast<int32_t>(fontMap_.size())) return false;
  fontIndex = fontMap_[ftc];
  return true;
}

// standardFont_ is set in ReadStyleSheet when the style sheet names a known font; a negative value
// means there is none.
int32_t TWordReader::DefaultFont() { return standardFont_ >= 0 ? standardFont_ : FormatDefaults().Char[csFont]; }

// Turns a style number of the file into an index into content_.Styles. An unknown number falls
// back to index 0, which exists once ReadStyleSheet has run because it adds a style when the file
// has none.
int32_t TWordReader::ParagraphStyle(int32_t istd, TParFormat& format) {
  int32_t index = 0;
  for (size_t i = 0; i < content_.Styles.size(); ++i)
    if (content_.Styles[i].FileNumber == istd) {
      index = static_cast<int32_t>(i);
      break;
    }
  // styleFullPar_ is filled only at the end of ReadStyleSheet, so a call made before that gets the
  // default format.
  if (index < static_cast<int32_t>(styleFullPar_.size())) format = styleFullPar_[index];
  else format = FormatDefaults().Par;
  format[psStyle] = index;
  return index;
}

void TWordReader::ParagraphStyleChanged(int32_t styleIndex) {
  // A style set inside a paragraph's properties restarts its character runs
  // from the style's character format (only the highlight and language stay).
  // Text already read keeps its code page: a font of a non-Western set stays,
  // in the style's face when the style names one.
  TWordParagraph& p = Current();
  // An item is kept only when its font index is valid and its character set maps to a code page
  // other than 1252. The loop over font items further down indexes content_.Fonts without a check,
  // and relies on this one.
  auto keepsCodePage = [this](const TWordItem& it) {
    if (it.Kind != csFont || it.Value < 0 || it.Value >= static_cast<int32_t>(content_.Fonts.size())) return false;
    const std::optional<int32_t> page = CodePageOfCharset(content_.Fonts[static_cast<size_t>(it.Value)].Charset);
    return page && *page != 1252;
  };
  p.Items.erase(std::remove_if(p.Items.begin(), p.Items.end(),
                               [&](const TWordItem& it) {
                                 return it.Kind < kCharSlotCount && it.Kind != csHighlight && it.Kind != csLanguage &&
                                        !keepsCodePage(it);
                               }),
                p.Items.end());
  const bool known = styleIndex >= 0 && styleIndex < static_cast<int32_t>(styleFullChar_.size());
  if (known) {
    const TCharFormat& c = styleFullChar_[styleIndex];
    if (c[csFont] != kMixed)
      for (TWordItem& it : p.Items)
        if (it.Kind == csFont)
          it.Value = content_.CharsetVariant(c[csFont], content_.Fonts[static_cast<size_t>(it.Value)].Charset);
    // The style's slots go in at offset 0 and ahead of the kept items. Where two items share an
    // offset the later one counts, so a kept font, highlight or language still overrides the
    // style.
    std::vector<TWordItem> head;
    for (int i = 0; i < kCharSlotCount; ++i)
      if (i != csHighlight && i != csLanguage && c[i] != kMixed) head.push_back({0, i, c[i]});
    p.Items.insert(p.Items.begin(), head.begin(), head.end());
  }
  // The next emission compares with what the items now give.
  const TCharFormat& d = FormatDefaults().Char;
  // Rebuilds emitted_ from the defaults and then the items in order, the last one winning. With
  // the old values left in place, EmitCharChanges would take a slot whose item was just erased as
  // already written and leave it out.
  for (int i = 0; i < kCharSlotCount; ++i) emitted_[i] = d[i];
  for (const TWordItem& it : p.Items)
    if (it.Kind >= 0 && it.Kind < kCharSlotCount) emitted_[it.Kind] = it.Value;
}

bool TWordReader::CharacterStyle(int32_t istd, TCharFormat& format) {
  int32_t index = -1;
  for (size_t i = 0; i < charStyles_.size(); ++i)
    if (charStyles_[i].FileNumber == istd) index = static_cast<int32_t>(i);
  if (index < 0) return false;
  // tocDepth_ counts the open fields of type 13, kept by HandleSpecial. While one is open,
  // built-in style 85 is refused and format stays as it was.
  if (charStyles_[index].BuiltIn == 85 && tocDepth_ > 0) return false;
  // The style's slots over those of its based-on chain.
  std::vector<int32_t> chain;
  // The chain runs from the style to its root and is applied backwards, so a derived style
  // overwrites what its base set. Slots that no style in the chain sets keep the value the caller
  // passed in.
  for (int32_t s = index; s >= 0 && static_cast<int>(chain.size()) < kMaxStyleDepth; s = charStyles_[s].BasedOn)
    chain.push_back(s);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (int i = 0; i < kCharSlotCount; ++i)
      if (charStyles_[*it].Char[i] != kMixed) format[i] = charStyles_[*it].Char[i];
  return true;
}

int32_t TWordReader::RegisterTabTable(const std::vector<TWordTabStop>& stops) {
  return content_.RegisterTabTable(stops);
}

std::vector<TWordTabStop> TWordReader::TabTable(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(content_.TabTables.size())) return {};
  return content_.TabTables[index];
}

// Follows ilfo to a list id in listOverrides_, then finds that list's level in listData_ and
// copies out its paragraph modifiers. It returns false, with grpprl untouched, when the override,
// list or level is not there or the data ends early.
bool TWordReader::ListLevelModifiers(int32_t ilfo, int32_t level, std::vector<uint8_t>& grpprl) {
  const int32_t lfoCount = Long(listOverrides_, 0);
  // ilfo counts from 1, and the 16-byte entries follow a 4-byte count. For ilfo 3 the entry starts
  // at 4 + 2 * 16 = 36 and ends at 52, which must lie within the table.
  if (ilfo < 1 || ilfo > lfoCount || 4 + static_cast<size_t>(ilfo) * 16 > listOverrides_.size()) return false;
  const int32_t lsid = Long(listOverrides_, 4 + static_cast<size_t>(ilfo - 1) * 16);
  const int32_t lists = Word(listData_, 0);
  if (2 + static_cast<size_t>(lists) * 28 > listData_.size()) return false;
  size_t at = 2 + static_cast<size_t>(lists) * 28;  // the levels follow the LSTFs
  // Level records differ in length and follow one another without an index, so the levels of all
  // earlier lists have to be stepped over to reach the wanted one.
  for (int32_t l = 0; l < lists; ++l) {
    const size_t lstf = 2 + static_cast<size_t>(l) * 28;
    // Bit 0 of byte 26 marks a list that stores a single level instead of nine. Taking the wrong
    // count would misplace every level that follows.
    const int levels = (listData_[lstf + 26] & 1) ? 1 : 9;
    const bool wanted = Long(listData_, lstf) == lsid;
    for (int v = 0; v < levels; ++v) {
      if (at + 28 > listData_.size()) return false;
      const size_t papx = listData_[at + 25];
      const size_t chpx = listData_[at + 24];
      const size_t papxAt = at + 28;
      // A level is 28 fixed bytes, the paragraph modifiers, the character modifiers, then a
      // counted 16-bit text. With papx 10, chpx 4 and 3 characters, the text is at at + 42 and the
      // next level at at + 50.
      const size_t textAt = papxAt + papx + chpx;
      if (textAt + 2 > listData_.size()) return false;
      const size_t next = textAt + 2 + 2 * static_cast<size_t>(ReadWordLE(listData_.data() + textAt));
      if (wanted && v == level) {
        grpprl.assign(listData_.begin() + static_cast<std::ptrdiff_t>(papxAt),
                      listData_.begin() + static_cast<std::ptrdiff_t>(papxAt + papx));
        return true;
      }
      at = next;
    }
    // The list was found but has no such level, for example level 3 of a single-level list, so
    // searching further is pointless.
    if (wanted) return false;
  }
  return false;
}

// ---- tables read before the text ----

void TWordReader::ReadBookmarks() {
  LoadWordTable(bookmarkNames_, layout_->SttbfBkmk);
  LoadWordTable(tables_[0], layout_->PlcfBkf);
  LoadWordTable(tables_[1], layout_->PlcfBkl);
  // The end table holds bare 4-byte positions, one more than there are bookmarks: 12 bytes mean 2
  // bookmarks, and anything under 8 bytes means none.
  const int32_t count = tables_[1].size() >= 8 ? static_cast<int32_t>(tables_[1].size() / 4) - 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    TWordField f;
    f.Kind = wfBookmark;
    f.Text = ReadSttbString(bookmarkNames_, i, isWord97_);
    // Bookmark i of the file is found again through bookmarkFields_[i]. The field is neither begun
    // nor ended yet; HandleEvents places it when the text reaches its positions.
    bookmarkFields_.push_back(static_cast<int32_t>(content_.Fields.size()));
    content_.Fields.push_back(std::move(f));
  }
}

void TWordReader::ReadFonts() {
  std::vector<uint8_t> t;
  LoadWordTable(t, layout_->Sttbfffn);
  if (t.empty()) return;
  size_t at;
  size_t limit = t.size();
  int32_t count = 0x7FFFFFFF;
  // Word 97 stores the number of fonts and the records start at byte 4. The older form stores the
  // table's size in bytes and the records start at byte 2, so there only the limit ends the loop.
  if (isWord97_) {
    count = Word(t, 0);
    at = 4;
  } else {
    limit = std::min<size_t>(limit, static_cast<size_t>(Word(t, 0)));
    at = 2;
  }
  for (int32_t n = 0; n < count && at < limit; ++n) {
    // The length byte does not count itself, so size is at least 1 and the loop always moves on.
    const size_t size = static_cast<size_t>(t[at]) + 1;
    if (at + size > limit) break;
    const uint8_t* e = t.data() + at;
    std::string name, alternate;
    const uint8_t altOffset = size > 5 ? e[5] : 0;
    if (isWord97_) {
      if (size > 40) {
        // The name area starts at byte 40, and altOffset counts characters within it, not bytes. A
        // record of 60 bytes has room for 10 characters; with altOffset 6 the alternate name
        // starts at byte 52 and has at most 4.
        const size_t chars = (size - 40) / 2;
        name = Utf16Name(e + 40, chars);
        if (altOffset > 0 && altOffset < chars) alternate = Utf16Name(e + 40 + 2 * altOffset, chars - altOffset);
      }
    } else if (size > 6) {
      const size_t chars = size - 6;
      name = ByteName(e + 6, chars);
      if (altOffset > 0 && altOffset < chars) alternate = ByteName(e + 6 + altOffset, chars - altOffset);
    }
    // No installed-font list to consult: the main name stands unless it is empty.
    if (name.empty()) name = alternate;
    const uint8_t charset = size > 4 ? e[4] : 0;
    // Every record adds an entry, even one whose name is empty, because fonts are referred to by
    // their position in this table.
    fontMap_.push_back(content_.RegisterFont(name, charset, size > 1 ? e[1] : 0));
    at += size;
  }
}

void TWordReader::ReadSummary() {
  std::vector<uint8_t> t;
  LoadWordTable(t, layout_->SttbfAssoc);
  if (t.empty()) return;
  std::string* targets[6] = {&content_.Summary.Title,    &content_.Summary.Subject, &content_.Summary.Keywords,
                             &content_.Summary.Comments, &content_.Summary.Author,  &content_.Summary.LastSavedBy};
  for (int i = 0; i < 6; ++i) {
    // Strings 2 to 7 of the table go to the six targets in order. An empty string leaves the
    // target's present value alone.
    std::string s = ReadSttbString(t, i + 2, isWord97_);
    if (!s.empty()) *targets[i] = std::move(s);
  }
}

// Works in stages: find the records, create a style for each usable one, fill the styles in, then
// compute the full formats. A style may be based on one stored later, so every list index must be
// fixed before the links are resolved.
void TWordReader::ReadStyleSheet() {
  std::vector<uint8_t> t;
  LoadWordTable(t, layout_->Stshf);
  struct TStd {
    size_t At = 0;    // first byte after the size word
    size_t Size = 0;
  };
  std::vector<TStd> stds;
  content_.HasStyleSheet = !t.empty();
  if (t.size() >= 2) {
    const size_t cbStshi = Word(t, 0);
    // Size of the fixed part at the head of each style record; the style's name starts right after
    // it.
    const size_t baseInFile = Word(t, 4);
    // The standard font, for text whose styles and runs name none (Word 2007
    // leaves Calibri there and nowhere else).
    int32_t font = -1;
    // FontOfFtc needs the font table, so ReadFonts has to come before this. A font number it does
    // not know leaves standardFont_ unchanged.
    if (cbStshi >= 14 && t.size() >= 16 && FontOfFtc(Word(t, 14), font)) standardFont_ = font;
    size_t at = 2 + cbStshi;
    while (at + 2 <= t.size()) {
      const size_t size = Word(t, at);
      at += 2;
      if (at + size > t.size()) break;
      // Records of size 0 are stored too, because a record's position in stds is the style number
      // that the rest of the file uses.
      stds.push_back({at, size});
      at += size;
    }
    for (int pass = 0; pass < 2; ++pass) {
      const int sgcWanted = pass == 0 ? 1 : 2;
      for (size_t i = 0; i < stds.size(); ++i) {
        // The three words read from a record below need 6 bytes; a shorter record is an unused
        // style number.
        if (stds[i].Size < 6) continue;
        const uint8_t* s = t.data() + stds[i].At;
        if ((ReadWordLE(s + 2) & 15) != sgcWanted) continue;
        TWordStyle style;
        style.FileNumber = static_cast<int32_t>(i);
        const int32_t sti = ReadWordLE(s) & 0xFFF;
        style.BuiltIn = sti != 4094 && sti < 91 ? sti : -1;
        // All slots start as kMixed, so after reading, a style holds only what it sets itself and
        // the rest can be inherited.
        style.Par = MixedParFormat();
        style.Char = MixedCharFormat();
        (sgcWanted == 1 ? content_.Styles : charStyles_).push_back(std::move(style));
      }
    }
    auto indexOf = [](const std::vector<TWordStyle>& list, int32_t istd) {
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].FileNumber == istd) return static_cast<int32_t>(i);
      return -1;
    };
    // Pass 2: paragraph styles twice, so that based-on tab tables are final.
    for (int visit = 0; visit < 3; ++visit) {
      const bool paragraphs = visit < 2;
      std::vector<TWordStyle>& list = paragraphs ? content_.Styles : charStyles_;
      for (TWordStyle& style : list) {
        const TStd& d = stds[static_cast<size_t>(style.FileNumber)];
        const uint8_t* s = t.data() + d.At;
        const size_t end = d.At + d.Size;
        const int32_t istdBase = ReadWordLE(s + 2) >> 4;
        // The base is looked up in the same list only. The number 4095, an unused number or a
        // style of the other kind gives -1, which makes this style a root.
        style.BasedOn = istdBase == 4095 ? -1 : indexOf(list, istdBase);
        // A style based on itself would send each walk along the chain round to the depth limit,
        // so it becomes a root.
        if (style.BasedOn == indexOf(list, style.FileNumber)) style.BasedOn = -1;
        // Unlike BasedOn, this stays a style number of the file and is not turned into a list
        // index.
        style.Next = ReadWordLE(s + 4) >> 4;
        size_t at = d.At + baseInFile;
        std::string name;
        if (isWord97_) {
          // A record cut off in its name is left as created: no name, no formats of its own, but
          // with its links set.
          if (at + 2 > end) continue;
          const size_t chars = Word(t, at);
          if (at + 2 + 2 * chars > end) continue;
          name = Utf16Name(t.data() + at + 2, chars);
          // Steps over the length word, the characters and the terminator; the modifier blocks
          // come next.
          at += 2 + 2 * chars + 2;
        } else {
          if (at + 1 > end) continue;
          const size_t chars = t[at];
          if (at + 1 + chars > end) continue;
          name = ByteName(t.data() + at + 1, chars);
          at += 1 + chars + 1;
        }
        const size_t comma = name.find(',');
        // Only the part before the first comma is kept, so "Body,b" becomes "Body". A built-in
        // style takes its name from BuiltInStyleName in any case.
        if (comma != std::string::npos) name.resize(comma);
        style.Name = style.BuiltIn >= 0 ? BuiltInStyleName(style.BuiltIn) : name;
        // Fetches the next modifier block: a length word, then that many bytes. Blocks start at
        // even distances from the start of the record, so at moves up by one when odd. A paragraph
        // style has a paragraph block and then a character block, a character style just the
        // latter, so the order of the calls matters.
        auto nextUpx = [&](const uint8_t*& data, int32_t& length) {
          if ((at - d.At) & 1) ++at;
          if (at + 2 > end) return false;
          const size_t cb = Word(t, at);
          if (at + 2 + cb > end) return false;
          data = t.data() + at + 2;
          length = static_cast<int32_t>(cb);
          at += 2 + cb;
          return true;
        };
        const uint8_t* data = nullptr;
        int32_t length = 0;
        if (paragraphs) {
          if (nextUpx(data, length)) {
            TWordParMode mode;
            mode.StyleSheet = true;
            mode.HasBasedOn = style.BasedOn >= 0;
            if (mode.HasBasedOn) {
              // The based-on chain's first tab table.
              int32_t tab = -1;
              int depth = 0;
              for (int32_t b = style.BasedOn; b >= 0 && depth < kMaxStyleDepth; b = list[b].BasedOn, ++depth)
                if (list[b].Par[psTabTable] != kMixed) {
                  tab = list[b].Par[psTabTable];
                  break;
                }
              mode.BasedOnTabTable = tab;
            }
            TWordParProps props;
            ApplyParModifiers(data, length, props, isWord97_, mode, *this);
            for (int i = 0; i < kParSlotCount; ++i) style.Par[i] = props[i];
            // The style index is not a property to inherit; ComputeStyleFormats writes each
            // style's own.
            style.Par[psStyle] = kMixed;
          }
        }
        if (nextUpx(data, length)) {
          TWordCharProps props;
          ApplyCharModifiers(data, length, props, isWord97_, *this);
          for (int i = 0; i < kCharSlotCount; ++i) style.Char[i] = props[i];
        }
        // Only a root style gets a size filled in. A derived style without one stays unset, so
        // that it takes its base's size.
        if (paragraphs && style.BasedOn < 0 && style.Char[csSize] == kMixed) style.Char[csSize] = 20;
      }
    }
  }
  // Guarantees at least one paragraph style, so that index 0 can serve as the fallback for unknown
  // style numbers.
  if (content_.Styles.empty()) {
    TWordStyle normal;
    normal.Name = BuiltInStyleName(0);
    normal.BuiltIn = 0;
    normal.Par = FormatDefaults().Par;
    normal.Char = FormatDefaults().Char;
    content_.Styles.push_back(normal);
  }
  // Waits until all styles are read, because a based-on chain may lead to any place in the list.
  styleFullPar_.resize(content_.Styles.size());
  styleFullChar_.resize(content_.Styles.size());
  for (size_t i = 0; i < content_.Styles.size(); ++i)
    ComputeStyleFormats(static_cast<int32_t>(i), styleFullPar_[i], styleFullChar_[i], false);
}

void TWordReader::ComputeStyleFormats(int32_t index, TParFormat& par, TCharFormat& chr, bool) {
  std::vector<int32_t> chain;
  for (int32_t s = index; s >= 0 && static_cast<int>(chain.size()) < kMaxStyleDepth; s = content_.Styles[s].BasedOn)
    chain.push_back(s);
  par = FormatDefaults().Par;
  chr = FormatDefaults().Char;
  // These two replace the general defaults before the chain is applied, so any style that sets a
  // size or font still wins.
  chr[csSize] = 20;
  chr[csFont] = DefaultFont();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TWordStyle& s = content_.Styles[*it];
    for (int i = 0; i < kParSlotCount; ++i)
      if (s.Par[i] != kMixed) par[i] = s.Par[i];
    // The inherited value also serves as the style value: 128 keeps what the base gave and 129
    // flips it. A base with bold 1 and a derived style with 129 gives 0.
    for (int i = 0; i < kCharSlotCount; ++i) chr[i] = MergeSlot(i, chr[i], s.Char[i], chr[i]);
  }
  for (int i = 0; i < kCharSlotCount; ++i)
    if (IsToggleSlot(i)) chr[i] &= 1;
  par[psStyle] = index;
}

// ---- effective formats ----

void TWordReader::ComputeFormats(int flags) {
  // The flags choose what is computed: 1 the paragraph format, 2 the character format, 4 the
  // picture scale. The parts are independent, and what is not asked for keeps its last values.
  if (flags & 1) {
    const TParFormat& d = FormatDefaults().Par;
    for (int i = 0; i < kParSlotCount; ++i) effPar_[i] = d[i];
    // Table and list state is cleared by hand, so that a paragraph that sets none of it does not
    // keep what the previous one had.
    effPar_[wpInTable] = effPar_[wpRowEnd] = effPar_[wpListLevel] = 0;
    for (int i = 0; i < kWordParSlotCount; ++i) {
      // The run already contains its style's values, so just two layers are needed here, with the
      // piece's modifiers over the run's.
      if (runPar_[i] != kMixed) effPar_[i] = runPar_[i];
      if (pieceHasModifiers_ && piecePar_[i] != kMixed) effPar_[i] = piecePar_[i];
    }
  }
  if (flags & 2) {
    const TCharFormat& d = FormatDefaults().Char;
    for (int i = 0; i < kCharSlotCount; ++i) effChar_[i] = d[i];
    effChar_[csSize] = 20;
    effChar_[csFont] = DefaultFont();
    effChar_[csLanguage] = FibWord(6);
    effChar_.SetReaderDefaults();
    for (int i = 0; i < kCharSlotCount; ++i) {
      // Three layers in order: style, run, piece. For the last two, 128 means the character
      // style's value and 129 flips what has built up so far. With bold 1 in the style, a run
      // value of 129 gives 0 and 128 gives 1.
      effChar_[i] = MergeSlot(i, effChar_[i], styleChar_[i], effChar_[i]);
      effChar_[i] = MergeSlot(i, effChar_[i], runChar_[i], styleChar_[i]);
      if (pieceHasModifiers_) effChar_[i] = MergeSlot(i, effChar_[i], pieceChar_[i], styleChar_[i]);
    }
    for (int i = kCharSlotCount; i < kWordCharSlotCount; ++i) {
      if (runChar_[i] != kMixed) effChar_[i] = runChar_[i];
      if (pieceHasModifiers_ && pieceChar_[i] != kMixed) effChar_[i] = pieceChar_[i];
    }
    // 128 or 129 can remain when the style layer itself holds such a value. Taking bit 0 turns 128
    // into 0 and 129 into 1, so that plain on or off is emitted.
    for (int i = 0; i < kCharSlotCount; ++i)
      if (IsToggleSlot(i) && (effChar_[i] == 128 || effChar_[i] == 129)) effChar_[i] &= 1;
    // Has to follow the merging, since it may replace the font that came out of it.
    AdjustFontToCodePage();
  }
  if (flags & 4) {
    // 0 stands for "no override"; ReadPicture uses these values only when they are above 0.
    effScale_.X = pieceScale_.X != kMixed ? pieceScale_.X : 0;
    effScale_.Y = pieceScale_.Y != kMixed ? pieceScale_.Y : 0;
  }
}

// Gives the run a font whose character set agrees with the code page its text was read in. It is
// called again after the format is computed, and then changes nothing once the two agree.
void TWordReader::AdjustFontToCodePage() {
  if (!isWord97_ || runCodePage_ == 0) return;
  const int32_t font = effChar_[csFont];
  if (font < 0 || font >= static_cast<int32_t>(content_.Fonts.size())) return;
  const uint8_t charset = content_.Fonts[font].Charset;
  const std::optional<int32_t> fontPage = CodePageOfCharset(charset);
  if (fontPage && *fontPage == runCodePage_) return;
  if (!fontPage && runCodePage_ == 1252) return;  // default and OEM sets read as Western
  const uint8_t wanted = CharsetOfCodePage(runCodePage_).value_or(kAnsiCharset);
  // Runs switch code pages often; the font table only grows, so an answer stays right.
  if (variantCache_[0] != font || variantCache_[1] != wanted)
    variantCache_ = {font, wanted, content_.CharsetVariant(font, wanted)};
  effChar_[csFont] = variantCache_[2];
}

// Writes items just for the slots that differ from the last ones written, then records the new
// state. Anything else that writes or removes format items must keep emitted_ in step.
void TWordReader::EmitCharChanges() {
  for (int i = 0; i < kCharSlotCount; ++i)
    if (effChar_[i] != emitted_[i]) AppendItem(i, effChar_[i]);
  for (int i = 0; i < kCharSlotCount; ++i) emitted_[i] = effChar_[i];
}

// An item's offset is the length of the text at the time of the call, so an item that applies to a
// character must be added before that character. A paragraph index out of range, such as -1 for
// "the one before" the first, falls back to the current paragraph.
void TWordReader::AppendItemTo(int32_t paragraph, int32_t kind, int32_t value) {
  if (paragraph < 0 || paragraph >= static_cast<int32_t>(content_.Paragraphs.size())) paragraph = CurrentIndex();
  TWordParagraph& p = content_.Paragraphs[paragraph];
  p.Items.push_back({static_cast<int32_t>(p.Text.size()), kind, value});
}

void TWordReader::AppendItem(int32_t kind, int32_t value) { AppendItemTo(CurrentIndex(), kind, value); }

// The item marks the byte that follows as a code, not as an ordinary character of the same value.
// Adding the byte first would leave the item pointing one place too far.
void TWordReader::AppendCode(uint8_t code) {
  AppendItem(wiCode, code);
  Current().Text += static_cast<char>(code);
}

// ---- paragraphs ----

void TWordReader::StartParagraph(int32_t cp) {
  // When cp lies outside the current piece, the formats already in force are used as they are.
  const int32_t k = cp - pieceCp_;
  if (k >= 0 && k < static_cast<int32_t>(pieceText_.size())) {
    // Turns a character position into a file offset: with pieceFc_ 2048 and k 5, two-byte text
    // gives 2058 and eight-bit text 2053.
    if (SeekParagraphRun(pieceFc_ + static_cast<int64_t>(k) * (pieceEightBit_ ? 1 : 2))) ComputeFormats(1 | 2);
  }
  TWordParagraph& p = Current();
  for (int i = 0; i < kParSlotCount; ++i) p.Format[i] = effPar_[i];
  AdjustFontToCodePage();
  // A fresh paragraph needs only the slots that differ from the defaults. One that already has
  // content, as after the end of a field, gets every slot written out, since earlier items in it
  // may have set anything.
  const bool empty = p.Text.empty() && p.Items.empty();
  const TCharFormat& d = FormatDefaults().Char;
  for (int i = 0; i < kCharSlotCount; ++i)
    if (!empty || effChar_[i] != d[i]) AppendItem(i, effChar_[i]);
  for (int i = 0; i < kCharSlotCount; ++i) emitted_[i] = effChar_[i];
}

void TWordReader::EndParagraph(bool withMark) {
  // Counted before the paragraph mark is added, so the mark is left out of the total while other
  // codes within the text are counted.
  content_.CharCount += static_cast<int64_t>(Current().Text.size());
  if (withMark) AppendCode(tcParagraphEnd);
  content_.Paragraphs.emplace_back();
  content_.Paragraphs.back().Format = FormatDefaults().Par;
  // Without this reset, a following paragraph whose formats are not computed afresh would take
  // over the bullet, because StartParagraph copies effPar_.
  effPar_[psBullet] = FormatDefaults().Par[psBullet];
}

// ---- characters ----

void TWordReader::HandleCharacter(uint8_t ch, int32_t cp) {
  // Between a field's begin mark and its separator, text goes into fieldCode_ and not into the
  // document; control characters are dropped.
  if (inFieldCode_) {
    if (ch >= 32) fieldCode_ += static_cast<char>(ch);
    return;
  }
  if (skipPlainField_) {
    // Skipping starts at a character 19 that carries no special mark. It stops at the separator,
    // so the field's result is kept as text, or at the end mark when there is no result.
    if (ch == 20 || ch == 21) skipPlainField_ = false;
    return;
  }
  switch (ch) {
    case 19:
      skipPlainField_ = true;
      return;
    case 7:
      // A cell mark outside a table is dropped. Inside one, the mark that ends a row ends the
      // paragraph and any other becomes a tab, so a table row turns into one paragraph.
      if (effPar_[wpInTable] != 1) return;
      if (effPar_[wpRowEnd] == 1) EndParagraph(true);
      else AppendCode(tcTab);
      StartParagraph(cp + 1);
      return;
    case 9: AppendCode(tcTab); return;
    case 11: AppendCode(tcLineBreak); return;
    case 12: {
      bool sectionEnd = false;
      // The character ends a section if a section other than the last stops right after it. With
      // boundaries 0, 100 and 250, one at 99 starts a new section, while one at 249 is a page
      // break. Outside the main text it is always a page break.
      for (int32_t i = 0; i < sectionPlc_.Count() && !sectionEnd; ++i)
        sectionEnd = sectionPlc_.Position(i + 1) == cp + 1 && i + 1 < sectionPlc_.Count();
      if (story_ == wsMain && sectionEnd) NewSectionAt(cp + 1);
      else AppendCode(tcPageBreak);
      return;
    }
    case 13:
      EndParagraph(true);
      StartParagraph(cp + 1);
      return;
    case 14: AppendCode(tcColumnBreak); return;
    case 30: AppendCode(tcNonBreakingHyphen); return;
    case 31: AppendCode(tcOptionalHyphen); return;
    case 150: AppendCode(tcEnDash); return;
    case 151: AppendCode(tcEmDash); return;
    case 160: AppendCode(tcNonBreakingSpace); return;
    default: break;
  }
  if (ch < 32) return;  // 19-21 without special mark, and other controls
  Current().Text += static_cast<char>(ch);
}

// The field table counts from the start of its story, so the story's base is taken off first. The
// result is 255 when no entry lies at that position.
int32_t TWordReader::FieldTypeAt(int32_t cp) {
  const int32_t inStory = cp - StoryBase(story_);
  for (int32_t i = fieldPlc_.Count() - 1; i >= 0; --i)
    if (fieldPlc_.Position(i) == inStory) return fieldPlc_.Data(i)[1];
  return 255;
}

void TWordReader::HandleSpecial(uint8_t ch, int32_t cp) {
  switch (ch) {
    case 1:
      if (!inFieldCode_) ReadPicture();
      return;
    case 2: {
      if (inFieldCode_) return;
      TWordField f;
      f.Kind = wfNoteNumber;
      const int32_t index = static_cast<int32_t>(content_.Fields.size());
      content_.Fields.push_back(f);
      AppendItem(wiFieldBegin, index);
      AppendCode(tcNoteNumber);
      AppendItem(wiFieldEnd, index);
      content_.Fields[index].Begun = content_.Fields[index].Ended = true;
      return;
    }
    case 19:
      // Field stays -1 until the separator is met. That is how the other marks tell whether the
      // code is still being read.
      fieldStack_.push_back({-1, cp});
      fieldCode_.clear();
      inFieldCode_ = true;
      return;
    case 20: {
      inFieldCode_ = false;
      // A separator without a begin mark, or a second one in the same field, is ignored.
      if (fieldStack_.empty() || fieldStack_.back().Field >= 0) return;
      TWordField f;
      f.Kind = wfCode;
      // The type is looked up at the field's begin mark, whose position was stored for this
      // purpose, and not at the separator.
      f.WordType = FieldTypeAt(fieldStack_.back().BeginCp);
      f.Text = CodePageToUtf8(fieldCode_, 1252);
      const int32_t index = static_cast<int32_t>(content_.Fields.size());
      f.Begun = true;
      content_.Fields.push_back(std::move(f));
      AppendItem(wiFieldBegin, index);
      openFields_.push_back(index);
      fieldStack_.back().Field = index;
      if (content_.Fields[index].WordType == 13) ++tocDepth_;
      return;
    }
    case 21: {
      inFieldCode_ = false;
      if (fieldStack_.empty()) return;
      const int32_t index = fieldStack_.back().Field;
      fieldStack_.pop_back();
      // A field without a separator never got an entry in content_.Fields, so there is nothing to
      // close.
      if (index >= 0) {
        // When the field's result ended with a paragraph mark, the current paragraph is still
        // empty. The end then goes into the paragraph before it, so that the field does not reach
        // into the next one.
        const int32_t target = (!Current().Text.empty() || content_.Paragraphs.size() == 1) ? CurrentIndex()
                                                                                           : CurrentIndex() - 1;
        AppendItemTo(target, wiFieldEnd, index);
        content_.Fields[index].Ended = true;
        openFields_.erase(std::remove(openFields_.begin(), openFields_.end(), index), openFields_.end());
        if (content_.Fields[index].WordType == 13 && tocDepth_ > 0) --tocDepth_;
      }
      // The field code of an enclosing field goes on being read.
      if (!fieldStack_.empty() && fieldStack_.back().Field < 0) inFieldCode_ = true;
      // No paragraph begins here: the call writes the formats in force after the end mark, so that
      // the following text does not run on in those of the field's result.
      StartParagraph(cp + 1);
      return;
    }
    default: break;
  }
  if (inFieldCode_) {
    if (ch >= 32) fieldCode_ += static_cast<char>(ch);
    return;
  }
  const int32_t symbol = runChar_[wcSymbol];
  const bool symbolChar = ch == 9 || ch == 13 || ch == 17 || ch == 18 || ch == 31 || ch == 32 || ch == 40 || ch >= 42;
  if (symbolChar && symbol != kMixed && ((static_cast<uint32_t>(symbol) >> 16) & 0xFFFF) > 31) {
    // The upper 16 bits hold the character code. For 0xF0B70000 the code is 0xF0B7, so the field
    // text says SYMBOL 61623 and the byte placed in the text is 0xB7.
    const uint32_t code = (static_cast<uint32_t>(symbol) >> 16) & 0xFFFF;
    TWordField f;
    f.Kind = wfCode;
    f.WordType = 57;
    const int32_t font = effChar_[csFont];
    const std::string fontName =
        font >= 0 && font < static_cast<int32_t>(content_.Fonts.size()) ? content_.Fonts[font].Name : "";
    f.Text = "SYMBOL " + std::to_string(code) + " \\f \"" + fontName + "\"";
    f.Begun = f.Ended = true;
    const int32_t index = static_cast<int32_t>(content_.Fields.size());
    content_.Fields.push_back(std::move(f));
    AppendItem(wiFieldBegin, index);
    Current().Text += static_cast<char>(code & 0xFF);
    AppendItem(wiFieldEnd, index);
    return;
  }
  // Structural marks flagged special without a symbol keep their meaning.
  if (ch == 7 || ch == 9 || ch == 11 || ch == 12 || ch == 13 || ch == 14) HandleCharacter(ch, cp);
}

// ---- position events ----

void TWordReader::ComputeNextEvent(int32_t from) {
  // Finds the smallest position at or after `from` in the tables that matter to the current story.
  // HandleEvents can then pass over all characters before it with a single comparison.
  int32_t next = kNoEvent;
  // Positions in the note text and header tables count from the start of their own story; these
  // bases turn them into document positions. The other tables are compared as stored.
  const int32_t bases[7] = {0, 0, 0, StoryBase(wsFootnotes), 0, StoryBase(wsEndnotes), StoryBase(wsHeaders)};
  for (int t = 0; t < 6; ++t) {
    if (t == 3 && story_ != wsFootnotes) continue;
    if (t == 5 && story_ != wsEndnotes) continue;
    if (plcs_[t].Count() == 0) continue;
    // For bookmark ends and note texts the closing position is an event of its own, so one more
    // position is looked at than there are entries.
    const int32_t count = t == 1 ? plcs_[t].Count() + 1 : plcs_[t].Count() + (t == 3 || t == 5 ? 1 : 0);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t pos = static_cast<int64_t>(plcs_[t].Position(i)) + bases[t];
      if (pos >= from && pos < next) next = static_cast<int32_t>(pos);
    }
  }
  if (story_ == wsHeaders) {
    pendingHeaderEntry_ = -1;
    for (size_t i = 0; i < headerCps_.size(); ++i) {
      const int64_t pos = static_cast<int64_t>(headerCps_[i]) + bases[6];
      // Empty stories share their position with the next one, and the last entry at a position is
      // the one that has text. For entries 0, 0, 0, 40 the event at 0 belongs to entry 2, which
      // runs up to 40.
      if (pos >= from && pos <= next) {
        if (pos < next) pendingHeaderEntry_ = -1;
        next = static_cast<int32_t>(pos);
        pendingHeaderEntry_ = static_cast<int32_t>(i);
      }
    }
  }
  nextEvent_ = next;
}

void TWordReader::HandleEvents(int32_t cp) {
  // Comes before the early return below, because the character after a note reference usually has
  // no event of its own. The reference thus covers exactly one character.
  if (noteRefEndAt_ >= 0 && cp == noteRefEndAt_) {
    AppendItem(wiFieldEnd, lastNoteRef_);
    content_.Fields[lastNoteRef_].Ended = true;
    noteRefEndAt_ = -1;
  }
  // -1 means that the next event has not been worked out yet.
  if (nextEvent_ == -1) ComputeNextEvent(cp);
  if (cp < nextEvent_) return;
  const int32_t at = nextEvent_;
  // The header entry due here, noted before the look-ahead below replaces it.
  const int32_t pendingHeader = story_ == wsHeaders ? pendingHeaderEntry_ : -1;
  ComputeNextEvent(cp + 1);
  if (at != cp) return;  // passed over (text skipped): the entries there are dropped
  // 0 bookmark starts, 1 bookmark ends.
  for (int32_t i = 0; i < plcs_[0].Count(); ++i) {
    if (plcs_[0].Position(i) != cp || i >= static_cast<int32_t>(bookmarkFields_.size())) continue;
    TWordField& f = content_.Fields[bookmarkFields_[i]];
    if (story_ == wsHeaders || f.Begun) continue;
    AppendItem(wiFieldBegin, bookmarkFields_[i]);
    f.Begun = true;
  }
  for (int32_t k = 0; plcs_[1].Count() > 0 && k <= plcs_[1].Count(); ++k) {
    if (plcs_[1].Position(k) != cp) continue;
    for (int32_t j = 0; j < plcs_[0].Count() && j < static_cast<int32_t>(bookmarkFields_.size()); ++j) {
      // A bookmark's end is found through its start: the entry's data word gives the index of its
      // end position. Starts and ends need not be in the same order.
      if (ReadWordLE(plcs_[0].Data(j)) != k) continue;
      TWordField& f = content_.Fields[bookmarkFields_[j]];
      if (story_ == wsHeaders) {
        f.Removed = true;
        continue;
      }
      if (f.Ended) continue;
      // The start may lie in text that was passed over. Beginning the field here keeps every end
      // paired with a begin.
      if (!f.Begun) {
        AppendItem(wiFieldBegin, bookmarkFields_[j]);
        f.Begun = true;
      }
      // At the start of a still empty paragraph, the end belongs after the previous paragraph's
      // mark. A bookmark that starts at this same position is the exception, as its begin is in
      // the current paragraph.
      const bool here = !Current().Text.empty() || plcs_[0].Position(j) == cp;
      AppendItemTo(here ? CurrentIndex() : CurrentIndex() - 1, wiFieldEnd, bookmarkFields_[j]);
      f.Ended = true;
    }
  }
  // 2 and 4: note references.
  for (int t : {2, 4}) {
    for (int32_t i = 0; i < plcs_[t].Count(); ++i) {
      if (plcs_[t].Position(i) != cp) continue;
      TWordField f;
      f.Kind = wfNoteReference;
      f.AutoNumber = ReadWordLE(plcs_[t].Data(i)) != 0;
      f.Endnote = t == 4;
      f.Begun = true;
      const int32_t index = static_cast<int32_t>(content_.Fields.size());
      content_.Fields.push_back(f);
      (t == 2 ? footnoteRefs_ : endnoteRefs_).push_back(index);
      AppendItem(wiFieldBegin, index);
      noteRefEndAt_ = cp + 1;
      lastNoteRef_ = index;
      return;
    }
  }
  // 3 and 5: note texts, in their own story.
  const int t = story_ == wsFootnotes ? 3 : story_ == wsEndnotes ? 5 : -1;
  if (t > 0) {
    const int32_t base = StoryBase(story_);
    for (int32_t j = 0; plcs_[t].Count() > 0 && j <= plcs_[t].Count(); ++j) {
      if (static_cast<int64_t>(plcs_[t].Position(j)) + base != cp) continue;
      // Each boundary ends the note before it, if one is open, before the next begins. The end
      // goes into the previous paragraph, since the current one already belongs to what follows.
      if (openNoteText_ >= 0) {
        AppendItemTo(CurrentIndex() - 1, wiFieldEnd, openNoteText_);
        content_.Fields[openNoteText_].Ended = true;
        openNoteText_ = -1;
      }
      // The last entry is no note of its own. With a count of 3, entries 0 and 1 open notes, while
      // positions 2 and 3 can only close one.
      if (j >= plcs_[t].Count() - 1) continue;
      const std::vector<int32_t>& refs = t == 3 ? footnoteRefs_ : endnoteRefs_;
      TWordField f;
      f.Kind = wfNoteText;
      f.Endnote = t == 5;
      f.Begun = true;
      const int32_t index = static_cast<int32_t>(content_.Fields.size());
      // The j-th note text belongs to the j-th reference, and the two are linked both ways. The
      // references are collected as the text is read, so the text that holds them must come before
      // the note stories.
      if (j < static_cast<int32_t>(refs.size())) {
        f.Link = refs[j];
        content_.Fields[refs[j]].Link = index;
      }
      content_.Fields.push_back(f);
      AppendItem(wiFieldBegin, index);
      openNoteText_ = index;
    }
  }
  // 6: header and footer stories.
  if (pendingHeader >= 0) {
    if (openHeader_ >= 0) {
      // The story's closing paragraph mark leaves an empty paragraph: dropped.
      const int32_t last = CurrentIndex() - 1;
      // The first condition keeps a story that consists of a single empty paragraph from losing
      // it.
      if (last > headerStart_ && content_.Paragraphs[last].Text.size() == 1 &&
          content_.Paragraphs[last].Text[0] == static_cast<char>(tcParagraphEnd)) {
        std::vector<TWordItem> moved = content_.Paragraphs[last].Items;
        content_.Paragraphs.erase(content_.Paragraphs.begin() + last);
        TWordParagraph& before = content_.Paragraphs[last - 1];
        // Field begins and ends move to the end of the paragraph before, so that fields stay
        // paired; the dropped paragraph's format items go with it.
        for (TWordItem it : moved)
          if (it.Kind == wiFieldBegin || it.Kind == wiFieldEnd) {
            it.Offset = static_cast<int32_t>(before.Text.size());
            before.Items.push_back(it);
          }
      }
      AppendItemTo(CurrentIndex() - 1, wiFieldEnd, openHeader_);
      content_.Fields[openHeader_].Ended = true;
      openHeader_ = -1;
    }
    // Each section has six entries, one for each kind: entry 14 is kind 2 of section 2.
    const int32_t section = pendingHeader / 6;
    const int32_t kind = pendingHeader % 6;
    // The last entry only marks where the final story ends, so it closes a story but opens none.
    if (section < static_cast<int32_t>(content_.Sections.size()) &&
        pendingHeader + 1 < static_cast<int32_t>(headerCps_.size())) {
      TWordField f;
      f.Kind = wfHeaderFooter;
      f.Section = section;
      f.HeaderKind = kind;
      f.Begun = true;
      const int32_t index = static_cast<int32_t>(content_.Fields.size());
      content_.Fields.push_back(f);
      content_.Sections[section].HeaderFields[kind] = index;
      AppendItem(wiFieldBegin, index);
      openHeader_ = index;
      headerStart_ = CurrentIndex();
    }
  }
}

void TWordReader::CloseOpenFields() {
  // Goes from the highest index down, so a field created later is closed inside one created
  // earlier. All these ends land at the end of the current paragraph.
  for (int32_t i = static_cast<int32_t>(content_.Fields.size()) - 1; i >= 0; --i) {
    TWordField& f = content_.Fields[i];
    if (f.Begun && !f.Ended) {
      AppendItem(wiFieldEnd, i);
      f.Ended = true;
    }
  }
  openFields_.clear();
}

// ---- sections ----

void TWordReader::SectionPropsAt(int32_t cp, TWordSection& section) {
  TWordSectionProps props;
  props.FillUnset();
  const int32_t count = sectionPlc_.Count();
  // The last section is the answer for a negative cp and for one past all sections. Otherwise it
  // is the first section that ends after cp: with boundaries 0, 100 and 250, position 99 gives
  // section 0 and 100 gives section 1.
  int32_t sed = count - 1;
  if (cp >= 0)
    for (int32_t i = 0; i < count; ++i)
      if (sectionPlc_.Position(i + 1) > cp) {
        sed = i;
        break;
      }
  if (sed >= 0) {
    const int32_t fcSepx = ReadIntegerLE(sectionPlc_.Data(sed) + 2);
    // A negative offset, or a block that does not fit into the stream, leaves all properties
    // unset, and the defaults below stand in.
    if (fcSepx >= 0 && static_cast<int64_t>(fcSepx) + 2 <= doc_->Size()) {
      uint8_t sizeBytes[2];
      doc_->ReadAt(fcSepx, sizeBytes, 2);
      const int32_t size = ReadWordLE(sizeBytes);
      if (static_cast<int64_t>(fcSepx) + 2 + size <= doc_->Size()) {
        std::vector<uint8_t> grpprl(static_cast<size_t>(size));
        doc_->ReadAt(fcSepx + 2, grpprl.data(), size);
        ApplySectionModifiers(grpprl.data(), size, props, isWord97_);
      }
    }
  }
  const TWordSectionProps& d = WordSectionDefaults();
  for (int i = 0; i < kWordSectionSlotCount; ++i) {
    // Defaults fill only what the section left unset, and the piece's modifiers then override
    // both.
    if (props[i] == kMixed) props[i] = d[i];
    if (pieceSection_[i] != kMixed) props[i] = pieceSection_[i];
  }
  for (int i = 0; i < kMaxWordColumns; ++i) {
    if (pieceSection_.Columns[i].Width != kMixed) props.Columns[i].Width = pieceSection_.Columns[i].Width;
    if (pieceSection_.Columns[i].SpaceAfter != kMixed) props.Columns[i].SpaceAfter = pieceSection_.Columns[i].SpaceAfter;
  }
  props[wsColumnCount] = std::clamp(props[wsColumnCount], 1, kMaxWordColumns);
  props[wsPageNumberFormat] = std::clamp(props[wsPageNumberFormat], 0, 4);
  // -1 as the first page number means that the numbering does not restart here.
  if (props[wsRestartNumbering] == 0) props[wsFirstPageNumber] = -1;
  section.Props = props;
}

// cp is the first position of the new section, so cp - 1 still lies in the ending one; the two
// calls below fetch the properties of both sides.
void TWordReader::NewSectionAt(int32_t cp) {
  AppendItem(wiSectionBreak, static_cast<int32_t>(content_.Sections.size()) - 1);
  Current().Text += static_cast<char>(tcSectionBreak);
  TWordSection& ending = content_.Sections.back();
  SectionPropsAt(cp - 1, ending);
  TWordSection next;
  SectionPropsAt(cp, next);
  // How the break behaves is stored with the section that begins, but is kept on the one that
  // ends. `ending` refers into content_.Sections, so it is finished before the new section is
  // added.
  switch (next.Props[wsBreakCode]) {
    case 0: ending.BreakKind = 0; break;
    case 2: ending.BreakKind = 1; break;
    case 3: ending.BreakKind = 2; break;
    case 4: ending.BreakKind = 3; break;
    default: break;
  }
  content_.Sections.push_back(next);
  // The section break code already closes the paragraph, so no paragraph mark is added.
  EndParagraph(false);
  StartParagraph(cp);
}

void TWordReader::NormaliseHeaderTable() {
  const TWordPlc& hdd = plcs_[6];
  std::vector<int32_t> entries;
  for (int32_t i = 0; i <= hdd.Count(); ++i) entries.push_back(hdd.Position(i));
  if (hdd.Count() == 0) entries.clear();
  if (!isWord97_ && !entries.empty()) {
    std::vector<int32_t> expanded;
    size_t next = 0;
    // The older format stores just the stories that exist, with one bit for each. Every group is
    // widened to six entries, and a missing story gets the next stored position, which makes it
    // empty. Positions 0, 30, 70 with only bit 1 set give 0, 0, 30, 30, 30, 30: story 1 runs from
    // 0 to 30.
    auto group = [&](uint8_t bits) {
      for (int i = 0; i < 6; ++i) {
        const int32_t current = next < entries.size() ? entries[next] : entries.back();
        expanded.push_back(current);
        if ((bits >> i) & 1) ++next;
      }
    };
    group(dop_[1] & 0xE0);
    for (int32_t s = 0; s < sectionPlc_.Count(); ++s) {
      TWordSectionProps props;
      props.FillUnset();
      const int32_t fcSepx = ReadIntegerLE(sectionPlc_.Data(s) + 2);
      if (fcSepx >= 0 && static_cast<int64_t>(fcSepx) + 2 <= doc_->Size()) {
        uint8_t sizeBytes[2];
        doc_->ReadAt(fcSepx, sizeBytes, 2);
        const int32_t size = ReadWordLE(sizeBytes);
        if (static_cast<int64_t>(fcSepx) + 2 + size <= doc_->Size()) {
          std::vector<uint8_t> grpprl(static_cast<size_t>(size));
          doc_->ReadAt(fcSepx + 2, grpprl.data(), size);
          ApplySectionModifiers(grpprl.data(), size, props, false);
        }
      }
      // A section that does not set these bits has no stories of its own and adds six empty
      // entries.
      group(props[wsHeaderBits] != kMixed ? static_cast<uint8_t>(props[wsHeaderBits]) : 0);
    }
    while (next < entries.size()) expanded.push_back(entries[next++]);
    entries = std::move(expanded);
  }
  // The first six entries belong to no section. Without them, entry / 6 is the section number,
  // which HandleEvents depends on.
  if (entries.size() > 6) entries.erase(entries.begin(), entries.begin() + 6);
  else entries.clear();
  headerCps_ = std::move(entries);
}

// ---- pictures ----

void TWordReader::ReadPicture() {
  if (effChar_[wcOle2] == 1) return;
  const int32_t location = effChar_[wcPicture];
  if (location < 0) return;
  // Word 97 keeps pictures in a stream of their own, the older format in the document stream
  // itself.
  TStorageStream* stream = isWord97_ ? data_.get() : doc_.get();
  if (!stream)
    throw EWordFormatError("The document \"" + displayName_ + "\" is damaged: its pictures have no Data stream");
  if (static_cast<int64_t>(location) + 4 > stream->Size())
    throw EWordFormatError("The document \"" + displayName_ + "\" is damaged: a picture lies outside its stream");
  uint8_t lcbBytes[4];
  stream->ReadAt(location, lcbBytes, 4);
  // Read as unsigned, so that a length with the top bit set becomes large and fails the size
  // check, where a negative number would not be a length at all.
  const int64_t lcb = static_cast<uint32_t>(ReadIntegerLE(lcbBytes));
  if (lcb < 68 || location + lcb > stream->Size()) return;  // too short for a PICF, or cut off: no picture
  std::vector<uint8_t> data(static_cast<size_t>(lcb));
  stream->ReadAt(location, data.data(), static_cast<int32_t>(lcb));
  const size_t cbHeader = Word(data, 4);
  const int32_t mm = Word(data, 6);
  int32_t mx = Word(data, 32);
  int32_t my = Word(data, 34);
  // A scale from the piece's modifiers takes the place of the one stored with the picture,
  // separately for each direction.
  if (effScale_.X > 0) mx = effScale_.X;
  if (effScale_.Y > 0) my = effScale_.Y;
  TWordPicture picture;
  bool kept = false;
  if (cbHeader > data.size()) return;
  if (mm >= 1 && mm <= 8) {
    picture.Kind = wpkMetafile;
    picture.MapMode = mm;
    picture.ExtX = Word(data, 8);
    picture.ExtY = Word(data, 10);
    picture.Data.assign(data.begin() + static_cast<std::ptrdiff_t>(cbHeader), data.end());
    kept = true;
  } else if (mm != 98 && mm != 99 && isWord97_) {
    kept = ReadOfficeArt(data, cbHeader, picture);
  }
  if (!kept) return;
  picture.WidthTwips = static_cast<int16_t>(Word(data, 28));
  picture.HeightTwips = static_cast<int16_t>(Word(data, 30));
  // The stored scale is in tenths of a percent: 1000 gives 100 and 455 gives 45. Zero counts as
  // full size.
  picture.ScaleX = mx > 0 ? mx / 10 : 100;
  picture.ScaleY = my > 0 ? my / 10 : 100;
  const int32_t index = static_cast<int32_t>(content_.Pictures.size());
  content_.Pictures.push_back(std::move(picture));
  AppendItem(wiObject, index);
  Current().Text += static_cast<char>(tcPicture);
}

// Walks the records after the picture header and takes the first image. Shape properties come as a
// separate record and only affect KeepAspect. On false the picture may be partly filled in, and
// the caller discards it.
bool TWordReader::ReadOfficeArt(const std::vector<uint8_t>& data, size_t at, TWordPicture& picture) {
  while (at + 8 <= data.size()) {
    const int32_t type = Word(data, at + 2);
    const size_t length = static_cast<uint32_t>(Long(data, at + 4));
    const size_t body = at + 8;
    // Compared against the bytes that are left, since adding a huge length to body could wrap
    // around where size_t is 32 bits wide.
    if (length > data.size() - body) return false;
    if (type == 0xF004) {
      // Shape properties: property 127 with bit 7 clear unlocks the aspect ratio.
      size_t child = body;
      while (child + 8 <= body + length) {
        const int32_t childInst = Word(data, child) >> 4;
        const int32_t childType = Word(data, child + 2);
        const size_t childLength = static_cast<uint32_t>(Long(data, child + 4));
        if (childLength > body + length - (child + 8)) break;
        if (childType == 0xF00B) {
          // The instance number in the record's header is the number of properties, each 6 bytes
          // long: an id word and a 4-byte value.
          for (int32_t p = 0; p < childInst; ++p) {
            const size_t e = child + 8 + static_cast<size_t>(p) * 6;
            if (e + 6 > child + 8 + childLength) break;
            const int32_t id = Word(data, e);
            if ((id & 0x3FFF) == 127 && !(id & 0x8000) && !(Long(data, e + 2) & 0x80)) picture.KeepAspect = false;
          }
        }
        child += 8 + childLength;
      }
      at = body + length;
      continue;
    }
    if (type != 0xF007) return false;
    if (length < 36) return false;
    // The image record follows 36 fixed bytes and a name, whose length in bytes is at offset 33.
    const size_t blip = body + 36 + data[body + 33];
    if (blip + 8 > body + length) return false;
    const int32_t inst = Word(data, blip) >> 4;
    const int32_t blipType = Word(data, blip + 2);
    const size_t blipLength = static_cast<uint32_t>(Long(data, blip + 4));
    const size_t blipEnd = blip + 8 + blipLength;
    if (blipLength > data.size() - (blip + 8)) return false;
    size_t p = blip + 8;
    switch (blipType) {
      case 0xF01A:
      case 0xF01B: {
        // Depending on the instance number, one or two 16-byte identifiers precede the metafile's
        // 34-byte header. That header begins with the uncompressed size, and a 0 in its byte 32
        // means the data is compressed.
        p += (inst == 0x3D4 || inst == 0x216) ? 16 : 32;
        if (p + 34 > blipEnd) return false;
        picture.Kind = blipType == 0xF01B ? wpkWmf : wpkEmf;
        picture.MapMode = 8;
        picture.Compressed = data[p + 32] == 0;
        picture.UncompressedSize = Long(data, p);
        p += 34;
        break;
      }
      case 0xF01D:
      case 0xF01E:
      case 0xF01F: {
        const bool single = blipType == 0xF01F ? inst == 0x7A8 : (inst == 0x46A || inst == 0x6E0);
        // Bitmaps have the same one or two identifiers, then a single byte before the image data.
        p += (single ? 16 : 32) + 1;
        if (p > blipEnd) return false;
        picture.Kind = blipType == 0xF01D ? wpkJpeg : blipType == 0xF01E ? wpkPng : wpkDib;
        break;
      }
      default: return false;
    }
    picture.Data.assign(data.begin() + static_cast<std::ptrdiff_t>(p), data.begin() + static_cast<std::ptrdiff_t>(blipEnd));
    return !picture.Data.empty();
  }
  return false;
}

}  // namespace tavelmir
