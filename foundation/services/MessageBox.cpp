/*
 * Shows message boxes through a replaceable dialog and answers some without showing them.
 * ShowMessageBox first deals with suppression and remembered answers, then tells the host and
 * calls RunDialog, which builds the request, asks the session manager when one is set, and checks
 * the reply. Info carries one-shot settings into the next message: the caption, the default button
 * and the optional message's index. They must be reset on every way out, or they would affect a
 * later message. The free functions forward to whichever boxes are installed at the time of the
 * call.
 */
#include "foundation/services/MessageBox.h"

#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

struct TButtonInfo {
  const char* Caption;
  int16_t Result;
};

// Indexed directly by button number, so the rows must stay in the order of the TMsgButton values.
const TButtonInfo kButtons[kMsgButtonCount] = {
    {"&Yes", mrYes},          {"&No", mrNo},         {"OK", mrOk},
    {"Cancel", mrCancel},     {"&Abort", mrAbort},   {"&Retry", mrRetry},
    {"&Ignore", mrIgnore},    {"&All", mrAll},       {"N&o to All", mrNoToAll},
    {"Yes to &All", mrYesToAll}, {"&Help", mrNone},
};

bool Has(TMsgButtons buttons, TMsgButton b) { return (buttons & MsgButtonBit(b)) != 0; }

TServiceSlot<TMessageBoxes>& MessageBoxSlot() {
  // Declared before the slot that takes its address, so it is constructed first and destroyed
  // last.
  static TMessageBoxes none;
  static TServiceSlot<TMessageBoxes> slot("message-boxes", &none);
  return slot;
}
[[maybe_unused]] const bool messageBoxesRegistered = (MessageBoxSlot(), true);

}  // namespace

int16_t MsgButtonResult(int button) {
  if (button < 0 || button >= kMsgButtonCount) return mrCancel;
  return kButtons[button].Result;
}

const char* MsgButtonCaption(int button) {
  if (button < 0 || button >= kMsgButtonCount) return "";
  return kButtons[button].Caption;
}

const char* MsgKindCaption(TMsgKind kind) {
  switch (kind) {
    case mkWarning: return "Warning";
    case mkError: return "Error";
    case mkInformation: return "Information";
    case mkConfirmation: return "Confirm";
    case mkCustom: break;
  }
  return "";
}

int MsgKindSoundEvent(TMsgKind kind) { return kind < mkCustom ? 1000 + kind : -1; }

// The first of OK, Yes, Retry and Cancel that is offered wins: Retry with Cancel gives Retry. A
// set with none of them, such as Abort with Ignore, has no default and gives -1.
int AutoDefaultButton(TMsgButtons buttons) {
  for (TMsgButton b : {mbOK, mbYes, mbRetry, mbCancel})
    if (Has(buttons, b)) return b;
  return -1;
}

// Prefers the button that refuses: Yes with No gives No, and OK counts only when neither Cancel
// nor No is offered.
int EscapeButton(TMsgButtons buttons) {
  for (TMsgButton b : {mbCancel, mbNo, mbOK})
    if (Has(buttons, b)) return b;
  return -1;
}

std::string ExpandLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are taken from the left, so "|||" becomes a line break followed by one "|"; a single
    // bar stays.
    if (text[i] == '|' && i + 1 < text.size() && text[i + 1] == '|') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string QuoteDialogText(const std::string& text) {
  if (text == "-") return "- ";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // Dialog text treats "&" as a shortcut mark, so it is doubled to appear as itself: "R&D"
    // becomes "R&&D".
    if (c == '&') out += '&';
  }
  return out;
}

TMessageBoxes::TMessageBoxes() : dialog_(&nullDialog_) {}
TMessageBoxes::TMessageBoxes(IMessageDialog& dialog) : dialog_(&dialog) {}

// Null selects the built-in object in all three setters, so the pointers are never null and the
// calls below need no checks.
void TMessageBoxes::SetDialog(IMessageDialog* dialog) { dialog_ = dialog ? dialog : &nullDialog_; }
void TMessageBoxes::SetHost(TMessageBoxHost* host) { host_ = host ? host : &nullHost_; }
void TMessageBoxes::SetAnswers(TOptionalMessageAnswers* answers) { answers_ = answers ? answers : &ownAnswers_; }

// The result of a remembered answer, or mrNone when the message is to be shown.
// A byte whose button number is unknown (a bad setting) counts as no answer.
int16_t TMessageBoxes::StoredAnswer() const {
  if (Info.OptionalMsgIndex == kNoOptionalMessage) return mrNone;
  uint8_t answer = answers_->Answer(Info.OptionalMsgIndex);
  if ((answer & TOptionalMessageAnswers::kRemembered) == 0) return mrNone;
  int button = answer & 0x7F;
  // Help has mrNone as its result, which would read as "no answer", so it cannot stand as a
  // remembered button.
  if (button >= kMsgButtonCount || button == mbHelp) return mrNone;
  return MsgButtonResult(button);
}

int16_t TMessageBoxes::ShowMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons) {
  if (Suppressed) return mrCancel;
  if (int16_t stored = StoredAnswer(); stored != mrNone) {
    // The caption and default button were meant for this message, so they are dropped even though
    // nothing is shown; otherwise the next message would take them.
    Info.Caption.clear();
    Info.DefaultButton = kAutoDefaultButton;
    return stored;
  }
  host_->BeforeMessage(programEnding_);
  std::string text = ExpandLineBreaks(msg);
  if (kind < mkCustom) host_->NotifyEvent(MsgKindSoundEvent(kind));
  int16_t result = mrCancel;
  try {
    result = RunDialog(text, kind, buttons);
  } catch (...) {
    // RunDialog may have thrown before using these up, so they are cleared here too. The message
    // is then tried once more in the plain box, and since nothing leaves this handler AfterMessage
    // still follows BeforeMessage.
    Info.Caption.clear();
    Info.DefaultButton = kAutoDefaultButton;
    try {
      dialog_->ShowPlain("Tavelmir", text, false);
    } catch (...) {
      // Nothing is left to show the message with; the answer stays Cancel.
    }
    result = mrCancel;
  }
  host_->AfterMessage();
  return result;
}

int16_t TMessageBoxes::RunDialog(const std::string& text, TMsgKind kind, TMsgButtons buttons) {
  TMessageDialogRequest request;
  request.Text = QuoteDialogText(text);
  request.Kind = kind;
  request.Buttons = buttons & kMsgAllButtons;
  request.Caption = Info.Caption.empty() ? MsgKindCaption(kind) : Info.Caption;
  Info.Caption.clear();
  // A requested default whose bit is not among the offered buttons gives -1, not the automatic
  // choice.
  request.DefaultButton = Info.DefaultButton == kAutoDefaultButton ? AutoDefaultButton(request.Buttons)
                          : (request.Buttons & (1u << (Info.DefaultButton % 16))) != 0 ? Info.DefaultButton
                                                                                    : -1;
  Info.DefaultButton = kAutoDefaultButton;
  request.EscapeButton = EscapeButton(request.Buttons);
  request.OfferDoNotShowAgain = Info.OptionalMsgIndex != kNoOptionalMessage;
  Info.Text = request.Text;
  Info.Kind = kind;
  Info.Buttons = request.Buttons;

  // At the end of a session the session manager decides whether the user may
  // be asked; a refusal answers Cancel, which keeps the session from ending.
  bool interacting = false;
  if (session_) {
    if (!session_->RequestInteraction()) {
      // Stays set after this call, so the code that started the session query can tell a refusal
      // from a Cancel the user chose.
      sessionRefused_ = true;
      return mrCancel;
    }
    interacting = true;
  }
  TMessageDialogAnswer answer;
  try {
    answer = dialog_->Run(request);
  } catch (...) {
    // A granted interaction has to be given back on this path as well. The exception then reaches
    // ShowMessageBox, which falls back to the plain box.
    if (interacting) session_->ReleaseInteraction();
    throw;
  }
  if (interacting) session_->ReleaseInteraction();

  // The range is checked before the shift, because shifting by a negative number is undefined. A
  // reply that was not offered, for example -1, counts as Cancel and is not remembered.
  if (answer.Button < 0 || answer.Button >= kMsgButtonCount || (request.Buttons & (1u << answer.Button)) == 0)
    return mrCancel;
  if (answer.DoNotShowAgain && request.OfferDoNotShowAgain) {
    uint8_t index = Info.OptionalMsgIndex;
    answers_->SetAnswer(index, static_cast<uint8_t>(answer.Button | TOptionalMessageAnswers::kRemembered));
    // The answer is already stored, so with the index still set StoredAnswer would answer the
    // notice and it would never appear. The notice runs through ShowMessageBox inside the outer
    // call, so its host notifications nest, and it asks for a session interaction of its own.
    Info.OptionalMsgIndex = kNoOptionalMessage;
    try {
      ShowMessageBox(kDoNotShowAgainNotice, mkInformation, kMsgOK);
    } catch (...) {
      Info.OptionalMsgIndex = index;
      throw;
    }
    Info.OptionalMsgIndex = index;
  }
  return MsgButtonResult(answer.Button);
}

int16_t TMessageBoxes::ShowOptionalMessageBox(const std::string& msg, TMsgKind kind, int msgIndex) {
  const TOptionalMessage& message = OptionalMessage(msgIndex);
  // ShowMessageBox has no parameter for the index, so it travels in Info. It is reset on both ways
  // out, because a plain message shown later would otherwise take this message's remembered
  // answer.
  Info.OptionalMsgIndex = static_cast<uint8_t>(msgIndex);
  int16_t result;
  try {
    result = ShowMessageBox(msg, kind, message.Buttons);
  } catch (...) {
    Info.OptionalMsgIndex = kNoOptionalMessage;
    throw;
  }
  Info.OptionalMsgIndex = kNoOptionalMessage;
  return result;
}

void TMessageBoxes::QueueMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons,
                                    uint8_t msgIndex) {
  // Suppression drops the message here; it is not kept for later.
  if (Suppressed) return;
  queue_.push_back({msg, kind, buttons, msgIndex});
}

bool TMessageBoxes::ShowNextQueuedMessage() {
  if (queue_.empty()) return false;
  // Taken off the queue before it is shown, so a call made while the dialog is open gets the next
  // message and not this one again. Each call handles one message and discards its answer.
  TQueuedMessage message = std::move(queue_.front());
  queue_.pop_front();
  // A kind beyond the known range is shown as a warning.
  TMsgKind kind = message.Kind <= mkCustom ? static_cast<TMsgKind>(message.Kind) : mkWarning;
  if (message.OptionalMsgIndex == kNoOptionalMessage)
    ShowMessageBox(message.Text, kind, message.Buttons);
  else
    ShowOptionalMessageBox(message.Text, kind, message.OptionalMsgIndex);
  return true;
}

// Goes straight to the plain box, past suppression, remembered answers, host and session, and lets
// no exception out.
void TMessageBoxes::ShowSystemErrorBox(const std::string& msg) {
  try {
    dialog_->ShowPlain("", ExpandLineBreaks(msg), true);
  } catch (...) {
    // The last resort has failed too; there is nowhere left to report.
  }
}

TMessageBoxes& CurrentMessageBoxes() { return MessageBoxSlot().Get(); }
void InstallMessageBoxes(TMessageBoxes* boxes) { MessageBoxSlot().Install(boxes); }

int16_t ShowMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons) {
  return CurrentMessageBoxes().ShowMessageBox(msg, kind, buttons);
}
int16_t ShowOptionalMessageBox(const std::string& msg, TMsgKind kind, int msgIndex) {
  return CurrentMessageBoxes().ShowOptionalMessageBox(msg, kind, msgIndex);
}
void QueueMessageBox(const std::string& msg, TMsgKind kind, TMsgButtons buttons, uint8_t msgIndex) {
  CurrentMessageBoxes().QueueMessageBox(msg, kind, buttons, msgIndex);
}
int16_t ShowInformation(const std::string& msg) { return ShowMessageBox(msg, mkInformation, kMsgOK); }
int16_t ShowWarning(const std::string& msg) { return ShowMessageBox(msg, mkWarning, kMsgOK); }
int16_t ShowError(const std::string& msg) { return ShowMessageBox(msg, mkError, kMsgOK); }
void ShowSystemErrorBox(const std::string& msg) { CurrentMessageBoxes().ShowSystemErrorBox(msg); }

// Keeps the earlier state so that scopes can nest: an inner one ending leaves the outer
// suppression on. The destructor looks the boxes up again, so the same ones must still be
// installed then.
TSuppressMessageBoxes::TSuppressMessageBoxes() : previous_(CurrentMessageBoxes().Suppressed) {
  CurrentMessageBoxes().Suppressed = true;
}
TSuppressMessageBoxes::~TSuppressMessageBoxes() { CurrentMessageBoxes().Suppressed = previous_; }

// Clears an old refusal first, so that the flag afterwards speaks only for this query. The earlier
// interaction is put back at the end, which lets queries nest; boxes must outlive this object.
TSessionQuery::TSessionQuery(ISessionInteraction& interaction, TMessageBoxes& boxes)
    : boxes_(boxes), previous_(boxes.SessionInteraction()) {
  boxes_.ClearSessionInteractionRefused();
  boxes_.SetSessionInteraction(&interaction);
}
TSessionQuery::~TSessionQuery() { boxes_.SetSessionInteraction(previous_); }

}  // namespace tavelmir
