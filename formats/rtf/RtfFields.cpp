/*
 * Rewrites a field instruction in place into one canonical form, so that switch words written in
 * French, German or Spanish match the English ones. NormalizeFieldInstruction trims the text,
 * settles the field type and writes that type's keyword at the front. It then passes the words
 * from last to first to NormalizeSwitchWord, which looks them up in kSwitchWords. The text is
 * expected as Windows-1252 bytes.
 */
#include "formats/rtf/RtfFields.h"

#include <cstring>

#include "document/model/fields/FieldTypes.h"

#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// Canonical switch words and their French, German and Spanish forms (Windows-1252).
constexpr const char* kSwitchWords[][4] = {
    {"ALPHABETIC", "ALPHABETIQUE", "ALPHABETISCH", "ALFAB\xC9TICO"},
    {"ARABIC", "ARABE", "ARABISCH", "AR\xC1" "BIGO"},
    {"CAPS", "INITIALESMAJ", "INITIAL", "MAY\xDASCULAS"},
    {"CARDTEXT", "TEXTECARD", "GRUNDTEXT", "CARDTEXTO"},
    {"CHARFORMAT", "FORMATCAR", "ZEICHENFORMAT", "FORMATOCAR\xC1" "C"},
    {"DOLLARTEXT", "TEXTEMONNAIE", "W\xC4HRUNGSTEXT", "TEXTOMONEDA"},
    {"FIRSTCAP", "PREMIEREMAJ", "SATZANFANGGROSS", "PRIMERAMAY\xDAS"},
    {"HEXLOWER", "HEXMINUSCULE", "HEXKLEINBUCHSTABEN", "HEXMIN\xDAS"},
    {"MERGEFORMAT", "FUSIONFORMAT", "FORMATVERBINDEN", "COMFORMATO"},
    {"ORDINAL", "ORDINAL", "ORDNUNGSZAHL", "ORDINAL"},
    {"ORDTEXT", "TEXTEORD", "ORDTEXT", "ORDTEXTO"},
    {"ROMANUPPER", "ROMAINMAJUSCULE", "R\xD6MISCHGROSSBUCHSTABEN", "ROMANOMAY\xDAS"},
};

// Bytes from 97 up include the accented Windows-1252 letters in lower case, and those in upper
// case as well, so "W\xC4HRUNGSTEXT" stays one word. Digits, blanks and backslashes separate
// words.
bool IsWordByte(uint8_t c) { return (c >= 'A' && c <= 'Z') || c >= 97; }

std::string UpperCased(const std::string& text) {
  std::string upper(text);
  UpperCaseBuffer(0, reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<uint8_t*>(upper.data()),
                  static_cast<int32_t>(text.size()));
  return upper;
}

void Trim(std::string& text) {
  size_t first = 0;
  while (first < text.size() && static_cast<uint8_t>(text[first]) <= ' ') ++first;
  size_t last = text.size();
  while (last > first && static_cast<uint8_t>(text[last - 1]) <= ' ') --last;
  text = text.substr(first, last - first);
}

}  // namespace

// The comparison ignores case and needs the whole word: "arabe" becomes "ARABIC", while a word
// found in no foreign column stays as written.
void NormalizeSwitchWord(size_t position, size_t length, std::string& instruction) {
  if (position >= instruction.size()) return;
  const std::string word = UpperCased(instruction.substr(position, length));
  for (const auto& row : kSwitchWords)
    for (int form = 1; form <= 3; ++form)
      if (word == row[form]) {
        instruction.replace(position, length, row[0]);
        return;
      }
}

// With type 255 the first word decides the type, and an unknown keyword returns false with type
// unchanged. Any other type is taken as given.
bool NormalizeFieldInstruction(std::string& instruction, uint8_t& type) {
  Trim(instruction);
  if (instruction.empty()) return false;
  if (type == 255) {
    const size_t space = instruction.find(' ');
    const uint8_t found = FieldTypeOfKeyword(UpperCased(instruction.substr(0, space)));
    if (found == fieldtype::kAny) return false;
    type = found;
  }
  const std::string_view name = FieldTypeKeyword(type);
  if (name != "?") {
    size_t letters = 0;
    while (letters < instruction.size() && IsWordByte(static_cast<uint8_t>(instruction[letters]))) ++letters;
    instruction.replace(0, letters, name);
  }
  // Words from the end to the start, so that replacing one keeps the places of the others.
  size_t end = instruction.size();
  // If the type's keyword is PAGE, "seite \* arabisch" is by now "PAGE \* arabisch", and this loop
  // makes it "PAGE \* ARABIC".
  while (end > 0) {
    while (end > 0 && !IsWordByte(static_cast<uint8_t>(instruction[end - 1]))) --end;
    size_t start = end;
    while (start > 0 && IsWordByte(static_cast<uint8_t>(instruction[start - 1]))) --start;
    if (start < end) NormalizeSwitchWord(start, end - start, instruction);
    end = start;
  }
  return true;
}

}  // namespace tavelmir
