/*
 * Measures and paints menu items itself and leaves all other elements to QProxyStyle.
 * sizeFromContents turns Qt's option into a TMenuItemMeasure and lets MeasureMenuItem work out the
 * size, lending it a callback for text widths. drawControl then paints in layers: background,
 * highlight, check box, icon or tick, caption, hot key text and submenu arrow. Both must agree on
 * fonts and on the room for the arrow, or texts would not fit the measured width.
 */
#include "commandbars/MenuItemStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "commandbars/core/MenuItemMetrics.h"

namespace tavelmir {

namespace {

constexpr int kSystemItemHeight = 19;
constexpr int kArrowRoom = 14;

// Removes mnemonic markers so that they add no width: "Save && E&xit" becomes "Save & Exit". A
// lone "&" at the very end is kept.
QString WithoutMarkers(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      out += text[i];  // "&&" is one ampersand, "&x" is x
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

QSize TMenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuItem || !item) return QProxyStyle::sizeFromContents(type, option, size, widget);
  TMenuItemMeasure measure;
  measure.Caption = item->menuItemType == QStyleOptionMenuItem::Separator ? "-" : item->text.toStdString();
  measure.HasImageList = true;
  measure.HasImage = !item->icon.isNull();
  measure.Default = item->menuItemType == QStyleOptionMenuItem::DefaultItem;
  measure.SystemItemHeight = kSystemItemHeight;
  const QFont font = item->font;
  // The callback sets the weight asked for, as bold text is wider and drawControl paints the
  // default item in bold.
  const TMenuItemSize s = MeasureMenuItem(measure, [&](const std::string& text, bool bold) {
    QFont f = font;
    f.setBold(bold);
    return static_cast<int32_t>(QFontMetrics(f).horizontalAdvance(WithoutMarkers(QString::fromStdString(text))));
  });
  // The system's menus add the submenu arrow's room to the measured width.
  const int arrowRoom = item->menuItemType == QStyleOptionMenuItem::SubMenu ? kArrowRoom : 0;
  // Qt drops an item whose size is empty, so a separator keeps a width.
  return {std::max(s.Width + arrowRoom, 1), s.Height};
}

void TMenuItemStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (element != CE_MenuItem || !item) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const QRect r = item->rect;
  const QPalette& pal = item->palette;
  const bool selected = item->state & State_Selected;
  const bool enabled = item->state & State_Enabled;
  // Pen and font changes below must not leak into the next item, so both ways out after this line
  // call restore.
  painter->save();
  painter->fillRect(r, pal.color(QPalette::Window));
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    // The separator is a dark line with a light one directly below, which looks engraved.
    const int y = r.top() + 4;
    painter->setPen(pal.color(QPalette::Dark));
    painter->drawLine(r.left(), y, r.right(), y);
    painter->setPen(pal.color(QPalette::Light));
    painter->drawLine(r.left(), y + 1, r.right(), y + 1);
    painter->restore();
    return;
  }
  const TGlyphBox box = MenuGlyphBox(r.left(), r.top(), r.height());
  const QRect boxRect(box.Left, box.Top, box.Side, box.Side);
  // Starts one pixel clear of the glyph box and ends at the item's right edge: with the box ending
  // at 18 and the item at 199, it runs from 20 for 180 pixels, to 199.
  const QRect textPart(boxRect.right() + 2, r.top(), r.right() - boxRect.right() - 1, r.height());
  if (selected && enabled) painter->fillRect(textPart, pal.color(QPalette::Highlight));
  const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
  if (checked) {
    const QRect checkBox = boxRect.adjusted(0, 0, 1, 1);
    painter->fillRect(checkBox, pal.color(QPalette::Button));
    // The dither is left out on the selected item, which keeps the plain button colour.
    if (!selected) {
      painter->setPen(pal.color(QPalette::Base));
      for (int y = checkBox.top(); y <= checkBox.bottom(); ++y)
        for (int x = checkBox.left(); x <= checkBox.right(); ++x)
          if (IsDitheredPixel(x, y, checkBox.left(), checkBox.top())) painter->drawPoint(x, y);
    }
    // A sunken edge: shadow at the left and top, light at the right and bottom.
    const QRect edge = boxRect.adjusted(-1, -1, 2, 2);
    painter->setPen(pal.color(QPalette::Dark));
    painter->drawLine(edge.topLeft(), edge.topRight());
    painter->drawLine(edge.topLeft(), edge.bottomLeft());
    // Drawn after the dark lines, so the two corners they share, bottom left and top right, end up
    // light.
    painter->setPen(pal.color(QPalette::Light));
    painter->drawLine(edge.bottomLeft(), edge.bottomRight());
    painter->drawLine(edge.topRight(), edge.bottomRight());
  }
  if (!item->icon.isNull()) {
    // An icon is asked for at 16 pixels at most, less in a smaller box, and is then centred by the
    // size it really has.
    const int side = std::min(16, box.Side);
    const QPixmap glyph = item->icon.pixmap(side, side, enabled ? QIcon::Normal : QIcon::Disabled);
    const QSize gs = glyph.deviceIndependentSize().toSize();
    QPoint at(boxRect.left() + (boxRect.width() - gs.width()) / 2, boxRect.top() + (boxRect.height() - gs.height()) / 2);
    // Moves the icon one pixel right and down, so that it looks pressed in with the sunken box.
    if (checked) at += QPoint(1, 1);
    painter->drawPixmap(at, glyph);
  } else if (checked) {
    // A checked item without an icon gets a tick of two strokes. For a box from 0 to 15 both ways
    // they run from (4, 8) to (6, 12) and on to (11, 5).
    QRect mark = boxRect.adjusted(4, 5, -4, -3);
    painter->setPen(QPen(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::WindowText), 2));
    painter->drawLine(mark.left(), mark.center().y(), mark.center().x() - 1, mark.bottom());
    painter->drawLine(mark.center().x() - 1, mark.bottom(), mark.right(), mark.top());
  }
  QString text = item->text;
  QString keys;
  // Qt passes caption and hot key in one string with a tab between them; without a tab, keys stays
  // empty and nothing is drawn at the right.
  if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
    keys = text.mid(tab + 1);
    text = text.left(tab);
  }
  QFont font = item->font;
  font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
  painter->setFont(font);
  // Leaves three pixels after the glyph box and two at the right: a box ending at 18 and an item
  // ending at 199 give a text from 22 to 197.
  const QRect textRect(boxRect.right() + 1 + 3, r.top(), r.right() - boxRect.right() - 5, r.height());
  // Disabled is tested first, so a disabled item keeps its grey text even when selected; its
  // highlight is not drawn either.
  const QColor textColor = !enabled ? pal.color(QPalette::Disabled, QPalette::Text)
                           : selected ? pal.color(QPalette::HighlightedText)
                                      : pal.color(QPalette::Text);
  painter->setPen(textColor);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
  if (!keys.isEmpty())
    painter->drawText(textRect.adjusted(0, 0, -20, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, keys);
  if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
    // The arrow stands in the room the hot key text leaves at the right.
    QStyleOption arrow = *option;
    // At the height of 19 this is min(13, 9) = 9, placed 5 pixels below the top; lower items get a
    // smaller arrow.
    const int side = std::min(r.height() - 6, 9);
    arrow.rect = QRect(r.right() - 4 - side, r.top() + (r.height() - side) / 2, side, side);
    // Set in three roles so that the arrow matches the caption whichever of them the drawing style
    // reads.
    arrow.palette.setColor(QPalette::ButtonText, textColor);
    arrow.palette.setColor(QPalette::WindowText, textColor);
    arrow.palette.setColor(QPalette::Text, textColor);
    proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
  }
  painter->restore();
}

}  // namespace tavelmir
