#pragma once

#include "formats/files/LoadSaveUi.h"

namespace tavelmir {

// Loading and saving questions through the program's message box routine
// (optional messages through the optional-message box). The progress calls
// do nothing: the frame window derives from this to show its status bar.
class TMessageBoxLoadSaveUi : public TLoadSaveUi {
 public:
  void StartProgress(int64_t, const std::string&) override {}
  void StepProgress(int64_t) override {}
  void EndProgress(bool) override {}
  void SetStatusBarMode(int32_t) override {}
  TMessageAnswer ShowMessage(const TLoadSaveMessage& message) override;
  std::string ShortenPathForDisplay(const std::string& path, int32_t) override { return path; }
  // Through the installed password forms; none installed cancels.
  bool AskPassword(TPasswordQuestion question, std::string& password) override;
};

// The password forms (formats/ui) install themselves here; null removes them.
using TPasswordAsker = bool (*)(TPasswordQuestion question, std::string& password);
void InstallPasswordAsker(TPasswordAsker asker);
bool PasswordAskerInstalled();

}  // namespace tavelmir
