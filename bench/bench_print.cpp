// Printing a document of about a hundred pages to a PDF file through the
// printer's own painter: the page painter's text, lines and pictures go to
// the PDF engine as they are drawn.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchServices.h"
#include "BenchView.h"
#include "LongDocumentText.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/painting/PagePaintColors.h"
#include "document/printing/PrintPageList.h"
#include "document/printing/PrintRun.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/Printer.h"
#include "shell/core/startup/ProgramServices.h"

namespace {

using namespace tavelmir;

// Times whole print runs into a PDF file, over a document that is built, laid out and paginated
// once before the timing starts. The question class answers in place of a user: it scales margins,
// confirms each pass and drops error text, so a run gets its answers at once and a failure shows
// up only in the result of Run. Each iteration makes its own printer and choices, while the
// document, the canvas factory and the answers are shared.
class TQuietQuestions final : public TPrintQuestions {
 public:
  TMarginAnswer AskMarginScaling(int32_t) override { return TMarginAnswer::Scale; }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override { return true; }
  void ShowError(const std::string&) override {}
};

void BM_PrintHundredPagesToPdf(benchmark::State& state) {
  bench::TBenchServices services;
  bench::EnsureGuiApplication();
  TFontManager& fonts = FontManager();
  const int32_t faces[] = {fonts.RegisterFont("Times New Roman", kMixed, 0, false),
                           fonts.RegisterFont("Arial", kMixed, 0, false),
                           fonts.RegisterFont("Courier New", kMixed, 0, false)};
  TDocument doc;
  uint32_t seed = 12345;
  for (int64_t i = 0, n = bench::Scaled(600); i < n; ++i) {
    // A new document already has paragraph 0, so that one is emptied and reused and the others are
    // appended.
    TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
    if (i == 0) p.ClearContent();
    bench::AppendWords(p, 100, faces, seed);
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
  }
  SelectDocumentPalette(doc);
  // The line breaker has to be in place before PaginateAll, which needs broken lines to fill
  // pages.
  InstallLineBreaker(doc);
  doc.UpdatePageMetrics();
  doc.PaginateAll();
  const std::string pdf = (std::filesystem::temp_directory_path() / "tavelmir-bench-print.pdf").string();
  const std::unique_ptr<TCanvasFactory> surfaces = CreateQtCanvasFactory();
  // Declared after the factory it refers to, so it is destroyed first, while the factory still
  // exists.
  TCanvasFactoryScope installed(*surfaces);
  TQuietQuestions questions;
  for (auto _ : state) {
    const std::unique_ptr<TPrinter> printer = CreatePdfFilePrinter(pdf, 288);
    TPrintChoices choices;
    // Page indexes start at 0: a document of 100 pages gives the range 0 to 99. The list is
    // rebuilt in each iteration because the choices are moved into the run.
    choices.Pages = ExpandPageList({{0, doc.PageCount() - 1}}, TPrintSubset::AllPages, false);
    TPrintRun run(doc, *printer, questions, std::move(choices));
    if (!run.Run()) state.SkipWithError("nothing was printed");
  }
  state.counters["pages"] = doc.PageCount();
  // Read after the loop, when the last printer has been destroyed, and before the file is removed.
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
  std::remove(pdf.c_str());
}

}  // namespace

BENCHMARK(BM_PrintHundredPagesToPdf)->Unit(benchmark::kMillisecond);
