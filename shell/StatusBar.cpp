/*
 * Draws the frame's status line as either a row of panels or one simple text, depending on the
 * mode. The setters store text and request a repaint, and paintEvent turns the stored strings into
 * text or icons. Two panels hold codes, not words: panel 4 a string of flags, panel 6 a number
 * packing the spelling state. PanelRect is the shared geometry for painting, partial updates,
 * tooltips and double clicks, so a width changed there moves them together.
 */
#include "shell/StatusBar.h"

#include <cstdlib>

#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>
#include <QToolTip>
#include <QHelpEvent>
#include <QIcon>
#include <algorithm>

namespace tavelmir {

namespace {

// Panel 4's conditions and panel 6's spelling book, from the icon theme;
// a letter stands in where the theme has none.
struct TPanelIcon {
  const char* ThemeName;
  const char* Letter;
};
constexpr TPanelIcon kConditionIcons[kStatusIconCount] = {
    {"document-new", "N"},  {"text-x-generic-template", "T"}, {"document-save", "S"},
    {"document-revert", "R"}, {"document-print-preview", "P"}, {"security-high", "E"}};
constexpr TPanelIcon kSpellingIcon = {"tools-check-spelling", "abc"};

void DrawPanelIcon(QPainter& p, const TPanelIcon& icon, const QRect& cell, bool enabled) {
  const QIcon themed = QIcon::fromTheme(icon.ThemeName);
  // The themed icon is a centred square with the cell's shorter side: a 20 x 16 cell gives side 16
  // and a left margin of 2.
  const int side = std::min(cell.width(), cell.height());
  if (!themed.isNull()) {
    const QRect square(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2, side, side);
    themed.paint(&p, square, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    return;
  }
  QFont small = p.font();
  // The floor of 8 keeps the pixel size positive, as Qt requires, even in a very low bar; a side
  // of 16 gives 13.
  small.setPixelSize(std::max(8, side - 3));
  small.setBold(true);
  p.save();
  p.setFont(small);
  p.drawText(cell, Qt::AlignCenter, icon.Letter);
  p.restore();
}

// The spelling state over the book: a green mark when nothing was found, blue
// for words without a known language, red for misspellings, and an amber dot
// walking along the bottom while the pass runs (cells 5-10).
void DrawSpellingBadge(QPainter& p, const QRect& panel, int cell) {
  // Indexed by cell - 2, so cells 2, 3 and 4 are green, blue and red. Cells 0, 1 and those above
  // 10 draw no badge. While the pass runs, each cell moves the dot 5 pixels: cell 7 puts it at
  // left + 13.
  static const QColor kStateColors[] = {{0, 160, 0}, {0, 70, 220}, {220, 0, 0}};
  p.save();
  p.setPen(Qt::NoPen);
  if (cell >= 2 && cell <= 4) {
    p.setBrush(kStateColors[cell - 2]);
    p.drawRect(panel.right() - 8, panel.bottom() - 7, 6, 6);
  } else if (cell >= 5 && cell <= 10) {
    p.setBrush(QColor(230, 150, 0));
    p.drawRect(panel.left() + 3 + (cell - 5) * 5, panel.bottom() - 4, 4, 3);
  }
  p.restore();
}

}  // namespace

TFrameStatusBar::TFrameStatusBar(QWidget* parent) : QWidget(parent), Bar(new QProgressBar(this)) {
  setObjectName("StatusBar");
  Bar->setObjectName("StatusProgress");
  Bar->setTextVisible(false);
  Bar->setRange(0, 24);
  Bar->resize(153, 11);
  Bar->hide();
}

QSize TFrameStatusBar::sizeHint() const { return {400, fontMetrics().height() + 8}; }

// Only mode 1 shows the progress bar. Other than in panel mode it is centred again for the current
// height, keeping the x that PlaceProgress gave it: a height of 23 puts its top at 7. repaint
// draws at once, so the new mode is visible even if a long pass follows without returning to the
// event loop.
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
  // at() throws for an index outside the panels; a negative one becomes huge in the cast and
  // throws too.
  std::string& slot = Panels.at(static_cast<size_t>(panel));
  // Setting the same text again costs no repaint, so callers may refresh panels freely.
  if (slot == text) return;
  slot = text;
  update(PanelRect(panel));
}

void TFrameStatusBar::PlaceProgress(int left) { Bar->move(left, (height() - Bar->height()) / 2 + 1); }

// Adds up the widths before the panel plus a 2-pixel gap after each: panel 2 starts at 130 + 2 +
// 150 + 2 = 284. The index must be 0 to 7, as the widths are read without a range check.
QRect TFrameStatusBar::PanelRect(int panel) const {
  int left = 0;
  for (int i = 0; i < panel; ++i) left += kPanelWidths[static_cast<size_t>(i)] + 2;
  return {left, 2, kPanelWidths[static_cast<size_t>(panel)], height() - 3};
}

// Panel 7 is left out, so a point over it gives 255, as does one in the gap between two panels.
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
    // Left edges only grow, so once one lies beyond the bar the remaining panels are out of sight
    // too.
    if (r.left() > width()) break;
    p.setPen(palette().mid().color());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().windowText().color());
    const std::string& text = Panels[static_cast<size_t>(i)];
    if (i == 4) {
      // Each character owns a fixed cell, so an icon keeps its place whatever the others show:
      // "010000" draws only the second icon, one icon width in. A shorter text leaves the
      // remaining cells blank.
      for (int icon = 0; icon < kStatusIconCount && icon < static_cast<int>(text.size()); ++icon)
        if (text[static_cast<size_t>(icon)] == '1')
          DrawPanelIcon(p, kConditionIcons[icon],
                        QRect(r.left() + kStatusIconWidth * icon, r.top() + 1, kStatusIconWidth, r.height() - 2), true);
      continue;
    }
    if (i == 6) {
      // The number: option + 2 x preview + 4 x cell; nothing in preview.
      const int number = text.empty() ? -1 : std::atoi(text.c_str());
      if (number >= 0 && (number & 2) == 0) {
        DrawPanelIcon(p, kSpellingIcon, r.adjusted(2, 1, -2, -1), (number & 1) != 0);
        DrawSpellingBadge(p, r, number / 4);
      }
      continue;
    }
    p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip,
               QString::fromStdString(text));
  }
}

bool TFrameStatusBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int panel = PanelAtPoint(help->pos());
    // HintAt is tested first because calling an empty std::function throws. Panel 255 leaves the
    // hint empty, so PanelRect below never gets that index.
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
