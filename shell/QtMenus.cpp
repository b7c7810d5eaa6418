#include "shell/QtMenus.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

QString Text(const std::string& caption) { return QString::fromStdString(caption); }

// Items of a submenu (or the bar) that show as a submenu.
bool IsSubmenu(const TMenuItem& item) { return !item.Items.empty(); }

}  // namespace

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
  QActionGroup* radios = nullptr;
  for (const TMenuItem& item : tree.Items) {
    QAction* action = nullptr;
    if (item.IsSeparator()) {
      action = new QAction(&widget);
      action->setSeparator(true);
      widget.addAction(action);
      radios = nullptr;
    } else if (IsSubmenu(item)) {
      auto* sub = new QMenu(Text(item.Caption), &widget);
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
    ApplyStates(*action, item);
  }
}

void TQtMenuMirror::ApplyStates(QAction& action, const TMenuItem& item) {
  action.setData(item.Command);
  action.setProperty(RoleProperty, static_cast<int>(item.Role));
  action.setVisible(item.Visible);
  action.setEnabled(item.Enabled);
  if (action.isSeparator()) return;
  if (!action.menu()) {
    action.setText(Text(item.Caption));
    action.setCheckable(item.Checked || item.Radio || action.isCheckable());
    action.setChecked(item.Checked);
  }
  if (Glyphs && item.Command > 0) action.setIcon(Glyphs(item.Command));
  QFont font = action.font();
  font.setBold(item.Default);
  action.setFont(font);
}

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
  if (!SameShape(actions, tree, false)) {
    FillMenuBar(bar, tree);
    return;
  }
  UpdateActions(actions, tree);
}

void TQtMenuMirror::Triggered(QAction* action) {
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
