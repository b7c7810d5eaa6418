/*
 * Shows a document's pages in one centred column that fills the screen, until a click or Esc
 * closes it. Each resize places the scroll bars and works out the size of the whole column;
 * scrolling merely asks for a repaint. Painting renders the visible part into a bitmap kept
 * between calls and copies that to the window, so the layout must have run before a rendering is
 * of use.
 */
#include "commandbars/DocPreviewForm.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "commandbars/FilePreviewPanel.h"
#include "document/model/Document.h"
#include "document/painting/PagePaint.h"
#include "document/painting/PagePaintColors.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

constexpr int32_t kGap = 10;

// Keeps a scroll value between 0 and the bar's maximum, with a negative maximum counted as 0.
int32_t Clamped(const QScrollBar* bar) { return std::clamp(bar->value(), 0, std::max(0, bar->maximum())); }

}  // namespace

TDocPreviewForm::TDocPreviewForm(TDocument& document, QWidget* parent) : QDialog(parent), document_(document) {
  setObjectName("DocumentPreview");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // paintEvent fills the area beside the bars completely, so Qt needn't erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  verScrollBar_ = new QScrollBar(Qt::Vertical, this);
  horScrollBar_ = new QScrollBar(Qt::Horizontal, this);
  cornerPanel_ = new QWidget(this);
  for (QScrollBar* bar : {verScrollBar_, horScrollBar_})
    connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  setWindowState(Qt::WindowMaximized);
}

void TDocPreviewForm::LayOut() {
  const int32_t vw = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int32_t w = std::max(width() - vw, 1), h = std::max(height() - vw, 1);
  verScrollBar_->setGeometry(w, 0, vw, h);
  horScrollBar_->setGeometry(0, h, w, vw);
  cornerPanel_->setGeometry(w, h, vw, vw);
  // A document without pages is paginated here, because the extents below depend on the page
  // count. If that throws, the layout goes on with the pages there are.
  if (document_.PageCount() == 0) {
    try {
      document_.PaginateAll();
    } catch (const std::exception&) {
    }
  }
  const int32_t pw = document_.LargestPage.WidthZoomed, ph = document_.LargestPage.HeightZoomed;
  extentWidth_ = std::max(pw + 2 * kGap, w);
  // Each page takes its height plus one gap, with a further gap at the end. Three pages 1000 high
  // give 1010 * 3 + 10 = 3040; in a view 800 high the bar then runs from 0 to 2240, with steps of
  // 720 and 40. The view's size is the minimum.
  extentHeight_ = std::max((ph + kGap) * document_.PageCount() + kGap, h);
  auto setUp = [](QScrollBar* bar, int32_t extent, int32_t visible) {
    bar->setPageStep(std::max(1, visible * 90 / 100));
    bar->setSingleStep(std::max(1, visible * 5 / 100));
    bar->setRange(0, std::max(0, extent - visible));
  };
  setUp(verScrollBar_, extentHeight_, h);
  setUp(horScrollBar_, extentWidth_, w);
}

void TDocPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

QImage TDocPreviewForm::RenderView() {
  const int32_t vw = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize size(std::max(width() - vw, 1), std::max(height() - vw, 1));
  // The same size as LayOut gives the view, so the bitmap is made anew only after a resize.
  if (previewBitmap_.size() != size) previewBitmap_ = QImage(size, QImage::Format_RGB32);
  previewBitmap_.fill(ToQColor(SchemeColor(seInterpageSpace)));
  const int32_t x0 = Clamped(horScrollBar_), y0 = Clamped(verScrollBar_);
  const int32_t pw = document_.LargestPage.WidthZoomed, ph = document_.LargestPage.HeightZoomed;
  // An exception ends the painting, and the bitmap is returned with what was drawn until then.
  try {
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(previewBitmap_);
    TPagePainter painter(document_, *canvas);
    for (int32_t i = 0; i < document_.PageCount(); ++i) {
      const int32_t top = kGap + i * (ph + kGap);
      // Pages outside the view are left out, with a gap's tolerance for the frame. With pages 1000
      // high, y0 1100 and a view of 800, page 0 ends at 1020 and is skipped, page 1 at 1020 is
      // painted, and page 2 at 2030 ends the loop.
      if (top - kGap > y0 + size.height()) break;
      if (top + ph + kGap < y0) continue;
      const QRect at((extentWidth_ - pw) / 2 - x0, top - y0, pw, ph);
      PaintPreviewPageFrame(previewBitmap_, at);
      painter.Paint(*document_.Pages[static_cast<size_t>(i)], at.left(), at.top());
    }
  } catch (const std::exception&) {
  }
  return previewBitmap_;
}

void TDocPreviewForm::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, RenderView()); }

void TDocPreviewForm::keyPressEvent(QKeyEvent* event) {
  QScrollBar* v = verScrollBar_;
  QScrollBar* h = horScrollBar_;
  // Both values are brought into range before a step is added to them.
  v->setValue(Clamped(v));
  h->setValue(Clamped(h));
  switch (event->key()) {
    case Qt::Key_Escape: accept(); return;
    case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); return;
    case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); return;
    case Qt::Key_Home: v->setValue(0); return;
    case Qt::Key_End: v->setValue(v->maximum()); return;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return;
    default: QDialog::keyPressEvent(event);
  }
}

// A click on the page area closes the preview; the scroll bars handle their own clicks.
void TDocPreviewForm::mousePressEvent(QMouseEvent*) { accept(); }

void TDocPreviewForm::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120 units and moves three single steps; turning it away from the user gives a
  // positive delta and scrolls up. With a single step of 40, one notch is 120 pixels.
  verScrollBar_->setValue(verScrollBar_->value() - event->angleDelta().y() / 120 * verScrollBar_->singleStep() * 3);
}

// Returns when the window is closed, so the document has to outlive just this call.
void ShowDocumentPreview(TDocument& document, QWidget* parent) {
  TDocPreviewForm form(document, parent);
  form.exec();
}

}  // namespace tavelmir
