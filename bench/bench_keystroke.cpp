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

#include "bench/BenchView.h"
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
#include "commandbars/core/HotKeyManager.h"
#include "shell/core/CharacterTables.h"
#include "shell/core/DocumentKeys.h"

namespace {

using namespace tavelmir;

using bench::EnsureGuiApplication;
using bench::TBenchHost;
using bench::TBenchWindow;

const char* const kWords[] = {"the", "keystroke", "of", "a", "writer", "lands", "in", "one", "line",
                              "and", "only", "that", "line", "is", "painted", "again"};

struct TLongDocument {
  explicit TLongDocument(int32_t pages) {
    EnsureGuiApplication();
    InitializeCharacterTables(1033);
    InitFormatDefaults();
    CreateSharedManagers();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    InstallLineBreaker(*Doc);
    InstallPageGrid(*Doc);
    Doc->Paragraph(0).ClearContent();
    // A sample gives the paragraphs a page holds; then the whole length at once.
    uint32_t seed = 7;
    AddParagraphs(200, seed);
    Doc->PaginateAll();
    const int64_t needed = int64_t{pages} * 200 / std::max(Doc->PageCount(), 1) + 1;
    AddParagraphs(static_cast<int32_t>(needed) - 200, seed);
    Doc->UpdateSectionPixelMetrics();
    Doc->UpdatePageMetrics();
    Doc->FreePages();
    Doc->Paginate(0, INT32_MAX, 0);
    Doc->ViewLayout().LayoutPageGrid(*Doc);
    // The caret in the middle of a line on the middle page, the page in view.
    const TPage& page = *Doc->Pages[static_cast<size_t>(Doc->PageCount() / 2)];
    const int32_t paragraph = page.Paragraphs.front().Paragraph->Index + 1;
    Doc->Caret = TCaretPos{};
    Doc->Caret.Paragraph = paragraph;
    Doc->Caret.Offset = 30;
    Doc->LocatePosition(Doc->Caret, 0);
    TRect rect;
    Doc->GetPageRect(page.PageIndex, rect);
    Doc->SetScrollPos({0, rect.Top});
    Window().Redraw();
    OperationManagerOf(*Doc);
  }
  void AddParagraphs(int32_t count, uint32_t& seed) {
    for (int32_t i = 0; i < count; ++i) {
      const bool first = Doc->ParagraphCount() == 1 && Doc->Paragraph(0).TextLength() == 0;
      TParagraph& p = first ? Doc->Paragraph(0) : Doc->AppendParagraph(tpMain);
      p.AppendSlot(csSize, 22);
      for (int w = 0; w < 90; ++w) {
        seed = seed * 1664525u + 1013904223u;
        p.AppendText(kWords[(seed >> 8) % (sizeof kWords / sizeof kWords[0])]);
        p.AppendChar(' ');
      }
      p.AppendCode(tcParagraphEnd);
      p.NormalizeRuns();
    }
  }
  ~TLongDocument() {
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoDelete, nullptr);
    RegisterEditWorker(eoReplace, nullptr);
    RegisterEditWorker(eoMoveText, nullptr);
    Doc.reset();
    FreeSharedManagers();
  }
  TBenchWindow& Window() { return static_cast<TBenchWindow&>(*Doc->Window()); }
  // Puts the document back as it was before the measured keystroke.
  void TakeBack() {
    TOperationManager& m = *OperationManagerOf(*Doc);
    m.Undo();
    m.ClearRedoHistory();
  }

  TBenchHost Host;
  std::unique_ptr<TDocument> Doc;
};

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

BENCHMARK(BM_KeyPressToCaret)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK(BM_TypeCharacter)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Backspace)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Enter)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
