// A running frame for the single-instance tests: answers from its fields
// and records what it was asked to do.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "shell/core/startup/InstanceProtocol.h"

namespace tavelmir {

// Queries return whatever the test has put in the fields, and actions append one text step to Log,
// so a test can check both what was done and in what order. The defaults describe an enabled,
// idle, visible frame with no documents.
struct TFakeInstanceFrame : TInstanceFrame {
  bool Terminating = false, Emergency = false, PrintMode = false, Enabled = true, Busy = false, Tray = false,
       Minimized = false, NewDoc = true, Advise = true, Untitled = false, OtherTray = false;
  int Documents = 0;
  std::string Session;
  std::vector<std::string> Log;
  // The channel's tests answer from the server's thread.
  mutable std::mutex Lock;
  // Lock guards Log here and in Files(); code that reads Log directly takes no lock, so it must
  // wait until the other thread has stopped recording.
  void Record(std::string step) {
    std::lock_guard<std::mutex> guard(Lock);
    Log.push_back(std::move(step));
  }
  // The files opened, in order.
  std::vector<std::string> Files() const {
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<std::string> files;
    // rfind with position 0 matches at the start of the step alone, and "open " is 5 characters
    // long: "open /a.rtf" yields "/a.rtf", while "activate" is skipped.
    for (const std::string& step : Log)
      if (step.rfind("open ", 0) == 0) files.push_back(step.substr(5));
    return files;
  }
  bool IsTerminating() const override { return Terminating; }
  bool EmergencyInProgress() const override { return Emergency; }
  bool StartedInPrintMode() const override { return PrintMode; }
  bool IsFrameEnabled() const override { return Enabled; }
  int DocumentCount() const override { return Documents; }
  bool ActiveViewBusy() const override { return Busy; }
  bool InTray() const override { return Tray; }
  bool IsMinimized() const override { return Minimized; }
  std::string SessionName() const override { return Session; }
  bool NewDocAtStartUp() const override { return NewDoc; }
  bool AdviseAtStartUp() const override { return Advise; }
  bool OnlyUntitledDocument() const override { return Untitled; }
  bool AnyInstanceInTray() const override { return OtherTray; }
  void RestoreFromTray() override { Record("restore"); }
  void Activate() override { Record("activate"); }
  void ExecuteCommand(int32_t c) override { Record("cmd " + std::to_string(c)); }
  void FlagShowTips() override { Record("tips"); }
  // The step is recorded before the result is decided, so "/missing.rtf", the one path that fails,
  // still shows up in Files().
  bool OpenFile(const std::string& f) override {
    Record("open " + f);
    return f != "/missing.rtf";
  }
  void Minimize() override { Record("minimize"); }
  void MinimizeToTray() override { Record("to-tray"); }
  void CloseThroughQuery() override { Record("close-query"); }
};

}  // namespace tavelmir
