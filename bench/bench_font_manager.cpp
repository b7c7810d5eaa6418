// Building the font manager over the machine's own fonts, as start-up does:
// the fontconfig set-up with our alias rules, the enumeration of every
// family (each family's file opened by FreeType) and the registration of
// every enumerated face. Start-up to the first painted window should stay
// under 0.5 s on a desktop's full font set, so this must be a small part of it.

#include <benchmark/benchmark.h>

#include "foundation/fonts-styles/FontManager.h"

namespace {

using namespace tavelmir;

void BM_FontManagerOverInstalledFonts(benchmark::State& state) {
  size_t families = 0, registered = 0;
  for (auto _ : state) {
    auto system = CreatePosixFontSystem();
    TFontManager manager(*system, fcAnsi);
    families = manager.Families.size();
    registered = manager.RegisteredFonts.size();
    benchmark::DoNotOptimize(manager.SymbolFont);
  }
  state.counters["families"] = static_cast<double>(families);
  state.counters["registered"] = static_cast<double>(registered);
}
BENCHMARK(BM_FontManagerOverInstalledFonts)->Unit(benchmark::kMillisecond);

}  // namespace
