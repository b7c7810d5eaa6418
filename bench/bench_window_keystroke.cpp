// A keystroke in the real document window: a key event sent to the text area
// of a 1,800-page document, the caret on page 1,000, through the hot key
// manager and the typing edit, the changed lines painted into the backing
// image and the text area shown again with the caret overlay. The goal is
// under 5 ms a key (median); the median and the worst key are reported.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchForm.h"
#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "shell/DocumentForm.h"

namespace {

using namespace tavelmir;

void BM_WindowKeyToRepaintedCaret(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::TFormHost host;
  bench::TLongDocument d(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), &host);
  TDocumentForm& form = bench::ShowAtCaret(d);
  int paints = 0;
  form.OnPainted = [&] { ++paints; };

  std::vector<double> keys;
  int unpainted = 0;
  for (auto _ : state) {
    const int before = paints;
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&form.TextArea(), &press);
    // The text area's paint: the backing image and the caret over it.
    QApplication::processEvents();
    keys.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    unpainted += paints == before;
    state.PauseTiming();
    d.TakeBack();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["pages"] = d.Doc->PageCount();
  state.counters["caret_page"] = d.Doc->Caret.Page + 1;
  state.counters["keys_unpainted"] = unpainted;
  bench::ReportMedianAndWorst(state, std::move(keys));
}

BENCHMARK(BM_WindowKeyToRepaintedCaret)->Args({bench::Pages(1800), bench::Pages(999)})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));

}  // namespace
