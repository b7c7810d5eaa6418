// Inserting the long test document (tools/mklongdoc, about 1,800 pages) as an
// RTF file into an empty document (under 1.5 s) and undoing it (under
// 0.5 s); re-applying a changed Normal style over the long document (under 1 s).

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchView.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/FileInsertion.h"
#include "editing/OperationManager.h"
#include "editing/fields/TableOfContents.h"
#include "formats/files/LoadDocument.h"
#include "foundation/fonts-styles/Styles.h"
#include "bench/BenchServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

// The long document as an RTF file in the temporary folder, removed at the
// benchmark's end, with the services the benchmark runs on.
struct TLongRtfFile {
  // The stream closes when the constructor ends, so the file is completely written before a
  // benchmark opens it. Rtf keeps the same text for the benchmark that loads from memory.
  TLongRtfFile() {
    bench::EnsureGuiApplication();
    // The clock count in the name keeps runs from sharing a file.
    Path = (std::filesystem::temp_directory_path() / ("tavelmir-bench-insert-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".rtf")).string();
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    Rtf = longdoc::MakeLongRtf(bench::Pages(1800));
    out.write(Rtf.data(), static_cast<std::streamsize>(Rtf.size()));
  }
  ~TLongRtfFile() { std::filesystem::remove(Path); }
  // TTarget has no services of its own and relies on these, so a benchmark must declare its
  // TLongRtfFile before its TTarget; the document is then destroyed while the services are still
  // up.
  bench::TBenchServices Services;
  std::string Path;
  std::string Rtf;
};

// An empty windowed document shown at 100 %.
struct TTarget {
  TTarget() {
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    Doc->InitNewDocument();
    Doc->SetZoom(100);
    OperationManagerOf(*Doc);
  }
  TOperationManager& Manager() { return *OperationManagerOf(*Doc); }
  bench::TBenchHost Host;
  std::unique_ptr<TDocument> Doc;
};

// Times reading and inserting the file together. The untimed undo empties the target again, so
// that each pass inserts into the same document.
void BM_InsertLongDocumentFile(benchmark::State& state) {
  TLongRtfFile file;
  TTarget target;
  for (auto _ : state) {
    if (!InsertDocumentFile(*target.Doc, file.Path, kDetectFormat)) return state.SkipWithError("the long document did not load");
    state.PauseTiming();
    // GetPartEnd gives the index of the last main paragraph, hence the + 1. It has to be read
    // before the undo takes the inserted text out.
    state.counters["paragraphs"] = target.Doc->GetPartEnd(tpMain) + 1;
    target.Manager().Undo();
    target.Manager().ClearRedoHistory();
    state.ResumeTiming();
  }
}

// Here the insertion is the untimed preparation, and only taking it back is measured.
void BM_UndoInsertLongDocumentFile(benchmark::State& state) {
  TLongRtfFile file;
  TTarget target;
  for (auto _ : state) {
    state.PauseTiming();
    if (!InsertDocumentFile(*target.Doc, file.Path, kDetectFormat)) return state.SkipWithError("the long document did not load");
    state.ResumeTiming();
    target.Manager().Undo();
    state.PauseTiming();
    target.Manager().ClearRedoHistory();
    state.ResumeTiming();
  }
}

// Unlike the other benchmarks, this one does not undo its edit: each pass restyles the document
// the previous pass left, and only the ExecuteEdit call is timed.
void BM_ReapplyChangedNormalStyle(benchmark::State& state) {
  TLongRtfFile file;
  TTarget target;
  if (!bench::LoadRtfText(*target.Doc, file.Rtf)) return state.SkipWithError("the long document did not load");
  target.Doc->Paginate(0, INT32_MAX, 0);
  // A negative index, for a list without the built-in style, falls back to the first style.
  const int32_t normal = std::max(0, target.Doc->StyleList().IndexOfBuiltIn(kBuiltInNormal));
  int32_t size = 22;
  for (auto _ : state) {
    state.PauseTiming();
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyleList = std::make_unique<TStyleList>(target.Doc.get(), &target.Doc->TabManager());
    // The list in force now: each change installs a new one.
    info->NewStyleList->Assign(target.Doc->StyleList());
    // Switches between two sizes so that each pass differs from the one before: 26, then 22, then
    // 26 over three passes. With a fixed size, later passes would change nothing.
    size = size == 22 ? 26 : 22;
    info->NewStyleList->Item(normal).CharFormat[csSize] = size;
    info->ListChanged = true;
    info->ChangedStyles = {normal};
    TEditArgs args;
    // Only a plain pointer is handed over; info keeps ownership and lives to the end of the pass,
    // beyond both the edit and the clearing of the history.
    args.Record = info.get();
    args.Range.End.Paragraph = target.Doc->GetPartEnd(tpMain);
    state.ResumeTiming();
    ExecuteEdit(*target.Doc, eoChangeStyleList, args);
    state.PauseTiming();
    // Drops the undo entry instead of running it, so the history does not grow while the new style
    // list stays in force.
    target.Manager().ClearUndoHistory();
    state.ResumeTiming();
  }
  state.counters["pages"] = target.Doc->PageCount();
}

// The iteration counts are fixed, since a pass over the long document is costly; the smoke run
// lowers each to one.
BENCHMARK(BM_InsertLongDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));
BENCHMARK(BM_UndoInsertLongDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));
BENCHMARK(BM_ReapplyChangedNormalStyle)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));

}  // namespace
