#pragma once

#include <cstdint>
#include <string>

// Field instructions as the RTF and MS Word readers find them.

namespace tavelmir {

inline constexpr int kFieldTypeCount = 92;
// The keyword of a field type number 0-91; "?" for numbers without one.
const char* FieldTypeName(int type);
// The type whose keyword is `word` (upper case); -1 when none.
int FieldTypeOfName(const std::string& word);

// Replaces the word at [position, position + length) of the instruction by
// its canonical switch name when it is a French, German or Spanish form.
// Bytes are Windows-1252.
void NormalizeSwitchWord(size_t position, size_t length, std::string& instruction);

// Trims an instruction and gives it its canonical form: the type's keyword
// in place of its leading letters and every localised switch word replaced.
// Type 255 finds the type from the first word. False (no field) for an empty
// instruction or a first word that names no type.
bool NormalizeFieldInstruction(std::string& instruction, uint8_t& type);

// The character code of a SYMBOL instruction (digits after its first space;
// 63 when it has no space, 0 without digits) and the font named by its
// "\f" switch (empty when there is none or its closing quote is missing).
int32_t ParseSymbolFieldCode(const std::string& instruction, std::string& fontName);

}  // namespace tavelmir
