#include "shell/FramePrintFrame.h"

#include <QPainter>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "document/model/Document.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

TFramePrintFrame* gFramePrintFrame = nullptr;

}  // namespace

TFramePrintFrame* FramePrintFrame() { return gFramePrintFrame; }

TFramePrintFrame::TFramePrintFrame(TMainForm& frame) : frame_(frame) {}

TFramePrintFrame::~TFramePrintFrame() {
  if (disabled_ > 0) {
    disabled_ = 1;
    EnableMainWindow(true);
  }
  if (installed_) {
    SetPrintFrame(nullptr);
    if (gFramePrintFrame == this) gFramePrintFrame = nullptr;
  }
}

void TFramePrintFrame::Install() {
  SetPrintFrame(this);
  gFramePrintFrame = this;
  installed_ = true;
}

void TFramePrintFrame::TakeSnapshot() {
  // A run inside a run keeps the first picture: only it shows the document unzoomed.
  if (snapshots_++ == 0) snapshot_ = frame_.grab();
}

void TFramePrintFrame::FreeSnapshot() {
  if (snapshots_ == 0) return;
  if (--snapshots_ == 0) snapshot_ = QPixmap();
}

void TFramePrintFrame::SetPrinting(bool on) {
  printing_ = on ? printing_ + 1 : std::max(printing_ - 1, 0);
}

void TFramePrintFrame::EnableMainWindow(bool on) {
  if (!on) {
    if (disabled_++ > 0) return;
    // The frame's own parts, not the frame: a disabled frame would disable
    // the dialogs it owns, and the run's prompts must take answers.
    for (QObject* child : frame_.children()) {
      auto* part = qobject_cast<QWidget*>(child);
      if (part == nullptr || part->isWindow() || !part->isEnabled()) continue;
      part->setEnabled(false);
      disabledParts_.emplace_back(part);
    }
    return;
  }
  if (disabled_ == 0 || --disabled_ > 0) return;
  for (const QPointer<QWidget>& part : disabledParts_)
    if (part) part->setEnabled(true);
  disabledParts_.clear();
}

void TFramePrintFrame::RelayoutWindows() {
  TFrameDocuments& documents = frame_.Documents();
  for (int i = 0; i < documents.Count(); ++i) {
    TDocumentForm& form = documents.At(i).Form();
    if (form.isMinimized()) continue;
    // As after a resize: the controls, the zoom's metrics and page grid, the picture.
    form.ArrangeControls();
    TDocument& document = form.Document();
    document.SetZoom(document.Zoom);
    form.Redraw();
  }
  frame_.RequestInterfaceUpdate();
}

void TFramePrintFrame::RunEnvelopesCommand() { frame_.Commands().Execute(cmd::ENVELOPES); }

bool TFramePrintFrame::PaintSnapshot(const QWidget& widget, QPainter& painter, const QRect& area) const {
  if (!Printing() || snapshot_.isNull() || !frame_.isAncestorOf(&widget)) return false;
  const QPoint offset = widget.mapTo(&frame_, QPoint(0, 0));
  const qreal ratio = snapshot_.devicePixelRatio();
  const QRectF source(QPointF(area.topLeft() + offset) * ratio, QSizeF(area.size()) * ratio);
  painter.fillRect(area, Qt::gray);
  painter.drawPixmap(QRectF(area), snapshot_, source);
  return true;
}

}  // namespace tavelmir
