/*
 * Lets the clip commands work on the docked clip panel and the active document window. The
 * selection's methods look the panel up on each call and give an empty or null answer, or do
 * nothing, when there is none. The command host passes insertions to the file and picture
 * insertion, and opening to the document list or the desktop's opener.
 */
#include "shell/FrameClipLibrarySelection.h"

#include <QGuiApplication>

#include "commandbars/ClipLibPanel.h"
#include "editing/FileInsertion.h"
#include "foundation/services/MessageBox.h"
#include "platform/ShellOpener.h"
#include "foundation/ui/StringListEditForm.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameToolCommands.h"
#include "shell/MainForm.h"

namespace tavelmir {

namespace {

TClipLibPanel* Panel() {
  TFrameToolCommands* tools = FrameToolCommands();
  return tools ? tools->ClipPanel() : nullptr;
}

constexpr uint8_t kPictureFormatFromExtension = 13;

}  // namespace

std::string TFrameClipLibrarySelection::SelectedClip() const {
  TClipLibPanel* panel = Panel();
  return panel ? panel->CurrentClip() : std::string();
}

// Path and name are joined as they stand, so Path has to bring its own separator: "/clips/" and
// "a.rtf" give "/clips/a.rtf".
std::vector<std::string> TFrameClipLibrarySelection::FolderClips() const {
  std::vector<std::string> clips;
  TClipLibPanel* panel = Panel();
  const TClipLibFolder* folder = panel ? panel->FilledFolder() : nullptr;
  if (folder)
    for (const TClipLibFolder::TClip& clip : folder->Clips) clips.push_back(folder->Path + clip.Name);
  return clips;
}

TClipLibFolder* TFrameClipLibrarySelection::Root() {
  TClipLibPanel* panel = Panel();
  return panel ? panel->Library().Root() : nullptr;
}

void TFrameClipLibrarySelection::SelectClip(const std::string& file) {
  if (TClipLibPanel* panel = Panel()) panel->SelectClip(file);
}

void TFrameClipLibrarySelection::Refresh() {
  if (TClipLibPanel* panel = Panel()) panel->Rescan();
}

void TFrameClipCommandHost::InsertClipDocument(TDocument& document, const std::string& file, const TClipInsertion& how) {
  InsertClipFile(document, file, {how.KeepFormatting, how.KeepFonts});
}

void TFrameClipCommandHost::InsertClipPicture(TDocument& document, const std::string& file) {
  InsertPictureFile(document, file, kPictureFormatFromExtension);
}

bool TFrameClipCommandHost::CtrlHeld() const {
  // Asks the window system for the keys held now; keyboardModifiers() would give the state as of
  // the last event received.
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

void TFrameClipCommandHost::FocusDocumentWindow() {
  if (TMainForm* frame = MainForm())
    if (TFrameDocument* active = frame->ActiveWindow()) active->Form().setFocus();
}

bool TFrameClipCommandHost::ActivateOpenDocument(const std::string& file) {
  TMainForm* frame = MainForm();
  // A file that is not open yet ends here, so Open() is only reached for a file the list already
  // holds.
  if (!frame || !frame->Documents().IsDocumentOpen(file)) return false;
  return frame->Documents().Open(file);
}

bool TFrameClipCommandHost::OpenWithDesktop(const std::string& file) {
  // Through the program's opener, which never hands on a file that could run.
  return !IsRunnableFile(file) && ShellOpener().OpenUrl(FileUrlOf(file));
}

bool TFrameClipCommandHost::EditString(const std::string& title, std::string& text,
                                       const std::function<std::string(const std::string&)>& check) {
  // The namespace is spelled out because this method hides the free function of the same name. An
  // empty answer from check accepts the name; other text is shown as an error and the name is
  // refused.
  return tavelmir::EditString(text, title, [&check](const std::string& name) {
    const std::string refusal = check(name);
    if (refusal.empty()) return true;
    ShowError(refusal);
    return false;
  });
}

}  // namespace tavelmir
