// An Enter at page 10 of a 1,800-page document, then the frame's background
// pagination, a page a call as the idle slices add them, until every later
// page is placed again. Goal: 50 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <vector>

#include "bench/LongEditDocument.h"
#include "foundation/Memory.h"

namespace {

using namespace tavelmir;

void BM_RepaginateAfterEdit(benchmark::State& state) {
  bench::TLongDocument d(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  TMemory text;
  text.AppendByte(13);
  TEditArgs args;
  args.Stream = &text;
  MakeDocPos(d.Doc->Caret.Paragraph, d.Doc->Caret.Offset, args.Start);
  args.End = args.Start;
  std::vector<double> times;
  int64_t calls = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ExecuteEdit(*d.Doc, eoTypeText, args);
    while (!d.Doc->Switch(TDocSwitch::AllPagesBuilt)) {
      const int32_t count = d.Doc->PageCount();
      d.Doc->Paginate(count, count, count);
      d.Doc->SetScrollPos(d.Doc->ScrollPos);
      ++calls;
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    d.TakeBack();
    d.Doc->Paginate(0, INT_MAX, 0);
    state.ResumeTiming();
  }
  state.counters["pages"] = d.Doc->PageCount();
  state.counters["idle_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  bench::ReportMedianAndWorst(state, std::move(times));
}

}  // namespace

BENCHMARK(BM_RepaginateAfterEdit)->Args({bench::Pages(1800), bench::Pages(9)})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(20));
