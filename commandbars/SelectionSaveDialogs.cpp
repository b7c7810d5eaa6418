/*
 * Carries a save request into the frame's Save Picture dialog and copies the chosen name and
 * filter back when it is accepted; after a cancel the request is unchanged.
 */
#include "commandbars/SelectionSaveDialogs.h"

#include <QStandardPaths>

#include "commandbars/ExOpenDialog.h"
#include "commandbars/FrameFileDialogs.h"

namespace tavelmir {

TQtSelectionSaveDialogs::TQtSelectionSaveDialogs(TFrameFileDialogs& dialogs, std::function<bool()> clipPanelVisible)
    : dialogs_(dialogs), clipPanelVisible_(std::move(clipPanelVisible)) {}

bool TQtSelectionSaveDialogs::ShowSavePictureDialog(TFileCommandShell::TSaveDialog& dialog) {
  TSavePictureDialog& picture = dialogs_.SavePictureDialog();
  picture.FileName = dialog.FileName;
  picture.Title = dialog.Title;
  picture.FilterIndex = dialog.FilterIndex;
  // An empty folder leaves the InitialDir the dialog already holds, instead of clearing it.
  if (!dialog.InitialFolder.empty()) picture.InitialDir = dialog.InitialFolder;
  if (!picture.Execute()) return false;
  dialog.FileName = picture.FileName;
  dialog.FilterIndex = picture.FilterIndex;
  return true;
}

std::string TQtSelectionSaveDialogs::PicturesFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

}  // namespace tavelmir
