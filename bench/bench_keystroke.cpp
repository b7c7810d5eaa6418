// One keystroke in a long document: a character typed, Backspace and Enter at
// the caret on a page in the middle, through the edit entry and the undo
// list's after-change step, painted into a real image the size of a
// 1280 x 1024 view. Two lengths show that the cost does not grow with the
// document. Typing and Backspace should stay under 2 ms, Enter under 5 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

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
#include "foundation/SharedManagers.h"
#include "shell/core/CharacterTables.h"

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
  for (auto _ : state) {
    ExecuteEdit(*d.Doc, kind, args);
    state.PauseTiming();
    d.TakeBack();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["full_redraws"] = d.Window().Redraws;
}

void BM_TypeCharacter(benchmark::State& state) { RunKeystroke(state, eoTypeText, 0); }
void BM_Backspace(benchmark::State& state) { RunKeystroke(state, eoDelete, 0); }
void BM_Enter(benchmark::State& state) { RunKeystroke(state, eoTypeText, 1); }

BENCHMARK(BM_TypeCharacter)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Backspace)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Enter)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
