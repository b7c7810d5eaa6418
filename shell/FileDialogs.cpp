#include "shell/FileDialogs.h"

#include <QFileDialog>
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
