#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editing/TextTools.h"

namespace tavelmir {

class TFrameTextToolDialogs final : public TTextToolDialogs {
 public:
  // The layouts' names in the layout manager's order; none: the shared manager's.
  std::function<std::vector<std::string>()> Layouts;
  bool ShowKeyboardLayoutDialog(int32_t& source, int32_t& target) override;
  bool ShowChooseLanguageDialog(const char* caption, int32_t helpContext, int32_t& language) override;
};

}  // namespace tavelmir
