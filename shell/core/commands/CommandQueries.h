// What the command manager asks about the program to enable, check and run
// commands: small interfaces that the frame, the document windows, the
// options and the toolbars implement, and that tests fake. Every method has
// the neutral answer of a program without that part, so an implementation
// overrides only what it knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavelmir {

class TDocument;

// Slot values of the character and paragraph formats that checked states
// judge; 0x80000000 means mixed over the selection or unset.
inline constexpr int32_t FormatSlotUnset = static_cast<int32_t>(0x80000000);
inline constexpr int CharFormatSlots = 22;
inline constexpr int ParFormatSlots = 16;

// The document that commands act on.
class TCommandDocument {
 public:
  virtual ~TCommandDocument() = default;
  // The model behind it, for handlers; null in tests of the rules.
  virtual TDocument* Model() { return nullptr; }

  virtual bool HasSelection() const { return false; }
  virtual bool IsInPreview() const { return false; }
  virtual bool IsEditingHeaderFooter() const { return false; }
  // The section of the caret page is the document's first.
  virtual bool IsInFirstSection() const { return true; }
  // The edited header or footer is inherited from the previous section.
  virtual bool IsHeaderFooterInherited() const { return false; }
  virtual bool HidesMainText() const { return false; }  // switch 98
  virtual bool ShowsSpecialSymbols() const { return false; }  // switch 7
  virtual bool HasBookmarks() const { return false; }
  virtual bool CanUndo() const { return false; }
  virtual bool CanRedo() const { return false; }
  // Save is worth running: modified, new and never saved, a template being
  // edited, or on a removable drive.
  virtual bool NeedsSaving() const { return false; }
  virtual bool IsClipCollector() const { return false; }
  virtual bool HyphenatesAutomatically() const { return false; }
  // 0 percentage, 1 page width, 2 text width, 3 whole page, 4 two pages.
  virtual int ZoomFitMode() const { return 0; }
  virtual int Zoom() const { return 100; }
  // The kind (0-3) of the section break at the caret, -1 when none is there.
  virtual int SectionBreakAtCaret() const { return -1; }
  // The window's state: 0 normal, 1 minimised, 2 maximised.
  virtual int WindowState() const { return 0; }
  // The vertical scroll bar: position, maximum and page size.
  virtual int32_t VerticalScrollPos() const { return 0; }
  virtual int32_t VerticalScrollMax() const { return 0; }
  virtual int32_t VerticalScrollPage() const { return 0; }
  // The current formats: at the caret, or common to the selection.
  virtual int32_t CharFormatSlot(int slot) const;
  virtual int32_t ParFormatSlot(int slot) const;
  // Clears switch 33: a click-and-type placement is kept once a command ran.
  virtual void ClearClickAndTypeDone() {}
};

// The frame window, the options, the toolbars and the other program-wide
// state that the rules read.
class TCommandEnvironment {
 public:
  virtual ~TCommandEnvironment() = default;

  // The document of the active document window; null when none is open.
  virtual TCommandDocument* ActiveDocument() { return nullptr; }
  virtual int DocumentCount() const { return 0; }
  virtual TCommandDocument* DocumentAt(int) { return nullptr; }
  virtual bool AnyWindowNotMinimised() const { return false; }
  virtual bool AnyWindowMinimisedByMinimizeAll() const { return false; }

  // No modal dialog is open.
  virtual bool IsFrameEnabled() const { return true; }
  virtual bool IsFullScreen() const { return false; }
  virtual bool IsOverwriteMode() const { return false; }
  // 0 text, 1 Easy Hand, 2 Format Brush, 3 Magnifying Glass, 4 Highlight,
  // 5 Font Color, 6 format-palette pick.
  virtual int MouseToolMode() const { return 0; }
  // The format brush's stored formats.
  virtual int32_t BrushCharFormatSlot(int) const { return FormatSlotUnset; }
  virtual int32_t BrushParFormatSlot(int) const { return FormatSlotUnset; }
  virtual bool CharFormatClipboardHasContent() const { return false; }
  virtual bool ParFormatClipboardHasContent() const { return false; }

  // The clipboard holds something the paste commands take; asked only when
  // the clipboard changed; nullopt when the clipboard could not be opened
  // (asked again at the next refresh). Nothing is there without a
  // clipboard manager.
  virtual std::optional<bool> ClipboardCanPaste() { return false; }
  virtual bool HoldsOwnClipboardData() const { return false; }

  // The clip collector ("Zadovo Rure").
  virtual bool CollectorExists() const { return false; }
  virtual bool CollectorIsEmpty() const { return true; }
  virtual bool CollectorWindowVisible() const { return false; }
  virtual bool CollectsClipboardData() const { return false; }

  // Options.
  virtual bool ViewOption(int32_t /*command*/) const { return false; }  // 6020, 6060, 6065, 6100, 6130, 6140, 6350
  virtual int ScrollBars() const { return 3; }  // 0 none, 1 horizontal, 2 vertical, 3 both
  virtual int DocumentBarPosition() const { return 1; }
  virtual bool NewDocumentSpecialSymbols() const { return false; }
  virtual bool SpellAsYouType() const { return false; }
  virtual bool UnderlineMistakes() const { return false; }
  virtual bool ClipLibraryShown() const { return false; }
  virtual bool ClipLibraryHasClips() const { return false; }
  virtual bool ClipSelected() const { return false; }
  virtual bool FloatingFormatPalette() const { return false; }
  virtual bool FormatPaletteShown() const { return false; }
  virtual bool InternetAvailable() const { return false; }

  // Toolbars: 0 Standard, 1 Formatting, 2 Extended, 3 Preview.
  virtual bool ToolbarVisible(int) const { return false; }
  virtual int VisibleToolbarCount() const { return 0; }
  virtual bool FlatButtons() const { return false; }
  virtual bool LargeButtons() const { return false; }
  virtual bool DropDownMenus() const { return false; }
  virtual bool ComboBoxHints() const { return false; }
  virtual bool AlternativeCommandSet() const { return false; }

  // Side effects of running a command.
  virtual void CancelStatusMessage() {}
  virtual void RequestInterfaceUpdate() {}
  virtual void ShowStatusMessage(const std::string&) {}
  virtual void HideClipNamePopup() {}
  virtual void CloseOverflowWindows() {}
};

// The answers of a program with no frame, documents, options or toolbars
// yet: what the manager asks until the frame installs its own.
class TNullCommandEnvironment final : public TCommandEnvironment {};

}  // namespace tavelmir
