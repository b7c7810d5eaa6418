// The dialogs of the settings, spelling, backup, template and information
// subsystems, as the file, edit, view and help commands call them. Each
// answers false for Cancel; the null implementation cancels every one and
// says which dialog is not there yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editing/formatting/FormatDialogs.h"

namespace tavelmir {

class TDocument;
struct THyphenationSettings;

// Answers of the hyphenation options dialog.
enum THyphenationAnswer : uint8_t { haOk = 0, haCancel = 1, haManual = 2 };

class TShellDialogs {
 public:
  virtual ~TShellDialogs() = default;
  // The clipboard format chosen for Paste Special.
  virtual bool ShowPasteSpecialDialog(int32_t& format) = 0;
  // page: the page shown last, or the one to show (6 spelling); -1 the last one.
  virtual bool ShowOptionsDialog(int32_t page) = 0;
  virtual bool ShowBackupFilesDialog() = 0;
  virtual bool ShowSoundSettingsDialog() = 0;
  virtual bool ShowDocFormatsDialog() = 0;
  virtual bool ShowFileAssociationsDialog() = 0;
  virtual bool CreatePersonalSettings() = 0;
  virtual bool ShowEnvelopesDialog(TDocument* document) = 0;
  virtual bool ShowOrganizeFavoritesDialog() = 0;
  virtual bool ShowCustomizeToolbarsDialog() = 0;
  // The template chosen (a name below the templates folder).
  virtual bool ChooseDocumentTemplate(const std::string& title, std::string& chosen) = 0;
  // The interactive spelling check of the selection or the document.
  virtual bool RunSpellingCheck(TDocument& document) = 0;
  virtual bool AutocorrectDocument(TDocument& document) = 0;
  virtual bool ShowAutocorrectOptions(int32_t language, const std::string& preset) = 0;
  // options: the document's hyphenation settings, changed on OK or Manual.
  virtual THyphenationAnswer ShowHyphenationOptions(THyphenationSettings& options, int32_t language) = 0;
  virtual bool ShowTipsDialog() = 0;
  virtual bool ShowCheckForUpdatesDialog() = 0;
  virtual bool ShowAboutBox() = 0;
};

class TNullShellDialogs final : public TShellDialogs {
 public:
  explicit TNullShellDialogs(std::function<void(const std::string&)> tell = {}) : tell_(std::move(tell)) {}
  bool ShowPasteSpecialDialog(int32_t&) override { return Missing("Paste Special"); }
  bool ShowOptionsDialog(int32_t) override { return Missing("Options"); }
  bool ShowBackupFilesDialog() override { return Missing("Backup Options"); }
  bool ShowSoundSettingsDialog() override { return Missing("Sounds"); }
  bool ShowDocFormatsDialog() override { return Missing("Document Formats & Templates"); }
  bool ShowFileAssociationsDialog() override { return Missing("File Associations"); }
  bool CreatePersonalSettings() override { return Missing("Create Personal Settings"); }
  bool ShowEnvelopesDialog(TDocument*) override { return Missing("Envelopes"); }
  bool ShowOrganizeFavoritesDialog() override { return Missing("Organize Favorites"); }
  bool ShowCustomizeToolbarsDialog() override { return Missing("Customize Toolbars"); }
  bool ChooseDocumentTemplate(const std::string& title, std::string&) override { return Missing(title.c_str()); }
  bool RunSpellingCheck(TDocument&) override { return Missing("Check Spelling"); }
  bool AutocorrectDocument(TDocument&) override { return Missing("AutoCorrect"); }
  bool ShowAutocorrectOptions(int32_t, const std::string&) override { return Missing("AutoCorrect Options"); }
  THyphenationAnswer ShowHyphenationOptions(THyphenationSettings&, int32_t) override {
    Missing("Hyphenation");
    return haCancel;
  }
  bool ShowTipsDialog() override { return Missing("Tips"); }
  bool ShowCheckForUpdatesDialog() override { return Missing("Check For Updates"); }
  bool ShowAboutBox() override { return Missing("About"); }

 private:
  bool Missing(const char* caption) {
    if (tell_) tell_(MissingDialogMessage(caption));
    return false;
  }
  std::function<void(const std::string&)> tell_;
};

// The installed dialogs; the null dialogs (silent) when none is installed.
TShellDialogs& ShellDialogs();
// Installs `dialogs` (not owned); null goes back to the null dialogs.
void InstallShellDialogs(TShellDialogs* dialogs);

}  // namespace tavelmir
