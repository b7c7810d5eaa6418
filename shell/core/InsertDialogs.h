// The dialogs the insert, field, hyperlink and table-of-contents commands
// open. They are the dialogs subsystem's; until it installs them the null
// dialogs answer Cancel and say which dialog is not there yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editing/formatting/FormatDialogs.h"

namespace tavelmir {

struct TGenerateTOC_Options;

// A hyperlink as its dialog edits it (UTF-8). In: the hyperlink at the
// caret (Editing) or the selected text; out: what to insert or change.
struct THyperlinkRecord {
  std::string Target;     // an address, a file or "#bookmark"
  std::string ScreenTip;
  std::string Text;       // the text shown; empty on OK: the target (without a bookmark's "#")
  bool Editing = false;   // the caret is on a hyperlink: OK changes its target and tip
  // The selection cannot be shown as text (control characters, mixed
  // formats): it becomes the link's text as it stands.
  bool TextLocked = false;
  bool Remove = false;    // out: "Remove Hyperlink" was chosen
};

class TInsertDialogs {
 public:
  virtual ~TInsertDialogs() = default;
  // On OK: the chosen language; the dialog has recorded the chosen format
  // (LastDateFmt), the case and the field switch in the options.
  virtual bool ShowDateTimeDialog(int32_t& language) = 0;
  // On OK: the field type and its composed code (after the keyword).
  virtual bool ShowFieldDialog(uint8_t& type, std::string& code) = 0;
  virtual bool ShowHyperlinkDialog(THyperlinkRecord& link) = 0;
  // On OK the settings are the ones to build with (kept in the options).
  virtual bool ShowTableOfContentsDialog(TGenerateTOC_Options& options) = 0;
  // The Symbols window; it inserts what the user picks itself.
  virtual void ShowSymbolsWindow() = 0;
  // The Symbols window on that font, language and character, shown magnified.
  virtual void ShowSymbol(const std::string& fontName, int32_t language, int32_t code) = 0;
  // The window as a modal chooser: the chosen code, 0 on Cancel. A zero byte
  // of `mask` (may be null; 256 bytes) marks a character that cannot be chosen.
  virtual int32_t PickSymbol(const std::string& fontName, int32_t language, const uint8_t* mask) = 0;
};

class TNullInsertDialogs final : public TInsertDialogs {
 public:
  explicit TNullInsertDialogs(std::function<void(const std::string&)> tell = {}) : tell_(std::move(tell)) {}
  bool ShowDateTimeDialog(int32_t&) override { return Missing("Date & Time"); }
  bool ShowFieldDialog(uint8_t&, std::string&) override { return Missing("Field"); }
  bool ShowHyperlinkDialog(THyperlinkRecord&) override { return Missing("Hyperlink"); }
  bool ShowTableOfContentsDialog(TGenerateTOC_Options&) override { return Missing("Table Of Contents"); }
  void ShowSymbolsWindow() override { Missing("Symbols"); }
  void ShowSymbol(const std::string&, int32_t, int32_t) override { Missing("Symbols"); }
  int32_t PickSymbol(const std::string&, int32_t, const uint8_t*) override {
    Missing("Symbols");
    return 0;
  }

 private:
  bool Missing(const char* caption) {
    if (tell_) tell_(MissingDialogMessage(caption));
    return false;
  }
  std::function<void(const std::string&)> tell_;
};

// The installed dialogs; the silent null dialogs when none is installed.
TInsertDialogs& InsertDialogs();
// Installs `dialogs` (not owned); null goes back to the null dialogs.
void InstallInsertDialogs(TInsertDialogs* dialogs);

}  // namespace tavelmir
