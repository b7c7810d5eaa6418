// Opening a long MS Word 97 document into the model: 12,000 paragraphs of the
// same text as the long RTF benchmark, stored as Word stores it (Unicode text
// in one piece, character and paragraph properties in FKP pages, a font
// table), in a compound file built here. Throughput is against the file size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/word/WordDocumentFill.h"
#include "formats/word/WordReader.h"
#include "bench/BenchServices.h"
#include "platform/StructuredStorage.h"
#include "foundation/text/CharacterTables.h"

namespace {

using namespace tavelmir;

using TBytes = std::vector<uint8_t>;

void Put16(TBytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(TBytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void Append16(TBytes& b, uint32_t v) {
  b.resize(b.size() + 2);
  Put16(b, b.size() - 2, v);
}
void Append32(TBytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}

// One run of characters with its property modifiers.
struct TRun {
  uint32_t End;  // file position after the run
  TBytes Grpprl;
};

// Bytes a run's properties take in its page: a CHPX is a count byte and the
// modifiers; a PAPX a count of words, the istd and the modifiers.
size_t PropertySize(const TRun& run, bool paragraphs) {
  return paragraphs ? 2 * ((2 + run.Grpprl.size() + 2) / 2) : 1 + run.Grpprl.size();
}

// Property pages (FKPs) of the runs, which follow each other from `start`:
// rgfc, one offset byte a run (character pages) or a 13-byte BX (paragraph
// pages), the properties from the page's end on even offsets, and the run
// count in the last byte. Appends the bin table (PLC of first positions and
// page numbers) to `bte`.
void WritePages(TBytes& doc, const std::vector<TRun>& runs, uint32_t start, bool paragraphs, TBytes& bte) {
  const size_t stride = paragraphs ? 13 : 1;
  std::vector<uint32_t> firsts, numbers;
  uint32_t from = start;
  size_t next = 0;
  while (next < runs.size()) {
    TBytes page(512, 0);
    std::vector<size_t> offsets;
    size_t top = 511;
    while (next + offsets.size() < runs.size()) {
      const TRun& run = runs[next + offsets.size()];
      const size_t at = (top - PropertySize(run, paragraphs)) & ~size_t{1};
      if ((offsets.size() + 2) * 4 + (offsets.size() + 1) * stride > at) break;
      if (paragraphs) {
        page[at] = static_cast<uint8_t>(PropertySize(run, true) / 2);
        Put16(page, at + 1, 0);  // istd: Normal
        std::copy(run.Grpprl.begin(), run.Grpprl.end(), page.begin() + static_cast<std::ptrdiff_t>(at + 3));
      } else {
        page[at] = static_cast<uint8_t>(run.Grpprl.size());
        std::copy(run.Grpprl.begin(), run.Grpprl.end(), page.begin() + static_cast<std::ptrdiff_t>(at + 1));
      }
      offsets.push_back(at);
      top = at;
    }
    const size_t count = offsets.size();
    Put32(page, 0, from);
    for (size_t i = 0; i < count; ++i) {
      Put32(page, 4 * (i + 1), runs[next + i].End);
      page[(count + 1) * 4 + i * stride] = static_cast<uint8_t>(offsets[i] / 2);
    }
    page[511] = static_cast<uint8_t>(count);
    firsts.push_back(from);
    numbers.push_back(static_cast<uint32_t>(doc.size() / 512));
    doc.insert(doc.end(), page.begin(), page.end());
    from = runs[next + count - 1].End;
    next += count;
  }
  for (uint32_t f : firsts) Append32(bte, f);
  Append32(bte, from);
  for (uint32_t n : numbers) Append32(bte, n);
}

TBytes FontEntry(const std::u16string& name, uint8_t family) {
  TBytes e(40, 0);
  e[1] = family;
  Put16(e, 2, 400);
  for (char16_t c : name) Append16(e, c);
  Append16(e, 0);
  e[0] = static_cast<uint8_t>(e.size() - 1);
  return e;
}

TBytes MakeLongWordDocument(int32_t& paragraphs) {
  const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                         "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore"};
  constexpr uint32_t kTextStart = 1536;
  TBytes doc(kTextStart, 0);
  std::vector<TRun> chars, pars;  // chars: the run starting at End, with its modifiers
  std::u16string text;
  auto fc = [&] { return kTextStart + 2 * static_cast<uint32_t>(text.size()); };
  // The characters appended from here on take these modifiers.
  auto format = [&](const TBytes& grpprl) {
    if (!chars.empty() && chars.back().End == fc()) chars.pop_back();
    if (chars.empty() || chars.back().Grpprl != grpprl) chars.push_back({fc(), grpprl});
  };
  auto append = [&](const std::string& s) { text.append(s.begin(), s.end()); };
  const TBytes plain = {};
  const TBytes heading = {0x35, 0x08, 1, 0x4F, 0x4A, 1, 0, 0x43, 0x4A, 32, 0};
  const TBytes bold = {0x35, 0x08, 1};
  const TBytes italicRed = {0x36, 0x08, 1, 0x42, 0x2A, 6};
  const TBytes courier = {0x4F, 0x4A, 2, 0, 0x43, 0x4A, 20, 0};
  const TBytes underlineSuper = {0x3E, 0x2A, 1, 0x48, 0x2A, 1};
  const TBytes list = {0x0F, 0x84, 0xD0, 0x02, 0x11, 0x84, 0x98, 0xFE};  // left 720, first -360
  const TBytes justified = {0x03, 0x24, 3};
  format(plain);
  for (int paragraph = 0; paragraph < bench::Scaled(12000); ++paragraph) {
    if (paragraph % 50 == 0) {
      format(heading);
      append("Chapter " + std::to_string(paragraph / 50));
      text.push_back(u'\r');
      pars.push_back({fc(), {}});
    }
    for (int w = 0; w < 80; ++w) {
      const TBytes* look = &plain;
      format(plain);
      switch ((paragraph + w) % 23) {
        case 3: look = &bold; break;
        case 7: look = &italicRed; break;
        case 11: look = &courier; break;
        case 13: text += u"\u010D\u0161"; break;  // Czech letters: another code page
        case 17: look = &underlineSuper; break;
        default: break;
      }
      format(*look);
      append(words[(paragraph * 31 + w * 7) % 17]);
      format(plain);
      text.push_back(u' ');
    }
    text.push_back(u'\r');
    pars.push_back({fc(), paragraph % 7 == 0 ? list : justified});
  }
  paragraphs = static_cast<int32_t>(pars.size());
  std::vector<TRun> charRuns;
  for (size_t i = 0; i < chars.size(); ++i)
    charRuns.push_back({i + 1 < chars.size() ? chars[i + 1].End : fc(), chars[i].Grpprl});
  for (char16_t c : text) Append16(doc, c);
  doc.resize((doc.size() + 511) / 512 * 512, 0);
  TBytes chpxBte, papxBte;
  WritePages(doc, charRuns, kTextStart, false, chpxBte);
  WritePages(doc, pars, kTextStart, true, papxBte);

  TBytes table;
  auto place = [&](size_t fib, const TBytes& bytes) {
    Put32(doc, fib, static_cast<uint32_t>(table.size()));
    Put32(doc, fib + 4, static_cast<uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  };
  TBytes fonts;
  Append16(fonts, 3);
  Append16(fonts, 0);
  for (const TBytes& e : {FontEntry(u"Times New Roman", 0x12), FontEntry(u"Arial", 0x22), FontEntry(u"Courier New", 0x31)})
    fonts.insert(fonts.end(), e.begin(), e.end());
  TBytes clx = {2};
  Append32(clx, 16);  // PlcPcd: two positions and one piece descriptor
  Append32(clx, 0);
  Append32(clx, static_cast<uint32_t>(text.size()));
  Append16(clx, 0);
  Append32(clx, kTextStart);
  Append16(clx, 0);
  place(0xFA, chpxBte);
  place(0x102, papxBte);
  place(0x112, fonts);
  place(0x1A2, clx);
  Put16(doc, 0, 0xA5EC);  // Word 97
  Put16(doc, 2, 193);
  Put16(doc, 6, 0x0409);
  doc[10] = 0x04;  // complex (a piece table)
  doc[11] = 0x02;  // the table stream is "1Table"
  Put32(doc, 0x4C, static_cast<uint32_t>(text.size()));
  return BuildCompoundFile({{"WordDocument", doc}, {"1Table", table}});
}

class TNoBytes : public TLoadSource {
 public:
  int64_t Size() const override { return 0; }
  int32_t ReadAt(int64_t, void*, int32_t) override { return 0; }
  bool IsFile() const override { return true; }
};

void BM_ReadLongWord(benchmark::State& state) {
  bench::TBenchServices services;
  int32_t expected = 0;
  const TBytes file = MakeLongWordDocument(expected);
  // TAVELMIR_BENCH_WORD_FILE=PATH also writes the file, to open it with tvdump or another reader.
  if (const char* path = std::getenv("TAVELMIR_BENCH_WORD_FILE")) {
    if (FILE* out = std::fopen(path, "wb")) {
      std::fwrite(file.data(), 1, file.size(), out);
      std::fclose(out);
    }
  }
  int32_t paragraphs = 0;
  for (auto _ : state) {
    auto document = std::make_unique<TDocument>();
    std::unique_ptr<TStructuredStorage> storage = OpenStructuredStorageFromMemory(file.data(), file.size());
    TWordContent content;
    ReadMSWordDocument(*storage, "long.doc", content);
    TDocOpeningOptions options;
    TNoBytes source;
    TScriptedLoadSaveUi ui;
    TLoadContext context(options, *document, source, ui);
    document->PrepareForFilling();
    context.CurrentParagraph = &document->Paragraph(document->GetPartEnd(tpMain));
    FillDocumentFromWordContent(content, context);
    document->FinishFilling();
    paragraphs = document->PartSize(tpMain);
    benchmark::DoNotOptimize(document);
  }
  if (paragraphs < expected) state.SkipWithError("the generated document was not read whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
  state.counters["file_MB"] = static_cast<double>(file.size()) / (1024.0 * 1024.0);
  state.counters["paragraphs"] = paragraphs;
}
BENCHMARK(BM_ReadLongWord)->Unit(benchmark::kMillisecond);

}  // namespace
