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
                       if (menu.exec(control->mapToGlobal(at)) == action) chosen();
                     });
                   });
}

QCheckBox* AddSlotCheckBox(QWidget* parent, const QString& caption, int slot, bool tristate, TDlgFormManager& manager) {
  auto* box = new QCheckBox(caption, parent);
  box->setProperty("slot", slot);
  box->setTristate(tristate);
  manager.ConnectControl(box);
  return box;
}

}  // namespace tavelmir
