#pragma once

// The frame's side of "Save As Web Page": its web save dialog and
// open-picture dialog, the dialog itself with the preview in the browser,
// the page written through the file commands with the dialog's pictures,
// and the window's full relayout.

#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/core/WebExportPictures.h"

class QWidget;

namespace tavelmir {

class TExSaveDialog;
class TFileCommands;
class TOpenPictureDialog;
class TSaveAsWebForm;
struct TSaveAsWebOptions;

class TFrameSaveAsWebHost : public TSaveAsWebHost {
 public:
  // All are kept by reference and outlive the host.
  TFrameSaveAsWebHost(QWidget* frame, TExSaveDialog& webDialog, TOpenPictureDialog& pictureDialog,
                      TFileCommands& commands, TSaveAsWebOptions& options);

  bool AskWebFileName(std::string& fileName) override;
  bool RunDialog(TDocument& document, TWebExportPictures& pictures, std::string& fileName) override;
  int32_t SaveWebPage(TDocument& document, TWebExportPictures& pictures, const std::string& fileName) override;
  void ReformatAll(TDocument& document) override;

  // The background picture: the open-picture dialog, one file, starting at
  // `fileName` or in the user's pictures folder; false on Cancel.
  bool AskPictureFile(std::string& fileName);
  // Runs the set-up form modally; true for Save. Tests replace it.
  std::function<bool(TSaveAsWebForm& form)> ExecuteForm;
  // The folder of the last preview in the browser.
  const TWebPagePreview& Preview() const { return preview_; }

 private:
  QWidget* frame_;
  TExSaveDialog& webDialog_;
  TOpenPictureDialog& pictureDialog_;
  TFileCommands& commands_;
  TSaveAsWebOptions& options_;
  TWebPagePreview preview_;
};

}  // namespace tavelmir
