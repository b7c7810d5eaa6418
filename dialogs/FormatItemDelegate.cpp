/*
 * Paints the entries of the colour and underline combo boxes and fills those boxes. The fill
 * functions store a number under Qt::UserRole for each item and attach the delegate, whose paint()
 * reads that number back to choose what to draw. Colours go straight to the view's painter, while
 * underline samples are first drawn on an off-screen image, because the sample routine needs a
 * TCanvas.
 */
#include "dialogs/FormatItemDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/text/UiTexts.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {
// Underline kinds in list order.
constexpr int32_t kUnderlineKinds[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};
}  // namespace

void TFormatItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // The item's background and focus as the style draws them, without its
  // text: the base class would fill the text in again from the index.
  QStyleOptionViewItem plain = option;
  initStyleOption(&plain, index);
  plain.text.clear();
  const QWidget* widget = option.widget;
  (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
  const QRect r = option.rect.adjusted(2, 2, -2, -2);
  const bool selected = option.state & QStyle::State_Selected;
  const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  if (kind_ == Colours) {
    const QVariant swatch = index.data(kSwatchRole);
    const int slot = index.data(Qt::UserRole).toInt();
    // An explicit swatch wins over the slot. Without one the slot indexes TextColors, and a slot
    // outside 0 to kTextColorCount - 1 falls back to entry 0 instead of reading past the table.
    const TColorValue value = swatch.isValid() ? swatch.toUInt() : TextColors[slot >= 0 && slot < kTextColorCount ? slot : 0];
    // In an 18-pixel row r is 14 high, so the box is 21 wide and the name starts 25 pixels from
    // r's left edge.
    const QRect box(r.left(), r.top(), r.height() * 3 / 2, r.height());
    painter->fillRect(box, ToQColor(value));
    painter->setPen(ink);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->drawText(r.adjusted(box.width() + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    return;
  }
  // Kept at least 1 by 1, since a null image cannot be painted on.
  QImage sample(r.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  sample.fill(option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  {
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(sample);
    TBrush brush = canvas->Brush();
    // Packed as 0x00BBGGRR, so pure red becomes 0x000000FF.
    brush.Color = static_cast<TColor>(ink.blue() << 16 | ink.green() << 8 | ink.red());
    canvas->SelectBrush(brush);
    DrawUnderlineSample(*canvas, {0, 0, sample.width(), sample.height()}, index.data(Qt::UserRole).toInt(),
                        TSampleAlignment::Left);
  }
  painter->drawImage(r.topLeft(), sample);
}

// Underline items have empty text, so the base size says nothing about the room a sample needs;
// the minimums supply it.
QSize TFormatItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(std::max(size.height(), 18));
  size.setWidth(std::max(size.width(), 120));
  return size;
}

void FillColourList(QComboBox& list) {
  list.clear();
  for (int i = 0; i < kTextColorCount; ++i) list.addItem(QString::fromLatin1(TextColorNames[i]), i);
  // A view does not own its delegate, so the combo box is made its parent and deletes it.
  list.setItemDelegate(new TFormatItemDelegate(TFormatItemDelegate::Colours, &list));
  list.setMaxVisibleItems(10);
}

void FillUnderlineList(QComboBox& list) {
  list.clear();
  for (int32_t kind : kUnderlineKinds) list.addItem(QString(), kind);
  list.setItemDelegate(new TFormatItemDelegate(TFormatItemDelegate::Underlines, &list));
}

}  // namespace tavelmir
