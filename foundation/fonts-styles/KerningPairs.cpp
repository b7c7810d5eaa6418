/*
 * Caches kerning pairs per font request and looks up the amount for two characters.
 * GetKerningPairs copies the platform's pairs into a packed little-endian block and notes where
 * the run of a first character begins; GetKernAmount then searches just that run. The cache drops
 * its least used entry when full.
 */
#include "foundation/fonts-styles/KerningPairs.h"

#include <algorithm>

#include "foundation/fonts-styles/FontManager.h"

namespace tavelmir {

int32_t GetKernAmount(const TSharedKerningPairs* pairs, uint16_t first, uint16_t second) {
  if (!pairs) return 0;
  const TKerningRun& run = pairs->FirstIndex[first & 0xFF];
  const uint8_t wantedFirst = static_cast<uint8_t>(first), wantedSecond = static_cast<uint8_t>(second);
  // Walks the run from its end and gives up at the first smaller second character, so the pairs of
  // one first character must ascend by second. With seconds 65, 86 and 89, a search for 87 passes
  // 89, meets 86 and returns 0.
  for (int32_t i = run.Start + run.Count - 1; i >= run.Start; --i) {
    // A run is contiguous when the platform groups its pairs; a stray pair of
    // another first character inside it is passed over.
    if (static_cast<uint8_t>(pairs->First(i)) != wantedFirst) continue;
    uint8_t pairSecond = static_cast<uint8_t>(pairs->Second(i));
    if (pairSecond < wantedSecond) return 0;
    if (pairSecond == wantedSecond) return pairs->Amount(i);
  }
  return 0;
}

// The returned reference lasts until its entry is evicted by a later call or removed by Clear.
// SortByUse moves just the owning pointers.
const TSharedKerningPairs& TKerningPairsManager::GetKerningPairs(const TCharFormat& format, int32_t height,
                                                                 const IPlatformFont& selected) {
  if (last_ && SameFontRequest(format, height, last_->CharFormat)) return *last_;
  for (auto& item : Items) {
    if (!SameFontRequest(format, height, item->CharFormat)) continue;
    ++item->UseCount;
    last_ = item.get();
    return *item;
  }
  if (static_cast<int32_t>(Items.size()) >= kLimit) {
    auto least = std::min_element(Items.begin(), Items.end(),
                                  [](const auto& a, const auto& b) { return a->UseCount < b->UseCount; });
    // Reset before the erase, otherwise the shortcut at the top would read a destroyed entry.
    if (least->get() == last_) last_ = nullptr;
    Items.erase(least);
  }
  auto entry = std::make_unique<TSharedKerningPairs>();
  entry->CharFormat = format;
  entry->CharFormat[csSize] = height;
  std::vector<TKerningPair> pairs = selected.KerningPairs();
  if (!pairs.empty()) {
    entry->Count = static_cast<int32_t>(pairs.size());
    entry->Pairs.SetSize(static_cast<int64_t>(pairs.size()) * TSharedKerningPairs::kPairSize);
    for (int32_t i = 0; i < entry->Count; ++i) {
      uint8_t* record = entry->Pairs.Data + i * TSharedKerningPairs::kPairSize;
      WriteWordLE(record, pairs[i].First);
      WriteWordLE(record + 2, pairs[i].Second);
      WriteIntegerLE(record + 4, pairs[i].Amount);
      TKerningRun& run = entry->FirstIndex[pairs[i].First & 0xFF];
      if (run.Count == 0) run.Start = i;
      ++run.Count;
    }
  }
  ++entry->UseCount;
  last_ = entry.get();
  Items.push_back(std::move(entry));
  return *last_;
}

void TKerningPairsManager::SortByUse() {
  std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

void TKerningPairsManager::Clear() {
  Items.clear();
  last_ = nullptr;
}

}  // namespace tavelmir
