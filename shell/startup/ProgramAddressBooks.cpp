/*
 * Builds the address-book windows from the program's options and Qt's file dialogs, and hands them
 * to the shell's dialogs. InstallProgramAddressBooks fills a table of services, gives it to the
 * windows and stores a plain pointer to them in the dialogs object. ProgramAddressBooks later
 * finds them through the current shell dialogs, so both must concern the same dialogs object.
 */
#include "shell/startup/ProgramAddressBooks.h"

#include <QFileDialog>
#include <memory>

#include "dialogs/insert/ProgramAddressBookWindows.h"
#include "shell/core/ShellDialogs.h"
#include "shell/startup/ProgramShellDialogs.h"

namespace tavelmir {

void InstallProgramAddressBooks(TProgramShellDialogs& dialogs, TEnvelopeOptions& options,
                                IChangeSystemFolderQuestion& folderQuestion) {
  TAddressBookServices services;
  // Only the addresses are stored, so the options and the question object must outlive the
  // windows.
  services.Options = &options;
  services.FolderQuestion = &folderQuestion;
  services.BrowseFolder = [](QWidget* parent, const std::string& title, const std::string& start) {
    // Cancelling gives an empty string, the same sign of no choice that AskNewBookFile returns.
    return QFileDialog::getExistingDirectory(parent, QString::fromStdString(title), QString::fromStdString(start),
                                             QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly)
        .toStdString();
  };
  services.AskNewBookFile = [](QWidget* parent, const std::string& proposed) {
    QFileDialog dialog(parent, QObject::tr("Create New Address Book"), QString::fromStdString(proposed));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name typed gets its ".txt" before the dialog asks about replacing a book.
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilters({QObject::tr("Text Files (*.txt)"), QObject::tr("All Files (*)")});
    dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  // The static pointer owns the windows; the dialogs object only borrows them. A second call
  // destroys the earlier windows, so pointers to those must not be kept.
  static std::unique_ptr<TProgramAddressBookWindows> windows;
  windows = std::make_unique<TProgramAddressBookWindows>(std::move(services));
  dialogs.AddressBooks = windows.get();
}

TAddressBookWindows& ProgramAddressBooks() {
  static TNullAddressBookWindows none;
  // The cast gives null when other shell dialogs are installed, and the null windows are returned
  // then.
  auto* program = dynamic_cast<TProgramShellDialogs*>(&ShellDialogs());
  return program && program->AddressBooks ? *program->AddressBooks : none;
}

}  // namespace tavelmir
