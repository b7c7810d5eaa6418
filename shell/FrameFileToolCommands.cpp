/*
 * Carries out the frame's file, tool, page and spelling commands. Handles tells which command
 * numbers belong here, and Execute sorts them in stages: mouse tools, clearing of histories, new
 * documents by format, commands that can run without a document, and last those that need the
 * active one. Longer jobs have their own methods, which fetch the main form again and rely on
 * Execute having found it. Mouse tools and preview share ShellState, where each display remembers
 * its own tool. Some commands go back through the command manager, so Execute can be entered again
 * while it is running.
 */
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>
#include <filesystem>

#include "commandbars/core/HotKeyManager.h"
#include "document/model/Document.h"
#include "document/ui/PrintDocument.h"
#include "formats/files/FormatTable.h"
#include "editing/EditEntry.h"
#include "editing/ManualHyphenation.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/TempFiles.h"
#include "commandbars/FrameFileDialogs.h"
#include "dialogs/core/WebExportPictures.h"
#include "shell/DocumentForm.h"
#include "shell/FileDialogs.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/startup/QtProgramStarter.h"
#include "shell/SaveAsWebHost.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentHistories.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/PageCommands.h"
#include "shell/core/commands/ShellCommandSteps.h"
#include "shell/core/ShellDialogs.h"
#include "shell/core/ShellState.h"

namespace tavelmir {

namespace {

constexpr int kBrushMode = 2;
constexpr uint8_t kCaptionHighlight = 11, kCaptionFontColor = 12;
// Page index handed to ShowOptionsDialog for the spelling options; the general settings command
// passes -1 instead.
constexpr int kSpellingOptionsPage = 6;
// Single bits of ShellState().SpellFlags, flipped by exclusive or: flags of 0xC00 become 0x800
// when the first is toggled, and the other bit is untouched.
constexpr uint16_t kSpellAsYouType = 0x400, kUnderlineMistakes = 0x800;

// Finds the active document by address. With no active document nothing matches and the result is
// -1, which the archive methods take as a reason to stop.
int ActiveIndex(TFrameDocuments& documents) {
  const TFrameDocument* active = documents.Active();
  for (int i = 0; i < documents.Count(); ++i)
    if (&documents.At(i) == active) return i;
  return -1;
}

void RefreshAllDocumentWindows(TFrameDocuments& documents) {
  for (int i = 0; i < documents.Count(); ++i) documents.At(i).Form().Redraw();
}

}  // namespace

TFrameFileToolCommands::TFrameFileToolCommands(TCommandManager& manager) : manager_(manager) {}

// Must agree with Execute: a number accepted here needs a branch there, or the command ends
// without effect.
bool TFrameFileToolCommands::Handles(int32_t command) {
  if (command >= cmd::TEXTTOOL && command <= cmd::FORMATPALETTEPICK) return true;
  // These are the new document commands, whose format is the number less 1000. 1003 is not claimed
  // here, although the range test in Execute has no such exception.
  if (command >= 1000 && command <= 1006 && command != 1003) return true;
  THistory history{};
  bool all = false;
  // Only the yes or no counts here; history and all are filled because the function demands them.
  if (HistoryOfRemoveCommand(command, history, all)) return true;
  switch (command) {
    case cmd::NEWDOC:
    case cmd::NEWDOCUMENTFROMTEMPLATE:
    case cmd::VIEWBACKUPS:
    case cmd::BACKUPOPTIONS:
    case cmd::DOCUMENTTEMPLATES:
    case cmd::CLOSEALLDOCS:
    case cmd::SAVEDOCUMENTASZIP:
    case cmd::SAVEDOCUMENTASTEMPLATE:
    case cmd::SAVEASWEBPAGE:
    case cmd::SAVEALLDOCUMENTSASZIP:
    case cmd::SAVETOBACKUPS:
    case cmd::DOCUMENTPROPERTIES:
    case cmd::PAGESETTINGS:
    case cmd::CHANGEPAGEORIENTATION:
    case cmd::PRINTDOC:
    case cmd::PREVIEW:
    case cmd::SENDDOCUMENTBYEMAILZIPPED:
    case cmd::SENDALLDOCUMENTSBYEMAILZIPPED:
    case cmd::DOCSTATISTICS:
    case cmd::SETTINGS:
    case cmd::SOUNDS:
    case cmd::DOCUMENTFORMATSTEMPLATES:
    case cmd::FILEASSOCIATIONS:
    case cmd::CREATEPERSONALSETTINGS:
    case cmd::MAGNIFYINGGLASSEASYHAND:
    case cmd::SPELLCHECK:
    case cmd::ASYOUTYPESPELLCHECKING:
    case cmd::UNDERLINESPELLINGMISTAKES:
    case cmd::MOREOPTIONS:
    case cmd::AUTOCORRECT:
    case cmd::AUTOCORRECTOPTIONS:
    case cmd::HYPHENATION:
    case cmd::AUTOMATICHYPHENATION:
    case cmd::ENVELOPES:
    case cmd::ADDTOFAVORITES:
    case cmd::ORGANIZEFAVORITES: return true;
    default: return false;
  }
}

void TFrameFileToolCommands::Execute(int32_t command) {
  TMainForm* frame = MainForm();
  if (frame == nullptr) return;
  TFrameDocuments& documents = frame->Documents();
  TFrameDocument* active = documents.Active();
  TDocument* document = active ? &active->DocumentModel() : nullptr;
  TShellDialogs& dialogs = ShellDialogs();
  // Asked for before any branch, since many of the branches below return early.
  frame->RequestInterfaceUpdate();
  // The magnifying glass number is tested by itself because Handles lists it apart from the tool
  // range.
  if ((command >= cmd::TEXTTOOL && command <= cmd::FORMATPALETTEPICK) || command == cmd::MAGNIFYINGGLASSEASYHAND) {
    MouseTool(command);
    return;
  }
  // A true result means the command was a history removal and is done; the flag tells the manager
  // that the recent documents have changed.
  if (RunHistoryRemoveCommand(DocumentHistories(), command)) {
    manager_.RefreshFlags |= crfRecentDocumentsChanged;
    return;
  }
  if (command >= 1000 && command <= 1006) {
    // Command 1004, for example, asks for format 4. The event is raised only when a document was
    // really made.
    if (documents.NewDocumentOfFormat(command - 1000)) NotifyEvent(ProgramEvent::NewDoc);
    return;
  }
  switch (command) {
    case cmd::NEWDOC:
      // The user may want every new document to start from a template.
      if (const TOptions* options = ProgramOptions(); !options || !options->General.AlwaysShowTemplWnd) {
        // Without options the new document is dfRtf. The event follows only a successful creation,
        // but the command ends here either way, so the template chooser does not open.
        if (documents.NewDocumentOfFormat(options ? options->General.Templates.DefDocFmt : dfRtf))
          NotifyEvent(ProgramEvent::NewDoc);
        return;
      }
      // Reached only when the options ask for the template window; command is still NEWDOC, so
      // edit is false below and a new document is made from the chosen template.
      [[fallthrough]];
    case cmd::NEWDOCUMENTFROMTEMPLATE:
    case cmd::DOCUMENTTEMPLATES: {
      std::string chosen;
      const bool edit = command == cmd::DOCUMENTTEMPLATES;
      if (!dialogs.ChooseDocumentTemplate(edit ? "Choose Document Template" : "Create Document From Template", chosen))
        return;
      // The template itself is opened, not added to the recent documents.
      if (edit && documents.List().OpenDocument(TemplatePath(documents.TemplatesFolder(), chosen),
                                                TDocumentList::OpenNoHistory))
        NotifyEvent(ProgramEvent::OpenDoc);
      // OpenDocument above opens the template file itself for editing, while this branch makes a
      // new document from it, so the two raise different events.
      if (!edit && documents.NewDocumentFromTemplate(chosen)) NotifyEvent(ProgramEvent::NewDoc);
      return;
    }
    case cmd::VIEWBACKUPS: ViewBackups(); return;
    case cmd::BACKUPOPTIONS: dialogs.ShowBackupFilesDialog(); return;
    case cmd::CLOSEALLDOCS: CloseAll(); return;
    case cmd::SAVEDOCUMENTASZIP: SaveAsZip(false); return;
    case cmd::SAVEALLDOCUMENTSASZIP: SaveAsZip(true); return;
    case cmd::SENDDOCUMENTBYEMAILZIPPED:
    case cmd::SENDALLDOCUMENTSBYEMAILZIPPED:
      NotifyEvent(ProgramEvent::EmailDoc);
      MailZipped(command == cmd::SENDALLDOCUMENTSBYEMAILZIPPED);
      return;
    case cmd::SETTINGS: dialogs.ShowOptionsDialog(-1); return;
    case cmd::MOREOPTIONS: dialogs.ShowOptionsDialog(kSpellingOptionsPage); return;
    case cmd::SOUNDS: dialogs.ShowSoundSettingsDialog(); return;
    case cmd::DOCUMENTFORMATSTEMPLATES:
      dialogs.ShowDocFormatsDialog();
      frame->UpdateInterface();
      return;
    case cmd::FILEASSOCIATIONS: dialogs.ShowFileAssociationsDialog(); return;
    case cmd::CREATEPERSONALSETTINGS: dialogs.CreatePersonalSettings(); return;
    case cmd::ENVELOPES: dialogs.ShowEnvelopesDialog(document); return;
    case cmd::ORGANIZEFAVORITES: dialogs.ShowOrganizeFavoritesDialog(); return;
    case cmd::ADDTOFAVORITES:
      if (document) manager_.ExecuteWithArgument(cmd::ADDFAVORITEVALUE, document->FileName);
      return;
    // Only the active document restarts its background check, but the flag is shared, so every
    // document window is redrawn.
    case cmd::ASYOUTYPESPELLCHECKING:
      ShellState().SpellFlags ^= kSpellAsYouType;
      if (document) document->RestartBackgroundSpellCheck();
      RefreshAllDocumentWindows(documents);
      return;
    case cmd::UNDERLINESPELLINGMISTAKES:
      ShellState().SpellFlags ^= kUnderlineMistakes;
      RefreshAllDocumentWindows(documents);
      return;
    default: break;
  }
  // From here on both document and active are set, as document is taken from active; the cases
  // below use them without a test.
  if (document == nullptr) return;
  switch (command) {
    case cmd::SAVEDOCUMENTASTEMPLATE:
      if (documents.FileCommands().SaveAsTemplate(*document) == kCommandSaved) NotifyEvent(ProgramEvent::SaveDoc);
      break;
    case cmd::SAVEASWEBPAGE: SaveAsWeb(*document); break;
    case cmd::SAVETOBACKUPS: SaveToBackups(*active); break;
    case cmd::DOCUMENTPROPERTIES: document->EditDocumentProperties(); break;
    case cmd::PAGESETTINGS: RunPageSettings(*document); break;
    case cmd::CHANGEPAGEORIENTATION: ChangePageOrientation(*document); break;
    case cmd::PRINTDOC: {
      // Raised before the dialog opens, so it does not tell whether anything was printed.
      NotifyEvent(ProgramEvent::PrintDoc);
      // The dialog's choices (printer, two-sided, booklet) are kept for the next run.
      TOptions* program = ProgramOptions();
      TPrintOptions local;
      PrintDocument(*document, program ? program->Print : local, frame);
      break;
    }
    // Order matters: header and footer editing is dealt with while the document is still in its
    // normal display, and the marks are set before the switch so that the preview starts with
    // them. After SetPreviewMode, PrintPreview holds the new display, and the tool lookup below
    // depends on that.
    case cmd::PREVIEW:
      if (!document->PrintPreview && active->IsEditingHeaderFooter()) manager_.Execute(cmd::HEADERANDFOOTER);
      if (!document->PrintPreview) document->PreviewSettings.Marks = ShellState().PreviewSpecSymbols;
      document->SetPreviewMode(!document->PrintPreview);
      NotifyEvent(ProgramEvent::PrintPreview);
      // Each display has its own tool.
      if (const int mode = ShellState().Bars(document->PrintPreview).MouseMode; mode != ShellState().MouseMode)
        manager_.Execute(cmd::TEXTTOOL + mode);
      // The status bar's preview icon and spelling book follow; Esc from the
      // document comes here without the menus' refresh.
      manager_.Environment().RequestInterfaceUpdate();
      break;
    case cmd::DOCSTATISTICS:
      NotifyEvent(ProgramEvent::Statistics);
      document->ShowStatistics();
      break;
    case cmd::SPELLCHECK: dialogs.RunSpellingCheck(*document); break;
    case cmd::AUTOCORRECT: dialogs.AutocorrectDocument(*document); break;
    case cmd::AUTOCORRECTOPTIONS:
      dialogs.ShowAutocorrectOptions(document->GetLanguageAt(document->Caret.Paragraph, document->Caret.Offset), {});
      break;
    case cmd::HYPHENATION: {
      // A copy, so cancelling leaves the document's settings alone. The manual answer passes the
      // edited copy to Hyphenate, and any other answer stores it through an edit command.
      THyphenationSettings options = document->Hyphenation;
      const int32_t language = document->GetLanguageAt(document->Caret.Paragraph, document->Caret.Offset);
      const THyphenationAnswer answer = dialogs.ShowHyphenationOptions(options, language);
      if (answer == haCancel) break;
      if (answer == haManual) {
        Hyphenate(*document, options);
        break;
      }
      TEditArgs args;
      // Record holds the address of the local copy, which is valid only until this block ends.
      args.Record = &options;
      ExecuteEdit(*document, eoChangeHyphenationOptions, args);
      break;
    }
    case cmd::AUTOMATICHYPHENATION: {
      THyphenationSettings options = document->Hyphenation;
      // Any value other than 0 counts as on and becomes 0; 0 becomes 1.
      options.Automatic = options.Automatic ? 0 : 1;
      TEditArgs args;
      args.Record = &options;
      ExecuteEdit(*document, eoChangeHyphenationOptions, args);
      break;
    }
    default: break;
  }
}

// Works in three passes: choose the windows, ask each one, then close them. Control and the hot
// key being executed both influence the choice made by CloseAllSet.
void TFrameFileToolCommands::CloseAll() {
  TMainForm& frame = *MainForm();
  TFrameDocuments& documents = frame.Documents();
  // ControlHeld, when set, replaces the real keyboard state.
  const bool control = ControlHeld ? ControlHeld()
                                   : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
  const std::vector<int> set =
      CloseAllSet(documents.Count(), ActiveIndex(documents), control, HotKeyManager().ExecutingKey());
  // Indexes are turned into pointers before anything closes, because closing a document would
  // shift the indexes after it.
  std::vector<TFrameDocument*> closing;
  for (int index : set) closing.push_back(&documents.At(index));
  // Every window is asked first: one refusal keeps them all.
  for (TFrameDocument* document : closing)
    if (!document->Form().OnCloseQuery || !document->Form().OnCloseQuery()) throw EAbort();
  // Closed from last to first, and only after all have agreed. A window without an OnCloseQuery
  // handler counts as a refusal, and the EAbort leaves every document open.
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) documents.CloseAtOnce(**it);
  NotifyEvent(ProgramEvent::CloseDoc);
  frame.UpdateInterface();
}

// Packs the active document or all of them into one archive. With three documents and the second
// active, which is {1} for one and {0, 1, 2} for all.
void TFrameFileToolCommands::SaveAsZip(bool all) {
  TMainForm& frame = *MainForm();
  TFrameDocuments& documents = frame.Documents();
  const int active = ActiveIndex(documents);
  if (active < 0) return;
  // Asking for all with a single document open is treated as the one-document case, which also
  // affects the proposed name.
  const bool one = !all || documents.Count() == 1;
  const std::string proposed = ArchiveName(one, documents.At(active).FileName(), documents.Count(), true);
  const std::string archive = frame.AskSaveName ? frame.AskSaveName(proposed) : std::string();
  // Covers both a cancelled dialog and a frame with no AskSaveName set.
  if (archive.empty()) return;
  std::vector<int> which;
  for (int i = 0; i < documents.Count(); ++i)
    if (!one || i == active) which.push_back(i);
  documents.SaveDocumentsAsZip(which, archive);
}

void TFrameFileToolCommands::SaveAsWeb(TDocument& document) {
  TMainForm& frame = *MainForm();
  TFrameFileDialogs& dialogs = ProgramFileDialogs(&frame);
  TOptions* options = ProgramOptions();
  TSaveAsWebOptions local;
  // A reference into the program options where they exist, so changes made during the save remain
  // for the next one. Without them a local set lives just for this call.
  TSaveAsWebOptions& web = options ? options->SaveAsWeb : local;
  TFrameSaveAsWebHost host(&frame, dialogs.SaveAsWebDialog(), dialogs.OpenPictureDialog(),
                           frame.Documents().FileCommands(), web);
  const bool useDocFolder = options && options->LoadSave.UseDocFolder;
  const std::string docFolder = options ? options->LoadSave.DocFolder : std::string();
  SaveAsWebPage(document, host, web, webPictureIndex_, useDocFolder, docFolder);
}

// Builds the archive in the temporary folder and hands it to the mail program. The choice of
// documents follows the same rule as SaveAsZip, but the user is not asked for a name.
void TFrameFileToolCommands::MailZipped(bool all) {
  TFrameDocuments& documents = MainForm()->Documents();
  const int active = ActiveIndex(documents);
  if (active < 0) return;
  const bool one = !all || documents.Count() == 1;
  const std::string name = ArchiveName(one, documents.At(active).FileName(), documents.Count(), false);
  std::vector<int> which;
  for (int i = 0; i < documents.Count(); ++i)
    if (!one || i == active) which.push_back(i);
  TTempFiles& temp = ProgramTempFiles();
  std::string archive = temp.TempPathFor(name);
  // An earlier archive of the same name may still be attached to a mail, so it is not overwritten.
  // The new file then gets a generated path, while name is still passed on with the attachment.
  if (std::filesystem::exists(archive)) archive = temp.MakeTempFileName(".zip");
  if (!documents.SaveDocumentsAsZip(which, archive)) return;  // no archive, no mail
  LastMailArchive = archive;
  // The mail program reads the attachment after it has started: the archive
  // stays in the private temporary folder, removed when the program ends.
  TQtProgramStarter desktop;
  try {
    // MailStarter, when set, takes the place of the desktop. An EError is shown to the user here
    // and goes no further; the archive stays on disk.
    SendFilesByMail({{archive, name, true}}, MailStarter ? *MailStarter : desktop);
  } catch (const EError& e) {
    ShowError(e.what());
  }
}

// Asks MouseToolStep what the command means in the current state, then stores the new mode and
// carries out the step's action. Actions that break reach the end, where the tool is kept for the
// display and the window repainted; those that return skip this.
void TFrameFileToolCommands::MouseTool(int32_t command) {
  TMainForm& frame = *MainForm();
  TShellState& state = ShellState();
  TFrameDocument* active = frame.Documents().Active();
  const bool selection = active && active->HasSelection();
  const int old = state.MouseMode;
  // The brush is the two format clipboards.
  TCharFormatClipboard& charBrush = CharFormatClipboard();
  TParFormatingStateClipboard& parBrush = ParFormatClipboard();
  // The brush counts as filled only if both clipboards hold a format, as one carries character and
  // the other paragraph formatting.
  const bool brushContent = charBrush.HasFormat && parBrush.HasFormat;
  const TMouseToolStep step = MouseToolStep(old, command, selection, brushContent, charBrush.Format[csColor] != kMixed);
  if (!step.Changed) return;
  // Stored before the action, so a command run through the manager below already finds the new
  // mode.
  state.MouseMode = step.NewMode;
  switch (step.Action) {
    case TMouseToolAction::EmptyBrushColor: {
      // Takes just the colour out of the brush; its other character slots keep what they hold.
      charBrush.Format[csColor] = kMixed;
      frame.UpdateInterface();
      ClearBrushStyleName(*FrameFormattingCommandHosts().Format);
      return;
    }
    case TMouseToolAction::ArmBrush:
      // An empty brush: every slot unset, picking up a format at the next click.
      charBrush = {true, MixedCharFormat()};
      // Both flags are set although the formats are blank, so brushContent is true at the next
      // tool command.
      parBrush.HasFormat = true;
      parBrush.ParFormat = MixedParFormat();
      parBrush.StyleName.clear();
      break;
    case TMouseToolAction::ApplyBrush: manager_.Execute(cmd::APPLYFORMATBRUSH); return;
    case TMouseToolAction::ApplyHighlight:
    case TMouseToolAction::ApplyFontColor: {
      const bool highlight = step.Action == TMouseToolAction::ApplyHighlight;
      // Set before the command runs, so that the edit is named after the highlight or font colour
      // tool. Both actions presuppose an active document; selection, given to MouseToolStep above,
      // is true only when there is one.
      active->DocumentModel().PendingOperationName = highlight ? kCaptionHighlight : kCaptionFontColor;
      manager_.Execute(highlight ? cmd::APPLYHIGHLIGHTCOLOR : cmd::APPLYFONTCOLOR);
      // The colour was applied to the selection at once, so the tool is dropped again and 0 is
      // what the display remembers below.
      state.MouseMode = 0;
      break;
    }
    case TMouseToolAction::None: break;
  }
  // Each display keeps its own tool.
  state.Bars(active && active->IsInPreview()).MouseMode = static_cast<uint8_t>(state.MouseMode);
  if (active) active->Form().update();
  frame.UpdateInterface();
  (void)kBrushMode;
}

void TFrameFileToolCommands::ViewBackups() {
  std::string folder = MainForm()->Documents().FileCommandOptions().Backup.Folder;
  // Without a configured folder, Backup under the program data folder is used.
  if (folder.empty()) folder = SystemOptionsEnvironment().ProgramDataFolder() + "Backup/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // This test decides, not the result of create_directories, which is also false when the folder
  // already exists. The error_code forms keep a file system failure from throwing, so the user
  // gets a message instead.
  if (!std::filesystem::is_directory(folder, error)) {
    ShowError("Cannot create the folder \"" + folder + "\".");
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

// Writes the document's present state to a temporary file and makes the backup from that, so the
// document's own file is not the target of the save.
void TFrameFileToolCommands::SaveToBackups(TFrameDocument& listed) {
  TFrameDocuments& documents = MainForm()->Documents();
  TDocument& document = listed.DocumentModel();
  const std::string temporary = ProgramTempFiles().MakeTempFileNameOfKind(0);
  if (documents.FileCommands().SaveCopyAs(document, temporary, false) == kCommandSaved) {
    // The switch is forced on just for MakeBackupCopy and then put back, so a later ordinary save
    // follows the document's earlier setting.
    const bool kept = document.Switch(TDocSwitch::ForcedBackup);
    document.SetSwitch(TDocSwitch::ForcedBackup, true);
    documents.FileCommands().MakeBackupCopy(document, document.FileName, temporary);
    document.SetSwitch(TDocSwitch::ForcedBackup, kept);
  }
  std::error_code error;
  // Runs whether or not the copy was saved; a failure to remove the file is ignored.
  std::filesystem::remove(temporary, error);
}

}  // namespace tavelmir
