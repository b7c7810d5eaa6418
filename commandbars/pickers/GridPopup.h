// The toolbars' pickers: items drawn by their owner and laid out in
// columns, which a QMenu cannot do. The grid sits in the drop-down menu of
// its button (so the menu's opening, placing and closing stay Qt's) and
// takes the menu's arrow keys, Enter and Space while it has the hot item.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "commandbars/core/MenuItemMetrics.h"

class QMenu;
class QWidgetAction;

namespace tavelmir {

struct TGridItem {
  QString Caption;
  int32_t Tag = 0;
  QSize Size{100, 20};
  bool Separator = false;  // drawn, never chosen
  bool Enabled = true;
  bool Checked = false;    // the current value: sunken and dithered
  bool Default = false;
  bool NewColumn = false;  // starts a new column
  std::function<void()> Chosen;
};

class TGridPopup final : public QWidget {
  Q_OBJECT

 public:
  // Paints one item into its cell; `hot` is the item under the mouse or keys.
  using TPaint = std::function<void(QPainter& painter, const QRect& cell, const TGridItem& item, bool hot)>;

  explicit TGridPopup(QWidget* parent = nullptr);
  void SetItems(std::vector<TGridItem> items, TPaint paint);
  const std::vector<TGridItem>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  QRect ItemRect(int index) const;
  int ItemAt(QPoint point) const;
  int HotItem() const { return hot_; }
  void SetHotItem(int index);
  // Chooses the item: closes the menu holding the grid, then runs its action.
  void Choose(int index);
  // An arrow key, Enter or Space; false when the grid has nothing to do with it.
  bool HandleKey(int key);
  QSize sizeHint() const override;

 signals:
  void ItemChosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool Choosable(int index) const;

  std::vector<TGridItem> items_;
  std::vector<TGridCell> cells_;
  TPaint paint_;
  int hot_ = -1;
  QSize size_;
};

// Empties the menu and puts a grid into it as its first entry; entries
// added to the menu afterwards (a separator, a submenu) follow the grid.
TGridPopup* AddGridToMenu(QMenu& menu);
// The grid of a menu that holds one; null otherwise.
TGridPopup* GridOfMenu(const QMenu& menu);

// Drawing shared by the pickers: the current value's sunken frame, its
// inside filled and dithered with the window colour; `hot` fills it with
// the highlight colour instead.
void PaintCheckedCell(QPainter& painter, const QRect& cell, const QPalette& palette, bool hot);
// A plain cell: highlighted when hot, else the menu's background.
void PaintPlainCell(QPainter& painter, const QRect& cell, const QPalette& palette, bool hot);
// A separator: an etched line across the middle, 2 pixels in from each side.
void PaintSeparatorCell(QPainter& painter, const QRect& cell, const QPalette& palette);

}  // namespace tavelmir
