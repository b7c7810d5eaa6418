// Laying out and paginating a long document: about a hundred words to a
// paragraph in mixed fonts, sizes and bold or italic runs, with headings that
// keep with the next paragraph and widow control. Two lengths show whether
// the work grows linearly (compare the time per paragraph).

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "language/HyphenationData.h"
#include "platform/fake/FakeFixedFont.h"
#include "LongDocumentText.h"
#include "bench/BenchServices.h"

namespace {

using namespace tavelmir;

using bench::kWords;
using bench::Next;

int64_t Fill(TDocument& doc, TFontManager& fonts, int32_t paragraphs) {
  int64_t total = 0;
  // Faces the fake font system has, so that each is a font of its own.
  const int32_t faces[] = {fonts.RegisterFont("Times New Roman", kMixed, 0, false),
                           fonts.RegisterFont("Arial", kMixed, 0, false),
                           fonts.RegisterFont("Courier New", kMixed, 0, false)};
  uint32_t seed = 12345;
  for (int32_t i = 0; i < paragraphs; ++i) {
    TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
    if (i == 0) p.ClearContent();
    p.Format = FormatDefaults().Par;
    const bool heading = i % 25 == 0;
    p.Format[psKeepNext] = heading ? 1 : 0;
    p.Format[psWidowControl] = 1;
    p.Format[psSpaceAfter] = 120;
    p.AppendSlot(csSize, heading ? 28 : 20 + 2 * static_cast<int32_t>(Next(seed) % 3));
    const int32_t words = heading ? 6 : 100;
    total += words;
    bench::AppendWords(p, words, faces, seed);
    p.AppendCode(tcParagraphEnd);
    // Normalised once, as a loaded document is, so that every iteration
    // measures layout and pagination alone.
    p.NormalizeRuns();
  }
  return total;
}

// Each iteration lays the whole document out afresh and paginates it.
void TimeLayOutAndPaginate(benchmark::State& state, TDocument& doc) {
  for (auto _ : state) {
    state.PauseTiming();
    doc.Pages.clear();
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).ClearLayout();
    state.ResumeTiming();
    doc.Paginate(0, INT_MAX, 0);
  }
  const auto paragraphs = static_cast<double>(state.range(0));
  state.counters["pages"] = doc.PageCount();
  state.counters["paragraphs"] = paragraphs;
  state.counters["paragraphs_per_s"] = benchmark::Counter(paragraphs, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LayOutAndPaginate(benchmark::State& state) {
  const auto paragraphs = static_cast<int32_t>(state.range(0));
  bench::TBenchServices services;
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TDocument doc;
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
  const int64_t words = Fill(doc, fonts, paragraphs);
  TimeLayOutAndPaginate(state, doc);
  state.counters["words"] = static_cast<double>(words);
}

// The same with automatic hyphenation over the shipped data (the program's,
// one folder up from the benchmarks): the goal stays half a second for the
// long document.
void BM_LayOutAndPaginateHyphenated(benchmark::State& state) {
  const std::string data = InstalledDataPath(std::string("../") + kHyphenationFileName);
  const auto paragraphs = static_cast<int32_t>(state.range(0));
  bench::TBenchServices services;
  ConfigureHyphenation({data, nullptr, nullptr});
  // The language's data is read once per run, before the timing.
  if (!GetHyphManager().FileOpen() || !GetHyphManager().GetLanguageData(1033).HasData) {
    state.SkipWithError("the build made no Hyphenation.dat");
    ConfigureHyphenation({});
    return;
  }
  TDataHyphenator hyphenator;
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TDocument doc;
  doc.Hyphenation.Automatic = 1;
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, &hyphenator));
  Fill(doc, fonts, paragraphs);
  TimeLayOutAndPaginate(state, doc);
  int64_t hyphenated = 0;
  for (const auto& page : doc.Pages)
    for (const TParLine* line : page->Lines) hyphenated += line && line->Hyphenated ? 1 : 0;
  state.counters["hyphenated_lines"] = static_cast<double>(hyphenated);
  ConfigureHyphenation({});
}

// Pagination alone, the lines already laid out (what a repagination after an edit costs).
void BM_Repaginate(benchmark::State& state) {
  const auto paragraphs = static_cast<int32_t>(state.range(0));
  bench::TBenchServices services;
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TDocument doc;
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
  Fill(doc, fonts, paragraphs);
  doc.Paginate(0, INT_MAX, 0);
  for (auto _ : state) {
    doc.Paginate(0, INT_MAX, 0);
    benchmark::DoNotOptimize(doc.Pages.data());
  }
  state.counters["pages"] = doc.PageCount();
  state.counters["paragraphs_per_s"] =
      benchmark::Counter(static_cast<double>(paragraphs), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Warmed up so that every length is timed in the same state of the heap.
BENCHMARK(BM_LayOutAndPaginate)->Arg(bench::Scaled(5000))->Arg(bench::Scaled(10000))->Arg(bench::Scaled(20000))->MinWarmUpTime(bench::SmokeRun() ? 0 : 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutAndPaginateHyphenated)->Arg(bench::Scaled(10000))->MinWarmUpTime(bench::SmokeRun() ? 0 : 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaginate)->Arg(bench::Scaled(10000))->Arg(bench::Scaled(20000))->MinWarmUpTime(bench::SmokeRun() ? 0 : 0.5)->Unit(benchmark::kMillisecond);
