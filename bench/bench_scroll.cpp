// Scrolling the long test document (tools/mklongdoc) screen by screen from
// the first page to the last in a 1280 x 1024 window at 100 %: each screen is
// painted whole into the window's backing image, and past 90 % of the laid-out
// extent a quarter more pages are paginated, as the vertical bar does. The
// goal is under 16 ms a screen; the median and the worst are reported.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/WindowPaint.h"
#include "formats/LoadDocument.h"
#include "foundation/SharedManagers.h"
#include "platform/qt/QtCanvas.h"
#include "shell/core/DocumentScrolling.h"
#include "shell/core/ProgramServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 1024;

class TScrollWindow : public TDocumentWindow {
 public:
  int32_t ClientWidth() const override { return kWidth; }
  int32_t ClientHeight() const override { return kHeight; }
  bool IsViewBusy() const override { return false; }
  void SetScrollBars(TPoint, int32_t, int32_t) override {}
  void ScrollView(int32_t, int32_t) override {}
  void Redraw() override {}
  void HideTextCaret() override {}
  void RecreateCaret() override {}
  void ArrangeControls() override {}
  void DetachDocument() override {}
  TCanvas* BackingCanvas() override { return &Canvas; }
  TQtCanvas Canvas{TSize{kWidth, kHeight}};
};

class TScrollHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override {
    return std::make_unique<TScrollWindow>();
  }
};

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tavelmir_bench";
  static char* argv[] = {name, nullptr};
  static auto application = std::make_unique<QGuiApplication>(argc, argv);
}

int32_t LaidOutBottom(TDocument& doc) {
  TRect last;
  doc.GetPageRect(doc.PageCount() - 1, last);
  return last.Bottom;
}

void BM_ScrollLongDocument(benchmark::State& state) {
  EnsureGuiApplication();
  InstallHarnessServices();
  const std::string rtf = longdoc::MakeLongRtf(static_cast<int>(state.range(0)));
  TScrollHost host;
  std::vector<double> screens;
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDocument doc(TDocumentKind::Windowed, host);
    TDocOpeningOptions options;
    options.Source = TDocOpeningOptions::FromMemory;
    options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
    options.DataSize = static_cast<int32_t>(rtf.size());
    options.Format = 0;
    if (!LoadFrom(doc, options)) {
      state.SkipWithError("the long document did not load");
      return;
    }
    InstallLineBreaker(doc);
    doc.UpdatePageMetrics();
    doc.SetZoom(100);
    doc.Paginate(0, 8, 0);
    state.ResumeTiming();
    TCanvas& canvas = *doc.Window()->BackingCanvas();
    TWindowPainter painter(doc, canvas, {0, 0, kWidth, kHeight});
    for (int32_t y = 0;; y += kHeight) {
      const auto start = std::chrono::steady_clock::now();
      if (NeedsMorePages(y + kHeight, LaidOutBottom(doc), doc.Switch(TDocSwitch::AllPagesBuilt)))
        doc.Paginate(doc.PageCount(), doc.PageCount() + PagesToAdd(doc.PageCount()), doc.PageCount());
      const int32_t bottom = LaidOutBottom(doc);
      if (y >= bottom) break;
      doc.SetScrollPos({0, y});
      painter.Redraw();
      screens.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    pages = doc.PageCount();
  }
  std::sort(screens.begin(), screens.end());
  if (!screens.empty()) {
    state.counters["screens"] = static_cast<double>(screens.size());
    state.counters["median_ms"] = screens[screens.size() / 2];
    state.counters["worst_ms"] = screens.back();
  }
  state.counters["pages"] = pages;
}

BENCHMARK(BM_ScrollLongDocument)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
