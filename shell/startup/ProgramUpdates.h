// The update check's place in the program: the dialog over the options'
// update settings, and the frame closing for a verified installer.
#pragma once

namespace tavelmir {

class TMainForm;
class TProgramShellDialogs;

// After the installer is pending, the frame closes unless it is closing already.
void InstallUpdateCheck(TProgramShellDialogs& dialogs, TMainForm& frame);

// At the frame's close: runs the update check when the monthly reminder is
// due and the update server can be reached.
void OfferDueUpdateCheck();

}  // namespace tavelmir
