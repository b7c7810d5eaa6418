// The enabling and checked rule of every command. The registry
// (resources/Commands.txt) names each command's rules; the resource step
// turns them into the table that FindCommandRule searches.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "shell/core/commands/CommandQueries.h"

namespace tavelmir {

enum class TEnableRule : uint8_t {
  Always,
  Never,
  Doc,              // a target document exists
  DocNoFullScreen,  // ... and the frame is not in full screen
  NoFullScreen,
  NoBrush,          // a document, and the mouse tool is not the format brush
  NoHeaderFooter,   // a document whose headers and footers are not being edited
  HeaderFooter,     // headers and footers are being edited
  SameAsPrevious,   // ... and the caret page's section is not the first
  Selection,
  SelectionOutsideCollector,
  CollectorNotEmpty,
  PasteFromCollector,
  Paste,
  PasteAllFormatting,
  CharFormatClipboard,
  ParFormatClipboard,
  CanUndo,
  CanRedo,
  Save,
  FrameEnabled,
  Preview,
  SpellAsYouType,
  Bookmarks,
  ScrollUp,
  ScrollDown,
  HorizontalScrollBar,
  HideAllToolbars,
  ShowAllToolbars,
  ClipLibrary,
  ClipSelected,
  ClipCommands,
  SectionBreak,
  MinimizeAll,
  UndoMinimizeAll,
  WindowState,     // the active window is not in state command - 90160
  DocumentNumber,  // document command - 90105 exists
  Internet,
};

enum class TCheckRule : uint8_t {
  None,
  Preview,
  MouseTool,  // argument: the mode
  SpellAsYouType,
  UnderlineMistakes,
  AutoHyphenation,
  CollectClipboard,
  InsertMode,
  SpecialSymbols,
  PageMarginBorders,
  HorizontalRuler,
  VerticalRuler,
  HorizontalScrollBarShown,
  VerticalScrollBarShown,
  DocumentBar,
  DocumentBarPosition,  // argument: 1 top, 2 bottom, 3 left, 4 right
  FlatDocumentBar,
  StatusBar,
  BookmarkTabs,
  ToolbarVisible,  // argument: the toolbar
  FitMode,         // argument: the fit mode
  Zoom100,
  FlatButtons,
  LargeButtons,
  MainSet,
  AlternativeSet,
  DropDownMenus,
  ComboBoxHints,
  CollectorVisible,
  ClipLibraryShown,
  FullScreen,
  FloatingFormatPalette,
  FormatPaletteShown,
  HeaderFooter,
  MainTextHidden,
  SameAsPrevious,
  Alignment,         // argument: the alignment
  LineSpacing,       // argument: the spacing, a multiple of single
  ParFlag,           // argument: the paragraph slot
  CharFlag,          // argument: the character slot
  Underline,         // argument: the underline kind
  VerticalPosition,  // argument: 1 superscript, 2 subscript
  SectionBreakKind,  // argument: the break kind
};

struct TCommandRule {
  int32_t Command;
  TEnableRule Enable;
  TCheckRule Check;
  int32_t Argument;
};

// Every command of the registry, ascending.
std::span<const TCommandRule> AllCommandRules();
// Null for a number the registry does not hold.
const TCommandRule* FindCommandRule(int32_t command);

// What a rule looks at.
struct TRuleContext {
  TCommandEnvironment& Environment;
  TCommandDocument* Document;  // the target document, null when none
  // The paste test, which may ask the clipboard.
  std::function<bool()> PastePossible;
};

bool EvaluateEnableRule(const TCommandRule& rule, const TRuleContext& context);

// 0 checked, 1 unchecked, 2 mixed.
enum TCheckState : int { csChecked = 0, csUnchecked = 1, csMixed = 2 };
TCheckState EvaluateCheckRule(const TCommandRule& rule, const TRuleContext& context);

}  // namespace tavelmir
