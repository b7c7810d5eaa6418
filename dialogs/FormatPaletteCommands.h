#pragma once

#include <functional>
#include <memory>

#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TFormatPalette;
class TFormatPaletteForm;
class TFloatingFormatPaletteForm;

// The format palette's commands: 7040 shows the palette dialog, 7060 turns
// the floating palette on or off, 7065 shows or hides it. The palette is
// made on first use and saved into its file at exit when changed. The
// dialog's "Format Picker" runs the format picker mouse tool (706), whose
// click on text comes back here as AddFormatEntry.
class TFormatPaletteCommands final : public TCommandGroupHandler {
 public:
  static constexpr int32_t kCustomizePalette = 7040;
  static constexpr int32_t kFloatingPaletteOnOff = 7060;
  static constexpr int32_t kShowFormatPalette = 7065;
  static constexpr int32_t kFormatPickerTool = 706;
  static bool Handles(int32_t command) {
    return command == kCustomizePalette || command == kFloatingPaletteOnOff || command == kShowFormatPalette;
  }

  // `saveAtExit` false keeps the file as it is (the DontSaveSettings switch).
  TFormatPaletteCommands(TCommandManager& commands, std::string fileName, bool saveAtExit);
  ~TFormatPaletteCommands() override;
  // At exit, while the document model still stands: closes the windows and
  // saves a changed palette. Safe to call twice.
  void Shutdown();

  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }

  TFormatPalette& Palette();
  TFormatPaletteForm* Form() const { return form_.get(); }
  TFloatingFormatPaletteForm* FloatingForm() const { return floating_.get(); }
  void ShowPaletteForm();
  void UpdateFloatingPalette();
  // A floating row clicked: its format becomes the copied formatting, applied
  // to the selection or taken up by the format painter.
  void ApplyEntry(int entry);
  // The format picker's find: the dialog shows a new entry "Format n" holding it.
  void AddFormatEntry(const TCharFormat& format);
  // The floating palette's two options ("FloatFmtPlt", "FloatFmtPltVsbl"),
  // the check marks of 7060 and 7065; shown is true only while it shows.
  bool FloatingEnabled() const;
  bool FloatingShown() const;

 private:
  TCommandManager& commands_;
  std::string fileName_;
  bool saveAtExit_;
  std::unique_ptr<TFormatPalette> owned_;
  TFormatPalette* palette_ = nullptr;
  std::unique_ptr<TFormatPaletteForm> form_;
  std::unique_ptr<TFloatingFormatPaletteForm> floating_;
};

// The installed palette commands (the latest made); null when none.
TFormatPaletteCommands* FormatPaletteCommands();

}  // namespace tavelmir
