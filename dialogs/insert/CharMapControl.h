#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/core/CharMapRules.h"

namespace tavelmir {

// The grid of a font's characters 32-255 that magnifies the selected one
// while the user browses with the mouse or the keys. Codes are drawn through
// the language's code page; a symbol font's code N as U+F000 + N.
class TCharMapControl : public QWidget {
  Q_OBJECT

 public:
  explicit TCharMapControl(QWidget* parent = nullptr);

  std::string FontName = "Symbol";
  int32_t Language = 1033;
  // 256 bytes, not owned: a zero byte marks a character that cannot be chosen.
  const uint8_t* Mask = nullptr;
  // Runs whenever the selected character changes.
  std::function<void(int32_t code)> OnSelectSymbol;
  std::function<void()> OnDoubleClick;

  int32_t Selected() const { return selected_; }
  bool Magnified() const { return magnified_; }
  bool Tracking() const { return tracking_; }
  bool Allowed(int32_t code) const { return !Mask || Mask[code & 0xFF] != 0; }
  const TCharMapGeometry& Geometry() const { return geometry_; }
  // The character set the map draws with: the symbol set for a symbol font, else the language's.
  bool IsSymbolFont() const;
  int32_t Charset() const;
  // The character a code shows as.
  QChar GlyphOf(int32_t code) const;
  // The centre of a code's cell.
  QPoint CellCentre(int32_t code) const;

  // Rebuilds the two fonts (normal cells at 11 pt, the magnified cell at 22 pt).
  void UpdateFonts();
  // Repaints what changed only; runs OnSelectSymbol when the code changed.
  void SelectChar(int32_t code, bool magnified);
  void CancelMode();
  QSize sizeHint() const override { return {geometry_.ControlWidth(), geometry_.ControlHeight()}; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QRect CellRect(int32_t code, bool magnified) const;
  QRect RowRect(int32_t row) const;
  void PaintCell(QPainter& painter, int32_t code, bool magnified);

  TCharMapGeometry geometry_;
  QFont normal_;
  QFont large_;
  int32_t selected_ = kFirstMapCode;
  bool magnified_ = false;
  bool tracking_ = false;
};

}  // namespace tavelmir
