/*
 * Breaks a paragraph's run stream into lines and measures them in eighths of a pixel at 96 dpi.
 * LayoutLines keeps the lines before a given one and lets a TPass walk the rest, carrying the
 * character format from line to line. BuildLine fills one line, with AddChar deciding what fits
 * and a saved break mark to fall back to; Emit aligns and stores the positions, and FinishLine
 * then turns the metrics into screen pixels. Font widths and tab stops are cached in the breaker
 * between passes. ComputeScreenWidths turns stored positions into whole pixel widths at the
 * document's zoom.
 */
#include "document/layout/LineBreaker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/RunFontSize.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/Rounding.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"
#include "language/HyphenationPoints.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr int32_t kBreakCaptionMinWidth = 150;  // layout units
constexpr int32_t kLineBreakWidthTwips = 11;
constexpr int32_t kMaxHyphenWordLength = 48;
constexpr int32_t kNoProofingLanguage = 1024;
constexpr uint8_t kPilcrow = 182;
constexpr uint8_t kEmDashChar = 151;
constexpr uint8_t kEnDashChar = 150;
constexpr uint8_t kBullet = 0xB7;  // in the Symbol font
// The width pointers start here, so they are never null before the first SelectFonts; each width
// reads as 0.
constexpr int32_t kNoWidths[256] = {};
constexpr size_t kMetricsLimit = 512;  // entries kept between passes
constexpr int32_t kFastRun = 256;

// Upper case of code page 1252, for all and small capitals.
struct TUpperMap {
  uint8_t Map[256];
  TUpperMap() {
    for (int c = 0; c < 256; ++c) Map[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) Map[c] = static_cast<uint8_t>(c - 32);
    // The accented small letters lie 32 above their capitals. 247 is the division sign and has no
    // capital; the letters set one by one below have capitals at other distances, such as 255 with
    // 159.
    for (int c = 224; c <= 254; ++c)
      if (c != 247) Map[c] = static_cast<uint8_t>(c - 32);
    Map[154] = 138;
    Map[156] = 140;
    Map[158] = 142;
    Map[255] = 159;
  }
};
const TUpperMap kUpper;

// A slot holding kMixed counts as off here and as 0 in Value, so the marker itself never enters a
// calculation.
bool Set(int32_t v) { return v != kMixed && v != 0; }
int32_t Value(int32_t v) { return v == kMixed ? 0 : v; }

// Slots whose change needs another font (colour, highlight, underline colour
// and language do not).
bool SlotSelectsFont(int slot) {
  // Spacing and kerning pick no other font, but SelectFonts reads them, so ApplyRecord raises the
  // format version for these two itself.
  return slot != csColor && slot != csHighlight && slot != csUnderlineColor && slot != csLanguage &&
         slot != csSpacing && slot != csOffset && slot != csKerning;
}

bool IsApostrophe(uint8_t c) { return c == 39 || c == 96 || c == 145 || c == 146; }

bool IsBreakAfter(uint8_t c) { return c == ' ' || c == '-' || IsBreakAfterCode(c); }

// The positions of the line being built. Room can be made ahead of the
// entries without filling it, so that the loop over plain characters writes
// straight into it.
template <class T>
class TLineBuffer {
 public:
  size_t size() const { return size_; }
  T* data() { return data_.get(); }
  T& operator[](size_t i) { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  void clear() { size_ = 0; }
  void push_back(T value) {
    Reserve(size_ + 1);
    data_[size_++] = value;
  }
  void resize(size_t n) {
    Reserve(n);
    for (size_t i = size_; i < n; ++i) data_[i] = T{};
    size_ = n;
  }
  void Reserve(size_t n) {
    if (n <= capacity_) return;
    // Room at least doubles and is never below 256 entries, so a long line costs few copies:
    // asking for 300 with room for 256 gives 512.
    const size_t capacity = std::max({n, capacity_ * 2, size_t{256}});
    auto grown = std::make_unique<T[]>(capacity);
    // Only the first size_ entries are copied. Entries written ahead into reserved room are lost
    // on growth unless SetSize has counted them, and pointers from data() no longer hold.
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_ * sizeof(T));
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  // After writing entries up to n - 1 into the reserved room.
  void SetSize(size_t n) { size_ = n; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

// One inch, 1440 twips, becomes 768 units, which is eight units for each of 96 pixels.
int32_t TwipsToLineUnits(int32_t twips) { return TwipsToPixels(TwipsToLayoutUnits(twips), 96); }
int32_t LineUnitsToPixels(int32_t units) { return static_cast<int32_t>(DivRoundHalfUp(units, 8)); }
int32_t LineFontHeight(int32_t halfPoints) { return HalfPointsToFontHeight(halfPoints * 8, 96); }

// One paragraph's layout: the format and font state of the stream walk and
// the line being built. One pass at a time, on the user-interface thread.
class TLineBreaker::TPass {
 public:
  TPass(TLineBreaker& owner, TParagraph& paragraph, bool fine);
  // Pairs with BeginPass in the constructor. The owner clears its metrics entries only while no
  // pass runs, because widths_ and smallWidths_ point into them.
  ~TPass() { owner_.EndPass(); }
  TPass(const TPass&) = delete;
  TPass& operator=(const TPass&) = delete;

  // Fills the line from the stream position and returns where the next
  // line starts. The format in force must be that of the line's start.
  int32_t BuildLine(TParLine& line, int32_t pos);
  void FinishLine(TParLine& line);

  TCharFormat Format;  // in force at the walk position

 private:
  // Placed means the character is in the line. Ended means the line closed before it, so it is
  // read again for the next line. Hyphenate means nothing was added and BuildLine must start the
  // line over with hyphenation points.
  enum class TAdd { Placed, Ended, Hyphenate };

  // A tab that is not left-aligned is placed with width 0. CompletePendingTab moves the text
  // behind it once its extent is known: at the next tab, at a break or at the line's end.
  struct TPendingTab {
    bool Active = false;
    int32_t Index = 0;  // the tab's character index in the line (1-based entry)
    int32_t Start = 0;  // x where the tab starts
    int32_t Stop = 0;
    uint8_t Kind = tkLeft;
  };

  // The line as it stood after its last break opportunity.
  struct TBreakMark {
    bool Valid = false;
    bool HyphenPoint = false;
    int32_t Count = 0;
    int32_t StreamEnd = 0;
    int32_t Ascent = 0, Descent = 0, TextAscent = 0;
    int16_t RaiseExtra = 0, LowerExtra = 0;
    THandleTable::Handle Footnote = 0, Endnote = 0;
    uint8_t Overflows = 0;
    TPendingTab Tab;
    uint32_t FormatVersion = 0;  // markFormat_ holds the format of this version
  };

  // Fine passes measure at the document's zoom, ordinary ones in units free of it, so changing the
  // zoom does not move the line breaks.
  int32_t Units(int32_t twips) const {
    return fine_ ? ScaledTwipsToPixels(twips, 96, zoom_) : TwipsToLineUnits(twips);
  }
  int32_t FontHeight(int32_t halfPoints) const {
    return fine_ ? RunFontHeight(halfPoints, 96, zoom_) : LineFontHeight(halfPoints);
  }
  // Fonts are chosen only when something must be measured, so several format records in a row cost
  // one SelectFonts.
  void EnsureFont() {
    if (fontVersion_ != formatVersion_) SelectFonts();
  }
  void SelectFonts();
  int32_t LineStartX(int32_t lineIndex, bool breakOnlyBefore);
  void ApplyRecord(uint8_t kind, int32_t value);
  // kernChar: the mapped plain character for pair kerning, -1 for none.
  TAdd AddChar(uint8_t code, int32_t kernChar, int32_t textOffset, int32_t streamEnd, int32_t width,
               int32_t ascent, int32_t textAscent, int32_t descent, bool italic);
  void ForceChar(int32_t width, int32_t ascent, int32_t textAscent, int32_t descent, bool italic);
  void SaveBreak(int32_t streamEnd, bool hyphenPoint);
  void EndAtBreak();
  void CompletePendingTab();
  void AddEndHyphen();
  bool FindHyphenation(int32_t failOffset);
  bool MayHyphenateLine() const;
  // Starts the line at pos; returns where its content begins.
  int32_t ResetLine(int32_t pos);
  // Gives 0 outside the text, so a text shorter than the run stream is not read past its end.
  uint8_t CharAt(int32_t index) const {  // character index in the line, 1-based
    const int32_t offset = line_->FirstChar + index - 1;
    return offset >= 0 && offset < par_.Text.Size ? par_.Text.Data[offset] : 0;
  }
  void Emit();
  int32_t BulletWidth();

  TLineBreaker& owner_;
  TParagraph& par_;
  TDocument& doc_;
  const TParFormat& pf_;
  TFontManager& fonts_;
  TKerningPairsManager* kerning_;
  bool fine_;
  int32_t zoom_ = 100;
  bool noWrap_;
  bool exactSpacing_;
  const std::vector<TTabStopUnits>* tabs_ = nullptr;
  std::vector<int32_t> explicitStops_;  // twips of the paragraph's own table
  int32_t firstStart_ = 0, otherStart_ = 0;  // line start x of the first and the other lines

  // Font state.
  uint32_t formatVersion_ = 1;
  // Starts below formatVersion_, so the first EnsureFont selects a font.
  uint32_t fontVersion_ = 0;
  const int32_t* widths_;       // of the measuring font, in the owner's metrics
  const int32_t* smallWidths_;  // of the small capitals' font
  int32_t fontAscent_ = 0, fontDescent_ = 0;
  int32_t spacing_ = 0;
  const TSharedKerningPairs* pairs_ = nullptr;
  bool kernActive_ = false;
  bool smallCaps_ = false, allCaps_ = false, italic_ = false;
  int32_t hyphenWidth_ = 0;

  // Line state.
  TParLine* line_ = nullptr;
  int32_t lineStartPos_ = 0;
  TCharFormat lineStartFormat_;
  // Entry 0 is the line's start and entry i the x after character i, so outside the fast loop this
  // holds count_ + 1 entries. italics_ runs parallel to it.
  TLineBuffer<int32_t> xs_;
  TLineBuffer<uint8_t> italics_;
  int32_t count_ = 0;
  int32_t x_ = 0;
  // The last character placed, as kerning sees it. It is -1 at the line start and after a tab or
  // an object, so no pair is kerned across them.
  int32_t prevMapped_ = -1;
  int32_t overhangSpaces_ = 0;
  bool overhangTab_ = false;
  TPendingTab tab_;
  TBreakMark mark_;
  TCharFormat markFormat_;
  uint32_t markFormatVersion_ = 0;
  int32_t lastPlainCount_ = -1;  // the last opportunity that is not a hyphenation point
  int32_t endPos_ = 0;
  bool ended_ = false;
  // The note reference field begun last in the stream, from which a note number takes its text.
  // ResetLine leaves it alone, since the number may fall on a later line than the field's begin.
  THandleTable::Handle currentNote_ = 0;
  bool bulletDue_ = false;

  // Hyphenation of the word at the line end.
  bool hyphenMode_ = false;
  std::vector<int32_t> hyphenAfter_;  // text offsets of characters a hyphen may follow
};

TLineBreaker::TPass::TPass(TLineBreaker& owner, TParagraph& paragraph, bool fine)
    : owner_(owner),
      par_(paragraph),
      doc_(*paragraph.Document()),
      pf_(paragraph.Format),
      fonts_(owner.fonts_ ? *owner.fonts_ : FontManager()),
      kerning_(owner.kerning_ ? owner.kerning_ : (SharedManagersCreated() ? &KerningPairsManager() : nullptr)),
      fine_(fine) {
  // Must come before any widths are fetched, because it may clear the metrics cache.
  owner.BeginPass(fonts_);
  widths_ = smallWidths_ = kNoWidths;
  xs_.Reserve(256);
  italics_.Reserve(256);
  // A zoom of 0 or less would make the fine sizes vanish.
  zoom_ = std::max<int32_t>(doc_.Zoom, 1);
  noWrap_ = doc_.Switch(TDocSwitch::NoWrap);
  // A negative spacing that is not a multiple means an exact line height, and raised or lowered
  // text then does not enlarge the line.
  exactSpacing_ = pf_[psLineMultiple] != 1 && Value(pf_[psLineSpacing]) < 0;
  TTabManager& tabs = doc_.TabManager();
  tabs.PrepareParagraphTabs(pf_);
  // Most paragraphs share their stops: the last conversion is kept.
  TTabCache& cache = owner.tabCache_;
  // The stops themselves are compared, so paragraphs with different tables but equal stops share
  // the conversion. Fine mode and zoom belong to the key because Units depends on both.
  if (cache.Fine != fine || cache.Zoom != zoom_ || cache.Stops != tabs.WorkTable().Stops) {
    cache.Fine = fine;
    cache.Zoom = zoom_;
    cache.Stops = tabs.WorkTable().Stops;
    cache.Units.clear();
    for (TTabStop stop : cache.Stops) {
      TTabStopInfo info;
      UnpackTabStop(stop, info);
      cache.Units.push_back({Units(info.Position), info.Kind, info.Leader});
    }
  }
  tabs_ = &cache.Units;
  const int32_t table = pf_[psTabTable];
  // Only stops from the paragraph's own table are collected. The hanging indent rule for tabs in
  // BuildLine needs to tell them from default stops.
  if (table != kMixed && tabs.IsValidIndex(table))
    for (TTabStop stop : tabs.Table(table).Stops) explicitStops_.push_back(TabStopPosition(stop));
  // Holds for a walk from the start of the stream; a caller that begins at a later line overwrites
  // it with that line's format snapshot.
  Format = FormatDefaults().Char;
  otherStart_ = Units(Value(pf_[psLeftIndent]));
  // With a left indent of 720 twips and a first indent of -360, the first line starts at 192 units
  // and the others at 384.
  firstStart_ = Units(Value(pf_[psLeftIndent]) + Value(pf_[psFirstIndent]));
}

void TLineBreaker::TPass::SelectFonts() {
  fontVersion_ = formatVersion_;
  const int32_t size = ValidRunSize(Format[csSize]);
  smallCaps_ = Set(Format[csSmallCaps]);
  allCaps_ = Set(Format[csAllCaps]);
  italic_ = Set(Format[csItalic]);
  const int32_t height = FontHeight(size);
  const TFontMetrics& full = owner_.Metrics(fonts_, Format, height);
  fontAscent_ = full.Ascent;
  fontDescent_ = full.Descent;
  const TFontMetrics* measuring = &full;
  int32_t measuringHeight = height;
  // Raised and lowered text is measured in its smaller font; the line keeps
  // the metrics of the full size.
  if (Value(Format[csVertical]) != 0) {
    measuringHeight = FontHeight(MeasuredRunSize(Format));
    measuring = &owner_.Metrics(fonts_, Format, measuringHeight);
  }
  // This pointer stays good when more fonts are added, because each entry is a heap object of its
  // own that the cache list only points to.
  widths_ = measuring->Widths;
  if (smallCaps_) {
    smallWidths_ = owner_.Metrics(fonts_, Format, FontHeight(std::max(SmallCapitalsRunSize(size), 1))).Widths;
  }
  hyphenWidth_ = widths_[static_cast<uint8_t>('-')];
  spacing_ = Units(Value(Format[csSpacing]));
  const int32_t threshold = Value(Format[csKerning]);
  // Kerning sets in from a given size upwards: with a threshold of 24, a run of size 20 is not
  // kerned and one of size 24 is.
  kernActive_ = kerning_ && threshold > 0 && size >= threshold;
  pairs_ = nullptr;
  if (kernActive_) {
    // The pairs come from the font itself.
    const TSharedFont& font = fonts_.SelectFont(Format, measuringHeight, nullptr, false);
    pairs_ = &kerning_->GetKerningPairs(Format, measuringHeight, *font.Handle);
  }
}

// The bullet is drawn in the Symbol font at the size of the paragraph's mark.
int32_t TLineBreaker::TPass::BulletWidth() {
  TCharFormat format;
  par_.GetCharFormatAt(par_.TextLength() - 1, format);
  // Without a Symbol font, the bullet is measured in the font of the paragraph's mark.
  if (fonts_.SymbolFont >= 0) format[csFont] = fonts_.SymbolFont;
  return fonts_.SelectFont(format, FontHeight(ValidRunSize(format[csSize])), nullptr, false).CharWidths[kBullet];
}

void TLineBreaker::TPass::ApplyRecord(uint8_t kind, int32_t value) {
  if (kind == csLanguage) {
    Format[kind] = value;
    return;
  }
  // A record that repeats the value in force leaves the version alone and costs no new font
  // selection.
  if (Format[kind] == value) return;
  Format[kind] = value;
  if (SlotSelectsFont(kind) || kind == csSpacing || kind == csKerning) ++formatVersion_;
  if (kind == csOffset && !exactSpacing_) {
    const int32_t v = Value(value);
    // The line keeps its largest raise and its largest lowering: offsets of 3, 5 and -2 give 5 and
    // 2. The cap at 32767 fits the 16-bit fields, and EndAtBreak takes back what came after the
    // break.
    if (v > 0) line_->RaiseExtra = static_cast<int16_t>(std::max<int32_t>(line_->RaiseExtra, std::min(v, 32767)));
    if (v < 0) line_->LowerExtra = static_cast<int16_t>(std::max<int32_t>(line_->LowerExtra, std::min(-v, 32767)));
  }
  if (kind == csUnderline || kind == csUnderlineColor || (kind >= csShadow && kind <= csEngrave))
    if (Set(value)) line_->Overflows = 1;
}

int32_t TLineBreaker::TPass::LineStartX(int32_t lineIndex, bool breakOnlyBefore) {
  return lineIndex == 0 || (lineIndex == 1 && breakOnlyBefore) ? firstStart_ : otherStart_;
}

int32_t TLineBreaker::TPass::ResetLine(int32_t pos) {
  TParLine& line = *line_;
  count_ = 0;
  ended_ = false;
  mark_.Valid = false;
  lastPlainCount_ = -1;
  tab_ = TPendingTab{};
  overhangSpaces_ = 0;
  overhangTab_ = false;
  prevMapped_ = -1;
  line.Hyphenated = 0;
  line.Footnote = line.Endnote = THandleTable::kNull;
  line.RaiseExtra = line.LowerExtra = 0;
  bool breakOnlyBefore = false;
  if (line.LineIndex == 1 && !par_.Lines.empty()) {
    const TParLine& first = *par_.Lines[0];
    breakOnlyBefore = first.CharCount == 1 && (first.LastChar() == tcColumnBreak || first.LastChar() == tcPageBreak);
  }
  x_ = LineStartX(line.LineIndex, breakOnlyBefore);
  bulletDue_ = Set(pf_[psBullet]) && (line.LineIndex == 0 || (line.LineIndex == 1 && breakOnlyBefore));
  xs_.clear();
  italics_.clear();
  xs_.push_back(x_);
  italics_.push_back(0);
  // The line starts in the font of its first character: format changes
  // standing before it are read first, so that a paragraph's opening line is
  // not measured in the default font.
  const uint8_t* data = par_.Runs.Data;
  const int32_t size = par_.Runs.Size;
  // A zero byte opens a record, with its kind at offset 1 and its value, low byte first, at offset
  // 3. The size test comes first so that a cut-off record is not read.
  while (size - pos >= kRunRecordSize && data[pos] == 0 && IsSlotKind(data[pos + 1])) {
    ApplyRecord(data[pos + 1], ReadIntegerLE(data + pos + 3));
    pos += kRunRecordSize;
  }
  EnsureFont();
  // The opening font gives the starting heights, so even a line without characters has a height;
  // AddChar and ForceChar only raise them.
  line.Ascent = fontAscent_;
  line.Descent = fontDescent_;
  line.TextAscent = fontAscent_;
  if (!exactSpacing_) {
    // An offset carried over from the line before has no record on this line, so ApplyRecord would
    // miss it.
    const int32_t v = Value(Format[csOffset]);
    if (v > 0) line.RaiseExtra = static_cast<int16_t>(std::min(v, 32767));
    if (v < 0) line.LowerExtra = static_cast<int16_t>(std::min(-v, 32767));
  }
  line.Overflows = 0;
  for (int slot : {csUnderline, csUnderlineColor, csShadow, csOutline, csEmboss, csEngrave})
    if (Set(Format[slot])) line.Overflows = 1;
  endPos_ = pos;
  return pos;
}

// Takes a snapshot of the line's measures for EndAtBreak to return to; streamEnd is where the next
// line would then start. A further measure that later characters can change has to be added in
// both methods.
void TLineBreaker::TPass::SaveBreak(int32_t streamEnd, bool hyphenPoint) {
  mark_.Valid = true;
  mark_.HyphenPoint = hyphenPoint;
  mark_.Count = count_;
  mark_.StreamEnd = streamEnd;
  mark_.Ascent = line_->Ascent;
  mark_.Descent = line_->Descent;
  mark_.TextAscent = line_->TextAscent;
  mark_.RaiseExtra = line_->RaiseExtra;
  mark_.LowerExtra = line_->LowerExtra;
  mark_.Footnote = line_->Footnote;
  mark_.Endnote = line_->Endnote;
  mark_.Overflows = line_->Overflows;
  mark_.Tab = tab_;
  mark_.FormatVersion = formatVersion_;
  if (markFormatVersion_ != formatVersion_) {
    // The format is copied once per change, not at every space.
    markFormat_ = Format;
    markFormatVersion_ = formatVersion_;
  }
  // Hyphenation points are left out, because the hyphenation zone is measured from the last
  // ordinary break.
  if (!hyphenPoint) lastPlainCount_ = count_;
}

// Drops what followed the last break opportunity: its characters and format
// changes start the next line.
void TLineBreaker::TPass::EndAtBreak() {
  count_ = mark_.Count;
  // One entry more than characters remains, because entry 0 is the start: a break after 7
  // characters leaves 8 entries.
  xs_.resize(static_cast<size_t>(count_) + 1);
  italics_.resize(static_cast<size_t>(count_) + 1);
  x_ = xs_.back();
  endPos_ = mark_.StreamEnd;
  line_->Ascent = mark_.Ascent;
  line_->Descent = mark_.Descent;
  line_->TextAscent = mark_.TextAscent;
  line_->RaiseExtra = mark_.RaiseExtra;
  line_->LowerExtra = mark_.LowerExtra;
  line_->Footnote = mark_.Footnote;
  line_->Endnote = mark_.Endnote;
  line_->Overflows = mark_.Overflows;
  tab_ = mark_.Tab;
  // The version goes up instead of back to the saved number, so one number never stands for two
  // formats and the next EnsureFont selects again.
  if (mark_.FormatVersion != formatVersion_) {
    Format = markFormat_;
    ++formatVersion_;
  }
  if (mark_.HyphenPoint) line_->Hyphenated = 1;
  ended_ = true;
}

void TLineBreaker::TPass::CompletePendingTab() {
  if (!tab_.Active) return;
  tab_.Active = false;
  // The distance is the room between the tab and its stop, and the used part is the width of the
  // text that followed the tab.
  const int32_t distance = tab_.Stop - tab_.Start;
  const int32_t used = x_ - tab_.Start;
  int32_t move = 0;
  switch (tab_.Kind) {
    // The text's middle goes to the stop: with the stop 100 units away and 60 units of text, the
    // move is (200 - 60) / 2 = 70, and the text spans 70 to 130.
    case tkCenter:
      if (used < 2 * distance) move = (2 * distance - used) / 2;
      break;
    case tkDecimal: {
      int32_t separator = -1;
      for (int32_t i = tab_.Index + 1; i <= count_; ++i) {
        const uint8_t c = CharAt(i);
        if (c == '.' || c == ',') {
          separator = i;
          break;
        }
      }
      // The entry before the separator is the separator's left edge, and that edge lands on the
      // stop. Without a separator the text ends at the stop, as it does in the default case.
      move = separator < 0 ? distance - used : tab_.Stop - xs_[static_cast<size_t>(separator) - 1];
      break;
    }
    default:
      move = distance - used;
      break;
  }
  // Text never moves left over what stands before the tab.
  if (move <= 0) return;
  // Entry Index is the x after the tab itself, so the tab grows wider while everything before it
  // stays.
  for (int32_t i = tab_.Index; i <= count_; ++i) xs_[static_cast<size_t>(i)] += move;
  x_ += move;
}

void TLineBreaker::TPass::AddEndHyphen() {
  if (count_ == 0) return;
  const bool manual = owner_.manualParagraph_ == &par_ && owner_.manualLine_ == line_->LineIndex;
  // An optional hyphen takes no width in the middle of a line and gets it only here, as the last
  // character. The width widens that character's entry; no character is added. On the line marked
  // for manual hyphenation only a break at a hyphenation point gets the width.
  if (line_->Hyphenated || (CharAt(count_) == tcOptionalHyphen && !manual)) {
    xs_[static_cast<size_t>(count_)] += hyphenWidth_;
    x_ += hyphenWidth_;
  }
}

// Adds a character without asking whether it fits: for paragraph marks, breaks, overhanging spaces
// or tabs, and a lone character wider than the line.
void TLineBreaker::TPass::ForceChar(int32_t width, int32_t ascent, int32_t textAscent, int32_t descent,
                                    bool italic) {
  x_ += std::max(width, 0);
  xs_.push_back(x_);
  italics_.push_back(italic ? 1 : 0);
  ++count_;
  line_->Ascent = std::max(line_->Ascent, ascent);
  line_->TextAscent = std::max(line_->TextAscent, textAscent);
  line_->Descent = std::max(line_->Descent, descent);
}

bool TLineBreaker::TPass::MayHyphenateLine() const {
  // A fine pass measures a line that is already broken, so it must not hyphenate.
  if (Value(pf_[psNoHyphenation]) != 0 || fine_) return false;
  const bool manual = owner_.manualParagraph_ == &par_ && owner_.manualLine_ == line_->LineIndex;
  if (!manual && !doc_.Hyphenation.Automatic) return false;
  if (manual) return true;
  const int32_t limit = doc_.Hyphenation.MaxConsecutive;
  // With a limit of 2, two hyphenated lines directly above rule out a third. A limit of 0 sets no
  // bound, and a manually marked line has returned before this test.
  if (limit > 0) {
    int32_t run = 0;
    for (int32_t i = line_->LineIndex - 1; i >= 0 && par_.Lines[static_cast<size_t>(i)]->Hyphenated; --i) ++run;
    if (run >= limit) return false;
  }
  return true;
}

// Finds hyphenation points of the word at the failing offset between the
// line's last break opportunity and that offset; true when there are any.
bool TLineBreaker::TPass::FindHyphenation(int32_t failOffset) {
  if (!MayHyphenateLine()) return false;
  const uint8_t* text = par_.Text.Data;
  const int32_t length = par_.Text.Size;
  if (length == 0) return false;
  const bool tables = CharacterTablesInitialized();
  // Optional hyphens are part of the word, while other codes below 32 end it. Without the
  // character tables, letters, digits, apostrophes and everything from 128 up count as word
  // characters; setting bit 32 folds capitals onto small letters.
  auto isWordChar = [&](uint8_t c, bool apostropheSeparates) {
    if (c == tcOptionalHyphen) return true;
    if (c < 32) return false;
    if (apostropheSeparates && IsApostrophe(c)) return false;
    if (tables) return !CharacterTables().WordSeparatorChars[c] || IsApostrophe(c);
    return c >= 128 || (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'z') || IsApostrophe(c);
  };
  int32_t at = std::clamp(failOffset, 0, length - 1);
  // The character that failed may be the one right behind the word, such as a comma, so one step
  // back is tried.
  if (!isWordChar(text[at], false) && at > 0) --at;
  if (!isWordChar(text[at], false)) return false;

  TCharFormat first;
  int32_t start = at, end = at + 1;
  while (start > 0 && isWordChar(text[start - 1], false)) --start;
  while (end < length && isWordChar(text[end], false)) ++end;
  // The format of the word's first character decides the language for the whole word.
  par_.GetCharFormatAt(start, first);
  const int32_t language = Value(first[csLanguage]);
  if (language == kNoProofingLanguage) return false;
  // The low ten bits hold the primary language without its regional variant: 1036 gives 12.
  const int32_t primary = language & 0x3FF;
  if (primary == 12 || primary == 16) {
    // French and Italian: only the part after an apostrophe is hyphenated.
    int32_t s = at;
    while (s > start && isWordChar(text[s - 1], true)) --s;
    int32_t e = at + 1;
    while (e < end && isWordChar(text[e], true)) ++e;
    // In "l'homme" with the failing character in the second part, this leaves "homme".
    start = s;
    end = e;
  }
  const int32_t lineEnd = line_->FirstChar + count_;
  const int32_t lastBreak = lastPlainCount_ >= 0 ? line_->FirstChar + lastPlainCount_ : line_->FirstChar;
  // The word must begin no later than the end of the line so far and reach past the last ordinary
  // break, or no point in it could give a better break.
  if (end - start < 2 || start > lineEnd || end <= lastBreak) return false;
  // Web addresses and paths are not hyphenated.
  int32_t tokenStart = start, tokenEnd = end;
  while (tokenStart > 0 && text[tokenStart - 1] > 32) --tokenStart;
  while (tokenEnd < length && text[tokenEnd] > 32) ++tokenEnd;
  for (int32_t i = tokenStart; i < tokenEnd; ++i)
    if (text[i] == '/' || text[i] == '\\' || text[i] == '@') return false;
  if (tokenEnd - tokenStart > 4 && (std::memcmp(text + tokenStart, "www.", 4) == 0)) return false;

  const bool manual = owner_.manualParagraph_ == &par_ && owner_.manualLine_ == line_->LineIndex;
  std::string word;
  std::vector<int32_t> offsets;  // text offset of each character of word
  bool hasOptional = false;
  for (int32_t i = start; i < end; ++i) {
    if (text[i] == tcOptionalHyphen) {
      if (i >= line_->FirstChar && i < lineEnd) hasOptional = true;
      continue;
    }
    word.push_back(static_cast<char>(text[i]));
    offsets.push_back(i);
  }
  // An optional hyphen of this word already on the line takes precedence over points from the
  // hyphenator, except on a line hyphenated by hand.
  if (hasOptional && !manual) return false;
  if (primary == 9 && word.size() >= 2) {
    // English possessives: "word's" -> "word", "goin'" -> "going", "dogs'" -> "dogs".
    const auto last = static_cast<uint8_t>(word.back());
    const auto before = static_cast<uint8_t>(word[word.size() - 2]);
    if ((last | 32) == 's' && IsApostrophe(before)) {
      word.resize(word.size() - 2);
      offsets.resize(word.size());
    } else if (IsApostrophe(last) && (before | 32) == 'n') {
      // The apostrophe itself is overwritten, so word and offsets keep the same length.
      word.back() = 'g';
    } else if (IsApostrophe(last)) {
      word.pop_back();
      offsets.pop_back();
    }
  }
  if (word.size() < 2 || static_cast<int32_t>(word.size()) > kMaxHyphenWordLength) return false;
  if (!doc_.Hyphenation.Capitals) {
    bool allUpper = true;
    // A word counts as capitals when no character changes in the table. Digits do not change
    // either, so a plain number is skipped as well.
    for (char ch : word)
      if (kUpper.Map[static_cast<uint8_t>(ch)] != static_cast<uint8_t>(ch)) allUpper = false;
    if (allUpper) return false;
  }
  std::vector<int32_t> points;
  THyphenator& hyphenator = owner_.hyphenator_ ? *owner_.hyphenator_ : Hyphenator();
  hyphenator.GetHyphenPoints(language, word, points);
  // The probe is filled before the points are judged, so it reports the word even when none of
  // them helps this line. FittingLetters counts the letters that stand before the failing
  // character.
  if (manual && owner_.probe_) {
    THyphenationProbe& probe = *owner_.probe_;
    probe.Found = true;
    probe.Word = word;
    probe.Offsets = offsets;
    probe.Language = language;
    probe.Points.clear();
    for (int32_t p : points)
      if (p >= 1 && p < static_cast<int32_t>(word.size())) probe.Points.push_back(p);
    probe.FittingLetters = static_cast<int32_t>(
        std::count_if(offsets.begin(), offsets.end(), [&](int32_t o) { return o < failOffset; }));
  }
  hyphenAfter_.clear();
  // Point p allows a hyphen after p letters, so p = 2 stores the text offset of the second letter,
  // offsets[1]. Points before the first or after the last letter are dropped.
  for (int32_t p : points)
    if (p >= 1 && p < static_cast<int32_t>(word.size())) hyphenAfter_.push_back(offsets[static_cast<size_t>(p) - 1]);
  for (int32_t i = start; i < end; ++i)
    if (text[i] == tcOptionalHyphen) hyphenAfter_.push_back(i);
  // AddChar looks offsets up by binary search, which needs them in order.
  std::sort(hyphenAfter_.begin(), hyphenAfter_.end());
  // Only points between the last break opportunity and the failing character help.
  const bool useful = std::any_of(hyphenAfter_.begin(), hyphenAfter_.end(), [&](int32_t o) {
    return o >= lastBreak && o >= line_->FirstChar && o < failOffset;
  });
  return useful;
}

TLineBreaker::TPass::TAdd TLineBreaker::TPass::AddChar(uint8_t code, int32_t kernChar, int32_t textOffset,
                                                       int32_t streamEnd, int32_t width, int32_t ascent,
                                                       int32_t textAscent, int32_t descent, bool italic) {
  // This is the width that has to fit, perhaps with a hyphen added; the parameter stays what the
  // character itself takes.
  int32_t test = width;
  bool point = false;
  if (hyphenMode_ && std::binary_search(hyphenAfter_.begin(), hyphenAfter_.end(), textOffset)) {
    const int32_t zone = doc_.Hyphenation.Zone;
    const int32_t breakX = lastPlainCount_ >= 0 ? xs_[static_cast<size_t>(lastPlainCount_)] : xs_[0];
    // Layout units to twips: 1440 twips are 768 units.
    const int64_t remaining = (int64_t{line_->AvailableWidth} - breakX) * 15 / 8;
    // The gap left by the last ordinary break must be larger than the zone: 200 units are 375
    // twips, so a zone of 360 allows the point and one of 400 does not. A zone of 0 allows all
    // points.
    if (zone <= 0 || zone < remaining) {
      point = true;
      // An optional hyphen comes in with the hyphen's width already, so adding it again would
      // count it twice.
      if (code != tcOptionalHyphen) test += hyphenWidth_;
    }
  }
  const int32_t kern = (kernActive_ && kernChar >= 0 && prevMapped_ >= 0 && count_ > 0 && pairs_)
                           ? GetKernAmount(pairs_, static_cast<uint16_t>(prevMapped_), static_cast<uint16_t>(kernChar))
                           : 0;
  const bool fits = noWrap_ || x_ + test + kern <= line_->AvailableWidth;
  if (fits) {
    if (kern != 0) {
      // The kern changes the gap before this character, so the end of the previous character moves
      // along with x_.
      xs_[static_cast<size_t>(count_)] += kern;
      x_ += kern;
    }
    // An optional hyphen had to fit at full width but adds none; AddEndHyphen supplies it if the
    // line ends there. Negative widths count as 0, so a character's own width never moves x back.
    x_ += (width < 0 || code == tcOptionalHyphen) ? 0 : width;
    xs_.push_back(x_);
    italics_.push_back(italic ? 1 : 0);
    ++count_;
    line_->Ascent = std::max(line_->Ascent, ascent);
    line_->TextAscent = std::max(line_->TextAscent, textAscent);
    line_->Descent = std::max(line_->Descent, descent);
    // The mark is saved after the character went in, so the break falls behind it. Where an
    // ordinary break and a hyphenation point coincide, it is saved as ordinary, so the line is not
    // flagged as hyphenated.
    if (IsBreakAfter(code) || point) SaveBreak(streamEnd, point && !IsBreakAfter(code));
    return TAdd::Placed;
  }
  // Spaces (at most two) and one tab may hang beyond the right edge.
  if (code == ' ' && overhangSpaces_ < 2 && !overhangTab_) {
    ++overhangSpaces_;
    ForceChar(width, ascent, textAscent, descent, italic);
    // The mark moves behind the overhanging space, so the next character that does not fit ends
    // the line there. A third overhanging space therefore opens the next line.
    SaveBreak(streamEnd, false);
    return TAdd::Placed;
  }
  if (code == tcTab && overhangSpaces_ == 0 && !overhangTab_) {
    overhangTab_ = true;
    ForceChar(width, ascent, textAscent, descent, italic);
    SaveBreak(streamEnd, false);
    return TAdd::Placed;
  }
  if (overhangSpaces_ > 0 || overhangTab_) {
    EndAtBreak();
    return TAdd::Ended;
  }
  if (mark_.Valid) {
    // Hyphenation is looked up before the line falls back to its mark. On the second walk
    // hyphenMode_ is set, so this goes straight to EndAtBreak, whose mark may now be a hyphenation
    // point.
    if (!hyphenMode_ && FindHyphenation(textOffset)) return TAdd::Hyphenate;
    EndAtBreak();
    return TAdd::Ended;
  }
  if (count_ == 0) {
    // A character wider than the line: it stands alone.
    ForceChar(width, ascent, textAscent, descent, italic);
    return TAdd::Placed;
  }
  if (!hyphenMode_ && FindHyphenation(textOffset)) return TAdd::Hyphenate;
  // A word with no break opportunity is cut before this character. endPos_ still stands where the
  // walk last moved on, so the next line begins there.
  ended_ = true;
  return TAdd::Ended;
}

int32_t TLineBreaker::TPass::BuildLine(TParLine& line, int32_t pos) {
  line_ = &line;
  lineStartPos_ = pos;
  // Kept for a restart, which has to walk the line again in the format it began with.
  lineStartFormat_ = Format;
  const uint32_t startVersion = formatVersion_;
  hyphenMode_ = false;

  // Runs at most twice: the second round has hyphenMode_ on, and AddChar then no longer asks for a
  // restart.
  for (;;) {
    int32_t p = ResetLine(pos);
    const uint8_t* data = par_.Runs.Data;
    const int32_t size = par_.Runs.Size;
    const int32_t firstChar = line.FirstChar;
    bool restart = false;
    while (p < size && !ended_) {
      // Each character counted in the line is one byte of the paragraph's text, even where it
      // takes a whole record in the stream.
      const int32_t textOffset = firstChar + count_;
      const uint8_t b = data[p];
      if (b != 0) {
        // A plain character.
        EnsureFont();
        if (bulletDue_) {
          bulletDue_ = false;
          // The bullet's room is the largest of its own width, 270 twips (144 units) and the
          // hanging indent, so the text clears the bullet and lines up with the lines below.
          const int32_t hanging = Value(pf_[psFirstIndent]) < 0 ? -Value(pf_[psFirstIndent]) : 0;
          const int32_t shift = std::max({BulletWidth(), Units(270), Units(hanging)});
          x_ += shift;
          // The start entry moves too, so the bullet's room belongs to the line's start and not to
          // its first character.
          xs_[0] = x_;
        }
        uint8_t mapped = b;
        const int32_t* table = widths_;
        if (allCaps_ || smallCaps_) {
          mapped = kUpper.Map[b];
          // Only letters that changed are measured in the smaller font; true capitals keep full
          // size. When both switches are set, all capitals win.
          if (smallCaps_ && !allCaps_ && mapped != b) table = smallWidths_;
        }
        if (!hyphenMode_ && !kernActive_ && !allCaps_ && !smallCaps_) {
          // The common case: a run of plain characters that fit, measured
          // without the general rules, in pieces of at most kFastRun
          // characters that the positions have room for.
          const int32_t start = p;
          const int32_t avail = line.AvailableWidth;
          const uint8_t slant = italic_ ? 1 : 0;
          const int32_t* const widths = widths_;
          const int32_t spacing = spacing_;
          int32_t x = x_;
          int32_t count = count_;
          const int32_t room = count + kFastRun;
          // Room is made before the raw pointers are taken, because growing moves the buffers. The
          // extra entry is for the line's start.
          xs_.Reserve(static_cast<size_t>(room) + 1);
          italics_.Reserve(static_cast<size_t>(room) + 1);
          int32_t* const xs = xs_.data();
          uint8_t* const italics = italics_.data();
          while (p < size && count < room) {
            const uint8_t c = data[p];
            if (c == 0) break;
            const int32_t w = widths[c] + spacing;
            // A character that does not fit, or has a negative width, is left to AddChar, which
            // knows about overhang, hyphenation and lines without wrapping.
            if (w < 0 || x + w > avail) break;
            if (p == start) {
              // Before any break is saved, so that a mark after it holds the maxima.
              line.Ascent = std::max(line.Ascent, fontAscent_);
              line.TextAscent = std::max(line.TextAscent, fontAscent_);
              line.Descent = std::max(line.Descent, fontDescent_);
            }
            x += w;
            ++count;
            xs[count] = x;
            italics[count] = slant;
            ++p;
            if (c == ' ' || c == '-') {
              // SaveBreak reads count_, which the loop otherwise writes back only at its end.
              count_ = count;
              SaveBreak(p, false);
            }
          }
          count_ = count;
          xs_.SetSize(static_cast<size_t>(count) + 1);
          italics_.SetSize(static_cast<size_t>(count) + 1);
          // If the loop took nothing, control falls through to AddChar with the same character, so
          // the walk still makes progress.
          if (p > start) {
            x_ = x;
            prevMapped_ = data[p - 1];
            endPos_ = p;
            continue;
          }
        }
        const int32_t width = table[mapped] + spacing_;
        const TAdd r = AddChar(b, mapped, textOffset, p + 1, width, fontAscent_, fontAscent_, fontDescent_, italic_);
        if (r == TAdd::Hyphenate) {
          restart = true;
          break;
        }
        // After Ended, p stays where it is: ended_ stops the loop, and endPos_ already tells where
        // the next line begins.
        if (r == TAdd::Placed) {
          prevMapped_ = mapped;
          endPos_ = ++p;
        }
        continue;
      }
      if (size - p < kRunRecordSize) {
        // A truncated record (a damaged stream): the line takes the rest.
        endPos_ = p = size;
        break;
      }
      const uint8_t kind = data[p + 1];
      const int32_t value = ReadIntegerLE(data + p + 3);
      const int32_t next = p + kRunRecordSize;
      if (IsSlotKind(kind)) {
        ApplyRecord(kind, value);
        endPos_ = p = next;
        continue;
      }
      if (kind == rkFieldBegin || kind == rkFieldEnd) {
        if (kind == rkFieldBegin) {
          const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(value));
          if (field && field->Kind == TFieldKind::NoteReference) currentNote_ = field->Handle();
        }
        endPos_ = p = next;
        continue;
      }
      if (kind == rkPicture || kind == rkObject) {
        const TDocObject* object = par_.GetObjectAt(textOffset);
        int32_t w = 0, h = 0;
        if (object) {
          // The scales are percentages: a width of 2880 twips at 50 gives 1440 twips, or 768
          // units. An object that cannot be found keeps its character with no width or height.
          w = Units(MulDiv(object->Width, object->ScaleX, 100));
          h = Units(MulDiv(object->Height, object->ScaleY, 100));
        }
        // The object's height counts as ascent, so it stands on the baseline. The text ascent
        // stays that of the font, which lets FinishLine tell text height from picture height.
        const TAdd r = AddChar(tcObject, -1, textOffset, next, w, h, fontAscent_, fontDescent_, false);
        if (r == TAdd::Hyphenate) {
          restart = true;
          break;
        }
        if (r == TAdd::Placed) {
          prevMapped_ = -1;
          endPos_ = p = next;
        }
        continue;
      }
      if (kind != rkSpecial && kind != rkSectionBreak) {
        endPos_ = p = next;  // records that do not belong in paragraph streams
        continue;
      }
      EnsureFont();
      const uint8_t code = kind == rkSectionBreak ? static_cast<uint8_t>(tcSectionBreak) : static_cast<uint8_t>(value);
      if (code == tcParagraphEnd) {
        CompletePendingTab();
        // On an otherwise empty line the paragraph mark's font sets the heights outright, instead
        // of being combined with the line's opening font.
        if (count_ == 0) {
          line.Ascent = fontAscent_;
          line.Descent = fontDescent_;
          line.TextAscent = fontAscent_;
        }
        // The mark is forced in, so lack of room never sends it to a line of its own.
        ForceChar(widths_[kPilcrow], fontAscent_, fontAscent_, fontDescent_, italic_);
        endPos_ = p = next;
        continue;
      }
      // Relies on the break codes forming one unbroken range.
      if (code >= tcSectionBreak && code <= tcPageBreak) {
        CompletePendingTab();
        AddEndHyphen();
        int32_t width;
        if (code == tcLineBreak) {
          width = Units(kLineBreakWidthTwips);
        } else if (Value(pf_[psAlignment]) == paCenter || Value(pf_[psAlignment]) == paRight) {
          width = kBreakCaptionMinWidth;
        } else {
          // The break fills the line up to the right edge but stays at least 150 units wide: with
          // 100 units left it hangs 50 beyond. Centred and right-aligned lines take the minimum,
          // since Emit still shifts them.
          width = std::max(line.AvailableWidth - x_, kBreakCaptionMinWidth);
        }
        ForceChar(width, fontAscent_, fontAscent_, fontDescent_, italic_);
        p = next;
        // Field ends right after the break belong to this line.
        while (size - p >= kRunRecordSize && data[p] == 0 && data[p + 1] == rkFieldEnd) p += kRunRecordSize;
        endPos_ = p;
        ended_ = true;
        break;
      }
      if (code == tcTab) {
        CompletePendingTab();
        // A stop exactly at x counts only on an empty line: each further tab
        // goes on to the next stop.
        const bool inclusive = count_ == 0;
        const TTabStopUnits* stop = nullptr;
        // The first match is taken, so the stops must stand in ascending order.
        for (const TTabStopUnits& s : *tabs_)
          if (s.Position > x_ || (inclusive && s.Position == x_)) {
            stop = &s;
            break;
          }
        // With no stop left, the tab stays at x_ and takes no width.
        TTabStopUnits chosen = stop ? *stop : TTabStopUnits{x_, tkLeft, tlNone};
        const int32_t left = Units(Value(pf_[psLeftIndent]));
        // In the first line of a hanging indent the left indent acts as a tab stop, unless one of
        // the paragraph's own stops comes no later. With the line starting at 192, the indent at
        // 384 and no own stops, the tab goes to 384.
        if (line.LineIndex == 0 && Value(pf_[psFirstIndent]) < 0 && x_ < left) {
          bool explicitThere = false;
          if (stop)
            for (int32_t twips : explicitStops_)
              if (Units(twips) == stop->Position) explicitThere = true;
          if (!stop || stop->Position > left || explicitStops_.empty() || !explicitThere)
            chosen = TTabStopUnits{left, tkLeft, tlNone};
        }
        // Layout writes into the run stream here: byte 2 of the tab's record gets the kind in its
        // low four bits and the leader in the high four, so kind 1 with leader 2 gives 0x21.
        par_.Runs.Data[p + 2] = static_cast<uint8_t>((chosen.Kind & 15) | (chosen.Leader << 4));
        int32_t width = 0;
        const bool left_kind = chosen.Kind == tkLeft;
        if (left_kind) width = std::max(chosen.Position - x_, 0);
        const int32_t tabX = x_;
        const TAdd r = AddChar(tcTab, -1, textOffset, next, width, fontAscent_, fontAscent_, fontDescent_, italic_);
        if (r == TAdd::Hyphenate) {
          restart = true;
          break;
        }
        if (r == TAdd::Placed) {
          // AddChar has already counted the tab, so count_ is the tab's own entry.
          if (!left_kind) tab_ = TPendingTab{true, count_, tabX, chosen.Position, chosen.Kind};
          prevMapped_ = -1;
          endPos_ = p = next;
        }
        continue;
      }
      // Codes 10-15.
      int32_t width = 0;
      uint8_t shown = ' ';
      switch (code) {
        case tcNonBreakingSpace: shown = ' '; break;
        case tcNonBreakingHyphen: shown = '-'; break;
        case tcEmDash: shown = kEmDashChar; break;
        case tcEnDash: shown = kEnDashChar; break;
        case tcOptionalHyphen: shown = '-'; break;
        default: break;
      }
      if (code == tcNoteNumber) {
        const TField* note = ResolveHandle<TField>(currentNote_);
        const std::string number = NoteNumberShown(note);
        // A note number is a single character in the text but as wide as all its shown characters
        // together; the extra spacing is added once for the whole number.
        for (char ch : number) width += widths_[static_cast<uint8_t>(ch)];
      } else {
        width = widths_[shown];
      }
      width += spacing_;
      const TAdd r = AddChar(code, -1, textOffset, next, width, fontAscent_, fontAscent_, fontDescent_, italic_);
      if (r == TAdd::Hyphenate) {
        restart = true;
        break;
      }
      if (r == TAdd::Placed) {
        if (code == tcNoteNumber) {
          line.Overflows = 1;
          const TField* note = ResolveHandle<TField>(currentNote_);
          if (note) {
            const TField* text = note->LinkedNote();
            const bool endnote = text ? text->Endnote != 0 : false;
            THandleTable::Handle& slot = endnote ? line.Endnote : line.Footnote;
            // Only the first footnote and the first endnote of a line are kept.
            if (slot == THandleTable::kNull) slot = note->Handle();
          }
        }
        // This character was placed without kerning, but the next plain one may be kerned against
        // the glyph shown here.
        prevMapped_ = shown;
        endPos_ = p = next;
      }
    }
    if (restart) {
      // Build the line again from its start, breaking at the hyphenation points.
      hyphenMode_ = true;
      // Raising the version makes EnsureFont choose the fonts again for the opening format; when
      // nothing changed, the fonts in hand still fit.
      if (formatVersion_ != startVersion) {
        Format = lineStartFormat_;
        ++formatVersion_;
      }
      continue;
    }
    CompletePendingTab();
    // A break code has already called AddEndHyphen before its own character went in, so calling it
    // again here could widen the wrong entry.
    if (!(count_ > 0 && IsLineEndingCode(CharAt(count_)))) AddEndHyphen();
    break;
  }
  Emit();
  return endPos_;
}

// Aligns the line just built and stores its positions. Whether it is the
// paragraph's last line is known here: its end is the end of the stream.
void TLineBreaker::TPass::Emit() {
  TParLine& line = *line_;
  line.CharCount = count_;
  // Counted from the line's start in the stream, so the format records read by ResetLine belong to
  // the line too.
  line.RunLength = endPos_ - line.RunStart;
  const int32_t count = count_;
  TLineBuffer<int32_t>& x = xs_;
  const uint8_t* text = par_.Text.Data + line.FirstChar;
  const bool lastLine = endPos_ >= par_.Runs.Size;
  const int32_t alignment = Value(pf_[psAlignment]);
  const uint8_t lastChar = count > 0 && line.FirstChar + count <= par_.Text.Size ? text[count - 1] : 0;
  const bool justify = alignment == paJustify && !lastLine && lastChar != tcColumnBreak &&
                       lastChar != tcLineBreak && lastChar != tcPageBreak;
  // Text and run stream out of step (a damaged paragraph): positions as measured.
  const bool textInStep = line.FirstChar + count <= par_.Text.Size;
  if (alignment != paLeft && count > 0 && textInStep) {
    int32_t contentEnd = count;
    if (IsLineEndingCode(text[contentEnd - 1])) --contentEnd;
    // Justified lines ignore all spaces at their end, other alignments at most two.
    for (int32_t dropped = 0; contentEnd > 0 && text[contentEnd - 1] == ' ' && (justify || dropped < 2); ++dropped)
      --contentEnd;
    // No more than the last two characters are left out of the measure: with 10 characters of
    // which 6 are content, the x after the 8th is taken.
    const int32_t measured = std::max(std::max(count - 2, 0), contentEnd);
    const int32_t freeSpace = std::max(line.AvailableWidth - x[static_cast<size_t>(measured)], 0);
    auto shift = [&](int32_t from, int32_t by) {
      if (by == 0) return;
      for (int32_t i = from; i <= count; ++i) x[static_cast<size_t>(i)] += by;
    };
    if (alignment == paCenter) {
      shift(0, freeSpace / 2);
    } else if (alignment == paRight) {
      shift(0, freeSpace);
    } else if (justify && freeSpace > 0) {
      // Only spaces after the last tab are stretched, and not those directly behind it, so tabbed
      // text stays at its stops.
      int32_t from = 0;
      for (int32_t i = contentEnd - 1; i >= 0; --i)
        if (text[i] == tcTab) {
          from = i + 1;
          break;
        }
      while (from < contentEnd && text[from] == ' ') ++from;
      int64_t n = 0;
      for (int32_t i = from; i < contentEnd; ++i) n += text[i] == ' ';
      if (n > 0) {
        // The k-th space and all after it move by Round(F / n x k), halves
        // to even, in integers so that every machine agrees.
        auto share = [&](int64_t k) {
          // With 10 free units and 4 spaces the exact shares are 2.5, 5, 7.5 and 10, which round
          // to 2, 5, 8 and 10. The last share is the whole free space, so nothing is lost to
          // rounding.
          const int64_t num = int64_t{freeSpace} * k;
          int64_t q = num / n;
          const int64_t r2 = (num % n) * 2;
          if (r2 > n || (r2 == n && (q & 1) != 0)) ++q;
          return static_cast<int32_t>(q);
        };
        // Entry j moves by the share of the spaces among characters before it.
        int32_t total = 0;
        int64_t k = 0;
        for (int32_t j = from + 1; j <= count; ++j) {
          // Spaces at the line's end take no share but still move by the full total.
          if (j - 1 < contentEnd && text[j - 1] == ' ') total = share(++k);
          x[static_cast<size_t>(j)] += total;
        }
      }
    }
  }
  line.Positions.resize(static_cast<size_t>(count) + 1);
  uint32_t* const out = line.Positions.data();
  const int32_t* const xs = x.data();
  const uint8_t* const slants = italics_.data();
  for (int32_t i = 0; i <= count; ++i) out[i] = TParLine::EncodePos(xs[i], slants[i] != 0);
  // Entry 0 slants like the first character.
  if (count > 0)
    line.Positions[0] = (line.Positions[0] & ~TParLine::kItalicBit) | (line.Positions[1] & TParLine::kItalicBit);
}

void TLineBreaker::TPass::FinishLine(TParLine& line) {
  // Correct only when the paragraph has its final number of lines, so LayoutLines finishes lines
  // after building all of them.
  const bool lastLine = line.LineIndex + 1 == par_.GetLineCount();
  // Metrics in screen pixels.
  line.Ascent = LineUnitsToPixels(line.Ascent);
  line.Descent = LineUnitsToPixels(line.Descent);
  line.TextAscent = LineUnitsToPixels(line.TextAscent);
  // The sum is taken after rounding: an ascent of 100 units and a descent of 28 give 13 + 4 = 17
  // pixels, though 128 units alone would be 16. The units are overwritten, so a built line must be
  // finished only once.
  const int32_t natural = line.Ascent + line.Descent;
  int32_t height = doc_.ApplyLineSpacing(natural, line.TextAscent + line.Descent, pf_);
  const int32_t index = par_.Index;
  // The stored index may be out of date, so the neighbours are consulted only if the document
  // really has this paragraph at that place.
  const bool indexed = index >= 0 && index < doc_.ParagraphCount() && &doc_.Paragraph(index) == &par_;
  if (height < natural) {
    line.Overflows = 1;
    if (exactSpacing_) {
      if (line.LineIndex > 0) {
        par_.Lines[static_cast<size_t>(line.LineIndex) - 1]->Overflows = 1;
      } else if (indexed) {
        const int part = doc_.GetTextPart(index);
        if (index > doc_.GetPartStart(part) && index - 1 < doc_.ParagraphCount()) {
          TParagraph& before = doc_.Paragraph(index - 1);
          if (&before != &par_ && !before.Lines.empty()) before.Lines.back()->Overflows = 1;
        }
      }
    }
  }
  if (lastLine && indexed) {
    const int part = doc_.GetTextPart(index);
    // The last line is also flagged when the next paragraph of the same part is laid out with
    // exact spacing, whatever this line's own height.
    if (index + 1 <= doc_.GetPartEnd(part) && index + 1 < doc_.ParagraphCount()) {
      const TParagraph& after = doc_.Paragraph(index + 1);
      if (&after != &par_ && after.GetLaidOut() && after.Format[psLineMultiple] != 1 &&
          Value(after.Format[psLineSpacing]) < 0)
        line.Overflows = 1;
    }
  }
  const bool multiple = pf_[psLineMultiple] == 1;
  // The offsets are taken as points of 20 twips each: a raise of 3 and a lowering of 2 add 100
  // twips. Exact spacing leaves them out and keeps its height.
  if (multiple || Value(pf_[psLineSpacing]) >= 0)
    height += doc_.TwipsToScreenPixels((line.RaiseExtra + line.LowerExtra) * 20);
  height += line.GetSpaceBefore();
  if (lastLine) height += doc_.TwipsToScreenPixels(std::max(Value(pf_[psSpaceAfter]), 0));
  line.Height = height;
}

namespace {

// Reads just the slots that matter to a font request. It must not use anything SameFontRequest
// ignores, or equal requests would land in different places and be stored twice.
uint64_t HashRequest(const TCharFormat& format, int32_t height) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int32_t v : {format[csFont], height, format[csBold], format[csItalic], format[csStrike],
                    format[csDoubleStrike], format[csUnderline], format[csScale]}) {
    h ^= static_cast<uint32_t>(v);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return h;
}

}  // namespace

void TLineBreaker::BeginPass(TFontManager& fonts) {
  TMetricsCache& cache = metrics_;
  // Only between passes, while no pass holds widths of the entries.
  if (activePasses_ == 0 && (cache.Fonts != &fonts || cache.Generation != fonts.Generation() ||
                             cache.Entries.size() >= kMetricsLimit)) {
    cache.Fonts = &fonts;
    cache.Generation = fonts.Generation();
    cache.Entries.clear();
    // Slots hold indexes into Entries, with -1 for a free place. Their number must stay a power of
    // two, since lookups mask the hash with the size minus one.
    cache.Slots.assign(64, -1);
    cache.Last = nullptr;
  }
  ++activePasses_;
}

const TLineBreaker::TFontMetrics& TLineBreaker::Metrics(TFontManager& fonts, const TCharFormat& format,
                                                        int32_t height) {
  TMetricsCache& cache = metrics_;
  if (cache.Fonts == &fonts && cache.Generation == fonts.Generation()) {
    // Neighbouring runs often ask for the same font, so the last answer is tried before hashing.
    if (cache.Last && SameFontRequest(format, height, cache.Last->Request)) return *cache.Last;
    const size_t mask = cache.Slots.size() - 1;
    // Goes on from slot to slot until a match or a free place. There is a free one to stop at,
    // because the table is kept at most half full.
    for (size_t slot = HashRequest(format, height) & mask;; slot = (slot + 1) & mask) {
      const int32_t index = cache.Slots[slot];
      if (index < 0) break;
      const TFontMetrics& entry = *cache.Entries[static_cast<size_t>(index)];
      if (SameFontRequest(format, height, entry.Request)) {
        cache.Last = &entry;
        return entry;
      }
    }
  }
  const TSharedFont& font = fonts.SelectFont(format, height, nullptr, false);
  auto entry = std::make_unique<TFontMetrics>();
  entry->Request = format;
  // The size slot is overwritten with the requested height, so an entry can be compared and hashed
  // again from its own request when the table grows.
  entry->Request[csSize] = height;
  entry->Ascent = font.Ascent;
  entry->Descent = font.Descent;
  // The widths are copied, so a pass may keep its pointer while further fonts are selected.
  std::memcpy(entry->Widths, font.CharWidths, sizeof entry->Widths);
  // Another manager, or its fonts changed while a pass ran: this entry
  // serves that pass and is dropped with the others before the next.
  if (cache.Fonts != &fonts || cache.Generation != fonts.Generation()) cache.Generation = 0;
  cache.Entries.push_back(std::move(entry));
  if (cache.Entries.size() * 2 > cache.Slots.size()) {
    cache.Slots.assign(cache.Slots.size() * 2, -1);
    // Enters the older entries again after doubling; the newest goes in below. With 64 slots, the
    // 33rd entry makes the table 128.
    for (size_t i = 0; i + 1 < cache.Entries.size(); ++i) {
      const TFontMetrics& e = *cache.Entries[i];
      size_t slot = HashRequest(e.Request, e.Request[csSize]) & (cache.Slots.size() - 1);
      while (cache.Slots[slot] >= 0) slot = (slot + 1) & (cache.Slots.size() - 1);
      cache.Slots[slot] = static_cast<int32_t>(i);
    }
  }
  const size_t mask = cache.Slots.size() - 1;
  size_t slot = HashRequest(format, height) & mask;
  while (cache.Slots[slot] >= 0) slot = (slot + 1) & mask;
  cache.Slots[slot] = static_cast<int32_t>(cache.Entries.size() - 1);
  cache.Last = cache.Entries.back().get();
  return *cache.Last;
}

TLineBreaker::TLineBreaker(TFontManager* fonts, TKerningPairsManager* kerning, THyphenator* hyphenator)
    : fonts_(fonts), kerning_(kerning), hyphenator_(hyphenator) {}
TLineBreaker::~TLineBreaker() = default;

void TLineBreaker::LayoutLines(TParagraph& paragraph, int32_t firstLine, int32_t availableWidth) {
  if (!paragraph.Document()) return;
  TPass pass(*this, paragraph, false);
  // A first line equal to the line count means going on behind the kept lines.
  firstLine = std::clamp(firstLine, 0, paragraph.GetLineCount());
  int32_t pos = 0;
  int32_t firstChar = 0;
  if (firstLine < paragraph.GetLineCount()) {
    const TParLine& replaced = *paragraph.Lines[static_cast<size_t>(firstLine)];
    paragraph.ReadFormatSnapshot(replaced.StartFormat, pass.Format);
    // The positions are copied out now, because the resize below destroys this line.
    pos = replaced.RunStart;
    firstChar = replaced.FirstChar;
  } else if (firstLine > 0) {
    // Continuing after the kept lines: walk the formats up to their end.
    const TParLine& last = *paragraph.Lines.back();
    paragraph.ReadFormatSnapshot(last.StartFormat, pass.Format);
    pos = last.RunStart + last.RunLength;
    firstChar = last.FirstChar + last.CharCount;
    TRunWalker walker(paragraph.Runs.Data + last.RunStart, last.RunLength);
    TRunItem item;
    while (walker.Next(item))
      if (item.IsRecord && IsSlotKind(item.Kind)) pass.Format[item.Kind] = item.Value;
  }
  paragraph.Lines.resize(static_cast<size_t>(firstLine));
  // Kept lines still refer to their snapshots by index, so the store is emptied only when no line
  // is kept.
  if (firstLine == 0) paragraph.ClearFormatSnapshots();
  const int32_t width = TwipsToLineUnits(availableWidth);
  const int32_t size = paragraph.Runs.Size;
  // Runs at least once, so a paragraph with an empty stream gets a line too.
  do {
    auto line = std::make_unique<TParLine>(&paragraph);
    line->AvailableWidth = width;
    line->LineIndex = paragraph.GetLineCount();
    line->RunStart = pos;
    line->FirstChar = firstChar;
    // Must be taken before BuildLine, which moves the pass's format on to the next line's start.
    line->StartFormat = paragraph.AddFormatSnapshot(pass.Format);
    TParLine& built = *line;
    paragraph.Lines.push_back(std::move(line));
    const int32_t next = pass.BuildLine(built, pos);
    // A line always consumes something, so the walk ends.
    pos = std::max(next, pos + 1);
    // The step forced above can pass the end of the stream, so the length is cut to what is there.
    built.RunLength = std::min(pos, size) - built.RunStart;
    firstChar += built.CharCount;
  } while (pos < size);
  // Starts only when all lines are built: ResetLine clears Overflows, which FinishLine may set on
  // the line above, and the last line must be known.
  for (int32_t i = paragraph.GetLineCount() - 1; i >= firstLine; --i)
    pass.FinishLine(*paragraph.Lines[static_cast<size_t>(i)]);
}

bool TLineBreaker::RelayoutLine(TParLine& line) {
  TParagraph& paragraph = *line.Paragraph;
  if (!paragraph.Document()) return false;
  // BuildLine writes straight into the line, so its values are saved first for the case that the
  // new layout is not accepted.
  const int32_t oldCount = line.CharCount;
  const int32_t oldLength = line.RunLength;
  const uint8_t oldOverflows = line.Overflows;
  const std::vector<uint32_t> oldPositions = line.Positions;
  const int32_t oldAscent = line.Ascent, oldDescent = line.Descent, oldTextAscent = line.TextAscent;
  const int32_t oldHeight = line.Height;
  const int16_t oldRaise = line.RaiseExtra, oldLower = line.LowerExtra;
  const uint8_t oldHyphenated = line.Hyphenated;
  const THandleTable::Handle oldFootnote = line.Footnote, oldEndnote = line.Endnote;
  TPass pass(*this, paragraph, false);
  paragraph.ReadFormatSnapshot(line.StartFormat, pass.Format);
  const int32_t next = pass.BuildLine(line, line.RunStart);
  // The new line must take in at least as much of the stream as the old one. If it held 40 bytes,
  // 40 are accepted, while 38 would leave text that no line covers, so the old values go back.
  if (line.CharCount > 0 && next - line.RunStart >= oldLength) {
    pass.FinishLine(line);
    return true;
  }
  line.CharCount = oldCount;
  line.RunLength = oldLength;
  line.Overflows = oldOverflows;
  line.Positions = oldPositions;
  line.Ascent = oldAscent;
  line.Descent = oldDescent;
  line.TextAscent = oldTextAscent;
  line.Height = oldHeight;
  line.RaiseExtra = oldRaise;
  line.LowerExtra = oldLower;
  line.Hyphenated = oldHyphenated;
  line.Footnote = oldFootnote;
  line.Endnote = oldEndnote;
  return false;
}

void TLineBreaker::ComputeScreenWidths(TParLine& line) {
  TParagraph& paragraph = *line.Paragraph;
  TDocument* document = paragraph.Document();
  if (!document) return;
  const int32_t zoom = std::max<int32_t>(document->Zoom, 1);
  // Widths already worked out for this zoom and this number of characters are kept.
  if (line.ScreenWidthZoom == zoom && static_cast<int32_t>(line.ScreenWidths.size()) == line.CharCount) return;
  const int32_t count = line.CharCount;

  // Fine widths: the line measured again in fonts of the zoomed size, without wrapping.
  std::vector<int32_t> fine(static_cast<size_t>(count), 0);
  {
    TParLine probe(&paragraph);
    // From eighths of a pixel to pixels at the zoom: 4800 units at 150 percent give 900.
    probe.AvailableWidth = static_cast<int32_t>(int64_t{line.AvailableWidth} * zoom / 800);
    probe.LineIndex = line.LineIndex;
    probe.RunStart = line.RunStart;
    probe.FirstChar = line.FirstChar;
    // The switch must be on before the pass is made, because its constructor reads it.
    TSwitchGuard noWrap(*document, TDocSwitch::NoWrap, TSwitchGuard::TValue::On);
    TSwitchGuard fineLayout(*document, TDocSwitch::FineLayout, TSwitchGuard::TValue::On);
    TPass pass(*this, paragraph, true);
    paragraph.ReadFormatSnapshot(line.StartFormat, pass.Format);
    pass.BuildLine(probe, line.RunStart);
    // The probe may hold fewer characters than the line; the rest keep a fine width of 0.
    const int32_t n = std::min(count, probe.CharCount);
    for (int32_t i = 0; i < n; ++i) fine[static_cast<size_t>(i)] = probe.GetCharPos(i + 1) - probe.GetCharPos(i);
  }

  line.ScreenWidths.assign(static_cast<size_t>(count), 0);
  std::vector<int32_t> remainders(static_cast<size_t>(count), 0);
  std::vector<uint8_t> chosen(static_cast<size_t>(count), 0);
  int64_t accumulated = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t layout = std::max(line.GetCharPos(i + 1) - line.GetCharPos(i), 0);
    // At 100 percent, 100 units give 12 pixels and a remainder of 400. Two such characters collect
    // 800, which adds one pixel: 25 in all, the exact 200 / 8.
    line.ScreenWidths[static_cast<size_t>(i)] = static_cast<int32_t>(layout * zoom / 800);
    remainders[static_cast<size_t>(i)] = static_cast<int32_t>(layout * zoom % 800);
    accumulated += remainders[static_cast<size_t>(i)];
    // After the last character more than half a pixel is enough, so the line's total width is
    // rounded and not cut off.
    while (accumulated >= 800 || (i == count - 1 && accumulated > 400)) {
      // The extra pixel goes to the character that is widest on screen.
      int32_t best = i;
      int32_t bestDiff = fine[static_cast<size_t>(i)] - line.ScreenWidths[static_cast<size_t>(i)];
      // Looking back at most five characters keeps the extra pixel near the place where it fell
      // due.
      for (int32_t j = i - 1; j >= std::max(0, i - 5); --j) {
        const int32_t diff = fine[static_cast<size_t>(j)] - line.ScreenWidths[static_cast<size_t>(j)];
        // The character that falls shortest of its fine width wins. On an equal, positive
        // shortfall, an earlier one that has had no pixel yet and has a larger remainder is
        // preferred.
        if (diff > bestDiff ||
            (diff == bestDiff && diff > 0 && !chosen[static_cast<size_t>(j)] &&
             remainders[static_cast<size_t>(j)] > remainders[static_cast<size_t>(best)])) {
          best = j;
          bestDiff = diff;
        }
      }
      ++line.ScreenWidths[static_cast<size_t>(best)];
      chosen[static_cast<size_t>(best)] = 1;
      accumulated -= 800;
    }
  }
  line.ScreenWidthZoom = zoom;
}

// On the marked line MayHyphenateLine skips the automatic switch and the limit on consecutive
// hyphens. A null paragraph with line -1 matches nothing and so ends the marking.
void TLineBreaker::SetManualHyphenationLine(const TParagraph* paragraph, int32_t line) {
  manualParagraph_ = paragraph;
  manualLine_ = line;
}

bool TLineBreaker::ProbeHyphenation(TParagraph& paragraph, int32_t line, int32_t availableWidth,
                                    THyphenationProbe& probe) {
  probe = {};
  // Clears the probe pointer and the marking on every way out, an exception included, so that no
  // later layout writes into the caller's probe.
  struct TProbeGuard {
    TLineBreaker& Owner;
    ~TProbeGuard() {
      Owner.probe_ = nullptr;
      Owner.SetManualHyphenationLine(nullptr, -1);
    }
  } guard{*this};
  probe_ = &probe;
  SetManualHyphenationLine(&paragraph, line);
  paragraph.BuildLines(availableWidth);
  if (line >= 0 && line < paragraph.GetLineCount()) {
    const TParLine& probed = *paragraph.Lines[static_cast<size_t>(line)];
    probe.LineStart = probed.FirstChar;
    probe.LineEnd = probed.FirstChar + probed.CharCount;
  }
  // Probe and marking must be gone before the lines are built again, or the paragraph would be
  // left with the breaks of the manual layout.
  probe_ = nullptr;
  SetManualHyphenationLine(nullptr, -1);
  paragraph.BuildLines(availableWidth);
  return probe.Found;
}

void InstallLineBreaker(TDocument& document) { document.SetLineLayouter(std::make_unique<TLineBreaker>()); }

}  // namespace tavelmir
