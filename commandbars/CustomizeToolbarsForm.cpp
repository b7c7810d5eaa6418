/*
 * Runs the dialog in which the user puts commands on the toolbars, moves them about and takes them
 * off. Two lists face each other, the commands on offer and those on the chosen panel. Buttons and
 * drops both change the panel's list inside Editing, a private copy of the settings, and then
 * refill the list boxes from it, so the boxes are views and Editing is the source. Apply copies
 * Editing to the manager and rebuilds the toolbars, while Opening keeps the state to go back to.
 * EventsOn silences the tab and combo handlers while code sets those controls.
 */
#include "commandbars/CustomizeToolbarsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QCursor>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "commandbars/ToolbarButtonImages.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/core/ToolbarLayout.h"
#include "foundation/services/MessageBox.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

namespace {

// The category number is stored with the entry because it differs from the position: "All
// Commands" stands at position 7 but has number 8. Numbers 0 to 6 double as bit positions in
// FillAvailable.
constexpr struct {
  const char* Name;
  int Category;
} kCategories[] = {{"File", 0},   {"Edit", 1},  {"View", 2},           {"Insert", 3},
                   {"Format", 4}, {"Tools", 5}, {"Window and Help", 6}, {"All Commands", 8}};

// A missing item gives 0, which the fill methods take as "no particular command to select".
int32_t CommandOf(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toInt() : 0; }

}  // namespace

// Paints in three stages: background, elided text, then the glyph box where one is wanted. It
// changes the painter's pen and does not put it back, so a caller that still needs its own pen
// must save the painter first, as the delegate does.
void DrawCommandListItem(QPainter& painter, const QRect& r, int32_t command, const QString& text, bool selected,
                         const QPalette& palette, const TToolbarButtonImages& images) {
  // With r.left() at 0 the box covers x 2 to 24. QRect::right() is the last pixel inside, hence
  // the + 1 below, and with 3 pixels of space the text starts at 28.
  const QRect glyph(r.left() + 2, r.top() + 1, 23, 22);
  const bool separator = command == kToolbarSeparator;
  // Commands from 200000 up share a single glyph, looked up under 1000000000. The separator is
  // excluded first, so its number can't make it pass for one of them.
  const bool value = command >= 200000 && !separator;
  painter.fillRect(r, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
  const int textLeft = glyph.right() + 1 + 3;
  const QFontMetrics metrics(painter.font());
  const QString shown = metrics.elidedText(text, Qt::ElideRight, r.right() - textLeft - 2);
  painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
  painter.drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (separator) return;
  const int index = images.IndexOfCommand(value ? 1000000000 : command);
  // For an ordinary command an index of 0 or less means no glyph, and the entry stays plain text.
  // Value commands and "Unknown command" get the box regardless, with image 0 when the lookup gave
  // a negative index.
  const bool wanted = value || index > 0 || text == "Unknown command";
  if (!wanted) return;
  // A raised box around the glyph.
  painter.fillRect(glyph, palette.color(QPalette::Button));
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(glyph.topLeft(), glyph.topRight());
  painter.drawLine(glyph.topLeft(), glyph.bottomLeft());
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
  painter.drawLine(glyph.topRight(), glyph.bottomRight());
  const QImage image = images.Image(std::max(0, index));
  // Centres a 16 x 16 image in the 23 x 22 box: (23 - 16) / 2 and (22 - 16) / 2 both give 3 pixels
  // of margin at the left and top.
  painter.drawImage(glyph.left() + (glyph.width() - 16) / 2, glyph.top() + (glyph.height() - 16) / 2, image);
}

void TCommandListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setFont(option.font);
  DrawCommandListItem(*painter, option.rect, index.data(Qt::UserRole).toInt(), index.data(Qt::DisplayRole).toString(),
                      option.state & QStyle::State_Selected, option.palette, Images);
  painter->restore();
}

// The height is fixed whatever the font, because the drop position, the marker and the drag
// scrolling all convert between rows and pixels with kItemHeight.
QSize TCommandListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
}

// Qt's own drop indicator is off since paintEvent draws a marker instead. Uniform item sizes match
// the delegate's fixed row height.
TCommandListBox::TCommandListBox(QWidget* parent, bool panel) : QListWidget(parent), Panel(panel) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// Probes a point just inside the top left corner. indexAt gives row -1 where there is no entry,
// and the clamp turns that into 0, so callers get a usable row even for an empty list.
int TCommandListBox::TopIndex() const { return count() > 0 ? std::max(0, indexAt(QPoint(2, 1)).row()) : 0; }

int TCommandListBox::DropPosition(int y) const {
  return CommandListDropPosition(count(), TopIndex(), y, TCommandListDelegate::kItemHeight);
}

// Replaces the base class's version, which would itself remove the dragged row after a move. Here
// the row goes or stays as the dialog's Dropped handler decides, through the settings copy and a
// refill.
void TCommandListBox::startDrag(Qt::DropActions) {
  QListWidgetItem* item = currentItem();
  if (!item) return;
  auto* data = new QMimeData;
  // The payload is the row and a word for the list, such as "3 panel". Accepts reads just the
  // number and finds the source list through the event.
  data->setData(kMimeType, QByteArray::number(row(item)) + (Panel ? " panel" : " available"));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // exec returns when the drag has ended, so the flag spans the whole drag and the dialog's scroll
  // timer can test it. The marker is cleared afterwards whichever way the drag ended.
  Dragging = true;
  drag->exec(Qt::MoveAction);
  Dragging = false;
  Marker = -1;
  viewport()->update();
}

// Shared by the move and drop events, so both judge a position alike. The three output arguments
// are meaningful only when it returns true; on an early refusal some of them are left as the
// caller set them.
bool TCommandListBox::Accepts(const QDropEvent& event, TCommandListBox*& source, int& index, int& position) const {
  if (!event.mimeData()->hasFormat(kMimeType)) return false;
  // A drag from another program has no source widget here, and one from another window is refused
  // too, since its row number would refer to a different list.
  source = qobject_cast<TCommandListBox*>(event.source());
  if (!source || source->window() != window()) return false;
  index = event.mimeData()->data(kMimeType).split(' ').value(0).toInt();
  position = DropPosition(event.position().toPoint().y());
  // Without a CanDrop handler the list refuses all drops.
  return CanDrop && CanDrop(*source, index, position);
}

void TCommandListBox::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TCommandListBox::dragMoveEvent(QDragMoveEvent* event) {
  TCommandListBox* source = nullptr;
  int index = 0, position = 0;
  const bool ok = Accepts(*event, source, index, position);
  if (ok) event->acceptProposedAction();
  else event->ignore();
  // Only the panel list shows a marker: its order matters, while a drop on the available list
  // simply removes the command from the panel. Comparing with the old marker avoids a repaint on
  // each mouse move.
  const int marker = ok && Panel ? position : -1;
  if (marker != Marker) {
    Marker = marker;
    viewport()->update();
  }
}

void TCommandListBox::dragLeaveEvent(QDragLeaveEvent* event) {
  Marker = -1;
  viewport()->update();
  QListWidget::dragLeaveEvent(event);
}

void TCommandListBox::dropEvent(QDropEvent* event) {
  TCommandListBox* source = nullptr;
  int index = 0, position = 0;
  // The marker goes before the check, so a refused drop doesn't leave it on screen.
  Marker = -1;
  viewport()->update();
  if (!Accepts(*event, source, index, position)) return event->ignore();
  event->setDropAction(Qt::MoveAction);
  event->accept();
  if (Dropped) Dropped(*source, index, position);
}

void TCommandListBox::paintEvent(QPaintEvent* event) {
  // The entries are painted first so that the bar lies on top of them.
  QListWidget::paintEvent(event);
  if (Marker < 0) return;
  // The drop-position marker: a bar between two entries.
  QPainter painter(viewport());
  const int top = count() > 0 ? std::max(0, indexAt(QPoint(2, 1)).row()) : 0;
  // Marker counts from the start of the list, so the first visible row is subtracted. With Marker
  // 5 and top 2, y is 3 * 24 = 72 and the bar covers 71 to 73, across the border between two rows.
  const int y = (Marker - top) * TCommandListDelegate::kItemHeight;
  painter.fillRect(QRect(0, y - 1, viewport()->width(), 3), Qt::black);
}

// Builds the controls, connects them and then fills them. EventsOn is still false during all this,
// so setting the tab and the combo boxes doesn't run their handlers before the lists are ready.
TCustomizeToolbarsForm::TCustomizeToolbarsForm(TToolbarManager& manager, QWidget* parent)
    : QDialog(parent),
      Manager(manager),
      Commands(manager.Commands()),
      Editing(manager.Settings()),
      Opening(manager.Settings()) {
  setObjectName("CustomizeToolbarForm");
  setWindowTitle("Toolbars");
  // Both copies get the address of the manager's own set state. The tab handler relies on it: it
  // switches the set on the manager alone and then refills the lists from Editing.
  Editing.SetSetState(&manager.SetState());
  Opening.SetSetState(&manager.SetState());
  auto* column = new QVBoxLayout(this);
  Sets = new QTabBar(this);
  Sets->addTab("Main set of commands");
  Sets->addTab("Alternative set of commands");
  column->addWidget(Sets);
  auto* lists = new QHBoxLayout;
  column->addLayout(lists);
  auto* commandsGroup = new QGroupBox("Commands", this);
  auto* commandsColumn = new QVBoxLayout(commandsGroup);
  CategoryBox = new QComboBox(commandsGroup);
  CategoryBox->setObjectName("CommandCategoryComboBox");
  for (const auto& category : kCategories) CategoryBox->addItem(category.Name, category.Category);
  Available = new TCommandListBox(commandsGroup, false);
  Available->setObjectName("AvailableCommandListBox");
  commandsColumn->addWidget(CategoryBox);
  commandsColumn->addWidget(Available);
  lists->addWidget(commandsGroup, 1);
  auto* middle = new QVBoxLayout;
  auto* add = new QPushButton(">>", this);
  add->setObjectName("AddCommandBtn");
  RemoveButton = new QPushButton("<<", this);
  RemoveButton->setObjectName("RemoveCommandBtn");
  middle->addStretch();
  middle->addWidget(add);
  middle->addWidget(RemoveButton);
  middle->addStretch();
  lists->addLayout(middle);
  auto* panelsGroup = new QGroupBox("Panels", this);
  auto* panelsGrid = new QGridLayout(panelsGroup);
  PanelBox = new QComboBox(panelsGroup);
  PanelBox->setObjectName("PanelComboBox");
  for (int i = 0; i < 4; ++i) PanelBox->addItem(ToolbarDisplayName(i));
  PanelCommands = new TCommandListBox(panelsGroup, true);
  // Above or below the panel list, a drag scrolls it.
  auto* dragScroll = new QTimer(this);
  dragScroll->setInterval(200);
  // The timer runs as long as the dialog exists, and its ticks do nothing unless one of the lists
  // has a drag under way.
  connect(dragScroll, &QTimer::timeout, this, [this] {
    if (Available->DragUnderway() || PanelCommands->DragUnderway()) DragScrollStep(QCursor::pos());
  });
  dragScroll->start();
  PanelCommands->setObjectName("PanelCommandListBox");
  auto* up = new QPushButton(QString::fromUtf8("\u2191"), panelsGroup);
  up->setObjectName("UpBtn");
  auto* down = new QPushButton(QString::fromUtf8("\u2193"), panelsGroup);
  down->setObjectName("DownBtn");
  panelsGrid->addWidget(PanelBox, 0, 0);
  panelsGrid->addWidget(PanelCommands, 1, 0, 3, 1);
  panelsGrid->addWidget(up, 1, 1);
  panelsGrid->addWidget(down, 2, 1);
  lists->addWidget(panelsGroup, 1);
  HotKeys = new QCheckBox("Show &hot keys in toolbar hints", this);
  HotKeys->setObjectName("ShowHotKeyChkBx");
  column->addWidget(HotKeys);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  auto makeButton = [&](const char* text, const char* name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    buttons->addWidget(button);
    return button;
  };
  QPushButton* apply = makeButton("A&pply", "ApplyBtn");
  QPushButton* reset = makeButton("&Reset to Default", "ResetBtn");
  QPushButton* save = makeButton("&Save to File...", "SaveToFileBtn");
  QPushButton* load = makeButton("&Load From File...", "LoadFromFileBtn");
  QPushButton* ok = makeButton("OK", "OKBtn");
  QPushButton* cancel = makeButton("Cancel", "CancelBtn");
  ok->setDefault(true);

  // One delegate serves both lists. A view doesn't take ownership of its delegate, so the dialog
  // is made the parent and deletes it.
  const TCommandListDelegate* delegate = new TCommandListDelegate(manager.Images(), this);
  Available->setItemDelegate(const_cast<TCommandListDelegate*>(delegate));
  PanelCommands->setItemDelegate(const_cast<TCommandListDelegate*>(delegate));
  // Drops: onto the panel list from either list, onto the available list from the panel list.
  PanelCommands->CanDrop = [this](TCommandListBox& source, int index, int position) {
    if (&source == PanelCommands && PanelCommands->count() == 0) return false;
    return PanelDropAllowed(&source == PanelCommands, index, position);
  };
  PanelCommands->Dropped = [this](TCommandListBox& source, int index, int position) {
    DropOnPanel(&source == PanelCommands, index, position);
  };
  Available->CanDrop = [this](TCommandListBox& source, int, int) { return &source == PanelCommands && PanelCommands->count() > 0; };
  // Dropping on the available list means removal. The dragged row is made current first because
  // RemoveCommand works on the current row; the drop position plays no part.
  Available->Dropped = [this](TCommandListBox&, int index, int) {
    PanelCommands->setCurrentRow(index);
    RemoveCommand();
  };

  connect(Sets, &QTabBar::currentChanged, this, [this](int tab) {
    if (!EventsOn) return;
    // The set is switched only when the tab and the manager disagree, because SwitchCommandSet
    // takes no target and a needless call would not leave the set as the tab shows it.
    if ((tab == 1) != Manager.SetState().Alternative) Manager.SwitchCommandSet();
    EventsOn = false;
    FillAvailable(CommandOf(Available->currentItem()));
    FillPanel(0);
    EventsOn = true;
  });
  connect(CategoryBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (EventsOn) SetCategory(CategoryBox->itemData(index).toInt());
  });
  connect(PanelBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (EventsOn) SetPanel(index);
  });
  connect(add, &QPushButton::clicked, this, [this] { AddCommand(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveCommand(); });
  connect(up, &QPushButton::clicked, this, [this] { MoveUp(); });
  connect(down, &QPushButton::clicked, this, [this] { MoveDown(); });
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(reset, &QPushButton::clicked, this, [this] { ResetToDefault(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveToFile(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadFromFile(); });
  connect(ok, &QPushButton::clicked, this, [this] { AcceptChanges(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelChanges(); });

  Sets->setCurrentIndex(Manager.SetState().Alternative ? 1 : 0);
  // The remembered panel comes from outside the dialog, so a value other than 0 to 3 falls back to
  // the first panel.
  const int remembered = Manager.RememberedCustomizePanel;
  Panel = remembered >= 0 && remembered < 4 ? remembered : 0;
  PanelBox->setCurrentIndex(Panel);
  FillAvailable(0);
  FillPanel(0);
  HotKeys->setChecked(Editing.ShowHotKeys);
  // From here on the handlers react to the user. This must stay after the fills above.
  EventsOn = true;
  Available->setFocus();
  resize(640, 440);
}

// Returns a reference into Editing, so the callers' insertions, removals and swaps change the
// settings copy directly. The list boxes don't follow by themselves; FillPanel has to come after.
TToolbarCommandList& TCustomizeToolbarsForm::PanelCommandList() { return Editing.ActiveCommands(Panel); }

void TCustomizeToolbarsForm::SetCategory(int category) {
  Category = category;
  FillAvailable(0);
}

// Both lists are refilled because the available list leaves out what the chosen panel already
// holds. The selected available command is passed on so that a rebuilt list can select it again.
void TCustomizeToolbarsForm::SetPanel(int panel) {
  if (panel < 0 || panel > 3) return;
  Panel = panel;
  FillAvailable(CommandOf(Available->currentItem()));
  FillPanel(0);
}

// Lists the category's commands that are not yet on the current panel, with the separator on top.
// `select` counts only when the list is rebuilt; a command that isn't found leaves the separator
// selected.
void TCustomizeToolbarsForm::FillAvailable(int32_t select) {
  // The old value is put back at the end instead of true, so a caller that has switched the events
  // off itself, such as Apply, keeps them off.
  const bool was = EventsOn;
  EventsOn = false;
  for (int i = 0; i < CategoryBox->count(); ++i)
    if (CategoryBox->itemData(i).toInt() == Category) CategoryBox->setCurrentIndex(i);
  // The list is asked for by bit mask, one bit for each category: Insert, number 3, gives 1 << 3 =
  // 8. Number 8 is no bit of its own but stands for bits 0 to 6 together, 0x7F.
  const uint16_t set = Category == 8 ? 0x7F : static_cast<uint16_t>(1u << Category);
  std::vector<TCommandManager::TCategoryItem> items = Commands.ListCategoryCommands(set);
  if (Category == 8)
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
  const TToolbarCommandList& panel = PanelCommandList();
  std::erase_if(items, [&](const auto& item) { return std::find(panel.begin(), panel.end(), item.Command) != panel.end(); });
  // Added after the filtering, so the separator stays on offer even if the panel has one already.
  // AddCommandAt depends on it being row 0.
  items.insert(items.begin(), {"Separator", kToolbarSeparator});
  // With an unchanged number of entries the items are rewritten in place, which keeps the current
  // row and the scroll position. Otherwise the list is cleared and built anew.
  if (Available->count() == static_cast<int>(items.size())) {
    for (int i = 0; i < Available->count(); ++i) {
      Available->item(i)->setText(QString::fromStdString(items[static_cast<size_t>(i)].Text));
      Available->item(i)->setData(Qt::UserRole, items[static_cast<size_t>(i)].Command);
    }
  } else {
    Available->clear();
    int chosen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      auto* item = new QListWidgetItem(QString::fromStdString(items[i].Text), Available);
      item->setData(Qt::UserRole, items[i].Command);
      if (items[i].Command == select) chosen = static_cast<int>(i);
    }
    Available->setCurrentRow(chosen);
  }
  EventsOn = was;
}

// Shows the current panel's list. A valid selectIndex wins over `select`, and is needed where a
// panel holds several separators, which a command number can't tell apart.
void TCustomizeToolbarsForm::FillPanel(int32_t select, int selectIndex) {
  const bool was = EventsOn;
  EventsOn = false;
  PanelBox->setCurrentIndex(Panel);
  const TToolbarCommandList& panel = PanelCommandList();
  auto textOf = [this](int32_t command) {
    return QString::fromStdString(command == kToolbarSeparator ? std::string("Separator")
                                                               : Commands.GetCommandHint(command));
  };
  // As in FillAvailable, an equal count is rewritten in place. This is the usual way after a move
  // up or down, where the order changes but not the size.
  if (PanelCommands->count() == static_cast<int>(panel.size())) {
    for (int i = 0; i < PanelCommands->count(); ++i) {
      PanelCommands->item(i)->setText(textOf(panel[static_cast<size_t>(i)]));
      PanelCommands->item(i)->setData(Qt::UserRole, panel[static_cast<size_t>(i)]);
    }
  } else {
    PanelCommands->clear();
    int chosen = 0;
    for (size_t i = 0; i < panel.size(); ++i) {
      auto* item = new QListWidgetItem(textOf(panel[i]), PanelCommands);
      item->setData(Qt::UserRole, panel[i]);
      if (panel[i] == select && chosen == 0) chosen = static_cast<int>(i);
    }
    // An empty panel has no current row. RemoveCommand tests for this, and the remove button is
    // disabled below as well.
    PanelCommands->setCurrentRow(panel.empty() ? -1 : chosen);
  }
  if (selectIndex >= 0 && selectIndex < PanelCommands->count()) PanelCommands->setCurrentRow(selectIndex);
  RemoveButton->setEnabled(!panel.empty());
  EventsOn = was;
}

// The new command goes before the current panel entry. Without a current row, -1 is clamped to 0
// and it goes to the front.
void TCustomizeToolbarsForm::AddCommand() {
  const int count = static_cast<int>(PanelCommandList().size());
  AddCommandAt(count == 0 ? 0 : std::clamp(PanelCommands->currentRow(), 0, count));
}

void TCustomizeToolbarsForm::AddCommandAt(int at) {
  const int availableRow = Available->currentRow();
  if (availableRow < 0) return;
  // Read before the refill below, which replaces the items and moves the selection.
  const int32_t c = CommandOf(Available->currentItem());
  TToolbarCommandList& panel = PanelCommandList();
  at = std::clamp(at, 0, static_cast<int>(panel.size()));
  panel.insert(panel.begin() + at, c);
  // Row 0 is the separator, which can be added again and again, so the available list needs no
  // refill. Any other command disappears from it once it is on the panel. Of rows 0 to 5, adding
  // row 2 selects old row 3, adding row 5 selects old row 4.
  if (availableRow > 0) {
    // The neighbour stays selected: the next entry, or the previous at the end.
    const int neighbour = availableRow + 1 < Available->count() ? availableRow + 1 : availableRow - 1;
    FillAvailable(CommandOf(Available->item(neighbour)));
  }
  FillPanel(c, at);
  SetChanged();
}

// The removed command is handed to FillAvailable, which can select it where the current category
// lists it again.
void TCustomizeToolbarsForm::RemoveCommand() {
  const int row = PanelCommands->currentRow();
  TToolbarCommandList& panel = PanelCommandList();
  if (row < 0 || row >= static_cast<int>(panel.size())) return;
  const int32_t c = panel[static_cast<size_t>(row)];
  panel.erase(panel.begin() + row);
  // The selection stays at the same row, or moves to the new last one. Of five entries, removing
  // row 2 leaves row 2 current, removing row 4 leaves row 3, and removing a sole entry gives -1.
  const int next = panel.empty() ? -1 : std::min(row, static_cast<int>(panel.size()) - 1);
  FillAvailable(c);
  FillPanel(0, next);
  SetChanged();
}

void TCustomizeToolbarsForm::MoveUp() {
  const int row = PanelCommands->currentRow();
  TToolbarCommandList& panel = PanelCommandList();
  // The first entry can't go further up, and the test also covers -1 for no current row. The
  // selection then follows the moved entry, so repeated clicks carry it along.
  if (row <= 0 || row >= static_cast<int>(panel.size())) return;
  std::swap(panel[static_cast<size_t>(row)], panel[static_cast<size_t>(row - 1)]);
  FillPanel(0, row - 1);
  SetChanged();
}

void TCustomizeToolbarsForm::MoveDown() {
  const int row = PanelCommands->currentRow();
  TToolbarCommandList& panel = PanelCommandList();
  if (row < 0 || row + 1 >= static_cast<int>(panel.size())) return;
  std::swap(panel[static_cast<size_t>(row)], panel[static_cast<size_t>(row + 1)]);
  FillPanel(0, row + 1);
  SetChanged();
}

// `position` names the gap before the entry of that number, counted with the dragged entry still
// in place. A drop from the available list becomes an ordinary addition at that gap.
void TCustomizeToolbarsForm::DropOnPanel(bool fromPanel, int sourceIndex, int position) {
  TToolbarCommandList& panel = PanelCommandList();
  if (!fromPanel) {
    Available->setCurrentRow(sourceIndex);
    AddCommandAt(position);
    return;
  }
  if (sourceIndex < 0 || sourceIndex >= static_cast<int>(panel.size()) || !PanelDropAllowed(true, sourceIndex, position)) return;
  const int32_t c = panel[static_cast<size_t>(sourceIndex)];
  panel.erase(panel.begin() + sourceIndex);
  // Taking the entry out shifts later gaps down by one. Moving A to position 3 in A B C D leaves B
  // C D, the position becomes 2, and the result is B C A D.
  if (sourceIndex < position) --position;
  panel.insert(panel.begin() + position, c);
  FillPanel(0, position);
  SetChanged();
}

// The manager's settings must be assigned before the toolbars are built from them. Applied tells
// reject that there is something to undo, and that Opening has to be applied again.
void TCustomizeToolbarsForm::Apply() {
  Manager.Settings().Assign(Editing);
  Applied = true;
  PendingChanges = false;
  Manager.BuildToolbars();
  Manager.UpdateAllToolbars();
  Manager.RepaintToolbars();
  // Copied back so that the dialog goes on with what the manager holds after the rebuild. The tab
  // and both lists are then brought into line with the events off.
  Editing.Assign(Manager.Settings());
  const bool was = EventsOn;
  EventsOn = false;
  Sets->setCurrentIndex(Manager.SetState().Alternative ? 1 : 0);
  FillAvailable(CommandOf(Available->currentItem()));
  FillPanel(0, PanelCommands->currentRow());
  EventsOn = was;
}

// Takes effect on the toolbars at once, not on OK; a later Cancel still brings the opening state
// back. The check box is set afterwards because AcceptChanges compares it with Editing.
void TCustomizeToolbarsForm::ResetToDefault() {
  const bool was = EventsOn;
  EventsOn = false;
  Editing.SetDefaults();
  Apply();
  HotKeys->setChecked(Editing.ShowHotKeys);
  EventsOn = was;
}

void TCustomizeToolbarsForm::AcceptChanges() {
  // The check box is compared before its value is stored, since afterwards the two would be equal
  // and a change of the box alone would go unnoticed.
  PendingChanges = PendingChanges || HotKeys->isChecked() != Editing.ShowHotKeys;
  Editing.ShowHotKeys = HotKeys->isChecked();
  if (PendingChanges) Apply();
  // Depends on Applied, not on PendingChanges: after Apply followed directly by OK nothing is
  // pending, yet the settings have changed and must be marked.
  if (Applied) Manager.Settings().Changed = true;
  Manager.RememberedCustomizePanel = Panel;
  accept();
}

void TCustomizeToolbarsForm::DragScrollStep(QPoint globalCursor) {
  QWidget* view = PanelCommands->viewport();
  const QPoint at = view->mapFromGlobal(globalCursor);
  // Scrolling needs the mouse within the list's width. Its height isn't tested here, because y
  // above or below the view is exactly what DragScrollTopIndex turns into a new first row.
  if (at.x() < 0 || at.x() >= view->width() || PanelCommands->count() == 0) return;
  const int top = PanelCommands->TopIndex();
  const int wanted = DragScrollTopIndex(PanelCommands->count(), top, at.y(), view->height(), TCommandListDelegate::kItemHeight);
  if (wanted != top) PanelCommands->scrollToItem(PanelCommands->item(wanted), QAbstractItemView::PositionAtTop);
}

void TCustomizeToolbarsForm::reject() {
  if (Applied) {
    // Restoring goes through Apply, so the toolbars are rebuilt from Opening. Apply sets Applied
    // again, which is why it is cleared after the call. Without an earlier Apply the pending edits
    // are just dropped with the dialog.
    Editing.Assign(Opening);
    Apply();
    Applied = false;
  }
  QDialog::reject();
}

// Writes Editing, so list changes not yet applied are in the file. An empty name means the user
// gave up, and a failure is shown as a warning while the dialog stays open.
void TCustomizeToolbarsForm::SaveToFile() {
  const std::string name = AskFileName ? AskFileName(true, "My Settings.qts")
                                       : QFileDialog::getSaveFileName(this, "Save Toolbar Settings", "My Settings.qts",
                                                                      "Toolbar Settings (*.qts)")
                                             .toStdString();
  if (name.empty()) return;
  try {
    Editing.SaveToFile(name);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
  }
}

void TCustomizeToolbarsForm::LoadFromFile() {
  const std::string name =
      AskFileName ? AskFileName(false, "")
                  : QFileDialog::getOpenFileName(this, "Load Toolbar Settings ", QString(),
                                                 "Toolbar Settings (*.qts);;All Files (*)")
                        .toStdString();
  if (name.empty()) return;
  try {
    Editing.LoadFromFile(name);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
    // A failed load leaves before Apply, so the toolbars keep their present state. A successful
    // one is applied immediately.
    return;
  }
  Apply();
}

// Holds the manager in its neutral state while the dialog is open. The inner block destroys the
// form, which refers to the manager, before that state ends.
bool ShowCustomizeToolbarsDialog(TToolbarManager& manager, QWidget* parent) {
  manager.SetNeutral(true);
  bool ok = false;
  {
    TCustomizeToolbarsForm form(manager, parent);
    ok = form.exec() == QDialog::Accepted;
  }
  manager.SetNeutral(false);
  return ok;
}

}  // namespace tavelmir
