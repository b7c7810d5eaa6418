/*
 * Packs tab stops into single integers, edits tables of them, and lets paragraphs share identical
 * tables by index. A paragraph format carries only such an index; PrepareParagraphTabs turns it
 * into a working table of explicit and default stops, which NextTabStop can then search. That
 * working table is a cache, so changes to the default interval or the table list drop it.
 */
#include "foundation/fonts-styles/TabTables.h"

#include <algorithm>

#include "foundation/Errors.h"

namespace tavelmir {

TTabStop PackTabStop(int32_t position, uint8_t kind, uint8_t leader) {
  // The signed test comes before the cast, so a negative position also becomes 15 rather than a
  // huge unsigned value.
  uint32_t pos = position < 16 ? 15u : static_cast<uint32_t>(position) & 0xFFFFFFu;
  return pos | (static_cast<uint32_t>(kind & 15) << 24) | (static_cast<uint32_t>(leader & 15) << 28);
}

void UnpackTabStop(TTabStop stop, TTabStopInfo& info) {
  info.Position = TabStopPosition(stop);
  info.Kind = TabStopKind(stop);
  info.Leader = static_cast<uint8_t>(stop >> 28);
}

int TTabTable::IndexOfPosition(int32_t position) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (TabStopPosition(Stops[i]) == position) return i;
  return -1;
}

void TTabTable::AddTab(TTabStop stop) {
  if (Count() >= kMaxStops) return;
  // Clamping first lets the duplicate test compare the value as it would be stored. Stops at one
  // position with different kinds or leaders still count as different.
  if (TabStopPosition(stop) < 15) stop = (stop & 0xFF000000u) | 15u;
  if (std::find(Stops.begin(), Stops.end(), stop) != Stops.end()) return;
  Stops.push_back(stop);
}

void TTabTable::DeleteTabAt(int32_t position) {
  int index = IndexOfPosition(position);
  if (index >= 0) Stops.erase(Stops.begin() + index);
}

void TTabTable::Sort() {
  std::stable_sort(Stops.begin(), Stops.end(),
                   [](TTabStop a, TTabStop b) { return TabStopPosition(a) < TabStopPosition(b); });
}

// Returns the whole packed stop, not just its position. The first match wins, so it is the nearest
// stop only if the table is sorted.
int32_t NextTabStop(const TTabTable& table, int32_t x, bool inclusive) {
  for (TTabStop stop : table.Stops) {
    if (TabStopKind(stop) == tkBar) continue;
    int32_t pos = TabStopPosition(stop);
    if (pos > x || (inclusive && pos == x)) return static_cast<int32_t>(stop);
  }
  return kNoTabStop;
}

const TTabTable& TTabManager::Table(int32_t index) const {
  if (!IsValidIndex(index)) throw EError("Tab table index out of bounds (" + std::to_string(index) + ")");
  return *tables_[static_cast<size_t>(index)];
}

void TTabManager::SetDefaultInterval(int32_t interval) {
  if (interval < 1)
    throw EError("The default tab interval must be at least 1 twip (" + std::to_string(interval) + ")");
  if (interval != defaultInterval_) {
    defaultInterval_ = interval;
    InvalidateWorkTable();
  }
}

int32_t TTabManager::RegisterTable(const TTabTable& table) {
  if (table.Stops.empty()) return -1;
  // The comparison depends on order: the same stops in another sequence get their own table.
  for (size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i]->Stops == table.Stops) return static_cast<int32_t>(i);
  auto copy = std::make_unique<TTabTable>();
  copy->Assign(table);
  tables_.push_back(std::move(copy));
  // The cache may hold an index that was out of range until this append made it valid.
  InvalidateWorkTable();
  return static_cast<int32_t>(tables_.size() - 1);
}

void TTabManager::PrepareParagraphTabs(const TParFormat& format) {
  const int32_t index = format[psTabTable] == kMixed ? -1 : format[psTabTable];
  const int32_t rightIndent = format[psRightIndent] == kMixed ? 0 : format[psRightIndent];
  // The limit depends on the right indent too, so the cache checks both.
  if (workTableIndex_ != kMixed && workTableIndex_ == index && workRightIndent_ == rightIndent) return;
  workTable_.Clear();
  workTableIndex_ = index;
  workRightIndent_ = rightIndent;
  const int64_t limit = int64_t{kMaxLineWidth} - rightIndent;
  int64_t last = 0;
  if (index != -1 && IsValidIndex(index)) {
    for (TTabStop stop : tables_[static_cast<size_t>(index)]->Stops) {
      if (TabStopKind(stop) == tkBar) continue;
      last = TabStopPosition(stop);
      // The first explicit stop is kept even beyond the limit.
      if (last >= limit && workTable_.Count() > 0) break;
      workTable_.AddTab(stop);
    }
  }
  const int64_t interval = defaultInterval_;
  for (;;) {
    // Next multiple of the interval strictly after last: with 720, 1000 gives 1440, and 1440 gives
    // 2160.
    int64_t next = interval * ((last + interval) / interval);
    if (workTable_.Count() > 0 && next > limit) break;
    // A full table drops further stops; stop adding once it cannot take any.
    if (workTable_.Count() >= TTabTable::kMaxStops || next > 0xFFFFFF) break;
    last = next;
    workTable_.AddTab(PackTabStop(static_cast<int32_t>(last), tkLeft, tlNone));
  }
}

}  // namespace tavelmir
