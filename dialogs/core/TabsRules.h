// The record rules of the tabs dialog: the working table's edits, each
// returning the row to select.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

class TMeasurementsManager;

// "The Number of Tab Positions in a Tab Table cannot exceed 50."
std::string TabTableFullMessage();
bool IsTabTableFull(const TTabTable& table);

// Adds a left stop without leader unless one stands there; the row of the
// position (the existing stop's when there was one). -1 when the table is full.
int AddTabStopAt(TTabTable& table, int32_t position);
// Moves the stop of `row` to `position` keeping its kind and leader; onto an
// existing stop it merges into that one. The row of the position.
int MoveTabStop(TTabTable& table, int row, int32_t position);
// Removes the stop of `row`; the row to select then (0, or -1 when empty).
int DeleteTabStop(TTabTable& table, int row);
// Kind and leader chosen with the radio buttons; a bar stop keeps the
// leader it stored, and a stop that was a bar keeps its stored leader too.
void SetTabStopKind(TTabTable& table, int row, uint8_t kind, uint8_t leader);

// The rows of the list: positions as the interval edit writes them.
std::vector<std::string> TabListRows(const TTabTable& table, const TMeasurementsManager& units);

}  // namespace tavelmir
