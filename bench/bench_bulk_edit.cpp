// Whole-document edits on the long test document (tools/mklongdoc, about
// 1,800 pages), through the edit entry and the undo list's after-change step:
// select all and delete, its undo (each under 250 ms), and pasting 10 MB of
// plain text without line ends as one typing insert (under 1 s).

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>

#include "bench/BenchView.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "formats/files/LoadDocument.h"
#include "bench/BenchServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

// The long document, loaded and paginated in a window-sized view.
struct TLongDocument {
  // Loaded stays false when the text does not load, and the document is then left without zoom,
  // pagination or operation manager, so each benchmark checks it before touching anything else.
  TLongDocument() {
    bench::EnsureGuiApplication();
    const std::string rtf = longdoc::MakeLongRtf(bench::Pages(1800));
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    Loaded = bench::LoadRtfText(*Doc, rtf);
    if (!Loaded) return;
    Doc->SetZoom(100);
    // Laying out the whole length here keeps the first full pagination out of the timed loops.
    Doc->Paginate(0, INT32_MAX, 0);
    OperationManagerOf(*Doc);
  }
  // Runs from the first character to the last main paragraph's TextLength, which takes in its end
  // mark. The end is read from the document as it stands, so the deleted text must be back before
  // the next call.
  TEditArgs WholeText() const {
    TEditArgs args;
    const int32_t last = Doc->GetPartEnd(tpMain);
    MakeDocPos(0, 0, args.Start);
    MakeDocPos(last, Doc->Paragraph(last).TextLength(), args.End);
    return args;
  }
  TOperationManager& Manager() { return *OperationManagerOf(*Doc); }

  // Members go in reverse order: the document first, then the host it was given, and the services
  // last. Keep this order when adding members.
  bench::TBenchServices Services;
  bench::TBenchHost Host;
  std::unique_ptr<TDocument> Doc;
  bool Loaded = false;
};

// Only the delete is timed. Every pass needs the full text again, so the undo runs with the clock
// stopped, and clearing the redo list keeps undone deletes from piling up between passes.
void BM_DeleteWholeText(benchmark::State& state) {
  TLongDocument d;
  if (!d.Loaded) return state.SkipWithError("the long document did not load");
  const int32_t pages = d.Doc->PageCount();
  for (auto _ : state) {
    ExecuteEdit(*d.Doc, eoDelete, d.WholeText());
    state.PauseTiming();
    d.Manager().Undo();
    d.Manager().ClearRedoHistory();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

// The mirror of BM_DeleteWholeText: the delete is untimed preparation and only the undo counts.
void BM_UndoDeleteWholeText(benchmark::State& state) {
  TLongDocument d;
  if (!d.Loaded) return state.SkipWithError("the long document did not load");
  for (auto _ : state) {
    state.PauseTiming();
    ExecuteEdit(*d.Doc, eoDelete, d.WholeText());
    state.ResumeTiming();
    d.Manager().Undo();
    state.PauseTiming();
    d.Manager().ClearRedoHistory();
    state.ResumeTiming();
  }
  state.counters["pages"] = d.Doc->PageCount();
}

void BM_PasteTenMegabytesOfPlainText(benchmark::State& state) {
  TLongDocument d;
  if (!d.Loaded) return state.SkipWithError("the long document did not load");
  TMemory text;
  static const char* const words[] = {"pasted ", "text ", "without ", "any ", "line ", "end "};
  uint32_t seed = 11;
  // The fixed seed gives the same text on every run. Whole words are added until the limit is
  // reached, so the text may pass it by a few bytes; the smoke run's limit is 10485760 / 100 + 1 =
  // 104858.
  while (text.Size < bench::Scaled(10 * 1024 * 1024)) {
    seed = seed * 1664525u + 1013904223u;
    const char* word = words[(seed >> 8) % 6];
    text.AppendBytes(word, static_cast<int32_t>(std::char_traits<char>::length(word)));
  }
  TEditArgs args;
  args.Stream = &text;
  for (auto _ : state) {
    state.PauseTiming();
    // The caret goes back to the same middle paragraph before each paste, wherever the last paste
    // and its undo left it.
    d.Doc->CancelSelection();
    d.Doc->Caret = TCaretPos{};
    d.Doc->Caret.Paragraph = d.Doc->GetPartEnd(tpMain) / 2;
    state.ResumeTiming();
    ExecuteEdit(*d.Doc, eoTypeText, args);
    state.PauseTiming();
    d.Manager().Undo();
    d.Manager().ClearRedoHistory();
    state.ResumeTiming();
  }
  // Uses the real size of the text, not the nominal 10 MB, so the reported rate matches what was
  // inserted.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.Size);
}

BENCHMARK(BM_DeleteWholeText)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));
BENCHMARK(BM_UndoDeleteWholeText)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));
BENCHMARK(BM_PasteTenMegabytesOfPlainText)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));

}  // namespace
