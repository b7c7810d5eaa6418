// The frame's background pagination of the long test document (tools/mklongdoc),
// a page a call as the idle slices add them, against one batch over the same
// document. Linear work keeps the two within a small factor at every length.

#include <benchmark/benchmark.h>

#include <climits>
#include <ctime>
#include <string>

#include "bench/BenchServices.h"
#include "bench/BenchView.h"
#include "document/model/Document.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

enum class TPaginationRun { PageByPage, OneBatch };

void Paginate(benchmark::State& state, TPaginationRun run) {
  bench::EnsureGuiApplication();
  bench::TBenchServices services;
  const std::string rtf = longdoc::MakeLongRtf(static_cast<int>(state.range(0)));
  bench::TBenchHost host;
  int32_t pages = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDocument doc(TDocumentKind::Windowed, host);
    if (!bench::LoadForBenchmark(state, doc, rtf)) return;
    doc.SetZoom(100);
    doc.Paginate(0, 0, 0);
    state.ResumeTiming();
    const double start = CpuSeconds();
    if (run == TPaginationRun::OneBatch) {
      doc.Paginate(0, INT_MAX, 0);
    } else {
      // What each idle slice of the frame does, one page a call.
      while (!doc.Switch(TDocSwitch::AllPagesBuilt)) {
        const int32_t count = doc.PageCount();
        doc.Paginate(count, count, count);
        doc.SetScrollPos(doc.ScrollPos);
      }
    }
    cpu += CpuSeconds() - start;
    pages = doc.PageCount();
  }
  state.counters["pages"] = pages;
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_BackgroundPagination(benchmark::State& state) { Paginate(state, TPaginationRun::PageByPage); }
void BM_BatchPagination(benchmark::State& state) { Paginate(state, TPaginationRun::OneBatch); }

}  // namespace

// 1,800 pages are the 8 MB test document, 14,400 about 64 MB.
BENCHMARK(BM_BackgroundPagination)->Arg(bench::Pages(1800))->Arg(bench::Pages(14400))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BatchPagination)->Arg(bench::Pages(1800))->Arg(bench::Pages(14400))->Unit(benchmark::kMillisecond)->Iterations(1);
