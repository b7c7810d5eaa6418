/*
 * Keeps the shell's view switches, separately for the normal view and the preview, and moves them
 * between the options holder and the single TShellState. A toggle command is turned into a byte
 * number, which then selects the field to flip. The first use of the state also hands the editing
 * code a spelling switch that reads and changes the same state. A separate search finds the next
 * page whose header or footer can be edited.
 */
#include "shell/core/ShellState.h"

#include "editing/EditingShell.h"
#include "foundation/settings/OptionsHolder.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

int ViewByteOfCommand(int32_t command) {
  switch (command) {
    case cmd::PAGEMARGINBORDERS: return vbMarginBorders;
    case cmd::RULER: return vbRuler;
    case cmd::VERTICALRULER: return vbVerRuler;
    case cmd::SHOWBOOKMARKS: return vbBookmarks;
    case cmd::HIDEDOCUMENTBAR: return vbDocBtnBar;
    case cmd::STATUSBAR: return vbStatusBar;
    // -1 marks a command that toggles no view byte. Scroll bars and mouse mode have byte numbers
    // but no command here.
    default: return -1;
  }
}

uint8_t& TShellState::Byte(bool preview, int byte) {
  TViewBars& bars = Bars(preview);
  switch (byte) {
    case vbMarginBorders: return bars.MarginBorders;
    case vbRuler: return bars.Ruler;
    case vbVerRuler: return bars.VerRuler;
    case vbBookmarks: return bars.Bookmarks;
    case vbScrollBars: return bars.ScrollBars;
    case vbDocBtnBar: return bars.DocBtnBar;
    case vbStatusBar: return bars.StatusBar;
    // Every number not listed ends up at the mouse mode, so callers must sort out -1 beforehand.
    default: return bars.MouseMode;
  }
}

void TShellState::ToggleViewOption(int32_t command, bool preview) {
  const int byte = ViewByteOfCommand(command);
  // Without this return an unrelated command would flip the mouse mode, the default of Byte.
  if (byte < 0) return;
  uint8_t& value = Byte(preview, byte);
  // Any nonzero value counts as on, so a 2 becomes 0 and then 1.
  value = value ? 0 : 1;
}

void LoadViewState(TShellState& state, const TOptionsHolder& holder) {
  const TViewOptions& view = holder.Options.View;
  // The bars come from DocViewBars, not from the view options, which supply only the button bar's
  // alignment and flatness. The mouse mode is cleared after this copy, which would otherwise bring
  // back the stored one.
  state.Normal = holder.DocViewBars;
  state.Normal.MouseMode = 0;  // the normal view starts with the text tool
  state.Preview = holder.PreviewViewBars;
  state.DocBtnBarAlign = view.DocBtnBarAlign;
  state.FlatDocBtnBar = view.FlatDocBtnBar;
  state.NewDocSpecSymbols = holder.Options.SpecSymbols;
  state.PreviewSpecSymbols = holder.PreviewOptions.SpecSymbols;
}

void StoreViewState(const TShellState& state, TOptionsHolder& holder) {
  // The "View" record is written from the view options.
  TViewOptions& view = holder.Options.View;
  // Copied field by field, without the mouse mode. The normal bars also go whole into DocViewBars,
  // which is where LoadViewState reads them.
  view.MarginBorders = state.Normal.MarginBorders;
  view.Ruler = state.Normal.Ruler;
  view.VerRuler = state.Normal.VerRuler;
  view.Bookmarks = state.Normal.Bookmarks;
  view.ScrollBars = state.Normal.ScrollBars;
  view.DocBtnBar = state.Normal.DocBtnBar;
  view.StatusBar = state.Normal.StatusBar;
  view.DocBtnBarAlign = state.DocBtnBarAlign;
  view.FlatDocBtnBar = state.FlatDocBtnBar;
  holder.DocViewBars = state.Normal;
  holder.PreviewViewBars = state.Preview;
  holder.Options.SpecSymbols = state.NewDocSpecSymbols;
  holder.PreviewOptions.SpecSymbols = state.PreviewSpecSymbols;
}

namespace {

// Checking as you type is bit 10 of the state's spelling switches.
class TShellSpellingSwitch final : public TSpellingSwitch {
 public:
  bool SpellAsYouType() const override { return ShellState().SpellAsYouType(); }
  void SetSpellAsYouType(bool on) override {
    // Both branches leave the other switches alone: switching off turns 0x403 into 0x003.
    if (on)
      ShellState().SpellFlags |= 0x400;
    else
      ShellState().SpellFlags &= static_cast<uint16_t>(~0x400);
  }
};

}  // namespace

TShellState& ShellState() {
  static TShellState state;
  // The edits reach the spelling switch from the state's first use on.
  static TShellSpellingSwitch spelling;
  // A static initialiser runs once, so later calls do not overwrite the pointer. The switch is
  // static as well and outlives this call, as the stored pointer needs.
  static const bool handedIn = (EditingShell().Spelling = &spelling, true);
  (void)handedIn;
  return state;
}

int FindAdjacentHeaderPage(const std::vector<TPageHeaderInfo>& pages, int current, bool forward, bool header) {
  const int count = static_cast<int>(pages.size());
  // With no pages every index is out of range, so an empty list also gives -1.
  if (current < 0 || current >= count) return -1;
  const TPageHeaderInfo& p = pages[static_cast<size_t>(current)];
  // Headers and footers are compared by address, so two with equal content still count as
  // different.
  const void* edited = header ? p.Header : p.Footer;
  // SectionFirstPage must count like the indexes of `pages`. With a first page of 4 and TitlePage
  // 1, pages 4 to 6 can qualify and page 7 is passed over.
  for (int q = forward ? current + 1 : current - 1; q >= 0 && q < count; q += forward ? 1 : -1) {
    const TPageHeaderInfo& page = pages[static_cast<size_t>(q)];
    // Only the first pages of a section (its title page and the one after) qualify.
    if (!page.HasReferences || q - page.SectionFirstPage > page.TitlePage + 1) continue;
    // A qualifying page of another section is taken at once, even if it shares the header or
    // footer being edited.
    if (page.Section != p.Section) return q;
    const void* other = header ? page.Header : page.Footer;
    // Within the section a page must have a different header or footer, or the move would lead
    // back to the same one.
    if (other != edited && p.TitlePage + 1 >= q - p.SectionFirstPage) return q;
  }
  return -1;
}

}  // namespace tavelmir
