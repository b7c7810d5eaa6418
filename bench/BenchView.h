#pragma once

// What the view benchmarks share: a document window of a fixed 1280 x 1024
// view painting into a real image, its host, and the offscreen Qt
// application the image needs.

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "formats/files/LoadDocument.h"
#include "platform/qt/QtCanvas.h"

namespace tavelmir::bench {

inline constexpr int32_t kViewWidth = 1280;
inline constexpr int32_t kViewHeight = 1024;

class TBenchWindow : public TDocumentWindow {
 public:
  int32_t ClientWidth() const override { return kViewWidth; }
  int32_t ClientHeight() const override { return kViewHeight; }
  bool IsViewBusy() const override { return false; }
  void SetScrollBars(TPoint, int32_t, int32_t) override {}
  void ScrollView(int32_t, int32_t) override {}
  void Redraw() override { ++Redraws; }
  void HideTextCaret() override {}
  void RecreateCaret() override {}
  void ArrangeControls() override {}
  void DetachDocument() override {}
  TCanvas* BackingCanvas() override { return &Canvas; }
  TQtCanvas Canvas{TSize{kViewWidth, kViewHeight}};
  int Redraws = 0;
};

class TBenchHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override { return std::make_unique<TBenchWindow>(); }
};

// Loads RTF text into a document and gives it the program's line breaker
// and page metrics; false when the text does not load.
inline bool LoadRtfText(TDocument& doc, const std::string& rtf) {
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
  options.DataSize = static_cast<int32_t>(rtf.size());
  options.Format = 0;
  if (!LoadFrom(doc, options)) return false;
  InstallLineBreaker(doc);
  doc.UpdatePageMetrics();
  return true;
}

// LoadRtfText for a benchmark: false, with the benchmark skipped and told
// why, when the text does not load.
inline bool LoadForBenchmark(benchmark::State& state, TDocument& doc, const std::string& rtf) {
  if (LoadRtfText(doc, rtf)) return true;
  state.SkipWithError("the long document did not load");
  return false;
}

// A widget application, so that benchmarks of the document window run in
// the same program as those of bare images.
// The application of the benchmarks that paint, made on first use and ended
// by the benchmarks' main before Qt's own globals go.
inline std::unique_ptr<QApplication>& GuiApplication() {
  static std::unique_ptr<QApplication> application;
  return application;
}

inline void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tavelmir_bench";
  static char* argv[] = {name, nullptr};
  GuiApplication() = std::make_unique<QApplication>(argc, argv);
}

// Per-step times in milliseconds: their median and the worst, as counters.
inline void ReportMedianAndWorst(benchmark::State& state, std::vector<double> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["worst_ms"] = times.back();
}

}  // namespace tavelmir::bench
