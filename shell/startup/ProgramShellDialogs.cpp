#include "shell/startup/ProgramShellDialogs.h"

#include "commandbars/core/ClipboardManager.h"
#include "dialogs/insert/EnvelopeForm.h"
#include "dialogs/insert/PasteSpecialForm.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"

#include <QApplication>
#include <filesystem>

#include "commandbars/ExOpenDialog.h"
#include "formats/files/FormatTable.h"

#include "foundation/services/MessageBox.h"
#include "foundation/services/SoundManager.h"
#include "foundation/ui/SoundSettingsForm.h"
#include "editing/OperationManager.h"
#include "language/AutoCorrectPass.h"
#include "language/ui/AutoCorrectConfirmation.h"
#include "language/ui/AutoCorrectOptionsForm.h"
#include "language/ui/HyphenationForms.h"
#include "shell/MainForm.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

bool TProgramShellDialogs::ChooseDocumentTemplate(const std::string& title, std::string& chosen) {
  std::string folder;
  if (!EnterTemplatesFolder || !EnterTemplatesFolder(folder)) {
    ShowError("Cannot create folder \"" + folder + "\"");
    return false;
  }
  std::string name = LastUsedDocTemplate ? *LastUsedDocTemplate : chosen;
  // The program's open dialog, with its preview, on the templates folder.
  const TAskTemplateFile ask = AskTemplateFile ? AskTemplateFile : [&title](const std::string& file, const std::string& start) {
    TExOpenDialog dialog(QApplication::activeWindow());
    dialog.Title = title;
    dialog.Filter = TCodingManager().OpenFilter();
    dialog.DefaultExt = "rtf";
    dialog.FileName = file;
    dialog.InitialDir = file.empty() ? start : std::filesystem::path(file).parent_path().string();
    return dialog.Execute() ? dialog.FileName : std::string();
  };
  if (!tavelmir::ChooseDocumentTemplate(folder, name, ask, [](const std::string& text) { ShowInformation(text); }))
    return false;
  chosen = name;
  if (LastUsedDocTemplate) *LastUsedDocTemplate = name;
  return true;
}

TProgramShellDialogs::TProgramShellDialogs(std::function<void(const std::string&)> tell) : null_(std::move(tell)) {}
TProgramShellDialogs::~TProgramShellDialogs() = default;

bool TProgramShellDialogs::AutocorrectDocument(TDocument& document) {
  if (!confirmation_) confirmation_ = std::make_unique<TAutoCorrectConfirmation>();
  if (!confirmation_->Anchor) confirmation_->Anchor = QApplication::activeWindow();
  confirmation_->Blink = [&document](bool undo) {
    if (TOperationManager* operations = OperationManagerOf(document)) undo ? operations->Undo() : operations->Redo();
  };
  confirmation_->MarksCommand = [](TDocument&) {
    if (TMainForm* frame = MainForm()) frame->ExecuteCommand(cmd::SPECIALSYMBOLS);
  };
  const TAutoCorrectPassResult result = tavelmir::AutocorrectDocument(document, confirmation_.get());
  confirmation_->Blink = nullptr;
  if (!result.Cancelled) ShowInformation(AutoCorrectCompleteMessage(result.Count));
  return true;
}

bool TProgramShellDialogs::ShowAutocorrectOptions(int32_t language, const std::string& preset) {
  return tavelmir::ShowAutoCorrectOptions(language, preset, QApplication::activeWindow());
}

THyphenationAnswer TProgramShellDialogs::ShowHyphenationOptions(THyphenationSettings& options, int32_t language) {
  switch (tavelmir::ShowHyphenationOptions(options, language)) {
    case hoOk: return haOk;
    case hoManual: return haManual;
    case hoCancel: break;
  }
  return haCancel;
}

bool TProgramShellDialogs::ShowSoundSettingsDialog() {
  if (TSoundManager* sounds = SoundManager()) return ExecuteSoundSettingsDialog(*sounds);
  return null_.ShowSoundSettingsDialog();
}

bool TProgramShellDialogs::ShowPasteSpecialDialog(int32_t& format) {
  TOptions* options = ProgramOptions();
  TPasteSpecialForm form(ClipboardManager(), options ? options->Internal.PasteSpec_Fmt : 0);
  form.exec();
  if (form.ModalResult() != kModalOK || form.Format() == 0) return false;
  format = form.Format();
  if (options) options->Internal.PasteSpec_Fmt = format;
  return true;
}

bool TProgramShellDialogs::ShowEnvelopesDialog(TDocument* document) {
  TOptions* options = ProgramOptions();
  if (!options) return false;
  TEnvelopeForm form(options->Internal.Envelopes, document);
  form.exec();
  return form.ModalResult() == kModalOK;
}

}  // namespace tavelmir
