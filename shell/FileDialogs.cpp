#include "shell/FileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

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

std::vector<std::string> AskOpenDocumentNames(QWidget* parent, const std::string& folder, bool& readOnly) {
  QFileDialog dialog(parent, "Open Document");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix("rtf");
  if (!folder.empty()) {
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.selectFile(QString());
  }
  // The box goes below the dialog's own controls, which sit in a grid.
  auto* box = new QWidget(&dialog);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel("Open as", box));
  auto* readOnlyBox = new QCheckBox("read-only", box);
  readOnlyBox->setObjectName("ReadOnly");
  readOnlyBox->setChecked(readOnly);
  column->addWidget(readOnlyBox);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
  std::vector<std::string> names;
  if (dialog.exec() == QDialog::Accepted) {
    for (const QString& name : dialog.selectedFiles()) names.push_back(name.toStdString());
    readOnly = readOnlyBox->isChecked();
  }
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
