#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Choosing code pages for wide (UTF-16) text that enters the model, where it
// must become one byte per character: pasted text, wide text of MS Word
// documents, text from the user interface.

namespace tavelmir {

// The Windows code page a character belongs to, by Unicode block; defaultCodePage
// for ASCII and for characters outside these blocks. Latin Extended-A (U+0100-
// U+017F) is Central European first, then Turkish, then Baltic: the first of
// 1250, 1254 and 1257 that has the letter; Latin Extended-B (U+0180-U+024F)
// is Baltic unless only 1258 has the letter (Vietnamese horned o and u).
int32_t CharCodePage(char16_t ch, int32_t defaultCodePage);

// The code page CharCodePage gives most characters of the text; characters
// without one are not counted; ties go to the smaller code page number;
// defaultCodePage when no character has one.
int32_t DominantCodePage(std::u16string_view text, int32_t defaultCodePage);

// Wide text to 8-bit text: one byte per character (a surrogate pair is one
// character), '?' for characters the code page lacks. Symbol-font characters
// U+F020-U+F0FF become their low byte whatever the code page. Control
// characters pass through unchanged: callers that put the result into a
// paragraph keep out the bytes that are in-text codes there.
std::string ConvertWideToCodePage(std::u16string_view text, int32_t codePage);

// Converts with DominantCodePage (default DefaultCodePage()); codePage
// receives the code page used.
std::string ConvertWideToAnsiAuto(std::u16string_view text, int32_t& codePage);

// Splits the text into runs of one code page by CharCodePage (characters
// without one join the current run, and leading ones the first run; text with
// no such character is one run in DefaultCodePage()) and converts each run
// with its own code page.
struct TCodePageRun {
  int32_t End;       // index in the converted text just past the run
  int32_t CodePage;
};
std::string ConvertWideToAnsiRuns(std::u16string_view text, std::vector<TCodePageRun>& runs);

// Bytes of a Macintosh document (Mac OS Roman) as Windows-1252; src and dst
// may be the same.
void MacRomanToAnsi(const uint8_t* src, uint8_t* dst, int32_t len);

}  // namespace tavelmir
