#pragma once

// A printer for tests: records set-ups, jobs and pages (each page's calls on
// a recording canvas) and fails where a test asks it to.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/Printer.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {

class TFakePrinter : public TPrinter {
 public:
  struct TPrintedSide {
    TPrinterSheet Sheet;
    std::unique_ptr<TRecordingCanvas> Canvas;
  };

  std::string PrinterName = "Fake";
  int32_t Dpi = 96;
  TPrinterMargins Minimum;
  // Throws at the start of that job or page (counted from 0), -1 never.
  int32_t FailJob = -1;
  int32_t FailPage = -1;

  std::vector<TPrintedSide> Sides;
  int32_t Jobs = 0, EndedJobs = 0, AbortedJobs = 0;

  std::string Name() const override { return PrinterName; }
  int32_t Resolution() const override { return Dpi; }
  std::vector<TPaperSize> PaperSizes() const override { return {{12240, 15840}, {11906, 16838}}; }
  void SetUpSheet(const TPrinterSheet& sheet) override { sheet_ = sheet; }
  TPrinterMargins MinimumMargins() const override { return Minimum; }
  void StartJob(const std::string&) override {
    if (Jobs++ == FailJob) throw EError("Cannot initialize printer");
  }
  TCanvas& StartPage() override {
    if (static_cast<int32_t>(Sides.size()) == FailPage) throw EError("The printer is out of paper");
    const TSize size{static_cast<int32_t>(int64_t{sheet_.Width} * Dpi / 1440),
                     static_cast<int32_t>(int64_t{sheet_.Height} * Dpi / 1440)};
    Sides.push_back({sheet_, std::make_unique<TRecordingCanvas>(size)});
    return *Sides.back().Canvas;
  }
  void EndPage() override {}
  void EndJob() override { ++EndedJobs; }
  void AbortJob() override { ++AbortedJobs; }

 private:
  TPrinterSheet sheet_;
};

}  // namespace tavelmir
