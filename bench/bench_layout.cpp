// Laying out a long document: 10,000 paragraphs of about 100 words each
// (about a million words) in three faces, four sizes and bold and italic runs,
// every paragraph broken into lines for a 6.5-inch column. Run at two lengths
// to see that the work grows linearly with the document. The target for all
// of layout and pagination is half a second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "bench/BenchServices.h"

namespace {

using namespace tavelmir;

constexpr int32_t kColumnWidth = 9360;  // twips

// A deterministic stream of words and format changes.
class TWordSource {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::string Word() {
    static const char* const words[] = {"the", "layout", "of", "a", "paragraph", "breaks", "its", "text",
                                        "into", "lines", "at", "spaces", "and", "hyphens", "well-known",
                                        "measured", "widths", "document", "tab", "justification"};
    return words[Next() % 20];
  }

 private:
  uint32_t state_ = 12345;
};

struct TLongDocument {
  fake::TFakeFontSystem FontSystem;
  TFontManager Fonts{FontSystem, fcAnsi};
  TDocument Document;
  int64_t Words = 0;

  explicit TLongDocument(int32_t paragraphs) {
    const int32_t faces[] = {Fonts.RegisterFont("Arial", kMixed, 0, false),
                             Fonts.RegisterFont("Times New Roman", kMixed, 0, false),
                             Fonts.RegisterFont("Courier New", kMixed, 0, false)};
    const int32_t sizes[] = {20, 24, 22, 28};
    Document.SetLineLayouter(std::make_unique<TLineBreaker>(&Fonts, nullptr, nullptr));
    TWordSource source;
    for (int32_t i = 0; i < paragraphs; ++i) {
      TParagraph& p = i == 0 ? Document.Paragraph(0) : Document.AppendParagraph();
      p.Format[psAlignment] = i % 4 == 3 ? paJustify : paLeft;
      const int32_t words = 90 + static_cast<int32_t>(source.Next() % 21);
      for (int32_t w = 0; w < words; ++w) {
        if (w % 8 == 0) {
          const uint32_t r = source.Next();
          p.AppendSlot(csFont, faces[r % 3]);
          p.AppendSlot(csSize, sizes[(r >> 2) % 4]);
          p.AppendSlot(csBold, (r >> 4) % 5 == 0 ? 1 : 0);
          p.AppendSlot(csItalic, (r >> 5) % 7 == 0 ? 1 : 0);
        }
        if (w > 0) p.AppendChar(' ');
        p.AppendText(source.Word());
        ++Words;
      }
      p.EnsureParagraphMark();
      p.NormalizeRuns();
    }
  }

  int64_t LayoutAll() {
    int64_t lines = 0;
    for (int32_t i = 0; i < Document.ParagraphCount(); ++i) {
      TParagraph& p = Document.Paragraph(i);
      p.BuildLines(kColumnWidth);
      lines += p.GetLineCount();
    }
    return lines;
  }
};

void BM_LayoutAllParagraphs(benchmark::State& state) {
  bench::TBenchServices services;
  TLongDocument doc(static_cast<int32_t>(state.range(0)));
  int64_t lines = 0;
  for (auto _ : state) {
    lines = doc.LayoutAll();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["paragraphs"] = static_cast<double>(state.range(0));
  state.counters["words"] = static_cast<double>(doc.Words);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(doc.Words), benchmark::Counter::kIsIterationInvariantRate);
}
// Warmed up so that both lengths are timed in the same state of the heap.
BENCHMARK(BM_LayoutAllParagraphs)->Arg(bench::Scaled(10000))->Arg(bench::Scaled(20000))->MinWarmUpTime(bench::SmokeRun() ? 0 : 0.5)->Unit(benchmark::kMillisecond);

}  // namespace
