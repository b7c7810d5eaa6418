/*
 * Decides whether a command is enabled and whether it shows as checked, starting from its row in a
 * constant table. FindCommandRule looks the row up by number; EvaluateEnableRule and
 * EvaluateCheckRule then switch on the rule kind in that row and put their questions to the
 * environment and the target document held in the rule context. No answer is stored, so a result
 * holds only for the moment it is asked. The document may be null: enable rules that need one test
 * it first, and check rules settle that case before the part that reads the document directly.
 */
#include "shell/core/commands/CommandRules.h"

#include <algorithm>

#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

// The rows must stand in ascending order of command number, because FindCommandRule searches by
// halves; a row out of place could hide other commands from the search.
constexpr TCommandRule Rules[] = {
#include "shell/core/CommandRuleTable.inc"
};

constexpr int FormatBrushMode = 2;

bool BrushMode(const TRuleContext& c) { return c.Environment.MouseToolMode() == FormatBrushMode; }

// The formats that checked states judge: the brush's in brush mode, else the
// document's, else all unset.
int32_t CharSlot(const TRuleContext& c, int slot) {
  // The brush comes before the document even when one is open, so in brush mode the checked states
  // show what the brush carries.
  if (BrushMode(c)) return c.Environment.BrushCharFormatSlot(slot);
  return c.Document ? c.Document->CharFormatSlot(slot) : FormatSlotUnset;
}
int32_t ParSlot(const TRuleContext& c, int slot) {
  // The order of choice matches CharSlot, so character and paragraph commands describe the same
  // source.
  if (BrushMode(c)) return c.Environment.BrushParFormatSlot(slot);
  return c.Document ? c.Document->ParFormatSlot(slot) : FormatSlotUnset;
}

// csChecked is 0 and csUnchecked is 1, the reverse of bool, so a test result has to be mapped here
// and must not be cast.
TCheckState State(bool checked) { return checked ? csChecked : csUnchecked; }

// A slot test over a slot that may be mixed.
TCheckState SlotState(int32_t value, bool checked) { return value == FormatSlotUnset ? csMixed : State(checked); }

}  // namespace

// Unset is the answer that the checked rules turn into mixed, so a document that gives no formats
// shows neither on nor off.
int32_t TCommandDocument::CharFormatSlot(int) const { return FormatSlotUnset; }
int32_t TCommandDocument::ParFormatSlot(int) const { return FormatSlotUnset; }

std::span<const TCommandRule> AllCommandRules() { return Rules; }

// Both sides are compared as unsigned, so a negative number sorts after the positive ones, and the
// table has to follow the same order.
const TCommandRule* FindCommandRule(int32_t command) {
  const auto* it = std::lower_bound(std::begin(Rules), std::end(Rules), command,
                                    [](const TCommandRule& r, int32_t c) { return static_cast<uint32_t>(r.Command) < static_cast<uint32_t>(c); });
  // The search also stops at a row when the number is missing: with rows 10 and 20, looking for 15
  // ends at 20. Hence the second comparison, made only after the end test, since there is no row
  // to read past the last one.
  return it != std::end(Rules) && it->Command == command ? it : nullptr;
}

// Rules that need a document test the pointer first in their && chain, so the calls behind it
// never run on null and the command is off. A rule value without a case falls out of the switch
// and disables the command.
bool EvaluateEnableRule(const TCommandRule& rule, const TRuleContext& c) {
  TCommandEnvironment& env = c.Environment;
  TCommandDocument* doc = c.Document;
  const bool full = env.IsFullScreen();
  switch (rule.Enable) {
    case TEnableRule::Always: return true;
    case TEnableRule::Never: return false;
    case TEnableRule::Doc: return doc;
    case TEnableRule::DocNoFullScreen: return doc && !full;
    case TEnableRule::NoFullScreen: return !full;
    case TEnableRule::NoBrush: return doc && !BrushMode(c);
    case TEnableRule::NoHeaderFooter: return doc && !doc->IsEditingHeaderFooter();
    case TEnableRule::HeaderFooter: return doc && doc->IsEditingHeaderFooter();
    case TEnableRule::SameAsPrevious: return doc && doc->IsEditingHeaderFooter() && !doc->IsInFirstSection();
    case TEnableRule::Selection: return doc && doc->HasSelection();
    case TEnableRule::SelectionOutsideCollector: return doc && doc->HasSelection() && !doc->IsClipCollector();
    case TEnableRule::CollectorNotEmpty: return env.CollectorExists() && !env.CollectorIsEmpty();
    case TEnableRule::PasteFromCollector:
      return doc && env.CollectorExists() && !env.CollectorIsEmpty() && !doc->IsClipCollector();
    // The program's own clipboard data settles the matter without running PastePossible, which may
    // have to ask the clipboard. The function object is tested before the call because calling an
    // empty std::function throws.
    case TEnableRule::Paste: return doc && (env.HoldsOwnClipboardData() || (c.PastePossible && c.PastePossible()));
    case TEnableRule::PasteAllFormatting:
      return doc && env.ParFormatClipboardHasContent() && env.CharFormatClipboardHasContent();
    case TEnableRule::CharFormatClipboard: return doc && env.CharFormatClipboardHasContent();
    case TEnableRule::ParFormatClipboard: return doc && env.ParFormatClipboardHasContent();
    case TEnableRule::CanUndo: return doc && doc->CanUndo();
    case TEnableRule::CanRedo: return doc && doc->CanRedo();
    case TEnableRule::Save: return doc && doc->NeedsSaving();
    case TEnableRule::FrameEnabled: return env.IsFrameEnabled();
    case TEnableRule::Preview: return doc && doc->IsInPreview();
    case TEnableRule::SpellAsYouType: return doc && env.SpellAsYouType();
    case TEnableRule::Bookmarks: return doc && !doc->IsEditingHeaderFooter() && doc->HasBookmarks();
    case TEnableRule::ScrollUp:
    case TEnableRule::ScrollDown: {
      // Bit 2 of ScrollBars is the vertical bar; without it both directions are off.
      if (!doc || full || (env.ScrollBars() & 2) == 0) return false;
      if (rule.Enable == TEnableRule::ScrollUp) return doc->VerticalScrollPos() > 0;
      // The last reachable position is the maximum less one page: with a maximum of 1000 and a
      // page of 300, scrolling down is possible at 699 and no longer at 700.
      return doc->VerticalScrollPos() < doc->VerticalScrollMax() - doc->VerticalScrollPage();
    }
    case TEnableRule::HorizontalScrollBar: {
      // Fit modes 1 and 2 switch the command off. The 0 used without a document is only a filler,
      // as the next line tests the document again.
      const int fit = doc ? doc->ZoomFitMode() : 0;
      return doc && !full && fit != 1 && fit != 2;
    }
    case TEnableRule::HideAllToolbars: return !full && env.VisibleToolbarCount() > 0;
    case TEnableRule::ShowAllToolbars: return !full && env.VisibleToolbarCount() < 4;
    // A document is not required here; one matters only if it is in preview.
    case TEnableRule::ClipLibrary: return !full && !(doc && doc->IsInPreview());
    case TEnableRule::ClipSelected: return doc && env.ClipSelected();
    case TEnableRule::ClipCommands: return env.ClipLibraryShown() && env.ClipLibraryHasClips();
    // A negative kind means that there is no section break at the caret, while 0 is a valid kind.
    case TEnableRule::SectionBreak: return doc && !doc->IsEditingHeaderFooter() && doc->SectionBreakAtCaret() >= 0;
    case TEnableRule::MinimizeAll: return doc && env.AnyWindowNotMinimised();
    case TEnableRule::UndoMinimizeAll: return doc && env.AnyWindowMinimisedByMinimizeAll();
    // The distance from the restore command is the window state that the command would set, so the
    // command for the present state is off.
    case TEnableRule::WindowState: return doc && doc->WindowState() != rule.Command - cmd::RESTOREDOCUMENTWINDOW;
    // The distance is a document index from 0: with three documents, distances 0 to 2 are enabled
    // and 3 is not.
    case TEnableRule::DocumentNumber: return rule.Command - cmd::ACTIVATEDOCUMENT1 < env.DocumentCount();
    case TEnableRule::Internet: return env.InternetAvailable();
  }
  return false;
}

// Works in two stages: the first switch holds the rules that can be answered without a document,
// the second those that judge the document or the formats. A new rule for the first stage needs
// its case there, or it is unchecked when no document is open.
TCheckState EvaluateCheckRule(const TCommandRule& rule, const TRuleContext& c) {
  TCommandEnvironment& env = c.Environment;
  TCommandDocument* doc = c.Document;
  const int32_t a = rule.Argument;
  switch (rule.Check) {
    case TCheckRule::None: return csUnchecked;
    case TCheckRule::MouseTool: return State(env.MouseToolMode() == a);
    case TCheckRule::SpellAsYouType: return State(env.SpellAsYouType());
    case TCheckRule::UnderlineMistakes: return State(env.UnderlineMistakes());
    case TCheckRule::CollectClipboard: return State(env.CollectsClipboardData());
    case TCheckRule::InsertMode: return State(!env.IsOverwriteMode());
    // With no document open, the setting for new documents answers instead.
    case TCheckRule::SpecialSymbols: return State(doc ? doc->ShowsSpecialSymbols() : env.NewDocumentSpecialSymbols());
    case TCheckRule::PageMarginBorders:
    case TCheckRule::HorizontalRuler:
    case TCheckRule::VerticalRuler:
    case TCheckRule::DocumentBar:
    case TCheckRule::FlatDocumentBar:
    case TCheckRule::StatusBar:
    // These seven rules differ only in the command number, which itself selects the view option.
    case TCheckRule::BookmarkTabs: return State(env.ViewOption(rule.Command));
    // Bit 1 is the horizontal bar and bit 2 the vertical one, so a value of 3 checks both
    // commands.
    case TCheckRule::HorizontalScrollBarShown: return State((env.ScrollBars() & 1) != 0);
    case TCheckRule::VerticalScrollBarShown: return State((env.ScrollBars() & 2) != 0);
    case TCheckRule::DocumentBarPosition: return State(env.DocumentBarPosition() == a);
    case TCheckRule::ToolbarVisible: return State(env.ToolbarVisible(a));
    case TCheckRule::FlatButtons: return State(env.FlatButtons());
    case TCheckRule::LargeButtons: return State(env.LargeButtons());
    case TCheckRule::MainSet: return State(!env.AlternativeCommandSet());
    case TCheckRule::AlternativeSet: return State(env.AlternativeCommandSet());
    case TCheckRule::DropDownMenus: return State(env.DropDownMenus());
    case TCheckRule::ComboBoxHints: return State(env.ComboBoxHints());
    case TCheckRule::CollectorVisible: return State(env.CollectorExists() && env.CollectorWindowVisible());
    case TCheckRule::ClipLibraryShown: return State(env.ClipLibraryShown());
    case TCheckRule::FullScreen: return State(env.IsFullScreen());
    case TCheckRule::FloatingFormatPalette: return State(env.FloatingFormatPalette());
    case TCheckRule::FormatPaletteShown: return State(env.FormatPaletteShown());
    default: break;
  }
  // The rest judge the target document, unchecked without one, or the
  // formats, all unset (mixed) without one.
  const bool formats = rule.Check >= TCheckRule::Alignment;
  // The comparison relies on the order of TCheckRule: rules from Alignment on go past this line
  // without a document. A rule that reads the document unguarded must be declared before
  // Alignment.
  if (!doc && !formats) return csUnchecked;
  switch (rule.Check) {
    case TCheckRule::Preview: return State(doc->IsInPreview());
    case TCheckRule::AutoHyphenation: return State(doc->HyphenatesAutomatically());
    case TCheckRule::FitMode: return State(doc->ZoomFitMode() == a);
    // A fit mode that happens to give 100 percent does not count.
    case TCheckRule::Zoom100: return State(doc->ZoomFitMode() == 0 && doc->Zoom() == 100);
    case TCheckRule::HeaderFooter: return State(doc->IsEditingHeaderFooter());
    case TCheckRule::MainTextHidden: return State(doc->HidesMainText());
    case TCheckRule::SameAsPrevious: return State(doc->IsEditingHeaderFooter() && doc->IsHeaderFooterInherited());
    // This rule is declared after Alignment and so gets here without a document, which is why it
    // tests the pointer itself.
    case TCheckRule::SectionBreakKind: return State(doc && doc->SectionBreakAtCaret() == a);
    case TCheckRule::Alignment: {
      const int32_t v = ParSlot(c, psAlignment);
      return SlotState(v, v == a);
    }
    case TCheckRule::LineSpacing: {
      const int32_t spacing = ParSlot(c, psLineSpacing), multiple = ParSlot(c, psLineMultiple);
      // Either slot unset makes the result mixed, since the spacing number means nothing without
      // knowing whether it is a multiple.
      if (spacing == FormatSlotUnset || multiple == FormatSlotUnset) return csMixed;
      return State(spacing == a && multiple == 1);
    }
    case TCheckRule::ParFlag: {
      // For flag rules the argument names the slot to read, not the value to compare with; a set
      // value other than 0 is checked.
      const int32_t v = ParSlot(c, a);
      return SlotState(v, v != 0);
    }
    case TCheckRule::CharFlag: {
      const int32_t v = CharSlot(c, a);
      return SlotState(v, v != 0);
    }
    case TCheckRule::Underline: {
      const int32_t v = CharSlot(c, csUnderline);
      return SlotState(v, v == a);
    }
    case TCheckRule::VerticalPosition: {
      const int32_t v = CharSlot(c, csVertical);
      return SlotState(v, v == a);
    }
    default: return csUnchecked;
  }
}

}  // namespace tavelmir
