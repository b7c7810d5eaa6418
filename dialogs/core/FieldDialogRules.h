// The fields the Field dialog offers and the instruction it composes from
// the choices made for one of them.
#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

enum TInsertableFieldFlag : uint8_t {
  iffNoCase = 0x01,
  iffNumber = 0x02,
  iffDate = 0x04,
  iffTime = 0x08,
  iffStyle = 0x10,
  iffSearch = 0x20,
  iffBookmark = 0x40,
};

struct TInsertableField {
  uint8_t Kind;
  const char* FixedSwitch;
  uint8_t Flags;
  const char* ListName;  // empty: the field type's display name
  const char* Description;
};

inline constexpr int kInsertableFieldCount = 23;
extern const TInsertableField kInsertableFields[kInsertableFieldCount];
inline constexpr int kCaseRowCount = 5;
inline constexpr int kNumberRowCount = 5;
// The sixth number row of the current page number field.
inline constexpr int kDefaultNumberingRow = 5;
extern const char* const kFieldCaseRows[kCaseRowCount];
extern const char* const kFieldNumberRows[kNumberRowCount];

// The name the list shows for a row.
std::string InsertableFieldName(int row);

struct TFieldChoice {
  int Row = 0;
  int CaseRow = 0;
  // -1: no number format chosen; kDefaultNumberingRow: the default numbering.
  int NumberRow = -1;
  std::string Style;
  std::string Bookmark;
  bool FromBottom = false;
  bool Hyperlink = false;
  bool RelativePosition = false;
  std::string DateFormat;  // the picture of the chosen date or time format
  std::string TimeFormat;
};

// The instruction after the field's keyword; pictures are expanded for the
// user's language (its short and long date, time and separators).
std::string ComposeFieldInstruction(const TFieldChoice& choice);

}  // namespace tavelmir
