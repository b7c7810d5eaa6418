// A table of contents of 200 headings in the long document: the headings'
// bookmarks, the entries, the styles and the page references, pagination of
// the whole document included, as one edit. The goal is under 2 s.

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>

#include "bench/BenchView.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "editing/fields/TableOfContents.h"
#include "formats/files/LoadDocument.h"
#include "bench/BenchServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

constexpr int32_t kHeadings = 200;

void BM_TableOfContents(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::TBenchServices services;
  const std::string rtf = longdoc::MakeLongRtf(bench::Pages(1800));
  bench::TBenchHost host;
  int32_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDocument doc(TDocumentKind::Windowed, host);
    if (!bench::LoadForBenchmark(state, doc, rtf)) return;
    doc.PaginateAll();
    // The chapters, and a paragraph in the middle of each as a second
    // heading of the same level, up to 200.
    const int32_t heading = doc.StyleList().IndexOfBuiltIn(1);
    int32_t marked = 0;
    for (int32_t p = 0; p < doc.ParagraphCount() && marked < kHeadings; ++p)
      if (doc.Paragraph(p).Format[psStyle] == heading) ++marked;
    for (int32_t p = longdoc::kParagraphsPerChapter / 2; p < doc.ParagraphCount() && marked < kHeadings;
         p += longdoc::kParagraphsPerChapter) {
      if (doc.Paragraph(p).Format[psStyle] == heading) continue;
      doc.Paragraph(p).Format[psStyle] = heading;
      ++marked;
    }
    doc.PaginateAll();
    doc.Caret = TCaretPos{};
    TTocOptions toc;
    toc.Levels = 1;
    TEditArgs args;
    args.Record = &toc;
    state.ResumeTiming();
    ExecuteEdit(doc, eoInsertTableOfContents, args);
    state.PauseTiming();
    if (!OperationManagerOf(doc)->CanUndo()) {
      state.SkipWithError("no table of contents was made");
      return;
    }
    pages = doc.PageCount();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["headings"] = kHeadings;
}
BENCHMARK(BM_TableOfContents)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));

}  // namespace
