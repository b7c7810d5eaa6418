#pragma once

#include <QFont>
#include <QSize>

class QWidget;

namespace tavelmir {

// The average character of a font as dialogs measure it: the width of the
// 223 characters with codes 32 to 254 divided by 223 (at least 1), and the
// height of that text.
QSize AverageCharSize(const QFont& font);

// The forms' pixel coordinates are drawn for the design font, 8 point
// "MS Sans Serif" at 96 dots per inch (by the measure above 5 by 13 pixels,
// as its metric twin among the free faces, Liberation Sans at 11 pixels).
// Where the desktop gives a wider or narrower face in its place, geometry
// grows or shrinks by the ratio of the averages.
struct TFormScale {
  static constexpr int kDesignCharWidth = 5;
  static constexpr int kDesignCharHeight = 13;
  int CharWidth = kDesignCharWidth;
  int CharHeight = kDesignCharHeight;

  static TFormScale Of(const QFont& font);
  bool IsIdentity() const { return CharWidth == kDesignCharWidth && CharHeight == kDesignCharHeight; }
  int X(int pixels) const;
  int Y(int pixels) const;
};

// Scales the geometry of the form's controls that no layout places (one that
// took its own size hint only moves), and the form's own size (fixed limits
// included) when it has no layout.
void ScaleFormGeometry(QWidget& form, const TFormScale& scale);

}  // namespace tavelmir
