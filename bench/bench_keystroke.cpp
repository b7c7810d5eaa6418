// One keystroke in a long document: a character typed, Backspace and Enter at
// the caret on a page in the middle, through the edit entry and the undo
// list's after-change step, painted into a real image the size of a
// 1280 x 1024 view. Two lengths show that the cost does not grow with the
// document. Typing and Backspace should stay under 2 ms, Enter under 5 ms;
// the median and the worst keystroke are reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Paragraph.h"
#include "document/view/ViewGeometry.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "foundation/services/SharedManagers.h"
#include "commandbars/core/HotKeyManager.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/window/DocumentKeys.h"

namespace {

using namespace tavelmir;

using bench::TLongDocument;

void RunKeystroke(benchmark::State& state, TEditOperationKind kind, uint8_t enter) {
  TLongDocument d(static_cast<int32_t>(state.range(0)));
  TMemory text;
  text.AppendByte(enter ? 13 : 'x');
  TEditArgs args;
  args.Stream = &text;
  // Backspace deletes the character before the caret.
  MakeDocPos(d.Doc->Caret.Paragraph, d.Doc->Caret.Offset - 1, args.Start);
  MakeDocPos(d.Doc->Caret.Paragraph, d.Doc->Caret.Offset, args.End);
  const int32_t pages = d.Doc->PageCount();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ExecuteEdit(*d.Doc, kind, args);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    d.TakeBack();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["full_redraws"] = d.Window().Redraws;
  bench::ReportMedianAndWorst(state, std::move(times));
}

void BM_TypeCharacter(benchmark::State& state) { RunKeystroke(state, eoTypeText, 0); }
void BM_Backspace(benchmark::State& state) { RunKeystroke(state, eoDelete, 0); }
void BM_Enter(benchmark::State& state) { RunKeystroke(state, eoTypeText, 1); }

// A key press through the document window's key path: the hot key manager,
// then typing as a code page byte through the edit entry and the repaint of
// the changed line, with the caret placed again; median and worst press.
void BM_KeyPressToCaret(benchmark::State& state) {
  TLongDocument d(static_cast<int32_t>(state.range(0)));
  THotKeyManager hotKeys;
  TDocumentKeys keys(*d.Doc, hotKeys);
  keys.InputCodePage = 1252;
  std::vector<double> presses;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!keys.KeyDown({0, 'X'})) keys.TypeText(U"x");
    d.Doc->CalcCaretPoint();
    presses.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    d.TakeBack();
    state.ResumeTiming();
  }
  state.counters["pages"] = d.Doc->PageCount();
  bench::ReportMedianAndWorst(state, std::move(presses));
}

BENCHMARK(BM_KeyPressToCaret)->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));

BENCHMARK(BM_TypeCharacter)->Arg(bench::Pages(900))->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));
BENCHMARK(BM_Backspace)->Arg(bench::Pages(900))->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(200));
BENCHMARK(BM_Enter)->Arg(bench::Pages(900))->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(100));

}  // namespace
