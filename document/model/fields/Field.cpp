/*
 * Derives what a field shows (type name, note number, page-reference link) from its stored code
 * and result, and compares fields by where they start.
 */
#include "document/model/fields/Field.h"

namespace tavelmir {

bool TField::IsPageRefHyperlink() const {
  if (Type != fieldtype::kPageRef) return false;
  for (size_t i = 0; i + 1 < Code.size(); ++i) {
    if (Code[i] == '\\' && (Code[i + 1] == 'h' || Code[i + 1] == 'H') &&
        (i + 2 == Code.size() || Code[i + 2] == ' '))
      return true;
  }
  return false;
}

std::string NoteNumberShown(const TField* reference) {
  if (!reference) return "?";
  return reference->Result.empty() ? std::to_string(reference->NoteNumber) : reference->Result;
}

std::string TField::GetTypeName() const {
  const std::string_view name = FieldTypeName(Type);
  if (!name.empty()) return std::string(name);
  // Without a blank, find gives npos and the whole code is the name.
  return Code.substr(0, Code.find(' '));
}

int CompareFieldPositions(const TField& a, const TField& b) {
  // Fields that start together compare equal, whatever their ends.
  return CompareDocPos(a.Range.Start, b.Range.Start);
}

}  // namespace tavelmir
