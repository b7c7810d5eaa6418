#include "shell/FileDialogs.h"

#include <QFileDialog>

namespace tavelmir {

std::vector<std::string> AskOpenDocumentNames(QWidget* parent) {
  QFileDialog dialog(parent, "Open Document");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix("rtf");
  std::vector<std::string> names;
  if (dialog.exec() == QDialog::Accepted)
    for (const QString& name : dialog.selectedFiles()) names.push_back(name.toStdString());
  return names;
}

std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName) {
  QFileDialog dialog(parent, "Save As");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace tavelmir
