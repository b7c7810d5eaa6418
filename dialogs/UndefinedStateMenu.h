#pragma once

#include <functional>

class QCheckBox;
class QString;
class QWidget;

namespace tavelmir {

class TDlgFormManager;

// "Set &Undefined State" on a control's context menu; `chosen` runs when picked.
void AttachUndefinedStateMenu(QWidget* owner, QWidget* control, std::function<void()> chosen);

// A check box for a record slot (kept in its "slot" property), grayable when
// `tristate`, its changes routed through the manager.
QCheckBox* AddSlotCheckBox(QWidget* parent, const QString& caption, int slot, bool tristate, TDlgFormManager& manager);

}  // namespace tavelmir
