#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "foundation/settings/OptionalMessages.h"

namespace tavelmir {

// Every message the program shows goes through ShowMessageBox. The routine is
// plain C++; the dialog itself sits behind IMessageDialog (the Qt one in
// foundation/ui, a scripted fake in platform/fake).

enum TMsgKind : uint8_t {
  mkWarning = 0,
  mkError = 1,
  mkInformation = 2,
  mkConfirmation = 3,
  mkCustom = 4,  // the caller's caption, no icon, no sound
};

// Bit numbers of the button set, in the order the buttons are shown.
enum TMsgButton : uint8_t {
  mbYes = 0,
  mbNo = 1,
  mbOK = 2,
  mbCancel = 3,
  mbAbort = 4,
  mbRetry = 5,
  mbIgnore = 6,
  mbAll = 7,
  mbNoToAll = 8,
  mbYesToAll = 9,
  mbHelp = 10,
  kMsgButtonCount = 11,
};

using TMsgButtons = uint16_t;
constexpr TMsgButtons MsgButtonBit(TMsgButton b) { return static_cast<TMsgButtons>(1u << b); }
inline constexpr TMsgButtons kMsgOK = 1u << mbOK;
inline constexpr TMsgButtons kMsgYesNo = (1u << mbYes) | (1u << mbNo);
inline constexpr TMsgButtons kMsgYesNoCancel = kMsgYesNo | (1u << mbCancel);
inline constexpr TMsgButtons kMsgRetryCancel = (1u << mbRetry) | (1u << mbCancel);
inline constexpr TMsgButtons kMsgAllButtons = (1u << kMsgButtonCount) - 1;

// Results of the buttons; mrCancel is also the answer of a closed or
// suppressed message.
enum TMsgResult : int16_t {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

inline constexpr uint8_t kNoOptionalMessage = 255;
inline constexpr uint8_t kAutoDefaultButton = 255;

int16_t MsgButtonResult(int button);
const char* MsgButtonCaption(int button);
// Empty for mkCustom.
const char* MsgKindCaption(TMsgKind kind);
// The sound event of the kind, -1 for mkCustom.
int MsgKindSoundEvent(TMsgKind kind);
// OK, else Yes, else Retry, else Cancel; -1 when none of them is present.
int AutoDefaultButton(TMsgButtons buttons);
// Cancel, else No, else OK; -1 when Escape takes no button.
int EscapeButton(TMsgButtons buttons);
// "||" becomes a line break.
std::string ExpandLineBreaks(const std::string& text);
// Ampersands doubled so that none becomes an accelerator; a lone "-" made
// "- " so that it is not taken for a separator.
std::string QuoteDialogText(const std::string& text);

// The one record through which a message reaches the dialog.
struct TMessageDlgInfo {
  std::string Text;
  uint8_t Kind = mkWarning;
  TMsgButtons Buttons = kMsgOK;
  uint8_t DefaultButton = kAutoDefaultButton;  // bit number, reset after each dialog
  std::string Caption;                         // used by the next message only
  uint8_t OptionalMsgIndex = kNoOptionalMessage;
};

// What a dialog is asked to show, resolved by the routine.
struct TMessageDialogRequest {
  std::string Text;  // line breaks expanded, ampersands doubled
  std::string Caption;
  TMsgKind Kind = mkWarning;
  TMsgButtons Buttons = kMsgOK;
  int DefaultButton = -1;  // bit number, -1 none
  int EscapeButton = -1;   // bit number, -1: Escape does nothing
  bool OfferDoNotShowAgain = false;
};

struct TMessageDialogAnswer {
  int Button = -1;              // the bit number clicked (Escape clicks EscapeButton); -1 closed
  bool DoNotShowAgain = false;  // the check box was ticked
};

class IMessageDialog {
 public:
  virtual ~IMessageDialog() = default;
  // Runs the dialog modally. May throw; the routine then falls back to ShowPlain.
  virtual TMessageDialogAnswer Run(const TMessageDialogRequest& request) = 0;
  // The plain system box with only OK; used where the program's dialog cannot be.
  virtual void ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) = 0;
};

// Shows nothing; every message is answered as if its dialog had been closed.
class TNullMessageDialog final : public IMessageDialog {
 public:
  TMessageDialogAnswer Run(const TMessageDialogRequest&) override { return {}; }
  void ShowPlain(const std::string&, const std::string&, bool) override {}
};

// What the program around a message does; the shell overrides it. The base
// does nothing.
class TMessageBoxHost {
 public:
  virtual ~TMessageBoxHost() = default;
  // Broadcast of a program event (the message sound).
  virtual void NotifyEvent(int /*event*/) {}
  // Before the dialog: suspend checking as you type, bring the last active
  // pop-up to the front unless the program is ending, remember whether the
  // application window is visible.
  virtual void BeforeMessage(bool /*programEnding*/) {}
  // After the dialog: the reverse of BeforeMessage, then the frame's refresh.
  virtual void AfterMessage() {}
};

// While the session manager asks the program to save its data (on Linux its
// commit-data request), a question may be shown only once the session
// manager grants interaction. Questions are never downgraded: they are shown
// with their own buttons, or, when interaction is refused, answered Cancel so
// that the caller keeps the session from ending.
class ISessionInteraction {
 public:
  virtual ~ISessionInteraction() = default;
  // Blocks until the session manager grants (true) or refuses (false) interaction.
  virtual bool RequestInteraction() = 0;
  virtual void ReleaseInteraction() = 0;
};

struct TQueuedMessage {
  std::string Text;
  uint8_t Kind = mkWarning;
  TMsgButtons Buttons = kMsgOK;
  uint8_t OptionalMsgIndex = kNoOptionalMessage;
};

// The state of the message routine. One instance is current (see
// CurrentMessageBoxes); tests install their own with a fake dialog.
class TMessageBoxes {
 public:
  TMessageBoxes();
  explicit TMessageBoxes(IMessageDialog& dialog);
  TMessageBoxes(const TMessageBoxes&) = delete;
  TMessageBoxes& operator=(const TMessageBoxes&) = delete;

  TMessageDlgInfo Info;
  // While set, ShowMessageBox returns mrCancel at once and QueueMessageBox drops.
  bool Suppressed = false;

  void SetDialog(IMessageDialog* dialog);  // nullptr: the null dialog
  void SetHost(TMessageBoxHost* host);     // nullptr: the null host
  // The options' answer buffer; nullptr: the instance's own.
  void SetAnswers(TOptionalMessageAnswers* answers);
  TOptionalMessageAnswers& Answers() { return *answers_; }

  // The program's message loop has received its quit request.
  void SetProgramEnding(bool ending) { programEnding_ = ending; }
  bool ProgramEnding() const { return programEnding_; }
  // Installed by TSessionQuery for the length of a commit-data request.
  void SetSessionInteraction(ISessionInteraction* interaction) { session_ = interaction; }
  ISessionInteraction* SessionInteraction() const { return session_; }
  // A question was answered Cancel because the session manager refused interaction.
  bool SessionInteractionRefused() const { return sessionRefused_; }
  void ClearSessionInteractionRefused() { sessionRefused_ = false; }

  int16_t ShowMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons);
  int16_t ShowOptionalMessageBox(const std::string& msg, TMsgKind kind, int msgIndex);
  void QueueMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons, uint8_t msgIndex);
  // Shows the first queued message (the frame window calls it when idle);
  // false when the queue is empty.
  bool ShowNextQueuedMessage();
  const std::deque<TQueuedMessage>& Queue() const { return queue_; }
  void ShowSystemErrorBox(const std::string& msg);

 private:
  int16_t RunDialog(const std::string& text, TMsgKind kind, TMsgButtons buttons);
  int16_t StoredAnswer() const;

  TNullMessageDialog nullDialog_;
  TMessageBoxHost nullHost_;
  TOptionalMessageAnswers ownAnswers_;
  IMessageDialog* dialog_;
  TMessageBoxHost* host_ = &nullHost_;
  TOptionalMessageAnswers* answers_ = &ownAnswers_;
  ISessionInteraction* session_ = nullptr;
  bool programEnding_ = false;
  bool sessionRefused_ = false;
  std::deque<TQueuedMessage> queue_;
};

// The current message routine: a process-wide instance with the null dialog
// until the shell (or a test) installs its own. nullptr restores that default.
TMessageBoxes& CurrentMessageBoxes();
void InstallMessageBoxes(TMessageBoxes* boxes);

int16_t ShowMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons);
int16_t ShowOptionalMessageBox(const std::string& msg, TMsgKind kind, int msgIndex);
void QueueMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons, uint8_t msgIndex);
int16_t ShowInformation(const std::string& msg);
int16_t ShowWarning(const std::string& msg);
int16_t ShowError(const std::string& msg);
void ShowSystemErrorBox(const std::string& msg);

// Sets MessageBoxesSuppressed for its lifetime (bulk loading of language data).
class TSuppressMessageBoxes {
 public:
  TSuppressMessageBoxes();
  ~TSuppressMessageBoxes();
  TSuppressMessageBoxes(const TSuppressMessageBoxes&) = delete;
  TSuppressMessageBoxes& operator=(const TSuppressMessageBoxes&) = delete;

 private:
  bool previous_;
};

// The shell opens one for the length of a commit-data request: questions
// asked meanwhile ("save changes?") go through the session manager's
// interaction; Refused() tells the shell to cancel the session's end.
class TSessionQuery {
 public:
  explicit TSessionQuery(ISessionInteraction& interaction, TMessageBoxes& boxes = CurrentMessageBoxes());
  ~TSessionQuery();
  TSessionQuery(const TSessionQuery&) = delete;
  TSessionQuery& operator=(const TSessionQuery&) = delete;
  bool Refused() const { return boxes_.SessionInteractionRefused(); }

 private:
  TMessageBoxes& boxes_;
  ISessionInteraction* previous_;
};

}  // namespace tavelmir
