// The toolbar manager's rows and the Customize Toolbars dialog, driven offscreen.

#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "commandbars/CustomizeToolbarsForm.h"
#include "commandbars/ToolbarButtonImages.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/pickers/GridPopup.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/HotKeyManager.h"
#include "platform/fake/FakeClipboard.h"
#include "foundation/ui/StringListEditForm.h"
#include <QAbstractItemView>
#include "shell/core/commands/CommandManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "support/HarnessServices.h"
#include "shell/core/commands/CommandQueries.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "document/model/Document.h"
#include "foundation/services/SharedManagers.h"

namespace tavelmir {
namespace {

// Flat Buttons (6240) is checked as the environment says.
class TToolbarEnvironment final : public TCommandEnvironment {
 public:
  bool Flat = false;
  bool FlatButtons() const override { return Flat; }
  // Null means no open document, and then pasting is refused too. Tests that run commands point
  // this at a local document and set it back to null at their end, because the fixture outlives
  // that local.
  TCommandDocument* Document = nullptr;
  TCommandDocument* ActiveDocument() override { return Document; }
  std::optional<bool> ClipboardCanPaste() override { return Document != nullptr; }
  int MouseTool = 0;
  int MouseToolMode() const override { return MouseTool; }
  int32_t BrushColour = FormatSlotUnset;
  // The brush carries a colour (when given) and "not bold".
  int32_t BrushCharFormatSlot(int slot) const override {
    // Zero is a real value here, "not bold", and differs from FormatSlotUnset, which says the
    // brush leaves the slot alone.
    return slot == csColor ? BrushColour : slot == csBold ? 0 : FormatSlotUnset;
  }
};

// The member order matters: Commands is built from Environment and Settings from Set, and Manager
// comes last so that it is destroyed before the window, settings and commands it was given. SetUp
// builds no toolbars; a test first arranges Settings and then calls BuildToolbars.
class ToolbarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font box needs the font manager; an earlier suite may have left one.
    if (!SharedManagersCreated()) test::UseHarnessServices();
    // The previews paint on the scheme's page background.
    ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
    // The width is part of the expectations: the test of large buttons counts on the first row not
    // fitting into 800 pixels.
    Window.resize(800, 400);
    auto* column = new QVBoxLayout(&Window);
    Dock = new QVBoxLayout;
    column->addLayout(Dock);
    column->addStretch();
    Manager = std::make_unique<TToolbarManager>(Commands, Settings, Set, TToolbarManager::TSetup{});
    TToolbarManager::TFrame frame;
    frame.Window = &Window;
    frame.Dock = Dock;
    Manager->SetFrame(std::move(frame));
    Window.show();
  }
  QToolButton* Button(int toolbar, int32_t command) {
    // Null both when the command has no control on that toolbar and when its control is not a tool
    // button, such as the holder of a combo box.
    return qobject_cast<QToolButton*>(Manager->FindControl(toolbar, command));
  }

  TToolbarEnvironment Environment;
  TCommandManager Commands{Environment};
  TToolbarSetState Set;
  TToolbarSettings Settings{&Set};
  QWidget Window;
  QVBoxLayout* Dock = nullptr;
  std::unique_ptr<TToolbarManager> Manager;
};

TEST_F(ToolbarsTest, RowsOfButtonsSizedByTheOption) {
  Manager->BuildToolbars();
  ASSERT_NE(Button(0, 100), nullptr);
  EXPECT_EQ(Button(0, 180)->size(), QSize(23, 22));
  EXPECT_EQ(Button(0, 180)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Button(0, 100)->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(Manager->FindControl(3, 290), nullptr);  // Preview shows in print preview only
  Settings.LargeButtons = true;
  Manager->BuildToolbars();
  EXPECT_EQ(Button(0, 180)->size(), QSize(46, 44));
  // Three rows of 44 pixels each, so an overflowing row must not wrap into a fourth.
  EXPECT_EQ(Manager->GetToolbarsHeight(), 3 * 44);
  // The Standard row overflows 800 pixels at this size: the switch and the more button end it.
  ASSERT_NE(Button(0, kMoreButtonsCommand), nullptr);
  // The more button keeps a narrow width of its own at the large size, while the switch button
  // beside it is as wide as an ordinary large button.
  EXPECT_EQ(Button(0, kMoreButtonsCommand)->width(), 24);
  EXPECT_EQ(Button(0, kSwitchToolbarsCommand)->width(), 46);
}

TEST_F(ToolbarsTest, ButtonsFollowCheckStatesAndAreNeutralWhileCustomizing) {
  Settings.Toolbars[0].Commands = {6240};
  Manager->BuildToolbars();
  QToolButton* flat = Button(0, 6240);
  ASSERT_NE(flat, nullptr);
  EXPECT_FALSE(flat->isChecked());
  Environment.Flat = true;
  Manager->UpdateAllToolbars();
  // The pointer taken before is still good: updating and the neutral state work on the existing
  // buttons, without a rebuild.
  EXPECT_TRUE(flat->isChecked());
  Manager->SetNeutral(true);
  // Neutral hides the check although the environment still says Flat. Leaving it brings the check
  // back without a further update call from here.
  EXPECT_FALSE(flat->isChecked());
  EXPECT_TRUE(flat->isEnabled());
  Manager->SetNeutral(false);
  EXPECT_TRUE(flat->isChecked());
}

TEST_F(ToolbarsTest, DroppingAnItemOfTheInactiveSetSwitchesFirst) {
  // Both lists of every toolbar are emptied first, so 212200 exists in one place only, the
  // alternative set of toolbar 1, and can be reached only by switching.
  for (auto& bar : Settings.Toolbars) bar.Commands = bar.AlternativeCommands = {};
  Settings.Toolbars[1].Commands = {12120};
  Settings.Toolbars[1].AlternativeCommands = {212200};
  Manager->BuildToolbars();
  EXPECT_TRUE(Manager->DropDownToolbarItem(212200));
  EXPECT_TRUE(Set.Alternative);
  EXPECT_NE(Manager->FindControl(1, 212200), nullptr);
  // A command that is in neither set is reported with false.
  EXPECT_FALSE(Manager->DropDownToolbarItem(4711));
}

TEST_F(ToolbarsTest, ColourMenusStartWithNoneOrAuto) {
  Manager->BuildToolbars();
  for (const auto& [command, first] : {std::pair{704, "(None)"}, std::pair{705, "Auto"}}) {
    QToolButton* button = Button(1, command);
    ASSERT_NE(button, nullptr) << command;
    ASSERT_NE(button->menu(), nullptr) << command;
    // The menu's content is asked for when it is about to show. Emitting the signal runs that step
    // without putting a popup on the screen.
    emit button->menu()->aboutToShow();
    TGridPopup* grid = GridOfMenu(*button->menu());
    ASSERT_NE(grid, nullptr) << command;
    // The leading entry and sixteen colours after it.
    ASSERT_EQ(grid->Count(), 17) << command;
    EXPECT_EQ(grid->Items().front().Caption, first) << command;
    EXPECT_EQ(grid->Items().back().Caption, "Lightgray") << command;
  }
}

// Records the commands run, with their number arguments.
class TRecordingHandler final : public TCommandGroupHandler {
 public:
  explicit TRecordingHandler(std::vector<std::pair<int32_t, int32_t>>& runs) : Runs_(runs) {}
  void Execute(int32_t command) override { Runs_.emplace_back(command, -1); }
  void ExecuteWithArgument(int32_t command, const TCommandArgument& argument) override {
    // An argument that is not a number is recorded as -1, just like a command run without one. The
    // vector belongs to the test while the handler goes to Commands, so nothing may run through it
    // after the test body.
    const auto* number = std::get_if<int32_t>(&argument);
    Runs_.emplace_back(command, number ? *number : -1);
  }

 private:
  std::vector<std::pair<int32_t, int32_t>>& Runs_;
};

TEST_F(ToolbarsTest, PasteAndDateDropDownsOfferTheClipboardsFormatsAndTheDatesInTwoColumns) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  Commands.AddCommandHandler([](int32_t c) { return c == 203500 || (c >= 4260 && c <= 4300); },
                             std::make_unique<TRecordingHandler>(runs));
  TFakeClipboard clipboard;
  // One text format on the clipboard gives a menu of one entry, which is therefore also the
  // default, shown in bold.
  clipboard.Items = {{"text/plain;charset=utf-8", "words"}};
  TClipboardManager manager(clipboard);
  InstallClipboardManager(&manager);
  TCommandDocument document;  // the commands need one to run
  Environment.Document = &document;
  Settings.Toolbars[0].Commands = {3360, 3540};
  Manager->BuildToolbars();
  QToolButton* paste = Button(0, 3360);
  ASSERT_NE(paste, nullptr);
  ASSERT_NE(paste->menu(), nullptr);
  emit paste->menu()->aboutToShow();
  ASSERT_EQ(paste->menu()->actions().size(), 1);
  QAction* text = paste->menu()->actions().front();
  EXPECT_EQ(text->text(), "Plain Text");
  EXPECT_TRUE(text->font().bold());
  text->trigger();
  // The installed manager is a local of this test, so it is withdrawn before it goes out of scope
  // and before the next test.
  InstallClipboardManager(nullptr);
  QToolButton* date = Button(0, 3540);
  ASSERT_NE(date, nullptr);
  emit date->menu()->aboutToShow();
  TGridPopup* grid = GridOfMenu(*date->menu());
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->Count(), 4);
  // The entries run down the left column first. With 10 of them, item 5 would stand at the top of
  // the right column: the same top as item 0, but further left in value than nothing in its own
  // column.
  const int half = grid->Count() / 2;
  EXPECT_EQ(grid->ItemRect(half).top(), 0);
  EXPECT_GT(grid->ItemRect(half).left(), grid->ItemRect(0).left());
  int defaults = 0;
  for (const TGridItem& item : grid->Items()) defaults += item.Default;
  EXPECT_EQ(defaults, 1);
  // In this grid the tag is itself the command to run, which is why it comes back below with -1,
  // no number argument.
  const int32_t tag = grid->Items()[1].Tag;
  grid->Choose(1);
  EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{203500, 1}, {tag, -1}}));
  Environment.Document = nullptr;
}

TEST_F(ToolbarsTest, ColourAndUnderlineBoxesChooseFromDrawnItemsAndFontListsShowAPreview) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  Commands.AddCommandHandler([](int32_t c) { return c == 212300 || c == 212400; },
                             std::make_unique<TRecordingHandler>(runs));
  TCommandDocument document;
  Environment.Document = &document;
  Settings.Toolbars[1].Commands = {212300, 212400, 212100};
  Settings.ComboBoxHints = true;
  Manager->BuildToolbars();
  // FindControl returns the control placed on the toolbar; the combo box is a child inside it.
  auto* colour = Manager->FindControl(1, 212300)->findChild<TAdvComboBox*>();
  auto* underline = Manager->FindControl(1, 212400)->findChild<TAdvComboBox*>();
  auto* font = Manager->FindControl(1, 212100)->findChild<TAdvComboBox*>();
  ASSERT_TRUE(colour && underline && font);
  EXPECT_FALSE(colour->isEditable());
  EXPECT_EQ(colour->width(), 38);
  ASSERT_EQ(colour->count(), 17);
  EXPECT_EQ(colour->itemText(0), "Auto");
  ASSERT_EQ(underline->count(), 18);
  // An entry's data need not equal its row. Row 2 carries 1, and 1 is the argument expected when
  // that row is chosen below.
  EXPECT_EQ(underline->itemData(2).toInt(), 1);
  EXPECT_EQ(colour->currentIndex(), -1);  // no document value
  // The list is wider than the 38-pixel box: the names show beside their swatches.
  colour->showPopup();
  EXPECT_GT(colour->view()->width(), 38 + 35);
  // Each name is drawn once, beside its swatch: nothing in the gap between them.
  {
    const QImage list = colour->view()->viewport()->grab().toImage();
    // The last of the 17 rows, inset by 2 pixels to keep its edges out of the count. The gap
    // starts one and a half row heights in: a 16-pixel inset height puts it at 24, and three
    // columns are examined.
    const QRect row = colour->view()->visualRect(colour->model()->index(16, 0)).adjusted(2, 2, -2, -2);
    const int gap = row.left() + row.height() * 3 / 2;
    int ink = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = gap; x < gap + 3; ++x) ink += qGray(list.pixel(x, y)) < 160;
    EXPECT_EQ(ink, 0);
  }
  // Red chosen with the keys in the open list (the list closes before the index changes).
  colour->view()->setCurrentIndex(colour->model()->index(0, 0));
  // From row 0, six steps down reach row 6, and Return takes it.
  for (int i = 0; i < 6; ++i) QTest::keyClick(colour->view(), Qt::Key_Down);
  QTest::keyClick(colour->view(), Qt::Key_Return);
  EXPECT_FALSE(colour->view()->isVisible());
  EXPECT_EQ(colour->currentIndex(), 6);
  underline->setCurrentIndex(2);
  // Setting the index and pressing Return must together run the command once. A box that answered
  // both would leave a second entry for 212400 in `runs`.
  QTest::keyClick(underline, Qt::Key_Return);
  EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{212300, 6}, {212400, 1}}));
  // The closed colour box shows the chosen colour's swatch.
  const QImage face = colour->grab().toImage();
  int red = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) red += face.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 20);
  // The font list shows its preview beside it, drawn, and only with the option.
  QWidget* preview = nullptr;
  // The preview is a window of its own, so it is looked up among the top-level widgets by an
  // object name that ends in the command number. Widgets that have children are passed over.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ToolbarPreview212100" && w->findChildren<QWidget*>().isEmpty()) preview = w;
  ASSERT_NE(preview, nullptr);
  ASSERT_GT(font->count(), 0);
  font->showPopup();
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->size(), QSize(230, 50));
  const QImage drawn = preview->grab().toImage();
  int ink = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) ink += qGray(drawn.pixel(x, y)) < 128;
  EXPECT_GT(ink, 30);  // the font's name, on the light page
  // The lower bound rules out a blank preview, the upper one a page painted dark: of 230 x 50
  // pixels, fewer than 2875 may be dark.
  EXPECT_LT(ink, drawn.width() * drawn.height() / 4);
  font->hidePopup();
  EXPECT_FALSE(preview->isVisible());
  // Changed without a rebuild, so the option has to be read when the list opens.
  Settings.ComboBoxHints = false;
  font->showPopup();
  EXPECT_FALSE(preview->isVisible());
  font->hidePopup();
  Environment.Document = nullptr;
}

TEST_F(ToolbarsTest, WithTheFormatBrushFormattingButtonsAreFramedAndFontColorShowsTheBrushColour) {
  TCommandDocument document;
  Environment.Document = &document;
  Settings.Toolbars[1].Commands = {702, 705, 12120, 3840, 212300, 209050};
  TToolbarManager::TFrame frame;
  frame.Window = &Window;
  frame.Dock = Dock;
  auto model = std::make_unique<TDocument>();
  model->InitNewDocument();  // with the standard styles
  frame.ActiveDocument = [&] { return model.get(); };
  // SetFrame takes a whole new frame, so the window and the dock are given again along with the
  // document, and before the toolbars are built.
  Manager->SetFrame(std::move(frame));
  // The format clipboard is shared by the whole process, so its content is saved here and put back
  // at the end.
  const TCharFormatClipboard saved = CharFormatClipboard();
  // Starting from a mixed format leaves the colour as the one definite value the brush holds.
  CharFormatClipboard().Format = MixedCharFormat();
  CharFormatClipboard().Format[csColor] = 6;
  Manager->BuildToolbars();
  auto* box = Manager->FindControl(1, 212300)->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  const QColor plainBase = box->palette().color(QPalette::Base);
  auto pixel = [&](int32_t command, QPoint at) { return Button(1, command)->grab().toImage().pixelColor(at); };
  const QPoint corner(0, 0);
  const QColor plain = pixel(12120, corner);
  // Tool 2 turns the brush's marking on; the same buttons return to their plain look when it goes
  // back to 0 below.
  Environment.MouseTool = 2;
  Environment.BrushColour = 6;
  Manager->UpdateAllToolbars();
  Manager->RepaintToolbars();
  EXPECT_EQ(pixel(702, corner), QColor(0, 255, 255));    // the brush leaves it alone
  EXPECT_EQ(pixel(705, QPoint(1, 1)), QColor(255, 0, 0)); // sets the colour
  // The environment answers 0 for the bold slot, a value being cleared, hence blue. 702 has no set
  // slot and gets the cyan of an untouched one.
  EXPECT_EQ(pixel(12120, corner), QColor(0, 0, 255));    // clears bold
  EXPECT_NE(pixel(3840, corner), QColor(0, 0, 255));     // not a formatting command
  // The colour bar shows the brush's red.
  const QToolButton* colour = Button(1, 705);
  const int h = colour->height();
  // At a button height of 22 this samples the point (11, 15), in the lower third where the colour
  // bar lies.
  EXPECT_EQ(pixel(705, QPoint(h / 2, 2 * h / 3 + 1)), QColor(255, 0, 0));
  // The Style box shows the brush's style, when the document has it.
  auto* style = Manager->FindControl(1, 209050)->findChild<QComboBox*>();
  ASSERT_NE(style, nullptr);
  ASSERT_GT(style->count(), 0);
  const TParFormatingStateClipboard savedParagraph = ParFormatClipboard();
  ParFormatClipboard().HasFormat = true;
  ParFormatClipboard().StyleName = style->itemText(0).toStdString();
  Manager->UpdateAllToolbars();
  EXPECT_EQ(style->currentText(), style->itemText(0));
  // A name missing from the document's list must empty the box instead of leaving the style shown
  // before.
  ParFormatClipboard().StyleName = "No such style";
  Manager->UpdateAllToolbars();
  EXPECT_EQ(style->currentText(), "");
  EXPECT_EQ(style->palette().color(QPalette::Base), QColor(0, 255, 255));
  ParFormatClipboard() = savedParagraph;
  // The Font color box shows the brush's colour, on red.
  EXPECT_EQ(box->currentIndex(), 6);
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The environment's BrushColour is still 6 here, so the change in the box comes from the format
  // clipboard alone.
  CharFormatClipboard().Format[csColor] = kMixed;
  Manager->UpdateAllToolbars();
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 255, 255));
  Environment.BrushColour = FormatSlotUnset;
  Manager->UpdateAllToolbars();
  Manager->RepaintToolbars();
  EXPECT_EQ(pixel(705, corner), QColor(0, 255, 255));
  EXPECT_NE(pixel(705, QPoint(h / 2, 2 * h / 3 + 1)), QColor(255, 0, 0));
  Environment.MouseTool = 0;
  Manager->UpdateAllToolbars();
  EXPECT_EQ(pixel(12120, corner), plain);
  EXPECT_EQ(box->palette().color(QPalette::Base), plainBase);
  CharFormatClipboard() = saved;
  // Undo names what it would undo, as the Edit menu does.
  EXPECT_EQ(Button(1, 3840)->toolTip(), "No operation to undo");
  Environment.Document = nullptr;
}

TEST_F(ToolbarsTest, ADragAboveOrBelowThePanelListScrollsIt) {
  Settings.Toolbars[0].Commands = DefaultToolbarCommands(1, false);  // a long list
  TCustomizeToolbarsForm form(*Manager, &Window);
  form.show();
  // The list's viewport has its real height only once the form is laid out and shown, and the
  // positions below are computed from it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TCommandListBox& list = form.PanelList();
  QWidget* view = list.viewport();
  // If the rows all fitted, the top index would stay 0 and the scrolling could not be seen.
  ASSERT_GT(list.count() * TCommandListDelegate::kItemHeight, view->height());
  auto at = [&](int x, int y) { return view->mapToGlobal(QPoint(x, y)); };
  EXPECT_EQ(list.TopIndex(), 0);
  // The point is 77 pixels below the list, three whole rows of 24 and 5 over, and scrolls three
  // rows.
  form.DragScrollStep(at(10, view->height() + 3 * 24 + 5));
  EXPECT_EQ(list.TopIndex(), 3);
  form.DragScrollStep(at(view->width() + 5, view->height() + 100));  // beside the list: nothing
  EXPECT_EQ(list.TopIndex(), 3);
  form.DragScrollStep(at(10, view->height() / 2));  // over it: nothing
  EXPECT_EQ(list.TopIndex(), 3);
  // Ten pixels above is less than a row, yet it scrolls one row back.
  form.DragScrollStep(at(10, -10));
  EXPECT_EQ(list.TopIndex(), 2);
  // A distance of many rows stops at the first entry.
  form.DragScrollStep(at(10, -1000));
  EXPECT_EQ(list.TopIndex(), 0);
  form.CancelChanges();
}

TEST_F(ToolbarsTest, FindNextDropsItsHistoryAndSearchesWithTheChosenEntry) {
  std::vector<std::string> history;
  std::vector<std::pair<std::string, bool>> searches;
  TToolbarManager::TFrame frame;
  frame.Window = &Window;
  frame.Dock = Dock;
  // The lambda reads `history` when it is called, so changing the vector later changes what the
  // next opening shows. Replace is given an empty list with the same current text.
  frame.SearchHistory = [&](bool replace) {
    return TToolbarManager::TFrame::TSearchHistory{replace ? std::vector<std::string>{} : history, "b&c"};
  };
  frame.SearchWith = [&](const std::string& text, bool replace) { searches.emplace_back(text, replace); };
  Manager->SetFrame(std::move(frame));
  Settings.Toolbars[0].Commands = {3645, 3646};
  Manager->BuildToolbars();
  QMenu* find = Button(0, 3645)->menu();
  ASSERT_NE(find, nullptr);
  emit find->aboutToShow();
  ASSERT_EQ(find->actions().size(), 1);
  EXPECT_EQ(find->actions()[0]->text(), "(Empty)");
  EXPECT_FALSE(find->actions()[0]->isEnabled());
  history = {"a", "b&c"};
  emit find->aboutToShow();
  ASSERT_GE(find->actions().size(), 3);
  EXPECT_EQ(find->actions()[1]->text(), "b&&c");  // shown as typed, not as a mnemonic
  // Bold marks the entry equal to the current search text, which the frame gives as the second
  // value.
  EXPECT_TRUE(find->actions()[1]->font().bold());
  EXPECT_FALSE(find->actions()[0]->font().bold());
  EXPECT_TRUE(find->actions()[2]->isSeparator());
  find->actions()[1]->trigger();
  QMenu* replace = Button(0, 3646)->menu();
  emit replace->aboutToShow();
  EXPECT_EQ(replace->actions()[0]->text(), "(Empty)");
  // The search receives the text as stored, with one ampersand, not the doubled form that the menu
  // displays.
  EXPECT_EQ(searches, (std::vector<std::pair<std::string, bool>>{{"b&c", false}}));
}

TEST_F(ToolbarsTest, AListClosedWithEscGivesTheKeysBackToTheDocument) {
  int focused = 0;
  TToolbarManager::TFrame frame;
  frame.Window = &Window;
  frame.Dock = Dock;
  frame.FocusDocument = [&] { ++focused; };
  Manager->SetFrame(std::move(frame));
  Settings.Toolbars[1].Commands = {212100};
  Manager->BuildToolbars();
  auto* font = Manager->FindControl(1, 212100)->findChild<TAdvComboBox*>();
  ASSERT_NE(font, nullptr);
  // Building the toolbars may already have called FocusDocument; counting starts with the list's
  // own opening and closing.
  focused = 0;
  font->setFocus();
  font->showPopup();
  QTest::keyClick(font->view(), Qt::Key_Escape);
  // Lets events posted while the list closes be delivered before the count is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(font->view()->isVisible());
  EXPECT_EQ(focused, 1);
}

TEST_F(ToolbarsTest, TheStylePreviewNamesTheStylesHotKey) {
  auto model = std::make_unique<TDocument>();
  model->InitNewDocument();
  TToolbarManager::TFrame frame;
  frame.Window = &Window;
  frame.Dock = Dock;
  frame.ActiveDocument = [&] { return model.get(); };
  Manager->SetFrame(std::move(frame));
  Settings.Toolbars[1].Commands = {209050};
  Settings.ComboBoxHints = true;
  Manager->BuildToolbars();
  auto* box = Manager->FindControl(1, 209050)->findChild<TAdvComboBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_GT(box->count(), 0);
  QWidget* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ToolbarPreview209050") preview = w;
  ASSERT_NE(preview, nullptr);
  // Measures how far right the preview's text reaches, or -1 if nothing is dark. The list is
  // closed again so that the next call opens it afresh and has the preview drawn anew.
  auto rightmostInk = [&] {
    box->setCurrentIndex(0);
    box->showPopup();
    const QImage image = preview->grab().toImage();
    box->hidePopup();
    int right = -1;  // of the text, inside the window's frame
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x)
        if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
    return right;
  };
  const int plain = rightmostInk();
  ASSERT_GT(plain, 0);
  // The box entry's data is the index of the style in the document. The hot key is changed in the
  // model alone, with no rebuild, so the wider text must come from reading the style again at the
  // next opening.
  model->StyleList().Item(box->itemData(0).toInt()).HotKey = static_cast<int32_t>(hotkey::Make(hotkey::kCtrl, 'N'));
  EXPECT_GT(rightmostInk(), plain + 20);
}

TEST_F(ToolbarsTest, LargeGlyphsAreTheSmallOnesDoubled) {
  const TToolbarButtonImages& images = Manager->Images();
  // Guards the loop below, which would pass without checking anything if there were no images.
  ASSERT_GT(images.Count(), 100);
  EXPECT_EQ(images.IndexOfCommand(4900), images.IndexOfCommand(5000));
  for (int i = 0; i < images.Count(); ++i) {
    const QImage small = images.Image(i), large = images.Image(i, true);
    ASSERT_EQ(large.size(), QSize(32, 32));
    // Each small pixel becomes a 2 x 2 block: the large pixel (5, 7) must equal the small one at
    // (2, 3).
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(large.pixel(x, y), small.pixel(x / 2, y / 2)) << i << " " << x << " " << y;
  }
}

TEST_F(ToolbarsTest, CustomizeKeepsTheSeparatorFirstAndAppliesOnOk) {
  Manager->BuildToolbars();
  TCustomizeToolbarsForm form(*Manager, &Window);
  TCommandListBox& available = form.AvailableList();
  ASSERT_GT(available.count(), 1);
  available.setCurrentRow(0);
  form.AddCommand();
  form.AddCommand();
  EXPECT_EQ(available.item(0)->data(Qt::UserRole).toInt(), kToolbarSeparator);
  // Two separators were added from the same row, so the separator stays on offer after use, and
  // the edited list grows by both.
  EXPECT_EQ(form.Edited().Toolbars[0].Commands.size(), DefaultToolbarCommands(0, false).size() + 2);
  EXPECT_EQ(Settings.Toolbars[0].Commands, DefaultToolbarCommands(0, false));  // not applied yet
  const int32_t offered = available.item(1)->data(Qt::UserRole).toInt();
  available.setCurrentRow(1);
  form.AddCommand();
  // An ordinary command leaves the available list once it is on the panel, unlike the separator.
  for (int i = 0; i < available.count(); ++i) EXPECT_NE(available.item(i)->data(Qt::UserRole).toInt(), offered);
  form.AcceptChanges();
  // With no panel row chosen by the test, the latest addition ends up ahead of the two separators.
  EXPECT_EQ(Settings.Toolbars[0].Commands.front(), offered);
  EXPECT_TRUE(Settings.Changed);
  EXPECT_NE(Manager->FindControl(0, offered), nullptr);
}

TEST_F(ToolbarsTest, OkWithOnlyTheHotKeyBoxChangedMarksTheSettingsChanged) {
  TCustomizeToolbarsForm form(*Manager, &Window);
  // Set to the opposite of the current option, so it is a change whatever the default, and the
  // only one made in this form.
  form.HotKeysBox().setChecked(!Settings.ShowHotKeys);
  const bool wanted = form.HotKeysBox().isChecked();
  form.AcceptChanges();
  EXPECT_EQ(Settings.ShowHotKeys, wanted);
  EXPECT_TRUE(Settings.Changed);
}

TEST_F(ToolbarsTest, CancelAfterApplyRestoresTheToolbars) {
  Manager->BuildToolbars();
  const TToolbarCommandList before = Settings.Toolbars[0].Commands;
  {
    TCustomizeToolbarsForm form(*Manager, &Window);
    form.PanelList().setCurrentRow(0);
    form.RemoveCommand();
    // Apply carries the edit to the live toolbars while the form stays open, so Cancel has to undo
    // more than the form's own copy.
    form.Apply();
    EXPECT_EQ(Manager->FindControl(0, before.front()), nullptr);
    form.CancelChanges();
  }
  EXPECT_EQ(Settings.Toolbars[0].Commands, before);
  EXPECT_NE(Manager->FindControl(0, before.front()), nullptr);
  TCustomizeToolbarsForm untouched(*Manager, &Window);
  untouched.CancelChanges();
  EXPECT_EQ(Settings.Toolbars[0].Commands, before);
}

TEST_F(ToolbarsTest, DropsWithinThePanelMoveAndRefuseTheirOwnPlace) {
  TCustomizeToolbarsForm form(*Manager, &Window);
  const TToolbarCommandList before = form.Edited().Toolbars[0].Commands;
  form.DropOnPanel(true, 2, 2);
  // The last argument is a gap between rows, not a row. Entry 2 already lies between gaps 2 and 3,
  // so dropping it at either moves nothing and leaves nothing pending.
  form.DropOnPanel(true, 2, 3);
  EXPECT_EQ(form.Edited().Toolbars[0].Commands, before);
  EXPECT_FALSE(form.Pending());
  form.DropOnPanel(true, 0, 3);  // the first entry, dropped before the fourth
  TToolbarCommandList moved = before;
  // Taking entry 0 to gap 3 turns a, b, c, d into b, c, a, d: the first three rotate by one and
  // the rest stay.
  std::rotate(moved.begin(), moved.begin() + 1, moved.begin() + 3);
  EXPECT_EQ(form.Edited().Toolbars[0].Commands, moved);
  EXPECT_TRUE(form.Pending());
  // A drop in the upper half of a 24-pixel row goes before it, in the lower half after it: y = 131
  // gives gap 5, y = 132 gives gap 6.
  EXPECT_EQ(form.PanelList().DropPosition(5 * 24 + 11), 5);
  EXPECT_EQ(form.PanelList().DropPosition(5 * 24 + 12), 6);
}

}  // namespace
}  // namespace tavelmir
