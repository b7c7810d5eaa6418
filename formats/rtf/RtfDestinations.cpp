// Destination groups: dispatch, font and colour tables, the style sheet and
// the information group.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "document/model/objects/DocPicture.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/rtf/RtfReaderState.h"
#include "formats/StyleSheetRoutines.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/text/DateTime.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

using W = TRtfWord;

// Takes ASCII letters only, whatever the locale. The negative value Peek gives at the end of input
// fails the test too.
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A listed word that has no case in DispatchDestination, such as Datafield or Revtbl, falls to the
// default branch there, which skips the group so that its contents do not become document text.
constexpr W kDestinationWords[] = {
    W::Aftncn,     W::Aftnsep,   W::Aftnsepc,   W::Annotation, W::Atnauthor, W::Atnicn,     W::Atnid,
    W::Atnref,     W::Atntime,   W::Atrfend,    W::Atrfstart,  W::Author,    W::Autosavedorigfmt,
    W::Autosavedorigname,        W::Bkmkend,    W::Bkmkstart,  W::Buptim,    W::Colortbl,   W::Comment,
    W::Company,    W::Creatim,   W::Datafield,  W::Do,         W::Doccomm,   W::Dptxbxtext, W::Falt,
    W::Field,      W::File,      W::Filetbl,    W::Fldinst,    W::Fldrslt,   W::Fnetwork,   W::Fontemb,
    W::Fontfile,   W::Fonttbl,   W::Footer,     W::Footerf,    W::Footerl,   W::Footerr,    W::Footnote,
    W::Ftncn,      W::Ftnsep,    W::Ftnsepc,    W::Header,     W::Headerf,   W::Headerl,    W::Headerr,
    W::Info,       W::Keywords,  W::Listname,   W::Listoverridetable,     W::Listtable,  W::Listtext,   W::Nextfile,   W::Nonshppict, W::Objalias,  W::Objclass,
    W::Objdata,    W::Object,    W::Objname,    W::Objsect,    W::Objtime,   W::Operator,   W::Picprop,
    W::Pict,       W::Pn,        W::Pnseclvl,   W::Pntext,     W::Pntxta,    W::Pntxtb,     W::Printim,
    W::Private1,   W::Result,    W::Revtbl,     W::Revtim,     W::Rxe,       W::Shppict,    W::Stylesheet,
    W::Subject,    W::Tc,        W::Template,   W::Title,      W::Txe,       W::Ud,         W::Upr,
    W::Xe,
};
static_assert(std::size(kDestinationWords) == 86);

struct TDestinationSet {
  bool Is[kRtfControlWordCount]{};
  constexpr TDestinationSet() {
    for (W w : kDestinationWords) Is[RtfWordId(w)] = true;
  }
};
constexpr TDestinationSet kDestinations;

// The position in this array is the number stored in document_.Format, so "MS Word 97" gives 2.
// The loop in DispatchDestination runs to 7 and must follow any change in length.
constexpr const char* kFormatShortNames[] = {"RTF",       "MS Word 6.0", "MS Word 97", "Windows Write",
                                             "Encrypted", "ANSI text",   "DOS text"};

// Cuts from the end only: "Arial; " becomes "Arial". A name made up of nothing but such bytes ends
// up empty, and ReadFontEntry then drops the entry.
void TrimFontName(std::string& name) {
  while (!name.empty()) {
    const auto c = static_cast<uint8_t>(name.back());
    if (c <= 13 || c == ' ' || c == ';')
      name.pop_back();
    else
      break;
  }
}

// The date-time value (days since 30 December 1899) of a date and time.
double DateTimeValue(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) throw EConvertError("Invalid time");
  if (!IsValidCivilDate(y, mo, d)) throw EConvertError("Invalid date");
  return DateTimeValueOf(y, mo, d, h, mi, s);
}

}  // namespace

bool TRtfReader::IsDestination(TRtfWord word) {
  const int id = RtfWordId(word);
  return id >= 0 && id < kRtfControlWordCount && kDestinations.Is[id];
}

namespace {

// Bytes of document text (the current font's code page) as UTF-8.
std::string TextToUtf8(const std::string& bytes, const TFontManager& fonts, int32_t font) {
  int32_t codePage = DefaultCodePage();
  if (font >= 0 && font < static_cast<int32_t>(fonts.RegisteredFonts.size()))
    codePage = CharsetToCodePage(static_cast<uint8_t>(fonts.RegisteredFonts[static_cast<size_t>(font)].Charset));
  return CodePageToUtf8(bytes, codePage);
}

}  // namespace

// Handles the group whose opening word has just been read. A case either reads the group to its
// end, or opens a frame and returns, so that the contents are read afterwards and CloseFrame
// finishes the work. Only Pict uses target, and ReadInfo passes null for it.
void TRtfReader::DispatchDestination(TRtfWord word, TDocEmbeddedObject* target) {
  TDocumentProperties& properties = document_.Info.Properties;
  auto text = [this] { return TextToUtf8(ReadDestinationText(), fonts_, char_[csFont]); };
  switch (word) {
    case W::Fonttbl: ReadFontTable(); break;
    case W::Colortbl: ReadColorTable(); break;
    case W::Stylesheet: ReadStyleSheet(); break;
    case W::Info: ReadInfo(); break;
    case W::Title: properties.Title = text(); break;
    case W::Subject: properties.Subject = text(); break;
    case W::Author: properties.Author = text(); break;
    case W::Keywords: properties.Keywords = text(); break;
    case W::Doccomm: properties.Comments = text(); break;
    case W::Operator: document_.Info.LastSavedBy = text(); break;
    case W::Company: document_.Info.SecondName = text(); break;
    case W::Creatim: document_.Info.Created = ReadDate(); break;
    case W::Revtim: document_.Info.Modified = ReadDate(); break;
    case W::Printim: document_.Info.Printed = ReadDate(); break;
    case W::Autosavedorigname: {
      std::string name = text();
      if (name.empty()) document_.MakeNewDocumentName(name);
      document_.FileName = name;
      break;
    }
    case W::Autosavedorigfmt: {
      // The name is compared as raw bytes, which is enough for the ASCII names in the table. An
      // unknown name leaves Format unchanged.
      const std::string name = ReadDestinationText();
      for (int32_t format = 0; format < 7; ++format)
        if (name == kFormatShortNames[format]) document_.Format = format;
      break;
    }
    case W::Field:
      if (Deleted())
        SkipGroupRest();
      else
        BeginField();
      break;
    case W::Fldinst: ReadFieldInstruction(); break;
    case W::Fldrslt: OpenFrame(TRtfFrameKind::Group, true); break;
    case W::Bkmkstart: ReadBookmarkStart(); break;
    case W::Bkmkend: ReadBookmarkEnd(); break;
    case W::Header: case W::Headerr: BeginHeaderFooter(hfHeader); break;
    case W::Headerl: BeginHeaderFooter(hfEvenHeader); break;
    case W::Headerf: BeginHeaderFooter(hfFirstHeader); break;
    case W::Footer: case W::Footerr: BeginHeaderFooter(hfFooter); break;
    case W::Footerl: BeginHeaderFooter(hfEvenFooter); break;
    case W::Footerf: BeginHeaderFooter(hfFirstFooter); break;
    case W::Footnote: BeginNote(); break;
    case W::Pict: ReadPictureDestination(target); break;
    case W::Shppict: OpenFrame(TRtfFrameKind::Group, false); break;
    case W::Object: ReadObject(); break;
    case W::Pntext:
      // With psBullet at 1 the paragraph format already carries the bullet, so reading the group's
      // written-out marker as text would add it a second time.
      if (current_->Format[psBullet] == 1)
        SkipGroupRest();
      else
        OpenFrame(TRtfFrameKind::Group, true);
      break;
    case W::Pn: case W::Listtext: OpenFrame(TRtfFrameKind::Group, true); break;
    case W::Upr:
      // The first group is the 8-bit form; the \ud group after it is read.
      for (int c = Peek(); c == ' ' || c == '\r' || c == '\n' || c == '\t'; c = Peek()) Skip(1);
      if (Peek() == '{') SkipGroup();
      OpenFrame(TRtfFrameKind::Ud, false);
      break;
    case W::Ud: OpenFrame(TRtfFrameKind::Ud, true); break;
    default: SkipGroupRest(); break;
  }
}

// Takes the frame off the stack, hands its story, if it has one, to the matching End method, and
// restores the group state if the frame had pushed it. The story is owned here and freed on
// return.
void TRtfReader::CloseFrame(TRtfFrame& frame) {
  // The parameter may refer to the very element that pop_back destroys, so the later steps work on
  // a copy.
  const TRtfFrame closing = frame;
  frames_.pop_back();
  std::unique_ptr<TRtfStory> story;
  if (closing.Story >= 0 && !stories_.empty()) {
    story = std::move(stories_.back());
    stories_.pop_back();
  }
  switch (closing.Kind) {
    case TRtfFrameKind::Field:
      // A field restores the group state before EndField, whereas the other kinds do so after
      // their End method. The return keeps the state from being popped twice.
      if (closing.Pushed) PopGroupState();
      if (story) EndField(*story);
      return;
    case TRtfFrameKind::HeaderFooter:
      if (story) EndHeaderFooter(*story);
      break;
    case TRtfFrameKind::Note:
      if (story) EndNote(*story);
      break;
    case TRtfFrameKind::Ud:
      --dropText_;
      break;
    default:
      break;
  }
  if (closing.Pushed) PopGroupState();
}

// ---------------------------------------------------------------- font table

void TRtfReader::ReadFontTable() {
  // Entries of an earlier font table stay in fontTable_. This marks where the new ones begin, so
  // that only they are registered and considered for the default font.
  const size_t firstRead = fontTable_.size();
  for (;;) {
    const int c = Peek();
    if (c < 0) break;
    if (c == '}') {
      Skip(1);
      break;
    }
    if (c == '\r' || c == '\n') {
      Skip(1);
      continue;
    }
    if (c == '{' && Peek(1) == '\\' && Peek(2) == '*') {
      SkipGroup();
      continue;
    }
    ReadFontEntry();
  }
  for (size_t i = firstRead; i < fontTable_.size(); ++i) {
    TDocFontInfo& entry = fontTable_[i];
    // Number is the file's own font number, FontIndex the place in fonts_. Families are multiples
    // of 16, which leaves the low bits for the pitch: \fswiss with \fprq2 gives 32 | 2 = 34.
    entry.FontIndex = fonts_.RegisterFont(entry.Name, entry.Charset, entry.Family | entry.Pitch, false);
  }
  // The document's default font: the one \deff names, else the table's first.
  if (fontTable_.size() > firstRead) {
    size_t chosen = firstRead;
    for (size_t i = firstRead; i < fontTable_.size(); ++i)
      if (defaultFontNumber_ && fontTable_[i].Number == *defaultFontNumber_) {
        chosen = i;
        break;
      }
    // defaultFont_ changes only when \deff found its entry. If \deff is 5 and the table holds just
    // 0 and 1, the entry read first can still set the character font below.
    if (defaultFontNumber_ && fontTable_[chosen].Number == *defaultFontNumber_)
      defaultFont_ = fontTable_[chosen].FontIndex;
    if (fontTable_[chosen].FontIndex != FormatDefaults().Char[csFont])
      SetCharSlot(csFont, fontTable_[chosen].FontIndex, false);
  }
  // Sorting comes last because firstRead and chosen are positions in file order. The stable sort
  // keeps entries with the same number in the order they were read.
  std::stable_sort(fontTable_.begin(), fontTable_.end(), CompareFontEntries);
}

bool CompareFontEntries(const TDocFontInfo& a, const TDocFontInfo& b) { return a.Number < b.Number; }

// Reads one entry, with or without braces of its own. For "{\f0\fswiss Arial;}" level goes to 1,
// \f0 sets Number to 0, \fswiss sets Family to 32, the text joins the name, and the brace met at
// level 1 ends the entry.
void TRtfReader::ReadFontEntry() {
  TDocFontInfo entry;
  std::string name;
  int32_t level = 0;
  for (;;) {
    const int c = Peek();
    if (c < 0) break;
    if (c == '\r' || c == '\n') {
      Skip(1);
      continue;
    }
    if (c == ';') {
      Skip(1);
      if (level == 0) break;
      continue;
    }
    if (c == '\\') {
      if (IsLetter(Peek(1))) {
        Skip(1);
        TRtfWordToken token;
        ScanWord(token);
        // The bytes after \bin are raw data and may contain braces or backslashes, so they are
        // skipped before parsing goes on.
        if (token.IsBin) SkipBinary(token.Param);
        switch (token.Id) {
          case W::F: entry.Number = token.Param; break;
          // Charset 77 is stored as 0, so both the registration and the choice of code page use 0.
          case W::Fcharset: entry.Charset = token.Param == 77 ? 0 : token.Param; break;
          case W::Fnil: entry.Family = 0; break;
          case W::Froman: entry.Family = 16; break;
          case W::Fswiss: entry.Family = 32; break;
          case W::Fmodern: entry.Family = 48; break;
          case W::Fscript: entry.Family = 64; break;
          case W::Fdecor: entry.Family = 80; break;
          // Only the bit of value 2 is kept: \fprq2 gives 2, \fprq1 gives 0.
          case W::Fprq: entry.Pitch = token.Param & 2; break;
          default: break;
        }
        continue;
      }
      // A name that begins with an escape: read up to its ";", then leave
      // whatever follows it in the entry's groups (a blank, a line break).
      name += ReadGroupText(';');
      for (; level > 0; --level) SkipGroupRest();
      break;
    }
    if (c == '{') {
      if (Peek(1) == '\\' && Peek(2) == '*') {
        // A group such as {\*\falt Helvetica} is passed over whole; entering it would append the
        // second name to the first.
        SkipGroup();
      } else {
        Skip(1);
        ++level;
      }
      continue;
    }
    if (c == '}') {
      // The table's own brace ends the entry and is left for the table.
      if (level == 0) break;
      Skip(1);
      if (level == 1) break;
      --level;
      continue;
    }
    if (level > 0) {
      name += ReadGroupText();
      continue;
    }
    // Text outside braces is copied straight from the read window. A run can stop at the window's
    // end in mid-name, and the next pass then appends the rest.
    const uint8_t* p = Window();
    int32_t run = 0;
    while (run < WindowSize() && p[run] != ';' && p[run] != '\\' && p[run] != '{' && p[run] != '}' &&
           p[run] != '\r' && p[run] != '\n')
      ++run;
    if (run == 0) run = 1;
    name.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run));
    Skip(run);
  }
  TrimFontName(name);
  if (name.empty()) return;
  // Names of fonts are kept as UTF-8; the table gives them in the font's own
  // code page, but a symbol font's name in the default one ("Symbol" is no
  // string of symbols).
  const int32_t codePage = entry.Charset == kMixed || entry.Charset == fcSymbol
                               ? DefaultCodePage()
                               : CharsetToCodePage(static_cast<uint8_t>(entry.Charset));
  entry.Name = CodePageToUtf8(name, codePage);
  fontTable_.push_back(std::move(entry));
}

// ---------------------------------------------------------------- colour table

void TRtfReader::ReadColorTable() {
  // A later colour table replaces the earlier one, whereas font tables add up.
  colorTable_.clear();
  // rgb and hasWords collect one entry across the callbacks and are reset at its semicolon. For
  // "{\colortbl;\red255\green128\blue0;}" the first semicolon stores an automatic entry and the
  // second a colour of 255 + 128 * 256 = 33023.
  int32_t rgb[3] = {0, 0, 0};
  bool hasWords = false;
  WalkGroup(
      [&](const TRtfWordToken& token) {
        hasWords = true;
        // Clamping keeps a component within its byte: \red300 becomes 255 and cannot spill into
        // the green bits.
        const int32_t value = std::clamp(token.Param, 0, 255);
        if (token.Id == W::Red) rgb[0] = value;
        if (token.Id == W::Green) rgb[1] = value;
        if (token.Id == W::Blue) rgb[2] = value;
      },
      {},
      [&](int c) {
        Skip(c == '\\' ? 2 : 1);
        if (c != ';') return;
        TDocColorInfo entry;
        entry.Automatic = hasWords ? 0 : 1;
        entry.Color = static_cast<uint32_t>(rgb[0]) | (static_cast<uint32_t>(rgb[1]) << 8) |
                      (static_cast<uint32_t>(rgb[2]) << 16);
        entry.ColorIndex = entry.Automatic ? 0 : NearestTextColorIndex(entry.Color);
        colorTable_.push_back(entry);
        // Components not given for the next entry count as 0, not as the previous entry's values.
        rgb[0] = rgb[1] = rgb[2] = 0;
        hasWords = false;
      });
}

// ---------------------------------------------------------------- style sheet

void TRtfReader::ReadStyleSheet() {
  styleSheet_ = 1;
  result_.StylesReduced = false;
  // Style entries go through the general control word handler, which can leave runs and text in
  // the current paragraph. These sizes let the end of the method cut them off again.
  const int32_t runsSize = current_->Runs.Size;
  const int32_t textSize = current_->Text.Size;

  auto list = std::make_unique<TStyleList>(&document_, &document_.TabManager());
  std::unique_ptr<TStyle> first;
  // Position 0 must be filled before the entries are read, because ReadStyleEntry writes the
  // file's "Normal" into list[0]. Without a default style it is built from the format defaults.
  if (services_.DefaultStyles && services_.DefaultStyles->Count() > 0) {
    const TStyle& source = (*services_.DefaultStyles)[0];
    first = TStyle::CreateCopy(list.get(), source);
    const int32_t tabs = source.ParFormat[psTabTable];
    const TTabManager* sourceTabs = services_.DefaultStyles->TabManager;
    // A tab table index is valid only within its own manager, so the table itself is registered
    // with the document and the new index kept; -1 means no table.
    first->ParFormat[psTabTable] =
        sourceTabs && sourceTabs->IsValidIndex(tabs) ? document_.TabManager().RegisterTable(sourceTabs->Table(tabs)) : -1;
  } else {
    first = std::make_unique<TStyle>(list.get());
    first->Name = first->DisplayName = "Normal";
    first->CharFormat = FormatDefaults().Char;
    first->ParFormat = FormatDefaults().Par;
  }
  // File number 0 holds until the file's own "Normal" brings another. The -1 below marks a
  // paragraph style, since ReadStyleEntry takes 0 or more for a character style.
  first->FileStyleNumber = 0;
  first->CharStyleNumber = -1;
  list->Add(std::move(first));
  styleList_ = list.get();

  WalkGroup({}, [&] {
    // With the \* mark removed, an entry such as {\*\cs10 ...} is read like any other.
    if (Peek() == '\\' && Peek(1) == '*') Skip(2);
    ReadStyleEntry();
  });

  // \sbasedon222 is the file's "no base".
  for (int32_t i = 0; i < list->Count(); ++i) {
    // BasedOn holds the file's number until here, since a style may name a base that comes later
    // in the sheet.
    TStyle& style = (*list)[i];
    if (style.BasedOn != -1) style.BasedOn = style.BasedOn == 222 ? -1 : FindStyleByNumber(*list, style.BasedOn);
  }
  ResolveNextStyles(*list);
  ResolveStyleToggles(*list);
  document_.SetStyleList(std::move(list));
  styleList_ = nullptr;
  current_->Runs.SetSize(runsSize);
  current_->Text.SetSize(textSize);
  styleSheet_ = 0;
  currentStyle_ = nullptr;
}

// Reads one entry, whose opening brace is already consumed. Formatting words go to
// HandleControlWord while currentStyle_ points at the new style, and the name ends the entry.
// "Normal" then overwrites list[0], a character style goes to charStyles_, a section style or one
// without a number is discarded, and the rest join the list.
void TRtfReader::ReadStyleEntry() {
  TStyleList& list = *styleList_;
  auto style = std::make_unique<TStyle>(&list);
  currentStyle_ = style.get();
  bool dropped = false;
  bool sectionStyle = false;
  bool named = false;
  for (;;) {
    const int c = Peek();
    if (c < 0) break;
    if (c == '\r' || c == '\n' || c == ' ') {
      Skip(1);
      continue;
    }
    if (c == '}') {
      Skip(1);
      break;
    }
    if (c == '\\' && IsLetter(Peek(1))) {
      Skip(1);
      TRtfWordToken token;
      ScanWord(token);
      switch (token.Id) {
        case W::Cs: style->CharStyleNumber = token.Param; break;
        case W::Ds: sectionStyle = true; break;
        case W::Sbasedon: style->BasedOn = token.Param; break;
        case W::Snext: style->NextStyle = token.Param; break;
        case W::Unknown:
          if (token.IsBin) SkipBinary(token.Param);
          break;
        default: HandleControlWord(token);
      }
      continue;
    }
    if (c == '{' && Peek(1) == '\\' && Peek(2) == '*') {
      Skip(3);
      TRtfWordToken token;
      while (Peek() == ' ' || Peek() == '\r' || Peek() == '\n') Skip(1);
      if (Peek() == '\\' && IsLetter(Peek(1))) {
        Skip(1);
        ScanWord(token);
      }
      if (token.Id == W::Keycode) {
        int32_t modifiers = 0;
        int32_t key = 0;
        WalkGroup(
            [&](const TRtfWordToken& word) {
              if (word.Id == W::Shift) modifiers |= 1;
              if (word.Id == W::Alt) modifiers |= 2;
              if (word.Id == W::Ctrl) modifiers |= 4;
              if (word.Id == W::Fn) key = word.Param + 111;
            },
            {},
            [&](int k) {
              key = k;
              Skip(1);
            });
        // The modifiers sit above the key byte: \shift\ctrl followed by n gives modifiers 5 and
        // key 110, so HotKey is 5 * 256 + 110 = 1390.
        style->HotKey = (modifiers << 8) | (key & 0xFF);
      } else if (token.Id == W::Stloverrides) {
        result_.StylesReduced = true;
        // The reset to mixed formats drops what the entry has set so far. The style number must
        // survive it, or the entry would be discarded below for having none.
        const int32_t number = style->ParFormat[psStyle];
        style->ParFormat = MixedParFormat();
        style->CharFormat = MixedCharFormat();
        style->ParFormat[psStyle] = number;
        WalkGroup([&](const TRtfWordToken& word) { HandleControlWord(word); });
      } else {
        SkipGroupRest();
      }
      continue;
    }
    // The name ends the entry.
    std::string name = ReadGroupText();
    if (Peek() == '}') Skip(1);
    // The semicolon has to go before the spaces: "heading 1 ;" becomes "heading 1".
    if (!name.empty() && name.back() == ';') name.pop_back();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() > 255) name.resize(255);
    style->Name = style->DisplayName = CodePageToUtf8(name, DefaultCodePage());
    named = true;
    break;
  }
  currentStyle_ = nullptr;
  if (named && style->Name == "Normal" && style->CharStyleNumber < 0) {
    TStyle& normal = list[0];
    const int32_t number = style->ParFormat[psStyle];
    normal.Assign(*style);
    // If the file gives "Normal" as \s5, FileStyleNumber becomes 5 so that references to 5 can be
    // matched, while the format's own number is 0, the style's place in the list.
    normal.FileStyleNumber = number == kMixed ? 0 : number;
    normal.ParFormat[psStyle] = 0;
    normal.BasedOn = -1;
    if (normal.ParFormat[psTabTable] == kMixed) normal.ParFormat[psTabTable] = -1;
    RegisterPendingTabs(normal.ParFormat);
    return;
  }
  if (style->CharStyleNumber >= 0) {
    // pendingTabs_ is shared between entries, so each way out of this method either registers or
    // clears it; tabs left over could end up in the next style.
    pendingTabs_.Clear();
    charStyles_.push_back(std::move(style));
    return;
  }
  if (style->ParFormat[psStyle] == kMixed) dropped = true;
  if (dropped || sectionStyle) {
    pendingTabs_.Clear();
    return;
  }
  style->FileStyleNumber = style->ParFormat[psStyle];
  RegisterPendingTabs(style->ParFormat);
  list.Add(std::move(style));
}

// ---------------------------------------------------------------- information

void TRtfReader::ReadInfo() {
  WalkGroup(
      [&](const TRtfWordToken& token) {
        if (token.Id == W::Dskcharnr) result_.SavedCaret.Offset = token.Param;
        if (token.Id == W::Dskparnr) result_.SavedCaret.Paragraph = token.Param;
      },
      [&] {
        TRtfWordToken token;
        bool ignorable = false;
        ScanGroupOpening(token, ignorable);
        // Only the information's own texts and dates are read here; a group
        // that would open a story or another container is passed over.
        switch (token.Id) {
          case W::Title: case W::Subject: case W::Author: case W::Keywords: case W::Doccomm:
          case W::Operator: case W::Company: case W::Creatim: case W::Revtim: case W::Printim:
          case W::Autosavedorigname: case W::Autosavedorigfmt:
            DispatchDestination(token.Id, nullptr);
            break;
          default:
            SkipGroupRest();
        }
      });
}

double TRtfReader::ReadDate() {
  // Parts not given stay 0, so a date without a time means midnight: \yr2004\mo3\dy15 is 15 March
  // 2004, 00:00:00.
  int32_t parts[6] = {0, 0, 0, 0, 0, 0};
  WalkGroup([&](const TRtfWordToken& token) {
    switch (token.Id) {
      case W::Yr: parts[0] = token.Param; break;
      case W::Mo: parts[1] = token.Param; break;
      case W::Dy: parts[2] = token.Param; break;
      case W::Hr: parts[3] = token.Param; break;
      case W::Min: parts[4] = token.Param; break;
      case W::Sec: parts[5] = token.Param; break;
      default: break;
    }
  });
  try {
    return DateTimeValue(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  } catch (const EError&) {
    // Parts that form no valid date or time, such as hour 24, yield the host's current time
    // instead of stopping the import.
    return document_.Host().Now();
  }
}

}  // namespace tavelmir
