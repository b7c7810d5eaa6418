/*
 * Passes a change in one control to the dialog's two callbacks, first reading the control into the
 * record, then writing the record out. The Frozen list links the steps: a control on it is refused
 * by CanRefreshControl, which the writing callback is expected to ask.
 */
#include "foundation/ui/DlgFormManager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <algorithm>

#include "foundation/EntryGuard.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

void TDlgFormManager::ConnectControl(QWidget* control) {
  if (auto* edit = dynamic_cast<TValidationEdit*>(control)) {
    // The handler already set on the edit is kept and runs first, so connecting adds to it instead
    // of replacing it.
    auto previous = edit->OnValueChanged;
    edit->OnValueChanged = [this, previous](TValidationEdit* e) {
      if (previous) previous(e);
      ControlChanged(e);
    };
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::toggled, button,
                     [this, button] { GuardEntry([&] { ControlChanged(button); }); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [this, combo] { GuardEntry([&] { ControlChanged(combo); }); });
  }
}

void TDlgFormManager::ControlChanged(QObject* sender) {
  if (!Active) return;
  ChangedControl = sender;
  if (OnGetDataFromControls) OnGetDataFromControls(sender);
  // The sender is frozen only while the record is written back, so its own text is not replaced
  // under the user's hands.
  Frozen.push_back(sender);
  if (OnSetDataToControls) OnSetDataToControls(this);
  Frozen.pop_back();
  ChangedControl = nullptr;
}

bool TDlgFormManager::CanRefreshControl(const QObject* control) const {
  return std::find(Frozen.begin(), Frozen.end(), control) == Frozen.end();
}

bool TDlgFormManager::HasDefinedValue(const TValidationEdit* edit) const {
  return CanRefreshControl(edit) && !edit->Empty();
}

void TDlgFormManager::UnfreezeControl(const QObject* control) {
  // A control can be in the list more than once; all its entries go.
  Frozen.erase(std::remove(Frozen.begin(), Frozen.end(), control), Frozen.end());
}

void TDlgFormManager::FreezeInvalidEdits() {
  // Without KeepFrozen the list is rebuilt from the edits' present state; with it, earlier entries
  // stay and new ones are added.
  if (!KeepFrozen) Frozen.clear();
  if (NoEditFreeze) return;
  for (TValidationEdit* edit : Edits)
    if (!edit->isHidden() && edit->isEnabled() && !edit->Empty() && !edit->IsTextValid()) Frozen.push_back(edit);
}

bool TDlgFormManager::ValidateEdits() {
  for (TValidationEdit* edit : Edits) {
    if (!edit->Empty() && !edit->IsTextValid()) {
      edit->ShowValueError();
      return false;
    }
  }
  return true;
}

}  // namespace tavelmir
