#include "document/model/SpellCheckGeneration.h"

namespace tavelmir {
namespace {
int32_t g_generation = 1;
}

int32_t CurrentSpellCheckGeneration() { return g_generation; }

void AdvanceSpellCheckGeneration() {
  // Skips 0, which a paragraph that was never checked holds.
  g_generation = g_generation == INT32_MAX ? 1 : g_generation + 1;
}

}  // namespace tavelmir
