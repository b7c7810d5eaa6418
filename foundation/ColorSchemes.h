#pragma once

namespace tavelmir {

inline constexpr int kTextColorCount = 17;
inline constexpr int kSchemeElementCount = 13;
inline constexpr int kBuiltInColorSchemeCount = 17;

// Names of the text colours by colour index, 0 "Auto".
extern const char* const TextColorNames[kTextColorCount];
// Names of the colour scheme elements by element index.
extern const char* const SchemeElementNames[kSchemeElementCount];
// Pairs: row 2i the scheme name, row 2i + 1 its scheme text.
extern const char* const BuiltInColorSchemes[2 * kBuiltInColorSchemeCount];

}  // namespace tavelmir
