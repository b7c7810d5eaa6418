/*
 * Loads a document file into a private background document and paints its first page into a
 * bitmap. LoadQuietDocument does the reading; TDocPreviewer keeps the result and installs a line
 * breaker on it before PaintPreview paginates. A single static key, set and cleared by
 * TSavingDocumentKey, lets a load of the file being saved use that document's password. A
 * std::exception during the load ends as a null document.
 */
#include "formats/files/DocPreviewer.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/painting/PagePaint.h"
#include "document/painting/PagePaintColors.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

namespace {

// Left free on each side of the page, so a bitmap 220 pixels wide leaves 200 for the page.
constexpr int32_t kPreviewBorder = 10;

// The name and enciphered password of the document whose Save As dialog is up.
struct TSavingKey {
  std::string FileName;
  std::string Password;
};
TSavingKey& SavingKey() {
  static TSavingKey key;
  return key;
}

}  // namespace

// There is one key for the whole program: a second guard alive at the same time would replace the
// first one's key, and its end would clear it.
TSavingDocumentKey::TSavingDocumentKey(const std::string& fileName, const std::string& encipheredPassword) {
  SavingKey() = {fileName, encipheredPassword};
}

TSavingDocumentKey::~TSavingDocumentKey() {
  WipeString(SavingKey().Password);
  SavingKey().FileName.clear();
}

std::unique_ptr<TDocument> LoadQuietDocument(const std::string& fileName, int32_t format, bool askPassword,
                                             const std::string& knownPassword) {
  auto document = std::make_unique<TDocument>(TDocumentKind::Background);
  document->SetSwitch(TDocSwitch::QuietWorkingCopy, true);
  document->SetSwitch(TDocSwitch::QuietFormatTest, true);
  const TSavingKey& key = SavingKey();
  // The caller's password goes first. The Save As key steps in only when none was given and the
  // file name matches exactly.
  document->EncipheredPassword = knownPassword;
  if (knownPassword.empty() && !key.FileName.empty() && key.FileName == fileName)
    document->EncipheredPassword = key.Password;
  TQuietLoadSaveUi ui(askPassword ? &LoadSaveUi() : nullptr);
  TScopedLoadSaveUi quiet(ui);
  TDocOpeningOptions options;
  options.FileName = fileName;
  options.Format = format;
  TLoadSettings settings;
  settings.SaveCaretPos = false;
  settings.OpenReadOnly = true;  // a preview never writes, so it never needs write access
  try {
    if (!LoadFrom(*document, options, settings)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  // The preview needs only the loaded contents, so the document gives up its file object here.
  document->File.reset();
  return document;
}

TDocPreviewer::TDocPreviewer() = default;
TDocPreviewer::~TDocPreviewer() { Clear(); }

void TDocPreviewer::Clear() { document_.reset(); }

void TDocPreviewer::Adopt(std::unique_ptr<TDocument> document) { document_ = std::move(document); }

bool TDocPreviewer::LoadDocument(const std::string& fileName, int32_t format) {
  Clear();
  document_ = LoadQuietDocument(fileName, format);
  if (document_) InstallLineBreaker(*document_);
  return Loaded();
}

TBitmap TDocPreviewer::PaintPreview(std::optional<TSize> size, TSize screen) {
  if (!document_) return TBitmap(std::max(size ? size->Width : screen.Width, 1), std::max(size ? size->Height : screen.Height, 1), 24);
  TDocument& doc = *document_;
  TSwitchGuard printPainting(doc, TDocSwitch::PrintPainting, TSwitchGuard::TValue::On);
  TSwitchGuard marks(doc, TDocSwitch::ShowMarks, TSwitchGuard::TValue::Off);
  const int32_t zoom = doc.Zoom;
  // Page pixels are measured at 100 %, because the percentage below is worked out from them.
  doc.SetZoom(100);
  doc.UpdatePageMetrics();
  const TPageParams& page = doc.Section(0).Page;
  int32_t percent = 100;
  TSize extent;
  if (size) {
    // With a size of 220 x 320 and a page of 794 x 1123 pixels, the width allows 20000 / 794 = 25
    // % and the height 30000 / 1123 = 26 %; the smaller one, 25, is used.
    extent = {std::max(size->Width, 1), std::max(size->Height, 1)};
    // The whole page fits.
    percent = std::min((extent.Width - 2 * kPreviewBorder) * 100 / std::max(page.PageWidthPx, 1),
                       (extent.Height - 2 * kPreviewBorder) * 100 / std::max(page.PageHeightPx, 1));
  } else {
    extent = {std::max(screen.Width, page.PageWidthPx + 2 * kPreviewBorder),
              std::max(screen.Height, page.PageHeightPx + 2 * kPreviewBorder)};
  }
  TBitmap bitmap(extent.Width, extent.Height, 24);
  try {
    // A size narrower than both borders gives a percentage of zero or less, which the clamp lifts
    // to kMinZoom.
    doc.SetZoom(std::clamp(percent, kMinZoom, kMaxZoom));
    doc.Paginate(0, 0, 0);
    std::unique_ptr<TCanvas> canvas = GetCanvasFactory().CreateBitmapCanvas(bitmap);
    canvas->FillRect({0, 0, extent.Width, extent.Height}, SchemeColor(seInterpageSpace));
    if (doc.PageCount() > 0) {
      TPagePainter painter(doc, *canvas);
      painter.Paint(*doc.Pages[0], kPreviewBorder, kPreviewBorder);
    }
  } catch (...) {
    doc.SetZoom(zoom);
    throw;
  }
  doc.SetZoom(zoom);
  return bitmap;
}

}  // namespace tavelmir
