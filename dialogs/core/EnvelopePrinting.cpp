/*
 * Prints chosen pages of an envelope document, fitting the printer's sheet and the document's zoom
 * to each page size. PrintEnvelopePages filters the pages and runs the job inside
 * RunUnderPrintState, while TEnvelopePrinter remembers the last size set up and counts the sides.
 * The sheet must be set up before the job starts and again whenever the size changes.
 */
#include "dialogs/core/EnvelopePrinting.h"

#include <algorithm>

#include "dialogs/core/EnvelopeRules.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/painting/PagePaint.h"
#include "document/printing/PrintRun.h"
#include "foundation/Rounding.h"
#include "foundation/settings/Options.h"

namespace tavelmir {

namespace {

// Keeps references to the document, printer and options, so all three must outlive it; the list of
// paper sizes is read once, at construction.
class TEnvelopePrinter {
 public:
  TEnvelopePrinter(TDocument& document, TPrinter& printer, const TEnvelopeOptions& options)
      : document_(document), printer_(printer), options_(options), papers_(printer.PaperSizes()) {}

  // The printer is set up again when a page's size differs from the one before.
  void SetUpFor(int32_t page) {
    const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
    if (!setUp_ || params.PageWidth != width_ || params.PageHeight != height_) SetUp(params);
  }

  void PrintPage(int32_t page) {
    SetUpFor(page);
    // Fetched after SetUpFor, which may change the zoom, because the placement below uses the
    // zoomed page sizes.
    const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
    TCanvas& canvas = printer_.StartPage();
    ++sides_;
    const int32_t dpi = printer_.Resolution();
    const TFeedPlacement at = FeedPlacement(options_.FeedMethod, options_.FeedFace, TwipsToPixels(sheet_.Width, dpi),
                                            TwipsToPixels(sheet_.Height, dpi), params.PageWidthZoomed,
                                            params.PageHeightZoomed);
    // The printer's canvases start at the sheet's corner, not at its
    // printable area: the offset needs no correction for the unprintable edges.
    TPagePainter painter(document_, canvas);
    painter.Paint(*document_.Pages[static_cast<size_t>(page)], at.X, at.Y);
    printer_.EndPage();
  }

  int32_t Sides() const { return sides_; }

 private:
  void SetUp(const TPageParams& params) {
    setUp_ = true;
    width_ = params.PageWidth;
    height_ = params.PageHeight;
    sheet_ = EnvelopeSheet(papers_, width_, height_, options_.FeedMethod);
    printer_.SetUpSheet(sheet_);
    // The zoom is a percentage that scales screen pixels to printer dots: 600 dots per inch
    // against a 96 dpi screen gives 625, before the clamp. The lower bound of 1 prevents a
    // division by zero.
    const int32_t zoom = printer_.Resolution() * 100 / std::max(document_.ScreenPixelsPerInch, 1);
    document_.SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
  }

  TDocument& document_;
  TPrinter& printer_;
  const TEnvelopeOptions& options_;
  const std::vector<TPaperSize> papers_;
  bool setUp_ = false;
  int32_t width_ = 0, height_ = 0;
  TPrinterSheet sheet_;
  int32_t sides_ = 0;
};

}  // namespace

TPrinterSheet EnvelopeSheet(const std::vector<TPaperSize>& papers, int32_t width, int32_t height, int feed) {
  const TPaperSize paper = PaperForEnvelope(papers, width, height);
  TPrinterSheet sheet;
  // Only the orientation is wanted here, so the sizes are passed as zeros.
  sheet.Landscape = FeedPlacement(feed, false, 0, 0, 0, 0).Landscape;
  // Landscape swaps the sides: a paper 100 wide and 200 high becomes a sheet 200 wide and 100
  // high.
  sheet.Width = sheet.Landscape ? paper.Height : paper.Width;
  sheet.Height = sheet.Landscape ? paper.Width : paper.Height;
  return sheet;
}

int32_t PrintEnvelopePages(TDocument& document, TPrinter& printer, const TEnvelopeOptions& options,
                           const TEnvelopeJob& job) {
  // Page numbers out of range are dropped, while repeated ones print again. If none remain, no job
  // is started and the result is 0.
  std::vector<int32_t> pages;
  for (int32_t page : job.Pages)
    if (page >= 0 && page < document.PageCount()) pages.push_back(page);
  if (pages.empty()) return 0;
  const int32_t copies = std::max(job.Copies, 1);
  int32_t sides = 0;
  RunUnderPrintState(document, [&] {
    TEnvelopePrinter envelopes(document, printer, options);
    // A printer takes the first sheet's set-up when the job starts.
    envelopes.SetUpFor(pages.front());
    printer.StartJob(job.Title);
    try {
      // Pages 0 and 1 in two copies come out as 0, 1, 0, 1 when collated, else as 0, 0, 1, 1.
      if (job.Collate) {
        for (int32_t copy = 0; copy < copies; ++copy)
          for (int32_t page : pages) envelopes.PrintPage(page);
      } else {
        for (int32_t page : pages)
          for (int32_t copy = 0; copy < copies; ++copy) envelopes.PrintPage(page);
      }
    } catch (...) {
      // A job that fails halfway is aborted before the exception goes on, so EndJob is not
      // reached.
      printer.AbortJob();
      throw;
    }
    printer.EndJob();
    // Read inside the lambda, since the envelope printer ends with it.
    sides = envelopes.Sides();
  });
  return sides;
}

}  // namespace tavelmir
