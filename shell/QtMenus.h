// Mirrors menu trees (TMenuItem) into Qt's menu bar, menus and actions.
// An action carries its command number in data(); the default item is bold
// and radio items form an exclusive QActionGroup. Keys are never Qt
// shortcuts: the hot key manager owns them, and their text follows the
// caption after a TAB, which QMenu shows in its key column.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <functional>
#include <string>

#include "foundation/ResourceMenus.h"

class QAction;
class QMenuBar;
class QWidget;

namespace tavelmir {

// A menu whose access letters work as on other desktops: a letter only one
// item carries runs it (or opens its submenu); a letter several items carry
// moves the highlight to the next of them and opens nothing, so Return runs
// the one highlighted. Qt opens a submenu among such items at once, and the
// submenu then takes the keys meant for the items after it.
class TQtMenu : public QMenu {
  Q_OBJECT

 public:
  using QMenu::QMenu;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Highlight(QAction* target);
};

class TQtMenuMirror : public QObject {
  Q_OBJECT

 public:
  // What a click runs: the item's number and role (TMenuBinder::ItemClicked).
  using TClick = std::function<void(const TMenuItem& item)>;
  // Failures of a click other than the silent abort; they never reach Qt.
  using TErrorReport = std::function<void(const std::string& message)>;

  explicit TQtMenuMirror(TClick click, TErrorReport report = {}, QObject* parent = nullptr);

  // Replaces the bar's menus by the tree's top-level items.
  void FillMenuBar(QMenuBar& bar, const TMenuItem& tree);
  // Replaces the menu's actions by the tree's items.
  void FillMenu(QMenu& menu, const TMenuItem& tree);
  // Brings texts and states up to date; rebuilds when the structure changed.
  void UpdateMenuBar(QMenuBar& bar, const TMenuItem& tree);

  // Menu glyphs: the toolbar image of a command (with its disabled look in
  // QIcon::Disabled), or a null icon. None are shown until a source is set.
  using TGlyphs = std::function<QIcon(int32_t command)>;
  void SetMenuImages(TGlyphs glyphs) { Glyphs = std::move(glyphs); }

  // Runs as a menu of the bar is about to show, before Qt lays it out: the
  // frame brings the states up to date there.
  void SetBeforeShow(std::function<void()> beforeShow) { BeforeShow = std::move(beforeShow); }

  static constexpr const char* RoleProperty = "tavelmirRole";

 private:
  void AddItems(QWidget& menu, const TMenuItem& tree);
  void ApplyStates(QAction& action, const TMenuItem& item);
  bool SameShape(const QList<QAction*>& actions, const TMenuItem& tree, bool deep = true) const;
  void UpdateActions(const QList<QAction*>& actions, const TMenuItem& tree);
  void Triggered(QAction* action);

  TClick Click;
  TErrorReport Report;
  TGlyphs Glyphs;
  std::function<void()> BeforeShow;
};

}  // namespace tavelmir
