// AutoCorrect behind a typed separator in a long document: every rule that
// typing runs, looking at the word before the caret on a page in the middle
// and scanning the whole English replacement list, with nothing to correct
// (the usual case). It should stay under 0.2 ms; the median and the worst
// run are reported.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "editing/Operation.h"
#include "language/AutoCorrectAtCaret.h"
#include "language/AutoCorrectLists.h"

namespace {

using namespace tavelmir;

void BM_AutoCorrectAfterASeparator(benchmark::State& state) {
  bench::TLongDocument d(static_cast<int32_t>(state.range(0)));
  AutoCorrectManager().GetOptions(0x0409);  // the lists are made once per language
  const TCaretPos caret = d.Doc->Caret;
  std::vector<double> times;
  for (auto _ : state) {
    TOperation operation(*d.Doc, 0);
    TEditChangeInfo change;
    TCaretPos position = caret;
    const auto start = std::chrono::steady_clock::now();
    AutocorrectAtCaret(*d.Doc, position, TypedCharRules(*d.Doc, ' ', position), change, operation, 0x0409, 2);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!operation.IsEmpty()) state.SkipWithError("the text at the caret was corrected");
  }
  bench::ReportMedianAndWorst(state, std::move(times));
}
BENCHMARK(BM_AutoCorrectAfterASeparator)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
