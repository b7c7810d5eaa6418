// Scrolling the long test document (tools/mklongdoc) screen by screen from
// the first page to the last in a 1280 x 1024 window at 100 %: each screen is
// painted whole into the window's backing image, and past 90 % of the laid-out
// extent a quarter more pages are paginated, a few pages a screen, as the
// vertical bar does. The first screen is painted before the timing, as the
// window shows it on opening (and the first paint of the process loads the
// font database and the faces). The goal is under 16 ms a screen; the median
// and the worst are reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <vector>

#include "bench/BenchView.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/WindowPaint.h"
#include "formats/files/LoadDocument.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/window/DocumentScrolling.h"
#include "bench/BenchServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

using bench::EnsureGuiApplication;
using bench::TBenchHost;
constexpr int32_t kWidth = bench::kViewWidth;
constexpr int32_t kHeight = bench::kViewHeight;

int32_t LaidOutBottom(TDocument& doc) {
  TRect last;
  doc.GetPageRect(doc.PageCount() - 1, last);
  return last.Bottom;
}

void BM_ScrollLongDocument(benchmark::State& state) {
  EnsureGuiApplication();
  bench::TBenchServices services;
  const std::string rtf = longdoc::MakeLongRtf(static_cast<int>(state.range(0)));
  TBenchHost host;
  std::vector<double> screens;
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDocument doc(TDocumentKind::Windowed, host);
    if (!bench::LoadForBenchmark(state, doc, rtf)) return;
    doc.SetZoom(100);
    doc.Paginate(0, 8, 0);
    TCanvas& canvas = *doc.Window()->BackingCanvas();
    TWindowPainter painter(doc, canvas, {0, 0, kWidth, kHeight});
    doc.SetScrollPos({0, 0});
    painter.Redraw();
    state.ResumeTiming();
    TPaginationAhead ahead;
    for (int32_t y = kHeight;; y += kHeight) {
      const auto start = std::chrono::steady_clock::now();
      const int more = ahead.PagesNow(y + kHeight, LaidOutBottom(doc), doc.PageCount(),
                                      doc.Switch(TDocSwitch::AllPagesBuilt));
      if (more > 0) doc.Paginate(doc.PageCount(), doc.PageCount() + more - 1, doc.PageCount());
      const int32_t bottom = LaidOutBottom(doc);
      if (y >= bottom) break;
      doc.SetScrollPos({0, y});
      painter.Redraw();
      screens.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    pages = doc.PageCount();
  }
  state.counters["screens"] = static_cast<double>(screens.size());
  bench::ReportMedianAndWorst(state, std::move(screens));
  state.counters["pages"] = pages;
}

BENCHMARK(BM_ScrollLongDocument)->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
