// The clip commands' view of the frame: the docked clip library panel as
// their selection, and the frame's side of inserting and renaming a clip.
// Both ask for the frame's tools when they run, so they may outlive them.
#pragma once

#include "shell/core/commands/ClipCommands.h"

namespace tavelmir {

class TFrameClipLibrarySelection final : public TClipLibrarySelection {
 public:
  std::string SelectedClip() const override;
  std::vector<std::string> FolderClips() const override;
  TClipLibFolder* Root() override;
  void SelectClip(const std::string& file) override;
  void Refresh() override;
};

// Inserts through the document file and picture insertions (a clip comes in
// with its own formats: keeping the typing formats is not applied yet); asks
// names with the string editor, each refusal as an error message. Add to Clip
// Library is not served here yet.
class TFrameClipCommandHost final : public TClipCommandHost {
 public:
  void InsertClipDocument(TDocument& document, const std::string& file, const TClipInsertion& how) override;
  void InsertClipPicture(TDocument& document, const std::string& file) override;
  bool CtrlHeld() const override;
  void FocusDocumentWindow() override;
  bool ActivateOpenDocument(const std::string& file) override;
  bool OpenWithDesktop(const std::string& file) override;
  bool EditString(const std::string& title, std::string& text,
                  const std::function<std::string(const std::string&)>& check) override;
  void AddToClipLibrary(TDocument&) override {}
};

}  // namespace tavelmir
