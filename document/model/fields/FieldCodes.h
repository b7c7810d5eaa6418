#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/fields/TocOptions.h"
#include "foundation/text/DateTimeFormats.h"

// The grammar of the field codes the program parses or builds, and the
// result switches that shape a computed result. Codes are single-byte
// (Windows-1252) texts; nothing here changes a document. Every parser reads
// within the code's bounds: a part that is missing takes the value it has
// when its switch is absent.

namespace tavelmir {

// The keyword, then the arguments and switches in order, without quotes.
// Blanks split outside quotes; a closing quote followed by a character
// splits there; a doubled backslash is one; a quoted empty argument vanishes.
std::vector<std::string> TokenizeFieldCode(std::string_view code);

// "\l name" adds "#name" to the target; "\o tip" is the screen tip; the
// first other argument is the target.
void ParseHyperlinkFieldCode(std::string_view code, std::string& target, std::string& screenTip);
// Adds "mailto:" to a bare e-mail address and doubles the backslashes of a
// local path; "#name" is written with "\l".
std::string BuildHyperlinkFieldCode(std::string_view target, std::string_view screenTip);
// A web prefix ("http", "ftp", "news", "www", any case) starts the target.
bool StartsWithWebPrefix(std::string_view target);

void ParseTocFieldCode(std::string_view code, TTocOptions& options);
std::string BuildTocFieldCode(const TTocOptions& options);

// The picture of the date picture switch (backslash-at), empty without one.
std::string ParseDateFormatSwitch(std::string_view code);

// The character code (63 without an argument) and, with "\f", the font.
int32_t ParseSymbolFieldCode(std::string_view code, std::string& fontName);
std::string BuildSymbolFieldCode(int32_t charCode, std::string_view fontName);

// Whether "\l" is present; the first other argument is the style name.
bool ParseStyleRefFieldCode(std::string_view code, std::string& styleName);
void ParsePageRefFieldCode(std::string_view code, bool& hyperlink, bool& relative, std::string& bookmark);

// Numbering styles of field results.
inline constexpr uint8_t kNumberArabic = 0;
inline constexpr uint8_t kNumberLowerLetters = 1;
inline constexpr uint8_t kNumberUpperLetters = 2;
inline constexpr uint8_t kNumberLowerRoman = 3;
inline constexpr uint8_t kNumberUpperRoman = 4;
inline constexpr uint8_t kNumberNoDefault = 255;
std::string FormatNumberByStyle(int32_t number, uint8_t style);

// The result switches, read from a field's code. A code without a number
// keyword takes defaultStyle (arabic for kNumberNoDefault).
std::string FormatFieldNumberResult(std::string_view code, int32_t number, uint8_t defaultStyle);
// "Upper", "Lower", "FirstCap" or "Caps", the first found in that order,
// anywhere in the code (inside longer words too).
std::string ApplyFieldCaseSwitch(std::string_view code, std::string_view text, int32_t language);
// The value counts days since 30 December 1899 (0: no date, empty result).
// Without a picture switch a TIME field takes the language's first time
// format, every other date field its first date format.
std::string FormatFieldDateResult(std::string_view code, uint8_t fieldType, const TLangDateTimeFormatInfo& formats,
                                  double value);

// The mark of a note reference in the note kind's numbering format (0
// arabic, 1 upper roman, 2 lower roman, 3 upper letters, 4 lower letters,
// other values the symbol sequence * dagger double-dagger section, repeated).
std::string FormatNoteMark(int32_t number, uint8_t numberingFormat);

}  // namespace tavelmir
