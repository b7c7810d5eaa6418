/*
 * Shows a picture in a modal window, either scaled to a sizeable window or at its own size in a
 * scrolling one. The constructor builds one of the two layouts around TPictureView, which keeps a
 * 24-bit copy of the picture and paints from a cached image. In the zoomable layout each resize
 * runs through resizeEvent, which corrects the proportions, fits the picture and then updates the
 * zoom in the caption. The form and its view hold the graphic by reference, so it must outlive
 * them.
 */
#include "commandbars/ImagePreviewForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "pictures/Graphic.h"
#include "pictures/Resample.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

// The gap on each side between the frame and the picture. The constructor and FitMaximized both
// count on it, so the layout margins and the size sums must use the same value.
constexpr int32_t kContainerBorder = 3;
constexpr int32_t kMinClientWidth = 120;

// The resampling switch follows the window that is open, and is off after it.
class TFastResamplingScope {
 public:
  explicit TFastResamplingScope(bool on) { FastResampling = on; }
  ~TFastResamplingScope() { FastResampling = false; }
  // A copy would switch fast resampling off when destroyed, while the first scope was still in
  // use.
  TFastResamplingScope(const TFastResamplingScope&) = delete;
  TFastResamplingScope& operator=(const TFastResamplingScope&) = delete;
};

// The available area leaves out panels and docks; the fixed size stands in when there is no
// primary screen.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

}  // namespace

// Draws the picture resampled to the control's size (at its own size when
// they match); a click closes the window.
class TImagePreviewForm::TPictureView : public QWidget {
 public:
  TPictureView(const TGraphic& graphic, QDialog* form) : QWidget(form), graphic_(graphic), form_(form) {
    TBitmap bitmap;
    graphic.AssignTo(bitmap);
    // The resampling target in paintEvent is 24-bit as well, so source and target share one
    // format.
    source_ = bitmap.BitCount() == 24 ? std::move(bitmap) : bitmap.ConvertedTo(24);
    setObjectName("PictureControl");
  }
  QSize sizeHint() const override { return {graphic_.Width(), graphic_.Height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The image is rebuilt only when the control's size has changed; other repaints reuse it.
    if (cached_.size() != size()) {
      try {
        if (width() == source_.Width() && height() == source_.Height()) {
          cached_ = ToQImage(source_);
        } else {
          // A control squeezed to zero width or height still gets a bitmap of at least one pixel
          // each way.
          TBitmap scaled(std::max(width(), 1), std::max(height(), 1), 24);
          ResampleBitmap(source_, scaled);
          cached_ = ToQImage(scaled);
        }
      } catch (const std::exception&) {
        // The white image has the control's size, so a failed conversion is not tried again at
        // every repaint, only after the next change of size.
        cached_ = QImage(size(), QImage::Format_RGB32);
        cached_.fill(Qt::white);
      }
    }
    QPainter(this).drawImage(0, 0, cached_);
  }
  void mousePressEvent(QMouseEvent*) override { form_->accept(); }

 private:
  const TGraphic& graphic_;
  QDialog* form_;
  TBitmap source_;
  QImage cached_;
};

TImagePreviewForm::TImagePreviewForm(const TGraphic& graphic, const std::string& fileName, bool zoomable,
                                     QWidget* parent)
    : QDialog(parent), graphic_(graphic), zoomable_(zoomable) {
  setObjectName(zoomable ? "ZoomablePicturePreview" : "PicturePreview");
  setWindowIcon(QFileIconProvider().icon(QFileInfo(QString::fromStdString(fileName))));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  picture_ = new TPictureView(graphic, this);
  if (zoomable) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(kContainerBorder, kContainerBorder, kContainerBorder, kContainerBorder);
    // The view was created as a child of the form and now moves into the frame, whose layout sizes
    // it.
    picture_->setParent(frame);
    inner->addWidget(picture_);
    container_ = frame;
    layout->addWidget(frame);
    const QSize screen = ScreenSize();
    // Margin and frame line on both sides: with a line of 1 pixel this is 2 * (3 + 1) = 8.
    const int32_t borders = 2 * (kContainerBorder + frame->frameWidth());
    const int32_t frameW = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Leaves space for the window frame, the borders and 50 pixels more: a 1024 pixel screen with
    // frameW 2 and borders 8 gives 1024 - 4 - 8 - 50 = 962.
    const int32_t roomWidth = screen.width() - 2 * frameW - borders - 50;
    const int32_t roomHeight = screen.height() - style()->pixelMetric(QStyle::PM_TitleBarHeight) - 2 * frameW - borders - 50;
    if (graphic.Width() > 0) {
      const TZoomWindowStart start =
          StartZoomWindow(graphic.Width(), graphic.Height(), roomWidth, roomHeight, borders, kMinClientWidth);
      // Set here because resizeEvent records the picture's width only once the window is visible,
      // and the caption needs it before that.
      displayedWidth_ = start.Client.Width - borders;
      resize(start.Client.Width, start.Client.Height);
      move((screen.width() - start.Client.Width) / 2, (screen.height() - start.Client.Height) / 2);
      if (start.Maximized) setWindowState(Qt::WindowMaximized);
    }
  } else {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The fixed size equals the picture's, so paintEvent takes the branch without resampling and
    // the scroll area scrolls rather than shrinks it. An empty picture still gets one pixel.
    picture_->setFixedSize(std::max(graphic.Width(), 1), std::max(graphic.Height(), 1));
    scroll_->setWidget(picture_);
    scroll_->verticalScrollBar()->setSingleStep(scroll_->verticalScrollBar()->singleStep() * 2);
    container_ = scroll_;
    layout->addWidget(scroll_);
    setWindowState(Qt::WindowMaximized);
  }
  // The area around the picture takes the colour of text fields instead of the window colour; it
  // shows only because the container fills its own background.
  QPalette colours = container_->palette();
  colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  container_->setPalette(colours);
  container_->setAutoFillBackground(true);
  UpdateCaption();
}

TImagePreviewForm::~TImagePreviewForm() = default;

// Defined here because turning a TPictureView pointer into a QWidget pointer needs the complete
// class, which the header only declares.
QWidget* TImagePreviewForm::PictureControl() const { return picture_; }

TZoomWindowMetrics TImagePreviewForm::Metrics() const {
  TZoomWindowMetrics m;
  m.PictureWidth = std::max(graphic_.Width(), 1);
  m.PictureHeight = std::max(graphic_.Height(), 1);
  const QRect outer = frameGeometry(), client = geometry();
  // Everything in the client area that is not picture. With a client width of 608, a picture width
  // of 600 and an outer width of 612, ClientExtraWidth is 8 and ExtraWidth is 12.
  const int32_t clientExtraW = width() - picture_->width();
  const int32_t clientExtraH = height() - picture_->height();
  m.ClientExtraWidth = clientExtraW;
  m.ExtraWidth = clientExtraW + (outer.width() - client.width());
  m.ExtraHeight = clientExtraH + (outer.height() - client.height());
  m.MinClientWidth = kMinClientWidth;
  const QSize screen = ScreenSize();
  // Keeps the limit above the borders, so at least one pixel remains for the picture even on a
  // tiny screen.
  m.MaxWidth = std::max(screen.width(), m.ExtraWidth + 1);
  m.MaxHeight = std::max(screen.height(), m.ExtraHeight + 1);
  return m;
}

void TImagePreviewForm::UpdateCaption() {
  if (!zoomable_) {
    setWindowTitle("Preview");
    return;
  }
  setWindowTitle(QString::fromStdString(ZoomCaption(displayedWidth_, graphic_.Width())));
}

void TImagePreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Proportions are corrected only for a visible, unmaximised window with an earlier geometry to
  // compare with, and not during the setGeometry call below.
  if (zoomable_ && !sizing_ && isVisible() && !(windowState() & Qt::WindowMaximized) && lastGeometry_.isValid()) {
    // The edges that moved since the last size are the dragged ones.
    const QRect now = geometry();
    uint8_t edges = 0;
    if (now.left() != lastGeometry_.left()) edges |= seLeft;
    if (now.right() != lastGeometry_.right()) edges |= seRight;
    if (now.top() != lastGeometry_.top()) edges |= seTop;
    if (now.bottom() != lastGeometry_.bottom()) edges |= seBottom;
    if (edges != 0) {
      // Brings the picture to its new size first; otherwise Metrics would subtract its old size
      // from the new window size and get wrong borders.
      layout()->activate();
      TZoomWindowMetrics m = Metrics();
      // Work on the client rectangle: the frame is the window manager's.
      m.ExtraWidth = m.ClientExtraWidth;
      m.ExtraHeight = height() - picture_->height();
      // QRect's right and bottom are the last pixels inside, while this rectangle ends one past
      // them: left 100 and width 300 give right() 399 and an edge of 400.
      const TRect dragged{now.left(), now.top(), now.right() + 1, now.bottom() + 1};
      const TRect kept = KeepPictureProportions(dragged, edges, m);
      const QRect wanted(kept.Left, kept.Top, kept.Width(), kept.Height());
      if (wanted != now) {
        // A window manager that resists would send the size back: one try.
        sizing_ = true;
        // This can call resizeEvent again before it returns; sizing_ makes that inner call skip
        // the correction, so it cannot recurse without end.
        setGeometry(wanted);
        sizing_ = false;
      }
    }
  }
  // Read afresh rather than taken from now, as the correction may have changed the geometry.
  lastGeometry_ = geometry();
  // The order matters: new size limits first, then the layout that applies them, then the width
  // that results, then the caption computed from it.
  if (zoomable_) FitMaximized();
  if (layout()) layout()->activate();
  if (isVisible()) displayedWidth_ = picture_->width();
  UpdateCaption();
}

// Maximised, the picture keeps its proportions, centred in the window;
// restored, it fills the container again.
void TImagePreviewForm::FitMaximized() {
  QLayout* inner = container_->layout();
  if (!inner) return;
  if (windowState() & Qt::WindowMaximized) {
    const QRect room = container_->contentsRect().adjusted(kContainerBorder, kContainerBorder, -kContainerBorder,
                                                           -kContainerBorder);
    const TSize size = MaximizedPictureSize(room.width(), room.height(), graphic_.Width(), graphic_.Height());
    // A fixed size sets both the minimum and the maximum, so the other branch has to reset both
    // before the picture can grow and shrink with the window again.
    picture_->setFixedSize(size.Width, size.Height);
    inner->setAlignment(picture_, Qt::AlignCenter);
  } else {
    picture_->setMinimumSize(0, 0);
    picture_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // An empty alignment makes the layout stretch the picture over the whole cell.
    inner->setAlignment(picture_, Qt::Alignment());
  }
}

void TImagePreviewForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    accept();
    return;
  }
  // Only the actual-size layout has a scroll area; with the zoomable one these keys go on to
  // QDialog.
  if (scroll_) {
    QScrollBar* v = scroll_->verticalScrollBar();
    QScrollBar* h = scroll_->horizontalScrollBar();
    switch (event->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_Home: v->setValue(v->minimum()); return;
      case Qt::Key_PageDown:
      case Qt::Key_End: v->setValue(v->maximum()); return;
      // No range check is needed, since a scroll bar clamps the value it is given.
      case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return;
      case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return;
      case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return;
      case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return;
      default: break;
    }
  }
  QDialog::keyPressEvent(event);
}

void ShowPicturePreview(const TGraphic& graphic, const std::string& fileName, bool zoomable, QWidget* parent) {
  // Declared before the form, so the switch is set before the first paint and cleared only after
  // the form is gone.
  TFastResamplingScope resampling(!zoomable);
  TImagePreviewForm form(graphic, fileName, zoomable, parent);
  form.exec();
}

}  // namespace tavelmir
