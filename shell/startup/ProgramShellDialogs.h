// The shell's dialogs the program has: the template chooser (the file dialog
// on the templates folder), the Sounds dialog of the sound manager and the
// hyphenation options. The
// others are not there yet and say so, as the null dialogs do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dialogs/settings/BackupFilesForm.h"
#include "dialogs/settings/OptionsEditorForm.h"
#include "dialogs/settings/PersonalSettingsForm.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/ShellDialogs.h"

namespace tavelmir {

class TAddressBookWindows;
class TAutoCorrectConfirmation;
class TOptionsHolder;

class TProgramShellDialogs final : public TShellDialogs {
 public:
  explicit TProgramShellDialogs(std::function<void(const std::string&)> tell);
  ~TProgramShellDialogs() override;

  // Makes sure the templates folder exists and gives it; false when it cannot be made.
  std::function<bool(std::string& folder)> EnterTemplatesFolder;
  // The option LastUsedDocTemplate: where the chooser starts, and what it
  // chose last (not owned; may be null).
  std::string* LastUsedDocTemplate = nullptr;
  // The file dialog; none: Qt's open dialog.
  TAskTemplateFile AskTemplateFile;
  // The options the Options dialog edits and About shows (not owned; null: those dialogs are missing).
  TOptionsHolder* Holder = nullptr;
  TOptionsDialogServices OptionsServices;
  TBackupDialogServices BackupServices;
  TPersonalSettingsWriters PersonalSettings;
  // After the personal settings are written: the launcher shows on the desktop.
  std::function<void()> MinimizeProgram;
  // The templates folder the formats dialog shows its templates from.
  std::string TemplatesFolder;
  // The template chooser over a name relative to the templates folder.
  bool ChooseTemplateName(std::string& name);

  bool ChooseDocumentTemplate(const std::string& title, std::string& chosen) override;
  bool ShowSoundSettingsDialog() override;

  // The clipboard's formats, the one chosen last (PasteSpec_Fmt) selected.
  bool ShowPasteSpecialDialog(int32_t& format) override;
  bool ShowOptionsDialog(int32_t page) override;
  bool ShowBackupFilesDialog() override;
  bool ShowDocFormatsDialog() override;
  bool ShowFileAssociationsDialog() override;
  bool CreatePersonalSettings() override;
  // The envelope options are the program's; the envelopes go to `document` (may be null).
  bool ShowEnvelopesDialog(TDocument* document) override;
  bool ShowOrganizeFavoritesDialog() override { return null_.ShowOrganizeFavoritesDialog(); }
  // The toolbar manager's dialog, once start-up gives it.
  std::function<bool()> CustomizeToolbars;
  bool ShowCustomizeToolbarsDialog() override { return CustomizeToolbars ? CustomizeToolbars() : null_.ShowCustomizeToolbarsDialog(); }
  bool RunSpellingCheck(TDocument& document) override;
  // The pass from the caret (or over the selection), asking in the confirmation window.
  bool AutocorrectDocument(TDocument& document) override;
  bool ShowAutocorrectOptions(int32_t language, const std::string& preset) override;
  THyphenationAnswer ShowHyphenationOptions(THyphenationSettings& options, int32_t language) override;
  bool ShowTipsDialog() override;
  bool ShowCheckForUpdatesDialog() override { return null_.ShowCheckForUpdatesDialog(); }
  bool ShowAboutBox() override;

  // The address-book windows (not owned; null: none).
  TAddressBookWindows* AddressBooks = nullptr;

 private:
  TNullShellDialogs null_;
  std::unique_ptr<TAutoCorrectConfirmation> confirmation_;
};

}  // namespace tavelmir
