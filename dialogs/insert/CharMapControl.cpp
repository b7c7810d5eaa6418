/*
 * Paints a grid of character codes in one font and lets the user pick one by mouse or keyboard.
 * Mouse and key handlers turn input into a code and pass it to SelectChar, which stores it,
 * repaints the areas affected and reports a changed code through OnSelectSymbol. The selected cell
 * is drawn double size while dragging or moving by key, and it stays so until a double click or
 * the loss of focus. UpdateFonts copies FontName into the drawing fonts, so it has to run after
 * the name changes.
 */
#include "dialogs/insert/CharMapControl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "foundation/EntryGuard.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "platform/Fonts.h"

namespace tavelmir {

TCharMapControl::TCharMapControl(QWidget* parent) : QWidget(parent) {
  const int dpi = screen() ? static_cast<int>(screen()->logicalDotsPerInch()) : 96;
  geometry_ = TCharMapGeometry::ForDpi(dpi > 0 ? dpi : 96);
  setFixedSize(geometry_.ControlWidth(), geometry_.ControlHeight());
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole widget itself, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  UpdateFonts();
}

bool TCharMapControl::IsSymbolFont() const {
  TFontManager& fonts = FontManager();
  const int32_t family = fonts.FindFamily(FontName, false);
  // A negative index means the family was not found, and the font is then treated as an ordinary
  // one.
  return family >= 0 && fonts.Families[static_cast<size_t>(family)].Charset == fcSymbol;
}

int32_t TCharMapControl::Charset() const { return IsSymbolFont() ? static_cast<int32_t>(fcSymbol) : static_cast<int32_t>(GetLanguageCharset(Language, false)); }

QChar TCharMapControl::GlyphOf(int32_t code) const {
  // Symbol fonts keep their characters in the private use area from U+F000, so code 0x41 becomes
  // U+F041.
  if (IsSymbolFont()) return QChar(static_cast<char16_t>(0xF000 + code));
  const std::optional<int32_t> codePage = CodePageOfCharset(static_cast<uint8_t>(Charset()));
  // Other fonts go through the code page of the language's charset, or 1252 if it has none; in
  // 1252, code 0x80 gives U+20AC. A character beyond 16 bits does not fit one QChar and becomes a
  // space.
  const char32_t ch = CodePageTableOrDefault(codePage ? *codePage : 1252).ToUnicode(static_cast<uint8_t>(code));
  return ch < 0x10000 ? QChar(static_cast<char16_t>(ch)) : QChar(u' ');
}

void TCharMapControl::UpdateFonts() {
  normal_ = QFont(QString::fromStdString(FontName));
  normal_.setPointSize(11);
  large_ = normal_;
  large_.setPointSize(22);
}

QPoint TCharMapControl::CellCentre(int32_t code) const {
  return {geometry_.CellLeft(code) + geometry_.CellWidth / 2, geometry_.CellTop(code) + geometry_.CellHeight / 2};
}

QRect TCharMapControl::CellRect(int32_t code, bool magnified) const {
  const int w = geometry_.CellWidth, h = geometry_.CellHeight;
  int left = geometry_.CellLeft(code), top = geometry_.CellTop(code);
  if (!magnified) return {left, top, w, h};
  // Moving by half a cell keeps the centre in place: a 20 x 24 cell at (40, 48) becomes 40 x 48 at
  // (30, 36).
  left -= w / 2;
  top -= h / 2;
  return {left, top, 2 * w, 2 * h};
}

// Covers the row and half a cell above and below, with one pixel more for the frame. For a cell
// height of 24 it reaches from 13 pixels above the row's top to 37 below it.
QRect TCharMapControl::RowRect(int32_t row) const {
  return {0, kCharMapMargin + row * geometry_.CellHeight - geometry_.CellHeight / 2 - 1, width(),
          2 * geometry_.CellHeight + 2};
}

void TCharMapControl::PaintCell(QPainter& painter, int32_t code, bool magnified) {
  const bool selected = code == selected_;
  const QPalette& colours = palette();
  const QColor back = colours.color(selected ? QPalette::Highlight : QPalette::Base);
  const QColor text = colours.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const QRect cell = CellRect(code, magnified);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // Neighbouring cells share their frame lines.
  painter.drawRect(cell.left(), cell.top(), cell.width(), cell.height());
  const QRect inner(cell.left() + 1, cell.top() + 1, cell.width() - 1, cell.height() - 1);
  painter.fillRect(inner, back);
  painter.setPen(text);
  painter.setFont(magnified ? large_ : normal_);
  // Keeps a glyph larger than its cell from running over the frame and the neighbours.
  painter.setClipRect(inner);
  if (Allowed(code)) painter.drawText(inner, Qt::AlignCenter, QString(GlyphOf(code)));
  painter.setClipping(false);
  if (selected && !magnified && hasFocus()) {
    QPen dots(text, 1, Qt::DotLine);
    painter.setPen(dots);
    painter.drawRect(inner.adjusted(1, 1, -2, -2));
  }
}

void TCharMapControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  for (int32_t code = kFirstMapCode; code <= kLastMapCode; ++code)
    if (code != selected_ || !magnified_) PaintCell(painter, code, false);
  // The magnified cell lies over its neighbours.
  if (magnified_) PaintCell(painter, selected_, true);
}

// Repaints the area of the old state and that of the new one. Magnifying or shrinking the same
// code repaints but is not reported.
void TCharMapControl::SelectChar(int32_t code, bool magnified) {
  code = std::clamp(code, kFirstMapCode, kLastMapCode);
  if (code == selected_ && magnified == magnified_) return;
  const int32_t old = selected_;
  const bool oldMagnified = magnified_;
  selected_ = code;
  magnified_ = magnified;
  const auto rowOf = [](int32_t c) { return TCharMapGeometry::RowOf(c); };
  update(oldMagnified ? CellRect(old, true).adjusted(-1, -1, 2, 2) : RowRect(rowOf(old)));
  update(magnified ? CellRect(code, true).adjusted(-1, -1, 2, 2) : RowRect(rowOf(code)));
  if (code != old && OnSelectSymbol) OnSelectSymbol(code);
}

// Ends a drag by releasing the mouse and the cursor. The selected cell stays magnified.
void TCharMapControl::CancelMode() {
  if (!tracking_) return;
  tracking_ = false;
  releaseMouse();
  unsetCursor();
}

void TCharMapControl::mousePressEvent(QMouseEvent* e) {
  GuardEntry([&] {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    if (!geometry_.InGrid(p.x(), p.y())) return;
    SelectChar(geometry_.CodeAt(p.x(), p.y()), true);
    // No confinement: the hit test clamps a point outside the grid.
    grabMouse();
    setCursor(Qt::BlankCursor);
    tracking_ = true;
  });
}

void TCharMapControl::mouseMoveEvent(QMouseEvent* e) {
  GuardEntry([&] {
    if (!tracking_) return;
    const QPoint p = e->position().toPoint();
    SelectChar(geometry_.CodeAt(p.x(), p.y()), true);
  });
}

void TCharMapControl::mouseReleaseEvent(QMouseEvent* e) {
  GuardEntry([&] {
    if (e->button() == Qt::LeftButton) CancelMode();
  });
}

void TCharMapControl::mouseDoubleClickEvent(QMouseEvent* e) {
  GuardEntry([&] {
    const QPoint p = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !geometry_.InGrid(p.x(), p.y())) return;
    CancelMode();
    // Selects at normal size before calling the handler, so the handler finds the clicked code
    // already selected.
    SelectChar(geometry_.CodeAt(p.x(), p.y()), false);
    if (OnDoubleClick) OnDoubleClick();
  });
}

void TCharMapControl::keyPressEvent(QKeyEvent* e) {
  GuardEntry([&] {
    TCharMapKey key;
    switch (e->key()) {
      case Qt::Key_Left: key = TCharMapKey::Left; break;
      case Qt::Key_Right: key = TCharMapKey::Right; break;
      case Qt::Key_Up: key = TCharMapKey::Up; break;
      case Qt::Key_Down: key = TCharMapKey::Down; break;
      case Qt::Key_Home: key = TCharMapKey::Home; break;
      case Qt::Key_End: key = TCharMapKey::End; break;
      case Qt::Key_PageUp: key = TCharMapKey::PageUp; break;
      case Qt::Key_PageDown: key = TCharMapKey::PageDown; break;
      case Qt::Key_Escape:
        // Escape ends a drag first; without one it is ignored, which passes it on to the parent.
        if (tracking_) {
          CancelMode();
          return;
        }
        e->ignore();
        return;
      default: e->ignore(); return;
    }
    // A result of 0 means the key leads nowhere from here, and the selection stays.
    if (const int32_t code = CharMapMove(selected_, key)) SelectChar(code, true);
  });
}

// The dotted focus frame depends on the focus, so the control is painted again.
void TCharMapControl::focusInEvent(QFocusEvent*) { update(); }

void TCharMapControl::focusOutEvent(QFocusEvent*) {
  magnified_ = false;
  update();
}

}  // namespace tavelmir
