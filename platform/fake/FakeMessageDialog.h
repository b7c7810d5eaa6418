#pragma once

#include <deque>
#include <string>
#include <vector>

#include "foundation/services/MessageBox.h"

namespace tavelmir {

// A scripted message dialog for tests: answers are taken from Script in
// order (a closed dialog when the script is empty); every request and every
// plain box is recorded.
class TFakeMessageDialog final : public IMessageDialog {
 public:
  struct TPlainBox {
    std::string Caption;
    std::string Text;
    bool ErrorIcon;
  };

  std::deque<TMessageDialogAnswer> Script;
  std::vector<TMessageDialogRequest> Requests;
  std::vector<TPlainBox> PlainBoxes;
  bool ThrowOnRun = false;

  // Queues a click of the button (or, with pressEscape, the Escape key, which
  // clicks the request's Escape button when it has one).
  void Click(int button, bool doNotShowAgain = false) { Script.push_back({button, doNotShowAgain}); }
  void PressEscape() { Script.push_back({kEscape, false}); }
  void Close() { Script.push_back({-1, false}); }

  TMessageDialogAnswer Run(const TMessageDialogRequest& request) override;
  void ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) override;

 private:
  static constexpr int kEscape = -2;
};

// Records the events and hooks of the message routine.
class TFakeMessageBoxHost final : public TMessageBoxHost {
 public:
  std::vector<int> Events;
  int Before = 0;
  int After = 0;
  bool LastProgramEnding = false;

  void NotifyEvent(int event) override { Events.push_back(event); }
  void BeforeMessage(bool programEnding) override {
    ++Before;
    LastProgramEnding = programEnding;
  }
  void AfterMessage() override { ++After; }
};

// A session manager that grants or refuses interaction as told.
class TFakeSessionInteraction final : public ISessionInteraction {
 public:
  bool Grant = true;
  int Requests = 0;
  int Releases = 0;
  bool RequestInteraction() override {
    ++Requests;
    return Grant;
  }
  void ReleaseInteraction() override { ++Releases; }
};

}  // namespace tavelmir
