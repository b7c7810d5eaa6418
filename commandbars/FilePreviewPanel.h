#pragma once

// The preview panel of the open and save dialogs: a picture fitted into the
// panel with its size, or a document loaded into a window-less scratch
// document and painted as a readable column (mode 1) or as framed pages
// (mode 2), with a button that opens the full-screen preview.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/drawing/Bitmap.h"

class QComboBox;
class QFrame;
class QLabel;
class QScrollBar;
class QToolButton;

namespace tavelmir {

class TDocument;
class TGraphic;

enum TPreviewMode : uint8_t { pmNone = 0, pmReadable = 1, pmPageLayout = 2 };

class TFilePreviewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TFilePreviewPanel(QWidget* parent = nullptr);
  ~TFilePreviewPanel() override;

  // The options' preview byte in use (the open or the template dialog's);
  // the panel reads and writes it. Without one the panel keeps its own.
  void SetModeByte(uint8_t* mode) { mode_ = mode ? mode : &ownMode_; }
  uint8_t Mode() const { return *mode_; }
  // The format number a document is read in (above 6: detect).
  std::function<int32_t()> DocumentFormatForLoad;
  void SetShowsPictures(bool pictures) { showsPictures_ = pictures; }
  bool ShowsPictures() const { return showsPictures_; }

  // The mode list and the button; done once, when the dialog first lays out.
  void Initialize();
  bool Initialized() const { return initialized_; }
  // Shows the file's preview, or "(None)".
  void UpdatePreview(const std::string& fileName);
  // Reads the file again at the next update (the type changed).
  void ForgetLastFile() { lastFileName_.clear(); }
  // The preview window of the file shown.
  void OpenPreviewWindow();

  // What the panel shows, for the dialog and for tests.
  bool Loaded() const { return loaded_; }
  const std::string& LastFileName() const { return lastFileName_; }
  int32_t LoadCount() const { return loadCount_; }
  TDocument* PreviewDocument() const { return previewDocument_.get(); }
  const TGraphic* Picture() const { return picture_.get(); }
  const std::optional<TBitmap>& ScaledBitmap() const { return scaledBitmap_; }
  QComboBox* ModeCombo() const { return modeCombo_; }
  QLabel* InfoLabel() const { return infoLabel_; }
  QToolButton* PreviewButton() const { return previewButton_; }
  QWidget* PaintBox() const;
  QLabel* NoneLabel() const { return noneLabel_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  // Paints the preview as the paint box shows it.
  QImage RenderPreview();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TPaintBox;
  void PreviewModeChange(int index);
  QRect AvailableRect() const;
  void LoadPicture(const std::string& fileName);
  void LoadDocument(const std::string& fileName);
  void LayoutReadable(TDocument& document, const QRect& available);
  void LayoutPages(TDocument& document);
  void FitPictureToPanel(const QRect& available);
  void ShowState();
  void PaintDocument(QImage& buffer);

  uint8_t ownMode_ = pmReadable;
  uint8_t* mode_ = &ownMode_;
  bool showsPictures_ = false;
  bool initialized_ = false;
  bool updating_ = false;
  bool loaded_ = false;
  int32_t loadCount_ = 0;
  QRect lastRect_;
  QImage paintBuffer_;
  std::string lastFileName_;
  int32_t documentFormat_ = 7;
  int32_t scrollRange_ = 0;

  QComboBox* modeCombo_;
  QLabel* infoLabel_;
  QToolButton* previewButton_;
  QFrame* innerPanel_;
  TPaintBox* paintBox_;
  QLabel* noneLabel_;
  QScrollBar* scrollBar_;

  std::unique_ptr<TDocument> previewDocument_;
  std::unique_ptr<TDocument> fullDocument_;
  std::unique_ptr<TGraphic> picture_;
  std::optional<TBitmap> scaledBitmap_;
};

// Fills a page of a preview with the paper colour, frames it one pixel
// outside and gives it a 4-pixel shadow at its right and bottom.
void PaintPreviewPageFrame(QImage& image, const QRect& page);

// Paints a picture centred in the rectangle, scaled down when it is larger;
// "(None)" for no picture. Used by the panel and by other previews.
void DrawPictureFitted(QPainter& painter, const QRect& rect, const TGraphic* graphic, const TBitmap* scaled = nullptr);

}  // namespace tavelmir
