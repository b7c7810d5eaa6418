/*
 * Checks the way from a menu resource to working Qt actions and back to the command manager. The
 * fixture builds the MAIN tree, has the binder fill in command states, and lets the mirror copy
 * the result into a QMenuBar; a triggered action travels the other way, through the mirror's
 * callback to the binder and on to a recording handler. The Qt side is a copy, so after a change
 * in the environment the tree must be refreshed first and the bar updated second. Further tests
 * cover radio groups, key texts, icons, access letters and exceptions thrown by a click.
 */
#include "shell/QtMenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include "foundation/Errors.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/MenuBinding.h"

namespace tavelmir {
namespace {

// Searches depth first and returns the first match, or null. An item that opens a submenu is not
// matched itself; the search goes on inside it.
QAction* FindAction(const QList<QAction*>& actions, int32_t command) {
  for (QAction* a : actions) {
    if (!a->isSeparator() && !a->menu() && a->data().toInt() == command) return a;
    if (a->menu())
      if (QAction* inner = FindAction(a->menu()->actions(), command)) return inner;
  }
  return nullptr;
}

// Calls with an argument are dropped, so Ran lists plain executions alone.
struct TRecordingGroup : TCommandGroupHandler {
  std::vector<int32_t> Ran;
  void Execute(int32_t command) override { Ran.push_back(command); }
  void ExecuteWithArgument(int32_t, const TCommandArgument&) override {}
};

// Open decides whether the manager sees a document, which is how the tests switch document
// commands on and off.
struct TOneDocument : TCommandEnvironment {
  TCommandDocument Doc;
  bool Open = false;
  TCommandDocument* ActiveDocument() override { return Open ? &Doc : nullptr; }
};

class QtMenusTest : public ::testing::Test {
 protected:
  // The order of these members matters, as they are built from top to bottom: Manager refers to
  // Env, Binder to Manager and Sources, and the callback of Mirror to Binder.
  TOneDocument Env;
  TCommandManager Manager{Env};
  TMenuSources Sources;
  TMenuBinder Binder{Manager, Sources};
  TRecordingGroup* File = nullptr;
  TQtMenuMirror Mirror{[this](const TMenuItem& item) { Binder.ItemClicked(item); }};
  TMenuItem Main;
  QMenuBar Bar;

  void SetUp() override {
    auto group = std::make_unique<TRecordingGroup>();
    File = group.get();
    Manager.SetGroupHandler(TCommandGroup::File, std::move(group));
    TMenuBuildContext context;
    context.EditMode = false;
    Main = BuildMenuFromResource("MAIN", context);
    // Binding and refreshing come before FillMenuBar, since the bar shows what the tree holds at
    // the moment it is filled.
    Binder.BindMenuCommands(Main);
    Binder.RefreshMenu(Main, TMenuKind::Main);
    Mirror.FillMenuBar(Bar, Main);
  }
};

TEST_F(QtMenusTest, MainMenuBarDisablesDocumentCommandsWithoutADocument) {
  ASSERT_EQ(Bar.actions().size(), static_cast<qsizetype>(Main.Items.size()));
  EXPECT_EQ(Bar.actions()[0]->text(), "&File");
  QAction* close = FindAction(Bar.actions(), cmd::CLOSEDOC);
  QAction* bold = FindAction(Bar.actions(), cmd::BOLD);
  QAction* open = FindAction(Bar.actions(), cmd::OPENDOC);
  ASSERT_TRUE(close && bold && open);
  EXPECT_FALSE(close->isEnabled());
  EXPECT_FALSE(bold->isEnabled());
  EXPECT_TRUE(open->isEnabled());
  // The action carries no shortcut, so Qt has no key of its own to react to.
  EXPECT_TRUE(close->shortcut().isEmpty());

  // Changing the environment alone does not reach the bar; it takes the refresh of the tree and
  // then the update.
  Env.Open = true;
  Binder.RefreshMenu(Main, TMenuKind::Main);
  Mirror.UpdateMenuBar(Bar, Main);
  EXPECT_TRUE(FindAction(Bar.actions(), cmd::CLOSEDOC)->isEnabled());
  EXPECT_EQ(FindAction(Bar.actions(), cmd::CLOSEDOC), close);  // updated in place
}

TEST_F(QtMenusTest, TriggeringAnItemExecutesItsNumber) {
  FindAction(Bar.actions(), cmd::OPENDOC)->trigger();
  FindAction(Bar.actions(), cmd::CLOSEDOC)->trigger();  // disabled: runs nothing
  Env.Open = true;
  QAction* close = FindAction(Bar.actions(), cmd::CLOSEDOC);
  // The bar has not been updated since the document opened, so the action is enabled by hand. The
  // earlier trigger on the disabled action left no entry, hence a single CLOSEDOC in the record.
  close->setEnabled(true);
  close->trigger();
  EXPECT_EQ(File->Ran, (std::vector<int32_t>{cmd::OPENDOC, cmd::CLOSEDOC}));
}

TEST_F(QtMenusTest, RadioItemsAreExclusiveAndTheDefaultIsBold) {
  QAction* mainSet = FindAction(Bar.actions(), 6260);
  QAction* alternative = FindAction(Bar.actions(), 6261);
  ASSERT_TRUE(mainSet && alternative);
  ASSERT_NE(mainSet->actionGroup(), nullptr);
  // Qt unchecks the other items of an exclusive group by itself, but only if both actions share
  // the same group.
  EXPECT_EQ(mainSet->actionGroup(), alternative->actionGroup());
  EXPECT_TRUE(mainSet->actionGroup()->isExclusive());
  EXPECT_TRUE(mainSet->isChecked());

  TMenuItem tray = BuildMenuFromResource("SYSTRAY");
  Binder.RefreshMenu(tray, TMenuKind::Tray);
  QMenu menu;
  Mirror.FillMenu(menu, tray);
  QAction* restore = FindAction(menu.actions(), cmd::RESTOREFROMSYSTEMTRAY);
  ASSERT_NE(restore, nullptr);
  EXPECT_TRUE(restore->font().bold());
  EXPECT_FALSE(FindAction(menu.actions(), cmd::EXIT)->font().bold());
}

TEST_F(QtMenusTest, KeyTextFollowsTheCaptionAfterATab) {
  Manager.SetKeyTextSource([](int32_t c) { return c == cmd::OPENDOC ? std::string("Ctrl+O") : std::string(); });
  // This replaces the fixture's Sources, because whether key texts are shown is asked of the
  // sources and not of the manager.
  struct : TMenuSources {
    bool ShowHotKeys() const override { return true; }
  } withKeys;
  TMenuBinder binder(Manager, withKeys);
  binder.BindMenuCommands(Main);
  // The bar was filled in SetUp with captions without keys, so it is filled again after the new
  // binding.
  Mirror.FillMenuBar(Bar, Main);
  QAction* open = FindAction(Bar.actions(), cmd::OPENDOC);
  EXPECT_EQ(open->text(), "&Open Document...\tCtrl+O");
  EXPECT_TRUE(open->shortcut().isEmpty());
}

TEST_F(QtMenusTest, GlyphsComeFromTheirSource) {
  EXPECT_TRUE(FindAction(Bar.actions(), cmd::OPENDOC)->icon().isNull());
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  Mirror.SetMenuImages([&](int32_t c) { return c == cmd::OPENDOC ? QIcon(pixmap) : QIcon(); });
  // An image source set later shows up once the bar is filled again; a null QIcon leaves the item
  // without a glyph.
  Mirror.FillMenuBar(Bar, Main);
  EXPECT_FALSE(FindAction(Bar.actions(), cmd::OPENDOC)->icon().isNull());
  EXPECT_TRUE(FindAction(Bar.actions(), cmd::CLOSEDOC)->icon().isNull());
}

// The File menu's letters: A is on Favorites (a submenu), Save Document As
// and Save All Documents; X only on Exit, D only on the Send submenu.
TEST_F(QtMenusTest, AnAccessLetterSeveralItemsCarryOnlyMovesTheHighlight) {
  Env.Open = true;
  Binder.RefreshMenu(Main, TMenuKind::Main);
  Mirror.UpdateMenuBar(Bar, Main);
  QMenu* file = Bar.actions()[0]->menu();
  // The handling of letters tested here belongs to TQtMenu, so the File menu must not be a plain
  // QMenu.
  ASSERT_NE(qobject_cast<TQtMenu*>(file), nullptr);
  QMenu* favorites = nullptr;
  QMenu* send = nullptr;
  for (QAction* action : file->actions()) {
    if (action->text() == "F&avorites") favorites = action->menu();
    if (action->text() == "Sen&d") send = action->menu();
  }
  ASSERT_TRUE(favorites && send);
  file->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  auto highlighted = [&] { return file->activeAction() ? file->activeAction()->text().toStdString() : std::string(); };

  // The fourth press wraps round to the first item, which shows that the highlight goes in a
  // circle.
  const std::vector<std::string> cycle = {"F&avorites", "Save Document &As...", "Save &All Documents", "F&avorites"};
  for (const std::string& expected : cycle) {
    QTest::keyClick(file, Qt::Key_A);
    EXPECT_EQ(highlighted(), expected);
    EXPECT_FALSE(favorites->isVisible()) << "the submenu opened at " << expected;
    EXPECT_TRUE(file->isVisible());
  }
  EXPECT_TRUE(File->Ran.empty());

  // Return runs the highlighted one.
  QTest::keyClick(file, Qt::Key_A);
  // The cycle ended on Favorites, so the extra A above moved the highlight on to Save Document As,
  // and that is what Return runs.
  QTest::keyClick(file, Qt::Key_Return);
  EXPECT_EQ(File->Ran, (std::vector<int32_t>{cmd::SAVEDOCAS}));

  // A letter of one item runs it at once, or opens its submenu.
  file->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  QTest::keyClick(file, Qt::Key_D);
  EXPECT_TRUE(send->isVisible());
  // The submenu is put away so that the next letter is tried on the File menu alone.
  send->hide();
  QTest::keyClick(file, Qt::Key_X);
  EXPECT_EQ(File->Ran, (std::vector<int32_t>{cmd::SAVEDOCAS, cmd::EXIT}));
  EXPECT_FALSE(file->isVisible());
}

TEST_F(QtMenusTest, FailuresOfAClickStayOutOfQt) {
  std::string reported;
  // The click handler throws, and the second callback receives the message. Qt does not support
  // exceptions passing through its signal handling, so the mirror has to catch this one before it
  // gets back to trigger.
  TQtMenuMirror mirror([](const TMenuItem&) { throw EError("broken"); }, [&](const std::string& m) { reported = m; });
  TMenuItem tree;
  TMenuItem item;
  item.Caption = "x";
  item.Command = 100;
  tree.Items.push_back(item);
  QMenu menu;
  mirror.FillMenu(menu, tree);
  menu.actions()[0]->trigger();
  EXPECT_EQ(reported, "broken");
}

}  // namespace
}  // namespace tavelmir
