/*
 * Connects the update dialog with the program's options and the frame's close. OfferDueUpdateCheck
 * opens the dialog when the stored day number says a check is due. Through InstallAtExit the
 * dialog leaves an installer in PendingExitCommand and then calls CloseForUpdate, which closes the
 * frame only if InstallUpdateCheck has set it. InternetAvailable uses the same server probe but
 * caches its answer.
 */
#include "shell/startup/ProgramUpdates.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "dialogs/settings/CheckUpdatesForm.h"
#include "foundation/TempFiles.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/core/ShellDialogs.h"
#include "shell/MainForm.h"
#include "shell/core/UpdateSignature.h"
#include "shell/core/commands/PendingExitCommand.h"
#include "shell/startup/ProgramShellDialogs.h"

namespace tavelmir {

bool TProgramShellDialogs::ShowCheckForUpdatesDialog() {
  if (!Holder) return null_.ShowCheckForUpdatesDialog();
  TInternalOptions& internal = Holder->Options.Internal;
  TUpdateCheckServices services;
  services.ServerAddress = UpdateServerAddress(internal.UpdateServer);
  services.RunningVersion = kProgramVersionText;
  services.TempFolder = GetTempFolder();
  services.Verifier = std::make_shared<TEd25519SignatureVerifier>(internal.UpdateKey);
  services.InstallAtExit = [this](const std::string& installer) {
    // The exit step verifies it again before it starts it.
    PendingExitCommand() = installer;
    // The installer is stored before the close is requested, so it is already pending when the
    // frame shuts down.
    if (CloseForUpdate) CloseForUpdate();
  };
  tavelmir::ShowCheckForUpdatesDialog(std::move(services), internal.ChkForUpdts, QApplication::activeWindow());
  // Whatever happened, the next monthly reminder counts from today.
  const QDate today = QDate::currentDate();
  internal.LastChkForUpd = UpdateDayNumber(today.year(), today.month(), today.day());
  return true;
}

bool TFrameEnvironment::InternetAvailable() const {
  // Asked at every interface update: the interfaces are looked at once a second at most.
  static std::chrono::steady_clock::time_point asked;
  static bool available = false;
  static std::string server;
  const TOptions* options = ProgramOptions();
  const std::string address = UpdateServerAddress(options ? options->Internal.UpdateServer : std::string());
  const auto now = std::chrono::steady_clock::now();
  // A changed address is probed at once; otherwise an answer serves for one second. Asked at 0 s,
  // a call at 0.6 s reuses it and one at 1.2 s probes again.
  if (address != server || now - asked > std::chrono::seconds(1)) {
    available = UpdateServerReachable(address);
    server = address;
    asked = now;
  }
  return available;
}

void OfferDueUpdateCheck() {
  TOptions* options = ProgramOptions();
  if (!options) return;
  const QDate today = QDate::currentDate();
  if (!IsUpdateCheckDue(options->Internal.ChkForUpdts, options->Internal.LastChkForUpd,
                        UpdateDayNumber(today.year(), today.month(), today.day())))
    return;
  // An unreachable server leaves LastChkForUpd as it was, so the check is still due at the next
  // close.
  if (UpdateServerReachable(UpdateServerAddress(options->Internal.UpdateServer))) ShellDialogs().ShowCheckForUpdatesDialog();
}

void InstallUpdateCheck(TProgramShellDialogs& dialogs, TMainForm& frame) {
  dialogs.CloseForUpdate = [form = QPointer<TMainForm>(&frame)] {
    if (!form || form->HasState(mfsClosing)) return;  // the close query goes on by itself
    // The zero timer lets the calling code return to the event loop before the form closes. The
    // form can be destroyed in between, so the pointer is tested again.
    QTimer::singleShot(0, form, [form] {
      if (form) form->close();
    });
  };
}

}  // namespace tavelmir
