#pragma once

// A deterministic engine for tests: a fixed dictionary is a ".dic" read as a
// plain word list (its first line a count, affix flags after "/" dropped),
// checked exactly, and suggesting its words one edit away in list order.

#include <memory>

#include "platform/SpellEngine.h"

namespace tavelmir {

std::unique_ptr<TSpellEngine> CreateFakeSpellEngine();

}  // namespace tavelmir
