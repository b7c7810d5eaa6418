#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <string>

namespace tavelmir::test {

// Chooses a file in a file dialog on the screen as the user does: its path
// typed into the name box. QFileDialog::selectFile leaves that box alone
// once it has the focus (it never overwrites what the user types), so a
// choice made through it would hold only while the window is not active yet.
inline bool TypeIntoFileDialog(QFileDialog& dialog, const std::string& path) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (!edit) return false;
  edit->setText(QString::fromStdString(path));
  return true;
}

}  // namespace tavelmir::test
