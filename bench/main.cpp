// The benchmarks' main: Google Benchmark's own, then the painting
// benchmarks' application ends while Qt is still whole, so that it frees
// the font database it built.

#include <benchmark/benchmark.h>

#include "bench/BenchView.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavelmir::bench::GuiApplication().reset();
  return 0;
}
