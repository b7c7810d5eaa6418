/*
 * Turns formatting commands for paragraphs, characters, pictures and sections into edits of the
 * target document or into changes of the format brush. Execute picks Paragraph, Font or Format by
 * number range. The first two compare a current format with a new one in which kMixed means "leave
 * this slot alone", then pass both to an apply step. That step either stores the result in the
 * shared format clipboards, when the brush takes the command, or strips the unchanged slots and
 * sends the rest to ExecuteEdit. Steps of indent, spacing or size skip the comparison and reach
 * ExecuteEdit as relative amounts. Copy, paste and brush share the same two clipboards, so a
 * change to one affects the others.
 */
#include "shell/core/commands/FormatCommands.h"

#include "commandbars/core/FormatBrushCommands.h"
#include "document/layout/Page.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/SectionRecords.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/OperationManager.h"
#include "foundation/text/Languages.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/UiTexts.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

constexpr int kFormatBrushMode = 2;
constexpr int32_t kIndentStep = 720;
constexpr int32_t kSpacingStep = 240;
constexpr uint8_t kCaretCancels = 4;
// Index into OperationNames, used for the name quoted when a picture command finds no selected
// object.
constexpr uint8_t kPictureOperationName = 39;

bool In(int32_t command, int32_t low, int32_t high) { return command >= low && command <= high; }

// A slot holding 0 counts as set, because 0 switches an attribute off. A format with kMixed in all
// its slots would change nothing, and callers use this test to avoid an empty edit.
bool AnySlotSet(const TCharFormat& f) {
  for (int32_t v : f.Slots)
    if (v != kMixed) return true;
  return false;
}
bool AnySlotSet(const TParFormat& f) {
  for (int32_t v : f.Slots)
    if (v != kMixed) return true;
  return false;
}

// Sets switch 27 for a paragraph command; 27 and 32 are clear afterwards.
class TParagraphCommandSwitches {
 public:
  // Scope guard: Paragraph returns from many places, and the destructor clears the switches on
  // each of them.
  explicit TParagraphCommandSwitches(TDocument& document) : document_(document) {
    document_.SetSwitch(TDocSwitch::KeepTypingFormat, true);
  }
  // KeepView is cleared here although the constructor does not set it: StepIndent turns it on
  // during the command. Both switches go to false rather than back to their earlier values, so
  // nesting two of these guards would end the outer one's effect early.
  ~TParagraphCommandSwitches() {
    document_.SetSwitch(TDocSwitch::KeepTypingFormat, false);
    document_.SetSwitch(TDocSwitch::KeepView, false);
  }
  // A copy would clear the switches when it is destroyed, while the command is still running.
  TParagraphCommandSwitches(const TParagraphCommandSwitches&) = delete;
  TParagraphCommandSwitches& operator=(const TParagraphCommandSwitches&) = delete;

 private:
  TDocument& document_;
};

// Returns -1 for a command that is no simple toggle, which sends Font on to its own switch. The
// underline commands have no cases here; they are recognised by a nonzero UnderlineKindOfCommand
// and share one slot.
int32_t CharSlotOfToggle(int32_t command) {
  switch (command) {
    case cmd::BOLD: return csBold;
    case cmd::ITALIC: return csItalic;
    case cmd::STRIKETHROUGH: return csStrike;
    case cmd::DOUBLESTRIKEOUT: return csDoubleStrike;
    case cmd::SMALLCAPS: return csSmallCaps;
    case cmd::ALLCAPS: return csAllCaps;
    case cmd::TEXTSHADOW: return csShadow;
    default: return UnderlineKindOfCommand(command) ? csUnderline : -1;
  }
}

}  // namespace

// On the document this is a two-way switch: mixed or 0 gives 1, anything else gives 0. On the
// brush it has three states, so that repeated presses run from kMixed to 1, to 0 and back to
// kMixed, where the brush leaves the attribute alone.
int32_t ToggleFlagValue(int32_t current, bool brush) {
  if (current == kMixed) return 1;
  if (brush && current == 0) return kMixed;
  return current == 0 ? 1 : 0;
}

// Follows the same cycle as ToggleFlagValue, but an underline stores its kind instead of 1. With
// current 1 and underlineKind 3 the result is 3, replacing one underline by the other; with
// current 3 it is 0, removing it. The underline parameter kind is ignored for other slots.
void ToggleCharSlot(TCharFormat& format, int slot, int32_t current, bool brush, int32_t underlineKind) {
  const bool underline = slot == csUnderline;
  int32_t value;
  if (current == kMixed)
    value = underline ? underlineKind : 1;
  else if (brush && current == 0)
    value = kMixed;
  else if (underline)
    value = current == underlineKind ? 0 : underlineKind;
  else
    value = current == 0 ? 1 : 0;
  format[slot] = value;
  // Switching an attribute on also writes 0 to those it cannot be combined with; kMixed would
  // leave them in the text. Switching off, or back to kMixed on the brush, leaves the rivals
  // untouched.
  if (value != 1 || underline) return;
  switch (slot) {
    case csStrike: format[csDoubleStrike] = 0; break;
    case csDoubleStrike: format[csStrike] = 0; break;
    case csSmallCaps: format[csAllCaps] = 0; break;
    case csAllCaps: format[csSmallCaps] = 0; break;
    case csShadow:
      format[csEmboss] = 0;
      format[csEngrave] = 0;
      break;
    default: break;
  }
}

// Font passes 1 for superscript and 2 for subscript, and 0 is the normal position. Asking for
// superscript on subscript text (current 2, position 1) gives 1, and asking again gives 0. On the
// brush a further press gives kMixed. A mixed selection takes the requested position.
int32_t VerticalPositionValue(int32_t current, int32_t position, bool brush) {
  if (brush && current == 0) return kMixed;
  return current == position ? 0 : position;
}

// The kinds are not consecutive, hence the table: UNDERLINE + 4 gives 7. The 0 for other commands
// also serves CharSlotOfToggle as the sign of "not an underline". The range in the test must match
// the nine entries, or the index would run past the table.
int32_t UnderlineKindOfCommand(int32_t command) {
  static constexpr int32_t kKinds[] = {1, 2, 3, 4, 7, 9, 11, 39, 43};
  return In(command, cmd::UNDERLINE, cmd::UNDERLINE + 8) ? kKinds[command - cmd::UNDERLINE] : 0;
}

// The dialog may be cancelled and Execute reports nothing, so success is read from the undo list:
// a different last operation means an edit was made. Without an operation manager the command
// still runs, but the result is false.
bool RunPageNumberingFormat(TCommandManager& commands, TDocument* document) {
  if (!document) return false;
  const TOperationManager* undo = OperationManagerOf(*document);
  const TOperation* before = undo ? undo->LastOperation() : nullptr;
  commands.Execute(cmd::PAGENUMBERINGFORMAT);
  return undo && undo->LastOperation() != before;
}

// A style name stays on the brush only while neither clipboard has a set slot. Call this after
// storing the new format, since it looks at the stored slots. The toolbars are repainted only if a
// name was really removed.
void ClearBrushStyleName(TFormatCommandHost& host) {
  TParFormatingStateClipboard& brush = ParFormatClipboard();
  if (brush.StyleName.empty()) return;
  if (!AnySlotSet(brush.ParFormat) && !AnySlotSet(CharFormatClipboard().Format)) return;
  brush.StyleName.clear();
  host.RepaintToolbars();
}

// Without a selection the format for the next typed text counts, not that of the characters around
// the caret.
TCharFormat CurrentCharFormat(TDocument& document) {
  if (!document.HasSelection()) return document.TypingFormat;
  TCharFormat format;
  document.GetCommonCharFormat(document.Selection, format, false);
  return format;
}

// Reads the paragraphs GetSelectedParagraphs reports, the same range ApplyParFormat later edits,
// so the comparison and the edit cover the same text.
TParFormat CurrentParFormat(TDocument& document) {
  TDocRange range;
  document.GetSelectedParagraphs(range);
  TParFormat format;
  document.GetCommonParFormat(range, format, false);
  return format;
}

// Without a host the built-in one is used, and its messages go to the status line of the manager's
// environment. The lambda holds the manager by reference, so the manager must outlive this object.
TFormatCommands::TFormatCommands(TCommandManager& manager, TFormatCommandHost* host)
    : manager_(manager),
      nullHost_([&manager](const std::string& text) { manager.Environment().ShowStatusMessage(text); }),
      host_(host ? *host : nullHost_) {}

// The range matters as well as the rule: Execute sends whatever lies outside 9000-14999 to Format.
bool TFormatCommands::Handles(int32_t command) {
  if (!In(command, 9000, 17999)) return false;
  const TCommandRule* rule = FindCommandRule(command);
  return rule != nullptr;
}

// The mode alone decides where the current format is read from. Whether the result goes to the
// brush also depends on the command, which is what BrushTakes checks.
bool TFormatCommands::BrushMode() const { return manager_.Environment().MouseToolMode() == kFormatBrushMode; }
bool TFormatCommands::BrushTakes(int32_t command) const { return BrushTakesCommand(manager_, command); }

void TFormatCommands::Execute(int32_t command) {
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  // Handled before the null test because the language history belongs to the program and can be
  // cleared with no document open.
  if (command == cmd::CLEARLANGUAGEHISTORY) {
    GetLanguageManager().History.clear();
    manager_.Environment().RequestInterfaceUpdate();
    return;
  }
  if (!document) return;
  if (In(command, 9000, 11999))
    Paragraph(*document, command);
  else if (In(command, 12000, 14999))
    Font(*document, command);
  else
    Format(*document, command);
}

// Takes the format by value because stripping alters it. Slots equal to the current ones are
// dropped, so aligning a paragraph the way it already is ends without an edit and adds no undo
// step.
void TFormatCommands::ApplyParFormat(TDocument& document, int32_t command, TParFormat format,
                                     const TParFormat& current) {
  if (BrushTakes(command)) {
    // The whole format is stored unstripped: the brush must keep values that happen to equal its
    // former ones. It has to be in place before ClearBrushStyleName checks for set slots.
    ParFormatClipboard().ParFormat = format;
    manager_.Environment().RequestInterfaceUpdate();
    ClearBrushStyleName(host_);
    return;
  }
  StripEqualParFormat(format, current);
  if (!AnySlotSet(format)) return;
  TEditArgs args;
  document.GetSelectedParagraphs(args.Range);
  args.ParFormat = &format;
  ExecuteEdit(document, eoFormatParagraphs, args);
}

void TFormatCommands::ApplyCharFormat(TDocument& document, int32_t command, TCharFormat format,
                                      const TCharFormat& current, uint8_t flags) {
  ApplyCommandCharFormat(manager_, host_, document, command, format, current, flags);
}

bool BrushTakesCommand(TCommandManager& manager, int32_t command) {
  return manager.Environment().MouseToolMode() == kFormatBrushMode && IsFormatBrushCommand(command);
}

// The character counterpart of ApplyParFormat, free of the class so that other command code can
// call it with its own manager and host. The flags travel in Byte1 and matter only for an edit;
// the brush path ignores them.
void ApplyCommandCharFormat(TCommandManager& manager, TFormatCommandHost& host, TDocument& document, int32_t command,
                            TCharFormat format, const TCharFormat& current, uint8_t flags) {
  if (BrushTakesCommand(manager, command)) {
    CharFormatClipboard().Format = format;
    manager.Environment().RequestInterfaceUpdate();
    host.RepaintToolbars();
    ClearBrushStyleName(host);
    return;
  }
  StripEqualCharFormat(format, current);
  // Language never changes through this path, even if a pasted or edited format carries one. The
  // LANGUAGE command builds its own edit for that reason.
  format[csLanguage] = kMixed;
  if (!AnySlotSet(format)) return;
  TEditArgs args;
  args.Range = document.Selection;
  args.CharFormat = &format;
  args.Byte1 = flags;
  ExecuteEdit(document, eoFormatText, args);
}

// One edit serves several steps, chosen by mode: 0 left indent, 1 outdent, 2 and 3 bullet on and
// off, 4 and 5 less and more space before, 6 and 7 the same after. Modes from 2 up pass kMixed as
// they have no amount. It acts on the document even in brush mode.
void TFormatCommands::StepIndent(TDocument& document, int mode, int32_t amount) {
  // Cleared again by the TParagraphCommandSwitches in Paragraph, so a caller without that guard
  // would leave the switch on.
  if (mode <= 1) document.SetSwitch(TDocSwitch::KeepView, true);
  TEditArgs args;
  document.GetSelectedParagraphs(args.Range);
  args.Byte1 = static_cast<uint8_t>(mode);
  args.Int1 = amount;
  ExecuteEdit(document, eoStepIndent, args);
}

// Sends a relative change, so that text of differing sizes or spacing need not first be reduced to
// one common value.
void TFormatCommands::StepChar(TDocument& document, int slot, int32_t step) {
  TEditArgs args;
  args.Range = document.Selection;
  args.Int1 = slot;
  args.Int2 = step;
  ExecuteEdit(document, eoStepCharAttribute, args);
}

// Cases that end in break have filled format and share the ApplyParFormat call at the end; cases
// that return have done their own work or were cancelled.
void TFormatCommands::Paragraph(TDocument& document, int32_t command) {
  TParagraphCommandSwitches switches(document);
  const bool brush = BrushMode();
  TParFormatingStateClipboard& clipboard = ParFormatClipboard();
  // In brush mode a toggle must answer to the brush's own state, not to the text under the caret.
  const TParFormat current = brush ? clipboard.ParFormat : CurrentParFormat(document);
  // Starting from the clipboard keeps the slots chosen for the brush earlier. Starting from all
  // kMixed limits a document edit to the slots the case sets.
  TParFormat format = BrushTakes(command) ? clipboard.ParFormat : MixedParFormat();
  switch (command) {
    case cmd::PARFORMAT: {
      TParFormat edited = current;
      const TPageParams page = document.GetSectionOfParagraph(document.Caret.Paragraph).Page;
      if (!FormatDialogs().ShowParagraphFormatDialog(edited, page, 1, brush ? 10100 : 10000)) return;
      format = edited;
      break;
    }
    case cmd::COPYPARFORMAT: {
      clipboard.ParFormat = CurrentParFormat(document);
      const int32_t table = clipboard.ParFormat[psTabTable];
      // Emptied first, so that a format without a valid table does not keep the stops of an
      // earlier copy.
      clipboard.TabTable = TTabTable();
      // The stops are copied: the index belongs to this document only.
      if (table != kMixed && table != -1 && document.TabManager().IsValidIndex(table))
        clipboard.TabTable = document.TabManager().Table(table);
      // The style is left out of the copy, so pasting changes paragraph attributes but not the
      // style.
      clipboard.ParFormat[psStyle] = kMixed;
      clipboard.HasFormat = true;
      manager_.Environment().RequestInterfaceUpdate();
      ClearBrushStyleName(host_);
      return;
    }
    case cmd::PASTEPARFORMAT:
      format = clipboard.ParFormat;
      // The stored index came from the document copied from. Registering the copied stops yields
      // the index valid here, while kMixed and -1 name no table and pass through.
      if (format[psTabTable] != kMixed && format[psTabTable] != -1)
        format[psTabTable] = document.TabManager().RegisterTable(clipboard.TabTable);
      format[psStyle] = kMixed;
      break;
    case cmd::OPENSTYLELIST: host_.DropDownToolbarItem(209050); return;
    case cmd::LEFTALIGN:
    case cmd::CENTEREDALIGN:
    case cmd::RIGHTALIGN:
    case cmd::JUSTIFIEDALIGN: {
      // The offset is both the stored alignment and the offset of the event, so the command,
      // alignment and event numbers must keep the same order.
      const int32_t alignment = command - cmd::LEFTALIGN;
      // Only the brush releases an alignment on a second press; in the document the repeated value
      // is stripped as unchanged.
      format[psAlignment] = brush && current[psAlignment] == alignment ? kMixed : alignment;
      ApplyParFormat(document, command, format, current);
      NotifyEvent(ProgramEvent::Left + alignment);
      return;
    }
    case cmd::INCREASELEFTINDENT: StepIndent(document, 0, kIndentStep); return;
    case cmd::DECREASELEFTINDENT: StepIndent(document, 0, -kIndentStep); return;
    case cmd::INCREASEOUTDENT: StepIndent(document, 1, kIndentStep); return;
    case cmd::DECREASEOUTDENT: StepIndent(document, 1, -kIndentStep); return;
    case cmd::ADDREMOVEFIRSTLINEINDENT:
      // Mixed, zero and negative indents all become 720, a positive one becomes 0: -360 gives 720,
      // and 360 gives 0.
      format[psFirstIndent] = current[psFirstIndent] == kMixed || current[psFirstIndent] <= 0 ? kIndentStep : 0;
      break;
    case cmd::LINESPACING1:
    case cmd::LINESPACING15:
    case cmd::LINESPACING2:
      // Both slots are written together, so the new spacing does not combine with a multiple
      // setting the paragraph had before.
      format[psLineSpacing] = command == cmd::LINESPACING1 ? 240 : command == cmd::LINESPACING15 ? 360 : 480;
      format[psLineMultiple] = 1;
      break;
    case cmd::SPACEBEFORE: format[psSpaceBefore] = current[psSpaceBefore] == kSpacingStep ? 0 : kSpacingStep; break;
    case cmd::SPACEAFTER: format[psSpaceAfter] = current[psSpaceAfter] == kSpacingStep ? 0 : kSpacingStep; break;
    case cmd::SPACEBEFOREAFTER: {
      // Only 240 on both sides counts as on. With 240 before and 0 after, the first press gives
      // 240 and 240, the next one 0 and 0.
      const bool both = current[psSpaceBefore] == kSpacingStep && current[psSpaceAfter] == kSpacingStep;
      format[psSpaceBefore] = format[psSpaceAfter] = both ? 0 : kSpacingStep;
      break;
    }
    case cmd::DECREASESPACINGBEFOREPARAGRAPH: StepIndent(document, 4, kMixed); return;
    case cmd::INCREASESPACINGBEFOREPARAGRAPH: StepIndent(document, 5, kMixed); return;
    case cmd::DECREASESPACINGAFTERPARAGRAPH: StepIndent(document, 6, kMixed); return;
    case cmd::INCREASESPACINGAFTERPARAGRAPH: StepIndent(document, 7, kMixed); return;
    case cmd::DEFORMATPAR: {
      TEditArgs args;
      document.GetSelectedParagraphs(args.Range);
      // 0 resets the paragraph attributes; DEFORMATFONT sends the same edit with 1 for the
      // characters.
      args.Byte1 = 0;
      ExecuteEdit(document, eoResetToStyle, args);
      return;
    }
    case cmd::KEEPWITHNEXTPARAGRAPH:
    case cmd::KEEPPARAGRAPHLINESTOGETHER:
    case cmd::PAGEBREAKBEFOREPARAGRAPH: {
      // Relies on the three commands and the three slots from psKeepNext on being numbered in the
      // same order.
      const int slot = psKeepNext + (command - cmd::KEEPWITHNEXTPARAGRAPH);
      format[slot] = ToggleFlagValue(current[slot], brush);
      break;
    }
    case cmd::TABS: manager_.ExecuteWithArgument(cmd::TABSVALUE, TCommandArgument(int32_t{kMixed})); return;
    case cmd::STYLE: {
      TFormatStyleListInfo info;
      // The dialog is told -1 when the selected paragraphs have no common style.
      info.CurrentStyle = current[psStyle] == kMixed ? -1 : current[psStyle];
      if (!FormatDialogs().ShowStyleListDialog(info, document.StyleList())) return;
      // Set after the dialog, so a cancelled one leaves the switch alone, and held until the edit
      // has finished.
      TSwitchGuard guard(document, TDocSwitch::StyleListChanging, TSwitchGuard::TValue::On);
      TEditArgs args;
      args.Range = document.Selection;
      args.Record = &info;
      args.Byte1 = info.NewStyleList ? 1 : 0;
      ExecuteEdit(document, eoChangeStyleList, args);
      return;
    }
    case cmd::UPDATESTYLE: {
      TSwitchGuard guard(document, TDocSwitch::StyleListChanging, TSwitchGuard::TValue::On);
      ExecuteEdit(document, eoUpdateStyle);
      return;
    }
    case cmd::BULLET:
      if (brush) {
        // The brush cycles from kMixed to 1, to 0 and back. In the document a partly bulleted
        // selection counts as off, so the first press gives bullets to all its paragraphs.
        format[psBullet] = current[psBullet] == kMixed ? 1 : current[psBullet] == 0 ? kMixed : 0;
        ApplyParFormat(document, command, format, current);
      } else {
        StepIndent(document, current[psBullet] != kMixed && current[psBullet] != 0 ? 3 : 2, kMixed);
      }
      NotifyEvent(ProgramEvent::Bullet);
      return;
    default: return;
  }
  ApplyParFormat(document, command, format, current);
}

void TFormatCommands::Font(TDocument& document, int32_t command) {
  const bool brush = BrushMode();
  TCharFormatClipboard& clipboard = CharFormatClipboard();
  const TCharFormat current = brush ? clipboard.Format : CurrentCharFormat(document);
  TCharFormat format = BrushTakes(command) ? clipboard.Format : MixedCharFormat();
  uint8_t flags = 0;
  // Simple toggles are finished here, ahead of the switch, so that bold, italic and underline can
  // send their event after the change.
  if (const int slot = CharSlotOfToggle(command); slot >= 0) {
    ToggleCharSlot(format, slot, current[slot], brush, slot == csUnderline ? UnderlineKindOfCommand(command) : 1);
    ApplyCharFormat(document, command, format, current);
    if (command == cmd::BOLD) NotifyEvent(ProgramEvent::Bold);
    if (command == cmd::ITALIC) NotifyEvent(ProgramEvent::Italic);
    if (slot == csUnderline) NotifyEvent(ProgramEvent::Underline);
    return;
  }
  const TOptions* options = ProgramOptions();
  switch (command) {
    case cmd::FONTFORMAT: {
      TCharFormat edited = current;
      // The dialog result must not carry a language; in brush mode this also drops one held by the
      // clipboard.
      edited[csLanguage] = kMixed;
      if (!FormatDialogs().ShowFontFormatDialog(edited, 1, brush ? 9100 : 9000)) return;
      format = edited;
      break;
    }
    case cmd::COPYFONTFORMAT:
      clipboard.Format = CurrentCharFormat(document);
      clipboard.HasFormat = true;
      manager_.Environment().RequestInterfaceUpdate();
      ClearBrushStyleName(host_);
      return;
    case cmd::PASTEFONTFORMAT:
      format = clipboard.Format;
      // COPYFONTFORMAT stores the highlight too, but a paste leaves the target's own highlight as
      // it is.
      format[csHighlight] = kMixed;
      break;
    case cmd::OPENFONTLIST: host_.DropDownToolbarItem(212100); return;
    case cmd::OPENFONTSIZELIST: host_.DropDownToolbarItem(212200); return;
    case cmd::OPENHIGHLIGHTLIST: host_.DropDownToolbarItem(704); return;
    case cmd::OPENFONTCOLORLIST:
      // The second item is the fallback for when the first one cannot be dropped down.
      if (!host_.DropDownToolbarItem(212300)) host_.DropDownToolbarItem(705);
      return;
    case cmd::UNDERLINECOLOR: host_.DropDownToolbarItem(cmd::UNDERLINECOLOR); return;
    case cmd::SETFONTFACETOSYMBOL:
      manager_.ExecuteWithArgument(cmd::FONTVALUE, TCommandArgument(std::string("Symbol")));
      return;
    case cmd::SUPERSCRIPT:
    case cmd::SUBSCRIPT:
      format[csVertical] = VerticalPositionValue(current[csVertical], command == cmd::SUPERSCRIPT ? 1 : 2, brush);
      break;
    case cmd::SHRINKFONTSIZE: StepChar(document, csSize, -2); return;
    case cmd::GROWFONTSIZE: StepChar(document, csSize, 2); return;
    case cmd::SHRINKFONTSIZETOTHENEARESTPREDEFINED: StepChar(document, csSize, -2000); return;
    case cmd::GROWFONTSIZETOTHENEARESTPREDEFINED: StepChar(document, csSize, 2000); return;
    case cmd::PROPORTIONALFONTSCALING: {
      int32_t percent = options ? options->Internal.LastFntScaleFactor : 100;
      if (!FormatDialogs().ShowScaleFontDialog(percent) || percent <= 0) return;
      // The offset of 2000 marks the step as a percentage: 150 is sent as 2150. Since percent is
      // above 0 the value is never 2000 itself, which asks for the next predefined size.
      StepChar(document, csSize, percent + 2000);
      return;
    }
    case cmd::SHRINKPAGECOUNT: {
      TEditArgs args;
      args.Range = document.Selection;
      ExecuteEdit(document, eoShrinkPageCount, args);
      return;
    }
    case cmd::DEFORMATFONT: {
      TEditArgs args;
      args.Range = document.Selection;
      args.Byte1 = 1;
      ExecuteEdit(document, eoResetToStyle, args);
      return;
    }
    case cmd::COMPRESSTEXT: StepChar(document, csSpacing, -20); return;
    case cmd::EXPANDTEXT: StepChar(document, csSpacing, 20); return;
    case cmd::OFFSETUP: StepChar(document, csOffset, 1); return;
    case cmd::OFFSETDOWN: StepChar(document, csOffset, -1); return;
    case cmd::LANGUAGE: {
      int32_t language = current[csLanguage];
      if (!host_.ShowChooseLanguageDialog(language)) return;
      format[csLanguage] = language;
      // Always the document's text, even with the brush.
      TCharFormat base = CurrentCharFormat(document);
      // With kMixed in the base the chosen language cannot be stripped as equal, so it is applied
      // even where the text already has it. The edit is sent directly because ApplyCharFormat
      // would discard the language.
      base[csLanguage] = kMixed;
      StripEqualCharFormat(format, base);
      if (AnySlotSet(format)) {
        TEditArgs args;
        args.Range = document.Selection;
        args.CharFormat = &format;
        ExecuteEdit(document, eoFormatText, args);
      }
      // Reached once the dialog is confirmed, even if no edit was needed.
      document.SetSwitch(TDocSwitch::JustOpened, false);
      return;
    }
    case cmd::DEFAULTLANGUAGE: host_.ShowDefaultLanguageDialog(); return;
    case cmd::APPLYHIGHLIGHTCOLOR: {
      const int32_t colour = options ? options->Internal.Highlight_Color : 6;
      // Choosing the colour again removes it from a selection that has it throughout. Without a
      // selection there is nothing to compare, so the colour is always set.
      format[csHighlight] = document.HasSelection() && current[csHighlight] == colour ? 0 : colour;
      flags = 1;
      break;
    }
    case cmd::APPLYFONTCOLOR: {
      const int32_t colour = options ? options->Internal.Font_Color : 2;
      if (document.HasSelection()) {
        // 0 takes the colour off again when the whole selection already has it. Flag 1 is sent
        // only without a selection, unlike the highlight, which sends it in both cases.
        format[csColor] = current[csColor] == colour ? 0 : colour;
      } else {
        format[csColor] = colour;
        flags = 1;
      }
      break;
    }
    default: return;
  }
  ApplyCharFormat(document, command, format, current, flags);
}

void TFormatCommands::Format(TDocument& document, int32_t command) {
  switch (command) {
    case cmd::PICTUREFORMAT: {
      if (!document.IsObjectSelected()) {
        ShowInformation(FormatWithText("The \"%s\" operation can only be applied to a selection.||Select a picture and try again.",
                                       OperationNames[kPictureOperationName]));
        return;
      }
      TDocObject* picture = document.GetObjectAt(document.Selection.Start);
      if (!picture) return;
      // Filled with the present size and scale so the dialog opens on them. The picture itself is
      // changed by the edit, not here, which makes the change undoable.
      TPictureFormatRecord record{picture->Width, picture->Height, picture->ScaleX, picture->ScaleY,
                                  picture->LockAspectRatio};
      if (!FormatDialogs().ShowPictureFormatDialog(record)) return;
      TEditArgs args;
      args.Start = {document.Selection.Start.Paragraph, document.Selection.Start.Offset};
      args.Record = &record;
      ExecuteEdit(document, eoFormatPicture, args);
      return;
    }
    case cmd::APPLYDOCUMENTTEMPLATE: FormatDialogs().ShowApplyTemplateDialog(); return;
    case cmd::APPLYFORMATBRUSH: {
      // Copies, so the edit works from fixed formats and not from the shared clipboards.
      const TCharFormat charFormat = CharFormatClipboard().Format;
      const TParFormat parFormat = ParFormatClipboard().ParFormat;
      TEditArgs args;
      args.CharFormat = &charFormat;
      args.ParFormat = &parFormat;
      args.Text1 = ParFormatClipboard().StyleName;
      ExecuteEdit(document, eoApplyFormatBrush, args);
      // The caret stays where it is; the call is made for its flag and follows the edit.
      document.SetCaret(document.Caret, kCaretCancels);
      NotifyEvent(ProgramEvent::FormatByTemplate);
      return;
    }
    case cmd::COLUMNS: host_.ShowColumnsDialog(document); return;
    case cmd::CONTINUOUS:
    case cmd::NEWPAGESECTIONBREAK:
    case cmd::EVENPAGESECTIONBREAK:
    case cmd::ODDPAGESECTIONBREAK: {
      TEditArgs args;
      args.Int1 = document.Caret.Paragraph;
      // The offset from CONTINUOUS is the break kind, 0 to 3, so the four commands must stay
      // consecutive.
      args.Byte1 = static_cast<uint8_t>(command - cmd::CONTINUOUS);
      ExecuteEdit(document, eoChangeSectionBreak, args);
      return;
    }
    case cmd::PAGENUMBERINGFORMAT: {
      int32_t paragraph = document.HasSelection() ? document.Selection.Start.Paragraph : document.Caret.Paragraph;
      // While headers and footers are edited: the section of the edited page's first line.
      const int32_t page = document.HeaderFooterPage;
      // The page index is checked for range and the page for lines before front() is used. If a
      // check fails, the paragraph of the selection or caret stands.
      if (document.HeaderFooterField() && page >= 0 && page < static_cast<int32_t>(document.Pages.size()) &&
          !document.Pages[static_cast<size_t>(page)]->Paragraphs.empty())
        paragraph = document.Pages[static_cast<size_t>(page)]->Paragraphs.front().Paragraph->Index;
      const TSection& section = document.GetSectionOfParagraph(paragraph);
      TPageNumbering numbering{section.PageNumberFormat, section.FirstPageNumber};
      if (!FormatDialogs().ShowPageNumberingFormatDialog(numbering)) return;
      TEditArgs args;
      args.Record = &numbering;
      ExecuteEdit(document, eoFormatPageNumbers, args);
      return;
    }
    // The dialog on the remembered choice; the fields go in as one step.
    case cmd::INSERTPAGENUMBERS: tavelmir::InsertPageNumbers(document); return;
    default: return;
  }
}

}  // namespace tavelmir
