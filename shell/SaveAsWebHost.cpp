/*
 * Supplies the steps for saving a document as a web page: the file names asked from the user, the
 * set-up form, and the page written as a copy by the file commands. RunDialog wires the form's
 * callbacks back to this host, so a browser preview is written by the same SaveWebPage as the
 * final page. During a write the shared writer services carry the form's choices and pictures, and
 * the earlier settings return when it ends.
 */
#include "shell/SaveAsWebHost.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

#include "commandbars/ExOpenDialog.h"
#include "commandbars/ImagePreviewForm.h"
#include "dialogs/SaveAsWebForm.h"
#include "document/model/Document.h"
#include "document/model/DocumentHost.h"
#include "formats/files/FileCommands.h"
#include "formats/web/HtmlWriter.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "pictures/Graphic.h"
#include "pictures/PictureRegistry.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// The writer's services take the dialog's choices for one page and get
// their own back afterwards.
class TScopedWebServices {
 public:
  TScopedWebServices(const TSaveAsWebOptions& options, TWebExportPictures& pictures)
      : services_(InstalledHtmlWriteServices()), saved_(services_) {
    TWebPageOptions& web = services_.Web;
    web.SepFldr = options.SepFldr;
    web.BkClr = options.BkClr;
    web.BkImg = options.BkImg;
    web.DefImgFmt = options.DefImgFmt;
    web.Title = pictures.Title;
    web.Keywords = pictures.Keywords;
    web.Author = pictures.Author;
    // Holds the pictures by reference, so this function must not outlive them; the destructor
    // takes it out again when the write ends.
    services_.ImageOf = [&pictures](const TDocObject& object) { return pictures.ImageOf(object); };
  }
  ~TScopedWebServices() { services_ = saved_; }
  TScopedWebServices(const TScopedWebServices&) = delete;
  TScopedWebServices& operator=(const TScopedWebServices&) = delete;

 private:
  // Must stay declared before saved_: members are initialised in declaration order, and saved_ is
  // copied through this reference.
  THtmlWriteServices& services_;
  THtmlWriteServices saved_;
};

}  // namespace

TFrameSaveAsWebHost::TFrameSaveAsWebHost(QWidget* frame, TExSaveDialog& webDialog, TOpenPictureDialog& pictureDialog,
                                         TFileCommands& commands, TSaveAsWebOptions& options)
    : frame_(frame),
      webDialog_(webDialog),
      pictureDialog_(pictureDialog),
      commands_(commands),
      options_(options) {}

bool TFrameSaveAsWebHost::AskWebFileName(std::string& fileName) {
  webDialog_.Title = "Save Document As Web Page...";
  webDialog_.Filter = "Web Page (*.htm; *.html)|*.htm;*.html";
  webDialog_.FilterIndex = 1;
  webDialog_.DefaultExt = "htm";
  webDialog_.ShowPreview = false;
  webDialog_.FileName = fileName;
  if (!webDialog_.Execute()) return false;
  fileName = webDialog_.FileName;
  return true;
}

bool TFrameSaveAsWebHost::AskPictureFile(std::string& fileName) {
  // The multi-select setting and the current folder are put back on Cancel as well as on a choice,
  // so asking for one picture leaves neither changed for later users of the dialog.
  const bool multiple = pictureDialog_.AllowMultiSelect;
  const QString folder = QDir::currentPath();
  pictureDialog_.AllowMultiSelect = false;
  pictureDialog_.FileName = fileName;
  pictureDialog_.InitialDir =
      fileName.empty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString()
                       : FolderOfPath(fileName);
  const bool chosen = pictureDialog_.Execute();
  pictureDialog_.AllowMultiSelect = multiple;
  QDir::setCurrent(folder);
  if (chosen) fileName = pictureDialog_.FileName;
  return chosen;
}

bool TFrameSaveAsWebHost::RunDialog(TDocument& document, TWebExportPictures& pictures, std::string& fileName) {
  TSaveAsWebForm form(document, pictures, options_, fileName);
  form.AskWebFileName = [this](std::string& name) { return AskWebFileName(name); };
  form.AskPictureFile = [this](std::string& name) { return AskPictureFile(name); };
  form.ShowWarning = [](const std::string& message) { ShowMessageBox(message, mkWarning, kMsgOK); };
  // A picture that throws a standard exception while loading, or loads as null, gets no preview
  // and no message.
  form.ShowPicture = [&form](const std::string& file) {
    std::unique_ptr<TGraphic> graphic;
    try {
      graphic = TPictureRegistry::Instance().LoadFromFile(file);
    } catch (const std::exception&) {
      return;
    }
    if (graphic) ShowPicturePreview(*graphic, file, true, &form);
  };
  form.PreviewInBrowser = [this, &document, &pictures](const std::string& name) {
    if (!preview_.Show(name, [&](const std::string& file) { return SaveWebPage(document, pictures, file); }))
      ShowMessageBox("Cannot create file \"" + name + "\"", mkError, kMsgOK);
  };
  bool save;
  // With ExecuteForm set, the form is neither parented nor shown here, and the function's answer
  // alone decides the result.
  if (ExecuteForm) {
    save = ExecuteForm(form);
  } else {
    // The flags are passed on because setParent without them would turn the dialog into a child
    // widget inside the frame instead of a window of its own.
    form.setParent(frame_, form.windowFlags());
    form.exec();
    save = form.ModalResult() == kModalOK;
  }
  if (save) fileName = form.FileName();
  return save;
}

int32_t TFrameSaveAsWebHost::SaveWebPage(TDocument& document, TWebExportPictures& pictures,
                                         const std::string& fileName) {
  // Needs a name: an unnamed temporary would be destroyed at the end of this statement, restoring
  // the old services before the page is written.
  const TScopedWebServices services(options_, pictures);
  return commands_.SaveCopyAs(document, fileName, true);
}

void TFrameSaveAsWebHost::ReformatAll(TDocument& document) {
  // The layout is dropped before the redraw so that the window can't paint from the old one; a
  // document without a window only loses its layout.
  document.ForgetLayout();
  if (TDocumentWindow* window = document.Window()) window->Redraw();
}

}  // namespace tavelmir
