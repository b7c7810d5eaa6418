// Spell checking a long document over libhunspell and the en_US dictionary:
// 1,800 pages of words of the American word list, one in a hundred misspelt.
// The whole background pass should stay under 2 s, the check of the word at
// the caret under 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <vector>

#include <filesystem>

#include "bench/BenchView.h"
#include "bench/LongEditDocument.h"
#include "document/model/Document.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "platform/SpellEngine.h"

namespace {

using namespace tavelmir;

// Keeps words of 1 to 11 characters made up of the letters a to z alone, so names with capitals,
// possessives and accented words drop out. If the list cannot be opened, the loop body does not
// run and the result is empty, which TSpellBench takes as a reason to stay not ready.
std::vector<std::string> AmericanWords() {
  std::vector<std::string> words;
  std::ifstream in("/usr/share/dict/american-english");
  for (std::string w; std::getline(in, w);)
    if (!w.empty() && w.size() < 12 && w.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
      words.push_back(w);
  return words;
}

// The document and an English system over the installed dictionary.
struct TSpellBench {
  bench::TLongDocument D{1};
  TSpellCheckManager Manager;
  std::string Dir = "/tmp/tavelmir-bench-spell/";
  bool Ready = false;
  // Without words it returns before installing anything and Ready stays false. The object still
  // counts as constructed then, so the destructor runs in that case too.
  explicit TSpellBench(int32_t pages) {
    const std::vector<std::string> words = AmericanWords();
    if (words.empty()) return;
    InstallSpellEngine(CreateHunspellSpellEngine());
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir + "English.qsc") << "[General]\nLanguage=1033\n[Fixed Lexicons]\nCount=1\n"
                                          "Lexicon1=/usr/share/hunspell/en_US.dic\n";
    SpellCheckFolders() = {Dir, Dir + "user/"};
    Manager.SetSystemFiles({"English.qsc"});
    InstallSpellCheckManager(&Manager);
    // About 500 words a page, 90 a paragraph.
    TDocument& doc = *D.Doc;
    // The fixed seed gives the same text, with the same misspellings, on each run.
    uint32_t seed = 11;
    // For 1,800 pages this is 900,000 / 90 + 1 = 10,001 paragraphs. The + 1 makes up for the
    // division rounding down and leaves at least one paragraph for a small count.
    const int64_t paragraphs = int64_t{pages} * 500 / 90 + 1;
    for (int64_t i = 0; i < paragraphs; ++i) {
      TParagraph& p = doc.AppendParagraph(tpMain);
      p.AppendSlot(csLanguage, 1033);
      for (int w = 0; w < 90; ++w) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a short period, so the index is taken
        // from bit 8 upwards.
        std::string word = words[(seed >> 8) % words.size()];
        // The letter goes in at half the length, rounded down: "hello" becomes "heqllo", and a
        // one-letter "a" becomes "qa".
        if ((seed >> 4) % 100 == 0) word.insert(word.size() / 2, "q");  // one in a hundred misspelt
        p.AppendText(word.c_str());
        p.AppendChar(' ');
      }
      p.AppendCode(tcParagraphEnd);
      p.NormalizeRuns();
    }
    Ready = GetSpellCheckManager().GetSystemForLanguage(1033, true) != nullptr;
  }
  // Manager is destroyed after this body has run, so the global pointer to it has to be cleared
  // here first.
  ~TSpellBench() {
    InstallSpellCheckManager(nullptr);
    SpellCheckFolders() = {};
    InstallSpellEngine(nullptr);
  }
};

void BM_BackgroundPassOverALongDocument(benchmark::State& state) {
  TSpellBench b(bench::Pages(static_cast<int32_t>(state.range(0))));
  if (!b.Ready) return state.SkipWithError("no word list or en_US dictionary");
  TDocument& doc = *b.D.Doc;
  for (auto _ : state) {
    // The restart is part of the timed pass. The steps go on for as long as the state is 5. The
    // text has misspellings planted in it, so an end state other than 4 is reported as an error.
    b.Manager.RestartBackgroundSpellCheck(doc);
    while (doc.SpellCheckState == 5) b.Manager.BackgroundStep(doc);
    if (doc.SpellCheckState != 4) state.SkipWithError("the pass found no misspelling");
  }
}
BENCHMARK(BM_BackgroundPassOverALongDocument)->Arg(1800)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CheckWordAtCaret(benchmark::State& state) {
  TSpellBench b(bench::Pages(static_cast<int32_t>(state.range(0))));
  if (!b.Ready) return state.SkipWithError("no word list or en_US dictionary");
  TDocument& doc = *b.D.Doc;
  doc.Caret = TCaretPos{};
  doc.Caret.Paragraph = doc.ParagraphCount() / 2;
  // Each appended paragraph holds 90 words with a space after each, at least 180 characters, so
  // offset 20 lies well inside one.
  doc.Caret.Offset = 20;
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b.Manager.CheckWordAtCaret(doc);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  bench::ReportMedianAndWorst(state, std::move(times));
}
BENCHMARK(BM_CheckWordAtCaret)->Arg(1800)->Unit(benchmark::kMillisecond);

}  // namespace
