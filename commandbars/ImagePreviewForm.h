#pragma once

// The picture preview window: zoomable (a sizeable window that keeps the
// picture's proportions, its zoom in the caption) or at actual size (a
// borderless maximised window that scrolls, with fast resampling while open).

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <string>

#include "commandbars/core/FileDialogGeometry.h"

class QScrollArea;

namespace tavelmir {

class TGraphic;

class TImagePreviewForm : public QDialog {
  Q_OBJECT

 public:
  TImagePreviewForm(const TGraphic& graphic, const std::string& fileName, bool zoomable, QWidget* parent = nullptr);
  ~TImagePreviewForm() override;

  bool Zoomable() const { return zoomable_; }
  QWidget* PictureControl() const;
  // The room and borders around the picture, as the sizing rule needs them.
  TZoomWindowMetrics Metrics() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class TPictureView;
  void UpdateCaption();
  void FitMaximized();

  const TGraphic& graphic_;
  bool zoomable_;
  bool sizing_ = false;
  int32_t displayedWidth_ = 0;
  QRect lastGeometry_;
  QWidget* container_ = nullptr;
  TPictureView* picture_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

// Runs the picture window modally.
void ShowPicturePreview(const TGraphic& graphic, const std::string& fileName, bool zoomable, QWidget* parent = nullptr);

}  // namespace tavelmir
