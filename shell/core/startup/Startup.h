// The life of one process: the process-wide objects created in a fixed
// order, the one-shot switches, the hand-over to a running instance, the
// frame shown before or after the start-up documents, the message loop and
// the shut-down. The order is kept here, over TStartupServices, which the
// program implements with its real objects and tests with fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ProgramVersion.inc"

namespace tavelmir {

class TCommandLine;

// The objects the start-up creates, in creation order.
enum class TStartupObject : uint8_t {
  SoundManager,
  ClipboardManager,
  SpellCheckSettings,
  AutoCorrectOptions,
  OptionsHolder,
  SharedManagers,
  ToolbarManager,
  Frame,
  FindReplaceForm,
  DocumentList,
  CodingManager,
};

class TStartupServices {
 public:
  virtual ~TStartupServices() = default;
  virtual const TCommandLine& CommandLine() const = 0;

  virtual void ReadProgramVersion() {}
  virtual void ParseCommandLine() {}
  virtual void Create(TStartupObject) {}
  virtual void Free(TStartupObject) {}
  // Associate, install spelling systems, uninstall: true when any ran.
  virtual bool RunOneShotSwitches() { return false; }
  virtual bool IsInstanceInTray() { return false; }
  virtual bool HandOverToRunningInstance() { return false; }
  // Reads "ShowSplash" and the hot key overrides; answers "ShowSplash".
  virtual bool LoadStartUpSettings() { return true; }
  virtual void ShowSplash() {}
  virtual void ReleaseSplash() {}
  virtual void NotifyEvent(int32_t) {}
  virtual void SetApplicationTitle(const std::string&) {}
  // The menu options and "LastRunVer".
  virtual void LoadFrameSettings() {}
  virtual void BuildMenus() {}
  virtual void LoadOptions() {}
  virtual void BuildToolbars() {}
  virtual bool FindSafeCopies() { return false; }
  virtual bool SessionListEmpty() { return true; }
  virtual void UpdateInterface() {}
  virtual void ShowFrame() {}
  virtual void EnterFullScreen() {}
  virtual void OpenStartupDocuments() {}
  // Print mode ends the run once the printing is done.
  virtual void QuitAfterPrinting() {}
  virtual void MinimizeToTray() {}
  // Queues the deferred start-up work for the loop's first turn.
  virtual void PostAfterStartup() {}
  virtual void RunMessageLoop() {}
  virtual void RemoveTrayIcon() {}
  virtual void SaveSettings() {}
  // The exit sound, played to its end.
  virtual void PlayExitSound() {}
  virtual void ShowStartupError(const std::string&) {}
  virtual void StartPendingExitCommand() {}
  virtual void RemoveProgramTempFiles() {}
};

inline constexpr const char* kApplicationTitle = "Tavelmir " TAVELMIR_TITLE_VERSION;
// "Tavelmir 1.6", or "%s - <%s>" with the session name.
std::string ApplicationTitle(const std::string& sessionName);

class TStartup {
 public:
  explicit TStartup(TStartupServices& services) : Services(services) {}
  // The whole run; the exit code.
  int Run();

  // After the run: the frame was shown after the documents.
  bool ShowFrameLater() const { return Later; }
  // What exists now, in creation order.
  const std::vector<TStartupObject>& Created() const { return Live; }

 private:
  void Build();
  void Make(TStartupObject object);
  void Release(TStartupObject object);
  void ReleaseAll();

  TStartupServices& Services;
  std::vector<TStartupObject> Live;
  bool Later = false;
};

}  // namespace tavelmir
