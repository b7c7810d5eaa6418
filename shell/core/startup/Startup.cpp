/*
 * Runs the process from first object to last clean-up, with the work itself done behind the
 * services interface. Run makes the four earliest objects and calls Build, which makes the rest,
 * runs the message loop and shuts down in a fixed order. Make and Release keep the list of live
 * objects in step with what was created, so when an exception cuts the sequence short, ReleaseAll
 * frees exactly what is still there.
 */
#include "shell/core/startup/Startup.h"

#include <algorithm>

#include "foundation/Errors.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "shell/core/startup/CommandLine.h"

namespace tavelmir {

std::string ApplicationTitle(const std::string& sessionName) {
  if (sessionName.empty()) return kApplicationTitle;
  return std::string(kApplicationTitle) + " - <" + sessionName + ">";
}

void TStartup::Make(TStartupObject object) {
  // The object is listed only after Create returns, so one whose creation throws is not freed
  // later.
  Services.Create(object);
  Live.push_back(object);
}

void TStartup::Release(TStartupObject object) {
  auto it = std::find(Live.begin(), Live.end(), object);
  if (it == Live.end()) return;
  // The entry goes before Free runs: if Free throws, the ReleaseAll that follows in Run does not
  // free the same object twice.
  Live.erase(it);
  Services.Free(object);
}

// Frees from the back of the list, newest first. A run stopped by a one-shot switch frees
// AutoCorrectOptions, SpellCheckSettings, ClipboardManager and then SoundManager.
void TStartup::ReleaseAll() {
  while (!Live.empty()) {
    const TStartupObject object = Live.back();
    Live.pop_back();
    try {
      Services.Free(object);
    } catch (...) {
      // Freeing the rest matters more than the failure of one.
    }
  }
}

void TStartup::Build() {
  using O = TStartupObject;
  const TCommandLine& line = Services.CommandLine();
  const bool tray = line.HasSwitch(swSystemTray);

  // These checks come before anything is made here, so a run that ends at once leaves only Run's
  // four objects to free.
  if (Services.RunOneShotSwitches()) throw EAbort();
  if (tray && Services.IsInstanceInTray()) throw EAbort();
  if (!tray && Services.HandOverToRunningInstance()) throw EAbort();

  Make(O::OptionsHolder);
  const bool splash = Services.LoadStartUpSettings();
  bool splashShown = false;
  if (!tray && splash) {
    Services.ShowSplash();
    splashShown = true;
  }
  Services.NotifyEvent(ProgramEvent::Start);
  Make(O::SharedManagers);
  Services.SetApplicationTitle(ApplicationTitle(line.GetSessionName()));
  Make(O::ToolbarManager);
  Make(O::Frame);
  Services.LoadFrameSettings();
  Services.BuildMenus();
  Make(O::FindReplaceForm);
  Make(O::DocumentList);
  Make(O::CodingManager);
  Services.LoadOptions();
  Services.BuildToolbars();

  // Documents that take long to open show the frame first.
  const TStartupFileMode mode = line.StartupFileMode();
  // A tray start skips the search for safe copies and keeps the frame hidden here and after the
  // documents.
  const bool safeCopies = !tray && Services.FindSafeCopies();
  if (!tray && (safeCopies || !Services.SessionListEmpty() || mode != sfmNone)) {
    Services.UpdateInterface();
    Services.ShowFrame();
    Services.BuildToolbars();
    Later = false;
  } else {
    Later = true;
  }
  if (line.HasSwitch(swFullScreen)) Services.EnterFullScreen();
  // Printing takes the splash down before the documents open; the flag keeps it from being
  // released again below.
  if (mode == sfmPrint && splashShown) {
    Services.ReleaseSplash();
    splashShown = false;
  }
  Services.OpenStartupDocuments();
  if (mode == sfmPrint) Services.QuitAfterPrinting();
  if (tray) Services.MinimizeToTray();
  Services.PostAfterStartup();
  if (splashShown) Services.ReleaseSplash();
  Services.UpdateInterface();
  if (Later && !tray) {
    Services.ShowFrame();
    Services.BuildToolbars();
    Services.UpdateInterface();
  }
  Services.RunMessageLoop();

  Services.RemoveTrayIcon();
  Services.SaveSettings();
  // The order of the shut-down: the documents before the frame, the
  // options and the clipboard before the frame, the managers last.
  for (O object : {O::CodingManager, O::DocumentList, O::FindReplaceForm, O::OptionsHolder, O::ClipboardManager,
                   O::Frame, O::ToolbarManager, O::SharedManagers})
    Release(object);
  Services.PlayExitSound();
  // SoundManager outlives the other objects because the exit sound has just needed it.
  for (O object : {O::AutoCorrectOptions, O::SpellCheckSettings, O::SoundManager}) Release(object);
}

int TStartup::Run() {
  using O = TStartupObject;
  try {
    Services.ReadProgramVersion();
    Make(O::SoundManager);
    Services.ParseCommandLine();
    Make(O::ClipboardManager);
    Make(O::SpellCheckSettings);
    Make(O::AutoCorrectOptions);
    Build();
  } catch (const EAbort&) {
    ReleaseAll();
  } catch (const std::exception& e) {
    Services.ShowStartupError("Exception:||" + std::string(e.what()));
    ReleaseAll();
  } catch (...) {
    Services.ShowStartupError("Exception:||Unknown error");
    ReleaseAll();
  }
  Services.StartPendingExitCommand();
  Services.RemoveProgramTempFiles();
  return 0;
}

}  // namespace tavelmir
