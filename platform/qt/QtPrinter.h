#pragma once

// The printer over Qt PrintSupport: a system printer (CUPS) or a PDF file.
// Each sheet side is drawn into an image at the printer's resolution and
// sent as one picture, so that printing uses exactly the pixel rules of the
// screen's canvas.

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>

#include "platform/Printer.h"
#include "platform/qt/QtCanvas.h"

namespace tavelmir {

class TQtPrinter : public TPrinter {
 public:
  // A printer known to the system; throws EError when there is none of that name.
  static std::unique_ptr<TQtPrinter> SystemPrinter(const std::string& name, int32_t resolution = 300);
  // The system's default printer, or null.
  static std::unique_ptr<TQtPrinter> DefaultPrinter(int32_t resolution = 300);
  // A PDF file written when the job ends.
  static std::unique_ptr<TQtPrinter> PdfFile(const std::string& fileName, int32_t resolution = 300);
  ~TQtPrinter() override;

  std::string Name() const override;
  int32_t Resolution() const override { return resolution_; }
  std::vector<TPaperSize> PaperSizes() const override;
  void SetUpSheet(const TPrinterSheet& sheet) override;
  TPrinterMargins MinimumMargins() const override;
  void StartJob(const std::string& title) override;
  TCanvas& StartPage() override;
  void EndPage() override;
  void EndJob() override;
  void AbortJob() override;

  QPrinter& Printer() { return *printer_; }

 private:
  TQtPrinter(std::unique_ptr<QPrinter> printer, int32_t resolution);
  void ApplySheet();

  std::unique_ptr<QPrinter> printer_;
  int32_t resolution_;
  TPrinterSheet sheet_;
  bool sheetChanged_ = true;
  std::unique_ptr<QPainter> painter_;
  bool pageOpen_ = false;
  bool anyPage_ = false;
  std::unique_ptr<TQtCanvas> canvas_;
};

}  // namespace tavelmir
