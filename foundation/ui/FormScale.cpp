#include "foundation/ui/FormScale.h"

#include <QFontMetrics>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/Rounding.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

bool LayoutHolds(const QLayout& layout, const QWidget* widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (!item) continue;
    if (item->widget() == widget) return true;
    if (const QLayout* inner = item->layout(); inner && LayoutHolds(*inner, widget)) return true;
  }
  return false;
}

// A layout's widgets are placed by it; the rest keep the pixels they were given.
bool PlacedByLayout(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  return parent && parent->layout() && LayoutHolds(*parent->layout(), &widget);
}

int ScaleLimit(int limit, int scaled) { return limit >= QWIDGETSIZE_MAX ? limit : scaled; }

// Fixed sizes and limits scale with the rest (an unlimited maximum stays so).
void ScaleLimits(QWidget& widget, const TFormScale& scale) {
  const QSize min = widget.minimumSize(), max = widget.maximumSize();
  widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  widget.setMinimumSize(scale.X(min.width()), scale.Y(min.height()));
  widget.setMaximumSize(ScaleLimit(max.width(), scale.X(max.width())), ScaleLimit(max.height(), scale.Y(max.height())));
}

// Only the plain containers' children were placed by the form; a control's
// own parts (a tab widget's pages, a scroll area's bars) it places itself.
bool IsPlainContainer(const QWidget& widget) {
  const char* name = widget.metaObject()->className();
  return !widget.layout() && (qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QGroupBox") == 0 || qstrcmp(name, "QFrame") == 0);
}

void ScaleChildren(QWidget& parent, const TFormScale& scale) {
  for (QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || PlacedByLayout(*child)) continue;
    const QRect r = child->geometry();
    const int left = scale.X(r.left()), top = scale.Y(r.top());
    // A control never sized by the form measured itself in its own font.
    if (!child->testAttribute(Qt::WA_Resized)) {
      child->move(left, top);
      if (IsPlainContainer(*child)) ScaleChildren(*child, scale);
      continue;
    }
    ScaleLimits(*child, scale);
    child->setGeometry(left, top, scale.X(r.left() + r.width()) - left, scale.Y(r.top() + r.height()) - top);
    if (IsPlainContainer(*child)) ScaleChildren(*child, scale);
  }
}

}  // namespace

QSize AverageCharSize(const QFont& font) {
  const QFontMetrics metrics(font);
  // The codes as the Western code page reads them (128 to 159 are printable there).
  static const QString sample = [] {
    std::string codes;
    for (int c = 32; c <= 254; ++c) codes += static_cast<char>(c);
    const std::u16string text = CodePageToUtf16(codes, 1252);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }();
  return {std::max(1, metrics.horizontalAdvance(sample) / 223), metrics.height()};
}

TFormScale TFormScale::Of(const QFont& font) {
  const QSize average = AverageCharSize(font);
  TFormScale scale;
  scale.CharWidth = average.width();
  scale.CharHeight = std::max(1, average.height());
  return scale;
}

int TFormScale::X(int pixels) const { return MulDiv(pixels, CharWidth, kDesignCharWidth); }
int TFormScale::Y(int pixels) const { return MulDiv(pixels, CharHeight, kDesignCharHeight); }

void ScaleFormGeometry(QWidget& form, const TFormScale& scale) {
  if (scale.IsIdentity()) return;
  ScaleChildren(form, scale);
  if (form.layout()) return;
  const QSize size(scale.X(form.width()), scale.Y(form.height()));
  ScaleLimits(form, scale);
  form.resize(size);
}

}  // namespace tavelmir
