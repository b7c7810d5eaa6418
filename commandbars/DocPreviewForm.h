#pragma once

// The full-screen document preview: a borderless maximised window with the
// document's pages at 100 %, framed and shadowed, and two scroll bars.

#include <QDialog>
#include <QImage>

class QScrollBar;

namespace tavelmir {

class TDocument;

class TDocPreviewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDocPreviewForm(TDocument& document, QWidget* parent = nullptr);

  QScrollBar* VerScrollBar() const { return verScrollBar_; }
  QScrollBar* HorScrollBar() const { return horScrollBar_; }
  // The visible area painted as the window shows it.
  QImage RenderView();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void LayOut();

  TDocument& document_;
  QScrollBar* verScrollBar_;
  QScrollBar* horScrollBar_;
  QWidget* cornerPanel_;
  QImage previewBitmap_;
  int32_t extentWidth_ = 0;
  int32_t extentHeight_ = 0;
};

// Runs the document window modally.
void ShowDocumentPreview(TDocument& document, QWidget* parent = nullptr);

}  // namespace tavelmir
