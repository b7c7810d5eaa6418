#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tavelmir {

// The built-in style names, French and English, row by row (UTF-8). RTF and
// MS Word files written by French programs name the built-in styles in French;
// the style list keys them by their English names.
inline constexpr int kBuiltInStyleCount = 92;
extern const std::array<std::string_view, kBuiltInStyleCount> BuiltInStyleNamesFrench;
extern const std::array<std::string_view, kBuiltInStyleCount> BuiltInStyleNamesEnglish;

// The English built-in name for a French built-in name, compared without case;
// empty when the name is none of them. Rows 73 and 79 share one French name:
// the first row wins.
std::string TranslateStyleName(std::string_view name);

}  // namespace tavelmir
