#pragma once

// The address-book windows as the program installs them: over the envelope
// options' folder, the shared question of moved system folders and Qt's
// folder and save dialogs.

namespace tavelmir {

class IChangeSystemFolderQuestion;
class TAddressBookWindows;
class TProgramShellDialogs;
struct TEnvelopeOptions;

// Makes the windows (they live as long as the program) and gives them to `dialogs`.
void InstallProgramAddressBooks(TProgramShellDialogs& dialogs, TEnvelopeOptions& options,
                                IChangeSystemFolderQuestion& folderQuestion);
// The installed windows; the null ones before start-up installs them.
TAddressBookWindows& ProgramAddressBooks();

}  // namespace tavelmir
