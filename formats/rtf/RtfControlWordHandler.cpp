// The control words that carry formatting and document settings.
#include <algorithm>

#include "document/layout/RunFontSize.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/rtf/RtfReaderState.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

using W = TRtfWord;

// The last position of the style whose file number is `number`; 0 when none.
int32_t StyleIndexOfNumber(const TStyleList& list, int32_t number) {
  // The search runs from the end, so when two styles carry the same file number the later one
  // wins.
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (list[i].FileStyleNumber == number) return i;
  return 0;
}

struct TUnderlineWord {
  W Word;
  int32_t Kind;
};
constexpr TUnderlineWord kUnderlineWords[] = {
    {W::Ulnone, 0},     {W::Ulw, 2},        {W::Uldb, 3},        {W::Uld, 4},          {W::Ulth, 6},
    {W::Uldash, 7},     {W::Uldashd, 9},    {W::Uldashdd, 10},   {W::Ulwave, 11},      {W::Ulthd, 20},
    {W::Ulthdash, 23},  {W::Ulthdashd, 25}, {W::Ulthdashdd, 26}, {W::Ulhwave, 27},     {W::Ulldash, 39},
    {W::Ululdbwave, 43}, {W::Ulthldash, 55},
};

// Removes the last `units` characters or text codes of a paragraph, passing
// over other records.
void RemoveLastTextUnits(TParagraph& paragraph, int units) {
  // The items are collected first because the walker goes forward and the removal goes backward.
  // Deleting from the end keeps the StreamIndex of the earlier items valid.
  std::vector<TRunItem> items;
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  while (walker.Next(item)) items.push_back(item);
  int removed = 0;
  for (size_t i = items.size(); i-- > 0 && removed < units;) {
    const TRunItem& it = items[i];
    if (!it.OccupiesCharacter()) continue;
    // A text code is stored as a whole record and a plain character as one byte, so the number of
    // bytes to delete differs though each counts as one unit.
    paragraph.Runs.DeleteBytes(it.StreamIndex, it.IsRecord ? kRunRecordSize : 1);
    ++removed;
  }
  // The text size drops by what was really removed, which is less than units when the paragraph is
  // shorter.
  paragraph.Text.SetSize(std::max(0, paragraph.Text.Size - removed));
  // With characters gone, format records may now stand next to each other with no text between
  // them, so the runs no longer count as normalized.
  paragraph.SetRunsNormalized(false);
}

}  // namespace

TCharFormat& TRtfReader::CharTarget() { return styleSheet_ && currentStyle_ ? currentStyle_->CharFormat : char_; }

// Paragraph words go to the open style while the style sheet is read, otherwise straight into the
// current paragraph. Unlike character formats they leave no record in the runs.
TParFormat& TRtfReader::ParTarget() {
  return styleSheet_ && currentStyle_ ? currentStyle_->ParFormat : current_->Format;
}

// Relies on the document having at least one section; with none the index would be -1.
TSection& TRtfReader::LastSection() { return document_.Section(document_.SectionCount() - 1); }

// Turns a font number of the file into an index of the program. The binary search needs fontTable_
// in ascending order of Number. An unknown number falls back to the default font if one is set,
// then to the first table entry; an empty table gives the program's default.
int32_t TRtfReader::FontIndexOfNumber(int32_t number) const {
  if (fontTable_.empty()) return FormatDefaults().Char[csFont];
  const auto it = std::lower_bound(fontTable_.begin(), fontTable_.end(), number,
                                   [](const TDocFontInfo& f, int32_t n) { return f.Number < n; });
  if (it != fontTable_.end() && it->Number == number) return it->FontIndex;
  return defaultFont_ != kMixed ? defaultFont_ : fontTable_.front().FontIndex;
}

// A number outside the table is read as entry 0, so with 8 colours both \cf8 and \cf-1 give the
// colour of \cf0. The range check must come before the cast to size_t, which would turn a negative
// number into a huge index.
int32_t TRtfReader::ColorIndexOf(int32_t number) const {
  if (colorTable_.empty()) return 0;
  if (number < 0 || number >= static_cast<int32_t>(colorTable_.size())) number = 0;
  return colorTable_[static_cast<size_t>(number)].ColorIndex;
}

// Sets one character format. In the style sheet it changes the open style, or nothing when no
// style is open. In text it writes a record into the paragraph's runs, and only when the value
// differs from the current one, so repeated words add no records.
void TRtfReader::SetCharSlot(int slot, int32_t value, bool hyperlinkGuard) {
  if (styleSheet_) {
    if (currentStyle_) currentStyle_->CharFormat[slot] = value;
    return;
  }
  // Inside a table of contents, the hyperlink style's own formatting stays
  // with the style instead of becoming direct formatting.
  if (hyperlinkGuard && tocFlag_ && charStyle_ >= 0) {
    // The first style with the current number decides, and the loop ends there whether or not it
    // is the hyperlink style.
    for (const auto& style : charStyles_) {
      if (style->CharStyleNumber != charStyle_) continue;
      // Only a value equal to the style's own is dropped; a different one is real direct
      // formatting and goes on to be recorded.
      if (CompareTextLocale(style->Name, "Hyperlink") == 0 && style->CharFormat[slot] == value) return;
      break;
    }
  }
  if (char_[slot] == value) return;
  // The record, char_ and charChanged_ must change together: char_ is what the next call compares
  // with, and a stale value there would suppress a needed record. The shift needs slot to be below
  // 32.
  AppendSlotRecord(*current_, slot, value);
  char_[slot] = value;
  charChanged_ |= 1u << slot;
}

void TRtfReader::SetParSlot(int slot, int32_t value) { ParTarget()[slot] = value; }

void TRtfReader::HandleControlWord(const TRtfWordToken& token) {
  // Binary data is passed over before the switch, with the parameter as its length, so its bytes
  // are not taken for RTF text.
  if (token.IsBin) {
    SkipBinary(token.Param);
    return;
  }
  const int32_t n = token.Param;
  // On/off words go through ParamOrOne, and any nonzero value is stored as 1, so \b0 turns bold
  // off and \b5 is the same as \b1.
  const int32_t onOff = token.ParamOrOne() != 0 ? 1 : 0;
  const TCharFormat& defaults = FormatDefaults().Char;
  switch (token.Id) {
    // ---- character formats
    case W::F:
      SetCharSlot(csFont, FontIndexOfNumber(n), true);
      break;
    case W::Fs:
      // A size that cannot be stored is ignored, and the text keeps the size it had.
      if (IsStorableRunSize(n)) SetCharSlot(csSize, n, true);
      break;
    case W::B: SetCharSlot(csBold, onOff, true); break;
    case W::I: SetCharSlot(csItalic, onOff, true); break;
    case W::Strike: SetCharSlot(csStrike, onOff, true); break;
    case W::Scaps: SetCharSlot(csSmallCaps, onOff, true); break;
    case W::Caps: SetCharSlot(csAllCaps, onOff, true); break;
    case W::Shad: SetCharSlot(csShadow, onOff, true); break;
    case W::Outl: SetCharSlot(csOutline, onOff, true); break;
    case W::Embo: SetCharSlot(csEmboss, onOff, true); break;
    case W::Impr: SetCharSlot(csEngrave, onOff, true); break;
    // Tests n itself and not onOff, so the default of ParamOrOne does not apply to this word.
    case W::Striked: SetCharSlot(csDoubleStrike, n != 0 ? 1 : 0, true); break;
    case W::Ul: SetCharSlot(csUnderline, onOff, true); break;
    case W::Cf: SetCharSlot(csColor, ColorIndexOf(n), true); break;
    case W::Ulc: SetCharSlot(csUnderlineColor, ColorIndexOf(n), true); break;
    // Passes false for the hyperlink guard, as \lang does, so the value is recorded even where the
    // hyperlink style already has it.
    case W::Highlight: SetCharSlot(csHighlight, ColorIndexOf(n), false); break;
    // Superscript and subscript share one slot, so \sub after \super replaces it and \nosupersub
    // ends either.
    case W::Nosupersub: SetCharSlot(csVertical, 0, true); break;
    case W::Super: SetCharSlot(csVertical, 1, true); break;
    case W::Sub: SetCharSlot(csVertical, 2, true); break;
    case W::Charscalex:
      // A scale outside 1 to 600 percent is ignored, not clamped.
      if (n >= 1 && n <= 600) SetCharSlot(csScale, n, true);
      break;
    // \expnd counts quarter points and \expndtw twips, so the value is multiplied by 5: \expnd4 is
    // one point, stored as 20. The unsigned product wraps on a huge parameter, where a signed one
    // would be undefined.
    case W::Expnd: SetCharSlot(csSpacing, static_cast<int32_t>(static_cast<uint32_t>(n) * 5u), true); break;
    case W::Expndtw: SetCharSlot(csSpacing, n, true); break;
    case W::Up: SetCharSlot(csOffset, n / 2, true); break;
    case W::Dn: SetCharSlot(csOffset, -(n / 2), true); break;
    case W::Kerning: SetCharSlot(csKerning, n, true); break;
    case W::Lang: SetCharSlot(csLanguage, n, false); break;
    case W::Plain:
      // Relies on the slots from csFont to csKerning being contiguous. The file's default font is
      // applied after the loop, which would otherwise put the program's own font back.
      for (int slot = csFont; slot <= csKerning; ++slot) SetCharSlot(slot, defaults[slot], false);
      if (defaultFont_ != kMixed) SetCharSlot(csFont, defaultFont_, false);
      if (styleSheet_) {
        if (currentStyle_) currentStyle_->CharFormat[csLanguage] = defaultLanguage_;
      } else {
        // Written without SetCharSlot's comparison, so the language record appears even when the
        // language has not changed.
        AppendSlotRecord(*current_, csLanguage, defaultLanguage_);
        char_[csLanguage] = defaultLanguage_;
        charChanged_ |= 1u << csLanguage;
      }
      break;
    // Keeps only the file's number; FontIndexOfNumber falls back on defaultFont_, which is a
    // separate field.
    case W::Deff: defaultFontNumber_ = n; break;
    case W::Deflang:
      defaultLanguage_ = n;
      if (styleSheet_) {
        if (currentStyle_) currentStyle_->CharFormat[csLanguage] = n;
      } else {
        AppendSlotRecord(*current_, csLanguage, n);
        char_[csLanguage] = n;
        charChanged_ |= 1u << csLanguage;
      }
      break;
    // Only remembers the number, which SetCharSlot compares with CharStyleNumber; the style's
    // formats are not applied here.
    case W::Cs: charStyle_ = n; break;

    // ---- paragraph formats
    case W::Fi: SetParSlot(psFirstIndent, n); break;
    case W::Li: SetParSlot(psLeftIndent, n); break;
    case W::Ri: SetParSlot(psRightIndent, n); break;
    case W::Sb: SetParSlot(psSpaceBefore, n); break;
    case W::Sa: SetParSlot(psSpaceAfter, n); break;
    // Spacing 0 and 1000 are both stored as 240 twips, which is single spacing.
    case W::Sl: SetParSlot(psLineSpacing, n == 0 || n == 1000 ? 240 : n); break;
    case W::Slmult: {
      // Uses the spacing set so far, so \sl has to come before \slmult. Negative spacing is an
      // exact height and cannot be a multiple: \sl-240\slmult1 stores 0, while \sl360\slmult1
      // stores 1. kMixed means no single value and is kept out of the negative test.
      const int32_t spacing = ParTarget()[psLineSpacing];
      SetParSlot(psLineMultiple, spacing < 0 && spacing != kMixed ? 0 : n);
      break;
    }
    case W::Ql: SetParSlot(psAlignment, paLeft); break;
    case W::Qc: SetParSlot(psAlignment, paCenter); break;
    case W::Qr: SetParSlot(psAlignment, paRight); break;
    case W::Qj: SetParSlot(psAlignment, paJustify); break;
    case W::Keepn: SetParSlot(psKeepNext, 1); break;
    case W::Keepnoff: SetParSlot(psKeepNext, 0); break;
    case W::Keep: SetParSlot(psKeepTogether, 1); break;
    case W::Keepoff: SetParSlot(psKeepTogether, 0); break;
    case W::Pagebb: SetParSlot(psPageBreakBefore, 1); break;
    case W::Pagebboff: SetParSlot(psPageBreakBefore, 0); break;
    case W::Widctlpar: SetParSlot(psWidowControl, 1); break;
    case W::Nowidctlpar: SetParSlot(psWidowControl, 0); break;
    // The slot has the opposite sense of the word, so the lowest bit is flipped: \hyphpar0 stores
    // 1 and \hyphpar1 stores 0.
    case W::Hyphpar: SetParSlot(psNoHyphenation, (token.ParamOrOne() & 0x7F) ^ 1); break;
    case W::S:
      // Inside the style sheet the file's own number is kept; in text it is turned into a position
      // in the style list, or 0 when no style has it.
      SetParSlot(psStyle, styleSheet_ ? n : StyleIndexOfNumber(document_.StyleList(), n));
      break;
    case W::Pard: {
      TParFormat& target = ParTarget();
      target = FormatDefaults().Par;
      // Must follow the reset, which would overwrite it. The value is the document's own default,
      // which \widowctrl changes.
      target[psWidowControl] = document_.DefaultWidowControlValue;
      break;
    }

    // ---- tabs
    case W::Tqc: pendingTabKind_ = tkCenter; break;
    case W::Tqr: pendingTabKind_ = tkRight; break;
    case W::Tqdec: pendingTabKind_ = tkDecimal; break;
    case W::Tldot: pendingTabLeader_ = tlDots; break;
    case W::Tlhyph: pendingTabLeader_ = tlHyphens; break;
    case W::Tlul: pendingTabLeader_ = tlUnderline; break;
    case W::Tx:
      // Kind and leader words come before the position they describe and hold for one \tx only:
      // after \tqr\tldot\tx9000 a following \tx9500 starts again from zero for both.
      pendingTabs_.AddTab(PackTabStop(n, pendingTabKind_, pendingTabLeader_));
      pendingTabKind_ = 0;
      pendingTabLeader_ = 0;
      break;
    // A bar tab takes neither the pending kind nor the pending leader, and leaves both for the
    // next \tx.
    case W::Tb: pendingTabs_.AddTab(PackTabStop(n, tkBar, tlNone)); break;

    // ---- text
    case W::Tab: AppendTextCode(tcTab); break;
    case W::Line: AppendTextCode(tcLineBreak); break;
    case W::Emdash: AppendTextCode(tcEmDash); break;
    case W::Endash: AppendTextCode(tcEnDash); break;
    case W::Column:
      // The code is appended only while the switch is off; with it on, this word adds nothing.
      // \page follows the same rule.
      if (!document_.Switch(TDocSwitch::BreakCodesAsText)) AppendTextCode(tcColumnBreak);
      break;
    case W::Page:
      if (!document_.Switch(TDocSwitch::BreakCodesAsText)) AppendTextCode(tcPageBreak);
      break;
    // 145 to 148 are the curly quotation marks of the Windows-1252 code page.
    case W::Ldblquote: AppendByte(147); break;
    case W::Rdblquote: AppendByte(148); break;
    case W::Lquote: AppendByte(145); break;
    case W::Rquote: AppendByte(146); break;
    case W::Chftn:
      // The note number is a field around a single code, so begin, code and end must be appended
      // in this order. Deleted text and the style sheet get neither the field nor the code.
      if (!Deleted() && !styleSheet_) {
        TField& number = document_.AddField(std::make_unique<TField>(TFieldKind::NoteNumber));
        current_->AppendFieldBegin(number);
        current_->AppendCode(tcNoteNumber);
        current_->AppendFieldEnd(number);
      }
      break;
    case W::Par:
      if (!styleSheet_) ParagraphEnd(false);
      break;
    case W::Sect:
      // True tells ParagraphEnd that the section ends with this paragraph.
      if (!styleSheet_) ParagraphEnd(true);
      break;
    case W::Row:
      if (!styleSheet_) ParagraphEnd(false);
      // The count starts again for the next row, but cellDefinitions_ stays, so rows without a
      // \trowd of their own keep the last definition.
      cells_ = 0;
      break;
    case W::Trowd: cellDefinitions_ = 0; break;
    case W::Cellx: ++cellDefinitions_; break;
    case W::Cell:
      ++cells_;
      // Cells become text separated by tabs. With three \cellx, the first and second \cell add a
      // tab and the third adds none, since \row ends the paragraph.
      if (cells_ < cellDefinitions_) AppendTextCode(tcTab);
      pendingTabs_.Clear();
      break;
    case W::U: {
      // Called in the style sheet too, where the byte is then dropped, so the reader advances in
      // the same way in both places.
      const uint8_t byte = ReadUnicodeChar(n, true);
      if (!styleSheet_) AppendByte(byte);
      break;
    }
    case W::Uc: fallbackCount_ = std::max(0, n); break;
    case W::Deleted: deleted_ = 1; break;
    case W::Mac: macFlag_ = 1; break;
    case W::Pnlvlblt:
      if (!styleSheet_) {
        current_->Format[psBullet] = 1;
        // Takes back the last two units already in the paragraph, since the bullet is now a
        // paragraph format; a shorter paragraph loses what it has.
        RemoveLastTextUnits(*current_, 2);
      }
      break;
    case W::Ftnalt: endnoteFlag_ = 1; break;

    // ---- sections and page parameters
    case W::Paperw: case W::Pgwsxn: LastSection().Page.PageWidth = n; break;
    // Document words and section words share one case and act on the last section. Before the
    // first \sect that is section 0, whose page \sectd later copies.
    case W::Paperh: case W::Pghsxn: LastSection().Page.PageHeight = n; break;
    case W::Margl: case W::Marglsxn: LastSection().Page.LeftMargin = n; break;
    case W::Margr: case W::Margrsxn: LastSection().Page.RightMargin = n; break;
    case W::Margt: case W::Margtsxn: LastSection().Page.TopMargin = n; break;
    case W::Margb: case W::Margbsxn: LastSection().Page.BottomMargin = n; break;
    case W::Landscape: case W::Lndscpsxn: LastSection().Page.Orientation = 1; break;
    // Mirrored margins and facing pages are stored in section 0 wherever the word stands.
    case W::Margmirror: document_.Section(0).Page.MirrorMargins = 1; break;
    case W::Facingp: document_.Section(0).Page.DifferentOddEven = 1; break;
    case W::Headery: LastSection().Page.HeaderDistance = n; break;
    case W::Footery: LastSection().Page.FooterDistance = n; break;
    case W::Titlepg: LastSection().Page.DifferentFirstPage = 1; break;
    case W::Cols: LastSection().Params.ColumnCount = std::clamp(n, 1, kMaxColumns); break;
    case W::Colsx: LastSection().Params.ColumnSpacing = n; break;
    // Limited by the column count known so far, so \cols must come first: \cols2\colno5 selects
    // column 2.
    case W::Colno: currentColumn_ = std::clamp(n, 1, std::clamp(LastSection().Params.ColumnCount, 1, kMaxColumns)); break;
    case W::Colw:
    case W::Colsr: {
      TSectionParams& params = LastSection().Params;
      // currentColumn_ counts from 1 and the array from 0. The clamp keeps the index valid even if
      // no \colno has set the column.
      TColumnEntry& column = params.Columns[std::clamp(currentColumn_, 1, kMaxColumns) - 1];
      if (token.Id == W::Colw)
        column.Width = n;
      else
        column.Spacing = n;
      // One column with its own width or spacing is enough to end equal widths for the section.
      params.EqualWidth = 0;
      break;
    }
    case W::Linebetcol: LastSection().Params.LineBetween = 1; break;
    case W::Pgndec: LastSection().PageNumberFormat = pnArabic; break;
    case W::Pgnlcltr: LastSection().PageNumberFormat = pnLowerLetters; break;
    case W::Pgnucltr: LastSection().PageNumberFormat = pnUpperLetters; break;
    case W::Pgnlcrm: LastSection().PageNumberFormat = pnLowerRoman; break;
    case W::Pgnucrm: LastSection().PageNumberFormat = pnUpperRoman; break;
    case W::Pgnrestart: LastSection().FirstPageNumber = 1; break;
    // -1 marks numbering that continues from the section before.
    case W::Pgncont: LastSection().FirstPageNumber = -1; break;
    case W::Pgnstarts: LastSection().FirstPageNumber = n; break;
    case W::Sbknone: case W::Sbkpage: case W::Sbkeven: case W::Sbkodd: {
      const int32_t count = document_.SectionCount();
      if (count < 2) break;
      const int32_t kind = token.Id == W::Sbknone ? bkContinuous
                           : token.Id == W::Sbkpage ? bkNextPage
                           : token.Id == W::Sbkeven ? bkEvenPage
                                                    : bkOddPage;
      // The break kind is stored with the section before the break, while RTF names it in the
      // section after: with three sections, \sbkodd changes Section(1). The first section has none
      // before it, so the word is ignored there.
      document_.Section(count - 2).Params.BreakKind = kind;
      break;
    }
    case W::Sectd:
      // Section 0 is left alone, because it holds the page settings of the whole document that
      // later sections start from.
      if (document_.SectionCount() >= 2) {
        TSection& last = LastSection();
        const TPageParams& first = document_.Section(0).Page;
        // These two must be read before SetDefaults, which would clear them; the sizes and margins
        // come from section 0, which the reset does not touch.
        const int32_t mirror = last.Page.MirrorMargins;
        const uint8_t facing = last.Page.DifferentOddEven;
        last.SetDefaults();
        last.Page.MirrorMargins = mirror;
        last.Page.DifferentOddEven = facing;
        last.Page.PageWidth = first.PageWidth;
        last.Page.PageHeight = first.PageHeight;
        last.Page.LeftMargin = first.LeftMargin;
        last.Page.RightMargin = first.RightMargin;
        last.Page.TopMargin = first.TopMargin;
        last.Page.BottomMargin = first.BottomMargin;
      }
      break;
    case W::Sectfullsaved: {
      auto& saved = result_.SectionsSavedWhole;
      // Sections that had no flag yet get 0, earlier flags keep their value, and the last entry is
      // then the current section.
      saved.resize(static_cast<size_t>(document_.SectionCount()), 0);
      saved.back() = 1;
      LastSection().SavedInFull = true;
      break;
    }

    // ---- document settings
    case W::Deftab: document_.TabManager().SetDefaultInterval(n < 1 ? 720 : n); break;
    case W::Deflangcoding: document_.TypingLanguage = n; break;
    case W::Widowctrl:
      // The value serves every later \pard, but paragraph 0 already exists by now and has to be
      // set directly.
      document_.DefaultWidowControlValue = 1;
      document_.DefaultWidowControl = 1;
      document_.Paragraph(0).Format[psWidowControl] = 1;
      break;
    case W::Viewscale: document_.Zoom = std::clamp(n, kMinZoom, kMaxZoom); break;
    case W::Viewzk:
      // The parameter indexes kFit, so a value outside 0 to 3 is ignored, while \viewscale clamps
      // its value.
      if (n >= 0 && n <= 3) {
        constexpr uint8_t kFit[] = {fmNone, fmWholePage, fmPageWidth, fmTextWidth};
        document_.FitMode = kFit[n];
      }
      break;
    case W::Ftnbj: document_.Footnotes.Placement = 1; break;
    case W::Ftntj: document_.Footnotes.Placement = 2; break;
    case W::Ftnnar: document_.Footnotes.NumberFormat = 0; break;
    // The formats 0 to 4 and 9 mean the same for footnotes here and for endnotes below.
    case W::Ftnnruc: document_.Footnotes.NumberFormat = 1; break;
    case W::Ftnnrlc: document_.Footnotes.NumberFormat = 2; break;
    case W::Ftnnauc: document_.Footnotes.NumberFormat = 3; break;
    case W::Ftnnalc: document_.Footnotes.NumberFormat = 4; break;
    case W::Ftnnchi: document_.Footnotes.NumberFormat = 9; break;
    case W::Aftnnar: document_.Endnotes.NumberFormat = 0; break;
    case W::Aftnnruc: document_.Endnotes.NumberFormat = 1; break;
    case W::Aftnnrlc: document_.Endnotes.NumberFormat = 2; break;
    case W::Aftnnauc: document_.Endnotes.NumberFormat = 3; break;
    case W::Aftnnalc: document_.Endnotes.NumberFormat = 4; break;
    case W::Aftnnchi: document_.Endnotes.NumberFormat = 9; break;
    case W::Ftnstart: document_.Footnotes.StartNumber = n; break;
    case W::Aftnstart: document_.Endnotes.StartNumber = n; break;
    case W::Ftnrstcont: document_.Footnotes.Restart = 0; break;
    case W::Ftnrestart: document_.Footnotes.Restart = 1; break;
    case W::Ftnrstpg: document_.Footnotes.Restart = 2; break;
    case W::Aftnrstcont: document_.Endnotes.Restart = 0; break;
    case W::Aftnrestart: document_.Endnotes.Restart = 1; break;
    case W::Aenddoc: document_.Endnotes.Placement = 3; break;
    case W::Aendnotes: document_.Endnotes.Placement = 0; break;
    case W::Hyphauto: document_.Hyphenation.Automatic = static_cast<uint8_t>(onOff); break;
    case W::Hyphcaps: document_.Hyphenation.Capitals = static_cast<uint8_t>(onOff); break;
    case W::Hyphhotz: document_.Hyphenation.Zone = n; break;
    case W::Hyphconsec: document_.Hyphenation.MaxConsecutive = n; break;

    default:
      // The inner break leaves only the loop. A word that is not in the table either is ignored
      // without an error.
      for (const TUnderlineWord& word : kUnderlineWords)
        if (word.Word == token.Id) {
          SetCharSlot(csUnderline, word.Kind, true);
          break;
        }
      break;
  }
}

}  // namespace tavelmir
