#include "platform/fake/FakeMessageDialog.h"

#include "foundation/Errors.h"

namespace tavelmir {

TMessageDialogAnswer TFakeMessageDialog::Run(const TMessageDialogRequest& request) {
  Requests.push_back(request);
  if (ThrowOnRun) throw EError("The message dialog could not be built");
  if (Script.empty()) return {};
  TMessageDialogAnswer answer = Script.front();
  Script.pop_front();
  if (answer.Button == kEscape) answer.Button = request.EscapeButton;
  // Escape without an Escape button does nothing in the real dialog; the
  // script then closes it.
  return answer;
}

void TFakeMessageDialog::ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) {
  PlainBoxes.push_back({caption, text, errorIcon});
}

}  // namespace tavelmir
