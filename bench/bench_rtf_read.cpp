// Opening a long RTF document: at least 5 MB and 10,000 paragraphs with a
// style sheet, several fonts and mixed character formatting. Reports the
// throughput and the memory the document holds, against the file size.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "document/model/Document.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "bench/BenchServices.h"

namespace {

using namespace tavelmir;

// Builds one large RTF text in memory and times reading it into a new document. The text is made
// once, before the loop, from counters alone, so each run parses the same bytes. The font manager
// and read services are shared by the iterations, while the document and the result are new in
// each one. Heap use is sampled on both sides of the read, and the growth is reported next to the
// throughput.
std::string MakeLongDocument() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
      "{\\f2\\fmodern\\fcharset0 Courier New;}{\\f3\\fswiss\\fcharset238 Arial;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\f1\\fs32 heading 1;}"
      "{\\s2\\sbasedon0\\snext2\\li720\\fi-360\\tx720 List;}{\\*\\cs10\\additive Default Paragraph Font;}}"
      "\\paperw12240\\paperh15840\\margl1440\\margr1440\n";
  const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                         "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore"};
  int paragraph = 0;
  // Goes on until both the size and the paragraph count are reached; unscaled, that is 6,291,456
  // bytes and 12,000 paragraphs.
  while (static_cast<int64_t>(rtf.size()) < bench::Scaled(6 * 1024 * 1024) || paragraph < bench::Scaled(12000)) {
    // A heading is a paragraph of its own that the counter leaves out, so 12,000 counted
    // paragraphs bring 240 headings with them.
    if (paragraph % 50 == 0)
      rtf += "\\pard\\plain\\s1\\b\\f1\\fs32 Chapter " + std::to_string(paragraph / 50) + "\\par\n";
    rtf += paragraph % 7 == 0 ? "\\pard\\plain\\s2\\li720\\fi-360 " : "\\pard\\plain\\qj ";
    for (int w = 0; w < 80; ++w) {
      // Since 7 and 17 share no factor, 17 words in a row are all different. Paragraph 1, word 2
      // gives 45 % 17 = 11, "tempor", and (1 + 2) % 23 = 3 below makes it bold.
      const char* word = words[(paragraph * 31 + w * 7) % 17];
      switch ((paragraph + w) % 23) {
        // The braces form an RTF group, so the formatting ends with the word.
        case 3: rtf += "{\\b "; rtf += word; rtf += "}"; break;
        case 7: rtf += "{\\i\\cf2 "; rtf += word; rtf += "}"; break;
        case 11: rtf += "{\\f2\\fs20 "; rtf += word; rtf += "}"; break;
        // The two escaped bytes stand in a font of charset 238, so they are to be decoded by that
        // charset and not by the charset 0 of the other fonts.
        case 13: rtf += "{\\f3 \\'e8\\'e9"; rtf += word; rtf += "}"; break;
        case 17: rtf += "{\\ul\\super "; rtf += word; rtf += "}"; break;
        default: rtf += word;
      }
      rtf += ' ';
    }
    rtf += "\\par\n";
    ++paragraph;
  }
  rtf += "}";
  return rtf;
}

void BM_ReadLongRtf(benchmark::State& state) {
  bench::TBenchServices harness;
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts(fontSystem, fcAnsi);
  TRtfReadServices services;
  services.Fonts = &fonts;
  const std::string rtf = MakeLongDocument();
  double heldRatio = 0;
  int32_t paragraphs = 0;
  for (auto _ : state) {
    // Bytes in allocated heap blocks, as glibc counts them. The document of the previous iteration
    // is already freed here, and the new one is still alive at the second sample.
    const size_t before = mallinfo2().uordblks;
    auto document = std::make_unique<TDocument>();
    TRtfReadResult result;
    ReadRtfText(*document, rtf, services, result);
    const size_t after = mallinfo2().uordblks;
    heldRatio = static_cast<double>(after - before) / static_cast<double>(rtf.size());
    paragraphs = document->ParagraphCount();
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
  state.counters["file_MB"] = static_cast<double>(rtf.size()) / (1024.0 * 1024.0);
  state.counters["paragraphs"] = paragraphs;
  // Memory the document holds after the read, as a multiple of the file size.
  state.counters["held_per_file_byte"] = heldRatio;
}
BENCHMARK(BM_ReadLongRtf)->Unit(benchmark::kMillisecond);

}  // namespace
