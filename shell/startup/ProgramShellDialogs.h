// The shell's dialogs the program has: the template chooser (the file dialog
// on the templates folder), the Sounds dialog of the sound manager and the
// hyphenation options. The
// others are not there yet and say so, as the null dialogs do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/core/DocumentTemplates.h"
#include "shell/core/ShellDialogs.h"

namespace tavelmir {

class TAutoCorrectConfirmation;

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

  bool ChooseDocumentTemplate(const std::string& title, std::string& chosen) override;
  bool ShowSoundSettingsDialog() override;

  // The clipboard's formats, the one chosen last (PasteSpec_Fmt) selected.
  bool ShowPasteSpecialDialog(int32_t& format) override;
  bool ShowOptionsDialog(int32_t page) override { return null_.ShowOptionsDialog(page); }
  bool ShowBackupFilesDialog() override { return null_.ShowBackupFilesDialog(); }
  bool ShowDocFormatsDialog() override { return null_.ShowDocFormatsDialog(); }
  bool ShowFileAssociationsDialog() override { return null_.ShowFileAssociationsDialog(); }
  bool CreatePersonalSettings() override { return null_.CreatePersonalSettings(); }
  // The envelope options are the program's; the envelopes go to `document` (may be null).
  bool ShowEnvelopesDialog(TDocument* document) override;
  bool ShowOrganizeFavoritesDialog() override { return null_.ShowOrganizeFavoritesDialog(); }
  bool ShowCustomizeToolbarsDialog() override { return null_.ShowCustomizeToolbarsDialog(); }
  bool RunSpellingCheck(TDocument& document) override { return null_.RunSpellingCheck(document); }
  // The pass from the caret (or over the selection), asking in the confirmation window.
  bool AutocorrectDocument(TDocument& document) override;
  bool ShowAutocorrectOptions(int32_t language, const std::string& preset) override;
  THyphenationAnswer ShowHyphenationOptions(THyphenationSettings& options, int32_t language) override;
  bool ShowTipsDialog() override { return null_.ShowTipsDialog(); }
  bool ShowCheckForUpdatesDialog() override { return null_.ShowCheckForUpdatesDialog(); }
  bool ShowAboutBox() override { return null_.ShowAboutBox(); }

 private:
  TNullShellDialogs null_;
  std::unique_ptr<TAutoCorrectConfirmation> confirmation_;
};

}  // namespace tavelmir
