// The decisions of the file, tools, view and window commands, apart from
// the windows they act on: the mouse-tool state machine, which documents
// Close All closes, the names of zipped archives, the scroll-bar option,
// the tiling of document windows and Minimize All with its undo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// ---- Mouse tools: 0 text, 1 Easy Hand, 2 Format Brush, 3 Magnifying Glass,
// 4 Highlight, 5 Font Color, 6 format-palette pick.
enum class TMouseToolAction : uint8_t {
  None,
  EmptyBrushColor,  // the brush keeps its mode and forgets its text colour
  ArmBrush,         // the brush starts empty and picks a format up at the next click
  ApplyBrush,       // run 15550 on the selection
  ApplyHighlight,   // run 12500 once, the tool off again
  ApplyFontColor,   // run 12520 once, the tool off again
};
struct TMouseToolStep {
  int NewMode = 0;
  TMouseToolAction Action = TMouseToolAction::None;
  bool Changed = true;  // false: the mode stays and nothing else happens
};
// command: 700-706 or 750.
TMouseToolStep MouseToolStep(int currentMode, int32_t command, bool hasSelection, bool brushHasContent,
                             bool brushColorSet);

// ---- Close All: the list indexes to close, in list order. With Ctrl held
// and the command not run by its hot key, the active document stays.
std::vector<int> CloseAllSet(int count, int active, bool controlHeld, bool fromHotKey);

// ---- Archive names: of one document ("name.zip"), or of several.
// zipFile: "%d_Documents.zip" (Save As Zip); else "%d_docs.zip" (mail).
std::string ArchiveName(bool oneDocument, const std::string& fileName, int count, bool zipFile);

// ---- Scroll bars (0 none, 1 horizontal, 2 vertical, 3 both): one bar toggled.
int ToggleScrollBar(int bars, bool horizontal);

// ---- Tiling the document windows inside the work area: horizontal tiling
// stacks full-width rows, vertical tiling puts full-height columns side by
// side; beyond three windows the other direction takes a second band.
std::vector<TRect> TileWindows(const TRect& area, int count, bool horizontal);

// ---- Minimize All and its undo. States: 0 normal, 1 minimised, 2 maximised.
struct TMinimizeAllWindow {
  int State = 0;
  bool MinimisedByAll = false;  // flag 0x20000
  int StateBefore = 0;
};
// Marks and minimises every window not minimised.
void MinimizeAll(std::vector<TMinimizeAllWindow>& windows);
// Gives every marked window its former state unless it already has it, and
// clears the marks. Returns the indexes whose state was changed.
std::vector<int> UndoMinimizeAll(std::vector<TMinimizeAllWindow>& windows);

}  // namespace tavelmir
