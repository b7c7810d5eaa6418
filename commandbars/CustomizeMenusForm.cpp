/*
 * Runs a modal editor for the main menu: a painted copy of the menu on the left, the commands to
 * add on the right. The menu itself is held by editor_; buttons, keys and mouse change it there,
 * and Refresh then sets the buttons, lays the copy out again and scrolls to the selection. The
 * painted area keeps just the rectangles of its last layout and finds entries through them, so a
 * layout must follow a change before the next hit test or paint. Program access goes through the
 * callbacks in services_. The edited menu is handed over on OK, while the hot key setting and
 * Restore Default act at once.
 */
#include "commandbars/CustomizeMenusForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <algorithm>

#include "commandbars/MenuItemStyle.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/core/MenuItemMetrics.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

using menuedit::TMenuEditor;
using menuedit::TMenuPath;

namespace {

// A dragged command travels under this format as its number in decimal text; dragEnterEvent tests
// for the format and dropEvent reads the number back.
const char* const kCommandMime = "application/x-tavelmir-menu-command";
// Marks the separator line in the command list; InsertCommand turns it into caption "-" with
// command 0, so this number itself does not enter the menu.
constexpr int32_t kSeparatorCommand = 0x7FFFFFFF;
constexpr int32_t kHiddenCommand = cmd::SWITCHTOOLBARCOMMANDSET;
constexpr int32_t kLastListedCommand = 199999;

// The position is the category number passed to services_.Commands, so the order is part of that
// contract; FillCommands also relies on "All Commands" being 8.
const char* const kCategories[] = {"File",  "Edit",  "View",           "Insert",       "Format",
                                   "Tools", "Window and Help", "Special Menu Commands", "All Commands"};

// The caption as it is read on screen, for measuring: the hot key text from the TAB on is cut and
// the mnemonic marks go. "&Open\tCtrl+O" gives "Open" and "A && B" gives "A & B"; a single '&' at
// the very end stays.
QString Plain(const std::string& caption) {
  QString text = QString::fromStdString(caption.substr(0, caption.find('\t')));
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QRect Q(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Works on its own copy of the path. The path must not be empty, since pop_back on an empty vector
// is undefined; for a bar title the result is the empty path.
TMenuPath ParentOf(TMenuPath path) {
  path.pop_back();
  return path;
}

// The command list: drags a command line onto the menu.
class TCommandList final : public QListWidget {
 public:
  explicit TCommandList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
  }

 protected:
  // Carries the first of the given items. With null the view starts no drag; otherwise the caller
  // takes over the new object.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kCommandMime, QByteArray::number(items.front()->data(Qt::UserRole).toInt()));
    return data;
  }
};

}  // namespace

// The painted copy of the menu.
class TCustomizeMenusForm::TMenuArea final : public QWidget {
 public:
  TMenuArea(TCustomizeMenusForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    // Measuring and painting both use this menu font, so the copy gets the proportions of a real
    // menu.
    setFont(QApplication::font("QMenu"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Move events arrive just while a button is held, which is all that dragging needs.
    setMouseTracking(false);
  }

  // Rebuilds rects_ from the editor's present state and fits the widget to it. A pointer got from
  // Hit is dead after this call.
  void Relayout() {
    const QFontMetrics metrics(font());
    auto width = [&](const std::string& text, bool bold) {
      QFont f = font();
      f.setBold(bold);
      return static_cast<int32_t>(QFontMetrics(f).horizontalAdvance(Plain(text)));
    };
    // The editor arranges the entries; this callback gives it the size of one. A bar title is as
    // wide as its text plus 12 pixels, a list entry takes the full measured width.
    rects_ = form_.editor_.Layout([&](const TMenuItem& item, bool title) {
      TMenuItemMeasure m;
      m.Caption = item.Caption;
      m.TopLevel = title;
      m.HasImageList = true;
      const TMenuItemSize s = MeasureMenuItem(m, width);
      if (title) return TSize{width(item.Caption, false) + 12, s.Height};
      return TSize{s.Width, s.Height};
    });
    int32_t right = 0, bottom = 0;
    for (const auto& r : rects_) {
      right = std::max(right, r.Rect.Right);
      bottom = std::max(bottom, r.Rect.Bottom);
    }
    // At least as large as the viewport, so that empty ground beside a small menu still belongs to
    // this widget. With entries ending at 300 in a viewport 500 wide the width is 500, not 307.
    // mouseReleaseEvent depends on this when it tells inside from outside.
    const QSize minimum = parentWidget() ? parentWidget()->size() : QSize();
    resize(std::max(right + 7, minimum.width()), std::max(bottom + 7, minimum.height()));
    update();
  }

  // Null when no entry lies there. The pointer leads into rects_ and holds until the next
  // Relayout.
  const menuedit::TEntryRect* Hit(const QPoint& at) const {
    for (const auto& r : rects_)
      if (Q(r.Rect).contains(at)) return &r;
    return nullptr;
  }
  // An entry that is not laid out, such as one in a closed list, gives an invalid rectangle;
  // Refresh tests for that before it scrolls.
  QRect RectOf(const TMenuPath& path) const {
    for (const auto& r : rects_)
      if (r.Path == path) return Q(r.Rect);
    return {};
  }

  // Command numbers to paint inverted. Refresh empties it on every call and fills it again when
  // asked to check for duplicates.
  std::vector<int32_t> Duplicates;

 protected:
  void paintEvent(QPaintEvent*) override {
    GuardEntry([&] {
      QPainter painter(this);
      painter.fillRect(rect(), palette().color(QPalette::Dark));
      const TMenuEditor& e = form_.editor_;
      const TMenuPath& selection = e.Selection();
      // Each open list framed 2 pixels outside it.
      std::vector<TMenuPath> owners;
      // The open lists are recognised by the parent paths of their entries: {0,2} and {0,3} both
      // give owner {0}, which is kept once. Bar titles have one-part paths and get no frame.
      for (const auto& r : rects_) {
        if (r.Path.size() < 2) continue;
        const TMenuPath owner = ParentOf(r.Path);
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
      }
      // The frames are filled before any entry is drawn; the other way round they would cover the
      // entries.
      for (const TMenuPath& owner : owners) {
        QRect frame;
        for (const auto& r : rects_)
          if (r.Path.size() >= 2 && ParentOf(r.Path) == owner) frame = frame.united(Q(r.Rect));
        frame.adjust(-2, -2, 2, 2);
        painter.fillRect(frame, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
      }
      for (const auto& r : rects_) {
        const TMenuItem& item = e.Entry(r.Path);
        // True for the selected entry and the entries leading to it: selection {1,3,0} lights {1},
        // {1,3} and {1,3,0}. The size test comes first so that std::equal does not read past a
        // shorter selection. During a drag nothing is lit.
        const bool onPath = selection.size() >= r.Path.size() &&
                            std::equal(r.Path.begin(), r.Path.end(), selection.begin()) && !dragging_;
        // Duplicates are marked in the selection's own list alone; the same command in another
        // open list stays unmarked. Separators and submenus do not count.
        const bool duplicate = r.Path.size() >= 2 && ParentOf(r.Path) == ParentOf(selection) &&
                               item.Items.empty() && !item.IsSeparator() &&
                               std::find(Duplicates.begin(), Duplicates.end(), item.Command) != Duplicates.end();
        if (r.Path.size() == 1) {
          painter.fillRect(Q(r.Rect), onPath ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button));
          painter.setPen(onPath ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
          painter.drawText(Q(r.Rect), Qt::AlignCenter | Qt::TextShowMnemonic, QString::fromStdString(item.Caption));
          continue;
        }
        QStyleOptionMenuItem option;
        option.initFrom(this);
        option.rect = Q(r.Rect);
        option.font = font();
        option.text = QString::fromStdString(item.Caption);
        option.menuItemType = item.IsSeparator() ? QStyleOptionMenuItem::Separator
                              : item.Items.empty() ? QStyleOptionMenuItem::Normal
                                                   : QStyleOptionMenuItem::SubMenu;
        option.state = QStyle::State_None;
        if (item.Enabled) option.state |= QStyle::State_Enabled;
        // A duplicate is drawn without the selection colours, because it is inverted as a whole
        // further down.
        if (onPath && !duplicate) option.state |= QStyle::State_Selected;
        option.palette = palette();
        style_.drawControl(QStyle::CE_MenuItem, &option, &painter, this);
        if (!item.Items.empty()) {
          const QRect rr = Q(r.Rect);
          const int x = rr.right() - 8, y = rr.center().y();
          painter.setPen(Qt::NoPen);
          painter.setBrush(palette().color(QPalette::Text));
          const QPoint triangle[] = {{x, y - 3}, {x + 3, y}, {x, y + 3}};
          painter.drawPolygon(triangle, 3);
        }
        // XOR with white inverts the pixels already painted. The normal mode must come back at
        // once, or the following entries would be combined with the background too.
        if (duplicate) {
          painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
          painter.fillRect(Q(r.Rect), Qt::white);
          painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
      }
      // Two nested one-pixel outlines make a border 2 pixels thick round the dragged entry. The
      // sizes are reduced by one because drawRect reaches a pixel beyond the given width and
      // height.
      if (dragging_ && !dragFrom_.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        const QRect d = RectOf(dragFrom_);
        painter.drawRect(d.adjusted(0, 0, -1, -1));
        painter.drawRect(d.adjusted(1, 1, -2, -2));
      }
      if (dropMark_.isValid()) {
        painter.fillRect(dropMark_.left(), dropMark_.top() - 1, dropMark_.width(), 2, palette().color(QPalette::WindowText));
        painter.fillRect(dropMark_.left(), dropMark_.top() - 3, 2, 6, palette().color(QPalette::WindowText));
        painter.fillRect(dropMark_.right() - 1, dropMark_.top() - 3, 2, 6, palette().color(QPalette::WindowText));
      }
    });
  }

  void mousePressEvent(QMouseEvent* event) override {
    GuardEntry([&] {
      if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
      setFocus();
      const auto* hit = Hit(event->position().toPoint());
      if (!hit) return;
      const TMenuPath path = hit->Path;  // the layout is made again below
      form_.editor_.Select(path);
      form_.Refresh(false);
      dragFrom_.clear();
      // This just prepares a drag; dragging_ follows once the mouse has moved far enough. Bar
      // titles and placeholders cannot be dragged.
      if (path.size() >= 2 && !menuedit::IsPlaceholder(form_.editor_.Entry(path))) dragFrom_ = path;
      pressAt_ = event->position().toPoint();
    });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    GuardEntry([&] {
      if (dragFrom_.empty() || !(event->buttons() & Qt::LeftButton)) return;
      // Below the system's drag distance the press still counts as a click, so a shaky hand does
      // not move an entry. Once dragging, the distance no longer matters.
      if (!dragging_ && (event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
      dragging_ = true;
      setCursor(rect().contains(event->position().toPoint()) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
      // Called for its side effects: it opens the list under the cursor and sets the drop mark.
      Target(event->position().toPoint());
      update();
    });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    GuardEntry([&] {
      if (!dragging_) {
        dragFrom_.clear();
        return;
      }
      const QPoint at = event->position().toPoint();
      TMenuPath owner;
      size_t index = 0;
      // Must run before EndDrag, since Target needs dragging_ and dragFrom_ to refuse places in or
      // next to the dragged entry.
      const bool target = Target(at, &owner, &index);
      // A copy, because EndDrag clears dragFrom_. The drag is ended before the menu changes, as
      // Refresh(true) may open a message box and the drag marks should be gone by then.
      const TMenuPath from = dragFrom_;
      EndDrag();
      if (target) {
        if (form_.editor_.MoveTo(from, owner, index)) form_.Refresh(true);
      } else if (!rect().contains(at)) {
        // Released outside the menu: the entry goes.
        form_.editor_.Select(from);
        // Acts on the selection, which may have wandered while lists opened under the cursor;
        // hence the Select just before. A release inside the widget but on no valid place changes
        // nothing in the menu.
        form_.editor_.DeleteSelection();
        form_.Refresh(false);
      }
    });
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    GuardEntry([&] {
      if (Hit(event->position().toPoint()) && form_.editor_.CanRename()) form_.Rename();
    });
  }
  // Handled keys move the selection and end in the Refresh below; the others return early. Escape
  // first ends a running drag; without one it goes to the base class, which leaves it for the
  // dialog to close on.
  void keyPressEvent(QKeyEvent* event) override {
    GuardEntry([&] {
      using K = TMenuEditor::TKey;
      switch (event->key()) {
        case Qt::Key_Escape:
          if (dragging_) {
            EndDrag();
            return;
          }
          QWidget::keyPressEvent(event);
          return;
        case Qt::Key_PageUp:
        case Qt::Key_Home: form_.editor_.Navigate(K::First); break;
        case Qt::Key_PageDown:
        case Qt::Key_End: form_.editor_.Navigate(K::Last); break;
        case Qt::Key_Up: form_.editor_.Navigate(K::Previous); break;
        case Qt::Key_Down: form_.editor_.Navigate(K::Next); break;
        case Qt::Key_Left: form_.editor_.Navigate(K::Left); break;
        case Qt::Key_Right: form_.editor_.Navigate(K::Right); break;
        default: QWidget::keyPressEvent(event); return;
      }
      form_.Refresh(false);
    });
  }
  // Without acceptance here Qt sends no move or drop events for this drag.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kCommandMime)) event->acceptProposedAction();
  }
  // For drags from the command list. dragging_ is false here, so Target skips the tests about the
  // entry's own place.
  void dragMoveEvent(QDragMoveEvent* event) override {
    GuardEntry([&] {
      if (Target(event->position().toPoint()))
        event->acceptProposedAction();
      else
        event->ignore();
      update();
    });
  }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    dropMark_ = QRect();
    update();
  }
  void dropEvent(QDropEvent* event) override {
    GuardEntry([&] {
      TMenuPath owner;
      size_t index = 0;
      const bool target = Target(event->position().toPoint(), &owner, &index);
      // Cleared before the insertion, which can show the duplicates message; the mark would
      // otherwise stay painted behind it.
      dropMark_ = QRect();
      if (!target) return;
      const int32_t command = event->mimeData()->data(kCommandMime).toInt();
      form_.InsertCommand(owner, index, command);
      event->acceptProposedAction();
    });
  }

 private:
  friend class TCustomizeMenusForm;
  // The drop place under a point: selects the entry there (lists open as
  // the cursor passes) and tells where a drop would go.
  bool Target(const QPoint& at, TMenuPath* owner = nullptr, size_t* index = nullptr) {
    dropMark_ = QRect();
    const auto* hit = Hit(at);
    if (!hit || hit->Path.size() < 2) return false;
    // Copied because the Relayout below rebuilds rects_, and hit points into it.
    const TMenuPath path = hit->Path;
    const TMenuPath parent = ParentOf(path);
    const bool below = at.y() > Q(hit->Rect).center().y();
    // The half of the entry under the cursor decides: over entry 2 the upper half gives index 2,
    // before it, and the lower half index 3, after it.
    const size_t dropIndex = path.back() + (below ? 1 : 0);
    // While dragging, the dragged entry and what lies under it are not selected, so its own
    // submenu does not open as a target.
    if (!dragging_ || !(dragFrom_ == path || (path.size() > dragFrom_.size() &&
                                              std::equal(dragFrom_.begin(), dragFrom_.end(), path.begin()))))
      form_.editor_.Select(path);
    Relayout();
    if (dragging_) {
      if (path == dragFrom_) return false;
      // An entry cannot go into its own submenu: with {0,2} dragged, {0,2,1} is refused because it
      // begins with the dragged path.
      if (path.size() > dragFrom_.size() && std::equal(dragFrom_.begin(), dragFrom_.end(), path.begin())) return false;
      // Both places next to the entry would leave it where it is: for entry 3 these are index 3,
      // before itself, and index 4, right after itself.
      if (parent == ParentOf(dragFrom_) && (dropIndex == dragFrom_.back() || dropIndex == dragFrom_.back() + 1))
        return false;
    }
    if (form_.editor_.ListOf(path).size() >= menuedit::kMaxEntries) return false;
    // Looked up anew, since the selection may have opened or closed lists and moved the entry.
    const QRect r = RectOf(path);
    dropMark_ = QRect(r.left(), below ? r.bottom() + 1 : r.top(), r.width(), 1);
    // The results are written on success alone; after false the caller's variables are unchanged.
    if (owner) *owner = parent;
    if (index) *index = dropIndex;
    return true;
  }
  // Drops the drag state and its marks; neither the menu nor the selection is touched.
  void EndDrag() {
    dragging_ = false;
    dragFrom_.clear();
    dropMark_ = QRect();
    unsetCursor();
    update();
  }

  TCustomizeMenusForm& form_;
  TMenuItemStyle style_;
  // The last layout, read by painting and hit testing alike.
  std::vector<menuedit::TEntryRect> rects_;
  // The entry pressed on, empty when there is nothing to drag. It is set before dragging_ is, so a
  // filled path alone does not mean a running drag.
  TMenuPath dragFrom_;
  QPoint pressAt_;
  bool dragging_ = false;
  // Invalid means that no mark is shown.
  QRect dropMark_;
};

TCustomizeMenusForm::TCustomizeMenusForm(TMenuEditorServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setWindowTitle("Customize Menus");
  setObjectName("CustomizeMenusForm");
  // The fallback makes AskText the one callback that may be called without a test; the others are
  // tested before use. The text changes on OK alone.
  if (!services_.AskText)
    services_.AskText = [this](const std::string& title, std::string& text) {
      bool ok = false;
      const QString answer =
          QInputDialog::getText(this, QString::fromStdString(title), "Caption:", QLineEdit::Normal,
                                QString::fromStdString(text), &ok);
      if (ok) text = answer.toStdString();
      return ok;
    };
  // Kept for the way back: the check box changes the program's setting at once, and a cancelled
  // dialog has to put this value back.
  hotKeysAtStart_ = services_.ShowHotKeys ? services_.ShowHotKeys() : false;

  auto* grid = new QGridLayout(this);
  scroll_ = new QScrollArea(this);
  // Needs the viewport as its parent, because Relayout takes the minimum size from there.
  area_ = new TMenuArea(*this, scroll_->viewport());
  scroll_->setWidget(area_);
  scroll_->setWidgetResizable(false);
  grid->addWidget(scroll_, 0, 0, 10, 1);
  grid->setColumnStretch(0, 3);

  auto* side = new QVBoxLayout;
  add_ = new QPushButton("<<", this);
  delete_ = new QPushButton(">>", this);
  up_ = new QPushButton(QString::fromUtf8("\u2191"), this);
  down_ = new QPushButton(QString::fromUtf8("\u2193"), this);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {add_, delete_, up_, down_}) row->addWidget(b);
  side->addLayout(row);
  auto* label = new QLabel("Available &commands:", this);
  categories_ = new QComboBox(this);
  for (const char* c : kCategories) categories_->addItem(c);
  categories_->setMaxVisibleItems(9);
  label->setBuddy(categories_);
  commands_ = new TCommandList(this);
  UseCommandListDrawing(*commands_);
  side->addWidget(label);
  side->addWidget(categories_);
  side->addWidget(commands_, 1);
  rename_ = new QPushButton("Re&name...", this);
  submenu_ = new QPushButton("New &Submenu...", this);
  restore_ = new QPushButton("&Restore Default", this);
  auto* row2 = new QHBoxLayout;
  for (QPushButton* b : {rename_, submenu_, restore_}) row2->addWidget(b);
  side->addLayout(row2);
  hotKeys_ = new QCheckBox("Display command &hot keys in menus", this);
  hotKeys_->setChecked(hotKeysAtStart_);
  side->addWidget(hotKeys_);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setDefault(true);
  auto* row3 = new QHBoxLayout;
  row3->addStretch();
  row3->addWidget(ok);
  row3->addWidget(cancel);
  side->addLayout(row3);
  grid->addLayout(side, 0, 1, 10, 1);
  grid->setColumnStretch(1, 2);

  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QSize available = screen->availableSize();
    // At most 780 by 520, and less on a small screen: with 800 by 600 available it becomes 640 by
    // 480.
    resize(std::min(available.width() * 8 / 10, 780), std::min(available.height() * 8 / 10, 520));
  }

  connect(add_, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddCommand(); }); });
  connect(delete_, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      editor_.DeleteSelection();
      Refresh(false);
    });
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      editor_.MoveSelection(-1);
      Refresh(false);
    });
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      editor_.MoveSelection(1);
      Refresh(false);
    });
  });
  connect(rename_, &QPushButton::clicked, this, [this] { GuardEntry([&] { Rename(); }); });
  connect(submenu_, &QPushButton::clicked, this, [this] { GuardEntry([&] { NewSubmenu(); }); });
  connect(restore_, &QPushButton::clicked, this, [this] { GuardEntry([&] { RestoreDefault(); }); });
  // clicked comes from the user alone, so the setChecked above does not run ToggleHotKeys.
  connect(hotKeys_, &QCheckBox::clicked, this, [this] { GuardEntry([&] { ToggleHotKeys(); }); });
  // Connected after the categories were added, as the first addItem already changes the index. The
  // list is therefore filled by the direct call below.
  connect(categories_, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { FillCommands(); }); });
  connect(commands_, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { AddCommand(); }); });
  connect(ok, &QPushButton::clicked, this, [this] { GuardEntry([&] { Accept(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and closing the window all end in rejected, so the hot key setting is restored
  // in one place.
  connect(this, &QDialog::rejected, this, [this] {
    GuardEntry([&] {
      if (services_.SetShowHotKeys) services_.SetShowHotKeys(hotKeysAtStart_);
    });
  });

  editor_.SetMenu(services_.LoadMenu ? services_.LoadMenu() : std::vector<TMenuItem>{});
  FillCommands();
  Refresh(false);
}

TCustomizeMenusForm::~TCustomizeMenusForm() = default;

// Defined here because the conversion to QWidget needs the complete class, which the header just
// declares.
QWidget* TCustomizeMenusForm::MenuArea() const { return area_; }

// Rebuilds the list for the chosen category. The separator line stands first in each category, and
// each line keeps its command number as item data for dragging and adding.
void TCustomizeMenusForm::FillCommands() {
  commands_->clear();
  auto* separator = new QListWidgetItem("Separator", commands_);
  separator->setData(Qt::UserRole, kSeparatorCommand);
  // Without a current category the index is -1, which is taken as 0.
  const int category = std::max(0, categories_->currentIndex());
  std::vector<int32_t> numbers = services_.Commands ? services_.Commands(category) : std::vector<int32_t>{};
  std::erase_if(numbers, [](int32_t n) { return n == kHiddenCommand || n > kLastListedCommand; });
  std::vector<std::pair<std::string, int32_t>> lines;
  // Without a Hint callback the number itself serves as the text.
  for (int32_t n : numbers) lines.emplace_back(services_.Hint ? services_.Hint(n) : std::to_string(n), n);
  // "All Commands" is sorted by text, equal texts by number; the comparison goes by bytes, so
  // "Zoom" comes before "about". Other categories keep the order the callback gave.
  if (category == 8) std::stable_sort(lines.begin(), lines.end());
  for (const auto& [hint, number] : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(hint), commands_);
    item->setData(Qt::UserRole, number);
    item->setSizeHint(QSize(-1, 24));
  }
  commands_->setCurrentRow(0);
}

// Shared by the button, the double click and the drop. When the editor refuses the entry there is
// no Refresh and nothing is reported.
void TCustomizeMenusForm::InsertCommand(const TMenuPath& owner, size_t index, int32_t command) {
  const bool separator = command == kSeparatorCommand;
  const std::string caption = separator ? "-" : services_.MenuCaption ? services_.MenuCaption(command) : std::to_string(command);
  if (editor_.InsertAt(owner, index, caption, separator ? 0 : command)) Refresh(true);
}

void TCustomizeMenusForm::AddCommand() {
  const QListWidgetItem* line = commands_->currentItem();
  if (!line || !editor_.CanAdd()) return;
  const TMenuPath& selection = editor_.Selection();
  // The new entry goes right after the selected one: selection {1,3} gives list {1} and index 4.
  // The owner path is a new vector, so it stays good while the editor changes its selection.
  InsertCommand(TMenuPath(selection.begin(), selection.end() - 1), selection.back() + 1, line->data(Qt::UserRole).toInt());
}

void TCustomizeMenusForm::Rename() {
  if (!editor_.CanRename()) return;
  const std::string caption = editor_.Selected().Caption;
  // The hot key text after the TAB is not offered for editing.
  std::string text = caption.substr(0, caption.find('\t'));
  // A refused text is explained and offered again as typed; the loop ends when the editor accepts
  // it or the user cancels.
  for (;;) {
    if (!services_.AskText("Rename Menu Item", text)) return;
    const std::string refusal = editor_.RenameSelection(text);
    if (refusal.empty()) break;
    ShowWarning(refusal);
  }
  Refresh(false);
}

void TCustomizeMenusForm::NewSubmenu() {
  if (!editor_.CanNewSubmenu()) return;
  // Declared outside the loop, so a refused caption is still there at the next try.
  std::string text;
  for (;;) {
    if (!services_.AskText("New Sub Menu", text)) return;
    const std::string refusal = editor_.NewSubmenu(text);
    if (refusal.empty()) break;
    ShowWarning(refusal);
  }
  Refresh(false);
}

void TCustomizeMenusForm::RestoreDefault() {
  if (ShowMessageBox("Do you want to restore the original main menus of Tavelmir?", mkConfirmation, kMsgYesNo) !=
      mrYes)
    return;
  // Has to come before LoadMenu, which would otherwise deliver the saved menu again. Cancelling
  // the dialog later does not undo this.
  if (services_.DiscardSavedMenu) services_.DiscardSavedMenu();
  editor_.SetMenu(services_.LoadMenu ? services_.LoadMenu() : std::vector<TMenuItem>{});
  Refresh(false);
}

void TCustomizeMenusForm::ToggleHotKeys() {
  // The setting is changed first because LoadMenu puts the hot key texts into the captions
  // according to it; the reload then brings captions of the new kind.
  if (services_.SetShowHotKeys) services_.SetShowHotKeys(hotKeys_->isChecked());
  editor_.SetMenu(services_.LoadMenu ? services_.LoadMenu() : std::vector<TMenuItem>{});
  Refresh(false);
}

void TCustomizeMenusForm::Accept() {
  // An unchanged menu is not saved again. Since accept does not send rejected, a changed hot key
  // setting stays.
  if (editor_.Modified() && services_.SaveMenu) services_.SaveMenu(menuedit::SaveMenuToMemory(editor_.Bar()));
  accept();
}

// checkDuplicates is set after an insertion or a move, the steps that can bring a command into a
// list twice. Other callers pass false, which also removes earlier marks.
void TCustomizeMenusForm::Refresh(bool checkDuplicates) {
  const bool any = !editor_.Selection().empty();
  add_->setEnabled(any && editor_.CanAdd());
  submenu_->setEnabled(any && editor_.CanNewSubmenu());
  rename_->setEnabled(any && editor_.CanRename());
  delete_->setEnabled(any && editor_.CanDelete());
  up_->setEnabled(any && editor_.CanMoveUp());
  down_->setEnabled(any && editor_.CanMoveDown());
  area_->Duplicates.clear();
  // Comes before RectOf below, which would otherwise give the place from the old layout.
  area_->Relayout();
  if (any) {
    const QRect r = area_->RectOf(editor_.Selection());
    // Keeps a margin of 40 pixels sideways and 20 up and down round the entry's centre.
    if (r.isValid()) scroll_->ensureVisible(r.center().x(), r.center().y(), 40, 20);
  }
  if (!checkDuplicates || !any) return;
  const std::vector<int32_t> duplicates = editor_.Duplicates();
  if (duplicates.empty()) return;
  // Set before the message opens, so the inverted entries can be seen behind it; they stay marked
  // until the next Refresh.
  area_->Duplicates = duplicates;
  area_->update();
  std::string text = "The current menu contains the following duplicate command(s):\n";
  for (int32_t n : duplicates) text += "\n" + (services_.Hint ? services_.Hint(n) : std::to_string(n));
  text += "\n\nYou might wish to remove duplicate entries.";
  ShowInformation(text);
}

bool ShowCustomizeMenusDialog(TMenuEditorServices services, QWidget* parent) {
  // Declared before the form, so MenuEditMode is already true while the form is built and is reset
  // after the form is destroyed. The destructor also resets it when an exception leaves the
  // function.
  struct TEditMode {
    TEditMode() { MenuEditMode = true; }
    ~TEditMode() { MenuEditMode = false; }
  } mode;
  TCustomizeMenusForm form(std::move(services), parent);
  return form.exec() == QDialog::Accepted;
}

}  // namespace tavelmir
