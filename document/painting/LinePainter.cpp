/*
 * Paints one line of a paragraph in layers: highlight, paragraph icons, text, underlines, spelling
 * marks and selection. Paint makes a TPass for the call, and its text pass walks the line's run
 * items. Plain characters collect in a pending run, which Flush draws when the look changes or a
 * code needs a routine of its own. The format, the font and the pending run are shared state, so
 * the order of flushing, changing the format and reading font metrics matters. Underline spans
 * gathered while drawing text are used by the later underline layer.
 */
#include "document/painting/LinePainter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/layout/RunFontSize.h"
#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocObjectImage.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "document/painting/ControlMarks.h"
#include "document/painting/TabLeaders.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/SymbolFonts.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

bool On(int32_t slot) { return slot != 0 && slot != kMixed; }
int32_t Pct(int32_t value, int32_t percent) { return ScalePercent(value, percent); }

// Slots whose change asks for another screen font.
bool ChangesFont(int kind) {
  return kind == csFont || kind == csSize || kind == csBold || kind == csItalic || kind == csSmallCaps ||
         kind == csAllCaps || kind == csVertical || kind == csScale;
}

// A zero entry means that the byte has no substitute. The non-breaking hyphen and the en dash
// share 0x96, so they look the same when marks are shown.
constexpr std::array<uint8_t, 256> MakeDisplayTable() {
  std::array<uint8_t, 256> t{};
  t[tcParagraphEnd] = 0xB6;
  t[tcNonBreakingSpace] = 0xB0;
  t[tcNonBreakingHyphen] = 0x96;
  t[tcEmDash] = 0x97;
  t[tcEnDash] = 0x96;
  t[tcOptionalHyphen] = 0x2D;
  return t;
}
constexpr std::array<uint8_t, 256> kDisplayChars = MakeDisplayTable();

constexpr uint8_t kSymbolFontCharset = 2;

}  // namespace

// Only the space depends on the two options here; every other byte goes through the table whatever
// they are, so callers decide whether a code is shown.
uint8_t DisplayCharOf(uint8_t c, bool specialSymbols, int32_t markTypes) {
  if (c == ' ') return specialSymbols && (markTypes & kMarkSpaces) != 0 ? 0xB7 : c;
  return kDisplayChars[c] != 0 ? kDisplayChars[c] : c;
}

// Only extra height counts. At zoom 100, 480 twips are 32 pixels, so text of ascent 20 and descent
// 5 moves down by 7; spacing smaller than the text gives 0.
int32_t ExactSpacingShift(const TLineMetrics& m, int32_t zoom, int32_t exactSpacingTwips) {
  if (exactSpacingTwips <= 0) return 0;
  const int32_t e = ScaledTwipsToPixels(exactSpacingTwips, 96, zoom);
  const int32_t n = ApplyZoom(m.TextAscent + m.Descent, zoom);
  return e > n ? e - n : 0;
}

int32_t LineBaseline(const TLineMetrics& m, int32_t zoom, int32_t exactSpacingTwips) {
  const int32_t sa = m.SpaceBefore + m.Ascent;
  int32_t b = ApplyZoom(sa, zoom);
  const int64_t frac = int64_t{sa} * zoom % 100;
  // Ascent and descent are zoomed apart, and their remainders can cost a pixel. With sa 15,
  // Descent 7 and zoom 110 the remainders are 50 and 70, so the baseline moves up by one.
  if (frac >= 50 && frac < int64_t{m.Descent} * zoom % 100) --b;
  if (exactSpacingTwips > 0) {
    const int32_t e = ScaledTwipsToPixels(exactSpacingTwips, 96, zoom);
    const int32_t n = ApplyZoom(m.TextAscent + m.Descent, zoom);
    // Text taller than the exact spacing moves up by the ascent's share of the missing height. For
    // ascent 20, descent 5 and 300 twips (20 pixels) that is 20 * 5 / 25 = 4 pixels at zoom 100.
    // With room to spare the whole surplus goes above the text.
    if (e < n) {
      const int32_t td = m.TextAscent + m.Descent;
      const int32_t e100 = TwipsToPixels(exactSpacingTwips, 96);
      b -= td > 0 ? ApplyZoom(MulDiv(m.TextAscent, td - e100, td), zoom) : 0;
    } else {
      b += e - n;
    }
  }
  return b;
}

// Returns one entry more than there are characters, as TStripGeometry::CharX expects; an empty
// line still has its start.
std::vector<int32_t> LineCharXZoomed(const TParLine& line, int32_t zoom) {
  const int32_t count = std::max(0, line.CharCount);
  std::vector<int32_t> xs;
  xs.reserve(static_cast<size_t>(count) + 1);
  // Widths stored for this very zoom are summed, so boundaries fall where the layout put them.
  // They are of no use at another zoom or when there are fewer than the characters.
  if (line.ScreenWidthZoom == zoom && static_cast<int32_t>(line.ScreenWidths.size()) >= count) {
    int64_t x = static_cast<int64_t>(line.GetCharPos(0)) * zoom / 800;
    xs.push_back(static_cast<int32_t>(x));
    for (int32_t i = 0; i < count; ++i) {
      x += line.ScreenWidths[static_cast<size_t>(i)];
      xs.push_back(static_cast<int32_t>(x));
    }
    return xs;
  }
  // Each boundary is scaled by itself from the unzoomed position, so rounding errors do not add up
  // along the line.
  for (int32_t i = 0; i <= count; ++i) xs.push_back(ApplyZoom(line.GetCharX(i), zoom));
  return xs;
}

// The state of painting one line. It keeps references to the request, the paragraph and the line,
// so it must not outlive the call that made it.
class TLinePainter::TPass {
 public:
  TPass(TLinePainter& owner, const TParagraph& p, const TParLine& line, const TLinePaintRequest& r)
      : canvas_(owner.canvas_), fonts_(owner.fonts_), spans_(owner.spans_), p_(p), line_(line), r_(r),
        s_(r.Strip), c_(r.Colors) {
    // Line positions are clamped to the text, so a line that no longer fits it reads nothing
    // beyond the end: FirstChar 50 in a text of 40 characters gives an empty line.
    const int32_t first = std::clamp(line.FirstChar, 0, p.TextLength());
    count_ = std::clamp(line.CharCount, 0, p.TextLength() - first);
    original_.assign(p.Text.Data + first, p.Text.Data + first + count_);
    display_ = original_;
    // Printing and other off-screen painting never shows marks, whatever the option says.
    marks_ = r.SpecialSymbols && !r.Offscreen;
    ssApplies_ = c_.SpecialSymbolSet && !r.Inactive;
    lastOfParagraph_ = first + count_ == p.TextLength();
    // A negative line spacing without a multiple means an exact height in twips: -240 gives 240.
    // Otherwise 0 stands for no exact height.
    exactTwips_ = p.Format[psLineSpacing] < 0 && p.Format[psLineMultiple] == 0 ? -p.Format[psLineSpacing] : 0;
    baseline_ = LineBaseline(r.Metrics, r.ZoomPercent, exactTwips_);
    shift_ = ExactSpacingShift(r.Metrics, r.ZoomPercent, exactTwips_);
  }

  // The result is true only when spelling marks were drawn, so hidden and off-screen lines return
  // false.
  bool Run() {
    // The span list belongs to the painter and outlives the pass, so spans of the previous line
    // must go even if this line is hidden.
    spans_.clear();
    TCanvasStateGuard guard(canvas_);
    if (r_.UpdateRect) canvas_.IntersectClipRect(*r_.UpdateRect);
    canvas_.SetBackMode(TBackMode::Transparent);
    if (r_.Hidden) return false;
    LoadStartFormat();
    DrawHighlight();
    LoadStartFormat();
    if (marks_) DrawParagraphIcons();
    TextPass();
    // Must follow TextPass, which fills the spans. It gets the original characters, as display_
    // may hold substitutes by now.
    DrawUnderlines(canvas_, s_, c_, spans_, original_, r_.Inactive);
    if (r_.Offscreen) return false;
    const bool marked = DrawSpellMarks(canvas_, s_, c_, r_.SpellMarks, baseline_ + r_.OffsetY - s_.CutY + 2);
    // The selection inverts what is already on the canvas, so it has to come last.
    DrawSelection();
    return marked;
  }

 private:
  // ---- Formats and fonts
  void LoadStartFormat() {
    // The runs of a line record changes only, so the format at its first character has to be
    // loaded before a walk.
    p_.GetCharFormatAt(line_.FirstChar, fmt_);
    fontDirty_ = true;
  }

  int32_t ScaledSize() const { return MeasuredRunSize(fmt_); }

  void SelectFontIfDirty() {
    // Choosing a font is put off until one is needed, so several slot changes in a row cost one
    // lookup. Until this has run, font_ may still describe the previous format.
    if (!fontDirty_) return;
    font_ = fonts_.ScreenFont(fmt_, ScaledSize(), r_.ZoomPercent);
    canvas_.SelectFont(font_.Desc);
    fontDirty_ = false;
  }

  // A mixed colour is treated as 0, the automatic colour.
  TColor RunColor() const { return c_.TextOf(fmt_[csColor] == kMixed ? 0 : fmt_[csColor], r_.Inactive); }

  // The top of the current run's text for the selected font.
  int32_t TextTop() const {
    int32_t top;
    const int32_t ascent = font_.Ascent, descent = font_.Descent;
    // The smaller font's ascent is scaled back up, which lifts the text: an ascent of 13 gives 20,
    // so the top is 20 above the baseline and the letters stand 7 above it.
    if (fmt_[csVertical] == 1) {
      if (On(fmt_[csSmallCaps])) {
        // Brings small capitals onto the same raised baseline as the full-size letters beside
        // them. Ascent 52 gives a = 65 and a top at 100 - 65 + 52 = 87 above the baseline, so the
        // letters stand 35 above it, just like letters of ascent 65.
        const int32_t a = MulDiv(ascent, 100, 80);
        top = baseline_ - MulDiv(a, 100, 65) + a - ascent;
      } else {
        top = baseline_ - MulDiv(ascent, 100, 65);
      }
    } else if (fmt_[csVertical] == 2) {
      // Lowered text hangs by its scaled descent: with descent 13 its lower edge is 20 below the
      // baseline.
      top = baseline_ + MulDiv(descent, 100, 65) - ascent - descent;
    } else {
      top = baseline_ - ascent;
    }
    const int32_t raise = fmt_[csOffset] == kMixed ? 0 : fmt_[csOffset];
    // The line's baseline is that of its most raised run, and the others are moved down from
    // there. With MaxRaise 6 an unraised run moves by 120 twips, 8 pixels at zoom 100.
    top += ScaledTwipsToPixels((r_.Metrics.MaxRaise - raise) * 20, 96, r_.ZoomPercent);
    return top - s_.CutY + r_.OffsetY;
  }

  // Gives exactly one code point for each byte, so the advances passed to TextOut stay in step. It
  // reads font_, so the font of the text must be selected before.
  std::u32string Widen(const uint8_t* bytes, int32_t n) const {
    std::u32string out;
    out.reserve(static_cast<size_t>(n));
    const bool symbol = font_.Desc.Charset == kSymbolFontCharset;
    const TCodePageTable& table = CodePageTableOrDefault(font_.CodePage);
    // Symbol-set bytes are painted with the glyph the face has for them: by
    // byte in a symbol face, else the character they stand for (which the
    // canvas's fall-back holds where the face does not).
    for (int32_t i = 0; i < n; ++i)
      out.push_back(symbol ? canvas_.SymbolGlyphChar(bytes[i], SymbolFontCharToUnicode(font_.SymbolFace, bytes[i]))
                           : table.ToUnicode(bytes[i]));
    return out;
  }

  // ---- Drawing text
  void DrawPieces(int32_t first, int32_t n, int32_t dx, int32_t dy, TColor color) {
    canvas_.SetTextColor(color);
    const bool small = On(fmt_[csSmallCaps]);
    const bool caps = small || On(fmt_[csAllCaps]);
    // Capitals are made in a copy, as display_ is needed unchanged for the letter test below and
    // for further copies of the same text.
    std::vector<uint8_t> bytes(display_.begin() + first, display_.begin() + first + n);
    // Language records are ignored by SetSlot, so the language at the start of the line serves for
    // all of it.
    const int32_t language = startLanguage_;
    if (caps) UpperCaseBuffer(language, bytes.data(), bytes.data(), n);
    auto draw = [&](int32_t from, int32_t to) {
      std::vector<int32_t> advances;
      // The advances come from the layout and not from the font, so each character stays at its
      // measured place even when the glyphs differ in width.
      for (int32_t i = from; i < to; ++i) advances.push_back(s_.Advance(first + i));
      // TextTop is asked for each piece, because small capitals change font, and with it the
      // ascent, between pieces.
      canvas_.TextOut({s_.X(first + from) + dx, TextTop() + dy}, Widen(bytes.data() + from, to - from), advances);
    };
    if (!small) {
      draw(0, n);
      return;
    }
    // Capital-like pieces at full size, lower-case letters at the small size.
    auto isLower = [&](int32_t i) {
      // Tested on display_, since bytes holds capitals by now and nothing in it would count as
      // lower case.
      const uint8_t c = display_[static_cast<size_t>(first + i)];
      return IsCasedLetter(c, language) && !IsUpperCaseLetter(c, language);
    };
    // Neighbours of the same kind are drawn together: "ABcd1" becomes "AB", "cd" and "1". Digits
    // and signs have no case and go with the capitals.
    for (int32_t i = 0; i < n;) {
      const bool lower = isLower(i);
      int32_t end = i;
      while (end < n && isLower(end) == lower) ++end;
      // The slot is borrowed to pick the size: 1 gives the small font, 0 the full one.
      fmt_[csSmallCaps] = lower ? 1 : 0;
      fontDirty_ = true;
      SelectFontIfDirty();
      draw(i, end);
      i = end;
    }
    // Puts the slot back, or the runs after this one would lose their small capitals.
    fmt_[csSmallCaps] = 1;
    fontDirty_ = true;
  }

  void DrawWithEffects(int32_t first, int32_t n, TColor color) {
    // Taken before anything is drawn, because DrawPieces can leave font_ at another size.
    const int32_t h = font_.Ascent + font_.Descent;
    if (On(fmt_[csShadow])) {
      // The shadow is offset by 4 percent of the height and by at least one pixel; a height of 50
      // gives 2. An outline makes the letters one pixel larger all round, so the shadow moves one
      // further to stay visible.
      const int32_t d = std::max(1, Pct(h, 4)) + (On(fmt_[csOutline]) ? 1 : 0);
      DrawPieces(first, n, d, d, c_.Document(kLightGreyTextColor));
    }
    if (On(fmt_[csOutline])) {
      // Eight copies around the place make a ring and the copy in the page colour then clears the
      // middle, so that copy must be drawn last.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx != 0 || dy != 0) DrawPieces(first, n, dx, dy, color);
      DrawPieces(first, n, 0, 0, c_.PageBackground);
    } else if (On(fmt_[csEmboss]) || On(fmt_[csEngrave])) {
      // The coloured copy lies up and left of the grey one for embossed text, down and right for
      // engraved text. It is drawn second so that it covers the grey.
      const int32_t e = std::max(1, Pct(h, 2)) * (On(fmt_[csEmboss]) ? -1 : 1);
      DrawPieces(first, n, 0, 0, c_.Document(kGreyTextColor));
      DrawPieces(first, n, e, e, color);
    } else {
      DrawPieces(first, n, 0, 0, color);
    }
    canvas_.SetTextColor(color);
    // Drawing small capitals leaves the font marked for a new choice, and the strike and hyphen
    // that follow need the font and metrics of the run.
    SelectFontIfDirty();
  }

  void DrawStrike(int32_t first, int32_t end, TColor color) {
    // A single strike wins when both slots are on.
    const bool strike = On(fmt_[csStrike]);
    if (!strike && !On(fmt_[csDoubleStrike])) return;
    if ((On(fmt_[csEmboss]) || On(fmt_[csEngrave])) && fmt_[csColor] == kWhiteTextColor) color = c_.AutoText;
    const int32_t a = font_.Ascent;
    // With ascent 20 the line is 1 pixel thick. A single strike lies 14 below the top; a double
    // one lies 12 and 14 below it, with one pixel free between its lines.
    const int32_t t = std::max(1, Pct(a, 7));
    const int32_t top = TextTop();
    const int32_t x1 = s_.X(first), x2 = s_.X(end);
    if (x2 <= x1) return;
    if (strike) {
      const int32_t y = top + Pct(a, 70);
      canvas_.FillRect({x1, y, x2, y + t}, color);
    } else {
      const int32_t y = top + Pct(a, 60);
      canvas_.FillRect({x1, y, x2, y + t}, color);
      canvas_.FillRect({x1, y + 2 * t, x2, y + 3 * t}, color);
    }
  }

  void DrawBullet() {
    // Every Flush calls this, so it must find out for itself whether it is due. k_ counts
    // characters passed and j_ the pictures and objects among them, so they are equal only until
    // some other character has been passed.
    if (!On(p_.Format[psBullet]) || line_.LineIndex != 0 || k_ != j_) return;
    const TCharFormat saved = fmt_;
    // The bullet takes the format of the paragraph's last character, not that of the text beside
    // it.
    p_.GetCharFormatAt(p_.TextLength() - 1, fmt_);
    const int32_t symbol = fonts_.SymbolFont();
    if (symbol >= 0) fmt_[csFont] = symbol;
    fontDirty_ = true;
    SelectFontIfDirty();
    // Symbol's bullet byte in the symbol face, else U+2022 in any face.
    const char32_t meaning = SymbolFontCharToUnicode("Symbol", 0xB7);
    const std::u32string bullet(1, symbol >= 0 ? canvas_.SymbolGlyphChar(0xB7, meaning) : meaning);
    // The bullet starts left of the text by the largest of 270 twips, its own width and the
    // hanging indent. At zoom 100 the first is 18 pixels, while a first indent of -360 twips makes
    // it 24.
    int32_t w = std::max(ScaledTwipsToPixels(270, 96, r_.ZoomPercent), canvas_.TextExtent(bullet).Width);
    if (p_.Format[psFirstIndent] < 0 && p_.Format[psFirstIndent] != kMixed)
      w = std::max(w, ScaledTwipsToPixels(-p_.Format[psFirstIndent], 96, r_.ZoomPercent));
    const TColor color = RunColor();
    canvas_.SetTextColor(color);
    canvas_.TextOut({s_.X(0) - w, TextTop()}, bullet);
    fmt_ = saved;
    // The bullet's font is still selected, so the run's own has to be chosen again; Flush does
    // that right after the call.
    fontDirty_ = true;
    canvas_.SetTextColor(RunColor());
  }

  // Records characters first..end-1 for the underline pass when the current
  // format underlines them.
  void UnderlineSpan(int32_t first, int32_t end) {
    if (fmt_[csUnderline] != 0 && fmt_[csUnderline] != kMixed && end > first)
      spans_.push_back({first, end, TextTop(), font_.Ascent, font_.Descent, fmt_});
  }

  // Draws the pending run k..k+n-1.
  void Flush(std::optional<TColor> color = std::nullopt) {
    // Comes before the empty test, so a line with no pending text still gets its bullet.
    DrawBullet();
    // Also done for an empty run, because callers read font_ and TextTop as soon as Flush returns.
    SelectFontIfDirty();
    if (n_ == 0) return;
    int32_t end = k_ + n_;
    // The shown paragraph end is drawn with the run but neither underlined nor struck out. In a
    // last line of 5 characters a run from 0 to 4 is underlined over 0 to 3 only.
    UnderlineSpan(k_, lastOfParagraph_ && end == count_ ? end - 1 : end);
    if (lastOfParagraph_ && end == count_) --end;
    const TColor run = color.value_or(RunColor());
    DrawWithEffects(k_, n_, run);
    DrawStrike(k_, std::max(end, k_), run);
    if (line_.Hyphenated && k_ + n_ == count_) {
      const std::u32string hyphen = U"-";
      // The hyphen is aligned to the right edge of the last character, so it ends within the width
      // the line already has.
      canvas_.TextOut({s_.X(count_) - canvas_.TextExtent(hyphen).Width, TextTop()}, hyphen);
    }
    k_ += n_;
    n_ = 0;
  }

  // A character drawn on its own, as `shown`, optionally in a colour.
  void DrawAlone(int32_t index, uint8_t shown, std::optional<TColor> color = std::nullopt) {
    // The pending run goes first, as it must be drawn in its own colour and before k_ moves to
    // this character.
    Flush();
    k_ = index;
    display_[static_cast<size_t>(index)] = shown;
    n_ = 1;
    Flush(color);
  }

  // A picture or embedded object draws itself with its bottom on the baseline.
  void DrawObject(int32_t ci) {
    TDocObject* object = p_.GetObjectAt(line_.FirstChar + ci);
    const TDocument* document = p_.Document();
    // Nothing is drawn without an object or a document, but the caller still counts the character,
    // so the text after it keeps its place.
    if (object == nullptr || document == nullptr) return;
    const TSize size = object->GetDisplaySize(r_.ZoomPercent);
    const int32_t left = s_.X(ci), bottom = BaselineY();
    TDrawRequest request;
    request.Object = object;
    request.Canvas = &canvas_;
    request.Rect = {left, bottom - size.Height, left + size.Width, bottom};
    request.Paragraph = p_.Index;
    request.Line = line_.LineIndex;
    request.Page = line_.Page ? line_.Page->PageIndex : 0;
    request.Grey = r_.Inactive;
    // One flag at most is set: off-screen painting hides any selection, and the object selected by
    // itself goes before a selected range around it.
    if (r_.Offscreen) {
      request.Flags = kDrawOffScreen;
    } else if (line_.HoldsSelectedObject() && document->Selection.Start.Offset == line_.FirstChar + ci) {
      request.Flags = kDrawSelectedObject;
    } else if (r_.Selection && ci >= r_.Selection->first && ci < r_.Selection->second) {
      request.Flags = kDrawSelected;
    }
    TCanvasStateGuard guard(canvas_);
    object->Draw(request);
  }

  // Moves past a character drawn by a routine of its own.
  void Skip(int32_t index) {
    Flush();
    k_ = index + 1;
  }

  // ---- The walk
  void TextPass() {
    startLanguage_ = fmt_[csLanguage] == kMixed ? 0 : fmt_[csLanguage];
    canvas_.SetTextColor(RunColor());
    fontDirty_ = true;
    // The run range is clamped to the paragraph's runs, so a line that is out of date cannot make
    // the walker read past them.
    const int32_t start = std::clamp(line_.RunStart, 0, p_.Runs.Size);
    const int32_t length = std::clamp(line_.RunLength, 0, p_.Runs.Size - start);
    TRunWalker walker(p_.Runs.Data + start, length);
    TRunItem item;
    int32_t ci = 0;
    // The walk goes on at ci == count_, so that records after the last character, such as the end
    // of a bookmark, are still handled. Items that take a position stop there instead.
    while (walker.Next(item) && ci <= count_) {
      if (!item.IsRecord) {
        if (ci >= count_) break;
        PlainChar(ci++);
        continue;
      }
      const uint8_t kind = item.Kind;
      if (IsSlotKind(kind)) {
        SetSlot(kind, item.Value);
        continue;
      }
      if (kind == rkSpecial || kind == rkSectionBreak) {
        if (ci >= count_) break;
        const uint8_t code = kind == rkSectionBreak ? static_cast<uint8_t>(tcSectionBreak) : static_cast<uint8_t>(item.Value & 0xFF);
        Code(ci, code, item);
        ++ci;
      } else if (kind == rkPicture || kind == rkObject) {
        if (ci >= count_) break;
        Skip(ci);
        DrawObject(ci++);
        ++j_;
      } else if (IsFieldKind(kind)) {
        // A field mark takes no character position, so ci stays where it is.
        FieldMark(ci, item);
      }
    }
    // Draws what is left over. The other two tests let a line that has drawn nothing, or that
    // holds only pictures and objects, still reach the bullet.
    if (n_ > 0 || k_ == 0 || count_ == j_) Flush();
  }

  void SetSlot(uint8_t kind, int32_t value) {
    if (kind == csLanguage) return;
    // A slot that changes how text looks (raised text takes a smaller font and
    // another baseline) ends the pending run, drawn in the format it had.
    if (kind <= csColor || kind == csVertical || kind == csScale || kind == csOffset) Flush();
    // Must come after the flush above, or the pending characters would be drawn in the new format.
    fmt_[kind] = value;
    if (ChangesFont(kind)) fontDirty_ = true;
    if (kind == csColor) canvas_.SetTextColor(RunColor());
  }

  void PlainChar(int32_t ci) {
    const uint8_t c = original_[static_cast<size_t>(ci)];
    if (c == ' ' && ssApplies_ && marks_) {
      // A space in the special colour cannot share a run with text of another colour, so it is
      // drawn alone.
      DrawAlone(ci, DisplayCharOf(c, marks_, r_.MarkTypes), c_.SpecialSymbol);
      return;
    }
    display_[static_cast<size_t>(ci)] = DisplayCharOf(c, marks_, r_.MarkTypes);
    if (n_ == 0) k_ = ci;
    ++n_;
  }

  // The pending run is always k_ to k_ + n_ - 1, so a character may join only if it follows the
  // last one. Codes drawn on their own keep to this by flushing first and then moving k_ past
  // themselves.
  void JoinRun(int32_t ci, uint8_t shown) {
    display_[static_cast<size_t>(ci)] = shown;
    if (n_ == 0) k_ = ci;
    ++n_;
  }

  int32_t RunTopAndFont() {
    // The flush leaves the font of the current format selected, which TextTop and the later uses
    // of font_ rely on.
    Flush();
    return TextTop();
  }

  void Code(int32_t ci, uint8_t code, const TRunItem& item) {
    const bool bits = marks_;
    switch (code) {
      case tcParagraphEnd:
        if (bits && (r_.MarkTypes & kMarkParagraphEnds) != 0) {
          if (ssApplies_) DrawAlone(ci, 0xB6, c_.SpecialSymbol);
          else JoinRun(ci, 0xB6);
        }
        return;
      case tcSectionBreak:
      case tcColumnBreak:
      case tcPageBreak: {
        if (!bits) return;
        int caption = code == tcPageBreak ? kPageBreakCaption : kColumnBreakCaption;
        if (code == tcSectionBreak) {
          // A section break record carries the section's handle; for the code alone the paragraph
          // is asked for its section mark.
          const TSection* section = item.Kind == rkSectionBreak
                                        ? ResolveHandle<TSection>(static_cast<THandleTable::Handle>(item.Value))
                                        : p_.GetSectionMark();
          // The kind is held to 0 to 3, giving captions 2 to 5, and a section that cannot be found
          // counts as kind 0.
          caption = kSectionBreakCaption + std::clamp(section ? section->Params.BreakKind : 0, 0, 3);
        }
        Flush();
        TCharFormat captionFormat = FormatDefaults().Char;
        // The caption has the default character format at 16 half-points, so it looks the same
        // whatever the text around it.
        const TPaintFont captionFont = fonts_.ScreenFont(captionFormat, 16, r_.ZoomPercent);
        DrawBreakCaption(canvas_, c_, caption, s_.X(ci), s_.Advance(ci), BaselineY(), captionFont.Desc,
                         std::max(1, ApplyZoom(1, r_.ZoomPercent)), r_.Inactive);
        k_ = ci + 1;
        return;
      }
      case tcLineBreak:
        if (!bits) return;
        {
          // Called for its flush and font choice, as the cell below is built from font_.Ascent.
          const int32_t top = RunTopAndFont();
          (void)top;
          const TRect cell = RectOfSize(s_.X(ci), BaselineY() - font_.Ascent, ApplyZoom(11, r_.ZoomPercent),
                                        font_.Ascent);
          const auto rects = ReturnArrowRects(cell);
          FillMarkRects(canvas_, rects, c_.Mark(r_.Inactive));
          k_ = ci + 1;
        }
        return;
      case tcTab: {
        const int32_t top = RunTopAndFont();
        const int32_t height = font_.Ascent + font_.Descent;
        const int32_t leaderWidth = LeaderCharWidth(item.Extra);
        // The leader belongs to the text and is drawn with or without marks; only the arrow
        // further down depends on them.
        DrawTabLeader(canvas_, s_.X(ci), top, s_.Advance(ci), height, item.Extra, leaderWidth);
        // An underlined tab is underlined over its width (the fill-in lines of forms).
        UnderlineSpan(ci, ci + 1);
        if (bits && (r_.MarkTypes & kMarkTabs) != 0) {
          const auto rects = TabArrowRects(RectOfSize(s_.X(ci), top, s_.Advance(ci), font_.Ascent));
          FillMarkRects(canvas_, rects, c_.Mark(r_.Inactive));
        }
        k_ = ci + 1;
        return;
      }
      case tcNonBreakingSpace:
      case tcNonBreakingHyphen:
      case tcEmDash:
      case tcEnDash: {
        if (!bits) {
          // Indexed by the distance from tcNonBreakingSpace, so the four codes must stay
          // consecutive and in this order.
          static constexpr uint8_t kPlain[] = {' ', '-', 0x97, 0x96};
          DrawAlone(ci, kPlain[code - tcNonBreakingSpace]);
          return;
        }
        const uint8_t shown = kDisplayChars[code];
        // In the special colour these two have to stand alone; in the text's own colour they stay
        // in the run. The dashes always join it.
        if (ssApplies_ && (code == tcNonBreakingSpace || code == tcNonBreakingHyphen))
          DrawAlone(ci, shown, c_.SpecialSymbol);
        else
          JoinRun(ci, shown);
        return;
      }
      case tcOptionalHyphen: {
        const bool glyph = bits && (r_.MarkTypes & kMarkOptionalHyphens) != 0;
        if (glyph) {
          RunTopAndFont();
          const int32_t x = (s_.X(ci) + s_.X(ci + 1)) / 2;
          const int32_t top = BaselineY() - font_.Ascent + 2;
          const auto rects = OptionalHyphenRects(x, top, font_.Ascent + font_.Descent - 4);
          FillMarkRects(canvas_, rects, c_.Mark(r_.Inactive));
          k_ = ci + 1;
        } else if (s_.Advance(ci) > 0) {
          DrawAlone(ci, '-');
        } else {
          Skip(ci);
        }
        return;
      }
      case tcNoteNumber: {
        const int32_t top = RunTopAndFont();
        std::u32string text = r_.NoteNumberText ? r_.NoteNumberText(line_.FirstChar + ci) : std::u32string();
        // An empty answer counts as none, so the number falls back to the note reference seen last
        // in this line.
        if (text.empty()) {
          // The number the layout measured: that of the reference the code stands in.
          for (char c : NoteNumberShown(ResolveHandle<TField>(currentNote_))) text.push_back(static_cast<uint8_t>(c));
        }
        canvas_.SetTextColor(RunColor());
        DrawNoteNumberText(canvas_, text, s_.X(ci), top, s_.Advance(ci), false);
        if (bits) {
          const int32_t spaceTop = ApplyZoom(r_.Metrics.SpaceBefore, r_.ZoomPercent) - s_.CutY + r_.OffsetY;
          const int32_t bottom = std::min(ApplyZoom(r_.Metrics.SpaceBefore + r_.Metrics.Ascent, r_.ZoomPercent) +
                                              font_.Descent,
                                          r_.StripHeight) -
                                 s_.CutY + r_.OffsetY;
          DrawNoteNumberBox(canvas_, {s_.X(ci), std::max(top, spaceTop), s_.X(ci + 1), bottom}, c_, RunColor(),
                            r_.Inactive);
        }
        k_ = ci + 1;
        return;
      }
      default: return;  // 0, 1, 8 and 9 take no position
    }
  }

  void FieldMark(int32_t ci, const TRunItem& item) {
    if (item.Kind == rkFieldBegin) {
      const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
      // Remembered before the test for marks, because the number has to be drawn when marks are
      // hidden too.
      if (field && field->Kind == TFieldKind::NoteReference) currentNote_ = field->Handle();
    }
    if (!marks_ || (r_.MarkTypes & kMarkBookmarks) == 0) return;
    const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
    // A handle that no longer leads to a field, or leads to one of another kind, gets no bracket.
    if (!field || field->Kind != TFieldKind::Bookmark) return;
    const int32_t top = ApplyZoom(r_.Metrics.SpaceBefore, r_.ZoomPercent) + shift_ - s_.CutY + r_.OffsetY;
    const int32_t height = ApplyZoom(r_.Metrics.Ascent + r_.Metrics.Descent, r_.ZoomPercent);
    const auto rects = BookmarkBracketRects(s_.X(ci), top, height, item.Kind == rkFieldBegin);
    FillMarkRects(canvas_, rects, c_.Mark(r_.Inactive));
  }

  int32_t LeaderCharWidth(uint8_t parameter) {
    static constexpr char32_t kLeaders[] = {0, U'.', U'-', U'_'};
    const uint8_t leader = TabLeaderOf(parameter);
    // Keeps the index inside the table; both no leader and an unknown one give width 0.
    if (leader == 0 || leader > 3) return 0;
    const std::u32string one(1, kLeaders[leader]);
    // Measured in the font selected on the canvas, so the tab code flushes and selects the run's
    // font first.
    return canvas_.MeasureAdvances(one).front();
  }

  // The baseline with the current run's raise, in strip coordinates.
  int32_t BaselineY() const {
    // The same raise as in TextTop, so pictures and marks stand on the line that the text stands
    // on.
    const int32_t raise = fmt_[csOffset] == kMixed ? 0 : fmt_[csOffset];
    return baseline_ + ScaledTwipsToPixels((r_.Metrics.MaxRaise - raise) * 20, 96, r_.ZoomPercent) - s_.CutY +
           r_.OffsetY;
  }

  // ---- Passes before and after the text
  void DrawHighlight() {
    const int32_t top = ApplyZoom(r_.Metrics.SpaceBefore, r_.ZoomPercent);
    const int32_t bottom = std::min(ApplyZoom(r_.Metrics.SpaceBefore + r_.Metrics.Ascent + r_.Metrics.Descent,
                                              r_.ZoomPercent),
                                    r_.StripHeight);
    const int32_t dy = r_.OffsetY + shift_ - s_.CutY;
    // The first colour comes from the format at the start of the line, so a highlight begun on an
    // earlier line goes on here.
    int32_t color = fmt_[csHighlight] == kMixed ? 0 : fmt_[csHighlight];
    int32_t spanStart = 0, ci = 0;
    auto draw = [&] {
      if (color > 0 && ci > spanStart)
        canvas_.FillRect({s_.X(spanStart), top + dy, s_.X(ci), bottom + dy}, c_.Document(color));
    };
    const int32_t start = std::clamp(line_.RunStart, 0, p_.Runs.Size);
    TRunWalker walker(p_.Runs.Data + start, std::clamp(line_.RunLength, 0, p_.Runs.Size - start));
    TRunItem item;
    while (walker.Next(item) && ci < count_) {
      // A change closes the span so far and opens the next: a highlight that starts at character 2
      // and lasts to the end of a 4-character line fills from X(2) to X(4).
      if (item.IsRecord && item.Kind == csHighlight) {
        draw();
        color = item.Value == kMixed ? 0 : item.Value;
        spanStart = ci;
        continue;
      }
      if (item.IsRecord && item.Kind == rkSectionBreak) break;
      if (item.IsRecord && item.Kind == rkSpecial) {
        const uint8_t code = static_cast<uint8_t>(item.Value & 0xFF);
        // The highlight ends before a break or paragraph end, so the width of the mark itself
        // stays plain.
        if (code == tcParagraphEnd || code == tcColumnBreak || code == tcLineBreak || code == tcPageBreak) break;
      }
      if (item.OccupiesCharacter()) ++ci;
    }
    // No record closes the last span, so it is filled here.
    draw();
  }

  void DrawParagraphIcons() {
    const int32_t iconTop =
        ApplyZoom(r_.Metrics.SpaceBefore + (r_.Metrics.Ascent + r_.Metrics.Descent - 10) / 2, r_.ZoomPercent) -
        s_.CutY;
    const int32_t firstX = s_.CharX.empty() ? 0 : s_.CharX.front();
    const auto icons = ParAttributeIconPlacements(p_.Format, line_.LineIndex, s_, firstX, iconTop, r_.ZoomPercent);
    DrawParAttributeIcons(canvas_, icons);
  }

  void DrawSelection() {
    if (!r_.Selection) return;
    // The range may reach beyond the line, for instance when the selection goes on below it, and
    // is cut to its characters.
    const int32_t first = std::clamp(r_.Selection->first, 0, count_);
    const int32_t end = std::clamp(r_.Selection->second, 0, count_);
    if (end < first) return;
    int32_t x1 = s_.X(first), x2 = s_.X(end);
    const int32_t top = r_.OffsetY - s_.CutY, bottom = r_.OffsetY + r_.StripHeight - s_.CutY;
    auto italic = [&](int32_t i) {
      // A list shorter than the line counts the remaining characters as upright.
      return i >= 0 && i < static_cast<int32_t>(r_.ItalicChars.size()) && r_.ItalicChars[static_cast<size_t>(i)];
    };
    // Only the characters at the two ends of the selection matter, and each edge leans by itself.
    // An empty range has no slant.
    const bool slantLeft = end > first && italic(first);
    const bool slantRight = end > first && italic(end - 1);
    if (slantLeft || slantRight) {
      // The upper corner moves right by a quarter of the baseline's height, so a baseline of 40
      // gives 10 pixels.
      const int32_t up = baseline_ / 4;
      const int32_t down =
          ApplyZoom(r_.StripHeight - r_.Metrics.SpaceBefore - r_.Metrics.Ascent, r_.ZoomPercent) / 4;
      const TPoint points[] = {{x1 + (slantLeft ? up : 0), top},
                               {x2 + (slantRight ? up : 0), top},
                               {x2 - (slantRight ? down : 0), bottom},
                               {x1 - (slantLeft ? down : 0), bottom}};
      canvas_.InvertRegion(TRegion::FromPolygon(points, TFillMode::Alternate));
      return;
    }
    // A range without width would invert nothing, so it shows as a bar 3 pixels wide.
    if (x1 == x2) x2 = x1 + 3;
    canvas_.InvertRect({x1, top, x2, bottom});
  }

  TCanvas& canvas_;
  TLinePaintFonts& fonts_;
  std::vector<TUnderlineSpan>& spans_;
  const TParagraph& p_;
  const TParLine& line_;
  const TLinePaintRequest& r_;
  const TStripGeometry& s_;
  const TPaintColors& c_;
  int32_t count_ = 0;
  std::vector<uint8_t> original_;  // the paragraph's characters, never changed
  std::vector<uint8_t> display_;   // what is drawn for them
  bool marks_ = false;
  // Spaces and the non-breaking space and hyphen are drawn in the scheme's own colour. This needs
  // a scheme that sets one and an active paragraph.
  bool ssApplies_ = false;
  bool lastOfParagraph_ = false;
  // Exact line height in twips, 0 when the spacing is not exact.
  int32_t exactTwips_ = 0;
  int32_t baseline_ = 0;
  // How far exact spacing pushes the text down. It is already part of baseline_, so only positions
  // counted from the top of the line, those of highlights and bookmark brackets, add it.
  int32_t shift_ = 0;
  int32_t startLanguage_ = 0;
  TCharFormat fmt_;
  // Set whenever fmt_ may no longer match font_; SelectFontIfDirty clears it.
  bool fontDirty_ = true;
  TPaintFont font_;
  // k_ is the first character of the pending run, n_ its length and j_ the number of pictures and
  // objects passed.
  int32_t k_ = 0, n_ = 0, j_ = 0;
  THandleTable::Handle currentNote_ = THandleTable::kNull;  // the note reference whose number comes next
};

bool TLinePainter::Paint(const TParagraph& paragraph, const TParLine& line, const TLinePaintRequest& request) {
  // A new pass for each line means that no format or pending run carries over from the line
  // before.
  TPass pass(*this, paragraph, line, request);
  return pass.Run();
}

}  // namespace tavelmir
