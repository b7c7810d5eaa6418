/*
 * Gives a dialog control a way into the undefined (grayed) state, by a context menu entry or by
 * clicking a three-state check box. The menu helper leaves the state change to its callback, while
 * the box steps through its states itself and reports through the form manager it is connected to.
 */
#include "dialogs/UndefinedStateMenu.h"

#include <QCheckBox>
#include <QMenu>

#include "foundation/EntryGuard.h"
#include "foundation/ui/DlgFormManager.h"

namespace tavelmir {

void AttachUndefinedStateMenu(QWidget* owner, QWidget* control, std::function<void()> chosen) {
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(control, &QWidget::customContextMenuRequested, owner,
                   [owner, control, chosen = std::move(chosen)](const QPoint& at) {
                     GuardEntry([&] {
                       QMenu menu(owner);
                       QAction* action = menu.addAction(QObject::tr("Set &Undefined State"));
                       // `exec` returns null when the menu is dismissed, so `chosen` runs only
                       // after a real pick.
                       if (menu.exec(control->mapToGlobal(at)) == action) chosen();
                     });
                   });
}

namespace {

// A click turns an unchecked box on first, as the desktop's three-state
// boxes do (on, undefined, off), not into the undefined state.
class TSlotCheckBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {
    // A two-state box keeps Qt's own toggle; the cycle below would bring it to the undefined
    // state.
    if (!isTristate()) {
      QCheckBox::nextCheckState();
      return;
    }
    switch (checkState()) {
      case Qt::Unchecked: setCheckState(Qt::Checked); break;
      case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
      default: setCheckState(Qt::Unchecked); break;
    }
  }
};

}  // namespace

QCheckBox* AddSlotCheckBox(QWidget* parent, const QString& caption, int slot, bool tristate, TDlgFormManager& manager) {
  auto* box = new TSlotCheckBox(caption, parent);
  box->setProperty("slot", slot);
  box->setTristate(tristate);
  manager.ConnectControl(box);
  return box;
}

}  // namespace tavelmir
