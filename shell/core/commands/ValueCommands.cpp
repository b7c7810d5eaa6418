/*
 * Carries out the commands that come with a value, such as a file, zoom, style name, tab position
 * or font setting. ExecuteWithArgument first serves the commands that need no document, then finds
 * the target document and unpacks the argument for the matching method. Dialogs and window work go
 * through the host, and document changes mostly through ExecuteEdit. Style and font commands may
 * also be taken by the format brush, in which case the shared format clipboards come into play.
 */
#include "shell/core/commands/ValueCommands.h"

#include <algorithm>
#include <filesystem>

#include "document/model/Document.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/text/Hyperlinks.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/FavoriteLinks.h"
#include "foundation/settings/Options.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/Files.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentList.h"

namespace tavelmir {

namespace {

constexpr int32_t kOpenWithFolder = 200500, kAddFavorite = 200600, kOpenAddress = 202500;
constexpr int32_t kPasteFormat = 203500, kGoToTarget = 203600, kConvertLayouts = 204000, kPictureFromFolder = 204500;
constexpr int32_t kZoom = 206100, kMagnify = 206200, kStyleByName = 209050, kTabsAt = 209100;
constexpr int32_t kFontName = 212100, kFontSize = 212200, kFontColor = 212300, kUnderline = 212400,
                  kUnderlineColor = 212500;

// An argument holding another type reads as empty text, which the callers treat as no folder, file
// or name given.
std::string TextOf(const TCommandArgument& argument) {
  const std::string* text = std::get_if<std::string>(&argument);
  return text ? *text : std::string();
}

// A byte is widened to int32_t; any other type yields the caller's fallback, so each caller picks
// what a missing number means.
int32_t NumberOf(const TCommandArgument& argument, int32_t otherwise) {
  if (const int32_t* n = std::get_if<int32_t>(&argument)) return *n;
  if (const uint8_t* b = std::get_if<uint8_t>(&argument)) return *b;
  return otherwise;
}

// The font box's questions through the message boxes.
class TMessageBoxFontPrompts final : public TFontNamePrompts {
 public:
  void Warn(const std::string& text) override { ShowWarning(text); }
  bool AskOptional(int32_t number, const std::string& text) override {
    // Any answer but Cancel counts as consent.
    return ShowOptionalMessageBox(text, mkConfirmation, number) != mrCancel;
  }
};

}  // namespace

int32_t LimitZoom(int32_t percent) { return std::clamp(percent, kMinZoom, kMaxZoom); }

// Without a host the references bind to the null hosts kept in this object, so the methods can
// call them with no null checks.
TValueCommands::TValueCommands(TCommandManager& manager, TValueCommandHost* host, TFormatCommandHost* formatHost)
    : manager_(manager), host_(host ? *host : nullHost_), formatHost_(formatHost ? *formatHost : nullFormatHost_) {}

bool TValueCommands::Handles(int32_t command) { return command >= 200000 && command <= 214999; }

void TValueCommands::ExecuteWithArgument(int32_t command, const TCommandArgument& argument) {
  // These three work without an open document and must come before the target check, which returns
  // when there is none.
  switch (command) {
    case kOpenWithFolder: OpenWithDialog(TextOf(argument)); return;
    case kAddFavorite: AddFavorite(TextOf(argument)); return;
    case kOpenAddress: OpenHyperlink(TextOf(argument)); return;
    default: break;
  }
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  if (!document) return;
  switch (command) {
    case kPasteFormat: {
      TEditArgs args;
      args.Byte1 = 0;
      args.Int1 = NumberOf(argument, 0);
      ExecuteEdit(*document, eoPaste, args);
      NotifyEvent(ProgramEvent::Paste);
      return;
    }
    case kGoToTarget: host_.ShowGoToTarget(static_cast<uint8_t>(NumberOf(argument, 0))); return;
    case kConvertLayouts: {
      // The record passed on points into the caller's argument, and a value of another type ends
      // the command without an edit.
      const auto* value = std::get_if<TLayoutConversionValue>(&argument);
      if (!value) return;
      TEditArgs args;
      args.Byte1 = 0;
      args.Range = document->Selection;
      args.Byte2 = 2;
      args.Record = value;
      ExecuteEdit(*document, eoChangeCase, args);
      return;
    }
    case kPictureFromFolder: InsertPictureWithDialog(*document, TextOf(argument)); return;
    case kZoom:
      if (const auto* zoom = std::get_if<TZoomValue>(&argument)) SetZoom(*document, *zoom);
      return;
    case kMagnify:
      if (const auto* magnify = std::get_if<TMagnifyValue>(&argument)) Magnify(*document, *magnify);
      return;
    case kStyleByName: ApplyStyleByName(*document, TextOf(argument)); return;
    // kMixed stands for no position given, and Tabs then opens the dialog with no row selected.
    case kTabsAt: Tabs(*document, NumberOf(argument, kMixed)); return;
    default: break;
  }
  if (command >= kFontName && command <= kUnderlineColor) FontValue(*document, command, argument);
  // Other paragraph values apply an all-unset format: nothing changes.
}

void TValueCommands::OpenWithDialog(const std::string& folder) {
  TDocumentList* list = host_.DocumentList();
  if (!list || !list->CanOpenMoreDocuments()) return;
  std::string start = folder;
  // The configured document folder is used only when the command names no folder; if that option
  // is off, the dialog gets an empty start.
  if (start.empty()) {
    const TOptions* options = ProgramOptions();
    if (options && options->LoadSave.UseDocFolder) start = options->LoadSave.DocFolder;
  }
  TValueCommandHost::TFileChoice choice;
  const bool confirmed = host_.ShowOpenDocumentDialog(start, choice);
  if (confirmed) {
    for (const std::string& file : choice.Files) {
      // The limit is tested again for each file, since every document opened may use up the last
      // free place.
      if (!list->CanOpenMoreDocuments()) break;
      // The dialog counts filters from 1 and the host from 0. The event is sent only for files
      // that did open.
      if (host_.OpenDocument(file, choice.FilterIndex - 1, choice.ReadOnly)) NotifyEvent(ProgramEvent::OpenDoc);
    }
  }
  // This runs after a cancelled dialog as well.
  host_.AfterOpenDialog();
}

void TValueCommands::AddFavorite(const std::string& file) {
  if (file.empty()) return;
  const TOptions* options = ProgramOptions();
  if (!options || options->Internal.FavFolder.empty()) return;
  AddFavoriteLink(options->Internal.FavFolder, file);
  // The flag is set before the update is requested, so the refresh can see that the favorites
  // changed.
  manager_.RefreshFlags |= crfFavoritesChanged;
  manager_.Environment().RequestInterfaceUpdate();
}

void TValueCommands::InsertPictureWithDialog(TDocument& document, const std::string& folder) {
  const std::string start = folder.empty() ? host_.PicturesFolder() : folder;
  TValueCommandHost::TFileChoice choice;
  if (!host_.ShowOpenPictureDialog(start, choice)) return;
  for (const std::string& file : choice.Files) host_.InsertPictureFile(document, file, choice.FilterIndex - 1);
}

void TValueCommands::SetZoom(TDocument& document, const TZoomValue& zoom) {
  // The old fit mode is kept for the comparison at the end, because the window is laid out again
  // only when the mode changes.
  const uint8_t oldFit = document.FitMode;
  if (zoom.FitMode != 0) {
    document.SetZoomMode(zoom.FitMode);
  } else {
    // Fitting is switched off before the percentage is set; the two are alternatives, and a
    // nonzero fit mode ignores zoom.Percent.
    document.SetZoomMode(0);
    document.SetZoom(LimitZoom(zoom.Percent));
  }
  if (document.PrintPreview) {
    // The preview settings copy what the document ended up with, not what was asked for, so they
    // also hold the limited or fitted zoom.
    document.PreviewSettings.Zoom = document.Zoom;
    document.PreviewSettings.FitMode = document.FitMode;
  }
  if (document.FitMode != oldFit) host_.RelayoutWindow(document);
  manager_.Environment().RequestInterfaceUpdate();
}

void TValueCommands::Magnify(TDocument& document, const TMagnifyValue& magnify) {
  // The step is added to the present zoom and then limited: 100 with a step of 10 gives 110 or 90.
  const int32_t zoom = LimitZoom(document.Zoom + (magnify.Enlarge ? magnify.StepPercent : -magnify.StepPercent));
  // At a limit nothing changes, and leaving here also keeps the fit mode, which is cleared further
  // down.
  if (zoom == document.Zoom) return;
  const uint8_t oldFit = document.FitMode;
  document.FitMode = 0;
  TDocument::TZoomAnchor anchor;
  anchor.ViewPoint = {magnify.X, magnify.Y};
  anchor.Page = magnify.Page;
  // The anchor ties the zoom to the given point and page; with kMixed as the page there is none
  // and a null pointer is passed.
  document.SetZoomAt(zoom, magnify.Page == kMixed ? nullptr : &anchor);
  if (oldFit != 0) host_.RelayoutWindow(document);
  manager_.Environment().RequestInterfaceUpdate();
}

void TValueCommands::ApplyStyleByName(TDocument& document, const std::string& name) {
  TFormatStyleListInfo info;
  const TParFormat current = CurrentParFormat(document);
  // The style list record marks no style as -1, while a paragraph format uses kMixed.
  info.CurrentStyle = current[psStyle] == kMixed ? -1 : current[psStyle];
  const bool brush = BrushTakesCommand(manager_, kStyleByName);
  // An empty name with the brush is allowed and skips the lookup, so the brush ends up with no
  // style name. In the other cases a failed lookup ends the command before the brush is touched or
  // an edit runs.
  if (!(brush && name.empty())) {
    if (!StyleManager().FindOrAddStyle(document.StyleList(), name, info, current, CurrentCharFormat(document))) return;
  }
  if (brush) {
    // The brush carries the style alone; the document keeps its style.
    ParFormatClipboard().StyleName = name;
    // Both formats are reset to mixed so that nothing picked up earlier is applied together with
    // the style.
    ParFormatClipboard().ParFormat = MixedParFormat();
    CharFormatClipboard().Format = MixedCharFormat();
    formatHost_.RepaintToolbars();
    info.CurrentStyle = -1;
  }
  TEditArgs args;
  args.Range = document.Selection;
  // The record is a local passed by address, so it has to live until ExecuteEdit returns.
  args.Record = &info;
  args.Byte1 = info.NewStyleList ? 1 : 0;
  ExecuteEdit(document, eoChangeStyleList, args);
  // Matching comes after the edit because the edit may have changed the document's style list.
  StyleManager().MatchBuiltInNames(document.StyleList());
}

void TValueCommands::Tabs(TDocument& document, int32_t position) {
  TTabRecord record;
  record.DefaultInterval = document.TabManager().DefaultInterval();
  const int32_t table = CurrentParFormat(document)[psTabTable];
  // A mixed selection has no single tab table, and -1 stands for that in the record.
  record.TabTable = table == kMixed ? -1 : table;
  document.GetSelectedParagraphs(record.Range);
  int32_t selected = TFormatDialogs::kNoTabRow;
  // The index is checked before Table() is called, so with no usable table the dialog opens
  // without a selected row.
  if (position != kMixed && document.TabManager().IsValidIndex(record.TabTable))
    selected = document.TabManager().Table(record.TabTable).IndexOfPosition(position);
  if (!FormatDialogs().ShowTabsDialog(record, document.TabManager(), selected, false)) return;
  TEditArgs args;
  args.Record = &record;
  ExecuteEdit(document, eoFormatTabs, args);
}

void TValueCommands::FontValue(TDocument& document, int32_t command, const TCommandArgument& argument) {
  const bool brush = BrushTakesCommand(manager_, command);
  // The brush adds to what it already carries, while the document gets a format in which only the
  // slot set below has a value.
  TCharFormat format = brush ? CharFormatClipboard().Format : MixedCharFormat();
  // In mode 2, the Format Brush, the current format is the brush's own, even if the brush does not
  // take this command.
  const TCharFormat current = manager_.Environment().MouseToolMode() == 2 ? CharFormatClipboard().Format
                                                                         : CurrentCharFormat(document);
  switch (command) {
    case kFontName: {
      const std::string name = TextOf(argument);
      int32_t font = brush ? document.DefaultCharFormat[csFont] : CurrentCharFormat(document)[csFont];
      // Clearing the name box with the brush passes in a mixed font instead of the document's
      // default one.
      if (brush && name.empty()) font = kMixed;
      TMessageBoxFontPrompts prompts;
      // A rejected name leaves the font mixed, so the command still goes on but sets no font.
      if (!FontManager().ValidateFontName(font, name, prompts)) font = kMixed;
      format[csFont] = font;
      break;
    }
    case kFontSize: format[csSize] = NumberOf(argument, kMixed); break;
    case kFontColor:
    case kUnderline:
    case kUnderlineColor: {
      // -1 serves both as the fallback for a missing number and as a value meaning unset; either
      // way the slot becomes kMixed.
      const int32_t value = NumberOf(argument, -1);
      const int slot = command == kFontColor ? csColor : command == kUnderline ? csUnderline : csUnderlineColor;
      format[slot] = value == -1 ? kMixed : value;
      break;
    }
    default: return;
  }
  // The format and the current one go on together, with the command number, to the step shared by
  // brush and document.
  ApplyCommandCharFormat(manager_, formatHost_, document, command, format, current);
}

}  // namespace tavelmir
