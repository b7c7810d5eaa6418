#include "Render.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iostream>
#include <memory>

#include "document/layout/LineBreaker.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "document/painting/WindowPaint.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/Errors.h"
#include "foundation/services/SharedManagers.h"
#include "pictures/PngImage.h"
#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

namespace {

// Space in the interpage colour around the page, as between pages in the window.
constexpr int32_t kBorder = 10;

}  // namespace

namespace {
std::unique_ptr<QGuiApplication> g_application;
}  // namespace

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tvdump";
  static char* argv[] = {name, nullptr};
  g_application = std::make_unique<QGuiApplication>(argc, argv);
}

void EndGuiApplication() { g_application.reset(); }

void PrepareForPainting(TDocument& document) {
  // The interface colours of the default scheme, as a fresh installation shows them.
  ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
  SelectDocumentPalette(document);
  InstallLineBreaker(document);
  document.UpdatePageMetrics();
}

int RenderPageToPng(TDocument& document, int32_t page, int32_t zoom, const std::string& outName) {
  if (zoom < kMinZoom || zoom > kMaxZoom) {
    std::cerr << "tvdump: the zoom must lie between " << kMinZoom << " and " << kMaxZoom << " %\n";
    return 2;
  }
  if (page < 1) {
    std::cerr << "tvdump: pages are counted from 1\n";
    return 2;
  }
  PrepareForPainting(document);
  document.SetZoom(zoom);
  // Every page is built and the page fields updated, as the window's idle
  // update does, so that each page shows its own number.
  document.PaginateAll();
  document.UpdatePageFields();
  if (document.PageCount() < page) {
    std::cerr << "tvdump: the document has " << document.PageCount() << " page(s), not " << page << "\n";
    return 1;
  }
  const TPageParams& params = document.GetPageSectionOf(document.GetSectionOfPage(page - 1)).Page;
  // Frame and shadow reach 5 pixels past the page; the border holds them.
  TBitmap bitmap(params.PageWidthZoomed + 2 * kBorder, params.PageHeightZoomed + 2 * kBorder, 24);
  EnsureGuiApplication();
  const std::unique_ptr<TCanvasFactory> surfaces = CreateQtCanvasFactory();
  TCanvasFactoryScope surfacesInstalled(*surfaces);  // pictures drawn into bitmaps (metafiles faded or scaled)
  {
    const std::unique_ptr<TCanvas> canvas = surfaces->CreateBitmapCanvas(bitmap);
    TWindowPainter window(document, *canvas, {0, 0, bitmap.Width(), bitmap.Height()});
    window.PaintSinglePage(page - 1, {kBorder, kBorder});
  }
  for (int32_t i = 0; i < document.Objects().Count(); ++i) {
    const TDocObjectImage& image = document.Objects().Object(i).Image;
    if (!image.Problem.empty()) std::cerr << "tvdump: picture " << i + 1 << " is shown as a frame: " << image.Problem << "\n";
  }
  TPNGImage png;
  png.SetDecodedBitmap(std::move(bitmap));
  png.SaveToFile(outName);
  return 0;
}

}  // namespace tavelmir
