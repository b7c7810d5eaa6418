#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

namespace tavelmir {

class TValidationEdit;

// Drives a dialog's exchange between its record and its controls: when one
// control changes, the dialog reads it into the record and writes the record
// back into every other control, so dependent controls follow at once; a
// control the user is typing in (or whose text is invalid) is never
// overwritten.
class TDlgFormManager {
 public:
  std::vector<TValidationEdit*> Edits;
  // The dialog writes its record into the controls (each only when CanRefreshControl).
  std::function<void(TDlgFormManager*)> OnSetDataToControls;
  // The dialog reads the control `sender` into its record.
  std::function<void(QObject* sender)> OnGetDataFromControls;
  bool Active = true;
  bool NoEditFreeze = false;
  bool KeepFrozen = false;
  QObject* ChangedControl = nullptr;
  std::vector<QObject*> Frozen;

  void RegisterEdit(TValidationEdit* edit) { Edits.push_back(edit); }
  // Connects the change notification of an edit, check box, combo box or
  // radio button to ControlChanged.
  void ConnectControl(QWidget* control);
  void ControlChanged(QObject* sender);
  bool CanRefreshControl(const QObject* control) const;
  bool HasDefinedValue(const TValidationEdit* edit) const;
  void UnfreezeControl(const QObject* control);
  void FreezeInvalidEdits();
  // The first registered edit that is neither empty nor valid shows its error; false then.
  bool ValidateEdits();
};

}  // namespace tavelmir
