#pragma once

// The six file dialogs the frame window owns, set up with their titles,
// filters and folder histories. The frame creates one set at start-up,
// fills FileDialogSettings() from the options, and runs a dialog by calling
// its Execute.

#include <memory>

#include "commandbars/ExOpenDialog.h"

namespace tavelmir {

class TFileList;

// The document list's folder lists ("OpenDoc_Files", "SaveDocAs_Files",
// "InsertPicture_Folders"); not owned, any may be null.
struct TFolderHistories {
  TFileList* OpenDoc = nullptr;
  TFileList* SaveDocAs = nullptr;
  TFileList* InsertPicture = nullptr;
};

class TFrameFileDialogs {
 public:
  TFrameFileDialogs(QWidget* frame, const TFolderHistories& histories);
  ~TFrameFileDialogs();
  TFrameFileDialogs(const TFrameFileDialogs&) = delete;
  TFrameFileDialogs& operator=(const TFrameFileDialogs&) = delete;

  TExOpenDialog& OpenDocDialog() { return *openDoc_; }
  TExSaveDialog& SaveAsDialog() { return *saveAs_; }
  TExSaveDialog& SaveAsZipDialog() { return *saveAsZip_; }
  TExSaveDialog& SaveAsWebDialog() { return *saveAsWeb_; }
  TOpenPictureDialog& OpenPictureDialog() { return *openPicture_; }
  TSavePictureDialog& SavePictureDialog() { return *savePicture_; }

 private:
  std::unique_ptr<TExOpenDialog> openDoc_;
  std::unique_ptr<TExSaveDialog> saveAs_;
  std::unique_ptr<TExSaveDialog> saveAsZip_;
  std::unique_ptr<TExSaveDialog> saveAsWeb_;
  std::unique_ptr<TOpenPictureDialog> openPicture_;
  std::unique_ptr<TSavePictureDialog> savePicture_;
};

}  // namespace tavelmir
