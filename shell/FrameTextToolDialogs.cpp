// The frame's dialogs of the text tools: the keyboard layouts to convert
// between, and the language chooser.
#include "shell/FrameTextToolDialogs.h"

#include "dialogs/insert/KeyLayoutForm.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/KeyboardLayouts.h"
#include "language/ui/LanguageChoice.h"

namespace tavelmir {

bool TFrameTextToolDialogs::ShowKeyboardLayoutDialog(int32_t& source, int32_t& target) {
  std::vector<std::string> names;
  if (Layouts) {
    names = Layouts();
  } else {
    for (const TLayout& layout : LayoutManager().Layouts) names.push_back(layout.Name);
  }
  TChooseKeyLayoutForm form(names, source, target);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  source = form.Source();
  target = form.Target();
  return true;
}

bool TFrameTextToolDialogs::ShowChooseLanguageDialog(const char* caption, int32_t helpContext, int32_t& language) {
  return ChooseLanguageForTextTool(caption, helpContext, language);
}

}  // namespace tavelmir
