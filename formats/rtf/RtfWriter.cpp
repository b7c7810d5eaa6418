/*
 * Writes a document, or a range of it, as RTF text. WriteRtf builds a TRtfWriter for the save, and
 * Write scans the runs, puts out the header tables and properties, then walks the paragraphs of
 * the range. The members char_ and par_ mirror the format a reader has in force after the words
 * written so far, so mostly differences go out. Whatever makes a reader fall back, such as a
 * closing brace or \pard, must therefore move the mirror too. Headers, footers and notes come back
 * into WriteParagraph between SaveState and RestoreState, and openFields_ holds the fields still
 * to be closed.
 */
#include "formats/rtf/RtfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriterOutput.h"
#include "formats/rtf/RtfWriterState.h"
#include "formats/files/SaveContext.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/DateTime.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "formats/encryption/EncryptedDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfWriterOutput.h"
#include "formats/rtf/RtfWriterState.h"
#include "formats/files/SaveContext.h"
#include "formats/WriterStories.h"

namespace tavelmir {

using W = TRtfWord;

namespace {

// Settings of a writer that is always there: never a stand-in.
TServiceValue<TRtfWriteServices>& Slot() {
  // The local static is built on the first call, so a static initialiser elsewhere can install
  // services before the statics of this file have run.
  static TServiceValue<TRtfWriteServices> slot("rtf-writer", TServiceDefault::BuiltIn);
  return slot;
}
// Touches the slot during static initialisation so that it exists even when nobody installs or
// asks for services; the comma expression only supplies a value to store.
[[maybe_unused]] const bool registered = (Slot(), true);

const TRtfWriteServices& Installed() { return Slot().Get(); }

// Indexed by the document's format number in WriteInfo, which accepts 0 to 6. The order is
// therefore fixed, and a name added here needs that bound raised as well.
const char* const kFormatNames[] = {"RTF", "MS Word 6.0", "MS Word 97", "Windows Write", "Encrypted", "ANSI text",
                                    "DOS text"};

}  // namespace

// ---------------------------------------------------------------- entry

int32_t WriteRtf(TSaveContext& context, const TRtfWriteServices& services) {
  // Errors thrown while writing, such as a missing font manager or a picture that cannot be
  // unpacked, stop here and become a result code. Text already handed to the context is not taken
  // back.
  try {
    TRtfWriter writer(context, services);
    writer.Write();
    return kSaveDone;
  } catch (const std::exception&) {
    return kSaveFailed;
  }
}

// The lambda picks the overload that takes services, since the bare name WriteRtf would be
// ambiguous as an argument.
int32_t WriteRtf(TSaveContext& context) {
  // Without installed fonts they are those the RTF reader registers in.
  return WriteWithReaderFonts(context, Installed(), [](TSaveContext& c, const TRtfWriteServices& s) { return WriteRtf(c, s); });
}

void InstallRtfWriter(const TRtfWriteServices& services) { Slot().Install(services); }

const TRtfWriteServices& InstalledRtfWriteServices() { return Installed(); }

// ---------------------------------------------------------------- writer

bool TRtfWriter::ChooseCompact(const TSaveContext& context, const TRtfWriteServices& services) {
  // Anything but a file gets the long form, whatever the options say. In the compact form
  // WriteParagraph leaves out its line ends and WriteSpecial shortens paragraph ends.
  if (!context.ToFile()) return false;
  return context.Options.Format == kEncryptedFormat || context.Document.Switch(TDocSwitch::Autosaving) ||
         services.SuperCompactSave;
}

// ChooseCompact works from its parameters alone, so it can run here while the members are still
// being initialised.
TRtfWriter::TRtfWriter(TSaveContext& context, const TRtfWriteServices& services)
    : context_(context),
      services_(services),
      document_(context.Document),
      out_(context, ChooseCompact(context, services)) {
  // Has to come before the next line, which reads through the pointer.
  if (!services.Fonts) throw EError("The RTF writer needs the font manager");
  // A configured font wins, then the font manager's symbol font, then font 0. With BulletFont -1
  // and SymbolFont 3 the result is 3; with both negative it is 0.
  bulletFont_ = services.BulletFont >= 0 ? services.BulletFont : services.Fonts->SymbolFont;
  if (bulletFont_ < 0) bulletFont_ = 0;
  // This is the paragraph format a reader has after \pard: the general defaults with the
  // document's own widow control. It must agree with the \widowctrl word of
  // WriteDocumentProperties, or the differences written against it would be wrong.
  readerDefaultPar_ = FormatDefaults().Par;
  readerDefaultPar_[psWidowControl] = document_.DefaultWidowControlValue != 0 ? 1 : 0;
}

void TRtfWriter::Write() {
  const bool encrypted = context_.Options.Format == kEncryptedFormat;
  if (encrypted) {
    if (!context_.ToFile()) throw EError("Encrypted documents are written to files only");
    // Progress is ended before the header is made and started anew afterwards, so making the
    // header does not run inside the save progress.
    context_.Ui.EndProgress(false);
    const std::string header =
        services_.EncryptedHeader ? services_.EncryptedHeader(context_) : EncryptedDocumentHeader(context_);
    context_.StartSaveProgress();
    context_.WriteString(header);
  }
  // A copy, so the clamping below leaves the caller's options as they were.
  range_ = context_.Options.Range;
  NormalizeRange(range_);
  const int32_t count = document_.ParagraphCount();
  // Needs at least one paragraph, because std::clamp requires a lower bound not above the upper
  // one. The end is clamped from the start paragraph up: with 5 paragraphs, a range of 3 to 9
  // becomes 3 to 4. Offsets are clamped later, in WriteParagraph.
  range_.Start.Paragraph = std::clamp(range_.Start.Paragraph, 0, count - 1);
  range_.End.Paragraph = std::clamp(range_.End.Paragraph, range_.Start.Paragraph, count - 1);
  // Comes before the section code, which reads the sections' first paragraphs.
  document_.UpdateSectionBounds();

  // The scan fills usedFonts_, NoColors and hasEndnotes_, which the font table, the colour table
  // and the body read. It needs the clamped range for its endnote test, so it stands exactly
  // between the two.
  MarkUsedFonts();
  out_.Open();
  WriteHeader();
  WriteFontTable();
  WriteColorTable();
  WriteStyleSheet();
  WriteInfo();
  WriteDocumentProperties();
  WriteBody();
  out_.Close();
  // The writer's own output goes to the context first; only then does flushing the context's
  // buffer below cover all of the RTF.
  out_.Flush();

  if (context_.ToFile()) {
    context_.FlushWriteBuffer();
    // The check block is made once the RTF has been flushed, so it ends up last in the file and
    // needs a flush of its own.
    if (encrypted) {
      context_.WriteString(services_.EncryptedCheckBlock ? services_.EncryptedCheckBlock(context_)
                                                         : EncryptedDocumentCheckBlock(context_));
      context_.FlushWriteBuffer();
    }
  }
}

// Scans the whole document, not just the range, so a partial save can list fonts it does not use.
// In the run stream a non-zero byte is a character, and a zero byte starts a record of
// kRunRecordSize bytes with its kind at byte 1 and a little-endian value at byte 3.
void TRtfWriter::MarkUsedFonts() {
  const int32_t fontCount = static_cast<int32_t>(services_.Fonts->RegisteredFonts.size());
  usedFonts_.assign(static_cast<size_t>(fontCount), 0);
  auto mark = [&](int32_t font) {
    if (font >= 0 && font < fontCount) usedFonts_[static_cast<size_t>(font)] = 1;
  };
  // The defaults are marked even if no run names them: FormatReset writes the document's font, and
  // WriteParagraph starts each format from the general one.
  mark(document_.DefaultCharFormat[csFont]);
  mark(FormatDefaults().Char[csFont]);
  bool noColors = true;
  int64_t bulletSum = 0;
  for (int32_t p = 0; p < document_.ParagraphCount(); ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    if (paragraph.Format[psBullet] != kMixed) bulletSum += paragraph.Format[psBullet];
    const uint8_t* data = paragraph.Runs.Data;
    const int32_t size = paragraph.Runs.Size;
    int32_t offset = 0;
    for (int32_t i = 0; i < size;) {
      if (data[i] != 0) {
        // Skips a stretch of text in one step: from i = 4 with the next zero byte at 9, offset
        // grows by 5.
        const void* zero = std::memchr(data + i, 0, static_cast<size_t>(size - i));
        const int32_t next = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : size;
        offset += next - i;
        i = next;
        continue;
      }
      // A record cut off by the end of the stream ends the scan of this paragraph, so the reads
      // below stay inside it.
      if (size - i < kRunRecordSize) break;
      const uint8_t kind = data[i + 1];
      if (kind == csFont) mark(ReadIntegerLE(data + i + 3));
      if (kind == csColor || kind == csHighlight || kind == csUnderlineColor) noColors = false;
      // Some records stand for one character. Counting them keeps offset in the same units as the
      // range's offsets, which the endnote test below compares it with.
      if (IsCharacterKind(kind)) ++offset;
      // Testing hasEndnotes_ first saves resolving further handles once one endnote has been
      // found.
      if (kind == rkFieldBegin && !hasEndnotes_ && IsEndnoteReferenceInRange(p, offset, ReadIntegerLE(data + i + 3)))
        hasEndnotes_ = true;
      i += kRunRecordSize;
    }
  }
  const TStyleList& styles = document_.StyleList();
  for (int32_t s = 0; s < styles.Count(); ++s) {
    const TStyle& style = styles[s];
    // Styles count whether used or not, because the style sheet lists them all.
    if (style.CharFormat[csFont] != kMixed) mark(style.CharFormat[csFont]);
    // Colour 0 needs no table, being the entry RTF leaves to the reader as automatic.
    if (style.CharFormat[csColor] != kMixed && style.CharFormat[csColor] != 0) noColors = false;
  }
  if (bulletSum > 0) mark(bulletFont_);
  context_.NoColors = noColors;
  context_.BulletSum = bulletSum;
}

void TRtfWriter::WriteHeader() {
  out_.Raw("\\rtf1\\ansi");
  out_.Word(W::Deflang, document_.DefaultCharFormat[csLanguage]);
  if (document_.TypingLanguage != 0) out_.Word(W::Deflangcoding, document_.TypingLanguage);
}

// A font's number in the file is its index in the registry, so slot values can be written as \f
// unchanged. Unused fonts leave gaps in the numbering, which RTF allows.
void TRtfWriter::WriteFontTable() {
  out_.Open();
  out_.Word(W::Fonttbl);
  const auto& fonts = services_.Fonts->RegisteredFonts;
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (!usedFonts_[i]) continue;
    const TRegisteredFont& font = fonts[i];
    out_.Open();
    out_.Word(W::F, static_cast<int32_t>(i));
    // The upper bits give the family and the lowest two the pitch. A value of 34 yields 32,
    // written as \fswiss, and pitch 2, written as \fprq2.
    switch (font.PitchAndFamily & 0xF8) {
      case 16: out_.Word(W::Froman); break;
      case 32: out_.Word(W::Fswiss); break;
      case 48: out_.Word(W::Fmodern); break;
      case 64: out_.Word(W::Fscript); break;
      case 80: out_.Word(W::Fdecor); break;
      default: out_.Word(W::Fnil); break;
    }
    out_.Word(W::Fcharset, font.Charset);
    out_.Word(W::Fprq, font.PitchAndFamily & 3);
    out_.Space();
    // The name is stored in the code page of the charset just written, which is what a reader
    // needs to decode it.
    out_.EntryName(Utf8ToCodePage(font.Name, CharsetToCodePage(static_cast<uint8_t>(font.Charset))));
    out_.Raw(";");
    out_.Close();
  }
  out_.Close();
}

void TRtfWriter::WriteColorTable() {
  if (context_.NoColors) return;
  out_.Open();
  out_.Word(W::Colortbl);
  // The lone semicolon is entry 0, the automatic colour. The loop therefore starts at 1, and an
  // index into TextColors is also the number that \cf uses.
  out_.Raw(";");
  for (int i = 1; i < kTextColorCount; ++i) {
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    const TColorValue c = TextColors[i];
    out_.Word(W::Red, static_cast<int32_t>(c & 0xFF));
    out_.Word(W::Green, static_cast<int32_t>((c >> 8) & 0xFF));
    out_.Word(W::Blue, static_cast<int32_t>((c >> 16) & 0xFF));
    out_.Raw(";");
  }
  out_.Close();
}

void TRtfWriter::WriteStyleSheet() {
  const TStyleList& styles = document_.StyleList();
  if (styles.Count() == 0) return;
  // While this flag is set WriteParDifferences writes widow control as a single word. It has to be
  // cleared again before the body.
  styleSheet_ = true;
  out_.Open();
  out_.Word(W::Stylesheet);
  for (int32_t s = 0; s < styles.Count(); ++s) WriteStyle(styles[s], s);
  out_.Close();
  styleSheet_ = false;
}

// Writes the style's format twice: once computed in full, for any reader, and once as just the
// style's own settings in an ignorable group, so that a reader knowing that group can tell
// inherited values from set ones.
void TRtfWriter::WriteStyle(const TStyle& style, int32_t index) {
  out_.Open();
  // RTF takes a style without a number as style 0, so the first one goes without the word.
  if (index > 0) out_.Word(W::S, index);
  if (style.HotKey != 0) {
    // The low byte is the key and the next byte holds the modifier bits. A hot key of 0x0570 has
    // key 112 and modifiers 5, so it is written as \shift\ctrl\fn1.
    const int32_t key = style.HotKey & 0xFF;
    const int32_t modifiers = (style.HotKey >> 8) & 0xFF;
    out_.OpenIgnorable();
    out_.Word(W::Keycode);
    if (modifiers & 1) out_.Word(W::Shift);
    if (modifiers & 4) out_.Word(W::Ctrl);
    if (modifiers & 2) out_.Word(W::Alt);
    // 112 to 135 are the Windows key codes of F1 to F24, and subtracting 111 gives the number.
    // Other keys go out as a character.
    if (key >= 112 && key <= 135) {
      out_.Word(W::Fn, key - 111);
    } else {
      out_.Space();
      const uint8_t b = static_cast<uint8_t>(key);
      out_.EscapedText(&b, 1);
    }
    out_.Close();
  }
  // A based-on value of -1 means no parent and writes nothing, while the next style is written in
  // every case.
  if (style.BasedOn != -1) out_.Word(W::Sbasedon, style.BasedOn);
  out_.Word(W::Snext, style.NextStyle);

  // Whole formats for readers that do not know the overrides.
  TCharFormat charFormat;
  TParFormat parFormat;
  ComputeStyleAttrs(style, charFormat, parFormat, 0);
  StripEqualCharFormat(charFormat, FormatDefaults().WriterBaseChar);
  StripEqualParFormat(parFormat, FormatDefaults().RtfWriterBasePar);
  // WriteDefinedSlots passes over mixed slots, so this keeps the three out of the full format. A
  // style slot left in would put a second \s word into the entry.
  charFormat[csHighlight] = kMixed;
  parFormat[psBullet] = kMixed;
  parFormat[psStyle] = kMixed;
  WriteDefinedSlots(charFormat, parFormat);

  out_.OpenIgnorable();
  out_.Word(W::Stloverrides);
  // Copied because the style is const and its style slot must be cleared here too.
  TParFormat own = style.ParFormat;
  own[psStyle] = kMixed;
  WriteDefinedSlots(style.CharFormat, own);
  out_.Close();
  out_.Space();

  std::string name = Utf8ToCodePage(style.Name, DefaultCodePage());
  if (IsLowercaseStandardName(style))
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  out_.EntryName(name);
  out_.Raw(";");
  out_.Close();
}

void TRtfWriter::WriteDefinedSlots(const TCharFormat& charFormat, const TParFormat& parFormat) {
  for (int s = 0; s < kCharSlotCount; ++s)
    if (charFormat[s] != kMixed) WriteCharSlot(s, charFormat[s]);
  // Against a base in which every slot is mixed, each slot that has a value counts as different
  // and is written.
  WriteParDifferences(parFormat, MixedParFormat());
}

void TRtfWriter::WriteInfo() {
  out_.Open();
  out_.Word(W::Info);
  const TDocumentInfo& info = document_.Info;
  const bool safeCopy = document_.Switch(TDocSwitch::Autosaving);
  if (safeCopy) {
    out_.DestinationText(W::Autosavedorigname, InfoText(context_.Options.DocumentName), true);
    const int32_t format = document_.Format;
    // The bounds are those of kFormatNames; a format outside them is left out.
    if (format >= 0 && format <= 6) out_.DestinationText(W::Autosavedorigfmt, kFormatNames[format], true);
  }
  // The name is written even when it is the author's: a reader has no other
  // way to learn it.
  out_.DestinationText(W::Operator, InfoText(info.LastSavedBy));
  out_.DestinationText(W::Company, InfoText(info.SecondName), true);
  WriteDate(W::Creatim, info.Created);
  // A modification time equal to the creation time is not repeated.
  if (info.Modified != info.Created) WriteDate(W::Revtim, info.Modified);
  WriteDate(W::Printim, info.Printed);
  out_.DestinationText(W::Title, InfoText(info.Properties.Title));
  out_.DestinationText(W::Subject, InfoText(info.Properties.Subject));
  out_.DestinationText(W::Author, InfoText(info.Properties.Author));
  out_.DestinationText(W::Keywords, InfoText(info.Properties.Keywords));
  out_.DestinationText(W::Doccomm, InfoText(info.Properties.Comments));
  const bool copy = (context_.Options.Flags & sfCopy) != 0;
  // An autosaved copy keeps the caret regardless of the setting; an ordinary save keeps it only if
  // the services ask for it and the save is not a copy.
  if (safeCopy || (services_.SaveCaretPos && !copy)) {
    // While a header or footer is edited the caret is not in the main text;
    // the main-text caret is not kept, so none is stored then.
    const TCaretPos& caret = document_.Caret;
    if (!document_.HeaderFooterField() && document_.GetTextPart(caret.Paragraph) == tpMain) {
      // Zero is left out, so a missing word means the start. A caret in paragraph 12 at offset 0
      // writes just \dskparnr12.
      if (caret.Paragraph > 0) out_.Word(W::Dskparnr, caret.Paragraph);
      if (caret.Offset > 0) out_.Word(W::Dskcharnr, caret.Offset);
    }
  }
  out_.Close();
}

// The model keeps names and properties as UTF-8; the file has them in the
// code page of the font a reader starts with.
std::string TRtfWriter::InfoText(const std::string& utf8) const {
  const int32_t font = FormatDefaults().Char[csFont];
  const auto& fonts = services_.Fonts->RegisteredFonts;
  // A font index outside the registry falls back to the default code page instead of reading past
  // the list.
  const int32_t codePage = font >= 0 && font < static_cast<int32_t>(fonts.size())
                               ? CharsetToCodePage(static_cast<uint8_t>(fonts[static_cast<size_t>(font)].Charset))
                               : DefaultCodePage();
  return Utf8ToCodePage(utf8, codePage);
}

void TRtfWriter::WriteDate(TRtfWord word, double value) {
  // Zero stands for no date, and then the group is left out altogether.
  if (value == 0) return;
  const TDateTimeValue d = SplitDateTime(value);
  out_.Open();
  out_.Word(word);
  out_.Word(W::Yr, d.Year);
  out_.Word(W::Mo, d.Month);
  out_.Word(W::Dy, d.Day);
  out_.Word(W::Hr, d.Hour);
  out_.Word(W::Min, d.Minute);
  out_.Word(W::Sec, d.Second);
  out_.Close();
}

void TRtfWriter::WriteDocumentProperties() {
  const TDocument& d = document_;
  // During print preview the zoom and fit mode come from SavedView, so the preview's own values do
  // not get into the file.
  const int32_t zoom = d.PrintPreview ? d.SavedView.Zoom : d.Zoom;
  const uint8_t fit = d.PrintPreview ? d.SavedView.FitMode : d.FitMode;
  if (zoom != 100) out_.Word(W::Viewscale, zoom);
  switch (fit) {
    case fmPageWidth: out_.Word(W::Viewzk, 2); break;
    case fmTextWidth: out_.Word(W::Viewzk, 3); break;
    case fmWholePage:
    // Both views share one value, so the file does not tell two pages from a whole page.
    case fmTwoPages: out_.Word(W::Viewzk, 1); break;
    default: break;
  }
  // Readers give every paragraph and every \\pard the document's widow control.
  if (d.DefaultWidowControlValue != 0) out_.Word(W::Widowctrl);
  const int32_t tab = d.TabManager().DefaultInterval();
  // 720 twips, half an inch, is the RTF default, so leaving the word out says the same.
  if (tab != 720) out_.Word(W::Deftab, tab);
  out_.Word(W::Htmautsp);
  out_.Word(W::Useltbaln);

  const TNoteSettings& fn = d.Footnotes;
  if (fn.Placement == 1) out_.Word(W::Ftnbj);
  if (fn.Placement == 2) out_.Word(W::Ftntj);
  switch (fn.NumberFormat) {
    case 0: out_.Word(W::Ftnnar); break;
    case 1: out_.Word(W::Ftnnruc); break;
    case 2: out_.Word(W::Ftnnrlc); break;
    case 3: out_.Word(W::Ftnnauc); break;
    case 4: out_.Word(W::Ftnnalc); break;
    case 9: out_.Word(W::Ftnnchi); break;
    // Any other number format writes no word and leaves the reader at its default.
    default: break;
  }
  if (fn.StartNumber != 1) out_.Word(W::Ftnstart, fn.StartNumber);
  if (fn.Restart == 1) out_.Word(W::Ftnrestart);
  if (fn.Restart == 2) out_.Word(W::Ftnrstpg);

  const THyphenationSettings& h = d.Hyphenation;
  if (h.Automatic) out_.Word(W::Hyphauto, 1);
  // Hyphenating capitals is on by default in RTF, so only switching it off needs a word.
  if (!h.Capitals) out_.Word(W::Hyphcaps, 0);
  if (h.Zone != 360) out_.Word(W::Hyphhotz, h.Zone);
  if (h.MaxConsecutive != 0) out_.Word(W::Hyphconsec, h.MaxConsecutive);

  const TNoteSettings& en = d.Endnotes;
  if (en.Placement == 0) out_.Word(W::Aendnotes);
  if (en.Placement == 3) out_.Word(W::Aenddoc);
  switch (en.NumberFormat) {
    case 0: out_.Word(W::Aftnnar); break;
    case 1: out_.Word(W::Aftnnruc); break;
    case 2: out_.Word(W::Aftnnrlc); break;
    case 3: out_.Word(W::Aftnnauc); break;
    case 4: out_.Word(W::Aftnnalc); break;
    case 9: out_.Word(W::Aftnnchi); break;
    default: break;
  }
  if (en.StartNumber != 1) out_.Word(W::Aftnstart, en.StartNumber);
  // RTF has no word to restart endnotes on each page, so unlike footnotes only this one case is
  // written.
  if (en.Restart == 1) out_.Word(W::Aftnrestart);
}

// ---------------------------------------------------------------- formats

void TRtfWriter::WriteCharSlot(int slot, int32_t value) {
  // Puts out the word only and leaves char_ alone. A caller in the body must update the mirror
  // itself or go through SetCharSlot; the style sheet and field instructions rely on the mirror
  // staying put.
  if (value == kMixed) return;
  switch (slot) {
    case csFont: out_.Word(W::F, value); break;
    case csSize: out_.Word(W::Fs, value); break;
    case csBold: out_.Flag(W::B, value); break;
    case csItalic: out_.Flag(W::I, value); break;
    case csStrike: out_.Flag(W::Strike, value); break;
    // Unlike the toggles around it, \striked takes an explicit 1 or 0.
    case csDoubleStrike: out_.Word(W::Striked, value); break;
    case csUnderline: {
      W word;
      switch (value) {
        case 0: word = W::Ulnone; break;
        case 1: word = W::Ul; break;
        case 2: word = W::Ulw; break;
        case 3: word = W::Uldb; break;
        case 4: word = W::Uld; break;
        case 6: word = W::Ulth; break;
        case 7: word = W::Uldash; break;
        case 9: word = W::Uldashd; break;
        case 10: word = W::Uldashdd; break;
        case 11: word = W::Ulwave; break;
        case 20: word = W::Ulthd; break;
        case 23: word = W::Ulthdash; break;
        case 25: word = W::Ulthdashd; break;
        case 26: word = W::Ulthdashdd; break;
        case 27: word = W::Ulhwave; break;
        case 39: word = W::Ulldash; break;
        case 43: word = W::Ululdbwave; break;
        // Any unlisted underline number still gives an underline, the thick long-dashed one, so
        // word always has a value.
        default: word = W::Ulthldash; break;
      }
      out_.Word(word);
      break;
    }
    case csUnderlineColor: out_.Word(W::Ulc, value); break;
    case csSmallCaps: out_.Flag(W::Scaps, value); break;
    case csAllCaps: out_.Flag(W::Caps, value); break;
    case csShadow: out_.Flag(W::Shad, value); break;
    case csOutline: out_.Flag(W::Outl, value); break;
    case csEmboss: out_.Flag(W::Embo, value); break;
    case csEngrave: out_.Flag(W::Impr, value); break;
    case csColor: out_.Word(W::Cf, value); break;
    case csHighlight: out_.Word(W::Highlight, value); break;
    case csVertical:
      if (value == 0) out_.Word(W::Nosupersub);
      if (value == 1) out_.Word(W::Super);
      if (value == 2) out_.Word(W::Sub);
      break;
    case csScale: out_.Word(W::Charscalex, value); break;
    case csSpacing:
      // \expnd counts quarter points and \expndtw twips: 40 twips are 2 points, written as \expnd8
      // and \expndtw40. The product is formed in 64 bits so a large value cannot overflow.
      out_.Word(W::Expnd, static_cast<int32_t>(static_cast<int64_t>(value) * 4 / 20));
      out_.Word(W::Expndtw, value);
      break;
    case csOffset:
      if (value >= 0)
        out_.Word(W::Up, static_cast<int32_t>(2 * static_cast<int64_t>(value)));
      else
        out_.Word(W::Dn, static_cast<int32_t>(-2 * static_cast<int64_t>(value)));
      break;
    case csKerning: out_.Word(W::Kerning, value); break;
    case csLanguage: out_.Word(W::Lang, value); break;
    default: break;
  }
}

void TRtfWriter::SetCharSlot(int slot, int32_t value) {
  // Mixed values, unknown slots and values already in force write nothing, which lets callers pass
  // whole formats without checking them.
  if (slot < 0 || slot >= kCharSlotCount || value == kMixed || char_[slot] == value) return;
  WriteCharSlot(slot, value);
  char_[slot] = value;
}

void TRtfWriter::WriteCharDifferences(const TCharFormat& format, int firstSlot) {
  // Slots below firstSlot are neither written nor updated in char_; WriteFieldBegin uses this to
  // leave them for later.
  for (int s = firstSlot; s < kCharSlotCount; ++s) SetCharSlot(s, format[s]);
}

// Slots that differ from the base and carry a value; slot 15 is never written.
void TRtfWriter::WriteParDifferences(const TParFormat& p, const TParFormat& b) {
  auto differs = [&](int s) { return p[s] != kMixed && p[s] != b[s]; };
  if (differs(psFirstIndent)) out_.Word(W::Fi, p[psFirstIndent]);
  if (differs(psLeftIndent)) out_.Word(W::Li, p[psLeftIndent]);
  // \sl and \slmult only make sense together, so a change in either writes both.
  if (differs(psLineSpacing) || differs(psLineMultiple)) {
    if (p[psLineSpacing] != kMixed) out_.Word(W::Sl, p[psLineSpacing]);
    if (p[psLineMultiple] != kMixed) out_.Word(W::Slmult, p[psLineMultiple]);
  }
  if (differs(psRightIndent)) out_.Word(W::Ri, p[psRightIndent]);
  if (differs(psAlignment)) {
    switch (p[psAlignment]) {
      case paLeft: out_.Word(W::Ql); break;
      case paCenter: out_.Word(W::Qc); break;
      case paRight: out_.Word(W::Qr); break;
      case paJustify: out_.Word(W::Qj); break;
      default: break;
    }
  }
  if (differs(psKeepNext)) out_.Word(p[psKeepNext] ? W::Keepn : W::Keepnoff);
  if (differs(psKeepTogether)) out_.Word(p[psKeepTogether] ? W::Keep : W::Keepoff);
  if (differs(psPageBreakBefore)) out_.Word(p[psPageBreakBefore] ? W::Pagebb : W::Pagebboff);
  // In the body the off word goes first and \widctlpar follows if the control is on, so the last
  // word read decides. The style sheet gets one word.
  if (differs(psWidowControl)) {
    if (styleSheet_) {
      out_.Word(p[psWidowControl] ? W::Widctlpar : W::Nowidctlpar);
    } else {
      out_.Word(W::Nowidctlpar);
      if (p[psWidowControl]) out_.Word(W::Widctlpar);
    }
  }
  // The slot says no hyphenation while \hyphpar says hyphenate, so the value is flipped: 1 writes
  // \hyphpar0. This expects the slot to hold 0 or 1.
  if (differs(psNoHyphenation)) out_.Flag(W::Hyphpar, p[psNoHyphenation] ^ 1);
  if (differs(psSpaceBefore)) out_.Word(W::Sb, p[psSpaceBefore]);
  if (differs(psSpaceAfter)) out_.Word(W::Sa, p[psSpaceAfter]);
  if (differs(psStyle)) out_.Word(W::S, p[psStyle]);
  // Can only add tab stops to those a reader already has. WriteParFormat sees to it that an
  // earlier table is cleared by \pard first.
  if (differs(psTabTable) && p[psTabTable] != -1 && document_.TabManager().IsValidIndex(p[psTabTable])) {
    const TTabTable& table = document_.TabManager().Table(p[psTabTable]);
    for (TTabStop stop : table.Stops) {
      TTabStopInfo info;
      UnpackTabStop(stop, info);
      // A bar tab has its own position word and takes no alignment or leader.
      if (info.Kind == tkBar) {
        out_.Word(W::Tb, info.Position);
        continue;
      }
      // Alignment and leader words apply to the next \tx, so they must precede it. A left tab
      // without leader is a bare \tx.
      if (info.Kind == tkCenter) out_.Word(W::Tqc);
      if (info.Kind == tkRight) out_.Word(W::Tqr);
      if (info.Kind == tkDecimal) out_.Word(W::Tqdec);
      if (info.Leader == tlDots) out_.Word(W::Tldot);
      if (info.Leader == tlHyphens) out_.Word(W::Tlhyph);
      if (info.Leader == tlUnderline) out_.Word(W::Tlul);
      out_.Word(W::Tx, info.Position);
    }
  }
}

// Brings the reader to format p by the shorter of two ways: the differences from the format in
// force, or \pard and the differences from the reader's default. Returns false if p is in force
// already and nothing was written, which WriteParagraph uses to decide about the bullet.
bool TRtfWriter::WriteParFormat(const TParFormat& p) {
  if (p == par_) return false;
  const TParFormat& def = readerDefaultPar_;
  int againstCurrent = 0;
  int againstDefault = 0;
  for (int s = 0; s < kParSlotCount; ++s) {
    if (p[s] != par_[s]) ++againstCurrent;
    if (p[s] != def[s]) ++againstDefault;
  }
  // With 5 slots off the default and 2 off the current format the relative way wins, and so it
  // does on a tie; with 1 against 4, \pard is used.
  bool relative = againstDefault >= againstCurrent;
  // Turning one of these off goes through \pard. For bullets there is no other way, as
  // WriteParDifferences has no word that ends one.
  for (int s : {psBullet, psKeepNext, psKeepTogether, psPageBreakBefore})
    if (par_[s] != 0 && p[s] == 0) relative = false;
  // Tab stops add up in a reader, so a paragraph that had a table needs \pard before it can have
  // another or none.
  if (p[psTabTable] != par_[psTabTable] && par_[psTabTable] != -1) relative = false;
  if (relative) {
    WriteParDifferences(p, par_);
  } else {
    out_.Word(W::Pard);
    WriteParDifferences(p, def);
  }
  par_ = p;
  return true;
}

// Puts both reader and mirror into a known state at the start of the body and of each header,
// footer or note. Font and size follow \plain explicitly, since a reader's own defaults may differ
// from the document's. The mirrors are set once the words are out.
void TRtfWriter::FormatReset() {
  out_.Word(W::Plain);
  out_.Word(W::F, document_.DefaultCharFormat[csFont]);
  out_.Word(W::Fs, document_.DefaultCharFormat[csSize]);
  out_.Word(W::Pard);
  par_ = readerDefaultPar_;
  char_ = document_.DefaultCharFormat;
}

// ---------------------------------------------------------------- sections

bool TRtfWriter::SectionEndsInRange(const TSection& section) const {
  // The qualification is needed: inside the class, the member of the same name hides the free
  // function.
  return tavelmir::SectionEndsInRange(document_, range_, section);
}

bool TRtfWriter::IsFieldAloneInParagraph(const TField& field) const {
  return tavelmir::IsFieldAloneInParagraph(document_, field);
}

void TRtfWriter::WriteSectionProperties(const TSection& section) {
  // The section in which the range starts sets page dimensions with the document words and is
  // compared with zero, so every non-zero one is written. Later sections use the section words and
  // are compared with the first: after a width of 12240, another 12240 writes nothing and 15840
  // writes \pgwsxn15840. WriteBody must have set firstSection_ by then.
  const bool first = section.FirstParagraph <= range_.Start.Paragraph;
  TPageParams zero{};
  const TPageParams& base = first ? zero : firstSection_->Page;
  const TPageParams& page = section.Page;
  auto dimension = [&](int32_t value, int32_t baseValue, W documentWord, W sectionWord) {
    if (value != baseValue) out_.Word(first ? documentWord : sectionWord, value);
  };
  dimension(page.PageWidth, base.PageWidth, W::Paperw, W::Pgwsxn);
  dimension(page.PageHeight, base.PageHeight, W::Paperh, W::Pghsxn);
  dimension(page.LeftMargin, base.LeftMargin, W::Margl, W::Marglsxn);
  dimension(page.RightMargin, base.RightMargin, W::Margr, W::Margrsxn);
  dimension(page.TopMargin, base.TopMargin, W::Margt, W::Margtsxn);
  dimension(page.BottomMargin, base.BottomMargin, W::Margb, W::Margbsxn);
  if (page.Orientation == 1) out_.Word(W::Lndscpsxn);
  if (first && page.MirrorMargins) out_.Word(W::Margmirror);
  // Compared with the RTF default instead of the first section, because \sectd sets this distance
  // back to 720.
  if (page.HeaderDistance != 720) out_.Word(W::Headery, page.HeaderDistance);
  if (page.FooterDistance != 720) out_.Word(W::Footery, page.FooterDistance);
  if (first && page.DifferentOddEven) out_.Word(W::Facingp);
  if (first && page.DifferentFirstPage) out_.Word(W::Titlepg);
  switch (section.PageNumberFormat) {
    case 0: out_.Word(W::Pgndec); break;
    case 2: out_.Word(W::Pgnucltr); break;
    case 3: out_.Word(W::Pgnlcrm); break;
    case 4: out_.Word(W::Pgnucrm); break;
    default: out_.Word(W::Pgnlcltr); break;
  }
  // -1 means numbering runs on from the section before.
  if (section.FirstPageNumber == -1) {
    out_.Word(W::Pgncont);
  } else {
    out_.Word(W::Pgnrestart);
    out_.Word(W::Pgnstarts, section.FirstPageNumber);
  }
  const TSectionParams& cols = section.Params;
  // Clamping gives at least one column and keeps the loop below within kMaxColumns.
  const int32_t columnCount = std::clamp(cols.ColumnCount, 1, kMaxColumns);
  if (columnCount > 1) out_.Word(W::Cols, columnCount);
  if (cols.ColumnSpacing != 720) out_.Word(W::Colsx, cols.ColumnSpacing);
  if (!cols.EqualWidth) {
    for (int32_t i = 0; i < columnCount; ++i) {
      out_.Word(W::Colno, i + 1);
      out_.Word(W::Colw, cols.Columns[i].Width);
      // The spacing belongs to the gap on the right, so the last column has none: three columns
      // write two \colsr words.
      if (i + 1 < columnCount) out_.Word(W::Colsr, cols.Columns[i].Spacing);
    }
  }
  if (cols.LineBetween) out_.Word(W::Linebetcol);

  const bool endsInRange = SectionEndsInRange(section);
  // When just a range is saved while a header or footer is being edited, the stories are left out.
  const bool skipStories = document_.HeaderFooterField() && document_.Switch(TDocSwitch::SavingRange);
  auto story = [&](int slot, W word) {
    const TField* field = section.HeaderFooter(slot);
    if (!field || !endsInRange || skipStories) return;
    // Only the first section may leave such a story out. In RTF a later section without its own
    // header takes over the previous one, so there it has to be written.
    if (first && IsFieldAloneInParagraph(*field)) return;
    WriteStory(*field, word);
  };
  const TField* evenHeader = section.HeaderFooter(hfEvenHeader);
  // Repeats the test made in story, so the words chosen match what is really written: with an even
  // header the normal one becomes \headerr for the odd pages, without it \header serves all pages.
  if (!evenHeader || (first && IsFieldAloneInParagraph(*evenHeader))) {
    story(hfHeader, W::Header);
  } else {
    story(hfHeader, W::Headerr);
    story(hfEvenHeader, W::Headerl);
  }
  story(hfFirstHeader, W::Headerf);
  const TField* evenFooter = section.HeaderFooter(hfEvenFooter);
  if (!evenFooter || (first && IsFieldAloneInParagraph(*evenFooter))) {
    story(hfFooter, W::Footer);
  } else {
    story(hfFooter, W::Footerr);
    story(hfEvenFooter, W::Footerl);
  }
  story(hfFirstFooter, W::Footerf);
  if (endsInRange) out_.Word(W::Sectfullsaved);
}

void TRtfWriter::StoryParagraphs(const TField& field, int32_t& first, int32_t& last) {
  storySpans_.Find(document_, field, first, last);
}

// A header or footer is a group of its own. The formats are reset on entry, fields opened inside
// are closed before the brace, and RestoreState then takes the mirror back just as the brace takes
// the reader back.
void TRtfWriter::WriteStory(const TField& story, TRtfWord word) {
  TSavedState saved = SaveState();
  out_.Open();
  out_.Word(word);
  FormatReset();
  int32_t first, last;
  StoryParagraphs(story, first, last);
  for (int32_t p = first; p <= last; ++p) WriteParagraph(p, 0, document_.Paragraph(p).TextLength(), false);
  CloseFieldsFrom(saved.OpenFieldCount);
  out_.Close();
  RestoreState(saved);
}

TRtfWriter::TSavedState TRtfWriter::SaveState() const {
  return TSavedState{char_, par_, paragraph_, openFields_.size()};
}

void TRtfWriter::RestoreState(const TSavedState& saved) {
  char_ = saved.Char;
  par_ = saved.Par;
  paragraph_ = saved.Paragraph;
  // Only ever shrinks the list: if fields from before the save have been closed meanwhile, the min
  // stops resize from adding empty entries.
  openFields_.resize(std::min(openFields_.size(), saved.OpenFieldCount));
}

// ---------------------------------------------------------------- body

// A note reference of an endnote whose mark stands in the range (the scan
// of MarkUsedFonts finds the field begins).
bool TRtfWriter::IsEndnoteReferenceInRange(int32_t paragraph, int32_t offset, int32_t handle) const {
  // The start offset counts as inside and the end offset as outside: a range from 3 to 7 in one
  // paragraph accepts 3 to 6.
  if (paragraph < range_.Start.Paragraph || paragraph > range_.End.Paragraph) return false;
  if (paragraph == range_.Start.Paragraph && offset < range_.Start.Offset) return false;
  if (paragraph == range_.End.Paragraph && offset >= range_.End.Offset) return false;
  const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(handle));
  return field && field->Kind == TFieldKind::NoteReference && field->LinkedNote() && field->LinkedNote()->Endnote;
}

void TRtfWriter::WriteBody() {
  const int32_t first = range_.Start.Paragraph;
  const int32_t last = range_.End.Paragraph;
  firstSection_ = &document_.GetSectionOfParagraph(first);
  // Page setup and headers go out only if the range starts in the main text and takes in the end
  // of its first section; a smaller piece carries none.
  if (document_.GetTextPart(first) == tpMain && SectionEndsInRange(*firstSection_))
    WriteSectionProperties(*firstSection_);
  // Relies on the scan in MarkUsedFonts, which counts only endnotes whose mark lies in the range.
  out_.Word(W::Fet, hasEndnotes_ ? 1 : 0);
  FormatReset();

  for (int32_t p = first; p <= last; ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    const int32_t start = p == first ? range_.Start.Offset : 0;
    const int32_t end = p == last ? range_.End.Offset : paragraph.TextLength();
    WriteParagraph(p, start, end, p == last);
    if (p < last) {
      ++context_.ParagraphsWritten;
      context_.ReportSaveProgress();
    }
  }
  // A range can end inside a field, whose end record is then never reached. Closing it here
  // balances the braces.
  CloseFieldsFrom(0);
  // A range that stops inside a paragraph has not written its paragraph end, so a file gets one
  // here.
  if (context_.ToFile() && range_.End.Offset < document_.Paragraph(last).TextLength()) out_.Word(W::Par);
}

void TRtfWriter::CloseFieldsFrom(size_t count) {
  // Closes the innermost field first. The loop ends because WriteFieldEnd takes the entry off the
  // list.
  while (openFields_.size() > count) {
    const TOpenField open = openFields_.back();
    WriteFieldEnd(open.Field);
  }
}

int32_t TRtfWriter::FindOpenField(const TField* field) const {
  // Searches from the newest entry back. The index is kept one too high because an unsigned
  // counter cannot go below zero.
  for (size_t i = openFields_.size(); i > 0; --i)
    if (openFields_[i - 1].Field == field) return static_cast<int32_t>(i - 1);
  return -1;
}

// The stream index after the character at offset - 1 and the field ends
// that follow it; 0 for offset 0.
static int32_t StreamEndOf(const TParagraph& paragraph, int32_t offset) {
  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  if (offset <= 0) return 0;
  // At the full length everything is taken, including records after the last character.
  if (offset >= paragraph.TextLength()) return size;
  int32_t i = paragraph.OffsetToStreamIndex(offset - 1);
  if (i >= size) return size;
  // Steps over the character, one byte or one record, and then over the field ends right behind
  // it, so a field that closes exactly at the range end is closed by its own record. For the
  // stream a, b, field end, c and offset 2, the result is the index of c.
  i += data[i] != 0 ? 1 : kRunRecordSize;
  while (i + kRunRecordSize <= size && data[i] == 0 && data[i + 1] == rkFieldEnd) i += kRunRecordSize;
  return std::min(i, size);
}

// Writes the characters from start to end in two stages: first it works out the format in force at
// start and brings the reader to it, then it walks the stream up to streamEnd, turning text and
// records into RTF.
void TRtfWriter::WriteParagraph(int32_t index, int32_t start, int32_t end, bool lastOfRange) {
  TParagraph& paragraph = document_.Paragraph(index);
  paragraph_ = &paragraph;
  // Must come before the data pointer and size are taken, since normalising can change the run
  // stream.
  if (!paragraph.GetRunsNormalized()) paragraph.NormalizeRuns();
  start = std::clamp(start, 0, paragraph.TextLength());
  end = std::clamp(end, start, paragraph.TextLength());

  // If the format is already in force nothing is written, bullet included: a reader keeps the
  // bullet properties until the next \pard.
  if (WriteParFormat(paragraph.Format) && paragraph.Format[psBullet] > 0) WriteBullet();

  const uint8_t* data = paragraph.Runs.Data;
  const int32_t size = paragraph.Runs.Size;
  const int32_t streamEnd = std::max(StreamEndOf(paragraph, end), 0);

  // The format at the start.
  TCharFormat format = FormatDefaults().Char;
  int32_t i = 0;
  if (start == 0) {
    // Leading slot records are only gathered into format, while field begins go out at once. With
    // an empty range at the start streamEnd is 0, so no field is opened.
    while (i + kRunRecordSize <= size && data[i] == 0) {
      const uint8_t kind = data[i + 1];
      const int32_t value = ReadIntegerLE(data + i + 3);
      if (IsSlotKind(kind)) {
        format[kind] = value;
      } else if (kind == rkFieldBegin && i < streamEnd) {
        WriteFieldBegin(value, 0);
      } else {
        break;
      }
      i += kRunRecordSize;
    }
  } else {
    // Counts characters up to start and gathers the slots passed on the way. It stops at the
    // character itself or at a field beginning right before it, which the main loop then writes;
    // fields begun earlier stay unopened.
    int32_t chars = 0;
    while (i < size) {
      if (data[i] != 0) {
        if (chars == start) break;
        ++chars;
        ++i;
        continue;
      }
      if (size - i < kRunRecordSize) break;
      const uint8_t kind = data[i + 1];
      if (IsSlotKind(kind)) {
        format[kind] = ReadIntegerLE(data + i + 3);
      } else if (IsCharacterKind(kind)) {
        if (chars == start) break;
        ++chars;
      } else if (kind == rkFieldBegin && chars == start) {
        break;
      }
      i += kRunRecordSize;
    }
  }
  WriteCharDifferences(format);

  bool groupOpen = false;
  TCharFormat groupSaved;
  const bool compact = out_.Compact();
  while (i < streamEnd) {
    if (data[i] != 0) {
      const void* zero = std::memchr(data + i, 0, static_cast<size_t>(streamEnd - i));
      const int32_t run = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : streamEnd;
      out_.BodyText(data + i, static_cast<size_t>(run - i));
      i = run;
      continue;
    }
    if (streamEnd - i < kRunRecordSize) break;
    const uint8_t kind = data[i + 1];
    const int32_t value = ReadIntegerLE(data + i + 3);
    if (IsSlotKind(kind)) {
      // TemporaryGroupRunEnd opened the group only because this run of records undoes it exactly.
      // The records can therefore be skipped, as the closing brace does their work and char_ goes
      // back to the saved state.
      if (groupOpen) {
        while (i + kRunRecordSize <= streamEnd && data[i] == 0 && IsSlotKind(data[i + 1])) i += kRunRecordSize;
        out_.Close();
        char_ = groupSaved;
        groupOpen = false;
        continue;
      }
      const int32_t runEnd = TemporaryGroupRunEnd(data, i, streamEnd);
      if (runEnd > i) {
        // Saved before the brace opens, since this is the format a reader returns to when the
        // group closes. Bold on, text, bold off thus becomes a single group around the text.
        groupSaved = char_;
        out_.Open();
        for (; i < runEnd; i += kRunRecordSize) {
          const uint8_t slot = data[i + 1];
          const int32_t v = ReadIntegerLE(data + i + 3);
          WriteCharSlot(slot, v);
          char_[slot] = v;
        }
        groupOpen = true;
        continue;
      }
      SetCharSlot(kind, value);
      i += kRunRecordSize;
      continue;
    }
    switch (kind) {
      case rkSpecial: WriteSpecial(static_cast<uint8_t>(value), compact); break;
      case rkSectionBreak:
        // At the end of the range no section follows in the output, so the break is written as a
        // plain paragraph end.
        if (lastOfRange || index + 1 >= document_.ParagraphCount()) {
          WriteSpecial(tcParagraphEnd, compact);
        } else {
          out_.Word(W::Sect);
          out_.Word(W::Sectd);
          par_[psWidowControl] = readerDefaultPar_[psWidowControl];
          // The properties are those of the section that begins, while the handle in the record
          // names the one that ends. RTF states the break kind with the section it leads into, so
          // the ending section's kind is added here.
          WriteSectionProperties(document_.GetSectionOfParagraph(index + 1));
          const TSection* ending = ResolveHandle<TSection>(static_cast<THandleTable::Handle>(value));
          // An unresolved handle counts as a next-page break, which is the RTF default and needs
          // no word.
          const int32_t breakKind = ending ? ending->Params.BreakKind : bkNextPage;
          if (breakKind == bkContinuous) out_.Word(W::Sbknone);
          if (breakKind == bkEvenPage) out_.Word(W::Sbkeven);
          if (breakKind == bkOddPage) out_.Word(W::Sbkodd);
          paragraph_ = &paragraph;
        }
        break;
      case rkPicture:
        if (const TDocObject* picture = ResolveHandle<TDocObject>(static_cast<THandleTable::Handle>(value)))
          WritePicture(*picture, false);
        break;
      case rkObject:
        if (const TDocOLEObject* object = ResolveHandle<TDocOLEObject>(static_cast<THandleTable::Handle>(value)))
          WriteObject(*object);
        break;
      case rkFieldBegin: WriteFieldBegin(value, CharOffsetAt(paragraph, i)); break;
      case rkFieldEnd:
        if (const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(value))) {
          // A field begun before the range was never opened here, so its end must not write
          // braces.
          if (FindOpenField(field) >= 0) WriteFieldEnd(field);
        }
        paragraph_ = &paragraph;
        break;
      default: break;
    }
    i += kRunRecordSize;
  }
  if (groupOpen) {
    out_.Close();
    char_ = groupSaved;
  }
  // RTF readers ignore these line ends; they only break the file into lines. They also end a
  // control word, so no delimiter is due afterwards.
  if (!compact) {
    out_.Raw("\r\n");
    out_.ClearDelimiter();
  }
}

// Counts from the start of the stream, with streamIndex standing on a character or record
// boundary. The record at the index itself is not counted.
int32_t TRtfWriter::CharOffsetAt(const TParagraph& paragraph, int32_t streamIndex) const {
  const uint8_t* data = paragraph.Runs.Data;
  int32_t chars = 0;
  for (int32_t i = 0; i < streamIndex;) {
    if (data[i] != 0) {
      ++chars;
      ++i;
      continue;
    }
    if (IsCharacterKind(data[i + 1])) ++chars;
    i += kRunRecordSize;
  }
  return chars;
}

// A run of slot records at i that the next run of slot records undoes: it
// then goes into a group of its own, closed where the next run stands.
// Returns the end of the first run, or i when no group is due.
int32_t TRtfWriter::TemporaryGroupRunEnd(const uint8_t* data, int32_t i, int32_t end) const {
  // Marks the slots set by the first run, skips the text after it, then checks that the next run
  // sets each marked slot back. With bold off in char_, the stream bold 1, abc, bold 0 qualifies;
  // bold 1, abc, italic 1 does not. It compares with char_, so it must be called before the first
  // run is written.
  bool marked[kCharSlotCount] = {};
  int32_t j = i;
  while (j + kRunRecordSize <= end && data[j] == 0 && IsSlotKind(data[j + 1])) {
    marked[data[j + 1]] = true;
    j += kRunRecordSize;
  }
  const int32_t runEnd = j;
  bool sawText = false;
  // Characters may stand between the two runs, but a record that is neither slot nor character,
  // such as a field begin, rules the group out, because its braces would cross the group's.
  while (j < end) {
    if (data[j] != 0) {
      sawText = true;
      const void* zero = std::memchr(data + j, 0, static_cast<size_t>(end - j));
      j = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : end;
      continue;
    }
    if (end - j < kRunRecordSize) return i;
    const uint8_t kind = data[j + 1];
    if (IsSlotKind(kind)) break;
    // A paragraph or section end closes the paragraph: no group across it.
    if (!IsCharacterKind(kind)) return i;
    if (kind == rkSectionBreak || (kind == rkSpecial && ReadIntegerLE(data + j + 3) == tcParagraphEnd)) return i;
    sawText = true;
    j += kRunRecordSize;
  }
  // Without text a group would enclose nothing, and without a second run nothing would undo the
  // first.
  if (!sawText || j >= end) return i;
  while (j + kRunRecordSize <= end && data[j] == 0 && IsSlotKind(data[j + 1])) {
    const uint8_t slot = data[j + 1];
    if (!marked[slot] || ReadIntegerLE(data + j + 3) != char_[slot]) return i;
    // Clearing the mark refuses a second record for the same slot and lets the loop below find
    // slots that were never set back.
    marked[slot] = false;
    j += kRunRecordSize;
  }
  for (bool m : marked)
    if (m) return i;
  return runEnd;
}

void TRtfWriter::WriteSpecial(uint8_t code, bool compact) {
  switch (code) {
    case tcParagraphEnd:
      // The reader's next paragraph starts with the document's widow control.
      par_[psWidowControl] = readerDefaultPar_[psWidowControl];
      if (compact) {
        // A backslash and a line end is a paragraph end in RTF; the line feed
        // rather than the carriage return, which some readers misread.
        out_.Raw("\\\n");
        out_.ClearDelimiter();
      } else {
        out_.Word(W::Par);
      }
      break;
    case tcColumnBreak: out_.Word(W::Column); break;
    case tcLineBreak: out_.Word(W::Line); break;
    case tcPageBreak: out_.Word(W::Page); break;
    case tcTab: out_.Word(W::Tab); break;
    // Control symbols, a backslash and one character, end by themselves and need no delimiter,
    // unlike the words around them.
    case tcNonBreakingSpace: out_.Symbol('~'); break;
    case tcNonBreakingHyphen: out_.Symbol('_'); break;
    case tcEmDash: out_.Word(W::Emdash); break;
    case tcEnDash: out_.Word(W::Endash); break;
    case tcOptionalHyphen: out_.Symbol('-'); break;
    case tcNoteNumber: out_.Word(W::Chftn); break;
    default: break;
  }
}

// Writes the bullet twice: as ready text in \pntext for readers that do not know paragraph
// numbering, and as properties in an ignorable group for those that do. MarkUsedFonts puts
// bulletFont_ in the font table when the document has bullets.
void TRtfWriter::WriteBullet() {
  const uint8_t bullet = services_.BulletChar;
  out_.Open();
  out_.Word(W::Pntext);
  out_.Word(W::F, bulletFont_);
  out_.Space();
  out_.EscapedText(&bullet, 1);
  out_.Word(W::Tab);
  out_.Close();
  out_.OpenIgnorable();
  out_.Word(W::Pn);
  out_.Word(W::Pnlvlblt);
  out_.Word(W::Pnf, bulletFont_);
  out_.Open();
  out_.Word(W::Pntxtb);
  out_.Space();
  out_.EscapedText(&bullet, 1);
  out_.Close();
  out_.Close();
}

// ---------------------------------------------------------------- fields

void TRtfWriter::WriteFieldBegin(int32_t handle, int32_t offset) {
  const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(handle));
  if (!field) return;
  TOpenField open{field, {}, {}};
  switch (field->Kind) {
    case TFieldKind::Field: {
      const TParagraph& paragraph = *paragraph_;
      TCharFormat atField;
      // The format of the character before the field is the one to return to after it; at offset 0
      // the first character's is taken.
      paragraph.GetCharFormatAt(offset > 0 ? offset - 1 : 0, atField);
      WriteCharDifferences(atField);
      // Taken after the differences are written and before the brace opens, so it is just what a
      // reader falls back to when the field's braces close.
      open.Char = char_;
      open.Par = paragraph.Format;
      out_.Open();
      TCharFormat result;
      paragraph.GetCharFormatAt(offset, result);
      WriteCharDifferences(result, csSize);
      out_.Raw("{\\field{\\*\\fldinst{");
      out_.ClearDelimiter();
      bool any = false;
      // The instruction gets the outer format where it differs from the result's. WriteCharSlot
      // leaves char_ alone, which is right because this inner group closes before the result
      // begins.
      for (int s = 0; s < kCharSlotCount; ++s) {
        if (s == csSize || s == csLanguage || atField[s] == result[s]) continue;
        WriteCharSlot(s, atField[s]);
        any = true;
      }
      static constexpr TFieldTypeSet kDateTimeTypes{21, 22, 23, 31, 32};
      if (kDateTimeTypes.Contains(field->Type) && atField[csLanguage] != result[csLanguage]) {
        out_.Word(W::Lang, result[csLanguage]);
        any = true;
      }
      // The space ends the last control word; with no word before it, it would become part of the
      // field code.
      if (any) out_.Space();
      out_.EscapedText(field->Code);
      // Two braces close and two open, so with the outer group and the field group four are left
      // open for WriteFieldEnd.
      out_.Raw("}}{\\fldrslt{");
      out_.ClearDelimiter();
      // The font was left out above by starting at csSize, so it is written here, inside the
      // result, and the mirror is set by hand.
      out_.Word(W::F, result[csFont]);
      char_[csFont] = result[csFont];
      break;
    }
    case TFieldKind::Bookmark:
      out_.OpenIgnorable();
      out_.Word(W::Bkmkstart);
      out_.Space();
      out_.EscapedText(field->Code);
      out_.Close();
      break;
    default: break;
  }
  // Kinds that write nothing at their beginning are pushed as well: a note reference must be found
  // in this list for WriteFieldEnd to write its note.
  openFields_.push_back(open);
}

void TRtfWriter::WriteFieldEnd(const TField* field) {
  const int32_t at = FindOpenField(field);
  if (at < 0) return;
  // Copied, because erasing the entry would leave a reference to it dangling.
  const TOpenField open = openFields_[static_cast<size_t>(at)];
  openFields_.erase(openFields_.begin() + at);
  switch (field->Kind) {
    case TFieldKind::Field: {
      // Closes the result's two groups, the field group and the outer one opened by
      // WriteFieldBegin.
      out_.Raw("}}}}");
      out_.ClearDelimiter();
      // The reader's state went back at the braces; bring it to the writer's.
      const TCharFormat current = char_;
      char_ = open.Char;
      // Writes again what changed inside the field and should last: if bold was off before the
      // field and is on now, \b goes out once more after the braces.
      for (int s = kCharSlotCount - 1; s >= 0; --s) SetCharSlot(s, current[s]);
      par_ = open.Par;
      if (paragraph_) WriteParFormat(paragraph_->Format);
      break;
    }
    case TFieldKind::Bookmark:
      out_.OpenIgnorable();
      out_.Word(W::Bkmkend);
      out_.Space();
      out_.EscapedText(field->Code);
      out_.Close();
      break;
    case TFieldKind::NoteReference: WriteNote(*field); break;
    default: break;
  }
}

// Written where the reference ends, as a group in the middle of the paragraph. It runs through
// WriteParagraph again, so the state is saved and restored around it as in WriteStory.
void TRtfWriter::WriteNote(const TField& reference) {
  const TField* note = reference.LinkedNote();
  if (!note) return;
  TSavedState saved = SaveState();
  out_.Open();
  out_.Word(W::Footnote);
  if (note->Endnote) out_.Word(W::Ftnalt);
  FormatReset();
  int32_t first, last;
  StoryParagraphs(*note, first, last);
  for (int32_t p = first; p <= last; ++p) {
    const int32_t length = document_.Paragraph(p).TextLength();
    // The note's last character is left out, as the closing brace ends the note. For an empty last
    // paragraph this gives -1, which WriteParagraph clamps to 0.
    WriteParagraph(p, 0, p == last ? length - 1 : length, false);
  }
  CloseFieldsFrom(saved.OpenFieldCount);
  out_.Close();
  RestoreState(saved);
}

}  // namespace tavelmir
