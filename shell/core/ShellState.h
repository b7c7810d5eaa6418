// What the file, view and window commands change beside the documents: the
// mouse tool, the view records of the normal view and of print preview, the
// document bar, the spelling switches, the toolbar settings and the full
// screen flag. The command environment answers the rules from it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "commandbars/core/ToolbarSettings.h"
#include "foundation/settings/Options.h"

namespace tavelmir {

// Bytes of a view record.
enum TViewByte : uint8_t {
  vbMarginBorders = 0,
  vbRuler = 1,
  vbVerRuler = 2,
  vbBookmarks = 3,
  vbScrollBars = 4,
  vbDocBtnBar = 5,
  vbStatusBar = 6,
  vbMouseMode = 7,
};

// Which record byte a view command (6020, 6060, 6065, 6100, 6140, 6350)
// changes; -1 for other commands.
int ViewByteOfCommand(int32_t command);

struct TShellState {
  TShellState() { Toolbars.SetDefaults(); }
  TViewBars Normal, Preview;  // each display keeps its own choices
  uint8_t DocBtnBarAlign = 2;
  bool FlatDocBtnBar = true;
  int MouseMode = 0;
  bool FullScreen = false;
  uint16_t SpellFlags = 0x0D34;  // bit 10 as you type, bit 11 underline mistakes
  // The format brush: formats picked up, and its text colour.
  // The toolbars: which command set is active and the display mode that
  // counts, and what each toolbar shows (the toolbar manager loads and saves it).
  TToolbarSetState ToolbarSet;
  TToolbarSettings Toolbars{&ToolbarSet};
  bool TileHorizontal = true;
  // Special symbols (per document, its switch 7): what a new document starts
  // with, and the choice of print preview.
  bool NewDocSpecSymbols = false;
  bool PreviewSpecSymbols = false;
  // The windows Minimize All minimised (flag 0x20000) and their state before.
  std::map<const void*, int> MinimisedByAll;

  TViewBars& Bars(bool preview) { return preview ? Preview : Normal; }
  const TViewBars& Bars(bool preview) const { return preview ? Preview : Normal; }
  uint8_t& Byte(bool preview, int byte);
  uint8_t Byte(bool preview, int byte) const { return const_cast<TShellState*>(this)->Byte(preview, byte); }
  // Inverts a view option in the record of the display the document is in.
  void ToggleViewOption(int32_t command, bool preview);
  bool SpellAsYouType() const { return (SpellFlags & 0x400) != 0; }
  bool UnderlineMistakes() const { return (SpellFlags & 0x800) != 0; }
};

// The program's state (one for the run).
TShellState& ShellState();

// The view state as the settings keep it: the two view records, the
// document bar's place and buttons, and the special-symbol defaults of new
// documents and of print preview. Load takes it from the options holder
// once the options are read; Store gives it back before they are saved.
class TOptionsHolder;
void LoadViewState(TShellState& state, const TOptionsHolder& holder);
void StoreViewState(const TShellState& state, TOptionsHolder& holder);

// ---- Headers and footers: the page whose header (or footer) Show Previous
// and Show Next Header go to.
struct TPageHeaderInfo {
  int Section = 0;
  int SectionFirstPage = 0;
  int TitlePage = 0;  // the section's title-page flag, 0 or 1
  bool HasReferences = false;
  const void* Header = nullptr;
  const void* Footer = nullptr;
};
// -1 when the search runs out.
int FindAdjacentHeaderPage(const std::vector<TPageHeaderInfo>& pages, int current, bool forward, bool header);

}  // namespace tavelmir
