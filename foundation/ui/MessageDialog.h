#pragma once

#include <QDialog>
#include <functional>

#include "foundation/services/MessageBox.h"

class QCheckBox;

namespace tavelmir {

// The program's message dialog over Qt Widgets: icon, text, the buttons of
// the request in bit order, and for optional messages the check box
// "Do not &show this message again".
class TQtMessageDialog final : public IMessageDialog {
 public:
  // Called with the built dialog just before it runs (tests drive it from here).
  std::function<void(QDialog&)> OnShown;

  TMessageDialogAnswer Run(const TMessageDialogRequest& request) override;
  void ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) override;

  // Object names of the dialog's parts, for tests and accessibility.
  static QString ButtonName(int button);
  static const char* const kCheckBoxName;
  static const char* const kTextName;
};

}  // namespace tavelmir
