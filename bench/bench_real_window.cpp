// A keystroke in the document window on a real X server: a key event at page
// 1,000 of a 1,800-page document through the edit, the relayout and the
// repaint, until the server has the pixels (a round trip after the flush).
// Needs an X display (QT_QPA_PLATFORM=xcb, DISPLAY set, e.g. under Xvfb);
// elsewhere it reports why it measured nothing. Goal: median 1.5 ms, worst 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "bench/BenchForm.h"
#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "shell/DocumentForm.h"

namespace {

using namespace tavelmir;

// Waits until the X server has handled every request sent so far.
void RoundTrip(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void BM_RealWindowKey(benchmark::State& state) {
  bench::EnsureGuiApplication();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) {
    state.SkipWithError("no X display: run under Xvfb with QT_QPA_PLATFORM=xcb and DISPLAY set");
    for (auto _ : state) {
    }
    return;
  }
  xcb_connection_t* connection = x11->connection();
  bench::TFormHost host;
  bench::TLongDocument d(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), &host);
  TDocumentForm& form = bench::ShowAtCaret(d);
  RoundTrip(connection);

  std::vector<double> keys;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&form.TextArea(), &press);
    QApplication::processEvents();
    RoundTrip(connection);
    keys.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    d.TakeBack();
    QApplication::processEvents();
    RoundTrip(connection);
    state.ResumeTiming();
  }
  state.counters["pages"] = d.Doc->PageCount();
  state.counters["caret_page"] = d.Doc->Caret.Page + 1;
  bench::ReportMedianAndWorst(state, std::move(keys));
}

BENCHMARK(BM_RealWindowKey)->Args({bench::Pages(1800), bench::Pages(999)})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));

}  // namespace
