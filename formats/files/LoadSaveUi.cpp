/*
 * Supplies the scripted answers to loading and saving questions, the slot for the interface in
 * use, and the wording of file messages. LoadSaveUi() returns what was installed, or else a static
 * scripted object. That object takes answers from its queues and, when they are empty, falls back
 * on SafeAnswer or refuses the password. TScopedLoadSaveUi replaces the slot's content for its own
 * lifetime, so nested scopes must end in reverse order.
 */
#include "formats/files/LoadSaveUi.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

void TScriptedLoadSaveUi::StartProgress(int64_t total, const std::string& message) {
  ProgressTotal = total;
  ProgressDone = 0;
  ++ProgressStarts;
  ProgressMessages.push_back(message);
}

// The count never goes back within one run: after 40, a report of 30 leaves 40. StartProgress is
// what resets it.
void TScriptedLoadSaveUi::StepProgress(int64_t done) { ProgressDone = std::max(ProgressDone, done); }

void TScriptedLoadSaveUi::EndProgress(bool completed) {
  ++ProgressEnds;
  LastProgressCompleted = completed;
}

// A queued answer is returned as it is, without checking that message.Buttons offers it.
TMessageAnswer TScriptedLoadSaveUi::ShowMessage(const TLoadSaveMessage& message) {
  Messages.push_back(message);
  if (!Answers.empty()) {
    const TMessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  return SafeAnswer(message.Buttons);
}

// YesNo has no Cancel to give, so No stands in for it; Ok alone leaves the switch and returns Ok.
TMessageAnswer SafeAnswer(TMessageButtons buttons) {
  switch (buttons) {
    case TMessageButtons::RetryCancel:
    case TMessageButtons::YesCancel:
    case TMessageButtons::YesNoCancel:
      return TMessageAnswer::Cancel;
    case TMessageButtons::YesNo:
      return TMessageAnswer::No;
    case TMessageButtons::Ok:
      break;
  }
  return TMessageAnswer::Ok;
}

// A queued nullopt is used up and cancels just this one question. `password` is written only when
// the result is true.
bool TScriptedLoadSaveUi::AskPassword(TPasswordQuestion question, std::string& password) {
  PasswordQuestions.push_back(question);
  if (PasswordAnswers.empty()) return false;
  std::optional<std::string> answer = std::move(PasswordAnswers.front());
  PasswordAnswers.pop_front();
  if (!answer) return false;
  password = std::move(*answer);
  return true;
}

namespace {

// Absent until installed: the scripted default answers then.
TServiceSlot<TLoadSaveUi>& Slot() {
  static TServiceSlot<TLoadSaveUi> slot("load-save-ui");
  return slot;
}
// Builds the slot during static initialization instead of at its first use; the comma expression
// merely yields a value to store.
[[maybe_unused]] const bool registered = (Slot(), true);

TLoadSaveUi& DefaultUi() {
  static TScriptedLoadSaveUi ui;
  // Nobody reads the record of the default: keep it from growing.
  ui.Messages.clear();
  ui.ProgressMessages.clear();
  ui.PasswordQuestions.clear();
  return ui;
}

}  // namespace

TLoadSaveUi& LoadSaveUi() {
  TLoadSaveUi* installed = Slot().Installed();
  return installed ? *installed : DefaultUi();
}
void InstallLoadSaveUi(TLoadSaveUi* ui) { Slot().Install(ui); }

// `saved_` is read before the body installs `ui`. It may be null, and putting null back returns to
// the default.
TScopedLoadSaveUi::TScopedLoadSaveUi(TLoadSaveUi& ui) : saved_(Slot().Installed()) { Slot().Install(&ui); }
TScopedLoadSaveUi::~TScopedLoadSaveUi() { Slot().Install(saved_); }

std::string FormatMessageText(const std::string& text, const std::string& a) {
  std::string result = text;
  const size_t at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, a);
  return result;
}

// The second search starts behind the inserted text, so a "%s" inside `a` survives: "%s: %s" with
// "50%s" and "x" gives "50%s: x".
std::string FormatMessageText(const std::string& text, const std::string& a, const std::string& b) {
  std::string result = text;
  size_t at = result.find("%s");
  if (at == std::string::npos) return result;
  result.replace(at, 2, a);
  at = result.find("%s", at + a.size());
  if (at != std::string::npos) result.replace(at, 2, b);
  return result;
}

std::string FileErrorReason(const EFileError& error, const std::string& path, const std::string& hiddenName) {
  switch (error.Kind) {
    case TFileErrorKind::NotFound: return "The file does not exist.";
    case TFileErrorKind::AccessDenied:
      return "Permission denied: the file or its folder may not be used by you, or the disk is read-only.";
    case TFileErrorKind::SharingViolation: return "Another program is using the file.";
    case TFileErrorKind::NoSpace: return "The disk is full.";
    case TFileErrorKind::IoError: return "The disk reported an error while the file was read or written.";
    case TFileErrorKind::NotRegular: {
      std::error_code ec;
      // The overload with an error code does not throw on a failed query; it returns false and the
      // general sentence below is used.
      if (std::filesystem::is_directory(path, ec)) return "It is a folder, not a file.";
      return "It is not a regular file (it may be a device, a pipe or a socket).";
    }
    case TFileErrorKind::TooLarge: return "The file is too large to be read.";
    case TFileErrorKind::Exists:
    case TFileErrorKind::Other: break;
  }
  return hiddenName.empty() ? std::string(error.what()) : ReplaceAll(error.what(), hiddenName, path);
}

}  // namespace tavelmir
