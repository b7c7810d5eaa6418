/*
 * Shows owner-drawn items in columns inside a QMenu: a widget wrapped in a QWidgetAction draws
 * them, and an event filter on the menu shares the arrow keys between that widget and the menu's
 * other entries. SetItems turns the item sizes into cells once, and painting, hit testing and key
 * steps then use the same index for an item and its cell. Mouse and keys both end in SetHotItem
 * and Choose, which refuse separators and disabled items. AddGridToMenu has to run first, since it
 * empties the menu and creates the grid that SetItems fills.
 */
#include "commandbars/pickers/GridPopup.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace tavelmir {

namespace {

constexpr char kGridProperty[] = "tavelmirGrid";

// Passes the menu's keys to the grid while the grid is the menu's part in use.
class TGridKeys final : public QObject {
 public:
  TGridKeys(QMenu& menu, TGridPopup& grid, QWidgetAction& action)
      : QObject(&menu), menu_(menu), grid_(grid), action_(action) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &menu_ || event->type() != QEvent::KeyPress) return false;
    QAction* active = menu_.activeAction();
    if (active && active != &action_) {
      // Up from the first entry after the grid comes back into it.
      const auto* key = static_cast<QKeyEvent*>(event);
      const QList<QAction*> actions = menu_.actions();
      // With the grid at 0, a separator at 1 and a submenu at 2, Up on the submenu starts at 1,
      // skips the separator and reaches 0, the grid. A disabled entry is not skipped, so next
      // stays above 0 there and the menu handles the key itself.
      int next = actions.indexOf(active) - 1;
      while (next > 0 && actions[next]->isSeparator()) --next;
      if (key->key() == Qt::Key_Up && next == 0) {
        menu_.setActiveAction(&action_);
        // Clearing the hot item makes the step start from no item instead of the one that was hot
        // when the grid was left.
        grid_.SetHotItem(-1);
        grid_.HandleKey(Qt::Key_Up);
        return true;
      }
      return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The grid gets the key first, also when the menu has no active action yet.
    if (grid_.HandleKey(key)) return true;
    if (key == Qt::Key_Down) {
      // Past the grid's end: the menu's further entries.
      grid_.SetHotItem(-1);
      const QList<QAction*> actions = menu_.actions();
      // Starts at 1 because entry 0 is the grid.
      for (int i = 1; i < actions.size(); ++i)
        if (!actions[i]->isSeparator() && actions[i]->isEnabled()) {
          menu_.setActiveAction(actions[i]);
          return true;
        }
      return true;
    }
    // Arrows the grid could not use are swallowed, or QMenu would act on them itself, for instance
    // closing a submenu on Left. Other keys, such as Escape, pass on to the menu.
    return key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Right;
  }

 private:
  QMenu& menu_;
  TGridPopup& grid_;
  QWidgetAction& action_;
};

}  // namespace

TGridPopup::TGridPopup(QWidget* parent) : QWidget(parent) {
  // Without tracking, move events come only while a button is held, and hovering would not
  // highlight.
  setMouseTracking(true);
  // Key events must stay with the menu, where the filter catches them.
  setFocusPolicy(Qt::NoFocus);
  setObjectName("GridPopup");
}

// Replaces items, cells and paint function together. The hot index is reset because it may point
// past the end of the new list; an empty list gives a size of 0 by 0.
void TGridPopup::SetItems(std::vector<TGridItem> items, TPaint paint) {
  items_ = std::move(items);
  paint_ = std::move(paint);
  std::vector<TGridItemSize> sizes;
  sizes.reserve(items_.size());
  for (const TGridItem& item : items_) sizes.push_back({item.Size.width(), item.Size.height(), item.NewColumn});
  cells_ = LayoutGridColumns(sizes);
  int width = 0, height = 0;
  for (const TGridCell& cell : cells_) {
    width = std::max(width, cell.Left + cell.Width);
    height = std::max(height, cell.Top + cell.Height);
  }
  size_ = QSize(width, height);
  hot_ = -1;
  setFixedSize(size_);
  updateGeometry();
  update();
}

// An index out of range gives an empty rectangle, which contains no point.
QRect TGridPopup::ItemRect(int index) const {
  if (index < 0 || index >= Count()) return {};
  const TGridCell& cell = cells_[static_cast<size_t>(index)];
  return {cell.Left, cell.Top, cell.Width, cell.Height};
}

int TGridPopup::ItemAt(QPoint point) const {
  for (int i = 0; i < Count(); ++i)
    if (ItemRect(i).contains(point)) return i;
  return -1;
}

bool TGridPopup::Choosable(int index) const {
  if (index < 0 || index >= Count()) return false;
  const TGridItem& item = items_[static_cast<size_t>(index)];
  return item.Enabled && !item.Separator;
}

// Any index that cannot be chosen becomes -1, so moving onto a separator clears the highlight. The
// early return spares a repaint for each mouse move within one cell.
void TGridPopup::SetHotItem(int index) {
  if (!Choosable(index)) index = -1;
  if (index == hot_) return;
  hot_ = index;
  update();
}

void TGridPopup::Choose(int index) {
  if (!Choosable(index)) return;
  // The menu closes first: what the item does may open a window of its own.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      // Hides the nearest menu and the menus above it in the parent chain, so a choice in a
      // submenu closes the whole stack.
      for (QWidget* up = menu; up; up = up->parentWidget())
        if (auto* m = qobject_cast<QMenu*>(up)) m->hide();
      break;
    }
  // The copy keeps the function alive if a receiver of ItemChosen replaces the items.
  const std::function<void()> chosen = items_[static_cast<size_t>(index)].Chosen;
  emit ItemChosen(index);
  if (chosen) chosen();
}

bool TGridPopup::HandleKey(int key) {
  std::vector<bool> choosable(items_.size());
  for (int i = 0; i < Count(); ++i) choosable[static_cast<size_t>(i)] = Choosable(i);
  TGridStep step;
  switch (key) {
    case Qt::Key_Up: step = TGridStep::Up; break;
    case Qt::Key_Down: step = TGridStep::Down; break;
    case Qt::Key_Left: step = TGridStep::Left; break;
    case Qt::Key_Right: step = TGridStep::Right; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Without a hot item Enter and Space are left to the menu.
      if (hot_ < 0) return false;
      Choose(hot_);
      return true;
    default: return false;
  }
  // The flags let the step pass over items that cannot be chosen; a negative result tells the
  // filter that the key found no target here.
  const int next = GridNeighbour(cells_, choosable, hot_, step);
  if (next < 0) return false;
  SetHotItem(next);
  return true;
}

QSize TGridPopup::sizeHint() const { return size_; }

void TGridPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < Count(); ++i) {
    const QRect cell = ItemRect(i);
    painter.save();
    // Keeps a paint function from drawing into neighbouring cells.
    painter.setClipRect(cell);
    const TGridItem& item = items_[static_cast<size_t>(i)];
    if (item.Separator) PaintSeparatorCell(painter, cell, palette());
    else if (paint_) paint_(painter, cell, item, i == hot_);
    painter.restore();
  }
}

void TGridPopup::mouseMoveEvent(QMouseEvent* event) { SetHotItem(ItemAt(event->position().toPoint())); }

// The release alone decides; over a gap ItemAt gives -1, which Choose ignores.
void TGridPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Choose(ItemAt(event->position().toPoint()));
}

void TGridPopup::leaveEvent(QEvent*) { SetHotItem(-1); }

TGridPopup* AddGridToMenu(QMenu& menu) {
  menu.clear();
  for (QObject* child : menu.children())
    if (dynamic_cast<TGridKeys*>(child)) delete child;
  auto* action = new QWidgetAction(&menu);
  auto* grid = new TGridPopup;
  // The action takes ownership of the grid and the menu owns the action, so callers must not
  // delete the returned pointer.
  action->setDefaultWidget(grid);
  menu.addAction(action);
  menu.setProperty(kGridProperty, QVariant::fromValue(static_cast<QObject*>(grid)));
  menu.installEventFilter(new TGridKeys(menu, *grid, *action));
  return grid;
}

TGridPopup* GridOfMenu(const QMenu& menu) {
  auto* grid = qobject_cast<TGridPopup*>(menu.property(kGridProperty).value<QObject*>());
  if (!grid) return nullptr;
  for (QAction* action : menu.actions())
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action); widgetAction && widgetAction->defaultWidget() == grid)
      return grid;
  return nullptr;
}

void PaintPlainCell(QPainter& painter, const QRect& cell, const QPalette& palette, bool hot) {
  painter.fillRect(cell, palette.color(hot ? QPalette::Highlight : QPalette::Base));  // as menus are filled
}

void PaintCheckedCell(QPainter& painter, const QRect& cell, const QPalette& palette, bool hot) {
  painter.fillRect(cell, palette.color(QPalette::Base));
  // Sunken: dark above and left, light below and right.
  painter.setPen(palette.color(QPalette::Dark));
  // The dark lines stop one pixel short, leaving the top right and bottom left corners to the
  // light ones.
  painter.drawLine(cell.topLeft(), cell.topRight() - QPoint(1, 0));
  painter.drawLine(cell.topLeft(), cell.bottomLeft() - QPoint(0, 1));
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(cell.bottomLeft(), cell.bottomRight());
  painter.drawLine(cell.topRight(), cell.bottomRight());
  // A 100 by 20 cell leaves 96 by 16 inside; the ring between frame and inside keeps the base
  // colour.
  const QRect inside = cell.adjusted(2, 2, -2, -2);
  painter.fillRect(inside, palette.color(hot ? QPalette::Highlight : QPalette::Button));
  if (hot) return;
  painter.setPen(palette.color(QPalette::Base));
  // Rows count from the cell's top, so the checkerboard looks the same wherever the cell lies: the
  // first inside row, top + 2, starts one pixel in, the next one at the left edge.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left() + ((y - cell.top() + 1) & 1); x <= inside.right(); x += 2) painter.drawPoint(x, y);
}

void PaintSeparatorCell(QPainter& painter, const QRect& cell, const QPalette& palette) {
  painter.fillRect(cell, palette.color(QPalette::Base));
  // For a height of 10 the dark line lies at top + 4 and the light one at top + 5, centred as a
  // pair.
  const int y = cell.top() + cell.height() / 2 - 1;
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawLine(cell.left() + 2, y, cell.right() - 2, y);
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(cell.left() + 2, y + 1, cell.right() - 2, y + 1);
}

}  // namespace tavelmir
