/*
 * Moves document content to and from the system clipboard and keeps a history of what passed
 * through it. Copying builds one item per format and hands them all over in a single SetItems
 * call. Reading starts with Open, which lists the formats on offer from a snapshot or from the
 * data object that stands in for it; the format choosers and GetData work from that list. Pasting
 * loads the chosen bytes into a scratch document or a picture object. While PasteHistoryItem runs,
 * LoadPasteDocument takes its bytes from the history item instead.
 */
#include "commandbars/core/ClipboardManager.h"

#include <algorithm>

#include "editing/ClipboardFormats.h"
#include "editing/EditEntry.h"
#include "editing/ScratchDocuments.h"
#include "document/model/DocumentHost.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "document/model/Paragraph.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutinesCodePages.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Stays in the `charset` of LoadPasteDocument unless the paste was plain text, whose code page
// then supplies a real one.
constexpr int32_t kNoCharset = static_cast<int32_t>(0x80000000u);

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t ch : Utf8ToUtf32(utf8)) {
    if (ch >= 0x10000) {
      // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
      // give 0xD83D and lower ten bits 0xDE00.
      ch -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (ch >> 10));
      out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
    } else {
      out += static_cast<char16_t>(ch);
    }
  }
  return out;
}

// Text as other programs here read it: UTF-8, LF line ends, no closing 0.
std::string AnsiToClipboardText(const std::string& ansi, int32_t codePage) {
  std::string lf;
  lf.reserve(ansi.size());
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\r') {
      lf += '\n';
      // CR LF counts as one line end and a lone CR as another, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
    } else {
      lf += ansi[i];
    }
  }
  return CodePageToUtf8(lf, codePage);
}

// The code page of a registered font's character set; the user's for a
// font without one.
int32_t CodePageOfFont(int32_t font) {
  try {
    const std::vector<TRegisteredFont>& fonts = FontManager().RegisteredFonts;
    if (font >= 0 && font < static_cast<int32_t>(fonts.size()))
      if (const std::optional<int32_t> codePage = CodePageOfCharset(static_cast<uint8_t>(fonts[font].Charset)))
        return *codePage;
  } catch (const EError&) {
    // No font manager: the user's code page.
  }
  return DefaultCodePage();
}

// The range's text, each run through the code page of its font: the range
// is cut where a character above 127 changes code page, and each piece is
// written by the text writer and converted with its own.
std::string RangeAsClipboardText(TDocument& document, const TDocRange& range) {
  std::string out;
  TDocRange piece;
  piece.Start = range.Start;
  int32_t pieceCodePage = 0;  // none met yet
  auto flush = [&](const TCaretPos& end) {
    piece.End = end;
    // An empty range reaches the last flush with nothing between start and end, and writes
    // nothing.
    if (CompareDocPos(piece.Start, piece.End) < 0)
      out += AnsiToClipboardText(SaveRangeToMemory(document, piece, dfAnsiText),
                                 pieceCodePage ? pieceCodePage : DefaultCodePage());
    piece.Start = end;
  };
  const int32_t last = std::min(range.End.Paragraph, document.ParagraphCount() - 1);
  for (int32_t p = std::max(range.Start.Paragraph, 0); p <= last; ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
    const int32_t to = p == range.End.Paragraph ? range.End.Offset : paragraph.TextLength();
    // The walk begins at the paragraph's start even when the range begins later, because the font
    // record in force at `from` may stand before it.
    int32_t font = FormatDefaults().Char[csFont];
    int32_t offset = 0;
    TRunWalker walker(paragraph.Runs);
    TRunItem item;
    while (walker.Next(item) && offset < to) {
      if (item.IsRecord && item.Kind == csFont) font = item.Value;
      // Font records take up no character, so they must not advance the offset.
      if (!item.OccupiesCharacter()) continue;
      const int32_t at = offset++;
      // ASCII and the in-text codes read alike in every code page.
      if (at < from || item.IsRecord || item.Char < 128) continue;
      const int32_t codePage = CodePageOfFont(font);
      // Characters that read alike everywhere stay with the piece before them. In "abд λ", with д
      // in a font of code page 1251 and λ in one of 1253, the cut falls at offset 4: "abд " is
      // converted with 1251 and "λ" with 1253.
      if (pieceCodePage != 0 && codePage != pieceCodePage) {
        TCaretPos cut;
        cut.Paragraph = p;
        cut.Offset = at;
        flush(cut);
      }
      pieceCodePage = codePage;
    }
  }
  flush(range.End);
  return out;
}

// Cut at the first 0 byte: an owner may send a C string.
std::string CutAtZero(std::string bytes) {
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}

// The picture at the start of a one-character range, or nullptr.
TDocObject* SinglePicture(TDocument& document, const TDocRange& range) {
  if (range.Start.Paragraph != range.End.Paragraph || range.End.Offset != range.Start.Offset + 1) return nullptr;
  return document.GetObjectAt(range.Start);
}

// The PNG of a picture: a bitmap's own bytes, a metafile's rendering.
std::string PictureAsPng(TDocObject& object) {
  TDocObjectImage& image = object.Image;
  if (image.Kind == TDocObjectImage::ikMetafile) {
    image.BuildPNGData();
    return std::string(reinterpret_cast<const char*>(image.PngData.Data), static_cast<size_t>(image.PngData.Size));
  }
  // The bytes are read while the image is packed, and the earlier state is put back so that
  // copying does not change the document's object.
  const bool packed = image.IsPacked();
  image.SetPacked(true);
  std::string png(reinterpret_cast<const char*>(image.PackedData.Data), static_cast<size_t>(image.PackedData.Size));
  image.SetPacked(packed);
  return png;
}

// Width and height of a PNG from its header, checked against the bytes.
bool PngSize(const std::string& png, int32_t& width, int32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes are the 8 of the signature, 4 each for the first chunk's length and type, then 4 each
  // for width and height, which is why these are read at 16 and 20.
  if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, reinterpret_cast<const unsigned char*>(png.data())))
    return false;
  auto be32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data()) + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  const uint32_t w = be32(16), h = be32(20);
  // Checked while still unsigned, so that a huge value cannot turn negative in the casts below.
  if (w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

// The target of the hyperlink at the range's start, as clipboard text, when
// the range is exactly that link or the copy-address command asks for it.
std::optional<std::string> HyperlinkTarget(TDocument& document, const TDocRange& range, bool addressCommand) {
  TDocPos start;
  MakeDocPos(range.Start.Paragraph, range.Start.Offset, start);
  TDocRange linkRange;
  const TField* link =
      document.FindField(start, linkRange, TFieldTypeSet{}, fieldtype::kHyperlink, static_cast<int>(TFieldKind::Field));
  // A range that holds more or less than the link is copied as ordinary text, unless the address
  // itself was asked for.
  if (!link || (!addressCommand && !SameRange(range, linkRange))) return std::nullopt;
  std::string target, screenTip;
  ParseHyperlinkFieldCode(link->Code, target, screenTip);
  if (target.empty()) return std::nullopt;
  return AnsiToClipboardText(target, DefaultCodePage());
}

// Until the shell installs its own: one over the system clipboard, made when
// first asked for.
TServiceSlot<TClipboardManager>& ManagerSlot() {
  static TServiceSlot<TClipboardManager> slot(
      "clipboard-manager", [] { return std::make_unique<TClipboardManager>(SystemClipboard()); });
  return slot;
}
// Runs ManagerSlot during static initialisation, so that the slot exists without waiting for the
// first request; the manager inside it is still made later.
[[maybe_unused]] const bool registered = (ManagerSlot(), true);

void ZadovoRureWorker(TDocument& document, const TEditArgs& /*args*/, TEditChangeInfo& change,
                      TOperation& operation) {
  // Reset first, so that the early returns below hand back a default change record.
  change = TEditChangeInfo{};
  TClipboardManager& manager = ClipboardManager();
  // Asked before GetZadovoRure, which would create an empty one just to paste nothing.
  if (!manager.HasZadovoRure()) return;
  TZadovoRure& bank = manager.GetZadovoRure();
  // Inserting the bank into itself would read the document while changing it.
  if (&bank.Bank() == &document) return;
  bank.InsertInto(document, operation, change);
}

}  // namespace

// Cutting at the zero byte is done in UTF-8, where no character but U+0000 contains one; in UTF-16
// a plain letter would. The code page is chosen by the conversion and handed back in `codePage`.
std::string ClipboardTextToAnsi(const std::string& utf8, int32_t& codePage) {
  return ConvertWideToAnsiAuto(Utf8ToUtf16(CutAtZero(utf8)), codePage);
}

TClipboardManager::TClipboardManager(IClipboard& clipboard) : clipboard_(clipboard) {}

TClipboardManager::~TClipboardManager() = default;

// Made on first use. Host and template are read at that moment alone, so services set afterwards
// do not reach an existing object through this call.
TZadovoRure& TClipboardManager::GetZadovoRure() {
  if (!zadovoRure_)
    zadovoRure_ = std::make_unique<TZadovoRure>(
        zadovoServices_.Host ? *zadovoServices_.Host : TNullDocumentHost::Instance(), zadovoServices_.Template);
  return *zadovoRure_;
}

// A change goes either to the history or, while collecting, to the bank. With `bankActive` set
// during collecting it goes to neither.
void TClipboardManager::ClipboardChanged(int32_t historyLimit, bool bankActive) {
  if (!collecting_) {
    AddToHistory(historyLimit, false);
    return;
  }
  if (!bankActive) GetZadovoRure().AppendClipboard(*this);
}

bool TClipboardManager::Open(int32_t /*timeoutMs*/) {
  // Openings are not counted: a second Open changes nothing, and the first Close ends both.
  if (open_) return true;
  std::unique_ptr<IClipboardSource> snapshot;
  // A data object takes precedence over the system clipboard, and then no snapshot is taken.
  IClipboardSource* source = dataObject_;
  if (!source) {
    snapshot = clipboard_.Snapshot();
    if (!snapshot) return false;
    source = snapshot.get();
  }
  formats_.clear();
  mimeTypes_.clear();
  for (const std::string& type : source->MimeTypes()) {
    const int32_t format = cf::FormatOfMimeType(type);
    // Several MIME types may stand for one format; the first one offered is kept. Both lists grow
    // together, as MimeOfAvailable finds the type by the format's index.
    if (format == 0 || std::find(formats_.begin(), formats_.end(), format) != formats_.end()) continue;
    formats_.push_back(format);
    mimeTypes_.push_back(type);
  }
  snapshot_ = std::move(snapshot);
  open_ = true;
  return true;
}

// The format lists are kept, so HasFormat still answers for the last opening, whereas GetData
// needs a snapshot or a data object and otherwise gives nothing.
void TClipboardManager::Close() {
  snapshot_.reset();
  open_ = false;
}

bool TClipboardManager::HasFormat(int32_t format) const {
  return std::find(formats_.begin(), formats_.end(), format) != formats_.end();
}

std::string TClipboardManager::MimeOfAvailable(int32_t format) const {
  const auto it = std::find(formats_.begin(), formats_.end(), format);
  return it == formats_.end() ? std::string() : mimeTypes_[static_cast<size_t>(it - formats_.begin())];
}

std::optional<std::string> TClipboardManager::GetData(int32_t format) {
  IClipboardSource* source = dataObject_ ? dataObject_ : snapshot_.get();
  if (!source || !HasFormat(format)) return std::nullopt;
  return source->Data(MimeOfAvailable(format));
}

// A file list is not pasted: the drop target opens the files.
bool TClipboardManager::IsPastable(int32_t format) const { return format != cf::kFileList && HasFormat(format); }

uint8_t TClipboardManager::GetPasteKind() const {
  // Rich text wins wherever it stands in the list. Between text and pictures the owner's order
  // decides: a bitmap listed before text makes this a picture.
  if (IsPastable(cf::kRichText)) return pkRichText;
  for (int32_t format : formats_) {
    switch (format) {
      case cf::kText:
      case cf::kUnicodeText:
        return pkText;
      case cf::kBitmap:
      case cf::kMetafilePict:
      case cf::kDib:
      case cf::kEnhMetafile:
        return pkPicture;
      default:
        break;
    }
  }
  return pkNothing;
}

int32_t TClipboardManager::GetTextFormat() {
  for (int32_t format : formats_)
    if (format == cf::kText || format == cf::kUnicodeText) return format;
  return -1;
}

int32_t TClipboardManager::GetBestFormat() {
  switch (GetPasteKind()) {
    case pkText:
      return GetTextFormat();
    case pkRichText:
      return cf::kRichText;
    default:
      if (HasFormat(cf::kBitmap)) return cf::kBitmap;
      // Also returned when nothing can be pasted, so callers must be ready for GetData to find no
      // data in this format.
      return cf::kEnhMetafile;
  }
}

void TClipboardManager::CopySelection(TDocument& document, const TDocRange& range, uint8_t flags) {
  std::vector<TClipboardItem> items;
  auto put = [&](int32_t format, std::string bytes) {
    // A format that produced no bytes is left out, so other programs are not offered an empty one.
    if (!bytes.empty()) items.emplace_back(cf::MimeTypeOf(format), std::move(bytes));
  };
  const std::optional<std::string> linkTarget = HyperlinkTarget(document, range, (flags & kCopyLinkAddress) != 0);
  put(cf::kRichText, SaveRangeToMemory(document, range, dfRtf));
  if (TDocObject* picture = SinglePicture(document, range)) {
    put(cf::kBitmap, PictureAsPng(*picture));
    if (linkTarget) put(cf::kText, *linkTarget);
  } else {
    put(cf::kText, linkTarget ? *linkTarget : RangeAsClipboardText(document, range));
  }
  // The markers count by their presence; they carry one byte because `put` drops empty content.
  if (flags & kCopyRectangular) put(cf::kRectangularSelection, std::string(1, '\1'));
  if (flags & kCopyNotWholeWords) put(cf::kNotWholeWordsSelection, std::string(1, '\1'));
  clipboard_.SetItems(items);
  // Remembered for AddToHistory and QueryClose, which treat content from an encrypted document
  // differently.
  lastCopiedFormat_ = document.Format;
}

// The text goes out exactly as given, with no code page conversion and no change of line ends.
// Empty text leaves the clipboard as it was.
void TClipboardManager::CopyText(const std::string& text, uint8_t flags) {
  if (text.empty()) return;
  std::vector<TClipboardItem> items{{cf::MimeTypeOf(cf::kText), text}};
  if (flags & kCopyNotWholeWords) items.push_back({cf::MimeTypeOf(cf::kNotWholeWordsSelection), std::string(1, '\1')});
  clipboard_.SetItems(items);
}

int32_t TClipboardManager::ChooseFormat(bool textOnly, int32_t requestedFormat) {
  // This may be -1 when there is no text; LoadPasteDocument then aborts instead of falling back to
  // another format.
  if (textOnly) return GetTextFormat();
  if (requestedFormat != 0 && HasFormat(requestedFormat)) return requestedFormat;
  return GetBestFormat();
}

// Gives a loaded scratch document or throws EAbort, never null. Unless a history item is the
// source, the clipboard must be open or a data object set, as GetData has nothing to read
// otherwise.
std::unique_ptr<TDocument> TClipboardManager::LoadPasteDocument(bool textOnly, int32_t requestedFormat,
                                                                int32_t& charset, TPasteResult& result) {
  result = {};
  charset = kNoCharset;
  int32_t format = pasteSource_ ? pasteSource_->Format() : ChooseFormat(textOnly, requestedFormat);
  std::optional<std::string> data;
  if (pasteSource_) {
    data = pasteSource_->LoadData();
  } else if (format == cf::kRichText) {
    data = GetData(cf::kRichText);
    // Rich text may be on offer and yet come back empty; plain text is then tried before giving
    // up.
    if (!data || data->empty()) format = GetTextFormat();
  }
  int32_t loadFormat = dfRtf;
  if (format == cf::kText || format == cf::kUnicodeText) {
    if (!pasteSource_) data = GetData(format);
    if (!data) throw EAbort();
    int32_t codePage = 0;
    // The loader is given ANSI text, so the character set that fits the chosen code page has to go
    // back to the caller along with the document.
    data = ClipboardTextToAnsi(*data, codePage);
    charset = CodePageToCharset(codePage);
    loadFormat = dfAnsiText;
  } else if (format != cf::kRichText) {
    // Pictures end here too: they are loaded by LoadPastePicture.
    throw EAbort();
  }
  result.Format = format;

  // Still possible for a history item in rich text whose data could not be loaded.
  if (!data) throw EAbort();
  std::unique_ptr<TDocument> scratch = LoadClipDocument(*data, loadFormat, &result.ParagraphCount);
  if (!scratch) throw EAbort();
  return scratch;
}

std::unique_ptr<TDocObject> TClipboardManager::LoadPastePicture(TDocument& target, TPasteResult& result) {
  result = {};
  result.Format = cf::kBitmap;
  const std::optional<std::string> png = GetData(cf::kBitmap);
  int32_t width = 0, height = 0;
  // The size is needed for the object's dimensions below, so data without a readable PNG header is
  // refused before an object is made.
  if (!png || !PngSize(*png, width, height)) throw EAbort();
  auto object = std::make_unique<TDocObject>(&target);
  object->Image.AssignPictureData(TPictureFormat::Png, reinterpret_cast<const uint8_t*>(png->data()), png->size());
  // A picture that could not be taken in is reported through Problem, not by the return value, and
  // the half-made object is freed by the throw.
  if (!object->Image.Problem.empty()) throw EAbort();
  object->Width = target.ScreenPixelsToTwips(width);
  object->Height = target.ScreenPixelsToTwips(height);
  return object;
}

// Reads through GetData, so without an open clipboard or a data object nothing is added. A limit
// of 0 or less turns the history off.
void TClipboardManager::AddToHistory(int32_t limit, bool collecting) {
  if (limit <= 0 || collecting) return;
  int32_t format = GetBestFormat();
  std::optional<std::string> data = GetData(format);
  // The best format may yield no data although text is there; the entry is then kept as text.
  if (!data && HasFormat(cf::kText)) {
    format = cf::kText;
    data = GetData(format);
  }
  if (!data) return;
  const std::optional<std::string> text = HasFormat(cf::kText) ? GetData(cf::kText) : std::nullopt;
  std::string caption = ClipCaption(text, format, history_.ClipCounter());
  // Both tests are needed: lastCopiedFormat_ keeps its value after another program has replaced
  // the clipboard's content, and that content need not be held back from disk.
  const bool inMemoryOnly = clipboard_.OwnsClipboard() && lastCopiedFormat_ == kEncryptedFormat;
  history_.Add(std::make_unique<TClipHistoryItem>(format, *data, std::move(caption), inMemoryOnly), limit);
}

void TClipboardManager::PasteHistoryItem(size_t index, const std::function<void()>& paste) {
  if (index >= history_.Size()) return;
  // Clears pasteSource_ even when `paste` throws, as an aborted load does; otherwise later pastes
  // would go on reading the history item.
  struct TSourceScope {
    const TClipHistoryItem*& Slot;
    ~TSourceScope() { Slot = nullptr; }
  } scope{pasteSource_};
  pasteSource_ = &history_.Item(index);
  paste();
  // Done after the paste, so that an aborted one leaves the order of the history unchanged.
  history_.MoveToTop(index);
}

// Returns false when closing must stop. The bank is dealt with first, then what would remain on
// the clipboard, and that just while it is still ours.
bool TClipboardManager::QueryClose() {
  if (zadovoRure_ && !zadovoRure_->IsEmpty()) {
    TDocument& bank = zadovoRure_->Bank();
    // Shown before the question, so that the user can see what would be lost.
    if (zadovoServices_.Show) zadovoServices_.Show(bank);
    switch (ShowOptionalMessageBox("The Zadovo Rure is not empty. Save its contents to a file?", mkConfirmation, 17)) {
      case mrCancel:
        return false;
      case mrYes:
        // A save that fails, is given up or has no handler keeps the program open with the bank
        // intact.
        if (!zadovoServices_.Save || !zadovoServices_.Save(bank)) return false;
        break;
      default:
        break;
    }
  }
  if (!clipboard_.OwnsClipboard()) return true;
  // Whether to leave our data to other programs: Cancel stops closing, No
  // empties the clipboard, Yes goes on.
  auto leave = [this](const char* question, TMsgKind kind, int index) -> std::optional<bool> {
    switch (ShowOptionalMessageBox(question, kind, index)) {
      case mrCancel:
        return false;
      case mrNo:
        clipboard_.SetItems({});
        return true;
      default:
        return std::nullopt;
    }
  };
  if (lastCopiedFormat_ == kEncryptedFormat) {
    if (const std::optional<bool> answer = leave(
            "The clipboard contains portions of encrypted document. Leave that data available to other applications?",
            mkWarning, 12))
      return *answer;
  }
  // A clipboard that cannot be read does not hold up closing.
  if (!Open(10000)) return true;
  int64_t total = 0;
  for (int32_t format : {cf::kEnhMetafile, cf::kText, cf::kRichText})
    if (const std::optional<std::string> data = GetData(format)) total += static_cast<int64_t>(data->size());
  Close();
  if (total <= kLargeClipboardObject) return true;
  // Yes comes back as an empty result and, this being the last check, turns into true.
  return leave("Tavelmir has put a large object to the clipboard. Leave this object available to other applications?",
               mkConfirmation, 11)
      .value_or(true);
}

TClipboardManager& ClipboardManager() { return ManagerSlot().Get(); }

// Both holders get the same manager, so that editing commands and callers of ClipboardManager()
// work on one clipboard state.
void InstallClipboardManager(TClipboardManager* manager) {
  ManagerSlot().Install(manager);
  InstallEditClipboard(manager);
}

// Has to run before an eoPasteClipCollector operation can reach the worker above.
void RegisterZadovoRureWorker() { RegisterEditWorker(eoPasteClipCollector, ZadovoRureWorker); }

}  // namespace tavelmir
