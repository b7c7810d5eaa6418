/*
 * Creates the frame's six file dialogs and gives them their titles, filters, default extensions
 * and folder histories; running them is left to the caller. The document filters come from a
 * coding manager and the insert-picture filter from the picture registry.
 */
#include "commandbars/FrameFileDialogs.h"

#include "formats/files/FormatTable.h"
#include "formats/files/SaveSelections.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

// Every registered picture class, first all together, then one by one.
std::string PictureFilter() {
  // Filters are pairs of caption and pattern split by '|'. Classes named Bitmaps (bmp) and Icons
  // (ico) would give "All Pictures|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico".
  std::string all, each;
  for (const TPictureClass& picture : TPictureRegistry::Instance().Classes()) {
    if (!all.empty()) all += ";";
    all += "*." + picture.Extension;
    each += "|" + picture.ClassName + " (*." + picture.Extension + ")|*." + picture.Extension;
  }
  return "All Pictures|" + all + each;
}

}  // namespace

TFrameFileDialogs::TFrameFileDialogs(QWidget* frame, const TFolderHistories& histories)
    : openDoc_(std::make_unique<TExOpenDialog>(frame)),
      saveAs_(std::make_unique<TExSaveDialog>(frame)),
      saveAsZip_(std::make_unique<TExSaveDialog>(frame)),
      saveAsWeb_(std::make_unique<TExSaveDialog>(frame)),
      openPicture_(std::make_unique<TOpenPictureDialog>(frame)),
      savePicture_(std::make_unique<TSavePictureDialog>(frame)) {
  const TCodingManager formats;
  openDoc_->Title = "Open Document";
  openDoc_->DefaultExt = "rtf";
  openDoc_->Filter = formats.OpenFilter();
  openDoc_->AllowMultiSelect = true;
  openDoc_->FolderHistory = histories.OpenDoc;
  saveAs_->Filter = formats.SaveFilter();
  saveAs_->DefaultExt = "rtf";
  saveAs_->FolderHistory = histories.SaveDocAs;
  saveAsZip_->Title = "Save Document(s) As Zip...";
  saveAsZip_->Filter = "Zip Files (*.zip)|*.zip|";
  saveAsZip_->DefaultExt = "zip";
  saveAsZip_->ShowPreview = false;
  // The three document save dialogs share one folder list, as the two picture dialogs do below, so
  // a change to that list concerns them all.
  saveAsZip_->FolderHistory = histories.SaveDocAs;
  saveAsWeb_->Title = "Save Document As Web Page...";
  saveAsWeb_->Filter = "Web Page (*.htm; *.html)|*.htm;*.html";
  saveAsWeb_->DefaultExt = "htm";
  saveAsWeb_->ShowPreview = false;
  saveAsWeb_->FolderHistory = histories.SaveDocAs;
  openPicture_->Filter = PictureFilter();
  // The save types by position, as the picture writer numbers them.
  savePicture_->Title = "Save Picture As";
  savePicture_->Filter = SavePictureFilter();
  savePicture_->DefaultExt = "bmp";
  openPicture_->FolderHistory = histories.InsertPicture;
  savePicture_->FolderHistory = histories.InsertPicture;
}

TFrameFileDialogs::~TFrameFileDialogs() = default;

}  // namespace tavelmir
