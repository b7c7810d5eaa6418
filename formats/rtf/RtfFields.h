#pragma once

#include <cstdint>
#include <string>

#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"

// Field instructions as the RTF and MS Word readers find them.

namespace tavelmir {

// The field types and their keywords are document/model/fields/FieldTypes.h; the SYMBOL
// code parser is document/model/fields/FieldCodes.h.

// Replaces the word at [position, position + length) of the instruction by
// its canonical switch name when it is a French, German or Spanish form.
// Bytes are Windows-1252.
void NormalizeSwitchWord(size_t position, size_t length, std::string& instruction);

// Trims an instruction and gives it its canonical form: the type's keyword
// in place of its leading letters and every localised switch word replaced.
// Type 255 finds the type from the first word. False (no field) for an empty
// instruction or a first word that names no type.
bool NormalizeFieldInstruction(std::string& instruction, uint8_t& type);

}  // namespace tavelmir
