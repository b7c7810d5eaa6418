// The paragraph, font and formatting commands (9000-17999): paragraph and
// character formats, copying and pasting them, the format brush, pictures,
// templates, columns, section breaks and page numbering. While the mouse
// tool is the format brush, a command of the brush's list changes the brush
// instead of the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editing/formatting/FormatDialogs.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TDocument;

// The toggle rules, over the current value (kMixed: mixed or unset).
// A flag: mixed gives 1; in the brush 0 gives unset; else 1 and 0 swap.
int32_t ToggleFlagValue(int32_t current, bool brush);
// A character slot: as a flag, except that underline takes its kind k (mixed
// gives k, an equal kind gives 0, another kind gives k). A new 1 clears the
// slot's opposites: strikeout and double strikeout, small and all caps, and
// shadow clears emboss and engrave.
void ToggleCharSlot(TCharFormat& format, int slot, int32_t current, bool brush, int32_t underlineKind = 1);
// Superscript (1) or subscript (2).
int32_t VerticalPositionValue(int32_t current, int32_t position, bool brush);
// The underline kind of 12160-12168; 0 for other commands.
int32_t UnderlineKindOfCommand(int32_t command);


// The page numbers dialog's "Format...": the page numbering format command
// run on the document; true when that changed the document.
bool RunPageNumberingFormat(TCommandManager& commands, TDocument* document);

// What these commands ask of the frame's other parts: the toolbars, the
// columns and language dialogs. The null host has no toolbars and tells
// which dialog is not there yet.
class TFormatCommandHost {
 public:
  virtual ~TFormatCommandHost() = default;
  // Opens a toolbar box or drop-down; false when the toolbars have none.
  virtual bool DropDownToolbarItem(int32_t command) = 0;
  virtual void RepaintToolbars() = 0;
  virtual void ShowColumnsDialog(TDocument& document) = 0;
  // On OK, language holds the chosen language id.
  virtual bool ShowChooseLanguageDialog(int32_t& language) = 0;
  virtual void ShowDefaultLanguageDialog() = 0;
};

class TNullFormatCommandHost final : public TFormatCommandHost {
 public:
  explicit TNullFormatCommandHost(std::function<void(const std::string&)> tell = {}) : tell_(std::move(tell)) {}
  bool DropDownToolbarItem(int32_t) override { return false; }
  void RepaintToolbars() override {}
  void ShowColumnsDialog(TDocument&) override { Missing("Columns"); }
  bool ShowChooseLanguageDialog(int32_t&) override { return Missing("Language Coding"); }
  void ShowDefaultLanguageDialog() override { Missing("Default Language"); }

 private:
  bool Missing(const char* caption) {
    if (tell_) tell_(MissingDialogMessage(caption));
    return false;
  }
  std::function<void(const std::string&)> tell_;
};

// The brush carries either a style or formats: when it names a style and
// holds a format slot, the style name goes.
void ClearBrushStyleName(TFormatCommandHost& host);

// The brush takes the command: the mouse tool is the brush and the command is
// on its list.
bool BrushTakesCommand(TCommandManager& manager, int32_t command);
// The last step of every character-format command: the brush takes the
// format, or the slots equal to the current format and the language go and
// the rest formats the selection.
void ApplyCommandCharFormat(TCommandManager& manager, TFormatCommandHost& host, TDocument& document, int32_t command,
                            TCharFormat format, const TCharFormat& current, uint8_t flags = 0);

class TFormatCommands final : public TCommandGroupHandler {
 public:
  // host: kept by the caller; null for the null host.
  explicit TFormatCommands(TCommandManager& manager, TFormatCommandHost* host = nullptr);
  static bool Handles(int32_t command);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }

 private:
  bool BrushTakes(int32_t command) const;
  bool BrushMode() const;
  void Paragraph(TDocument& document, int32_t command);
  void Font(TDocument& document, int32_t command);
  void Format(TDocument& document, int32_t command);
  void ApplyParFormat(TDocument& document, int32_t command, TParFormat format, const TParFormat& current);
  void ApplyCharFormat(TDocument& document, int32_t command, TCharFormat format, const TCharFormat& current,
                       uint8_t flags = 0);
  void StepIndent(TDocument& document, int mode, int32_t amount);
  void StepChar(TDocument& document, int slot, int32_t step);

  TCommandManager& manager_;
  TNullFormatCommandHost nullHost_;
  TFormatCommandHost& host_;
};

// The document's current formats: the caret's typing format or the
// selection's common one; the selected paragraphs' common paragraph format.
TCharFormat CurrentCharFormat(TDocument& document);
TParFormat CurrentParFormat(TDocument& document);

}  // namespace tavelmir
