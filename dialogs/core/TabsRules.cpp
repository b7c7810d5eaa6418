/*
 * Edits a tab table in place and tells the dialog which row to select. Adding and moving keep one
 * stop per position and sort after an insertion, so the row is looked up by position at the end,
 * when sorting has settled it.
 */
#include "dialogs/core/TabsRules.h"

#include "foundation/services/DialogExchange.h"
#include "foundation/settings/MeasurementsManager.h"

namespace tavelmir {

std::string TabTableFullMessage() {
  return "The Number of Tab Positions in a Tab Table cannot exceed " + std::to_string(TTabTable::kMaxStops) + ".";
}

bool IsTabTableFull(const TTabTable& table) { return table.Count() >= TTabTable::kMaxStops; }

int AddTabStopAt(TTabTable& table, int32_t position) {
  // Tested before the limit, so a full table still returns the row of a stop that is already
  // there.
  if (!table.HasTabAt(position)) {
    if (IsTabTableFull(table)) return -1;
    table.Stops.push_back(PackTabStop(position, tkLeft, tlNone));
    table.Sort();
  }
  return table.IndexOfPosition(position);
}

int MoveTabStop(TTabTable& table, int row, int32_t position) {
  if (row < 0 || row >= table.Count()) return row;
  const TTabStop moved = table.Stops[row];
  // Taken out before the test; otherwise a move to its own position would find the stop itself and
  // then lose it. The count does not grow, so no limit check is needed.
  table.Stops.erase(table.Stops.begin() + row);
  if (!table.HasTabAt(position)) {
    // The top byte holds kind and leader, the low 24 bits the position: 0x120002D0 moved to 1440
    // becomes 0x120005A0.
    table.Stops.push_back((moved & 0xFF000000u) | (static_cast<uint32_t>(position) & 0xFFFFFF));
    table.Sort();
  }
  return table.IndexOfPosition(position);
}

int DeleteTabStop(TTabTable& table, int row) {
  if (row >= 0 && row < table.Count()) table.Stops.erase(table.Stops.begin() + row);
  return table.Count() > 0 ? 0 : -1;
}

void SetTabStopKind(TTabTable& table, int row, uint8_t kind, uint8_t leader) {
  if (row < 0 || row >= table.Count()) return;
  TTabStopInfo info;
  UnpackTabStop(table.Stops[row], info);
  const uint8_t stored = info.Leader;
  // A bar on either side of the change makes the `leader` argument count for nothing.
  const bool keepLeader = info.Kind == tkBar || kind == tkBar;
  table.Stops[row] = PackTabStop(info.Position, kind, keepLeader ? stored : leader);
}

std::vector<std::string> TabListRows(const TTabTable& table, const TMeasurementsManager& units) {
  TValidatedNumber number;
  number.Digits = 2;
  number.TailString = units.GetUnitSuffix();
  number.DecimalSeparator = units.DecimalSeparator.empty() ? '.' : units.DecimalSeparator[0];
  std::vector<std::string> rows;
  for (TTabStop stop : table.Stops) rows.push_back(number.FormatValue(units.TwipsToUnits(TabStopPosition(stop))));
  return rows;
}

}  // namespace tavelmir
