/*
 * Carries loading and saving questions to the program's message boxes and password forms.
 * ShowMessage translates kind and buttons into the box's constants and its result code back into
 * an answer. AskPassword calls whatever function sits in the slot, which may be empty.
 */
#include "formats/files/LoadSaveUiMessageBox.h"

#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceValue<TPasswordAsker>& AskerSlot() {
  static TServiceValue<TPasswordAsker> slot("password-dialogs");
  return slot;
}
// Builds the slot during static initialization, before a question needs it.
[[maybe_unused]] const bool registered = (AskerSlot(), true);

TMsgKind KindOf(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Error: return mkError;
    case TMessageKind::Warning: return mkWarning;
    case TMessageKind::Information: return mkInformation;
    case TMessageKind::Confirmation: return mkConfirmation;
  }
  return mkError;
}

TMsgButtons ButtonsOf(TMessageButtons buttons) {
  switch (buttons) {
    case TMessageButtons::Ok: return kMsgOK;
    case TMessageButtons::RetryCancel: return kMsgRetryCancel;
    case TMessageButtons::YesCancel: return MsgButtonBit(mbYes) | MsgButtonBit(mbCancel);
    case TMessageButtons::YesNo: return kMsgYesNo;
    case TMessageButtons::YesNoCancel: return kMsgYesNoCancel;
  }
  return kMsgOK;
}

// A result code not listed here counts as Cancel, so an unexpected one is never taken for consent.
TMessageAnswer AnswerOf(int16_t result) {
  switch (result) {
    case mrOk: return TMessageAnswer::Ok;
    case mrRetry: return TMessageAnswer::Retry;
    case mrYes: return TMessageAnswer::Yes;
    case mrNo: return TMessageAnswer::No;
    default: return TMessageAnswer::Cancel;
  }
}

}  // namespace

// An optional message goes to its box by index, and `Buttons` is not passed on; only the other
// messages choose their buttons.
TMessageAnswer TMessageBoxLoadSaveUi::ShowMessage(const TLoadSaveMessage& message) {
  const int16_t result = message.OptionalIndex == kNotOptional
                             ? ShowMessageBox(message.Text, KindOf(message.Kind), ButtonsOf(message.Buttons))
                             : ShowOptionalMessageBox(message.Text, KindOf(message.Kind), message.OptionalIndex);
  return AnswerOf(result);
}

void InstallPasswordAsker(TPasswordAsker asker) { AskerSlot().Install(asker); }
bool PasswordAskerInstalled() { return !AskerSlot().IsNull(); }

bool TMessageBoxLoadSaveUi::AskPassword(TPasswordQuestion question, std::string& password) {
  // The pointer is fetched once, so the one tested is the one called.
  const TPasswordAsker asker = AskerSlot().Get();
  return asker && asker(question, password);
}

}  // namespace tavelmir
