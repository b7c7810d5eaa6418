/*
 * Works out what a tool, window or archive command should do from plain values, and leaves
 * carrying it out to the caller. The functions keep no state between calls: the current mode, the
 * scroll-bar bits and the window records come in as arguments. Only the Minimize All pair depends
 * on order, since the undo reads the marks that MinimizeAll left in the same records.
 */
#include "shell/core/commands/ShellCommandSteps.h"

#include <filesystem>

#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {
constexpr int kBrush = 2, kMagnifier = 3, kEasyHand = 1, kHighlight = 4, kFontColor = 5;
constexpr int kWindowsPerBand = 3;

// Splits a length into `parts` pieces, the last taking the remainder.
int32_t PieceStart(int32_t start, int32_t length, int parts, int index) {
  // Multiplying in 64 bits before dividing avoids overflow and leaves no gaps: a length of 100 in
  // 3 parts starts at 0, 33 and 66, and index 3 gives the end, 100.
  return start + static_cast<int32_t>(static_cast<int64_t>(length) * index / parts);
}
}  // namespace

TMouseToolStep MouseToolStep(int current, int32_t command, bool hasSelection, bool brushHasContent, bool brushColorSet) {
  TMouseToolStep step;
  if (current == kBrush && command == cmd::FONTCOLOR) {
    // The Font Color button empties the brush's colour instead of leaving the brush.
    step.NewMode = current;
    step.Changed = brushColorSet;
    step.Action = brushColorSet ? TMouseToolAction::EmptyBrushColor : TMouseToolAction::None;
    return step;
  }
  if (command == cmd::MAGNIFYINGGLASSEASYHAND) {
    step.NewMode = current == kMagnifier ? kEasyHand : kMagnifier;
  } else {
    // The tool commands are numbered in mode order from TEXTTOOL, so the difference is the mode;
    // choosing the tool already in use returns to mode 0.
    const int mode = command - cmd::TEXTTOOL;
    step.NewMode = current == mode ? 0 : mode;
  }
  if (step.NewMode == kBrush) {
    // An empty brush is armed even when there is a selection, since it has no format to apply yet.
    // A filled brush without a selection is just switched on, with no action.
    if (!brushHasContent)
      step.Action = TMouseToolAction::ArmBrush;
    else if (hasSelection)
      step.Action = TMouseToolAction::ApplyBrush;
  } else if (hasSelection && (step.NewMode == kHighlight || step.NewMode == kFontColor)) {
    // With a selection these tools act once and do not stay on.
    step.Action = step.NewMode == kHighlight ? TMouseToolAction::ApplyHighlight : TMouseToolAction::ApplyFontColor;
    step.NewMode = 0;
  }
  return step;
}

std::vector<int> CloseAllSet(int count, int active, bool controlHeld, bool fromHotKey) {
  std::vector<int> set;
  // An active index outside the list matches nothing, so every document is then closed even with
  // Ctrl held.
  const bool keepActive = controlHeld && !fromHotKey;
  for (int i = 0; i < count; ++i)
    if (!keepActive || i != active) set.push_back(i);
  return set;
}

std::string ArchiveName(bool oneDocument, const std::string& fileName, int count, bool zipFile) {
  // The folder is dropped and only the last extension replaced: "report.final.doc" becomes
  // "report.final.zip".
  if (oneDocument) return std::filesystem::path(fileName).filename().replace_extension(".zip").string();
  return std::to_string(count) + (zipFile ? "_Documents.zip" : "_docs.zip");
}

// XOR flips one bit and keeps the other: 3 with the horizontal bar toggled gives 2.
int ToggleScrollBar(int bars, bool horizontal) { return bars ^ (horizontal ? 1 : 2); }

std::vector<TRect> TileWindows(const TRect& area, int count, bool horizontal) {
  std::vector<TRect> rects;
  if (count <= 0) return rects;
  // Rounded up, so 4 windows take 2 bands and 7 take 3.
  const int bands = (count + kWindowsPerBand - 1) / kWindowsPerBand;
  // A band is a column of rows (horizontal) or a row of columns (vertical).
  const int32_t across = horizontal ? area.Width() : area.Height();
  const int32_t along = horizontal ? area.Height() : area.Width();
  const int32_t acrossStart = horizontal ? area.Left : area.Top;
  const int32_t alongStart = horizontal ? area.Top : area.Left;
  for (int band = 0; band < bands; ++band) {
    // The first bands take one extra window each until the remainder is used up: 7 windows in 3
    // bands give 3, 2 and 2.
    const int inBand = count / bands + (band < count % bands ? 1 : 0);
    const int32_t a0 = PieceStart(acrossStart, across, bands, band), a1 = PieceStart(acrossStart, across, bands, band + 1);
    for (int i = 0; i < inBand; ++i) {
      const int32_t b0 = PieceStart(alongStart, along, inBand, i), b1 = PieceStart(alongStart, along, inBand, i + 1);
      rects.push_back(horizontal ? TRect{a0, b0, a1, b1} : TRect{b0, a0, b1, a1});
    }
  }
  return rects;
}

void MinimizeAll(std::vector<TMinimizeAllWindow>& windows) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // A window already minimised is left alone, mark included, so a second Minimize All does not
    // overwrite the state saved by the first.
    if (it->State == 1) continue;
    it->StateBefore = it->State;
    it->MinimisedByAll = true;
    it->State = 1;
  }
}

std::vector<int> UndoMinimizeAll(std::vector<TMinimizeAllWindow>& windows) {
  std::vector<int> changed;
  for (int i = static_cast<int>(windows.size()) - 1; i >= 0; --i) {
    TMinimizeAllWindow& window = windows[static_cast<size_t>(i)];
    if (!window.MinimisedByAll) continue;
    window.MinimisedByAll = false;
    // The mark is already cleared here; a window the user has since brought back to its former
    // state is not reported as changed.
    if (window.State == window.StateBefore) continue;
    window.State = window.StateBefore;
    changed.push_back(i);
  }
  return changed;
}

}  // namespace tavelmir
