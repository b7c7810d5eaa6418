/*
 * Carries out the shell's dialog requests by opening the program's real dialogs on its live
 * options. Start-up fills the public members; where a needed one is null, several methods pass the
 * call on to null_, which answers in its place. Settings chosen in a dialog are written straight
 * into the options object, and results passed by reference change only after the user confirms.
 * Inside the methods the tavelmir:: prefix is needed where a free function has the same name as
 * the method, since the plain name would find the method itself.
 */
#include "shell/startup/ProgramShellDialogs.h"

#include "commandbars/core/ClipboardManager.h"
#include "dialogs/insert/EnvelopeForm.h"
#include "dialogs/insert/PasteSpecialForm.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"

#include <QApplication>

#include "shell/FrameSpelling.h"
#include <filesystem>

#include "commandbars/ExOpenDialog.h"
#include "dialogs/settings/AboutForm.h"
#include "dialogs/settings/SettingsForms.h"
#include "dialogs/settings/TipsForm.h"
#include "foundation/services/AdviseManager.h"
#include "platform/DesktopIntegration.h"
#include "platform/Registry.h"
#include "shell/core/startup/FileAssociations.h"
#include "foundation/settings/OptionsHolder.h"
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

// Gives true only when a template was chosen; on failure or cancel neither chosen nor the stored
// option is changed here.
bool TProgramShellDialogs::ChooseDocumentTemplate(const std::string& title, std::string& chosen) {
  std::string folder;
  if (!EnterTemplatesFolder || !EnterTemplatesFolder(folder)) {
    ShowError("Cannot create folder \"" + folder + "\"");
    return false;
  }
  // The stored option wins over the caller's value as the starting name, which is why
  // ChooseTemplateName fills the option first.
  std::string name = LastUsedDocTemplate ? *LastUsedDocTemplate : chosen;
  // The program's open dialog, with its preview, on the templates folder.
  const TAskTemplateFile ask = AskTemplateFile ? AskTemplateFile : [&title](const std::string& file, const std::string& start) {
    TExOpenDialog dialog(QApplication::activeWindow());
    dialog.Title = title;
    dialog.Filter = TCodingManager().OpenFilter();
    dialog.DefaultExt = "rtf";
    dialog.FileName = file;
    // With a file given, the dialog opens in that file's folder: "/t/Letters/a.rtf" starts in
    // "/t/Letters". Otherwise it opens in the start folder.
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

bool TProgramShellDialogs::RunSpellingCheck(TDocument& document) { return RunDocumentSpellCheck(document); }

// The confirmation window is made on first use and kept for later passes, so whatever refers to
// the current document must be set again for each pass.
bool TProgramShellDialogs::AutocorrectDocument(TDocument& document) {
  if (!confirmation_) confirmation_ = std::make_unique<TAutoCorrectConfirmation>();
  if (!confirmation_->Anchor) confirmation_->Anchor = QApplication::activeWindow();
  confirmation_->Blink = [&document](bool undo) {
    // Blinking switches the last change off and on by undoing and redoing it; a document without
    // an operation manager is left alone.
    if (TOperationManager* operations = OperationManagerOf(document)) undo ? operations->Undo() : operations->Redo();
  };
  confirmation_->MarksCommand = [](TDocument&) {
    if (TMainForm* frame = MainForm()) frame->ExecuteCommand(cmd::SPECIALSYMBOLS);
  };
  const TAutoCorrectPassResult result = tavelmir::AutocorrectDocument(document, confirmation_.get());
  // Blink holds a reference to this document, while the window outlives the call, so it is cleared
  // before the document can go away.
  confirmation_->Blink = nullptr;
  // The count is reported only for a pass that ran to its end; the method returns true in both
  // cases.
  if (!result.Cancelled) ShowInformation(AutoCorrectCompleteMessage(result.Count));
  return true;
}

bool TProgramShellDialogs::ShowAutocorrectOptions(int32_t language, const std::string& preset) {
  return tavelmir::ShowAutoCorrectOptions(language, preset, QApplication::activeWindow());
}

// Translates the dialog's result into the shell's own enumeration. Any value other than hoOk and
// hoManual counts as cancel.
THyphenationAnswer TProgramShellDialogs::ShowHyphenationOptions(THyphenationSettings& options, int32_t language) {
  switch (tavelmir::ShowHyphenationOptions(options, language)) {
    case hoOk: return haOk;
    case hoManual: return haManual;
    case hoCancel: break;
  }
  return haCancel;
}

// Without a Holder there are no options to edit, so null_ answers.
bool TProgramShellDialogs::ShowOptionsDialog(int32_t page) {
  if (!Holder) return null_.ShowOptionsDialog(page);
  return tavelmir::ShowOptionsDialog(*Holder, OptionsServices, page);
}

bool TProgramShellDialogs::ShowBackupFilesDialog() {
  if (!Holder) return null_.ShowBackupFilesDialog();
  return tavelmir::ShowBackupFilesDialog(Holder->Options.LoadSave, Holder->BackupFolder, BackupServices,
                                         QApplication::activeWindow());
}

bool TProgramShellDialogs::ChooseTemplateName(std::string& name) {
  // ChooseDocumentTemplate starts from the stored option when there is one, so the option must
  // take this name first or the dialog would open on the template chosen last.
  if (LastUsedDocTemplate) *LastUsedDocTemplate = name;
  std::string chosen = name;
  if (!ChooseDocumentTemplate("Choose Document Template", chosen)) return false;
  name = chosen;
  return true;
}

bool TProgramShellDialogs::ShowDocFormatsDialog() {
  if (!Holder) return null_.ShowDocFormatsDialog();
  return tavelmir::ShowDocFormatsDialog(Holder->Options.General.Templates, TemplatesFolder,
                                        [this](std::string& name) { return ChooseTemplateName(name); },
                                        QApplication::activeWindow());
}

bool TProgramShellDialogs::ShowFileAssociationsDialog() {
  std::unique_ptr<IRegistry> registry = OpenUserRegistry();
  // The associations refer to the registry and the form to both, so they are declared in this
  // order: locals are destroyed in reverse, and the form goes first.
  TFileAssociations associations(*registry, UserDesktopIntegration(), QCoreApplication::applicationFilePath().toStdString());
  TAssociateForm form(associations, [&registry] { registry->Commit(); }, QApplication::activeWindow());
  form.exec();
  return form.ModalResult() == kModalOK;
}

bool TProgramShellDialogs::CreatePersonalSettings() {
  if (!tavelmir::CreatePersonalSettings(PersonalSettings, QApplication::activeWindow())) return false;
  // The program is minimised only after the settings were written, so a cancelled dialog leaves
  // the window as it is.
  if (MinimizeProgram) MinimizeProgram();
  return true;
}

bool TProgramShellDialogs::ShowTipsDialog() {
  if (!Holder) return null_.ShowTipsDialog();
  TInternalOptions& internal = Holder->Options.Internal;
  tavelmir::ShowTipsDialog(GetAdviseManager(internal.RunCount), internal.AdviseAtStartUp, QApplication::activeWindow());
  return true;
}

bool TProgramShellDialogs::ShowAboutBox() {
  // The About box needs no Holder; without one the cipher argument is simply false.
  tavelmir::ShowAboutBox(kProgramVersionText, Holder && Holder->Options.LoadSave.CipherStrength, QApplication::activeWindow());
  return true;
}

bool TProgramShellDialogs::ShowSoundSettingsDialog() {
  if (TSoundManager* sounds = SoundManager()) return ExecuteSoundSettingsDialog(*sounds);
  return null_.ShowSoundSettingsDialog();
}

bool TProgramShellDialogs::ShowPasteSpecialDialog(int32_t& format) {
  TOptions* options = ProgramOptions();
  // The format confirmed last time is offered first. Without program options the form gets 0, the
  // value that also stands for no format below.
  TPasteSpecialForm form(ClipboardManager(), options ? options->Internal.PasteSpec_Fmt : 0);
  form.exec();
  // Both OK and a format other than 0 are needed; otherwise the caller's format and the remembered
  // one stay as they were.
  if (form.ModalResult() != kModalOK || form.Format() == 0) return false;
  format = form.Format();
  if (options) options->Internal.PasteSpec_Fmt = format;
  return true;
}

bool TProgramShellDialogs::ShowEnvelopesDialog(TDocument* document) {
  TOptions* options = ProgramOptions();
  if (!options) return false;
  // The form works on the program's envelope options directly; document and AddressBooks may both
  // be null.
  TEnvelopeForm form(options->Internal.Envelopes, document, AddressBooks);
  // Adding with no document open first makes a new one, as the New command does.
  form.NewDocument = [] {
    TMainForm* frame = MainForm();
    // Both returns of the lambda must have the same type for it to be deduced, hence the cast of
    // the null pointer.
    if (!frame) return static_cast<TDocument*>(nullptr);
    frame->ExecuteCommand(cmd::NEWDOC);
    // The command returns no document here, so the new one is taken as the frame's active
    // document.
    return frame->GetActiveDocument();
  };
  form.exec();
  return form.ModalResult() == kModalOK;
}

}  // namespace tavelmir
