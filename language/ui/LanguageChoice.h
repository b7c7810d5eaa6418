#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace tavelmir {

// The language chooser: the recently used languages, then "<none>" (1024)
// with flag bit 0, then every language. True on OK when the language changed,
// or always on OK with flag bit 1; the chosen language joins the history.
bool ShowChooseLanguageDialog(int32_t& language, uint8_t flags, const std::string& caption, int32_t helpTopic,
                              QWidget* parent = nullptr);
// The text tools' language question ("Change Font Character Set").
bool ChooseLanguageForTextTool(const char* caption, int32_t helpContext, int32_t& language);
// "Default Language Coding": 0 codes typing by the keyboard layout, else the
// language for all typed text. True on OK.
bool ShowDefaultLanguageDialog(int32_t& language, int32_t userDefault, QWidget* parent = nullptr);

}  // namespace tavelmir
