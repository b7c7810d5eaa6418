// Replace All of "the" over the whole long test document (tools/mklongdoc,
// about 1,800 pages) from its start: a restart question at the end is
// answered No by a scripted message box. One Undo must give the text back
// (checked after the timing). The goal is under 0.5 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchView.h"
#include "bench/LongDocumentText.h"
#include "commandbars/core/FindReplaceEngine.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/OperationManager.h"
#include "formats/files/LoadDocument.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "bench/BenchServices.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir;

using bench::DocumentText;

void BM_ReplaceAllInLongDocument(benchmark::State& state) {
  bench::EnsureGuiApplication();
  bench::TBenchServices services;
  const std::string rtf = longdoc::MakeLongRtf(static_cast<int>(state.range(0)));
  bench::TBenchHost host;
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  int32_t replaced = 0, pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDocument doc(TDocumentKind::Windowed, host);
    if (!bench::LoadRtfText(doc, rtf)) {
      state.SkipWithError("the long document did not load");
      break;
    }
    InstallLineBreaker(doc);
    doc.UpdatePageMetrics();
    doc.SetZoom(100);
    doc.PaginateAll();
    pages = doc.PageCount();
    const std::string before = DocumentText(doc);
    doc.SetSelection(0, 0, 0, 0);
    TFindReplaceEngine engine;
    dialog.Click(mbNo);  // no restart from the start
    dialog.Click(mbOK);  // the count
    state.ResumeTiming();
    replaced = engine.ReplaceAll(doc, "the", "a");
    state.PauseTiming();
    OperationManagerOf(doc)->Undo();
    if (DocumentText(doc) != before) state.SkipWithError("one Undo did not give the text back");
    state.ResumeTiming();
  }
  InstallMessageBoxes(nullptr);
  state.counters["replaced"] = replaced;
  state.counters["pages"] = pages;
}

BENCHMARK(BM_ReplaceAllInLongDocument)->Arg(bench::Pages(1800))->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
