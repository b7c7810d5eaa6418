#pragma once

#include <functional>

#include "formats/files/SaveSelections.h"

namespace tavelmir {

class TFrameFileDialogs;

// The frame's Save Picture dialog and the user's pictures folder for the
// selection, picture and clip commands.
class TQtSelectionSaveDialogs : public TSelectionSaveDialogs {
 public:
  TQtSelectionSaveDialogs(TFrameFileDialogs& dialogs, std::function<bool()> clipPanelVisible);
  bool ShowSavePictureDialog(TFileCommandShell::TSaveDialog& dialog) override;
  std::string PicturesFolder() override;
  bool ClipLibraryPanelVisible() override { return clipPanelVisible_ && clipPanelVisible_(); }

 private:
  TFrameFileDialogs& dialogs_;
  std::function<bool()> clipPanelVisible_;
};

}  // namespace tavelmir
