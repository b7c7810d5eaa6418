/*
 * Runs the format palette's commands and owns the palette together with its two windows, all made
 * on demand. Commands flip the floating options or open the dialog, and UpdateFloatingPalette()
 * then brings the floating window in line with the options. The windows hold a reference to the
 * palette_ pointer and report back through callbacks installed here, so they must be destroyed
 * before the palette. A click in the floating window ends in ApplyEntry(), which fills the format
 * clipboards and then starts a command.
 */
#include "dialogs/FormatPaletteCommands.h"

#include <QLineEdit>

#include "dialogs/FontFormatForm.h"
#include "dialogs/FormatPaletteForms.h"
#include "dialogs/core/FormatPalette.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

namespace {

constexpr int32_t kFormatPainterTool = 702;
constexpr int32_t kApplyCopiedFormat = 12040;

// The two floating options; without the program's options they live for the run.
struct TFloatingOptions {
  bool* Enabled;
  bool* Shown;
};
// Returns pointers, so callers change the stored option itself. It is asked again at each use,
// which lets the answer move from the statics to the program's options once those exist.
TFloatingOptions FloatingOptions() {
  static bool enabled = false, shown = true;
  if (TOptions* options = ProgramOptions()) return {&options->Internal.FloatFmtPlt, &options->Internal.FloatFmtPltVsbl};
  return {&enabled, &shown};
}

TFormatPaletteCommands* gPaletteCommands = nullptr;

}  // namespace

TFormatPaletteCommands* FormatPaletteCommands() { return gPaletteCommands; }

TFormatPaletteCommands::TFormatPaletteCommands(TCommandManager& commands, std::string fileName, bool saveAtExit)
    : commands_(commands), fileName_(std::move(fileName)), saveAtExit_(saveAtExit) {
  gPaletteCommands = this;
}

TFormatPaletteCommands::~TFormatPaletteCommands() {
  Shutdown();
  // A newer handler may have replaced this one, and its registration must survive.
  if (gPaletteCommands == this) gPaletteCommands = nullptr;
}

void TFormatPaletteCommands::Shutdown() {
  // The windows go first because their lists read the palette when painting. A second call finds
  // owned_ empty and saves nothing.
  floating_.reset();
  form_.reset();
  if (owned_ && saveAtExit_) owned_->SaveIfChanged();
  owned_.reset();
  palette_ = nullptr;
}

TFormatPalette& TFormatPaletteCommands::Palette() {
  if (!owned_) {
    owned_ = std::make_unique<TFormatPalette>(fileName_);
    palette_ = owned_.get();
  }
  return *owned_;
}

void TFormatPaletteCommands::Execute(int32_t command) {
  const TFloatingOptions options = FloatingOptions();
  switch (command) {
    case kCustomizePalette: ShowPaletteForm(); break;
    case kFloatingPaletteOnOff:
      *options.Enabled = !*options.Enabled;
      UpdateFloatingPalette();
      break;
    case kShowFormatPalette:
      *options.Shown = !*options.Shown;
      UpdateFloatingPalette();
      break;
    default: break;
  }
}

void TFormatPaletteCommands::ShowPaletteForm() {
  // Must come before the form is made: the form's constructor already lists the entries through
  // palette_.
  Palette();
  if (!form_) {
    form_ = std::make_unique<TFormatPaletteForm>(palette_);
    form_->FloatingEnabled = [] { return *FloatingOptions().Enabled; };
    form_->ToggleFloating = [this](bool) {
      commands_.Execute(kFloatingPaletteOnOff);
      // Closing the floating window clears only Shown and leaves Enabled set. Unticking the box
      // then gives Enabled false and Shown true, so the next tick makes the window visible again.
      if (!*FloatingOptions().Shown) commands_.Execute(kShowFormatPalette);
    };
    form_->OnPickFormat = [this] { commands_.Execute(kFormatPickerTool); };
    form_->OnEntriesChanged = [this] {
      if (floating_) floating_->List->Synchronize(floating_->List->currentRow());
    };
  }
  // Selected() is -1 when no entry was selected, which becomes row 0; otherwise the earlier row is
  // kept.
  form_->Rebuild(std::max(0, form_->Selected()));
  form_->show();
  form_->raise();
  // Set on each opening, before any edit. The form's ChangeBtnClick() writes into an entry without
  // setting this flag itself.
  palette_->Changed = true;
}

void TFormatPaletteCommands::UpdateFloatingPalette() {
  const TFloatingOptions options = FloatingOptions();
  if (*options.Enabled && *options.Shown) {
    Palette();
    if (!floating_) {
      // No Qt parent: this handler owns the window and may outlive the frame.
      floating_ = std::make_unique<TFloatingFormatPaletteForm>(palette_);
      floating_->OnEntryClicked = [this](int entry) { ApplyEntry(entry); };
      // Writes the option directly; running the show command would toggle it and update a window
      // that is already closing.
      floating_->OnClosed = [this] { *FloatingOptions().Shown = false; };
      if (const TOptions* program = ProgramOptions()) {
        const TSettingsRect& r = program->Internal.FloatFmtPltRect;
        // The stored rectangle holds edges, not a size. Left 100 and Right 110 would give a width
        // of 10, which is raised to 40.
        floating_->setGeometry(r.Left, r.Top, std::max(40, r.Right - r.Left), std::max(23, r.Bottom - r.Top));
      } else {
        floating_->resize(150, 184);
      }
    }
    // Row -1 is clamped to the first row, so the selection is cleared afterwards to leave no entry
    // looking chosen.
    floating_->List->Synchronize(-1);
    floating_->List->clearSelection();
    floating_->show();
  } else if (floating_) {
    floating_->hide();
  }
}

void TFormatPaletteCommands::AddFormatEntry(const TCharFormat& format) {
  ShowPaletteForm();
  const int32_t entry = palette_->AddFormatEntry(format);
  // Entries count from 1 and rows from 0.
  form_->Rebuild(entry - 1);
  form_->NameEdit->setFocus();
}

bool TFormatPaletteCommands::FloatingEnabled() const { return *FloatingOptions().Enabled; }

bool TFormatPaletteCommands::FloatingShown() const {
  const TFloatingOptions options = FloatingOptions();
  return *options.Enabled && *options.Shown;
}

void TFormatPaletteCommands::ApplyEntry(int entry) {
  // The painter command's state gates both routes below, including the direct application to a
  // selection.
  if (entry < 1 || entry > Palette().EntryCount() || !commands_.IsCommandEnabled(kFormatPainterTool)) return;
  CharFormatClipboard().Format = palette_->Entry(entry).CharFormat;
  CharFormatClipboard().HasFormat = true;
  // The paragraph clipboard is overwritten as well, so a paragraph format or style name from an
  // earlier copy is not applied along with this entry.
  TParFormatingStateClipboard& paragraph = ParFormatClipboard();
  paragraph.HasFormat = true;
  paragraph.ParFormat = MixedParFormat();
  paragraph.StyleName.clear();
  TCommandDocument* document = commands_.GetTargetDocument();
  if (document && document->HasSelection())
    commands_.Execute(kApplyCopiedFormat);
  else
    commands_.Execute(kFormatPainterTool);
}

}  // namespace tavelmir
