#include "shell/StatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>
#include <QToolTip>
#include <QHelpEvent>

namespace tavelmir {

TFrameStatusBar::TFrameStatusBar(QWidget* parent) : QWidget(parent), Bar(new QProgressBar(this)) {
  setObjectName("StatusBar");
  Bar->setObjectName("StatusProgress");
  Bar->setTextVisible(false);
  Bar->setRange(0, 24);
  Bar->resize(153, 11);
  Bar->hide();
}

QSize TFrameStatusBar::sizeHint() const { return {400, fontMetrics().height() + 8}; }

void TFrameStatusBar::SetMode(uint8_t mode) {
  ModeNow = mode;
  Bar->setVisible(mode == 1);
  if (mode != 0) Bar->move(Bar->x(), (height() - Bar->height()) / 2 + 1);
  repaint();
}

void TFrameStatusBar::SetSimpleText(const std::string& text) {
  Simple = text;
  update();
}

void TFrameStatusBar::SetPanelText(int panel, const std::string& text) {
  std::string& slot = Panels.at(static_cast<size_t>(panel));
  if (slot == text) return;
  slot = text;
  update(PanelRect(panel));
}

void TFrameStatusBar::PlaceProgress(int left) { Bar->move(left, (height() - Bar->height()) / 2 + 1); }

QRect TFrameStatusBar::PanelRect(int panel) const {
  int left = 0;
  for (int i = 0; i < panel; ++i) left += kPanelWidths[static_cast<size_t>(i)] + 2;
  return {left, 2, kPanelWidths[static_cast<size_t>(panel)], height() - 3};
}

int TFrameStatusBar::PanelAtPoint(QPoint point) const {
  for (int i = 0; i < 7; ++i)
    if (PanelRect(i).contains(point)) return i;
  return 255;
}

void TFrameStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.setPen(palette().windowText().color());
  if (ModeNow != 0) {
    p.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(Simple));
    return;
  }
  for (int i = 0; i < kPanelCount; ++i) {
    const QRect r = PanelRect(i);
    if (r.left() > width()) break;
    p.setPen(palette().mid().color());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().windowText().color());
    // Panels 4 and 6 hold icon states, drawn once their pictures are there.
    if (i == 4 || i == 6) continue;
    p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip,
               QString::fromStdString(Panels[static_cast<size_t>(i)]));
  }
}

bool TFrameStatusBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int panel = PanelAtPoint(help->pos());
    const std::string hint = HintAt && panel != 255 ? HintAt(panel, help->pos()) : std::string();
    if (hint.empty()) {
      QToolTip::hideText();
    } else {
      // Above the bar; "\r" breaks the hint's lines.
      QString text = QString::fromStdString(hint).replace('\r', '\n');
      QToolTip::showText(mapToGlobal(QPoint(help->pos().x(), -5)), text, this, PanelRect(panel), 1000);
    }
    return true;
  }
  return QWidget::event(event);
}

void TFrameStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
  const int panel = PanelAtPoint(event->position().toPoint());
  if (panel != 255) emit PanelDoubleClicked(panel, event->position().toPoint());
}

}  // namespace tavelmir
