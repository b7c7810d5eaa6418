// Bold over the whole main text of a long document, and its undo, through the
// edit entry and the after-change step as the Bold command runs them. Each
// should stay under 250 ms on the 1,800-page document.

#include <benchmark/benchmark.h>

#include "bench/LongEditDocument.h"
#include "editing/formatting/FormatOperations.h"

namespace {

using namespace tavelmir;

using bench::TLongDocument;

struct TBoldMainText {
  explicit TBoldMainText(int32_t pages) : d(pages) {
    RegisterFormatWorkers();
    format[csBold] = 1;
    d.Doc->GetMainTextRange(args.Range);
    args.CharFormat = &format;
  }
  ~TBoldMainText() { RegisterEditWorker(eoFormatText, nullptr); }
  void Bold() { ExecuteEdit(*d.Doc, eoFormatText, args); }

  TLongDocument d;
  TCharFormat format = MixedCharFormat();
  TEditArgs args;
};

void BM_BoldMainText(benchmark::State& state) {
  TBoldMainText b(static_cast<int32_t>(state.range(0)));
  TOperationManager& m = *OperationManagerOf(*b.d.Doc);
  const int32_t pages = b.d.Doc->PageCount();
  for (auto _ : state) {
    b.Bold();
    state.PauseTiming();
    m.Undo();
    m.ClearRedoHistory();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

void BM_UndoBoldMainText(benchmark::State& state) {
  TBoldMainText b(static_cast<int32_t>(state.range(0)));
  TOperationManager& m = *OperationManagerOf(*b.d.Doc);
  const int32_t pages = b.d.Doc->PageCount();
  for (auto _ : state) {
    state.PauseTiming();
    b.Bold();
    state.ResumeTiming();
    m.Undo();
    state.PauseTiming();
    m.ClearRedoHistory();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

BENCHMARK(BM_BoldMainText)->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));
BENCHMARK(BM_UndoBoldMainText)->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));

}  // namespace
