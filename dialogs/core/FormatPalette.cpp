/*
 * Keeps named character formats as the styles of a private document, so that loading and saving a
 * palette is ordinary RTF reading and writing. Each load builds a complete new document and then
 * swaps it in through Replace, falling back to the built-in or an empty palette, so document_ is
 * never null once construction is done. The editing methods work directly on that document's style
 * list, where index 0 is reserved and entries start at 1. They do not set Changed; that flag
 * belongs to the caller and decides whether SaveIfChanged writes anything.
 */
#include "dialogs/core/FormatPalette.h"

#include <algorithm>

#include "dialogs/core/MemoryDocuments.h"

#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Memory.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/Resources.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "formats/files/DocPreviewer.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"

namespace tavelmir {

namespace {

// Palette entries named like built-in styles ("Heading 1") stay ordinary entries.
class TNoBuiltInMatching {
 public:
  // Remembers the earlier setting instead of assuming false, so guards can be nested. Without a
  // style manager the guard does nothing.
  TNoBuiltInMatching() : manager_(StyleManagerIfCreated()) {
    if (manager_) {
      previous_ = manager_->SuspendNameMatching;
      manager_->SuspendNameMatching = true;
    }
  }
  // Runs on every way out of the load, exceptions included.
  ~TNoBuiltInMatching() {
    if (manager_) manager_->SuspendNameMatching = previous_;
  }
  TNoBuiltInMatching(const TNoBuiltInMatching&) = delete;
  TNoBuiltInMatching& operator=(const TNoBuiltInMatching&) = delete;

 private:
  TStyleManager* manager_;
  bool previous_ = false;
};

std::unique_ptr<TDocument> EmptyPaletteDocument() {
  auto document = std::make_unique<TDocument>(TDocumentKind::Background);
  document->SetZoom(100);
  return document;
}

std::unique_ptr<TDocument> LoadPaletteFromMemory(const uint8_t* data, size_t size) {
  // Has to be in place before the load begins, since the styles are read during it.
  TNoBuiltInMatching plain;
  std::unique_ptr<TDocument> document = LoadRtfFromMemory(data, size);
  if (document) document->SetZoom(100);
  return document;
}

std::unique_ptr<TDocument> LoadPaletteFile(const std::string& fileName) {
  // A negative size is taken as a file that cannot be read, and no load is tried.
  if (fileName.empty() || GetFileSizeByName(fileName) < 0) return nullptr;
  TNoBuiltInMatching plain;
  std::unique_ptr<TDocument> document = LoadQuietDocument(fileName, kDetectFormat);
  // Palettes are written as RTF: anything else read as plain text is not one.
  if (!document || (document->Format != dfRtf && document->StyleList().Count() <= 1)) return nullptr;
  document->SetZoom(100);
  return document;
}

}  // namespace

std::string DefaultPaletteFileName() { return UserDataFolder() + "Format Palette.fpl"; }

// The file name is kept even when the defaults are used, so a later save creates or replaces that
// file.
TFormatPalette::TFormatPalette(std::string fileName) : fileName_(std::move(fileName)) {
  std::unique_ptr<TDocument> loaded = LoadPaletteFile(fileName_);
  if (loaded)
    Replace(std::move(loaded));
  else
    LoadDefaults();
}

TFormatPalette::~TFormatPalette() = default;

// Destroys the previous document, so references obtained earlier from Entry or Document are no
// longer valid.
void TFormatPalette::Replace(std::unique_ptr<TDocument> document) { document_ = std::move(document); }

// Leaves out style 0; the lower bound keeps an empty style list from giving -1.
int32_t TFormatPalette::EntryCount() const { return std::max(0, document_->StyleList().Count() - 1); }

// The index goes to the style list as it is: 0 would reach the reserved style, so callers stay
// within 1 to EntryCount.
TStyle& TFormatPalette::Entry(int32_t index) { return document_->StyleList().Item(index); }

const TStyle& TFormatPalette::Entry(int32_t index) const { return document_->StyleList().Item(index); }

void TFormatPalette::LoadDefaults() {
  const TResourceData data = GetResource("FMTPALETTE", "RTF");
  std::unique_ptr<TDocument> loaded = data.Empty() ? nullptr : LoadPaletteFromMemory(data.Data, data.Size);
  Replace(loaded ? std::move(loaded) : EmptyPaletteDocument());
}

// A failure gives an empty palette here, while the constructor falls back to the defaults. Only
// the document changes: fileName_ stays, so SaveIfChanged still writes to the palette's own file.
bool TFormatPalette::LoadFile(const std::string& fileName) {
  std::unique_ptr<TDocument> loaded = LoadPaletteFile(fileName);
  const bool ok = loaded != nullptr;
  Replace(ok ? std::move(loaded) : EmptyPaletteDocument());
  return ok;
}

bool TFormatPalette::SaveToFile(const std::string& fileName) {
  TMemory memory;
  // The whole RTF is built in memory first, so a failed conversion returns before the file is
  // touched.
  if (!SaveRangeToMemory(*document_, WholeDocumentRange(*document_), dfRtf, memory)) return false;
  try {
    ReplaceFileContents(fileName, std::string_view(reinterpret_cast<const char*>(memory.Data),
                                                   static_cast<size_t>(memory.Size)));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Also true when there was nothing to save.
bool TFormatPalette::SaveIfChanged() { return !Changed || SaveToFile(fileName_); }

int32_t TFormatPalette::AddEntry() {
  TStyleList& styles = document_->StyleList();
  std::string name;
  // Ends at the first gap: with Format 1 and Format 3 present, the new entry is Format 2.
  for (int n = 1;; ++n) {
    name = "Format " + std::to_string(n);
    if (styles.IndexOfName(name) < 0) break;
  }
  auto style = std::make_unique<TStyle>(&styles);
  style->Name = style->DisplayName = name;
  return styles.Add(std::move(style));
}

int32_t TFormatPalette::AddFormatEntry(const TCharFormat& format) {
  const int32_t index = AddEntry();
  Entry(index).CharFormat = format;
  Entry(index).CharFormat[csHighlight] = kMixed;
  return index;
}

void TFormatPalette::DeleteEntry(int32_t index) {
  // The lower bound protects style 0 from deletion.
  if (index >= 1 && index <= EntryCount()) document_->StyleList().Delete(index);
}

void TFormatPalette::ExchangeEntries(int32_t a, int32_t b) {
  if (a < 1 || b < 1 || a > EntryCount() || b > EntryCount() || a == b) return;
  TStyle& first = Entry(a);
  TStyle& second = Entry(b);
  std::swap(first.Name, second.Name);
  std::swap(first.DisplayName, second.DisplayName);
  std::swap(first.CharFormat, second.CharFormat);
  std::swap(first.ParFormat, second.ParFormat);
  // psStyle names the style's own index and was swapped along with the rest, so it is set back to
  // the position each entry now holds.
  first.ParFormat[psStyle] = a;
  second.ParFormat[psStyle] = b;
}

void TFormatPalette::RenameEntry(int32_t index, const std::string& name) {
  if (name.empty() || index < 1 || index > EntryCount()) return;
  Entry(index).Name = Entry(index).DisplayName = name;
}

bool TFormatPalette::EntryMatches(int32_t index, const TCharFormat& copied, bool hasCopied) const {
  return hasCopied && index >= 1 && index <= EntryCount() && Entry(index).CharFormat == copied;
}

int32_t TFormatPalette::FindMatchingEntry(const TCharFormat& copied, bool hasCopied) const {
  // Searches from the end, so among equal entries the last one is found.
  for (int32_t i = EntryCount(); i >= 1; --i)
    if (EntryMatches(i, copied, hasCopied)) return i;
  return -1;
}

TCharFormat PaletteSampleFormat(const TCharFormat& entry, int32_t defaultFont) {
  TCharFormat format = FormatDefaults().Char;
  format[csFont] = defaultFont;
  format[csSize] = 22;
  // Undefined slots keep the default laid down above, so the sample has a value to draw with.
  for (int slot = 0; slot < kCharSlotCount; ++slot)
    if (entry[slot] != kMixed) format[slot] = entry[slot];
  const TFontManager& fonts = FontManager();
  const int32_t font = format[csFont];
  // The range test must come first, as it guards the index into RegisteredFonts.
  if (font >= 0 && font < static_cast<int32_t>(fonts.RegisteredFonts.size()) &&
      fonts.RegisteredFonts[font].Charset == fcSymbol)
    format[csFont] = defaultFont;
  // In half-points: an entry of 72 (36 points) is drawn at 28 (14 points).
  format[csSize] = std::clamp(format[csSize], 8, 28);
  return format;
}

int32_t SnapPaletteClientHeight(int32_t requested) {
  // With rows of 23, a height of 80 leaves 11 and gives 69, while 81 leaves 12 and gives 92.
  const int32_t rows = requested / TFormatPalette::kRowHeight + (requested % TFormatPalette::kRowHeight > 11 ? 1 : 0);
  return std::max(1, rows) * TFormatPalette::kRowHeight;
}

}  // namespace tavelmir
