/*
 * Shows a list of strings as a frameless pop-up and hands the index of the chosen one to a
 * callback. The constructor fixes the layout once; after that the handlers change only state such
 * as the selection, the first visible row and the held button, and ask for a repaint. Keys,
 * hovering and presses select through Select, while the scroll buttons move the view through
 * SetTop and leave the selection alone. Enter or a click on a row ends in Pick. The destructor
 * stores the position for the next pop-up to start from.
 */
#include "foundation/ui/BrowseStringListForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace tavelmir {

namespace {

// Shared by all forms of the process; while it is empty, keyPressEvent uses QApplication::beep().
std::function<void()> gBeep;

// Right and Bottom are exclusive: Left 10 and Right 30 give a width of 20, covering x 10 to 29.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

void TBrowseStringListForm::SetBeepHandler(std::function<void()> beep) { gBeep = std::move(beep); }

// The order matters: the widest text feeds the layout, whose VisibleCount is needed to restore the
// position and whose size is needed to place the window. Note that y comes before x.
TBrowseStringListForm::TBrowseStringListForm(const std::vector<std::string>& strings, TPickHandler onPick, int32_t y,
                                             int32_t x)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), items_(strings), onPick_(std::move(onPick)) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Without tracking, Qt sends moves only while a button is down, and hovering would not select.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  const QFontMetrics metrics(font());
  int32_t widest = 0;
  for (const std::string& item : items_)
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(item)));
  const QSize screen = ScreenSize();
  layout_ = LayoutStringListBrowser(static_cast<int32_t>(items_.size()), widest, metrics.height(), screen.width(),
                                    screen.height());
  RestoreBrowsePosition(LastBrowseMemory(), items_, layout_.VisibleCount, top_, sel_);
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, &TBrowseStringListForm::TimerTick);
  timer_.start();
  const TPoint at = PlaceStringListBrowser(x, y, layout_.Width, layout_.Height, screen.width(), screen.height());
  setGeometry(at.X, at.Y, layout_.Width, layout_.Height);
}

// Runs however the form was closed, so Escape also updates the remembered position. An index past
// the end is stored with an empty text.
TBrowseStringListForm::~TBrowseStringListForm() {
  timer_.stop();
  TBrowseMemory& memory = LastBrowseMemory();
  const auto count = static_cast<int32_t>(items_.size());
  memory.Top = top_;
  memory.TopText = top_ < count ? items_[top_] : std::string();
  memory.Selection = sel_;
  memory.SelectionText = sel_ >= 0 && sel_ < count ? items_[sel_] : std::string();
}

int32_t TBrowseStringListForm::ItemAt(const QPoint& p) const {
  if (!ToQRect(layout_.ListRect).contains(p)) return -1;
  // With ListRect.Top 4, ItemHeight 20 and top_ 10, a y of 47 gives 10 + 43 / 20 = 12. Blank space
  // below the last item yields -1.
  const int32_t index = top_ + (p.y() - layout_.ListRect.Top) / layout_.ItemHeight;
  return index < static_cast<int32_t>(items_.size()) ? index : -1;
}

int TBrowseStringListForm::ButtonAt(const QPoint& p) const {
  if (!layout_.HasButtons) return kNoBrowseButton;
  for (int b = 0; b < kBrowseButtonCount; ++b)
    if (ToQRect(layout_.ButtonRects[b]).contains(p)) return b;
  return kNoBrowseButton;
}

// Does no range check; callers pass what ScrollButtonTop returns.
void TBrowseStringListForm::SetTop(int32_t top) {
  if (top == top_) return;
  top_ = top;
  update();
}

void TBrowseStringListForm::Select(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) return;
  sel_ = index;
  top_ = TopShowingSelection(index, top_, layout_.VisibleCount);
  update();
}

void TBrowseStringListForm::Pick() {
  // Copied before close(), because WA_DeleteOnClose ends the form's life; no member is used
  // afterwards.
  const TPickHandler pick = onPick_;
  const int32_t index = sel_;
  close();
  if (pick) pick(index);
}

void TBrowseStringListForm::TimerTick() {
  if (pressed_ == kNoBrowseButton) return;
  if (ButtonAt(mousePos_) != pressed_) return;  // held, but moved off the button
  // The timer runs all the time, so the first tick can come right after the press. Waiting for the
  // second delays repeating by 300 to 600 ms.
  if (++repeatCount_ >= 2)
    SetTop(ScrollButtonTop(pressed_, top_, layout_.VisibleCount, static_cast<int32_t>(items_.size())));
}

void TBrowseStringListForm::keyPressEvent(QKeyEvent* e) {
  const auto count = static_cast<int32_t>(items_.size());
  const int32_t visible = layout_.VisibleCount;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Pick(); return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageUp: Select(SelectionAfterKey(TBrowseKey::PageUp, sel_, visible, count)); return;
    case Qt::Key_PageDown: Select(SelectionAfterKey(TBrowseKey::PageDown, sel_, visible, count)); return;
    case Qt::Key_Home: Select(SelectionAfterKey(TBrowseKey::Home, sel_, visible, count)); return;
    case Qt::Key_End: Select(SelectionAfterKey(TBrowseKey::End, sel_, visible, count)); return;
    case Qt::Key_Up: Select(SelectionAfterKey(TBrowseKey::Up, sel_, visible, count)); return;
    case Qt::Key_Down: Select(SelectionAfterKey(TBrowseKey::Down, sel_, visible, count)); return;
    default: break;
  }
  const QByteArray typed = e->text().toUtf8();
  // A single UTF-8 byte is always ASCII, so control characters and letters such as "é" (two bytes)
  // go to QWidget instead.
  if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32) {
    const int32_t found = FindTypedPrefix(prefix_, typed[0], items_, sel_);
    if (found < 0) {
      if (gBeep)
        gBeep();
      else
        QApplication::beep();
    } else {
      Select(found);
    }
    return;
  }
  QWidget::keyPressEvent(e);
}

void TBrowseStringListForm::mouseMoveEvent(QMouseEvent* e) {
  mousePos_ = e->position().toPoint();
  // With a button held only mousePos_ changes, which TimerTick needs to see whether the pointer is
  // still on the pressed button.
  if (e->buttons() == Qt::NoButton) {
    const int32_t index = ItemAt(e->position().toPoint());
    if (index >= 0 && index != sel_) Select(index);
  }
}

void TBrowseStringListForm::mousePressEvent(QMouseEvent* e) {
  // A Qt::Popup window grabs the mouse, so presses elsewhere arrive here too.
  if (!rect().contains(e->position().toPoint())) {
    close();  // a click outside the pop-up
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  mouseDown_ = true;
  const QPoint p = e->position().toPoint();
  mousePos_ = p;
  const int32_t index = ItemAt(p);
  if (index >= 0) {
    Select(index);
    return;
  }
  const int button = ButtonAt(p);
  if (button != kNoBrowseButton && ScrollButtonEnabled(button, top_, layout_.VisibleCount, static_cast<int32_t>(items_.size()))) {
    pressed_ = button;
    repeatCount_ = 0;
    update();
  }
}

// Qt sends this in place of the second press of a quick pair; forwarding it keeps fast clicks on a
// scroll button from being lost.
void TBrowseStringListForm::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TBrowseStringListForm::mouseReleaseEvent(QMouseEvent* e) {
  // A release whose press came before the pop-up opened is ignored, so it picks nothing.
  if (e->button() != Qt::LeftButton || !mouseDown_) return;
  mouseDown_ = false;
  const QPoint p = e->position().toPoint();
  if (pressed_ != kNoBrowseButton) {
    const int button = pressed_;
    pressed_ = kNoBrowseButton;
    // A line button that has already repeated gets no extra step on release; a short click, with
    // repeatCount_ 0 or 1, scrolls here once.
    const bool repeated = repeatCount_ >= 2 && (button == bbLineUp || button == bbLineDown);
    if (ButtonAt(p) == button && !repeated)
      SetTop(ScrollButtonTop(button, top_, layout_.VisibleCount, static_cast<int32_t>(items_.size())));
    update();
    return;
  }
  if (ItemAt(p) >= 0) Pick();
}

void TBrowseStringListForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.button());
  style()->drawPrimitive(QStyle::PE_Frame, nullptr, &painter, this);
  painter.setPen(pal.mid().color());
  // The outline is drawn one pixel beyond the rectangle's width and height, hence the -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const auto count = static_cast<int32_t>(items_.size());
  if (layout_.HasButtons) {
    // Indexed like ButtonRects, so the order must match the button numbers.
    static const char* const glyphs[kBrowseButtonCount] = {"\u21E4", "\u21DE", "\u25B2", "\u25BC", "\u21DF", "\u21E5"};
    for (int b = 0; b < kBrowseButtonCount; ++b) {
      const QRect r = ToQRect(layout_.ButtonRects[b]);
      painter.fillRect(r, b == pressed_ ? pal.dark() : pal.button());
      painter.setPen(ScrollButtonEnabled(b, top_, layout_.VisibleCount, count) ? pal.buttonText().color()
                                                                                 : pal.mid().color());
      painter.drawText(r, Qt::AlignCenter, QString::fromUtf8(glyphs[b]));
    }
  }
  const QFontMetrics metrics(font());
  const int32_t rowWidth = layout_.ListRect.Right - layout_.ListRect.Left;
  for (int32_t i = 0; i < layout_.VisibleCount && top_ + i < count; ++i) {
    const int32_t index = top_ + i;
    const QRect row(layout_.ListRect.Left, layout_.ListRect.Top + i * layout_.ItemHeight, rowWidth, layout_.ItemHeight);
    if (index == sel_) painter.fillRect(row, pal.highlight());
    painter.setPen(index == sel_ ? pal.highlightedText().color() : pal.buttonText().color());
    // 34 is the 17-pixel text margin on both sides.
    const QString text = metrics.elidedText(QString::fromStdString(items_[index]), Qt::ElideRight, rowWidth - 34);
    painter.drawText(row.adjusted(17, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    if (index == sel_ && hasFocus()) {
      // A one-pixel caret after the typed prefix.
      const int x = row.left() + 17 + metrics.horizontalAdvance(QString::fromStdString(prefix_));
      painter.fillRect(QRect(x, row.top() + 3, 1, layout_.ItemHeight - 6), pal.highlightedText());
    }
  }
}

TBrowseStringListForm* ShowStringListBrowser(const std::vector<std::string>& strings, QPoint point,
                                             TBrowseStringListForm::TPickHandler onPick) {
  // Null for an empty list. Otherwise the form deletes itself on closing, so the caller must not
  // delete it or use the pointer after that.
  if (strings.empty()) return nullptr;
  auto* form = new TBrowseStringListForm(strings, std::move(onPick), point.y(), point.x());
  form->show();
  form->setFocus();
  return form;
}

}  // namespace tavelmir
