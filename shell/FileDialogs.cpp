#include "shell/FileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "commandbars/ExOpenDialog.h"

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
  TSaveDialogFormats none;
  return AskSaveDocumentName(parent, proposedName, none);
}

std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName, TSaveDialogFormats& formats) {
  QFileDialog dialog(parent, formats.Title.empty() ? QString("Save As") : QString::fromStdString(formats.Title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The chosen filter decides the format, and so the extension of a name typed without one:
  // the caller completes it, so the dialog adds no suffix of its own.
  const QStringList filters = DialogNameFilters(formats.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(std::clamp<int>(formats.FilterIndex - 1, 0, filters.size() - 1)));
  }
  const size_t slash = proposedName.rfind('/');
  if (slash != std::string::npos) dialog.setDirectory(QString::fromStdString(proposedName.substr(0, slash + 1)));
  dialog.selectFile(QString::fromStdString(slash == std::string::npos ? proposedName : proposedName.substr(slash + 1)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (!filters.isEmpty()) formats.FilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace tavelmir
