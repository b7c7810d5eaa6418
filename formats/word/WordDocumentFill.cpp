/*
 * Turns a reader's TWordContent into document objects and text. Run first builds maps from the
 * reader's indices to the document's fonts, tab tables, sections, fields and pictures, and
 * FillParagraphs then resolves each run item through them, so it has to come after them. Windows
 * Write content (format 3) skips styles, section settings and document properties and puts its
 * running heads into the section already there. The content is used up on the way: picture data
 * and paragraphs are emptied once they are taken over.
 */
#include "formats/word/WordDocumentFill.h"

#include <algorithm>
#include <memory>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "document/model/Section.h"
#include "formats/files/LoadContext.h"
#include "foundation/text/DateTime.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

namespace {

// Both ranges lean on the order of the slot enum: a slot inserted inside one of them becomes a
// toggle, whose values 128 and 129 MakeStyles then resolves.
bool IsToggleSlot(int slot) { return (slot >= csBold && slot <= csDoubleStrike) || (slot >= csSmallCaps && slot <= csEngrave); }

// Serves one Run over one content. It holds references to the content and the context, so both
// must outlive it.
class TWordDocumentFill {
 public:
  TWordDocumentFill(TWordContent& content, TLoadContext& context)
      : content_(content), context_(context), document_(context.Document) {}

  // The order matters: styles need the font and tab maps, and headers need both sections and
  // fields. For Write content TakeRunningHeads fills sections_ in place of MakeSections, so it has
  // to run before AttachHeadersFooters.
  void Run() {
    const bool isWord = content_.FormatNumber != 3;
    MapFonts();
    MapTabTables();
    if (isWord) {
      MakeStyles();
      MakeSections();
    }
    MakeFields();
    if (!isWord) TakeRunningHeads();
    AttachHeadersFooters();
    MakePictures();
    FillParagraphs();
    if (isWord) SetDocumentProperties();
    // The reader counts in 64 bits; the cap comes before the cast so that a huge count does not
    // turn negative.
    context_.Options.CharCount += static_cast<int32_t>(std::min<int64_t>(content_.CharCount, INT32_MAX));
  }

 private:
  // ---- fonts and tab tables
  void MapFonts() {
    // kMixed marks a font without a counterpart. MapFont hands it on, and AppendItem puts the
    // default font in its place.
    fontMap_.assign(content_.Fonts.size(), kMixed);
    // Without the program's font manager (tools, tests) the runs keep the
    // default font: their text is already in its code page.
    if (!SharedManagersCreated()) return;
    TFontManager& fonts = FontManager();
    for (size_t i = 0; i < content_.Fonts.size(); ++i) {
      const TWordFont& f = content_.Fonts[i];
      fontMap_[i] = fonts.RegisterFont(f.Name, f.Charset, f.PitchFamily, false);
    }
  }

  // The program's font index of a reader's; kMixed when it has none.
  int32_t MapFont(int32_t value) const {
    if (value < 0 || value >= static_cast<int32_t>(fontMap_.size())) return kMixed;
    return fontMap_[static_cast<size_t>(value)];
  }

  // Tables are registered in the reader's order, so tabMap_[i] always belongs to TabTables[i],
  // whatever index the tab manager gives it.
  void MapTabTables() {
    TTabManager& tabs = document_.TabManager();
    tabMap_.clear();
    for (const std::vector<TWordTabStop>& stops : content_.TabTables) {
      TTabTable table;
      for (TWordTabStop stop : stops) table.AddTab(stop);
      table.Sort();
      tabMap_.push_back(tabs.RegisterTable(table));
    }
    if (content_.Props.DefaultTab > 0) {
      tabs.SetDefaultInterval(content_.Props.DefaultTab);
      tabs.InvalidateWorkTable();
    }
  }

  // kMixed and -1 are kept apart: kMixed leaves the slot unset, so that a style takes its base's
  // tabs, while an index out of range becomes -1, no table.
  int32_t MapTabTable(int32_t value) const {
    if (value == kMixed) return kMixed;
    if (value < 0 || value >= static_cast<int32_t>(tabMap_.size())) return -1;
    return tabMap_[static_cast<size_t>(value)];
  }

  void MapCharFormat(TCharFormat& format) const {
    if (format[csFont] != kMixed) format[csFont] = MapFont(format[csFont]);
  }

  // The style count is passed in because MakeStyles calls this before its list is in the document.
  // A style index out of range falls back to style 0; an unset one stays unset.
  void MapParFormat(TParFormat& format, int32_t styleCount) const {
    format[psTabTable] = MapTabTable(format[psTabTable]);
    if (format[psStyle] != kMixed && (format[psStyle] < 0 || format[psStyle] >= styleCount)) format[psStyle] = 0;
  }

  // ---- styles
  // A toggle value (128 the base's, 129 its opposite) resolved over the based-on chain.
  int32_t ResolveToggle(int32_t index, int slot, int depth) const {
    const TWordStyle& s = content_.Styles[static_cast<size_t>(index)];
    const int32_t base = s.BasedOn;
    // The chain ends in the default format at a style without a base, at one based on itself, and
    // once the depth exceeds the number of styles, which only a circular chain can reach.
    auto baseValue = [&] {
      if (base < 0 || base == index || depth > static_cast<int>(content_.Styles.size()))
        return FormatDefaults().Char[slot];
      return ResolveToggle(base, slot, depth + 1);
    };
    const int32_t v = s.Char[slot];
    // 129 turns the base's value round: a base of 1 gives (1 & 0x7F) ^ 1 = 0, a base of 0 gives 1.
    if (v == 129) return (baseValue() & 0x7F) ^ 1;
    // An unset slot stays unset only in the style asked for. Met further down the chain, it is
    // looked through to the next base.
    if (v == 128 || v == kMixed) return depth == 0 && v == kMixed ? kMixed : baseValue();
    return v;
  }

  void MakeStyles() {
    const int32_t count = static_cast<int32_t>(content_.Styles.size());
    // Without styles the document keeps the list it has, and StylesReduced is left alone.
    if (count == 0) return;
    auto list = std::make_unique<TStyleList>(&document_, &document_.TabManager());
    // Searches from the end, so of two styles with the same file number the later one wins. A
    // number that is not found gives 0, the first style.
    auto byFileNumber = [&](int32_t number) {
      for (int32_t i = count - 1; i >= 0; --i)
        if (content_.Styles[static_cast<size_t>(i)].FileNumber == number) return i;
      return 0;
    };
    for (int32_t i = 0; i < count; ++i) {
      const TWordStyle& s = content_.Styles[static_cast<size_t>(i)];
      auto style = std::make_unique<TStyle>(list.get());
      style->FileStyleNumber = s.FileNumber;
      style->BuiltInNumber = s.BuiltIn;
      style->IsBuiltIn = s.BuiltIn >= 0;
      style->Name = s.Name;
      style->DisplayName = s.Name;
      style->CharFormat = s.Char;
      // Only 128 and 129 are replaced; plain and unset values stay as the file has them.
      // ResolveToggle reads the reader's styles and not the list being built, so a base may stand
      // later in the list than the style that uses it.
      for (int slot = 0; slot < kCharSlotCount; ++slot)
        if (IsToggleSlot(slot) && (s.Char[slot] == 128 || s.Char[slot] == 129))
          style->CharFormat[slot] = ResolveToggle(i, slot, 0);
      MapCharFormat(style->CharFormat);
      style->ParFormat = s.Par;
      MapParFormat(style->ParFormat, count);
      list->Add(std::move(style));
    }
    // BasedOn is already an index into the list, but Next is a file number and has to be looked
    // up: with file numbers 0, 1 and 10, a Next of 10 becomes index 2. A style based on itself, or
    // on an index out of range, gets no base.
    for (int32_t i = 0; i < count; ++i) {
      const TWordStyle& s = content_.Styles[static_cast<size_t>(i)];
      TStyle& style = list->Item(i);
      style.BasedOn = s.BasedOn >= 0 && s.BasedOn < count && s.BasedOn != i ? s.BasedOn : -1;
      style.NextStyle = s.Next >= 0 ? byFileNumber(s.Next) : -1;
    }
    list->CheckReferences();
    document_.SetStyleList(std::move(list));
    context_.StylesReduced = !content_.HasStyleSheet;
  }

  // ---- sections
  static uint8_t PageNumberFormatOfNfc(int32_t nfc) {
    // Numbers outside 1 to 4 all end up as Arabic digits, so a format not listed here still gives
    // page numbers.
    switch (nfc) {
      case 1: return pnUpperRoman;
      case 2: return pnLowerRoman;
      case 3: return pnUpperLetters;
      case 4: return pnLowerLetters;
      default: return pnArabic;
    }
  }

  static int32_t SlotOr(int32_t value, int32_t fallback) { return value == kMixed ? fallback : value; }

  void FillSection(TSection& section, const TWordSection& source) {
    const TWordSectionProps& p = source.Props;
    const TWordSectionProps& d = WordSectionDefaults();
    // A slot the file leaves unset takes the value of WordSectionDefaults, and 0 where that is
    // unset too, so kMixed never gets into the page settings as a measure.
    auto slot = [&](int i) { return SlotOr(p[i], SlotOr(d[i], 0)); };
    TPageParams& page = section.Page;
    // The value is turned round: the reader's 1 becomes 0, anything else 1.
    page.Orientation = slot(wsOrientation) != 1 ? 1 : 0;
    page.PageWidth = slot(wsPageWidth);
    page.PageHeight = slot(wsPageHeight);
    page.LeftMargin = slot(wsLeftMargin);
    page.RightMargin = slot(wsRightMargin);
    // Word stores a top or bottom margin as a negative number when it is to hold exactly. Only the
    // size is kept: -1440 becomes 1440.
    page.TopMargin = std::abs(slot(wsTopMargin));
    page.BottomMargin = std::abs(slot(wsBottomMargin));
    page.HeaderDistance = slot(wsHeaderDistance);
    page.FooterDistance = slot(wsFooterDistance);
    page.DifferentFirstPage = slot(wsTitlePage) != 0 ? 1 : 0;
    // Mirrored margins and different odd and even pages are settings of the whole file in Word, so
    // each section gets the same two values.
    page.MirrorMargins = content_.Props.MirrorMargins ? 1 : 0;
    page.DifferentOddEven = content_.Props.FacingPages ? 1 : 0;
    ValidatePageParams(page);

    TSectionParams& params = section.Params;
    params.BreakKind = std::clamp(source.BreakKind, 0, 3);
    // At least one column, and no more than Params.Columns is filled for.
    params.ColumnCount = std::clamp(slot(wsColumnCount), 1, kMaxColumns);
    params.EqualWidth = slot(wsEvenlySpaced) != 0 ? 1 : 0;
    params.ColumnSpacing = std::max(0, slot(wsColumnSpacing));
    // Runs to the smaller of the two column limits. Unset widths and spacings go straight to 0,
    // without a look at the section defaults.
    for (int i = 0; i < kMaxColumns && i < kMaxWordColumns; ++i) {
      params.Columns[i].Width = std::max(0, SlotOr(p.Columns[i].Width, 0));
      params.Columns[i].Spacing = std::max(0, SlotOr(p.Columns[i].SpaceAfter, 0));
    }
    params.LineBetween = slot(wsLineBetween) != 0 ? 1 : 0;
    section.PageNumberFormat = PageNumberFormatOfNfc(slot(wsPageNumberFormat));
    // The first page number counts only where numbering restarts; -1 stands for a section that
    // does not restart.
    section.FirstPageNumber = slot(wsRestartNumbering) != 0 ? slot(wsFirstPageNumber) : -1;
  }

  void MakeSections() {
    sections_.clear();
    for (size_t i = 0; i < content_.Sections.size(); ++i) {
      // The document already has its first section, which is filled instead of adding one; the
      // others go to the end. sections_ keeps their addresses for the headers and section breaks,
      // so inserting a section must not move the earlier ones.
      TSection& section = i == 0 ? document_.Section(0) : document_.InsertSection(document_.SectionCount());
      FillSection(section, content_.Sections[i]);
      sections_.push_back(&section);
    }
  }

  // ---- fields, notes, headers and footers
  void MakeFields() {
    // Skipped fields keep a null entry, so fields_ stays in step with the reader's indices that
    // run items, links and HeaderFields use.
    fields_.assign(content_.Fields.size(), nullptr);
    for (size_t i = 0; i < content_.Fields.size(); ++i) {
      const TWordField& f = content_.Fields[i];
      // Removed entries (bookmarks of header stories) and fields that never
      // began have no marks in the text.
      if (f.Removed || !f.Begun || f.Kind < wfCode || f.Kind > wfHeaderFooter) continue;
      // Only field codes carry a type. It is clamped to a byte, so 300 becomes 255 and does not
      // wrap round to 44.
      const uint8_t type = f.Kind == wfCode ? static_cast<uint8_t>(std::clamp(f.WordType, 0, 255)) : 0;
      auto field = std::make_unique<TField>(static_cast<TFieldKind>(f.Kind), type);
      field->Code = f.Text;
      field->AutoNumbered = f.AutoNumber ? 1 : 0;
      field->Endnote = f.Endnote ? 1 : 0;
      fields_[i] = &document_.AddField(std::move(field));
    }
    // Links need a second pass, since a note text and its reference point at each other and one of
    // them always comes later in the list. A link to a skipped field is left out.
    for (size_t i = 0; i < content_.Fields.size(); ++i) {
      const int32_t link = content_.Fields[i].Link;
      if (fields_[i] && link >= 0 && link < static_cast<int32_t>(fields_.size()) && fields_[static_cast<size_t>(link)])
        fields_[i]->SetLinkedNote(fields_[static_cast<size_t>(link)]);
    }
  }

  // Null for an index out of range as well as for a skipped field. Callers test the pointer and
  // drop the mark or header.
  TField* FieldAt(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(fields_.size()) ? fields_[static_cast<size_t>(index)] : nullptr;
  }

  // Write files keep the template's page settings; their running heads go
  // into its first section, which leaves the first page without them when
  // the file says so.
  void TakeRunningHeads() {
    // A single entry, which also keeps AttachHeadersFooters to the first section.
    sections_.assign(1, &document_.Section(0));
    // Only a plain 1 switches the setting on; any other value leaves what the template has.
    if (!content_.Sections.empty() && content_.Sections[0].Props[wsTitlePage] == 1)
      document_.Section(0).Page.DifferentFirstPage = 1;
  }

  void AttachHeadersFooters() {
    // HeaderFields holds -1 for a story the section does not have. FieldAt gives null for it, and
    // the slot is not touched.
    for (size_t s = 0; s < content_.Sections.size() && s < sections_.size(); ++s)
      for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
        if (TField* story = FieldAt(content_.Sections[s].HeaderFields[static_cast<size_t>(slot)]))
          sections_[s]->SetHeaderFooter(slot, story);
  }

  // ---- pictures
  void MakePictures() {
    pictures_.clear();
    for (TWordPicture& p : content_.Pictures) {
      auto picture = std::make_unique<TDocPicture>(&document_);
      picture->Width = p.WidthTwips;
      picture->Height = p.HeightTwips;
      // A scale of zero or less would leave nothing to draw, so it counts as 100 per cent.
      picture->ScaleX = p.ScaleX > 0 ? p.ScaleX : 100;
      picture->ScaleY = p.ScaleY > 0 ? p.ScaleY : 100;
      picture->LockAspectRatio = p.KeepAspect ? 1 : 0;
      TDocObjectImage& image = picture->Image;
      if ((p.Kind == wpkEmf || p.Kind == wpkWmf) && p.Compressed) {
        // Deflated metafile bits stay packed as they came; drawing inflates them.
        image.Kind = TDocObjectImage::ikMetafile;
        image.Wmf = p.Kind == wpkWmf ? 1 : 0;
        image.PackedData.AssignBytes(p.Data.data(), static_cast<int32_t>(p.Data.size()));
        image.Compressed = 1;
        image.UncompressedSize = p.UncompressedSize;
        image.Packed = 1;
      } else {
        image.AssignPictureData(PictureFormatOf(p.Kind), p.Data.data(), p.Data.size());
      }
      // This kind never takes the packed branch above, even when Compressed is set: its bits go
      // through AssignPictureData as a WMF, and its mapping mode and extents are added here.
      if (p.Kind == wpkMetafile) {
        image.MappingMode = p.MapMode;
        image.ExtentX = p.ExtX;
        image.ExtentY = p.ExtY;
      }
      // Only after the image has been given the bytes. From here on the content no longer holds
      // the picture.
      p.Data = {};
      // One entry for each reader picture, in order, so the value of a wiObject item is an index
      // into pictures_ too.
      pictures_.push_back(&document_.Objects().AddObject(std::move(picture)));
    }
  }

  static TPictureFormat PictureFormatOf(int32_t kind) {
    switch (kind) {
      case wpkEmf: return TPictureFormat::Emf;
      case wpkJpeg: return TPictureFormat::Jpeg;
      case wpkPng: return TPictureFormat::Png;
      case wpkDib: return TPictureFormat::Dib;
      default: return TPictureFormat::Wmf;  // PICF metafiles and WMF blips
    }
  }

  // ---- paragraphs
  // The part of each reader paragraph: the part sizes in order; paragraphs
  // past them belong to the last part that has any.
  int PartOf(int32_t index) const {
    // With sizes 5, 2, 0 and 3, index 4 is in part 0, index 5 in part 1 and index 7 in part 3, as
    // the empty part is passed over. Index 12 lies past the end and goes to part 3. Negative sizes
    // count as 0, and with no sizes at all everything is main text.
    int32_t end = 0;
    int last = 0;
    for (int part = 0; part < kTextPartCount; ++part) {
      if (content_.PartSizes[static_cast<size_t>(part)] > 0) last = part;
      end += std::max(0, content_.PartSizes[static_cast<size_t>(part)]);
      if (index < end) return part;
    }
    return last;
  }

  void FillParagraphs() {
    const int32_t count = static_cast<int32_t>(content_.Paragraphs.size());
    // Asked of the document and not of the content, because Write content brings no style list and
    // uses the one already there.
    const int32_t styleCount = document_.StyleList().Count();
    bool firstMain = true;
    int previousPart = 0;
    for (int32_t i = 0; i < count; ++i) {
      int part = PartOf(i);
      if (part < previousPart) part = previousPart;  // parts come in order
      previousPart = part;
      TParagraph* target;
      if (part == tpMain) {
        // The first main paragraph goes into the one the context already stands in, if any, so
        // that no empty paragraph is left before the text.
        target = firstMain && context_.CurrentParagraph ? context_.CurrentParagraph : &context_.StartNewParagraph();
        firstMain = false;
      } else {
        target = &context_.NewPartParagraph(part);
      }
      TWordParagraph& source = content_.Paragraphs[static_cast<size_t>(i)];
      target->Format = source.Format;
      MapParFormat(target->Format, styleCount);
      FillRuns(*target, source);
      source = TWordParagraph{};  // the text is in the document now
      // Paragraphs 0, 256, 512 and so on report progress.
      if ((i & 255) == 0) context_.ReportProgress();
    }
  }

  // Takes the items that stand between characters: format changes and field bounds. Other kinds
  // fall through without effect; AppendCharacterItem deals with those that stand for a byte.
  void AppendItem(TParagraph& target, const TWordItem& item) {
    if (item.Kind >= 0 && item.Kind < kCharSlotCount) {
      int32_t value = item.Value;
      if (item.Kind == csFont) {
        value = MapFont(value);
        // The change is written even when the font is unknown, or the text would run on in the
        // font before it.
        if (value == kMixed) value = FormatDefaults().Char[csFont];
      }
      target.AppendSlot(item.Kind, value);
    } else if (item.Kind == wiFieldBegin || item.Kind == wiFieldEnd) {
      if (TField* field = FieldAt(item.Value)) {
        if (item.Kind == wiFieldBegin) target.AppendFieldBegin(*field);
        else target.AppendFieldEnd(*field);
      }
    }
  }

  // True when a character item stood for the code byte and was appended.
  bool AppendCharacterItem(TParagraph& target, const TWordItem& item, uint8_t code) {
    // The item and the byte in the text must agree. On false nothing has been appended, and
    // FillRuns decides what becomes of the byte.
    switch (item.Kind) {
      case wiCode:
        // Section breaks, pictures and objects cannot come as a bare code, since they need the
        // thing they refer to.
        if (item.Value != code || !IsTextCode(code) || code == tcSectionBreak || code == tcPicture || code == tcObject)
          return false;
        target.AppendCode(code);
        return true;
      case wiSectionBreak:
        if (code != tcSectionBreak || item.Value < 0 || item.Value >= static_cast<int32_t>(sections_.size())) return false;
        target.AppendSectionBreak(*sections_[static_cast<size_t>(item.Value)]);
        return true;
      case wiObject:
        if (code != tcPicture || item.Value < 0 || item.Value >= static_cast<int32_t>(pictures_.size())) return false;
        target.AppendPicture(*pictures_[static_cast<size_t>(item.Value)]);
        return true;
      default: return false;
    }
  }

  // These kinds stand for a byte of the text and use it up; all others take no room in it.
  static bool IsCharacterItem(int32_t kind) { return kind == wiCode || kind == wiSectionBreak || kind == wiObject; }

  void FillRuns(TParagraph& target, TWordParagraph& source) {
    // Has to be a stable sort: items at the same offset keep the reader's order, such as a field
    // begin before the format change that follows it.
    std::stable_sort(source.Items.begin(), source.Items.end(),
                     [](const TWordItem& a, const TWordItem& b) { return a.Offset < b.Offset; });
    // The reader's runs start in its font of the default format's number; the
    // program's default font is another face.
    const int32_t startFont = MapFont(FormatDefaults().Char[csFont]);
    if (startFont != kMixed && startFont != FormatDefaults().Char[csFont]) target.AppendSlot(csFont, startFont);
    const std::string& text = source.Text;
    const int32_t length = static_cast<int32_t>(text.size());
    size_t item = 0;
    int32_t k = 0;
    while (k < length) {
      bool consumed = false;
      // Items at one offset are appended before the byte there, up to the one that stands for the
      // byte itself. With a field begin, a code and a bold change all at offset 4, the field begin
      // and the code go out at k = 4, and the bold change waits for k = 5, after the code.
      while (item < source.Items.size() && source.Items[item].Offset <= k) {
        const TWordItem& it = source.Items[item++];
        if (IsCharacterItem(it.Kind)) {
          if (!consumed && it.Offset == k && AppendCharacterItem(target, it, static_cast<uint8_t>(text[k]))) {
            consumed = true;
            break;
          }
          // A character item that does not fit its byte is dropped, but the byte itself still goes
          // through the handling of plain codes below.
          continue;
        }
        AppendItem(target, it);
      }
      if (!consumed) {
        const auto c = static_cast<uint8_t>(text[k]);
        if (c >= 32) {
          // A run of plain characters up to the next item.
          int32_t end = k + 1;
          // The next item lies beyond k here, so the run gets at least one character. The clamp
          // also holds back an item past the end: with 10 bytes of text and an item at 25, the
          // limit is 10.
          const int32_t limit =
              item < source.Items.size() ? std::clamp(source.Items[item].Offset, k + 1, length) : length;
          while (end < limit && static_cast<uint8_t>(text[end]) >= 32) ++end;
          target.AppendText(std::string_view(text).substr(static_cast<size_t>(k), static_cast<size_t>(end - k)));
          // k already stands behind the run, so the continue has to pass over the ++k below, or a
          // character would be lost.
          k = end;
          continue;
        }
        // A code without its record: the codes that need an object are dropped.
        if (IsTextCode(c) && c != tcSectionBreak && c != tcPicture && c != tcObject) target.AppendCode(c);
      }
      ++k;
    }
    // Items at or past the end of the text, and all items of an empty paragraph, come out here.
    // Field ends and format changes still count; character items have no byte left to stand for.
    while (item < source.Items.size()) {
      const TWordItem& it = source.Items[item++];
      if (!IsCharacterItem(it.Kind)) AppendItem(target, it);
    }
  }

  // ---- document settings
  void SetDocumentProperties() {
    const TWordDocumentProps& p = content_.Props;
    // Footnotes keep a position of 2 and take 1 for everything else; endnotes keep 0 and take 3
    // for everything else.
    document_.Footnotes.Placement = p.FootnotePosition == 2 ? 2 : 1;
    document_.Footnotes.NumberFormat = p.FootnoteFormat;
    document_.Footnotes.StartNumber = std::max(1, p.FootnoteStart);
    document_.Footnotes.Restart = static_cast<uint8_t>(std::clamp(p.FootnoteRestart, 0, 2));
    document_.Endnotes.Placement = p.EndnotePosition == 0 ? 0 : 3;
    document_.Endnotes.NumberFormat = p.EndnoteFormat;
    document_.Endnotes.StartNumber = std::max(1, p.EndnoteStart);
    // The upper limit is 1, against 2 for footnotes: Word can restart footnotes on each page, but
    // endnotes only with a section.
    document_.Endnotes.Restart = static_cast<uint8_t>(std::clamp(p.EndnoteRestart, 0, 1));
    document_.Hyphenation.Automatic = p.AutoHyphenation ? 1 : 0;
    document_.Hyphenation.Capitals = p.HyphenateCapitals ? 1 : 0;
    // A zone of 0 means the file gives none, and the document keeps its own.
    if (p.HyphenationZone > 0) document_.Hyphenation.Zone = p.HyphenationZone;
    document_.Hyphenation.MaxConsecutive = std::max(0, p.ConsecutiveHyphens);
    document_.Zoom = std::clamp(p.Zoom, kMinZoom, kMaxZoom);
    document_.FitMode = static_cast<uint8_t>(std::clamp(p.FitMode, 0, 3));

    TDocumentInfo& info = document_.Info;
    const TWordSummary& s = content_.Summary;
    // An empty value does not wipe out what the document already has.
    auto set = [](std::string& target, const std::string& value) {
      if (!value.empty()) target = value;
    };
    set(info.Properties.Title, s.Title);
    set(info.Properties.Subject, s.Subject);
    set(info.Properties.Keywords, s.Keywords);
    set(info.Properties.Comments, s.Comments);
    set(info.Properties.Author, s.Author);
    set(info.LastSavedBy, s.LastSavedBy);
    // WordDateTimeToDays gives 0 for a missing or impossible date, and the document's date then
    // stays as it is.
    if (const double created = WordDateTimeToDays(p.Created); created > 0) info.Created = created;
    if (const double revised = WordDateTimeToDays(p.Revised); revised > 0) info.Modified = revised;
    if (const double printed = WordDateTimeToDays(p.Printed); printed > 0) info.Printed = printed;
  }

  TWordContent& content_;
  TLoadContext& context_;
  TDocument& document_;
  // This map and the four below are indexed by the reader's numbers and hold the document's
  // counterparts. The pointers are borrowed: sections, fields and pictures belong to the document.
  std::vector<int32_t> fontMap_;
  std::vector<int32_t> tabMap_;
  std::vector<TSection*> sections_;
  std::vector<TField*> fields_;
  std::vector<TDocObject*> pictures_;
};

}  // namespace

// Unpacks Word's DTTM, which holds from the lowest bit 6 bits of minute, 5 of hour, 5 of day, 4 of
// month and 9 of years since 1900; the weekday in the top 3 bits is ignored. Fields of 30, 10, 15,
// 3 and 101 make 15 March 2001, 10:30.
double WordDateTimeToDays(uint32_t dttm) {
  const int32_t minute = static_cast<int32_t>(dttm & 0x3F);
  const int32_t hour = static_cast<int32_t>((dttm >> 6) & 0x1F);
  const int32_t day = static_cast<int32_t>((dttm >> 11) & 0x1F);
  const int32_t month = static_cast<int32_t>((dttm >> 16) & 0x0F);
  const int32_t year = static_cast<int32_t>((dttm >> 20) & 0x1FF) + 1900;
  // A field out of range makes the whole value 0, which callers take as no date.
  if (dttm == 0 || minute > 59 || hour > 23 || day < 1 || day > 31 || month < 1 || month > 12) return 0;
  return DateTimeValueOf(year, month, day, hour, minute, 0);
}

// Call it once for each content: afterwards its paragraphs and picture data are empty, and a
// second call would add blank paragraphs.
void FillDocumentFromWordContent(TWordContent& content, TLoadContext& context) {
  TWordDocumentFill(content, context).Run();
}

}  // namespace tavelmir
