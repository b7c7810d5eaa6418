#pragma once

#include <functional>
#include <string>

#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tavelmir {

class TDocument;
class TWebExportPictures;
struct TSaveAsWebOptions;

// "Save As Web Page": title, keywords, author, background, the separate
// folder and, picture by picture, file name and format. It changes the
// options in place; the command puts its snapshot back on Cancel.
class TSaveAsWebForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TSaveAsWebForm(TDocument& document, TWebExportPictures& pictures, TSaveAsWebOptions& options,
                 const std::string& fileName);

  // The frame's web save dialog ("..."), the open-picture dialog and the
  // preview in the browser; none: the buttons do nothing.
  std::function<bool(std::string& fileName)> AskWebFileName;
  std::function<bool(std::string& fileName)> AskPictureFile;
  std::function<void(const std::string& fileName)> PreviewInBrowser;
  std::function<void(const std::string& message)> ShowWarning;
  // The colour dialog of "Other...", preset with `colour` (0x00BBGGRR);
  // false on Cancel. None: Qt's colour dialog.
  std::function<bool(uint32_t& colour)> AskColour;
  // The zoomable preview window of a picture file.
  std::function<void(const std::string& fileName)> ShowPicture;

  std::string FileName() const;

  QLineEdit* FileNameEdit = nullptr;
  QPushButton* ChangeFileNameBtn = nullptr;
  QLineEdit* TitleEdit = nullptr;
  QLineEdit* KeywordsEdit = nullptr;
  QLineEdit* AuthorEdit = nullptr;
  QCheckBox* SepFldrChkBx = nullptr;
  QGroupBox* BackgroundGroup = nullptr;
  QComboBox* BkColorComboBx = nullptr;
  QLabel* PictureLabel = nullptr;
  QPushButton* BrowsePictBtn = nullptr;
  QPushButton* ClearPictBtn = nullptr;
  QLabel* BkPreview = nullptr;
  QGroupBox* ImagesGroup = nullptr;
  QListWidget* ImgLstBx = nullptr;
  QLineEdit* ImgFileNameEdit = nullptr;
  QCheckBox* ImgNumChkBx = nullptr;
  QComboBox* ImgFmtCmbBx = nullptr;
  QComboBox* DefImgFmtCmbBx = nullptr;
  QLabel* ImgPreviewPaintBx = nullptr;
  QToolButton* ImgPreviewSpdBtn = nullptr;
  QPushButton* PagePreviewBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // Handlers, named as the form's controls have them.
  void ChangeFileNameBtnClick();
  void SepFldrChkBxClick();
  void BkColorComboBxChange();
  void BrowsePictBtnClick();
  void ClearPictBtnClick();
  void ImgLstBxClick();
  void ImgFileNameEditExit();
  void ImgNumChkBxClick();
  void ImgFmtCmbBxClick();
  void DefImgFmtCmbBxClick();
  void ImgPreviewSpdBtnClick();
  void PagePreviewBtnClick();
  void SaveBtnClick();

 private:
  bool StoreFields();
  void RefreshImageControls();
  void RefreshBackgroundControls();
  void RefreshList();
  void RefreshSwatches();
  void PaintBackgroundPreview();
  void PaintPicturePreview();
  // SelectAll with the status bar's "Creating HTML pictures..." progress.
  void SelectAllPictures();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TDocument& document_;
  TWebExportPictures& pictures_;
  TSaveAsWebOptions& options_;
  bool active_ = false;
};

}  // namespace tavelmir
