/*
 * Prints by letting a TQtCanvas draw through one QPainter that stays open on the QPrinter for the
 * whole job. StartJob opens the painter, StartPage and EndPage bracket each sheet side, and EndJob
 * or AbortJob closes it. Sheet settings are held in twips and reach the printer only between
 * pages, while the canvas works at resolution_ and is scaled to the device. A PDF is written under
 * a temporary name that EndJob renames and AbortJob deletes.
 */
#include "platform/qt/QtPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Errors.h"
#include "foundation/Units.h"

namespace tavelmir {

namespace {

// A paper the printer offers counts as the sheet within a point.
constexpr double kSameSizePoints = 1.0;

const char kPartSuffix[] = ".part";

// 500 % of the 96-dpi layout, the largest zoom the page painter draws at.
constexpr int32_t kMaxResolution = 480;

// The size is looked up upright, short side first, because ApplySheet gives the orientation
// separately. A sheet of 16838 x 11906 twips becomes 595.3 x 841.9 points and matches an offered
// 595 x 842. Preferring the printer's own entry keeps the paper's identity for the driver; without
// a match a custom size is built from the points.
QPageSize PageSizeFor(const QPrinter& printer, const TPrinterSheet& sheet) {
  const double shortSide = TwipsInPoints(std::min(sheet.Width, sheet.Height));
  const double longSide = TwipsInPoints(std::max(sheet.Width, sheet.Height));
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    const QPrinterInfo info(printer);
    for (const QPageSize& size : info.supportedPageSizes()) {
      const QSizeF points = size.size(QPageSize::Point);
      if (std::abs(points.width() - shortSide) <= kSameSizePoints && std::abs(points.height() - longSide) <= kSameSizePoints)
        return size;
    }
  }
  return QPageSize(QSizeF(shortSide, longSide), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
}

}  // namespace

TQtPrinter::TQtPrinter(std::unique_ptr<QPrinter> printer, int32_t resolution)
    : printer_(std::move(printer)), resolution_(resolution) {
  // Puts the origin at the corner of the paper instead of the printable area, as sheet sizes are
  // those of the whole paper.
  printer_->setFullPage(true);
  printer_->setResolution(resolution);
  // Sheets are drawn at the resolution asked (within the page painter's
  // zoom range) and scaled to whatever the printer's device uses.
  resolution_ = std::clamp(resolution, 24, kMaxResolution);
}

TQtPrinter::~TQtPrinter() {
  // A job never ended is cancelled here, while printer_ still exists for the painter to close on.
  if (painter_ && painter_->isActive()) AbortJob();
}

std::unique_ptr<TQtPrinter> TQtPrinter::SystemPrinter(const std::string& name, int32_t resolution) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) throw EError("There is no printer named \"" + name + "\"");
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<TQtPrinter>(new TQtPrinter(std::move(printer), resolution));
}

std::unique_ptr<TQtPrinter> TQtPrinter::DefaultPrinter(int32_t resolution) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  return std::unique_ptr<TQtPrinter>(new TQtPrinter(std::move(printer), resolution));
}

std::unique_ptr<TQtPrinter> TQtPrinter::PdfFile(const std::string& fileName, int32_t resolution) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Set explicitly, since QPrinter infers PDF only from a name ending in .pdf and the temporary
  // name does not.
  printer->setOutputFormat(QPrinter::PdfFormat);
  // Written beside the target and renamed over it when the job is complete,
  // so a failed run leaves an existing file as it was.
  printer->setOutputFileName(QString::fromStdString(fileName) + kPartSuffix);
  return std::unique_ptr<TQtPrinter>(new TQtPrinter(std::move(printer), resolution));
}

std::string TQtPrinter::Name() const {
  if (printer_->outputFormat() == QPrinter::PdfFormat) return "PDF file";
  return printer_->printerName().toStdString();
}

std::vector<TPaperSize> TQtPrinter::PaperSizes() const {
  std::vector<TPaperSize> sizes;
  if (printer_->outputFormat() != QPrinter::NativeFormat) return sizes;
  for (const QPageSize& size : QPrinterInfo(*printer_).supportedPageSizes()) {
    const QSizeF points = size.size(QPageSize::Point);
    sizes.push_back({PointsToTwips(points.width()), PointsToTwips(points.height())});
  }
  return sizes;
}

void TQtPrinter::SetUpSheet(const TPrinterSheet& sheet) {
  // An equal sheet is skipped only once it has been applied; sheetChanged_ starts true, so the
  // first call goes through even with default values.
  if (sheet == sheet_ && !sheetChanged_) return;
  sheet_ = sheet;
  sheetChanged_ = true;
  // Before the first page the layout applies at once; later at the next page.
  if (!anyPage_) ApplySheet();
}

void TQtPrinter::ApplySheet() {
  const QPageLayout::Orientation orientation = sheet_.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  printer_->setPageLayout(QPageLayout(PageSizeFor(*printer_, sheet_), orientation, QMarginsF(0, 0, 0, 0)));
  switch (sheet_.Duplex) {
    // Leaves whatever duplex mode the printer is already set to.
    case TPrinterDuplex::Unchanged: break;
    case TPrinterDuplex::Simplex: printer_->setDuplex(QPrinter::DuplexNone); break;
    case TPrinterDuplex::LongSide: printer_->setDuplex(QPrinter::DuplexLongSide); break;
    case TPrinterDuplex::ShortSide: printer_->setDuplex(QPrinter::DuplexShortSide); break;
  }
  sheetChanged_ = false;
}

TPrinterMargins TQtPrinter::MinimumMargins() const {
  if (printer_->outputFormat() != QPrinter::NativeFormat) return {};
  const QMarginsF m = QPageLayout(PageSizeFor(*printer_, sheet_),
                                  sheet_.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF())
                          .minimumMargins();
  const QMarginsF least = printer_->pageLayout().minimumMargins();
  auto twips = [](double a, double b) { return PointsToTwips(std::max(a, b)); };
  return {twips(m.left(), least.left()), twips(m.top(), least.top()), twips(m.right(), least.right()),
          twips(m.bottom(), least.bottom())};
}

void TQtPrinter::StartJob(const std::string& title) {
  printer_->setDocName(QString::fromStdString(title));
  // Applied before begin, because begin already opens the first page with the layout set by then.
  // For the same reason anyPage_ is cleared: StartPage must not ask for a new page the first time.
  ApplySheet();
  anyPage_ = false;
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    // Without a painter the other methods see that no job is open.
    painter_.reset();
    throw EError("Cannot initialize printer");
  }
}

TCanvas& TQtPrinter::StartPage() {
  if (!painter_) throw EError("No print job is open");
  if (anyPage_) {
    // The layout has to be in place before newPage, which starts the next sheet with it.
    if (sheetChanged_) ApplySheet();
    if (!printer_->newPage()) throw EError("The printer refused a new page");
  }
  anyPage_ = true;
  pageOpen_ = true;
  // 1440 twips make an inch: 11906 twips at 300 dpi give 2480 units, the fraction dropped. The
  // product is taken in 64 bits because at 480 dpi it would pass the 32-bit range above 4473924
  // twips.
  const int32_t width = static_cast<int32_t>(int64_t{sheet_.Width} * resolution_ / 1440);
  const int32_t height = static_cast<int32_t>(int64_t{sheet_.Height} * resolution_ / 1440);
  // The page painter draws on the printer itself: text stays text and
  // pictures images, in the page's units scaled to the device's.
  const double toDevice = static_cast<double>(printer_->resolution()) / resolution_;
  // The painter lives on from page to page, so without the reset the scales would multiply: a
  // factor of 2.5 would be 6.25 on the second page.
  painter_->resetTransform();
  painter_->scale(toDevice, toDevice);
  canvas_ = std::make_unique<TQtCanvas>(*painter_, TSize{std::max(width, 1), std::max(height, 1)});
  return *canvas_;
}

void TQtPrinter::EndPage() {
  if (!pageOpen_) return;
  pageOpen_ = false;
  // The reference StartPage returned dies here. The sheet itself is finished later, by the next
  // newPage or the painter's end.
  canvas_.reset();
}

void TQtPrinter::EndJob() {
  if (!painter_) return;
  // Drops the canvas first, as it draws through the painter about to be destroyed.
  EndPage();
  const bool ended = painter_->end();
  painter_.reset();
  if (!ended || printer_->printerState() == QPrinter::Error) throw EError("The printer could not complete the job");
  const QString part = printer_->outputFileName();
  if (part.endsWith(kPartSuffix)) {
    // sizeof counts the terminating zero, hence the minus one: "out.pdf.part" loses five
    // characters and gives "out.pdf".
    const QString target = part.left(part.size() - static_cast<int>(sizeof(kPartSuffix) - 1));
    if (std::rename(part.toStdString().c_str(), target.toStdString().c_str()) != 0) throw EError("Cannot write \"" + target.toStdString() + "\"");
  }
}

void TQtPrinter::AbortJob() {
  pageOpen_ = false;
  canvas_.reset();
  if (painter_) {
    // abort comes before end, so that closing the painter does not complete the job.
    printer_->abort();
    if (painter_->isActive()) painter_->end();
    painter_.reset();
  }
  // The suffix marks a file of PdfFile's making; an output file set by CreateSystemPrinter under
  // another name stays.
  if (printer_->outputFileName().endsWith(kPartSuffix)) QFile::remove(printer_->outputFileName());
}

std::unique_ptr<TPrinter> CreateSystemPrinter(const std::string& name, int32_t resolution, const std::string& outputFile) {
  std::unique_ptr<TQtPrinter> printer = TQtPrinter::SystemPrinter(name, resolution);
  // Sends the output to this file instead of the print queue, written directly under its final
  // name.
  if (printer && !outputFile.empty()) printer->Printer().setOutputFileName(QString::fromStdString(outputFile));
  return printer;
}

std::unique_ptr<TPrinter> CreateDefaultPrinter(int32_t resolution) { return TQtPrinter::DefaultPrinter(resolution); }

std::string DefaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

std::unique_ptr<TPrinter> CreatePdfFilePrinter(const std::string& fileName, int32_t resolution) {
  return TQtPrinter::PdfFile(fileName, resolution);
}

}  // namespace tavelmir
