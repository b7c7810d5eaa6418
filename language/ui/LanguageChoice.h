/*
 * Lets a text tool ask the user for a language.
 */
#pragma once

#include <cstdint>

namespace tavelmir {

bool ChooseLanguageForTextTool(const char* caption, int32_t helpContext, int32_t& language);

}  // namespace tavelmir
