/*
 * Builds the toolbars as rows of Qt widgets, keeps them in step with the state of the commands,
 * and turns clicks and typed values into command calls. BuildToolbars lays out each shown toolbar
 * and FillRow makes its controls; row 0 is docked in the frame, further rows go to an overflow
 * window. Each control carries its command number in the "tavelmirCommand" property, by which
 * updating and searching find it. ClicksOn is off while code changes controls, so their handlers
 * do nothing then. SetFrame has to supply the window and dock before anything can be built.
 */
#include "commandbars/ToolbarManager.h"

#include "commandbars/CustomizeToolbarsForm.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/HotKeyManager.h"
#include "dialogs/FormatItemDelegate.h"
#include "dialogs/FormatSamples.h"
#include "commandbars/pickers/GridPopup.h"
#include "commandbars/pickers/ToolbarPickers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QAbstractItemView>
#include <QToolButton>
#include <algorithm>

#include "shell/core/CommandNumbers.h"

#include "dialogs/FormatPaletteCommands.h"
#include "document/model/Document.h"
#include "document/model/SpellMarks.h"
#include "document/painting/PagePaintColors.h"
#include "foundation/text/Languages.h"
#include "platform/drawing/ImageCanvas.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/CodePages.h"
#include "platform/KeyboardLayouts.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/StringListEditForm.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/InsertCommands.h"
#include "shell/core/commands/EditCommands.h"
#include "shell/core/commands/MenuBinding.h"
#include "dialogs/core/FormatPalette.h"
#include "shell/core/DocumentHistories.h"
#include "commandbars/core/GoToNumbers.h"
#include "editing/FileInsertion.h"
#include "editing/fields/FieldOperations.h"
#include "formats/files/FormatTable.h"
#include "foundation/FileRoutines.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/ui/BrowseStringListForm.h"
#include "foundation/text/DateTimeFormats.h"
#include "commandbars/core/ToolbarValues.h"

namespace tavelmir {

namespace {

// The first manager constructed, until its destructor runs; null otherwise, so the free functions
// below check it.
TToolbarManager* gManager = nullptr;

// An item of a drop-down (an empty caption: a separator, and null), the default in bold.
QAction* AddMenuItem(QMenu& menu, const std::string& caption, bool isDefault) {
  if (caption.empty()) {
    menu.addSeparator();
    return nullptr;
  }
  QAction* action = menu.addAction(QString::fromStdString(caption));
  if (isDefault) {
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
  }
  return action;
}

// The mouse tool of the format brush.
constexpr int kFormatBrushTool = 2;
// A colour bar whose colour is not set: the button's face.
constexpr int kNoColour = static_cast<int>(0x80000000);

// Picture format index 13: the reader the file's extension names.
constexpr uint8_t kPictureReaderOfExtension = 13;

// The commands whose buttons ToolButtonClick puts down at once when clicked.
constexpr int32_t kAlignAndSpacing[] = {9080, 9082, 9081, 9083, 9180, 9200, 9220};

}  // namespace

TToolbarManager* ToolbarManager() { return gManager; }

QIcon ToolbarGlyph(int32_t command, const QIcon& otherwise) {
  // Index 0 is the plain page that stands for a missing glyph, so it yields to the caller's icon
  // as -1 does.
  if (!gManager || gManager->Images().IndexOfCommand(command) <= 0) return otherwise;
  return gManager->Images().Icon(command);
}

void UseCommandListDrawing(QAbstractItemView& list) {
  // The list becomes the delegate's parent and deletes it. Without a manager the list keeps the
  // delegate it has.
  if (gManager) list.setItemDelegate(new TCommandListDelegate(gManager->Images(), &list));
}

// A button of a row: its command, and the mixed state and colour bar we paint.
class TToolbarButton final : public QToolButton {
 public:
  TToolbarButton(QWidget* parent, int32_t command) : QToolButton(parent), Command(command) {
    // A click must not take the keyboard focus away from the document.
    setFocusPolicy(Qt::NoFocus);
    setProperty("tavelmirCommand", command);
  }
  int32_t Command;
  bool Mixed = false;
  int ColourIndex = -1;  // the colour bar of Highlight and Font Color
  QColor BrushFrame;     // with the format brush: what it does to this attribute

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    QRect r = rect();
    // The colour bar moves one pixel right and down while the button is pressed or checked.
    if (isDown() || isChecked()) r.translate(1, 1);
    if (Mixed) {
      // Neither on nor off: the face dithered, as a mixed check box.
      painter.fillRect(rect().adjusted(1, 1, -1, -1), QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    }
    if (ColourIndex >= 0) {
      // The bar is measured from the height alone, so a menu arrow that widens the button does not
      // stretch it. With h = 21 it spans x 3 to 17 and y 14 to 17: 15 pixels wide, 4 high.
      const int h = r.height();
      const QRect bar(QPoint(r.left() + h / 7, r.top() + 2 * h / 3),
                      QPoint(r.left() + h - h / 7 - 1, r.top() + 2 * h / 3 + h / 5 - 1));
      painter.fillRect(bar, ColourIndex == kNoColour ? palette().color(QPalette::Button)
                                                      : ToolbarColour(ColourIndex, Command == 704 ? QColor(Qt::white) : QColor(Qt::black)));
    }
    if (BrushFrame.isValid()) {
      // Two nested one-pixel rectangles make a frame two pixels thick. drawRect covers one pixel
      // more than the width and height, hence the extra -1 at the right and bottom.
      painter.setPen(BrushFrame);
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
      painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
  }
};

// A value box of a row: typed values, or (font colour, underline kind)
// fixed items drawn as swatches and samples.
class TToolbarCombo final : public TAdvComboBox {
 public:
  TToolbarCombo(QWidget* parent, TToolbarManager& manager, int32_t command)
      : TAdvComboBox(parent), Manager(manager), Command(command) {
    setProperty("tavelmirCommand", command);
    setMaxVisibleItems(25);
    // The box takes the focus by a click but is skipped by the Tab key.
    setFocusPolicy(Qt::ClickFocus);
    if (command == cmd::FONTCOLORVALUE || command == cmd::UNDERLINEVALUE) {
      setEditable(false);
      if (command == cmd::FONTCOLORVALUE) FillColourList(*this);
      else FillUnderlineList(*this);
      setMaxVisibleItems(25);
      ExtraListWidth = command == cmd::FONTCOLORVALUE ? 35 : 10;
    } else {
      setEditable(true);
      // Return must not add the typed text to the list.
      setInsertPolicy(QComboBox::NoInsert);
      // What is typed stays as typed: "50" is not completed to "500%".
      setCompleter(nullptr);
    }
    // A choice from the list, by mouse or keys; the list's closing alone may
    // come before the new index is set (Return) or cancel (Esc).
    connect(this, &QComboBox::activated, this, [this](int index) {
      Chose = true;
      // Applied as a list choice, so the item's stored value counts rather than its text. Ignored
      // while the manager itself is changing controls.
      if (index >= 0 && Manager.ClicksEnabled()) Manager.ComboBoxApply(*this, Command, true);
    });
    // A list closed without a choice (Esc, a click elsewhere) gives the keys
    // back to the document, as Esc in the box does.
    connect(this, &TAdvComboBox::CloseUp, this, [this] {
      Chose = false;
      // The decision waits for the event loop: activated may arrive after the list has closed and
      // then sets Chose in time. If the box is deleted first, the queued call is dropped with it.
      QMetaObject::invokeMethod(this, [this] {
        if (!Chose) Manager.ComboBoxEscape();
      }, Qt::QueuedConnection);
    });
  }
  TToolbarManager& Manager;
  int32_t Command;
  int ExtraListWidth = 12;
  bool Chose = false;  // the list last closed with a choice

  // The list as wide as its widest item and the extra room, never narrower than the box.
  void showPopup() override {
    const QFontMetrics metrics(window()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    if (itemDelegate() && !isEditable())
      for (int i = 0; i < count(); ++i)
        widest = std::max(widest, itemDelegate()->sizeHint(QStyleOptionViewItem(), model()->index(i, 0)).width());
    // With 30 items, the widest 60 pixels, the usual 12 extra and a scroll bar of 16, the list
    // asks for 88 pixels; a box 100 wide raises that to 100.
    int width = widest + ExtraListWidth;
    if (count() > maxVisibleItems()) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view()->setMinimumWidth(std::max(width, this->width()));
    TAdvComboBox::showPopup();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (isEditable()) return TAdvComboBox::paintEvent(event);
    // The frame and arrow of the style, the current item as the list draws it.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws just the frame and arrow; the delegate
    // paints the item over them below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // No current item, as for a mixed value, leaves the field blank.
    if (currentIndex() < 0) return;
    QStyleOptionViewItem item;
    item.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    item.palette = palette();
    item.font = font();
    item.state = QStyle::State_Enabled;
    // Keeps the delegate's painting from running over the arrow and frame.
    painter.setClipRect(item.rect);
    itemDelegate()->paint(&painter, item, model()->index(currentIndex(), 0));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // An editable box has its text parsed as typed; a box of fixed items counts as a list
      // choice. The event ends here and does not reach the combo box's own handling.
      Manager.ComboBoxApply(*this, Command, !isEditable());
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      // Back to the document, unless the box lies in an overflow window just opened.
      Manager.ComboBoxEscape();
      event->accept();
      return;
    }
    TAdvComboBox::keyPressEvent(event);
  }
};

// A row of one toolbar: docked in the frame (row 0) or in the overflow window.
class TToolbarRow final : public QWidget {
 public:
  TToolbarRow(QWidget* parent, TToolbarManager& manager, int toolbar, int index)
      : QWidget(parent), Manager(manager), Toolbar(toolbar), Index(index) {
    setObjectName(QString("Toolbar%1Row%2").arg(toolbar).arg(index));
    setAutoFillBackground(true);
  }
  void Clear() {
    // Deletes at once rather than later, so a search by command right after a rebuild cannot meet
    // an old control. Direct children suffice: a panel takes its value box with it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  }
  TToolbarManager& Manager;
  int Toolbar;
  int Index;
  std::function<void(QPoint)> ContextMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (ContextMenu) ContextMenu(event->globalPos());
  }
};

// What does not fit the docked row: further rows in a window that drops
// from the more button and closes on a click elsewhere or Esc.
class TToolbarOverflowWindow final : public QFrame {
 public:
  TToolbarOverflowWindow(QWidget* parent, int toolbar) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), Toolbar(toolbar) {
    setObjectName(QString("ToolbarOverflow%1").arg(toolbar));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    Customize = new QPushButton(this);
    Customize->setFlat(true);
    Customize->setFocusPolicy(Qt::NoFocus);
  }
  int Toolbar;
  QPushButton* Customize;
  QPointer<QToolButton> More;

 protected:
  // However the window was closed, the more button comes up again here. The pointer is guarded
  // because a rebuild may have deleted the button meanwhile.
  void hideEvent(QHideEvent* event) override {
    if (More) More->setChecked(false);
    More = nullptr;
    QFrame::hideEvent(event);
  }
};

// Widths of the frame's font and the glyph list.
class TQtToolbarMeasure final : public TToolbarMeasure {
 public:
  TQtToolbarMeasure(TToolbarManager& manager, const QFontMetrics& metrics) : Manager(manager), Metrics(metrics) {}
  bool HasGlyph(int32_t command) const override { return command != 0 && Manager.Images().IndexOfCommand(command) > 0; }
  int CaptionWidth(int32_t command) const override {
    const std::string caption = Manager.Commands().GetCommandCaption(command);
    // -1 tells the layout that the command has no caption to show, which also holds when its hint
    // is empty.
    if (caption.empty() || Manager.Commands().GetCommandHint(command, false, false, true).empty()) return -1;
    return Metrics.horizontalAdvance(QString::fromStdString(caption));
  }

 private:
  TToolbarManager& Manager;
  // Held by reference: the metrics must outlive this object, as the two locals in BuildToolbar do.
  const QFontMetrics& Metrics;
};

// Attaches the set state, then loads the toolbars from the settings file or falls back to the
// built-in ones, and starts listening for keys. No widgets are made yet; that waits for SetFrame
// and BuildToolbars.
TToolbarManager::TToolbarManager(TCommandManager& commands, TToolbarSettings& settings, TToolbarSetState& set, TSetup setup)
    : Commands_(commands), Settings_(settings), Set(set), Setup(std::move(setup)) {
  Settings_.SetSetState(&Set);
  bool loaded = false;
  if (!Setup.DontLoadSettings && !Setup.FileName.empty()) {
    try {
      // Opening the file first tells a missing file, which is normal and leads to the defaults,
      // from one that fails while being read.
      if (FILE* probe = std::fopen(Setup.FileName.c_str(), "rb")) {
        std::fclose(probe);
        Settings_.LoadFromFile(Setup.FileName);
        // Reached just when loading did not throw, so a file that breaks off halfway also ends in
        // SetDefaults.
        loaded = true;
      }
    } catch (const std::exception&) {
      loaded = false;  // an unreadable file: the built-in toolbars
    }
  }
  if (!loaded) Settings_.SetDefaults();
  Clock.start();
  // Installed on the application, the filter sees keys for whichever widget has the focus;
  // eventFilter needs that to notice Ctrl pressed twice.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  ClicksOn = true;
  if (!gManager) gManager = this;
}

// Gives up the global pointer first, then deletes the widgets and saves changed settings. Rows and
// windows are guarded pointers: those the frame window has already destroyed are null, and
// deleting null does nothing.
TToolbarManager::~TToolbarManager() {
  if (gManager == this) gManager = nullptr;
  for (auto& rows : Rows)
    for (auto& row : rows) delete row.data();
  for (auto& window : Overflows) delete window.data();
  // Written back just when something changed and the setup permits it; Changed is cleared after
  // the save succeeded.
  if (Settings_.Changed && !Setup.DontSaveSettings && !Setup.FileName.empty()) {
    try {
      Settings_.SaveToFile(Setup.FileName);
      Settings_.Changed = false;
    } catch (const std::exception&) {
      // At exit there is no one left to tell; the old file is kept.
    }
  }
}

void TToolbarManager::SetFrame(TFrame frame) { Frame = std::move(frame); }

const TToolbarButtonImages& TToolbarManager::Images() {
  // The images are made at first use, and the same object serves later calls.
  if (!ImageStore) ImageStore = std::make_unique<TToolbarButtonImages>();
  return *ImageStore;
}

// Callers pass lambdas that hold locals by reference, so a Guarded function must run fn before it
// returns and not keep it for later.
void TToolbarManager::Run(const std::function<void()>& fn) {
  if (Frame.Guarded) Frame.Guarded(fn);
  else fn();
}

bool TToolbarManager::IsToolbarShown(int toolbar) const { return tavelmir::IsToolbarShown(Settings_, toolbar); }

// Adds up the docked rows; rows in overflow windows take no room in the frame. Two shown toolbars
// of 26 pixels give 52.
int TToolbarManager::GetToolbarsHeight() const {
  int height = 0;
  for (const auto& rows : Rows)
    if (!rows.empty() && rows[0]) height += rows[0]->height();
  return height;
}

// Returns the toolbar's overflow window, making it at first use or again when Qt destroyed it with
// its parent. The Customize button gets its text and handler just once, at creation. Needs
// Frame.Window.
TToolbarOverflowWindow& TToolbarManager::Overflow(int toolbar) {
  QPointer<TToolbarOverflowWindow>& window = Overflows[static_cast<size_t>(toolbar)];
  if (!window) {
    window = new TToolbarOverflowWindow(Frame.Window, toolbar);
    window->Customize->setText(QString::fromStdString(Commands_.GetCommandHint(6220, false, false, true)));
    connect(window->Customize, &QPushButton::clicked, this, [this, toolbar] { OverflowCustomizeClick(toolbar); });
  }
  return *window;
}

void TToolbarManager::BuildToolbars() {
  // Does nothing before the frame has a window and a dock, and refuses to start again from inside
  // a running build.
  if (!Frame.Window || !Frame.Dock || Building) return;
  Building = true;
  // The set state is brought up to date first, because the settings use it to tell which toolbars
  // show and which commands are active.
  Set.DisplayMode = Frame.InPreview && Frame.InPreview() ? 1 : 0;
  Set.FullScreen = Frame.FullScreen && Frame.FullScreen();
  // The rebuild deletes the old controls, among them a value box that may hold the focus, so the
  // focus goes to the document beforehand.
  if (Frame.FocusDocument) Frame.FocusDocument();
  Frame.Window->setUpdatesEnabled(false);
  int counter = 0;
  for (int i = 0; i < kToolbarCount; ++i) BuildToolbar(i, counter);
  // The docked rows in the order of the toolbars.
  for (const auto& rows : Rows)
    if (!rows.empty() && rows[0]) Frame.Dock->removeWidget(rows[0]);
  for (const auto& rows : Rows)
    if (!rows.empty() && rows[0]) {
      // The rows were taken out of the dock before this loop, so adding them one after another
      // restores the toolbar order even when a middle toolbar has just got its row.
      Frame.Dock->addWidget(rows[0]);
      rows[0]->show();
    }
  Frame.Window->setUpdatesEnabled(true);
  // Must be cleared before the update, which returns at once while a build is running.
  Building = false;
  UpdateAllToolbars();
  if (OnBuilt) OnBuilt();
}

// Brings one toolbar's rows in line with its layout. Row widgets are kept and refilled where
// possible; a hidden toolbar loses them. rowCounter grows by one for each row filled.
void TToolbarManager::BuildToolbar(int toolbar, int& rowCounter) {
  auto& rows = Rows[static_cast<size_t>(toolbar)];
  if (!IsToolbarShown(toolbar)) {
    for (auto& row : rows) delete row.data();
    rows.clear();
    return;
  }
  const bool large = Settings_.LargeButtons;
  const QFontMetrics metrics(Frame.Window->font());
  TQtToolbarMeasure measure(*this, metrics);
  TToolbarLayoutParams params;
  // The docked row has the window's width less 12 pixels. An overflow row gets a quarter of the
  // screen's width, so 480 pixels on a screen of 1920, or 256 when no screen is known.
  params.FirstRowWidth = Frame.Window->width() - 12;
  const QScreen* screen = Frame.Window->screen() ? Frame.Window->screen() : QGuiApplication::primaryScreen();
  params.OverflowRowWidth = screen ? screen->geometry().width() / 4 : 256;
  params.LargeButtons = large;
  params.DropDownMenus = Settings_.DropDownMenus;
  const std::vector<TToolbarRowLayout> layout = LayoutToolbarRows(Settings_.ActiveCommands(toolbar), params, measure);
  const int height = ToolbarButtonHeight(large);
  // Rows the new layout no longer needs go from the end, so the remaining indexes still match the
  // layout.
  while (rows.size() > layout.size()) {
    delete rows.back().data();
    rows.pop_back();
  }
  int top = 2;
  for (size_t q = 0; q < layout.size(); ++q) {
    const bool first = q == 0;
    // A row is made when the list is too short or when its widget has been destroyed from outside.
    // Row 0 belongs to the frame window, later ones to the overflow window.
    if (q >= rows.size() || !rows[q]) {
      QWidget* parent = first ? Frame.Window : static_cast<QWidget*>(&Overflow(toolbar));
      auto* row = new TToolbarRow(parent, *this, toolbar, static_cast<int>(q));
      row->ContextMenu = [this](QPoint at) {
        if (QMenu* menu = Frame.PopupMenu ? Frame.PopupMenu("TLBAR") : nullptr) menu->popup(at);
      };
      if (q < rows.size()) rows[q] = row;
      else rows.push_back(row);
    }
    TToolbarRow& row = *rows[q];
    // Reused rows still hold the controls of the previous build.
    row.Clear();
    row.setFixedHeight(height);
    if (!first) {
      row.setGeometry(2, top, params.OverflowRowWidth, height);
      top += height;
    }
    FillRow(row, toolbar, layout[q], first);
    ++rowCounter;
  }
  if (layout.size() > 1) {
    TToolbarOverflowWindow& window = Overflow(toolbar);
    // The button lies 4 pixels below the last row and is 17 high, with 4 more beneath it, hence
    // top + 25. Two overflow rows of 26 pixels end at top = 54: the button starts at 58 and the
    // window is 79 high.
    window.Customize->setGeometry(2, top + 4, params.OverflowRowWidth, 17);
    window.resize(params.OverflowRowWidth + 6, top + 25);
    // Marks the rows as shown within their window; they become visible when MoreButtonClick opens
    // it.
    for (size_t q = 1; q < rows.size(); ++q) rows[q]->show();
  }
}

// Makes one control per layout item at the place the layout computed. The command property has to
// sit on the row's direct child, because the update and the search look no deeper.
void TToolbarManager::FillRow(TToolbarRow& row, int toolbar, const TToolbarRowLayout& layout, bool first) {
  const bool large = Settings_.LargeButtons;
  const int height = ToolbarButtonHeight(large);
  const QSize glyph = large ? QSize(32, 32) : QSize(16, 16);
  for (const TToolbarItem& item : layout.Items) {
    const int32_t c = item.Command;
    const QString hint = QString::fromStdString(
        c == kMoreButtonsCommand ? std::string("More buttons") : Commands_.GetCommandHint(c, Settings_.ShowHotKeys));
    switch (item.Kind) {
      case TToolbarItemKind::Separator: {
        auto* line = new QFrame(&row);
        line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        line->setGeometry(item.Left + 2, 2, 2, height - 4);
        line->setProperty("tavelmirCommand", c);
        line->show();
        break;
      }
      case TToolbarItemKind::ComboBox: {
        // A value box sits in a panel as wide as the layout item. The panel is the row's direct
        // child and so the control that is found and enabled; the box is looked up inside it.
        auto* panel = new QWidget(&row);
        panel->setProperty("tavelmirCommand", c);
        panel->setGeometry(item.Left, 0, item.Width, height);
        auto* box = new TToolbarCombo(panel, *this, c);
        box->setObjectName(QString("ToolbarCombo%1").arg(c));
        box->setToolTip(hint);
        // The box is never taller than the row and is centred in it: a box of 22 in a row of 26
        // starts at y = 2.
        const int boxHeight = std::min(height, box->sizeHint().height());
        box->setGeometry(5, (height - boxHeight) / 2, ToolbarComboWidth(c), boxHeight);
        if (c == 206100) {
          for (const TZoomItem& zoom : ZoomBoxItems()) box->addItem(QString::fromStdString(zoom.Text));
        } else if (c == 212200) {
          // The item shows points but stores half points, the unit of the character format: 12 is
          // stored as 24.
          for (int32_t points : FontSizeBoxPoints()) box->addItem(QString::number(points), points * 2);
        } else if (c == 212100) {
          for (const TFontNameItem& font : FontManager().FillFontNames(TFontListScope::FavoritesFirstThenAll))
            box->addItem(QString::fromStdString(font.Name));
        }
        // The size preview is as high as 18 list rows plus 4 pixels, so the items must already be
        // in the box when a row is measured: 18 * 17 + 4 = 310.
        if (c == cmd::STYLEVALUE || c == cmd::FONTVALUE || c == cmd::FONTSIZEVALUE) {
          // The preview beside the dropped list; it goes with the box.
          const QSize size = c == cmd::STYLEVALUE  ? QSize(200, 30)
                             : c == cmd::FONTVALUE ? QSize(230, 50)
                                                   : QSize(120, 18 * box->view()->sizeHintForRow(0) + 4);
          auto* preview = new TComboBoxHint(
              box, [this, box, c](QPainter& painter, const QRect& area, int index) { PaintComboPreview(painter, area, *box, c, index); },
              size.height(), size.width());
          preview->setObjectName(QString("ToolbarPreview%1").arg(c));
          // Asked through a function, so a change of the setting takes effect without a rebuild.
          preview->Enabled = [this] { return Settings_.ComboBoxHints; };
          // At once, not later: its painting asks the manager, which may go with the rows.
          connect(box, &QObject::destroyed, preview, [preview] { delete preview; });
        }
        panel->show();
        break;
      }
      default: {
        auto* button = new TToolbarButton(&row, c);
        button->setObjectName(QString("ToolbarButton%1").arg(c));
        button->setToolTip(hint);
        button->setAutoRaise(Settings_.FlatButtons);
        button->setIconSize(glyph);
        // For these two kinds the item is the space and the button just its right end: with a
        // right edge at 300 and a button width of 20 it starts at 280.
        const bool hosted = item.Kind == TToolbarItemKind::Switch || item.Kind == TToolbarItemKind::More;
        const int width = hosted ? item.ButtonWidth : item.Width;
        button->setGeometry(hosted ? item.Right() - width : item.Left, 0, width, height);
        if (item.Kind == TToolbarItemKind::More) {
          button->setArrowType(Qt::NoArrow);
          button->setText(QString::fromUtf8("\u00BB"));
          button->setCheckable(true);
          connect(button, &QToolButton::clicked, this, [this, toolbar] { Run([&] { MoreButtonClick(toolbar); }); });
        } else {
          if (item.Kind == TToolbarItemKind::TextButton) {
            button->setText(QString::fromStdString(Commands_.GetCommandCaption(c)));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
          } else {
            button->setIcon(Images().Icon(c, large));
          }
          // Command 12150 gets its menu even when drop-down menus are switched off.
          if (item.Kind == TToolbarItemKind::DropDown || (c == 12150 && !Settings_.DropDownMenus)) {
            auto* menu = new QMenu(button);
            // The menu is filled anew at each opening, so it reflects the document and histories
            // of that moment. The button is its parent, which FillMenu uses to find the button's
            // place on the screen.
            connect(menu, &QMenu::aboutToShow, this, [this, menu, c] { Run([&] { FillMenu(*menu, c); }); });
            button->setMenu(menu);
            // Splits the button: a click on its face runs the command, the arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
          }
          if (c == cmd::HIGHLIGHT || c == cmd::FONTCOLOR) button->ColourIndex = ButtonColour(c);
          connect(button, &QToolButton::clicked, this, [this, button, c] { Run([&] { ToolButtonClick(*button, c); }); });
        }
        button->show();
        break;
      }
    }
  }
  if (first) {
    // Lets the frame window become narrower than the row's present content.
    row.setMinimumWidth(0);
  }
}

// Fills a button's drop-down just before it opens. Most of the commands tested here build their
// own content and return; the insert and find commands put their history first and go on to the
// resource menus at the end. Where nothing can be offered, a disabled "(Empty)" item stands in.
void TToolbarManager::FillMenu(QMenu& menu, int32_t command) {
  NotifyEvent(ProgramEvent::ToolbarDropDownMenuDrop);
  // Deletes the actions this menu owns; actions borrowed from a resource menu are just taken out
  // and live on there.
  menu.clear();
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  if (command == cmd::HIGHLIGHT || command == cmd::FONTCOLOR || command == cmd::UNDERLINECOLOR) {
    FillColourPicker(menu, command == cmd::HIGHLIGHT, CurrentColour(command), AutomaticColour(command),
                     [this, command](int32_t colour) { Run([&] { ChooseColour(command, colour); }); });
    return;
  }
  if (command == cmd::UNDERLINE) {
    const int32_t kind = document ? ShownCharFormat(*document)[csUnderline] : -1;
    FillUnderlinePicker(
        menu, kind, CurrentColour(cmd::UNDERLINECOLOR), AutomaticColour(cmd::UNDERLINECOLOR),
        [this](int32_t chosen) {
          Run([&] { Commands_.ExecuteWithArgument(cmd::UNDERLINEVALUE, chosen); });
        },
        [this](int32_t colour) { Run([&] { ChooseColour(cmd::UNDERLINECOLOR, colour); }); });
    return;
  }
  if (command == cmd::COLUMNS) {
    if (!document) return void(menu.addAction("(Empty)")->setEnabled(false));
    TPageParams page;
    document->GetCaretPageParams(page);
    TSectionParams current;
    document->GetSelectionColumns(current);
    FillColumnsPicker(menu, page, current.LineBetween, [this](const TSectionParams& preset) {
      Run([&] {
        // The active document is asked for again when the choice is made, not remembered from the
        // filling, since it may have changed in between. The other handlers below do the same.
        if (TDocument* target = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr) ApplyToolbarColumns(*target, preset);
      });
    });
    return;
  }
  if (command == cmd::FORMATBYTEMPLATE) {
    TFormatPaletteCommands* palette = FormatPaletteCommands();
    // A missing palette counts as floating, so the palette pointer is used below just when it is
    // not null.
    const bool floating = !palette || palette->FloatingEnabled();
    const QMenu* commands = Frame.PopupMenu ? Frame.PopupMenu("FMTPAL") : nullptr;
    // The resource menu is never opened itself here, so the signal its handlers wait for is sent
    // by hand to bring its items up to date.
    if (commands) emit const_cast<QMenu*>(commands)->aboutToShow();
    QWidget* button = qobject_cast<QWidget*>(menu.parent());
    const int bottom = button ? button->mapToGlobal(QPoint(0, button->height())).y() : 0;
    const QScreen* screen = button && button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    FillFormatBrushPicker(menu, floating ? nullptr : &palette->Palette(), commands, bottom,
                          screen ? screen->geometry().height() : 768, [this](int32_t entry) {
                            Run([&] {
                              if (TFormatPaletteCommands* p = FormatPaletteCommands()) p->ApplyEntry(entry);
                              if (Frame.UpdateInterface) Frame.UpdateInterface();
                              RepaintToolbars();
                            });
                          });
    return;
  }
  if (command == cmd::LANGUAGE || command == cmd::DEFAULTLANGUAGE) {
    const QMenu* commands = Frame.PopupMenu ? Frame.PopupMenu("LNGHIST") : nullptr;
    if (commands) emit const_cast<QMenu*>(commands)->aboutToShow();
    FillLanguagePicker(menu, GetLanguageManager().History, commands, [this, command](int32_t language) {
      Run([&] {
        if (TDocument* target = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr)
          ApplyToolbarLanguage(*target, language, command == cmd::DEFAULTLANGUAGE);
        if (Frame.UpdateInterface) Frame.UpdateInterface();
      });
    }, [](int32_t language) { return SpellMarkServices().HasSystemForLanguage(language); },
                       Images().Image(Images().IndexOfCommand(cmd::SPELLCHECK)));
    return;
  }
  if (command == cmd::PASTE) {
    for (const TPasteMenuItem& item : PasteMenuItems(ClipboardManager())) {
      QAction* action = AddMenuItem(menu, item.Caption, item.Default);
      if (!action) continue;
      // The tag has two meanings: for a clip it is the position in the clipboard history,
      // otherwise the paste format that goes to the command.
      const int32_t tag = item.Tag;
      if (item.Clip)
        connect(action, &QAction::triggered, this, [this, tag] {
          Run([&] { ClipboardManager().PasteHistoryItem(static_cast<size_t>(tag), [this] { Commands_.Execute(cmd::PASTE); }); });
        });
      else
        connect(action, &QAction::triggered, this,
                [this, tag] { Run([&] { Commands_.ExecuteWithArgument(cmd::PASTEFORMATVALUE, tag); }); });
    }
    if (menu.actions().isEmpty()) menu.addAction("(Empty)")->setEnabled(false);
    return;
  }
  if (command == cmd::QUICKDATE || command == cmd::QUICKTIME) {
    const int32_t language = document ? DocumentCaretLanguage(*document) : kDefaultLanguage;
    TOptions* options = ProgramOptions();
    TDateTimeFormatInfo fallback(language);
    // Without program options a local default serves. It is used just during the filling, so the
    // reference does not outlive it.
    TDateTimeFormatInfo& info = options ? options->DateTime : fallback;
    std::vector<TGridItem> items;
    QFont bold = menu.font();
    bold.setBold(true);
    for (const TDateTimeMenuItem& entry : DateTimeMenuItems(info.GetLanguageInfo(language), command == cmd::QUICKDATE,
                                                            TDateTimeValue::Now())) {
      TGridItem item;
      item.Caption = QString::fromStdString(entry.Caption);
      item.Tag = entry.Tag;
      item.Default = entry.Default;
      item.NewColumn = entry.NewColumn;
      // The default entry is painted bold, so it is measured in bold too; measured in the plain
      // font it could be cut.
      const QFontMetrics metrics(entry.Default ? bold : menu.font());
      // The 24 pixels match the 20 left and 4 right of the text when it is painted: a caption of
      // 80 gives a cell of 104. Cells are at least 20 high.
      item.Size = QSize(metrics.horizontalAdvance(item.Caption) + 24, std::max(20, metrics.height() + 6));
      const int32_t tag = entry.Tag;
      item.Chosen = [this, tag] { Run([&] { Commands_.Execute(tag); }); };
      items.push_back(std::move(item));
    }
    if (items.empty()) return void(menu.addAction("(Empty)")->setEnabled(false));
    const QPalette palette = menu.palette();
    // The painter keeps its own copies of palette and font, because it runs after this method has
    // returned.
    AddGridToMenu(menu)->SetItems(std::move(items), [palette, bold](QPainter& painter, const QRect& cell,
                                                                    const TGridItem& item, bool hot) {
      PaintPlainCell(painter, cell, palette, hot);
      if (item.Default) painter.setFont(bold);
      painter.setPen(palette.color(hot ? QPalette::HighlightedText : QPalette::Text));
      painter.drawText(cell.adjusted(20, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, item.Caption);
    });
    return;
  }
  if (command == cmd::BOOKMARKS) {
    if (!document) return void(menu.addAction("(Empty)")->setEnabled(false));
    document->RebuildFieldIndex();
    const std::vector<std::string> names = GoToBookmarkNames(*document, false);
    if (names.empty()) return void(menu.addAction("(Empty)")->setEnabled(false));
    // The names browse in a list of their own below the button, not in a menu.
    auto* button = qobject_cast<QWidget*>(menu.parent());
    const QPoint below = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    // This runs while the menu is about to show, so hiding it now would come too early; the queued
    // call hides it once it is open.
    QMetaObject::invokeMethod(&menu, [&menu] { menu.hide(); }, Qt::QueuedConnection);
    ShowStringListBrowser(names, below, [this, names](int32_t index) {
      Run([&] {
        TDocument* target = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
        // The list was fixed when the menu opened, so the index is checked against that copy, and
        // the bookmark is then sought by name in the document active now.
        if (target && index >= 0 && index < static_cast<int32_t>(names.size()))
          GoToBookmark(*target, names[static_cast<size_t>(index)], true);
      });
    });
    return;
  }
  if (command == cmd::INSERTPICTURE || command == cmd::INSERTFILE) {
    const bool pictures = command == cmd::INSERTPICTURE;
    const std::vector<std::string>& files =
        DocumentHistories().List(pictures ? THistory::InsertPictureFiles : THistory::InsertDocFiles).Items;
    // The two commands differ when the history is empty: a file menu ends here, a picture menu
    // still gets the resource's commands.
    if (!pictures && files.empty()) return void(menu.addAction("(Empty)")->setEnabled(false));
    const QFontMetrics metrics(menu.font());
    for (const std::string& file : files) {
      // The path is shortened to 300 pixels in the menu's font for display; the handler keeps the
      // full path.
      const std::string shown = ShortenPathForDisplay(
          file, true, [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); }, 300);
      QAction* action = menu.addAction(QString::fromStdString(EscapeMenuCaption(shown)));
      connect(action, &QAction::triggered, this, [this, file, pictures] {
        Run([&] {
          TDocument* target = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
          if (!target) return;
          if (pictures) InsertPictureFile(*target, file, kPictureReaderOfExtension);
          else InsertDocumentFile(*target, file, kDetectFormat);
        });
      });
    }
    if (!files.empty()) menu.addSeparator();
    // The resource's commands follow.
  }
  if (command == cmd::FINDNEXT || command == cmd::REPLACENEXT) {
    const bool replace = command == cmd::REPLACENEXT;
    const TFrame::TSearchHistory history = Frame.SearchHistory ? Frame.SearchHistory(replace) : TFrame::TSearchHistory{};
    if (history.Entries.empty()) return void(menu.addAction("(Empty)")->setEnabled(false));
    for (const std::string& text : history.Entries) {
      QAction* action = AddMenuItem(menu, EscapeMenuCaption(text), text == history.Current);
      connect(action, &QAction::triggered, this, [this, text, replace] {
        Run([&] {
          if (Frame.SearchWith) Frame.SearchWith(text, replace);
        });
      });
    }
    menu.addSeparator();
    // The resource's commands follow.
  }
  if (command == cmd::KEYLAYOUT) {
    TLayoutManager& layouts = LayoutManager();
    // The layouts are read anew first, so names and current index below describe the same state.
    layouts.Refresh();
    std::vector<std::string> names;
    for (const TLayout& layout : layouts.Layouts) names.push_back(layout.Name);
    for (const TLayoutMenuItem& item : LayoutConversionItems(names, layouts.CurrentIndex)) {
      QAction* action = AddMenuItem(menu, item.Caption, item.Default);
      if (!action) continue;
      const int32_t tag = item.Tag;
      connect(action, &QAction::triggered, this, [this, tag] {
        // The tag packs two numbers, the first times 256 plus the second: 258 comes apart as 258 /
        // 256 = 1 and 258 % 256 = 2.
        Run([&] { Commands_.ExecuteWithArgument(cmd::CONVERTLAYOUTSVALUE, TLayoutConversionValue{2, tag / 256, tag % 256}); });
      });
    }
    if (menu.actions().isEmpty()) menu.addAction("(Empty)")->setEnabled(false);
    return;
  }
  // The command menus of the menu resources.
  const char* resource = nullptr;
  switch (command) {
    case cmd::NEWDOC: resource = "NEW"; break;
    case cmd::OPENDOC: resource = "OPEN"; break;
    case cmd::SAVEDOCAS: resource = "SAVEDOCAS"; break;
    case cmd::EMAILDOC: resource = "EMAIL"; break;
    case cmd::ADDTOFAVORITES: resource = "FAVORITES"; break;
    case cmd::INSERTSYMBOL: resource = "SYMBOL"; break;
    case cmd::INSERTPICTURE: resource = "INSPIC"; break;
    case cmd::INSERTFILE: resource = "INSFILE"; break;
    case cmd::FINDNEXT: resource = "FIND"; break;
    case cmd::REPLACENEXT: resource = "REPLACE"; break;
    case cmd::INVERTCAPITALS: resource = "CASE"; break;
    default: break;
  }
  QMenu* source = resource && Frame.PopupMenu ? Frame.PopupMenu(resource) : nullptr;
  if (source) {
    emit source->aboutToShow();  // its states brought up to date
    // The same action objects are added, not copies, so their states and handlers are those of the
    // resource menu, which keeps owning them.
    for (QAction* action : source->actions()) menu.addAction(action);
  }
  if (menu.actions().isEmpty()) menu.addAction("(Empty)")->setEnabled(false);
}

// The colour for a button's bar: the brush's own font colour while the format brush is on,
// otherwise the one kept in the program options, or 0 without options.
int TToolbarManager::ButtonColour(int32_t command) const {
  if (command == cmd::FONTCOLOR && BrushMode()) return Commands_.Environment().BrushCharFormatSlot(csColor);
  const TOptions* options = ProgramOptions();
  if (!options) return 0;
  return command == cmd::HIGHLIGHT ? options->Internal.Highlight_Color : options->Internal.Font_Color;
}

// While the format brush is on, the toolbars show what the brush carries instead of the format at
// the caret, so the readers of character formats go through here.
TCharFormat TToolbarManager::ShownCharFormat(TDocument& document) const {
  return BrushMode() ? CharFormatClipboard().Format : CurrentCharFormat(document);
}

bool TToolbarManager::BrushMode() const { return Commands_.Environment().MouseToolMode() == kFormatBrushTool; }

// An invalid colour means no frame, which the button's painting tests. For an on/off command in
// brush mode, a button that is down gives red, one that is up blue, and a mixed one cyan.
QColor TToolbarManager::BrushFrameColour(int32_t command, bool down, bool mixed) const {
  if (NeutralFlag || !BrushMode() || !IsFormattingToolbarCommand(command)) return {};
  // Cyan: the brush leaves the attribute alone; red: it sets it; blue: it clears it.
  const QColor cyan(0, 255, 255), red(255, 0, 0), blue(0, 0, 255);
  const TCommandEnvironment& environment = Commands_.Environment();
  switch (command) {
    case cmd::FORMATBYTEMPLATE: return cyan;
    // The colour commands are judged by the brush's slot rather than by the button being down: an
    // unset slot leaves the attribute alone.
    case cmd::FONTCOLOR: return environment.BrushCharFormatSlot(csColor) == FormatSlotUnset ? cyan : red;
    case cmd::UNDERLINECOLOR: return environment.BrushCharFormatSlot(csUnderlineColor) == FormatSlotUnset ? cyan : red;
    default: break;
  }
  if (mixed || command == cmd::PARFORMAT || command == cmd::FONTFORMAT) return cyan;
  return down ? red : blue;
}

std::string TToolbarManager::ButtonHint(int32_t command) {
  if (command == cmd::UNDO || command == cmd::REDO) {
    // As the Edit menu names it: the operation, and the hot key.
    const bool undo = command == cmd::UNDO;
    TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
    const std::string name = document ? (undo ? UndoOperationName(*document) : RedoOperationName(*document)) : std::string();
    std::string caption = UndoRedoCaption(undo, Commands_.IsCommandEnabled(command), name);
    // The key follows a tab, as in a menu caption, because MenuCaptionToHint takes the text in
    // that form.
    if (const std::string key = Commands_.KeyTextOf(command); !key.empty()) caption += "\t" + key;
    return MenuCaptionToHint(caption);
  }
  std::string hint = Commands_.GetCommandHint(command, Settings_.ShowHotKeys);
  if (command == cmd::FORMATBYTEMPLATE) {
    // The palette entry the text at the caret is formatted as.
    TFormatPaletteCommands* palette = FormatPaletteCommands();
    TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
    if (palette && document) {
      TFormatPalette& entries = palette->Palette();
      const int32_t entry = entries.FindMatchingEntry(CurrentCharFormat(*document), true);
      // Just an entry above 0 is named, on a second line in brackets; otherwise the plain hint
      // stays.
      if (entry > 0) hint = Commands_.GetCommandHint(command) + "\n(" + entries.Entry(entry).Name + ")";
    }
  }
  return hint;
}

// An underline colour is not kept in the options, so it is read from the shown format; -1 stands
// for no document.
int32_t TToolbarManager::CurrentColour(int32_t command) const {
  if (command != cmd::UNDERLINECOLOR) return ButtonColour(command);
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  return document ? ShownCharFormat(*document)[csUnderlineColor] : -1;
}

// The colour that automatic stands for: the page background for highlighting, the automatic text
// colour for the font, and for an underline the shown text's own colour when there is a document.
QColor TToolbarManager::AutomaticColour(int32_t command) const {
  if (command == cmd::HIGHLIGHT) return ToQColor(SchemeColor(sePageBackground));
  const QColor text = ToQColor(SchemeColor(seAutoText));
  if (command != cmd::UNDERLINECOLOR) return text;
  // An automatic underline takes the colour of the text.
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  return document ? ToolbarColour(ShownCharFormat(*document)[csColor], text) : text;
}

// Applies a colour picked from a menu along one of three paths: an underline colour goes to the
// document, a font colour in brush mode goes into the brush, and any other is stored as the
// button's colour and then used.
void TToolbarManager::ChooseColour(int32_t command, int32_t colour) {
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  if (command == cmd::UNDERLINECOLOR) {
    ApplyToolbarUnderlineColor(Commands_, document, colour);
  } else if (command == cmd::FONTCOLOR && BrushMode()) {
    Commands_.ExecuteWithArgument(cmd::FONTCOLORVALUE, colour);  // the brush carries it
  } else {
    // The colour the button keeps; a selection takes it at once, else the
    // button's tool (highlighter or font colour) is switched on.
    if (TOptions* options = ProgramOptions())
      (command == cmd::HIGHLIGHT ? options->Internal.Highlight_Color : options->Internal.Font_Color) = colour;
    // The commands run here take no colour argument, so the choice has to be in the options before
    // they are executed.
    if (document && document->HasSelection())
      Commands_.Execute(command == cmd::HIGHLIGHT ? cmd::APPLYHIGHLIGHTCOLOR : cmd::APPLYFONTCOLOR);
    else
      Commands_.Execute(command);
  }
  // Makes the buttons read their bar colour again.
  RepaintToolbars();
}

// Runs a button's command unless the manager is busy changing controls. The focus returns to the
// document first, so the command does not run with a value box still holding it.
void TToolbarManager::ToolButtonClick(QWidget& control, int32_t command) {
  if (!ClicksOn) return;
  auto* button = qobject_cast<QToolButton*>(&control);
  if (button && std::find(std::begin(kAlignAndSpacing), std::end(kAlignAndSpacing), command) != std::end(kAlignAndSpacing) &&
      !button->isChecked()) {
    // Puts the button down before the command runs, without waiting for the next update. ClicksOn
    // is off meanwhile, so the change of state is not taken for another click.
    ClicksOn = false;
    button->setCheckable(true);
    button->setChecked(true);
    ClicksOn = true;
  }
  if (Frame.FocusDocument) Frame.FocusDocument();
  Commands_.Execute(command);
}

// Opens the toolbar's overflow window below its more button. DropDownToolbarItem calls it too,
// without a click, when the wanted control lies in an overflow row.
void TToolbarManager::MoreButtonClick(int toolbar) {
  auto& rows = Rows[static_cast<size_t>(toolbar)];
  if (rows.empty() || !rows[0]) return;
  QToolButton* more = rows[0]->findChild<QToolButton*>(QString("ToolbarButton%1").arg(kMoreButtonsCommand));
  TToolbarOverflowWindow& window = Overflow(toolbar);
  window.More = more;
  if (more) {
    // Set explicitly, because a click toggles a checkable button and a call from code does not
    // touch it; hiding the window clears it again.
    more->setChecked(true);
    // The right edges line up, 2 pixels below the button: with the button's right edge at 800 and
    // a window 300 wide, the window starts at x = 500.
    const QPoint corner = more->mapToGlobal(QPoint(more->width(), more->height() + 2));
    window.move(corner.x() - window.width(), corner.y());
  }
  // Set before the window shows: while it is on, CloseOverflowWindows leaves the window open and
  // ComboBoxEscape does not move the focus to the document.
  KeepOverflow = true;
  window.show();
}

void TToolbarManager::OverflowCustomizeClick(int toolbar) {
  RememberedCustomizePanel = toolbar;
  // The popup goes before the command runs, since an open Qt popup keeps the mouse to itself.
  Overflow(toolbar).hide();
  Run([&] { Commands_.Execute(cmd::CUSTOMIZETOOLBARS); });
}

void TToolbarManager::CloseOverflowWindows() {
  if (KeepOverflow) return;
  for (auto& window : Overflows)
    if (window && window->isVisible()) window->hide();
}

// Changes between the normal and the alternative commands. The flag has to change before the
// rebuild, which lays out the active set, and the Ctrl detector starts afresh so that old key
// presses do not count towards the next switch.
void TToolbarManager::SwitchCommandSet() {
  Set.Alternative = !Set.Alternative;
  CtrlTwice.Reset();
  NotifyEvent(ProgramEvent::SwitchToolbarCmdSet);
  BuildToolbars();
  if (Frame.UpdateInterface) Frame.UpdateInterface();
}

// In the neutral state the buttons show as enabled, neither down nor mixed, and without brush
// frames; the update applies that at once, and the same call with false brings the real states
// back.
void TToolbarManager::SetNeutral(bool neutral) {
  NeutralFlag = neutral;
  UpdateAllToolbars();
}

void TToolbarManager::UpdateAllToolbars() {
  // Rows may be half filled during a build; BuildToolbars updates them itself when it is done.
  if (Building) return;
  for (int i = 0; i < kToolbarCount; ++i)
    if (!Rows[static_cast<size_t>(i)].empty()) UpdateToolbarButtons(i);
}

// Brings the controls of one toolbar in line with their commands, writing a property just when it
// differs to save repaints. ClicksOn is put back to its former value, not simply to true, because
// a caller may have switched it off itself.
void TToolbarManager::UpdateToolbarButtons(int toolbar) {
  const bool wasOn = ClicksOn;
  ClicksOn = false;
  for (const auto& row : Rows[static_cast<size_t>(toolbar)]) {
    if (!row) continue;
    for (QWidget* control : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      const int32_t c = control->property("tavelmirCommand").toInt();
      // These are parts of the layout rather than commands with a state of their own.
      if (c <= 0 || c == kSwitchToolbarsCommand || c == kToolbarSeparator || c == kMoreButtonsCommand) continue;
      // The number tells the kind of control: below 200000 a button, from there to 299999 a value
      // box, such as 206100. Higher numbers get just their enabled state here.
      if (c < 200000) {
        if (auto* button = dynamic_cast<TToolbarButton*>(control)) {
          const TCheckState state = Commands_.GetCheckState(c);
          const bool down = state == csChecked && !NeutralFlag;
          // A button becomes checkable the first time it has to be down and stays so; until then a
          // click cannot toggle it.
          if (down && !button->isCheckable()) button->setCheckable(true);
          if (button->isCheckable() && button->isChecked() != down) button->setChecked(down);
          const bool mixed = !down && state == csMixed && !NeutralFlag;
          if (mixed != button->Mixed) {
            button->Mixed = mixed;
            button->update();
          }
          const QColor frame = BrushFrameColour(c, down, mixed);
          if (frame != button->BrushFrame) {
            button->BrushFrame = frame;
            button->update();
          }
          if (c == cmd::FORMATBYTEMPLATE || c == cmd::UNDO || c == cmd::REDO) {
            const QString hint = QString::fromStdString(ButtonHint(c));
            if (button->toolTip() != hint) button->setToolTip(hint);
          }
        }
      } else if (c < 300000) {
        if (auto* box = control->findChild<TToolbarCombo*>()) {
          // The order matters: the brush colouring looks at whether the box shows a value, so the
          // value comes first.
          RefreshCombo(*box, c);
          PaintBrushCombo(*box, c);
        }
      }
      const bool enabled = NeutralFlag || Commands_.IsCommandEnabled(c);
      if (control->isEnabled() != enabled) control->setEnabled(enabled);
    }
  }
  ClicksOn = wasOn;
}

// Redraws the controls after a colour change. Buttons with a bar read their colour again first; -1
// marks a button without one and is left alone.
void TToolbarManager::RepaintToolbars() {
  for (const auto& rows : Rows)
    for (const auto& row : rows)
      if (row) {
        // Searches all levels, unlike the update, so that the value boxes inside their panels are
        // redrawn too.
        for (QWidget* child : row->findChildren<QWidget*>()) {
          if (auto* button = dynamic_cast<TToolbarButton*>(child); button && button->ColourIndex >= 0)
            button->ColourIndex = ButtonColour(button->Command);
          child->update();
        }
        row->update();
      }
}

// Shows the value at the caret, or the brush's, in a value box. The text stays empty for mixed
// values and without a document, which also clears what the box showed before.
void TToolbarManager::RefreshCombo(QWidget& widget, int32_t command) {
  auto& box = static_cast<TToolbarCombo&>(widget);
  // The user's typing and an open list are left alone.
  if (box.hasFocus() || (box.lineEdit() && box.lineEdit()->hasFocus()) || box.DroppedDown()) return;
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  QString text;
  if (document) {
    switch (command) {
      case cmd::ZOOMVALUE: text = QString("%1%").arg(document->Zoom); break;
      case cmd::FONTVALUE: {
        const int32_t font = ShownCharFormat(*document)[csFont];
        if (font != kMixed) text = QString::fromStdString(FontManager().GetFaceName(font));
        break;
      }
      case cmd::FONTSIZEVALUE: {
        const int32_t size = ShownCharFormat(*document)[csSize];
        if (size != kMixed && size > 0) text = QString::fromStdString(FontSizeText(size));
        break;
      }
      case cmd::STYLEVALUE: {
        auto names = document->StyleList().FillNames();
        if (box.count() != static_cast<int>(names.size())) {
          const QSignalBlocker block(&box);
          box.clear();
          // Sorted by name for the user; each item keeps the style's index as its data, from which
          // the preview finds the style.
          std::sort(names.begin(), names.end());
          for (const auto& [name, index] : names) box.addItem(QString::fromStdString(name), index);
        }
        if (BrushMode()) {
          // The style the brush carries, when the document has it.
          const TParFormatingStateClipboard& brush = ParFormatClipboard();
          for (const auto& name : names)
            if (brush.HasFormat && name.first == brush.StyleName) text = QString::fromStdString(name.first);
          break;
        }
        const int32_t style = CurrentParFormat(*document)[psStyle];
        for (const auto& name : names)
          if (name.second == style) text = QString::fromStdString(name.first);
        break;
      }
      case cmd::FONTCOLORVALUE:
      case cmd::UNDERLINEVALUE: {
        const int32_t value = ShownCharFormat(*document)[command == cmd::FONTCOLORVALUE ? csColor : csUnderline];
        // A mixed value, or one the list does not hold, gives -1 and leaves the box blank.
        const int index = value == kMixed ? -1 : box.findData(value);
        if (box.currentIndex() != index) {
          const QSignalBlocker block(&box);
          box.setCurrentIndex(index);
        }
        return;
      }
      default: break;
    }
  }
  // A box of fixed items gets here without a document; with one it has already returned above.
  if (!box.isEditable()) {
    if (box.currentIndex() != -1) {
      const QSignalBlocker block(&box);
      box.setCurrentIndex(-1);
    }
    return;
  }
  if (box.currentText() != text) {
    const QSignalBlocker block(&box);
    // The index is -1 for a value the list lacks, for instance a zoom of 137%. Setting the index
    // changes the edit text, so the text itself is written last.
    box.setCurrentIndex(box.findText(text));
    box.setEditText(text);
  }
}

// Paints the preview for the list item at index. The background comes first, so an index outside
// the list, or a style without a document, leaves a blank area.
void TToolbarManager::PaintComboPreview(QPainter& painter, const QRect& area, QComboBox& box, int32_t command,
                                        int index) {
  painter.fillRect(area, ToQColor(SchemeColor(sePageBackground)));
  if (index < 0 || index >= box.count()) return;
  TDocument* document = Frame.ActiveDocument ? Frame.ActiveDocument() : nullptr;
  if (command == cmd::STYLEVALUE) {
    // The style's name in the style's own character format.
    if (!document) return;
    const int32_t style = box.itemData(index).toInt();
    // An open list is not refilled, so its stored index may be older than the document's styles
    // and is checked before use.
    if (style < 0 || style >= document->StyleList().Count()) return;
    const TStyle& entry = document->StyleList().Item(style);
    TCharFormat format;
    TParFormat paragraph;
    ComputeStyleAttrs(entry, format, paragraph, 0);
    std::string text = box.itemText(index).toStdString();
    if (entry.HotKey != 0) text += " (" + HotKeyManager().KeyToText(static_cast<uint32_t>(entry.HotKey)) + ")";
    painter.drawImage(area.topLeft(), PaintPaletteEntry(format, text, area.size()));
    return;
  }
  // A font by its name, or a size in the current font: the format's colour,
  // bold and italic, underlined only when singly.
  const TCharFormat current = document ? ShownCharFormat(*document) : FormatDefaults().Char;
  // In the size preview the face is that of the shown text; where several faces are mixed, the
  // default format's face stands in.
  QFont font(command == cmd::FONTVALUE ? box.itemText(index)
                                       : QString::fromStdString(FontManager().GetFaceName(
                                             current[csFont] == kMixed ? FormatDefaults().Char[csFont] : current[csFont])));
  const int32_t size = current[csSize];
  // Sizes are in half points: an item storing 48 is drawn at 24 points. The font preview uses the
  // text's own size just above 16 points, so 40 gives 20 points while 24 is raised to 16.
  font.setPointSizeF(command == cmd::FONTSIZEVALUE ? box.itemData(index).toInt() / 2.0
                     : size != kMixed && size > 32 ? size / 2.0
                                                    : 16.0);
  // Comparing with 1 makes a mixed attribute count as off.
  font.setBold(current[csBold] == 1);
  font.setItalic(current[csItalic] == 1);
  font.setUnderline(current[csUnderline] == 1);
  const int32_t colour = current[csColor];
  painter.setPen(colour == kMixed || colour <= 0 ? ToQColor(SchemeColor(seAutoText)) : ToolbarColour(colour, Qt::black));
  painter.setFont(font);
  QString text = box.itemText(index);
  if (command == cmd::FONTVALUE && document) {
    // The text the font would apply to, else the font's name.
    const std::string shown = FontPreviewText(*document, !ProgramOptions() || ProgramOptions()->Edit.FmtWithoutSel);
    if (!shown.empty()) text = QString::fromStdString(CodePageToUtf8(shown, ActiveInputCodePage()));
  }
  const QFontMetrics metrics(font);
  // Cut with "..." to the room between the window's left edge and the screen's right edge.
  const QScreen* screen = box.screen();
  const auto* window = dynamic_cast<const QWidget*>(painter.device());
  const int left = window ? window->mapToGlobal(QPoint(0, 0)).x() : 0;
  // The screen's right edge less the window's left: a screen ending at 1920 and a window at 1700
  // leave 220. A text of 210 plus 20 for margins does not fit and is cut to 200 pixels.
  const int room = (screen ? screen->geometry().right() + 1 : 1024) - left;
  if (metrics.horizontalAdvance(text) + 20 > room) text = metrics.elidedText(text, Qt::ElideRight, std::max(room - 20, 10));
  painter.setClipRect(area);
  painter.drawText(area, Qt::AlignCenter, text);
}

void TToolbarManager::PaintBrushCombo(QComboBox& box, int32_t command) {
  // With the format brush: red with white text for a value the brush
  // carries, cyan for one it leaves alone.
  QPalette palette = QApplication::palette(&box);
  if (BrushMode() && IsFormattingToolbarCommand(command)) {
    // A blank box stands for a value the brush does not carry: an editable one has no text, a
    // fixed one no current item.
    const bool shown = box.isEditable() ? !box.currentText().isEmpty() : box.currentIndex() >= 0;
    palette.setColor(QPalette::Base, shown ? QColor(255, 0, 0) : QColor(0, 255, 255));
    palette.setColor(QPalette::Button, palette.color(QPalette::Base));
    if (shown) palette.setColor(QPalette::Text, Qt::white);
  }
  // The palette was built from the application's own, so outside brush mode this also takes the
  // brush colours off again. It is set just on a difference, to save repaints.
  if (box.palette() != palette) box.setPalette(palette);
}

void TToolbarManager::ComboBoxEscape() {
  if (!KeepOverflow && Frame.FocusDocument) Frame.FocusDocument();
}

// Applies a box's value as a command. fromList says the value comes from a list item, not from
// typing. Whatever the outcome, refused input included, the focus then returns to the document and
// the interface is updated.
void TToolbarManager::ComboBoxApply(QWidget& widget, int32_t command, bool fromList) {
  if (!ClicksOn) return;
  auto& box = static_cast<TToolbarCombo&>(widget);
  // Off while the command runs, so that changes it causes in the boxes do not apply a value again.
  ClicksOn = false;
  Run([&] {
    const std::string text = box.currentText().toStdString();
    switch (command) {
      case cmd::ZOOMVALUE: {
        const auto& items = ZoomBoxItems();
        const int index = box.findText(box.currentText());
        TZoomValue zoom;
        int32_t percent = 0;
        // The box was filled from ZoomBoxItems in order, so an item's position leads to its
        // percentage and fit mode. Typed text is parsed instead and can give just a percentage.
        if (fromList && index >= 0 && index < static_cast<int>(items.size())) {
          zoom.Percent = items[static_cast<size_t>(index)].Percent;
          zoom.FitMode = items[static_cast<size_t>(index)].FitMode;
        } else {
          const TTypedValue result = ParseZoomText(text, percent);
          // Returns from the lambda alone; the lines after Run still switch clicks on again and
          // give the focus back.
          if (result == TTypedValue::Invalid) return void(ShowWarning(kInvalidNumberWarning));
          if (result == TTypedValue::OutOfRange) return void(ShowWarning(RangeWarning("10%", "500%")));
          zoom.Percent = static_cast<int16_t>(percent);
        }
        Commands_.ExecuteWithArgument(cmd::ZOOMVALUE, zoom);
        break;
      }
      case cmd::FONTSIZEVALUE: {
        int32_t halfPoints = 0;
        // An empty box, as shown for mixed sizes, is no request to change anything.
        if (text.empty()) break;
        const TTypedValue result = ParseFontSizeText(text, halfPoints);
        if (result == TTypedValue::Invalid) return void(ShowWarning(kInvalidNumberWarning));
        if (result == TTypedValue::OutOfRange) return void(ShowWarning(RangeWarning("1", "1000")));
        Commands_.ExecuteWithArgument(cmd::FONTSIZEVALUE, halfPoints);
        break;
      }
      case cmd::FONTVALUE:
      case cmd::STYLEVALUE: Commands_.ExecuteWithArgument(command, text); break;
      case cmd::FONTCOLORVALUE:
        // With no current item the command receives -1.
        Commands_.ExecuteWithArgument(command, int32_t{box.currentIndex() >= 0 ? box.currentData().toInt() : -1});
        RepaintToolbars();
        break;
      case cmd::UNDERLINEVALUE:
        Commands_.ExecuteWithArgument(command, int32_t{box.currentIndex() >= 0 ? box.currentData().toInt() : -1});
        break;
      default: break;
    }
  });
  ClicksOn = true;
  if (Frame.FocusDocument) Frame.FocusDocument();
  if (Frame.UpdateInterface) Frame.UpdateInterface();
}

// Opens the drop-down of a command's button or value box from code and tells whether it could. The
// first pass searches the shown toolbars in their active command set, the second the other set of
// each toolbar; the last toolbar is tried first.
bool TToolbarManager::DropDownToolbarItem(int32_t command) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = kToolbarCount - 1; i >= 0; --i) {
      if (!IsToolbarShown(i) && pass == 0) continue;
      const TSingleToolbarSettings& bar = Settings_.Toolbars[static_cast<size_t>(i)];
      // In the second pass this is the set not in use: the normal commands while the alternative
      // ones are on, and the other way round.
      const TToolbarCommandList& list = pass == 0 ? bar.GetActiveCommands(&Set) : (Set.Alternative ? bar.Commands : bar.AlternativeCommands);
      if (std::find(list.begin(), list.end(), command) == list.end()) continue;
      // The controls of the other set do not exist until the toolbars have been rebuilt with it.
      if (pass == 1) SwitchCommandSet();
      QWidget* control = FindControl(i, command);
      if (!control) break;
      auto* row = static_cast<TToolbarRow*>(control->parentWidget());
      if (auto* box = control->findChild<TToolbarCombo*>()) {
        // A row index above 0 means the control lies in the overflow window, which must be open
        // before its list can drop.
        if (row->Index > 0) MoreButtonClick(i);
        box->setFocus();
        // Queued so that the window just opened and the focus settle before the list drops.
        QMetaObject::invokeMethod(box, [box] { box->showPopup(); }, Qt::QueuedConnection);
        return true;
      }
      auto* button = qobject_cast<QToolButton*>(control);
      if (button && button->menu()) {
        if (row->Index > 0) MoreButtonClick(i);
        button->showMenu();
        return true;
      }
      break;
    }
  }
  return false;
}

// Returns the row's direct child that carries the command: the button itself or, for a value box,
// the panel around it. Null when the toolbar has no such control.
QWidget* TToolbarManager::FindControl(int toolbar, int32_t command) const {
  for (const auto& row : Rows[static_cast<size_t>(toolbar)]) {
    if (!row) continue;
    for (QWidget* control : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (control->property("tavelmirCommand").toInt() == command) return control;
  }
  return nullptr;
}

// Lists the controls with their toolbar, row, command and screen rectangle; row 0 is the docked
// one. Separators and children without a command are left out.
std::vector<TToolbarManager::TControlPlace> TToolbarManager::ControlPlaces() const {
  std::vector<TControlPlace> places;
  for (int i = 0; i < kToolbarCount; ++i) {
    const auto& rows = Rows[static_cast<size_t>(i)];
    for (size_t q = 0; q < rows.size(); ++q) {
      if (!rows[q]) continue;
      for (QWidget* control : rows[q]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int32_t c = control->property("tavelmirCommand").toInt();
        if (c == 0 || c == kToolbarSeparator) continue;
        places.push_back({i, static_cast<int>(q), c, QRect(control->mapToGlobal(QPoint(0, 0)), control->size())});
      }
    }
  }
  return places;
}

// Watches the application's keys for Ctrl pressed twice, which switches the command set. It passes
// each event on, so the key still reaches its receiver.
bool TToolbarManager::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Qt can bring one key press past this filter several times, on its way to the window and then
    // from widget to parent. Comparing with the last key seen keeps it from counting twice.
    const TSeenKey seen{event, static_cast<int>(type), key->key(), key->timestamp()};
    if (seen == LastKey) return QObject::eventFilter(watched, event);
    LastKey = seen;
    // Holding Ctrl down repeats the press and must not look like pressing it twice.
    if (!key->isAutoRepeat()) {
      const bool isCtrl = key->key() == Qt::Key_Control;
      const Qt::KeyboardModifiers others = Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
      if (type == QEvent::KeyPress) {
        CtrlTwice.KeyDown(isCtrl, isCtrl && !(key->modifiers() & others), Set.FullScreen);
      } else if (CtrlTwice.KeyUp(isCtrl, !(key->modifiers() & others), static_cast<uint32_t>(Clock.elapsed()),
                                 static_cast<uint32_t>(QApplication::doubleClickInterval()))) {
        // Reached when the detector accepts a release as the second of a pair, which it judges by
        // the elapsed milliseconds and the system's double-click interval.
        Run([&] { SwitchCommandSet(); });
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavelmir
