#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tavelmir {

class EFileError;

// What loading and saving ask of the frame window and the message boxes:
// the status-bar progress and the questions on file errors. The shell
// installs its own; tests and tools use the scripted one below.
enum class TMessageKind : uint8_t { Error, Warning, Information, Confirmation };
enum class TMessageButtons : uint8_t { Ok, RetryCancel, YesCancel, YesNo, YesNoCancel };
enum class TMessageAnswer : uint8_t { Ok, Retry, Cancel, Yes, No };

// Optional messages the user may switch off (their answer is then assumed).
inline constexpr int32_t kOptionalMessageFileInUse = 0;
inline constexpr int32_t kOptionalMessageFormatLoss = 2;
inline constexpr int32_t kOptionalMessageEditedElsewhere = 3;
inline constexpr int32_t kOptionalMessageBackupFolderFull = 5;
inline constexpr int32_t kNotOptional = -1;

// The two password questions of encrypted documents.
enum class TPasswordQuestion : uint8_t { Opening, Saving };

struct TLoadSaveMessage {
  TMessageKind Kind = TMessageKind::Error;
  TMessageButtons Buttons = TMessageButtons::Ok;
  int32_t OptionalIndex = kNotOptional;
  std::string Text;  // UTF-8; "||" is a paragraph break
};

// The answer that changes nothing: Cancel, No or Ok.
TMessageAnswer SafeAnswer(TMessageButtons buttons);

class TLoadSaveUi {
 public:
  virtual ~TLoadSaveUi() = default;
  // Status-bar progress: the message and a bar over `total` steps.
  virtual void StartProgress(int64_t total, const std::string& message) = 0;
  virtual void StepProgress(int64_t done) = 0;
  virtual void EndProgress(bool completed) = 0;
  // 0 panels, 1 simple text with progress bar, 2 simple text.
  virtual void SetStatusBarMode(int32_t mode) = 0;
  virtual TMessageAnswer ShowMessage(const TLoadSaveMessage& message) = 0;
  // The file name as shown in a space of `pixels` on the frame's canvas.
  virtual std::string ShortenPathForDisplay(const std::string& path, int32_t pixels) = 0;
  // Asks the password of an encrypted document being opened or saved; false
  // when the user cancels. The caller enciphers the answer at once and
  // wipes `password`. Without a dialog every question is cancelled.
  virtual bool AskPassword(TPasswordQuestion /*question*/, std::string& /*password*/) { return false; }
};

// Answers from a script, records everything. A question the script does not
// answer gets the safe answer: Cancel, No or Ok.
class TScriptedLoadSaveUi : public TLoadSaveUi {
 public:
  void StartProgress(int64_t total, const std::string& message) override;
  void StepProgress(int64_t done) override;
  void EndProgress(bool completed) override;
  void SetStatusBarMode(int32_t mode) override { StatusBarMode = mode; }
  TMessageAnswer ShowMessage(const TLoadSaveMessage& message) override;
  std::string ShortenPathForDisplay(const std::string& path, int32_t) override { return path; }
  bool AskPassword(TPasswordQuestion question, std::string& password) override;

  // Queues answers for the next questions, in order.
  void Answer(TMessageAnswer answer) { Answers.push_back(answer); }
  // The messages shown, in order.
  std::vector<TLoadSaveMessage> Messages;
  std::deque<TMessageAnswer> Answers;
  // Answers to password questions, in order; nullopt (or none left) cancels.
  void AnswerPassword(std::optional<std::string> password) { PasswordAnswers.push_back(std::move(password)); }
  std::deque<std::optional<std::string>> PasswordAnswers;
  std::vector<TPasswordQuestion> PasswordQuestions;
  std::vector<std::string> ProgressMessages;
  int64_t ProgressTotal = 0;
  int64_t ProgressDone = 0;
  int32_t ProgressStarts = 0;
  int32_t ProgressEnds = 0;
  bool LastProgressCompleted = false;
  int32_t StatusBarMode = 0;
};

// Shows nothing: every message gets the safe answer (previews, copies
// through memory); password questions go to `asker`, refused without one.
class TQuietLoadSaveUi final : public TLoadSaveUi {
 public:
  explicit TQuietLoadSaveUi(TLoadSaveUi* asker = nullptr) : asker_(asker) {}
  bool AskPassword(TPasswordQuestion question, std::string& password) override {
    return asker_ && asker_->AskPassword(question, password);
  }
  void StartProgress(int64_t, const std::string&) override {}
  void StepProgress(int64_t) override {}
  void EndProgress(bool) override {}
  void SetStatusBarMode(int32_t) override {}
  TMessageAnswer ShowMessage(const TLoadSaveMessage& message) override { return SafeAnswer(message.Buttons); }
  std::string ShortenPathForDisplay(const std::string& path, int32_t) override { return path; }

 private:
  TLoadSaveUi* asker_;
};

// The installed interface; a scripted one that answers nothing until the
// shell installs its own.
TLoadSaveUi& LoadSaveUi();
// Installs an interface the caller keeps alive; null goes back to the default.
void InstallLoadSaveUi(TLoadSaveUi* ui);

class TScopedLoadSaveUi {
 public:
  explicit TScopedLoadSaveUi(TLoadSaveUi& ui);
  ~TScopedLoadSaveUi();
  TScopedLoadSaveUi(const TScopedLoadSaveUi&) = delete;
  TScopedLoadSaveUi& operator=(const TScopedLoadSaveUi&) = delete;

 private:
  TLoadSaveUi* saved_;
};

// Replaces the first "%s" of a message by the argument (the program's own
// texts carry one or two "%s", never another directive).
std::string FormatMessageText(const std::string& text, const std::string& a);
std::string FormatMessageText(const std::string& text, const std::string& a, const std::string& b);

// Why a file could not be opened or written, as one sentence for the user
// (the second paragraph of a message). `path` is the file the user named: a
// folder is told apart from other things that are no regular file, and a
// temporary name in the system's text is replaced by it.
std::string FileErrorReason(const EFileError& error, const std::string& path, const std::string& hiddenName = {});

}  // namespace tavelmir
