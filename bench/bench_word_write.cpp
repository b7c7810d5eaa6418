// Saving a long document as MS Word 97/2000/XP and as MS Word 6.0/95 into
// /dev/shm: about 1,800 pages of hundred-word paragraphs in mixed fonts and
// sizes, with a style sheet, headings, page fields and bookmarks, built like
// the pagination benchmark's long document. Target: under a second each.

#include <benchmark/benchmark.h>

#include "bench/BenchServices.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileLocks.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveDocument.h"
#include "formats/word/WordWriter.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/fake/FakeFixedFont.h"
#include "LongDocumentText.h"

namespace {

using namespace tavelmir;

using bench::kWords;
using bench::Next;

// 1,800 pages or so with the fake fonts (the "pages" counter says how many).
const int32_t kParagraphs = static_cast<int32_t>(bench::Scaled(11750));

// Fills an empty document with the same content on each run, the random sequence starting from a
// fixed seed. Styles come first, because the paragraphs refer to them by index.
void Fill(TDocument& doc, TFontManager& fonts) {
  const int32_t faces[] = {fonts.RegisterFont("Times New Roman", kMixed, 0, false),
                           fonts.RegisterFont("Arial", kMixed, 0, false),
                           fonts.RegisterFont("Courier New", kMixed, 0, false)};
  TStyleList& styles = doc.StyleList();
  const char* const names[] = {"Normal", "Heading 1", "Body Text", "Quote"};
  // Starts at the number of styles already there, so existing ones are kept. The paragraphs below
  // count on index 1 being the heading, 2 the body text and 3 the quote.
  for (int i = styles.Count(); i < 4; ++i) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = names[i];
    style->BuiltInNumber = i == 0 ? 0 : i == 1 ? 1 : -1;
    style->IsBuiltIn = i < 2;
    style->CharFormat = MixedCharFormat();
    style->ParFormat = MixedParFormat();
    // Index 0 is the base of the others and must not be based on itself.
    if (i > 0) style->BasedOn = 0;
    if (i == 1) style->CharFormat[csBold] = 1;
    if (i == 3) style->ParFormat[psLeftIndent] = 720;
    styles.Add(std::move(style));
  }
  uint32_t seed = 12345;
  for (int32_t i = 0; i < kParagraphs; ++i) {
    // The document already has a first paragraph. It is emptied and reused, so that no extra one
    // stands before the text.
    TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
    if (i == 0) p.ClearContent();
    p.Format = FormatDefaults().Par;
    const bool heading = i % 25 == 0;
    // The heading test wins over the quote test: paragraph 3 gets style 3 and paragraph 4 style 2,
    // but paragraph 150 gets style 1 although 150 % 7 is 3.
    p.Format[psStyle] = heading ? 1 : 2 + static_cast<int32_t>(i % 7 == 3);
    p.Format[psKeepNext] = heading ? 1 : 0;
    p.Format[psSpaceAfter] = 120;
    p.AppendSlot(csSize, heading ? 28 : 20 + 2 * static_cast<int32_t>(Next(seed) % 3));
    const int32_t words = heading ? 6 : 100;
    TField* mark = nullptr;
    // Paragraphs 1, 41, 81 and so on. These numbers leave 1 when divided by 5, so a bookmark does
    // not fall on a heading, whose number is a multiple of 25.
    if (i % 40 == 1) {
      mark = &doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
      mark->Code = "mark" + std::to_string(i);
      p.AppendFieldBegin(*mark);
    }
    bench::AppendWords(p, words, faces, seed);
    // Closed before the page field is added, so the bookmark spans just the words. The two kinds
    // do not meet in one paragraph anyway: bookmark numbers end in 1, page field numbers in 7.
    if (mark) p.AppendFieldEnd(*mark);
    if (i % 50 == 7) {
      TField& field = doc.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
      field.Code = "PAGE";
      p.AppendText(" page ");
      p.AppendFieldBegin(field);
      p.AppendText("1");
      p.AppendFieldEnd(field);
    }
    // Comes after both field ends, so each field begins and ends within its own paragraph.
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
  }
}

// Times SaveTo alone: the document is built, paginated and given its target once, before the loop,
// and each iteration saves it again over the same path.
void BM_SaveWord(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  bench::TBenchServices harness;
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TScriptedLoadSaveUi ui;
  TScopedLoadSaveUi scope(ui);
  TWordWriteServices services;
  services.Fonts = &fonts;
  services.UserLanguage = 1033;
  // The writer installed next works with the font manager local to this function, so the entry it
  // replaces is kept and put back before returning.
  const TDocumentWriter saved = DocumentWriters().Word;
  InstallWordWriter(services);
  TDocument doc;
  Fill(doc, fonts);
  // The page count the document is sized by, outside the timing.
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
  doc.Paginate(0, INT_MAX, 0);
  state.counters["pages"] = doc.PageCount();
  // The process number keeps two runs at the same time from writing to one file. /dev/shm is held
  // in memory, which leaves disk speed out of the figure.
  const std::string path = "/dev/shm/tavelmir-bench-word-" + std::to_string(::getpid()) + ".doc";
  if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
  AssignSaveTarget(doc, path);
  TDocSavingOptions options;
  options.Format = format;
  options.Range = WholeDocumentRange(doc);
  options.Flags = sfCopy;
  int64_t bytes = 0;
  for (auto _ : state) {
    if (SaveTo(doc, options) != kSaveDone) {
      state.SkipWithError("the save failed");
      // The loop has to be left after SkipWithError. A break, unlike a return, still reaches the
      // removal of the file and the restoring of the writer below.
      break;
    }
    bytes = doc.File ? 1 : 0;
  }
  benchmark::DoNotOptimize(bytes);
  std::remove(path.c_str());
  DocumentWriters().Word = saved;
  state.counters["paragraphs"] = kParagraphs;
}

}  // namespace

// 2: MS Word 97/2000/XP, 1: MS Word 6.0/95.
BENCHMARK(BM_SaveWord)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->MinWarmUpTime(bench::SmokeRun() ? 0 : 0.2);
