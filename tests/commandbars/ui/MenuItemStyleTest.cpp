// Menu items drawn by the program's style, rendered offscreen.

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

#include "commandbars/MenuItemStyle.h"
#include "commandbars/core/MenuItemMetrics.h"

namespace tavelmir {
namespace {

TEST(MenuItemStyle, SeparatorMeasuresEightHigh) {
  TMenuItemStyle style;
  QStyleOptionMenuItem option;
  option.menuItemType = QStyleOptionMenuItem::Separator;
  EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize(), nullptr).height(), 8);

  int calls = 0;
  TMenuItemMeasure top;
  top.Caption = "&File";
  top.TopLevel = true;
  top.HasImageList = true;
  EXPECT_EQ(MeasureMenuItem(top, [&](const std::string&, bool) { ++calls; return 30; }).Width, -7 + 30 + 7)
      << "a top-level item without an image leaves no glyph room";
  TMenuItemMeasure drop;
  drop.Caption = "&Open\tCtrl+O";
  drop.HasImageList = true;
  const TMenuItemSize s = MeasureMenuItem(drop, [](const std::string& t, bool) { return static_cast<int32_t>(t.size()); });
  EXPECT_EQ(s.Width, 18 + 15 + 5 + 6 + 15 + 7) << "a drop-down item keeps the room so texts align";
  EXPECT_EQ(s.Height, 20);
}

TEST(MenuItemStyle, CheckedGlyphSitsOnADitheredBox) {
  TMenuItemStyle style;
  QMenu menu;
  menu.setStyle(&style);
  QPixmap glyph(4, 4);
  glyph.fill(Qt::red);
  QAction* action = menu.addAction(QIcon(glyph), "&Bold");
  action->setCheckable(true);
  action->setChecked(true);
  menu.addAction("Plain");
  menu.adjustSize();
  const QImage image = menu.grab().toImage();
  const QRect r = menu.actionGeometry(action);
  const TGlyphBox box = MenuGlyphBox(r.left(), r.top(), r.height());
  const QPalette pal = menu.palette();
  const QColor window = pal.color(QPalette::Base), face = pal.color(QPalette::Button);
  ASSERT_NE(window, face);
  EXPECT_EQ(QColor(image.pixel(box.Left + 1, box.Top + 1)), window);
  EXPECT_EQ(QColor(image.pixel(box.Left + 2, box.Top + 1)), face);
  EXPECT_EQ(QColor(image.pixel(box.Left + 2, box.Top + 2)), face);
  EXPECT_EQ(QColor(image.pixel(box.Left + 3, box.Top + 3)), window);
  // The glyph, centred and shifted one pixel right and down.
  const QPoint centre(box.Left + box.Side / 2 + 1, box.Top + box.Side / 2 + 1);
  EXPECT_EQ(QColor(image.pixel(centre)), QColor(Qt::red));
}

// A menu of the program's style lays out its separators (Qt drops an item of
// empty size), draws a submenu's arrow at the right and its keys' text.
TEST(MenuItemStyle, SeparatorsTakeRoomAndSubmenusShowAnArrow) {
  TMenuItemStyle style;
  QMenu menu;
  menu.setStyle(&style);
  QAction* first = menu.addAction("&Cut\tCtrl+X");
  QAction* separator = menu.addSeparator();
  QMenu* sub = menu.addMenu("&Select");
  sub->addAction("Select &All");
  QAction* last = menu.addAction("&Paste");
  menu.adjustSize();
  const QRect line = menu.actionGeometry(separator);
  EXPECT_EQ(line.height(), 8);
  EXPECT_EQ(line.top(), menu.actionGeometry(first).bottom() + 1);
  EXPECT_GT(menu.actionGeometry(sub->menuAction()).top(), line.bottom());
  const QImage image = menu.grab().toImage();
  const QColor window = menu.palette().color(QPalette::Window);
  const auto inkIn = [&](const QRect& r) {
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) ink += QColor(image.pixel(x, y)) != window;
    return ink;
  };
  // The rightmost 18 pixels: the arrow on the submenu's row, nothing on a plain item's.
  const auto rightEnd = [](const QRect& r) { return QRect(r.right() - 17, r.top() + 2, 14, r.height() - 4); };
  EXPECT_GT(inkIn(rightEnd(menu.actionGeometry(sub->menuAction()))), 4);
  EXPECT_EQ(inkIn(rightEnd(menu.actionGeometry(last))), 0);
  // The key text stands right of the caption.
  const QRect cut = menu.actionGeometry(first);
  EXPECT_GT(inkIn(QRect(cut.center().x(), cut.top() + 2, cut.width() / 2 - 20, cut.height() - 4)), 10);
}

}  // namespace
}  // namespace tavelmir
