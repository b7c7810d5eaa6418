/*
 * Carries out the clip library commands on the clip selected in the panel: inserting it into the
 * target document, deleting, editing or renaming its file. Execute finds the document and the clip
 * and hands them to one method per command; what touches the panel goes through selection_, what
 * touches documents, the desktop or the name editor through host_. After a delete or rename the
 * methods select a clip first, then refresh the panel and ask for an interface update.
 */
#include "shell/core/commands/ClipCommands.h"

#include <algorithm>
#include <filesystem>

#include "commandbars/core/ClipLibrary.h"
#include "document/model/Document.h"
#include "foundation/FileKinds.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/FileRename.h"
#include "platform/Files.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

constexpr int kDeleteClipQuestion = 22;
constexpr uint8_t kNoPicture = 255;

// The characters a clip name may not hold: the file name's own and the
// typographic quotes the library refuses (cp1252 132, 147, 148, 171, 187).
constexpr const char* kForbidden[] = {"\"", "*", "/", ":", "<", ">", "?", "\\", "|",
                                      "\u201E", "\u201C", "\u201D", "\u00AB", "\u00BB"};

// Counts the bytes that start a UTF-8 character, so the limit holds for characters and not bytes:
// "é" is two bytes and counts once.
size_t CharacterCount(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// These three split a full file name so that RenameClip can join it again: "/c/a.b.rtf" gives
// "a.b", ".rtf" and "/c". Only the last extension is split off.
std::string NameOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }
std::string ExtensionOf(const std::string& file) { return std::filesystem::path(file).extension().string(); }
std::string FolderOf(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

bool IsSymbolsClip(TClipLibrarySelection& selection, const std::string& clip) {
  TClipLibFolder* root = selection.Root();
  if (!root) return false;
  // parent_path drops the final "/", and the folder is looked up by its name with the slash, so it
  // is put back.
  TClipLibFolder* folder = FindClipFolder(*root, FolderOf(clip) + "/");
  return folder && IsSymbolsFolder(*folder);
}

}  // namespace

// The first rule broken gives the message. Since "/" and "\" are refused here, RenameClip can join
// an accepted name to the clip's folder without leaving it.
std::string CheckClipName(const std::string& name, const std::string& clipFile, const std::vector<std::string>& folderClips) {
  if (name.empty()) return "Please specify a non-blank clip name.";
  if (CharacterCount(name) > kMaxClipNameLength) return "The clip name is too long.";
  for (const char* forbidden : kForbidden)
    if (name.find(forbidden) != std::string::npos)
      return FormatWithText("The clip name contains invalid character: \"%s\"", forbidden);
  // A rename keeps the extension, so the comparison includes it: "Note.rtf" may stand beside
  // "Note.png".
  const std::string wanted = name + ExtensionOf(clipFile);
  for (const std::string& other : folderClips) {
    // Leaving out the clip itself allows a change of case only, such as "note" to "Note".
    if (other == clipFile) continue;
    if (CompareTextLocale(std::filesystem::path(other).filename().string(), wanted) == 0)
      return FormatWithText("A clip with same name (\"%s\") is already present in the current clip folder. "
                            "Please choose a different name.",
                            name);
  }
  return {};
}

// Without a panel or host the references bind to the null members of this object, so the methods
// need no null checks. Objects passed in must outlive this one.
TClipCommands::TClipCommands(TCommandManager& manager, TClipLibrarySelection* selection, TClipCommandHost* host)
    : manager_(manager), selection_(selection ? *selection : nullSelection_), host_(host ? *host : nullHost_) {}

// Must list the same commands as Execute: a command missing there falls through its switch and
// does nothing.
bool TClipCommands::Handles(int32_t command) {
  switch (command) {
    case cmd::INSERTCLIP:
    case cmd::DELETECLIP:
    case cmd::EDITCLIP:
    case cmd::RENAMECLIP:
    case cmd::ADDTOCLIPLIBRARY: return true;
    default: return false;
  }
}

void TClipCommands::Execute(int32_t command) {
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  // Handled before the selection is read, because it needs a document but no selected clip.
  if (command == cmd::ADDTOCLIPLIBRARY) {
    if (document) host_.AddToClipLibrary(*document);
    return;
  }
  const std::string clip = selection_.SelectedClip();
  // From here on a clip is certain, but a document is not: only the insertion needs one, so the
  // others also work with no document open.
  if (clip.empty()) return;
  switch (command) {
    case cmd::INSERTCLIP:
      if (document) InsertClip(*document, clip);
      break;
    case cmd::DELETECLIP: DeleteClip(clip); break;
    case cmd::EDITCLIP: EditClip(clip); break;
    case cmd::RENAMECLIP: RenameClip(clip); break;
    default: break;
  }
}

// A file that is no known picture format is inserted as a document, with the options gathered in
// `how`; a picture takes none of them.
void TClipCommands::InsertClip(TDocument& document, const std::string& clip) {
  if (GetPictureFormatIndex(clip) == kNoPicture) {
    TClipCommandHost::TClipInsertion how;
    how.KeepFormatting = host_.CtrlHeld();
    TOptions* options = ProgramOptions();
    how.WiseCutPaste = options ? options->Edit.WiseCutPaste : true;
    if (IsSymbolsClip(selection_, clip)) {
      // Symbols keep their font whatever the typing font is.
      how.KeepFonts = true;
      how.WiseCutPaste = false;
    }
    const bool savedWise = options ? options->Edit.WiseCutPaste : true;
    // The program-wide option is changed for the insertion only and put back on both ways out.
    // With the option on, a symbols clip is inserted with it off, and it is on again afterwards
    // even if the insertion throws.
    if (options) options->Edit.WiseCutPaste = how.WiseCutPaste;
    try {
      host_.InsertClipDocument(document, clip, how);
    } catch (...) {
      if (options) options->Edit.WiseCutPaste = savedWise;
      throw;
    }
    if (options) options->Edit.WiseCutPaste = savedWise;
  } else {
    host_.InsertClipPicture(document, clip);
  }
  host_.FocusDocumentWindow();
}

void TClipCommands::DeleteClip(const std::string& clip) {
  if (ShowOptionalMessageBox(FormatWithText("Are you sure that you want to delete the \"%s\" clip?", NameOf(clip)),
                             mkConfirmation, kDeleteClipQuestion) != mrYes)
    return;
  // The clip to select next is chosen while the deleted one is still in the list: of A, B, C,
  // deleting B selects C and deleting C selects B. The only clip of a folder leaves "", no
  // selection.
  const std::vector<std::string> clips = selection_.FolderClips();
  std::string next;
  const auto it = std::find(clips.begin(), clips.end(), clip);
  if (it != clips.end()) {
    if (it + 1 != clips.end())
      next = *(it + 1);
    else if (it != clips.begin())
      next = *(it - 1);
  }
  try {
    FileSystem().Remove(clip);
    // Skipped when Remove throws, so a clip that could not be deleted stays selected. The refresh
    // below runs either way.
    selection_.SelectClip(next);
  } catch (const EFileError& e) {
    // Another program's hold does not stop a delete here: only a refusal does.
    if (e.Kind == TFileErrorKind::AccessDenied)
      ShowError(FormatWithText("Unable to delete clip \"%s\". It is locked by Tavelmir or by another application.", clip));
    else
      ShowError(e.what());
  }
  selection_.Refresh();
  manager_.Environment().RequestInterfaceUpdate();
}

void TClipCommands::EditClip(const std::string& clip) {
  // A clip that is already open is brought to the front instead of being opened a second time.
  if (host_.ActivateOpenDocument(clip)) return;
  // There is no separate edit verb here: the desktop's program opens it.
  if (!host_.OpenWithDesktop(clip)) ShowError(FormatWithText("Unable to launch editor for clip \"%s\".", NameOf(clip)));
}

void TClipCommands::RenameClip(const std::string& clip) {
  const std::vector<std::string> clips = selection_.FolderClips();
  std::string name = NameOf(clip);
  // `name` goes in as the present name and comes back as the accepted one. The check works on the
  // list read above, so a file outside that list shows up only in the rename itself.
  if (!host_.EditString("Rename Clip", name, [&](const std::string& n) { return CheckClipName(n, clip, clips); })) return;
  const std::string target = FolderOf(clip) + "/" + name + ExtensionOf(clip);
  // An unchanged name ends here, before the clip's own file could count as the existing target.
  if (target == clip) return;
  switch (RenameWithoutReplacing(clip, target)) {
    case TRenameOutcome::Renamed:
      // The old file name no longer exists, so the selection moves to the new one before the panel
      // reads the folder again.
      selection_.SelectClip(target);
      selection_.Refresh();
      manager_.Environment().RequestInterfaceUpdate();
      break;
    case TRenameOutcome::Refused:
      ShowError(FormatWithText("Unable to rename clip \"%s\". It is locked by Tavelmir or by another application.",
                               NameOf(clip)));
      break;
    case TRenameOutcome::TargetExists:
      // A file of that name that is not a clip of the list: never replaced.
      ShowError(FormatWithText("Unable to rename clip \"%s\": a file of the new name is already there.", NameOf(clip)));
      break;
    case TRenameOutcome::Failed: break;
  }
}

}  // namespace tavelmir
