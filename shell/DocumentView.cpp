/*
 * Shows one document in an MDI subwindow: the page is painted into a QImage, and paint events copy
 * the exposed part of that image to the screen. The subwindow owns the document and sets up its
 * line breaker, page metrics and zoom before it makes the canvas, which holds a plain reference to
 * it.
 */
#include "shell/DocumentView.h"

#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>

#include "document/model/Document.h"
#include "document/layout/LineBreaker.h"
#include "document/painting/WindowPaint.h"
#include "platform/ImageCanvas.h"

namespace tavelmir {

namespace {

constexpr int32_t kPageMargin = 10;

// Maximised documents keep their own title bar, so the menu bar's corner
// stays free for the tray button.
class TOwnTitleBarStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TDocumentCanvasWidget::TDocumentCanvasWidget(TDocument& document, QWidget* parent)
    : QWidget(parent), Document(document) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void TDocumentCanvasWidget::Repaint() {
  // A QImage with a side of 0 is null and cannot be painted on, so a collapsed widget still gets
  // an image of 1 by 1.
  const QSize want = size().expandedTo(QSize(1, 1));
  if (Image.size() != want) Image = QImage(want, QImage::Format_RGB32);
  const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(Image);
  TWindowPainter painter(Document, *canvas, {0, 0, Image.width(), Image.height()});
  // The first page, 10 pixels from the corner; scrolling through the pages
  // comes with the document list's windows.
  if (Document.PageCount() == 0) Document.Paginate(0, 0, 0);
  if (Document.PageCount() > 0)
    painter.PaintSinglePage(0, {kPageMargin, kPageMargin});
  else
    painter.Redraw();
}

void TDocumentCanvasWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A null image makes the next paintEvent() call Repaint(), so several resizes before one paint
  // event cost a single painting.
  Image = QImage();
}

void TDocumentCanvasWidget::paintEvent(QPaintEvent* event) {
  if (Image.isNull() || Image.size() != size()) {
    try {
      Repaint();
    } catch (const std::exception&) {
      // A document that cannot be painted shows the interpage colour; the
      // error surfaces through its next command.
      Image.fill(Qt::gray);
    }
  }
  QPainter p(this);
  p.drawImage(event->rect(), Image, event->rect());
  // The flag is set before the callback runs, so a paint event caused by the callback cannot start
  // it again.
  if (!Painted) {
    Painted = true;
    if (OnFirstPaint) OnFirstPaint();
  }
}

TDocumentSubWindow::TDocumentSubWindow(std::unique_ptr<TDocument> document, QWidget* parent)
    : QMdiSubWindow(parent), Doc(std::move(document)) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* style = new TOwnTitleBarStyle;
  // QWidget::setStyle() does not take ownership, so the subwindow becomes the style's parent and
  // deletes it.
  style->setParent(this);
  setStyle(style);
  InstallLineBreaker(*Doc);
  Doc->UpdatePageMetrics();
  Doc->SetZoom(100);
  View = new TDocumentCanvasWidget(*Doc, this);
  setWidget(View);
  setWindowTitle(QString::fromStdString(FileName()));
  setMinimumSize(120, 80);
}

TDocumentSubWindow::~TDocumentSubWindow() = default;

bool TDocumentSubWindow::NeedsSaving() const { return Doc->IsModified(); }
// Minimised is tested first: a window that carries both states reports 1, not 2.
int TDocumentSubWindow::WindowState() const { return isMinimized() ? 1 : isMaximized() ? 2 : 0; }
std::string TDocumentSubWindow::FileName() const { return Doc->FileName; }
bool TDocumentSubWindow::IsModified() const { return Doc->IsModified(); }

}  // namespace tavelmir
