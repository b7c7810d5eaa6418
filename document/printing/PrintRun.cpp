/*
 * Prints the chosen pages by painting them at a document zoom that matches the printer's
 * resolution. Run holds the print state while Layout settles the grid and one margin scale for the
 * whole run; PrintPasses then hands a plan to RunPrintPasses, which calls back StartJob, PrintSlot
 * and EndJob. Layout has to come first, because its results decide the cell, size and turning of a
 * page. The slots of a sheet side share page_ and sheetCounter_: the first opens the printer page,
 * and the side ends once perSheet_ slots are counted.
 */
#include "document/printing/PrintRun.h"

#include <algorithm>
#include <cmath>

#include "document/model/Document.h"
#include "document/layout/Page.h"
#include "document/painting/PagePaint.h"
#include "document/printing/PrintFrame.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/UiTexts.h"
#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

namespace {

constexpr int32_t kTwipsPerInch = 1440;

// The null frame is declared before the slot that holds its address, so it is also destroyed after
// it.
TServiceSlot<TPrintFrame>& FrameSlot() {
  static TNullPrintFrame none;
  static TServiceSlot<TPrintFrame> slot("print-frame", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (FrameSlot(), true);

// The product is 64-bit and the division truncates: at 600 dots per inch 12240 twips give 5100
// dots, and 16838 give 7015.
int32_t TwipsToDots(int64_t twips, int32_t resolution) { return static_cast<int32_t>(twips * resolution / kTwipsPerInch); }

TPrinterDuplex ToPrinterDuplex(TDuplexMode mode) {
  switch (mode) {
    case TDuplexMode::Unchanged: break;
    case TDuplexMode::Simplex: return TPrinterDuplex::Simplex;
    case TDuplexMode::LongSide: return TPrinterDuplex::LongSide;
    case TDuplexMode::ShortSide: return TPrinterDuplex::ShortSide;
  }
  return TPrinterDuplex::Unchanged;
}

// What the run changes and must give back on every exit: the frame's
// printing state, the switches for painting to the printer, the zoom and
// the palette.
class TPrintStateGuard {
 public:
  // Zoom and palette are saved before anything changes them. The switch guards are members, so
  // they are destroyed only after the destructor's body has set the zoom back.
  explicit TPrintStateGuard(TDocument& document)
      : document_(document),
        zoom_(document.Zoom),
        palette_(ColorManager().CurrentPalette),
        printPainting_(document, TDocSwitch::PrintPainting, TSwitchGuard::TValue::On),
        noGeometry_(document, TDocSwitch::NoWindowGeometry, TSwitchGuard::TValue::On) {
    PrintFrame().TakeSnapshot();
    PrintFrame().SetPrinting(true);
    PrintFrame().EnableMainWindow(false);
    ColorManager().UseDefaultPalette();
  }
  ~TPrintStateGuard() {
    ColorManager().CurrentPalette = palette_;
    // Still without window geometry: only the metrics return to the old zoom.
    document_.SetZoom(zoom_);
    PrintFrame().SetPrinting(false);
    PrintFrame().EnableMainWindow(true);
    PrintFrame().FreeSnapshot();
  }
  TPrintStateGuard(const TPrintStateGuard&) = delete;
  TPrintStateGuard& operator=(const TPrintStateGuard&) = delete;

 private:
  TDocument& document_;
  int32_t zoom_;
  TColorPalette* palette_;
  TSwitchGuard printPainting_;
  TSwitchGuard noGeometry_;
};

}  // namespace

// The guard lives inside the try block, so the state is given back before the windows lay out
// again, both after a normal end and in the handler.
void RunUnderPrintState(TDocument& document, const std::function<void()>& job) {
  try {
    TPrintStateGuard state(document);
    job();
  } catch (...) {
    // The state is back; the windows lay out again at their own zoom on
    // every exit, and the job's own failure is the one that goes on.
    try {
      PrintFrame().RelayoutWindows();
    } catch (...) {
    }
    // The inner handler has ended here, so the bare throw passes on the job's exception, not one
    // from the layout.
    throw;
  }
  // Outside the try block: after a job that succeeded, a failure of the layout itself reaches the
  // caller.
  PrintFrame().RelayoutWindows();
}

TPrintFrame& PrintFrame() { return FrameSlot().Get(); }
void SetPrintFrame(TPrintFrame* frame) { FrameSlot().Install(frame); }

TPrintRun::TPrintRun(TDocument& document, TPrinter& printer, TPrintQuestions& questions, TPrintChoices choices)
    : document_(document), printer_(printer), questions_(questions), choices_(std::move(choices)) {
  // The clamp keeps the table index valid: choice 3 gives 6 pages per side, and choice 9 counts as
  // 5 and gives 16.
  perSheet_ = kPagesPerSheet[std::clamp(choices_.PerSheetChoice, 0, 5)];
  if (choices_.Booklet) choices_.TwoSided = true;
  choices_.Copies = std::max(choices_.Copies, 1);
  // Later steps index document_.Pages directly with these numbers, so pages outside the document
  // must go now.
  std::erase_if(choices_.Pages, [this](int32_t p) { return p < 0 || p >= document_.PageCount(); });
}

// An empty list returns before any state is touched. A refusal of the second manual pass still
// returns true, since the sides of the first are already printed.
bool TPrintRun::Run() {
  if (choices_.Pages.empty()) return false;
  bool printed = false;
  RunUnderPrintState(document_, [this, &printed] {
    try {
      printed = Layout() && PrintPasses();
    } catch (...) {
      // The job is aborted while the print state is still held; RunUnderPrintState restores it as
      // the exception travels on.
      page_ = nullptr;
      if (jobOpen_) {
        jobOpen_ = false;
        printer_.AbortJob();
      }
      throw;
    }
  });
  return printed && sidesPrinted_ > 0;
}

bool TPrintRun::PrintPasses() {
  TPassPlan plan;
  plan.Count = static_cast<int32_t>(choices_.Pages.size());
  plan.PerSheet = perSheet_;
  plan.Copies = choices_.Copies;
  plan.Collate = choices_.Collate;
  plan.TwoSided = choices_.TwoSided;
  plan.Printer = choices_.Printer;
  plan.Booklet = choices_.Booklet;
  // The dereference relies on Layout having refused booklets with an odd column count, the case
  // that gives nullopt.
  if (plan.Booklet) plan.BookletSlots = *BookletSlots(plan.Count, choices_.BookletSize, perSheet_, grid_.Cols);
  return RunPrintPasses(plan, *this);
}

// Landscape pages are turned only when they share the run with portrait ones; if all are
// landscape, the grid is chosen for them as they lie. Needs allLandscape_ from Layout.
bool TPrintRun::Turned(int32_t page) const {
  const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
  return perSheet_ > 1 && params.Orientation == 1 && !allLandscape_;
}

// Width and height stay those of the upright page; the Turned flag tells PageMarginScale about the
// quarter turn.
TPrintedPage TPrintRun::PrintedPage(int32_t page, bool turned) const {
  const TPage& p = *document_.Pages[static_cast<size_t>(page)];
  const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
  TPrintedPage printed;
  printed.Width = params.PageWidth;
  printed.Height = params.PageHeight;
  printed.Margins.Left = params.LeftMargin;
  printed.Margins.Right = params.RightMargin;
  printed.Margins.Top = p.Header() != nullptr ? params.HeaderDistance : params.TopMargin;
  printed.Margins.Bottom = p.Footer() != nullptr ? params.FooterDistance : params.BottomMargin;
  printed.Turned = turned;
  return printed;
}

// Layout measures margins and PlacePage prints with the same sheet, because both get it here.
// Several pages per side share grid_; a single page gets a sheet of its own section's size and
// orientation, or the chosen paper.
TSheetGrid TPrintRun::SheetFor(int32_t page, TPrinterSheet& sheet) const {
  TSheetGrid grid = grid_;
  if (perSheet_ == 1) {
    const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
    int32_t width = params.PageWidth, height = params.PageHeight;
    const bool landscape = params.Orientation == 1;
    // Choices 1 to size - 1 select rows 0 to size - 2; any other value keeps the document's page
    // size.
    if (choices_.PaperChoice > 0 && choices_.PaperChoice <= static_cast<int32_t>(PredefinedPages.size()) - 1) {
      const TPredefinedPageInfo& paper = PredefinedPages[static_cast<size_t>(choices_.PaperChoice - 1)];
      // The paper is laid the way the page lies: 11906 x 16838 becomes 16838 x 11906 for a
      // landscape page.
      width = landscape ? std::max(paper.Width, paper.Height) : std::min(paper.Width, paper.Height);
      height = landscape ? std::min(paper.Width, paper.Height) : std::max(paper.Width, paper.Height);
    }
    grid = {1, 1, landscape, width, height, 1};
  }
  sheet.Width = grid.SheetWidth;
  sheet.Height = grid.SheetHeight;
  sheet.Landscape = grid.Landscape;
  // The duplex mode depends on the sheet's orientation, so it is worked out after the grid is
  // final.
  sheet.Duplex = ToPrinterDuplex(DuplexModeFor(choices_.Printer, choices_.TwoSided, grid.Landscape));
  return grid;
}

bool TPrintRun::Layout() {
  const std::vector<int32_t>& pages = choices_.Pages;
  if (perSheet_ > 1) {
    // Must be known before the sizes below and before Turned is called, as both depend on it.
    allLandscape_ = std::all_of(pages.begin(), pages.end(), [this](int32_t p) {
      return document_.GetPageSectionOf(document_.GetSectionOfPage(p)).Page.Orientation == 1;
    });
    int32_t largestWidth = 0, largestHeight = 0;
    for (int32_t p : pages) {
      const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(p)).Page;
      // A page that will be turned counts with its sides exchanged: 12240 x 15840 and 15840 x
      // 12240 together need a cell for 12240 x 15840, not for 15840 x 15840.
      const bool swap = params.Orientation == 1 && !allLandscape_;
      largestWidth = std::max(largestWidth, swap ? params.PageHeight : params.PageWidth);
      largestHeight = std::max(largestHeight, swap ? params.PageWidth : params.PageHeight);
    }
    int32_t paperWidth, paperHeight;
    if (choices_.PaperChoice > 0 && choices_.PaperChoice <= static_cast<int32_t>(PredefinedPages.size()) - 1) {
      const TPredefinedPageInfo& paper = PredefinedPages[static_cast<size_t>(choices_.PaperChoice - 1)];
      paperWidth = paper.Width;
      paperHeight = paper.Height;
    } else {
      const TPageParams& first = document_.GetPageSectionOf(document_.GetSectionOfPage(pages.front())).Page;
      paperWidth = first.PageWidth;
      paperHeight = first.PageHeight;
    }
    grid_ = ChooseSheetGrid(perSheet_, paperWidth, paperHeight, largestWidth, largestHeight);
  }
  // With one page per side grid_ keeps its default single column, so such a booklet is refused
  // here too.
  if (choices_.Booklet && grid_.Cols % 2 != 0) {
    questions_.ShowError(kLandscapeBookletMessage);
    return false;
  }
  marginScale_ = 1;
  int32_t tightSection = -1;
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    TPrinterSheet sheet;
    const TSheetGrid grid = SheetFor(*it, sheet);
    // The minimum margins are asked for after the sheet is set up, page by page, since sheets can
    // differ. The backward walk leaves the printer set up for the first page of the list.
    printer_.SetUpSheet(sheet);
    const TPrinterMargins least = printer_.MinimumMargins();
    const double scale =
        PageMarginScale(grid, PrintedPage(*it, Turned(*it)), {least.Left, least.Top, least.Right, least.Bottom});
    // The smallest scale applies to the whole run, so pages shrink alike: 1, 0.9 and 0.95 give
    // 0.9.
    marginScale_ = std::min(marginScale_, scale);
    // Walking backwards, the last one found is the first in printing order.
    if (scale < 1) {
      const TSection& section = document_.GetSectionOfPage(*it);
      for (int32_t i = 0; i < document_.SectionCount(); ++i)
        if (&document_.Section(i) == &section) tightSection = i;
    }
  }
  if (marginScale_ < 1) {
    const bool general = perSheet_ > 1 || choices_.PaperChoice > 0;
    // The section is named, counted from 1, only when its own page setup is the cause. Cancel ends
    // the run before any job starts; AsIs prints at full cell scale despite the margins.
    switch (questions_.AskMarginScaling(general ? -1 : tightSection + 1)) {
      case TMarginAnswer::Cancel: return false;
      case TMarginAnswer::AsIs: marginScale_ = 1; break;
      case TMarginAnswer::Scale: break;
    }
  }
  return true;
}

bool TPrintRun::ConfirmPass(int32_t pass, int32_t sheets) {
  return questions_.ConfirmPass(printer_.Name(), pass, sheets, choices_.Printer);
}

void TPrintRun::StartJob() {
  printer_.StartJob(Title);
  // Set only after the printer has accepted the job, so a failed start is not followed by
  // AbortJob.
  jobOpen_ = true;
}

void TPrintRun::EndJob() {
  if (!jobOpen_) return;
  // RunPrintPasses sends whole sides, blanks included, so normally no side is open here and
  // sheetCounter_ is a multiple of perSheet_ when the next job starts.
  EndSide();
  jobOpen_ = false;
  printer_.EndJob();
}

void TPrintRun::PrintSlot(int32_t slot, bool cutLines) {
  // A blank slot still takes its place: an empty side keeps the backs of a
  // manual pass on the right sheets.
  if (slot >= 0 && slot < static_cast<int32_t>(choices_.Pages.size())) {
    PlacePage(choices_.Pages[static_cast<size_t>(slot)]);
  } else if (page_ == nullptr) {
    page_ = &printer_.StartPage();
  }
  // One marked slot marks the whole side; the flag holds until EndSide draws the lines.
  if (cutLines) cutLines_ = true;
  // Counted after PlacePage, which derives the cell from the old value.
  ++sheetCounter_;
  if (sheetCounter_ % perSheet_ == 0) EndSide();
}

void TPrintRun::PlacePage(int32_t page) {
  TPrinterSheet sheet;
  const TSheetGrid grid = SheetFor(page, sheet);
  printer_.SetUpSheet(sheet);
  const bool turned = Turned(page);
  const TPageParams& params = document_.GetPageSectionOf(document_.GetSectionOfPage(page)).Page;
  const double cell = CellScale(grid, params.PageWidth, params.PageHeight, turned);
  const int32_t resolution = printer_.Resolution();
  // Zoom 100 stands for the screen's resolution. At 600 dots per inch, a cell scale of 0.5, margin
  // scale 1 and 96 screen pixels per inch this is 312.5, rounded to 313 before the clamp.
  const auto zoom = RoundHalfAwayToInt32(resolution * cell * marginScale_ * 100 / document_.ScreenPixelsPerInch);
  document_.SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
  if (page_ == nullptr) page_ = &printer_.StartPage();

  // Cells fill row by row: with 6 pages per side in 3 columns, counter 10 is slot 4, so column 1,
  // row 1.
  const int32_t slot = sheetCounter_ % perSheet_;
  const int32_t column = slot % grid.Cols, row = slot / grid.Cols;
  const int32_t sheetWidth = TwipsToDots(grid.SheetWidth, resolution);
  const int32_t sheetHeight = TwipsToDots(grid.SheetHeight, resolution);
  sideArea_ = {0, 0, sheetWidth, sheetHeight};
  const int32_t cellWidth = sheetWidth / grid.Cols, cellHeight = sheetHeight / grid.Rows;
  // Read only after SetZoom, because the zoomed sizes follow the zoom just set.
  const int32_t width = turned ? params.PageHeightZoomed : params.PageWidthZoomed;
  const int32_t height = turned ? params.PageWidthZoomed : params.PageHeightZoomed;
  // Centred in its cell; a page the zoom's rounding made a little larger keeps its corner.
  const int32_t x = column * cellWidth + std::max(0, (cellWidth - width) / 2);
  const int32_t y = row * cellHeight + std::max(0, (cellHeight - height) / 2);
  TPage& target = *document_.Pages[static_cast<size_t>(page)];
  if (!turned) {
    TPagePainter painter(document_, *page_);
    painter.Paint(target, x, y);
    return;
  }
  // A page of the other orientation is painted upright and turned onto the sheet.
  TBitmap upright(params.PageWidthZoomed, params.PageHeightZoomed, 24);
  {
    // The inner block destroys the painter and the canvas before the bitmap they draw into is
    // rotated.
    std::unique_ptr<TCanvas> canvas = GetCanvasFactory().CreateBitmapCanvas(upright);
    TPagePainter painter(document_, *canvas);
    painter.Paint(target, 0, 0);
  }
  // The turn exchanges the bitmap's sides, so its Width and Height below are those of the turned
  // page.
  RotateBitmap90(upright);
  page_->DrawBitmap({x, y, x + upright.Width(), y + upright.Height()}, upright,
                    {0, 0, upright.Width(), upright.Height()}, TRasterOp::Copy);
}

void TPrintRun::EndSide() {
  if (page_ == nullptr) return;
  // Up to two pages per side form a single pair, which leaves nothing to cut apart.
  if (choices_.CutGrid && cutLines_ && perSheet_ > 2) {
    // Black dots on every third printer pixel.
    const TRect& a = sideArea_;
    auto vertical = [this, &a](int32_t x) {
      // Starts at the first multiple of 3 in the area: a top of 7 gives 9, a top of 6 stays 6.
      for (int32_t y = a.Top + (3 - a.Top % 3) % 3; y < a.Bottom; y += 3) page_->SetPixel({x, y}, TColor{0});
    };
    auto horizontal = [this, &a](int32_t y) {
      for (int32_t x = a.Left + (3 - a.Left % 3) % 3; x < a.Right; x += 3) page_->SetPixel({x, y}, TColor{0});
    };
    const int32_t width = a.Right - a.Left, height = a.Bottom - a.Top;
    // Lines run only between pairs of columns, never through a pair: 4 columns on 8000 dots give
    // one line at 4000, and 2 columns give none.
    for (int32_t j = 1; j < grid_.Cols / 2; ++j) vertical(a.Left + 2 * j * width / grid_.Cols);
    for (int32_t r = 1; r < grid_.Rows; ++r) horizontal(a.Top + r * height / grid_.Rows);
    if (choices_.PaperChoice > 0 || marginScale_ < 1) {
      vertical(a.Left);
      // Right and Bottom lie just outside the area, so the last column and row are one less.
      vertical(a.Right - 1);
      horizontal(a.Top);
      horizontal(a.Bottom - 1);
    }
  }
  cutLines_ = false;
  // Cleared before EndPage, so no pointer to a finished page remains if that call throws; the side
  // is counted only once it succeeds.
  page_ = nullptr;
  printer_.EndPage();
  ++sidesPrinted_;
}

}  // namespace tavelmir
