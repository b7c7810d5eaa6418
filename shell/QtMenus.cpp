/*
 * Builds Qt menus from a TMenuItem tree and keeps them in step with it. Filling creates the
 * actions recursively; updating compares the shape first, then either refreshes the existing
 * actions or fills a menu again. Both ways end in ApplyStates, which stores command and role on
 * the action, and Triggered reads them back to hand a click on. The menu class adds its own
 * handling of access letters on top of QMenu's keys.
 */
#include "shell/QtMenus.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

QString Text(const std::string& caption) { return QString::fromStdString(caption); }

// Items of a submenu (or the bar) that show as a submenu.
bool IsSubmenu(const TMenuItem& item) { return !item.Items.empty(); }

// The caption's access letter as Qt reads it (upper case), 0 without one.
int AccessLetter(const QString& caption) {
  // The mnemonic comes as Alt plus the letter, with the modifier in the high bits; the mask leaves
  // the letter, so "&Open" gives 'O', 0x4F.
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
  return mnemonic.isEmpty() ? 0 : mnemonic[0].toCombined() & 0xffff;
}

}  // namespace

void TQtMenu::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Alt, Shift and the keypad still count as plain typing; with Ctrl or Meta held the key goes to
  // QMenu unchanged.
  const bool plain = !(event->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier));
  if (!plain || typed.size() != 1 || !typed[0].isPrint() || typed[0].isSpace()) {
    QMenu::keyPressEvent(event);
    return;
  }
  const int letter = typed[0].toUpper().unicode();
  const QList<QAction*> all = actions();
  QList<QAction*> carriers;
  // Kept apart from the list, since a letter carried by disabled items only is still this menu's:
  // it is swallowed and not passed to the bar.
  bool anyCarrier = false;
  for (QAction* action : all) {
    if (action->isSeparator() || !action->isVisible() || AccessLetter(action->text()) != letter) continue;
    anyCarrier = true;
    if (action->isEnabled()) carriers.push_back(action);
  }
  // No item of this menu: Qt hands the letter to the menu bar, which may open another menu.
  if (!anyCarrier) {
    QMenu::keyPressEvent(event);
    return;
  }
  event->accept();
  if (carriers.empty()) return;
  // The next carrier after the highlighted item, round to the first.
  QAction* target = carriers.front();
  // Without a highlight the index is -1, so the first carrier is taken. With carriers at 2 and 5,
  // a highlight at 2 moves to 5, and one at 5 finds none later and stays with front(), 2.
  const qsizetype current = all.indexOf(activeAction());
  for (QAction* carrier : carriers) {
    if (all.indexOf(carrier) > current) {
      target = carrier;
      break;
    }
  }
  Highlight(target);
  // A single carrier is run by a Return sent to QMenu, but only if the highlight really got there;
  // otherwise Return would run another item.
  if (carriers.size() == 1 && activeAction() == target) {
    QKeyEvent run(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&run);
  }
}

// Moved there as the arrow keys move, which opens no submenu on the way.
void TQtMenu::Highlight(QAction* target) {
  const qsizetype to = actions().indexOf(target);
  // The bound ends the loop if the arrows never reach the target. From item 1 to item 4 it sends
  // Down until the highlight arrives, with no more steps than the menu has actions plus one.
  for (qsizetype steps = 0; activeAction() != target && steps <= actions().size(); ++steps) {
    const qsizetype from = actions().indexOf(activeAction());
    QKeyEvent arrow(QEvent::KeyPress, from < 0 || to > from ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QMenu::keyPressEvent(&arrow);
  }
}

TQtMenuMirror::TQtMenuMirror(TClick click, TErrorReport report, QObject* parent)
    : QObject(parent), Click(std::move(click)), Report(std::move(report)) {}

void TQtMenuMirror::FillMenuBar(QMenuBar& bar, const TMenuItem& tree) {
  bar.clear();
  AddItems(bar, tree);
}

void TQtMenuMirror::FillMenu(QMenu& menu, const TMenuItem& tree) {
  menu.clear();
  AddItems(menu, tree);
}

void TQtMenuMirror::AddItems(QWidget& widget, const TMenuItem& tree) {
  // The exclusive group of the current run of radio items. A separator, a submenu or a plain item
  // ends the run: radios A and B, a separator, then radio C make the groups {A, B} and {C}.
  QActionGroup* radios = nullptr;
  for (const TMenuItem& item : tree.Items) {
    QAction* action = nullptr;
    if (item.IsSeparator()) {
      action = new QAction(&widget);
      action->setSeparator(true);
      widget.addAction(action);
      radios = nullptr;
    } else if (IsSubmenu(item)) {
      auto* sub = new TQtMenu(Text(item.Caption), &widget);
      // Only the bar's own menus ask for a refresh; deeper ones are covered because updating goes
      // down recursively. BeforeShow is read when the menu shows, so it may be set after filling.
      if (qobject_cast<QMenuBar*>(&widget))
        connect(sub, &QMenu::aboutToShow, this, [this] {
          if (BeforeShow) BeforeShow();
        });
      AddItems(*sub, item);
      action = sub->menuAction();
      widget.addAction(action);
      radios = nullptr;
    } else {
      action = new QAction(Text(item.Caption), &widget);
      connect(action, &QAction::triggered, this, [this, action] { Triggered(action); });
      widget.addAction(action);
      if (item.Radio) {
        if (!radios) {
          radios = new QActionGroup(&widget);
          radios->setExclusive(true);
        }
        radios->addAction(action);
      } else {
        radios = nullptr;
      }
    }
    // Comes after the radio item has joined its group, so the group's exclusiveness already
    // applies when the check mark is set.
    ApplyStates(*action, item);
  }
}

void TQtMenuMirror::ApplyStates(QAction& action, const TMenuItem& item) {
  action.setData(item.Command);
  action.setProperty(RoleProperty, static_cast<int>(item.Role));
  action.setVisible(item.Visible);
  action.setEnabled(item.Enabled);
  if (action.isSeparator()) return;
  // A submenu's caption is its menu's title, which UpdateActions sets.
  if (!action.menu()) {
    action.setText(Text(item.Caption));
    // Once checkable, an action stays so, even when the item is neither checked nor a radio item
    // any more.
    action.setCheckable(item.Checked || item.Radio || action.isCheckable());
    action.setChecked(item.Checked);
  }
  if (Glyphs && item.Command > 0) action.setIcon(Glyphs(item.Command));
  QFont font = action.font();
  font.setBold(item.Default);
  action.setFont(font);
}

// Compares count, separators, submenus and command numbers by position. Captions, states and radio
// marks are left out: a change in those alone never causes a rebuild.
bool TQtMenuMirror::SameShape(const QList<QAction*>& actions, const TMenuItem& tree, bool deep) const {
  if (actions.size() != static_cast<qsizetype>(tree.Items.size())) return false;
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const TMenuItem& item = tree.Items[static_cast<size_t>(i)];
    QAction* action = actions[i];
    if (action->isSeparator() != item.IsSeparator() || (action->menu() != nullptr) != IsSubmenu(item)) return false;
    if (!action->isSeparator() && action->data().toInt() != item.Command) return false;
    if (deep && action->menu() && !SameShape(action->menu()->actions(), item)) return false;
  }
  return true;
}

// Actions and tree must already match in shape at this level, since the tree is indexed by the
// action's position.
void TQtMenuMirror::UpdateActions(const QList<QAction*>& actions, const TMenuItem& tree) {
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const TMenuItem& item = tree.Items[static_cast<size_t>(i)];
    ApplyStates(*actions[i], item);
    if (QMenu* sub = actions[i]->menu()) {
      sub->setTitle(Text(item.Caption));
      // A menu whose items changed is filled again in place: it may be the
      // one about to show.
      if (SameShape(sub->actions(), item))
        UpdateActions(sub->actions(), item);
      else
        FillMenu(*sub, item);
    }
  }
}

void TQtMenuMirror::UpdateMenuBar(QMenuBar& bar, const TMenuItem& tree) {
  const QList<QAction*> actions = bar.actions();
  // Shallow on purpose: a change inside one menu refills just that menu, while the bar and its
  // other menus stay. Only a change among the top-level items rebuilds the whole bar.
  if (!SameShape(actions, tree, false)) {
    FillMenuBar(bar, tree);
    return;
  }
  UpdateActions(actions, tree);
}

void TQtMenuMirror::Triggered(QAction* action) {
  // Filled before Click runs, so the handler works on a copy even if it rebuilds the menus. Only
  // caption, command and role are set here; the other fields keep their defaults.
  TMenuItem item;
  item.Caption = action->text().toStdString();
  item.Command = action->data().toInt();
  item.Role = static_cast<TMenuItem::TRole>(action->property(RoleProperty).toInt());
  // Exceptions end here: none may unwind through Qt's event handling.
  try {
    if (Click) Click(item);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (Report) Report(e.what());
  }
}

}  // namespace tavelmir
