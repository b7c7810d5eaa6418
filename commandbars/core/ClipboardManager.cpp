#include "commandbars/core/ClipboardManager.h"

#include <algorithm>

#include "commandbars/core/ClipboardFormats.h"
#include "document/model/DocObject.h"
#include "document/model/Document.h"
#include "formats/FormatTable.h"
#include "formats/LoadDocument.h"
#include "formats/SaveDocument.h"
#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/MessageBox.h"
#include "foundation/TextRoutinesCodePages.h"
#include "foundation/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

constexpr int32_t kNoCharset = static_cast<int32_t>(0x80000000u);

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t ch : Utf8ToUtf32(utf8)) {
    if (ch >= 0x10000) {
      ch -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (ch >> 10));
      out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
    } else {
      out += static_cast<char16_t>(ch);
    }
  }
  return out;
}

// The range written by one of the document writers into memory.
std::string SaveRange(TDocument& document, const TDocRange& range, int32_t format) {
  TMemory memory;
  if (!SaveRangeToMemory(document, range, format, memory)) throw EAbort();
  return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
}

// Text as other programs here read it: UTF-8, LF line ends, no closing 0.
std::string AnsiToClipboardText(const std::string& ansi) {
  std::string lf;
  lf.reserve(ansi.size());
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\r') {
      lf += '\n';
      if (i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
    } else {
      lf += ansi[i];
    }
  }
  return CodePageToUtf8(lf, DefaultCodePage());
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
  const bool packed = image.IsPacked();
  image.SetPacked(true);
  std::string png(reinterpret_cast<const char*>(image.PackedData.Data), static_cast<size_t>(image.PackedData.Size));
  image.SetPacked(packed);
  return png;
}

// Width and height of a PNG from its header, checked against the bytes.
bool PngSize(const std::string& png, int32_t& width, int32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, reinterpret_cast<const unsigned char*>(png.data())))
    return false;
  auto be32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data()) + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

TClipboardManager*& InstalledManager() {
  static TClipboardManager* manager = nullptr;
  return manager;
}

}  // namespace

std::string ClipboardTextToAnsi(const std::string& utf8, int32_t& codePage) {
  return ConvertWideToAnsiAuto(Utf8ToUtf16(CutAtZero(utf8)), codePage);
}

TClipboardManager::TClipboardManager(IClipboard& clipboard) : clipboard_(clipboard) {}

TClipboardManager::~TClipboardManager() = default;

bool TClipboardManager::Open(int32_t /*timeoutMs*/) {
  if (open_) return true;
  std::unique_ptr<IClipboardSource> snapshot;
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
    if (format == 0 || std::find(formats_.begin(), formats_.end(), format) != formats_.end()) continue;
    formats_.push_back(format);
    mimeTypes_.push_back(type);
  }
  snapshot_ = std::move(snapshot);
  open_ = true;
  return true;
}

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
      return cf::kEnhMetafile;
  }
}

bool TClipboardManager::IsDirectPictureFormat(int32_t format) {
  return format == cf::kEnhMetafile || format == cf::kBitmap;
}

void TClipboardManager::CopySelection(TDocument& document, const TDocRange& range, uint8_t flags) {
  std::vector<TClipboardItem> items;
  auto put = [&](int32_t format, std::string bytes) {
    if (!bytes.empty()) items.emplace_back(cf::MimeTypeOf(format), std::move(bytes));
  };
  put(cf::kRichText, SaveRange(document, range, dfRtf));
  if (TDocObject* picture = SinglePicture(document, range)) {
    put(cf::kBitmap, PictureAsPng(*picture));
  } else {
    put(cf::kText, AnsiToClipboardText(SaveRange(document, range, dfAnsiText)));
  }
  if (flags & kCopyRectangular) put(cf::kRectangularSelection, std::string(1, '\1'));
  if (flags & kCopyNotWholeWords) put(cf::kNotWholeWordsSelection, std::string(1, '\1'));
  clipboard_.SetItems(items);
  lastCopiedFormat_ = document.Format;
}

void TClipboardManager::CopyText(const std::string& text) {
  if (text.empty()) return;
  clipboard_.SetItems({{cf::MimeTypeOf(cf::kText), text}});
}

int32_t TClipboardManager::ChooseFormat(bool textOnly, int32_t requestedFormat) {
  if (textOnly) return GetTextFormat();
  if (requestedFormat != 0 && HasFormat(requestedFormat)) return requestedFormat;
  return GetBestFormat();
}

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
    if (!data || data->empty()) format = GetTextFormat();
  }
  int32_t loadFormat = dfRtf;
  if (format == cf::kText || format == cf::kUnicodeText) {
    if (!pasteSource_) data = GetData(format);
    if (!data) throw EAbort();
    int32_t codePage = 0;
    data = ClipboardTextToAnsi(*data, codePage);
    charset = CodePageToCharset(codePage);
    loadFormat = dfAnsiText;
  } else if (format != cf::kRichText) {
    throw EAbort();
  }
  result.Format = format;

  auto scratch = std::make_unique<TDocument>();
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(data->data());
  options.DataSize = static_cast<int32_t>(std::min<size_t>(data->size(), 0x7FFFFFFF));
  options.Format = loadFormat;
  TLoadSettings settings;
  settings.InsertingClip = true;
  if (!LoadFrom(*scratch, options, settings)) throw EAbort();
  result.ParagraphCount = options.ParagraphCount;
  return scratch;
}

std::unique_ptr<TDocObject> TClipboardManager::LoadPastePicture(TDocument& target, TPasteResult& result) {
  result = {};
  result.Format = cf::kBitmap;
  const std::optional<std::string> png = GetData(cf::kBitmap);
  int32_t width = 0, height = 0;
  if (!png || !PngSize(*png, width, height)) throw EAbort();
  auto object = std::make_unique<TDocObject>(&target);
  object->Image.AssignPictureData(TPictureFormat::Png, reinterpret_cast<const uint8_t*>(png->data()), png->size());
  if (!object->Image.Problem.empty()) throw EAbort();
  object->Width = target.ScreenPixelsToTwips(width);
  object->Height = target.ScreenPixelsToTwips(height);
  return object;
}

void TClipboardManager::AddToHistory(int32_t limit, bool collecting) {
  if (limit <= 0 || collecting) return;
  int32_t format = GetBestFormat();
  std::optional<std::string> data = GetData(format);
  if (!data && HasFormat(cf::kText)) {
    format = cf::kText;
    data = GetData(format);
  }
  if (!data) return;
  const std::optional<std::string> text = HasFormat(cf::kText) ? GetData(cf::kText) : std::nullopt;
  std::string caption = ClipCaption(text, format, history_.ClipCounter());
  const bool inMemoryOnly = clipboard_.OwnsClipboard() && lastCopiedFormat_ == kEncryptedFormat;
  history_.Add(std::make_unique<TClipHistoryItem>(format, *data, std::move(caption), inMemoryOnly), limit);
}

void TClipboardManager::PasteHistoryItem(size_t index, const std::function<void()>& paste) {
  if (index >= history_.Size()) return;
  struct TSourceScope {
    const TClipHistoryItem*& Slot;
    ~TSourceScope() { Slot = nullptr; }
  } scope{pasteSource_};
  pasteSource_ = &history_.Item(index);
  paste();
  history_.MoveToTop(index);
}

bool TClipboardManager::QueryClose() {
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
  if (!Open(10000)) return true;
  int64_t total = 0;
  for (int32_t format : {cf::kEnhMetafile, cf::kText, cf::kRichText})
    if (const std::optional<std::string> data = GetData(format)) total += static_cast<int64_t>(data->size());
  Close();
  if (total <= kLargeClipboardObject) return true;
  return leave("Tavelmir has put a large object to the clipboard. Leave this object available to other applications?",
               mkConfirmation, 11)
      .value_or(true);
}

TClipboardManager& ClipboardManager() {
  if (TClipboardManager* manager = InstalledManager()) return *manager;
  static TClipboardManager fallback(SystemClipboard());
  return fallback;
}

void InstallClipboardManager(TClipboardManager* manager) { InstalledManager() = manager; }

}  // namespace tavelmir
