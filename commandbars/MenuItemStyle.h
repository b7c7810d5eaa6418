#pragma once

#include <QProxyStyle>

namespace tavelmir {

// Menu items as the program draws them: the command's glyph in a box at the
// left (a checked item's box dithered and sunken, a check mark when it has no
// glyph), hot key texts right-aligned 20 pixels inside the item. Measuring
// follows MeasureMenuItem. One look on every desktop: no visual styles.
class TMenuItemStyle final : public QProxyStyle {
 public:
  explicit TMenuItemStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace tavelmir
