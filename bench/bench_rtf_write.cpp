// Saving a long document as RTF: 12,000 paragraphs of mixed character
// formatting in several fonts, with a style sheet, built through the model
// (about 6 MB of RTF). Target: at least 100 MB of RTF per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/SaveContext.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/Files.h"
#include "platform/fake/FakeFixedFont.h"
#include "bench/BenchServices.h"

namespace {

using namespace tavelmir;

// Counts the bytes and keeps none: the benchmark measures the writer.
class TDiscardFile final : public TFile {
 public:
  const std::string& Path() const override { return path_; }
  int64_t Size() override { return size_; }
  // No data is kept, so a read gives zero bytes.
  int32_t ReadAt(int64_t, void*, int32_t) override { return 0; }
  void Write(const void*, int32_t count) override { size_ += count; }
  void SetWritePosition(int64_t) override {}
  void Truncate(int64_t size) override { size_ = size; }
  void Sync() override {}
  TFileInfo Info() override { return {}; }
  void SetMode(uint32_t) override {}
  // Public so that the benchmark can read the total after a save; Write adds to it and Truncate
  // replaces it.
  int64_t size_ = 0;

 private:
  std::string path_ = "discard.rtf";
};

// Keeps the document together with the services, user interface and range that a save needs, so a
// benchmark builds it once and its iterations only read from it. The seed is fixed, which gives
// the same content in every run.
struct TLongDocument {
  TLongDocument() : fonts(system) {
    services.Fonts = &fonts;
    const int32_t faces[] = {fonts.IndexOfFontName("Arial"), fonts.IndexOfFontName("Times New Roman"),
                             fonts.IndexOfFontName("Courier New")};
    for (int s = 0; s < 12; ++s) {
      auto style = std::make_unique<TStyle>(&document.StyleList());
      style->Name = s == 0 ? "Normal" : "Style " + std::to_string(s);
      // Style 0 has no base (-1) and the others are based on it. Style 5, for example, gets size
      // 30, the third face and 300 after the paragraph.
      style->BasedOn = s == 0 ? -1 : 0;
      style->NextStyle = 0;
      style->CharFormat[csSize] = 20 + 2 * s;
      style->CharFormat[csFont] = faces[s % 3];
      style->ParFormat[psSpaceAfter] = 60 * s;
      document.StyleList().Add(std::move(style));
    }
    static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                         "elit", "sed", "do", "eiusmod", "tempor", "caf\xE9", "na\xEFve"};
    uint32_t seed = 12345;
    // The low bits of such a generator repeat in short cycles, so 8 of them are dropped before the
    // remainders below are taken.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int p = 0; p < bench::Scaled(12000); ++p) {
      TParagraph& paragraph = p == 0 ? document.Paragraph(0) : document.AppendParagraph();
      paragraph.ClearContent();
      // The three remainders mix the formats: paragraph 13 gets style 1, alignment 1 and a first
      // indent of 360.
      paragraph.Format[psStyle] = p % 12;
      paragraph.Format[psAlignment] = p % 4;
      paragraph.Format[psFirstIndent] = (p % 3) * 360;
      int length = 0;
      // Counts each word and its separator but not the closing text. The longest word has 11
      // characters, so the loop ends with a length from 480 to 491.
      while (length < 480) {
        const uint32_t r = next();
        // One draw decides word, format and separator together: r = 33 gives word 5,
        // "consectetur", case 0 (bold) and a space.
        const std::string word = kWords[r % 14];
        switch (r % 11) {
          case 0:
            paragraph.AppendSlot(csBold, 1);
            paragraph.AppendText(word);
            paragraph.AppendSlot(csBold, 0);
            break;
          case 1:
            paragraph.AppendSlot(csItalic, 1);
            // Colours run from 1 to 16, and the slot after the word sets 0 again; r = 12 gives 13.
            paragraph.AppendSlot(csColor, 1 + r % 16);
            paragraph.AppendText(word);
            paragraph.AppendSlot(csItalic, 0);
            paragraph.AppendSlot(csColor, 0);
            break;
          case 2:
            // Unlike bold, italic and colour, the font and size cases append no slot after the
            // word to set the old value back.
            paragraph.AppendSlot(csFont, faces[r % 3]);
            paragraph.AppendText(word);
            break;
          case 3:
            paragraph.AppendSlot(csSize, 20 + 2 * (r % 8));
            paragraph.AppendText(word);
            break;
          default: paragraph.AppendText(word); break;
        }
        // Either separator is a single character, so the + 1 in the length holds for both.
        paragraph.AppendText(r % 29 == 0 ? "\x07" : " ");
        length += static_cast<int>(word.size()) + 1;
      }
      // Braces delimit groups in RTF, so this text makes the writer escape characters in every
      // paragraph.
      paragraph.AppendText("{end}.\x02");
    }
    // The end is the last paragraph's index and its text length, so the saved range reaches the
    // end of the text; the start keeps its default.
    range.End.Paragraph = document.ParagraphCount() - 1;
    range.End.Offset = document.Paragraph(range.End.Paragraph).TextLength();
    // Done here, before any timing, so that the loops measure the save and not this step.
    for (int32_t p = 0; p < document.ParagraphCount(); ++p) document.Paragraph(p).NormalizeRuns();
  }
  // Members are constructed in this order and destroyed in reverse. The font manager is built on
  // the font system, so system must stay ahead of fonts.
  bench::TBenchServices harness;
  fake::TFakeFontSystem system;
  TFontManager fonts;
  TRtfWriteServices services;
  TScriptedLoadSaveUi ui;
  TDocument document;
  TDocRange range;
};


void BM_RtfWriteCompactToFile(benchmark::State& state) {
  TLongDocument d;
  int64_t bytes = 0;
  for (auto _ : state) {
    TDocSavingOptions options;
    options.Range = d.range;
    // A new file for each save starts at size 0, so its size afterwards is the output of this save
    // alone.
    TDiscardFile file;
    TSaveContext context(options, d.document, &file, d.ui);
    if (WriteRtf(context, d.services) != kSaveDone) state.SkipWithError("write failed");
    bytes += file.size_;
  }
  // The sum already covers all iterations and is not multiplied by their number. Three saves of
  // 6,000,000 bytes give 18,000,000 here and 6,000,000 in the counter below, where max keeps the
  // divisor from being 0.
  state.SetBytesProcessed(bytes);
  state.counters["rtf_bytes"] = static_cast<double>(bytes / std::max<int64_t>(state.iterations(), 1));
}

void BM_RtfWriteStandardToMemory(benchmark::State& state) {
  TLongDocument d;
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new buffer in each iteration, so its growth is part of the measured time. It is declared
    // before the context that writes to it and so outlives it.
    TMemory memory;
    TDocSavingOptions options;
    options.Range = d.range;
    options.Destination = TDocSavingOptions::ToMemory;
    options.Memory = &memory;
    // The destination is memory, so no file is passed.
    TSaveContext context(options, d.document, nullptr, d.ui);
    if (WriteRtf(context, d.services) != kSaveDone) state.SkipWithError("write failed");
    bytes += memory.Size;
  }
  state.SetBytesProcessed(bytes);
  state.counters["rtf_bytes"] = static_cast<double>(bytes / std::max<int64_t>(state.iterations(), 1));
}

BENCHMARK(BM_RtfWriteCompactToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfWriteStandardToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
