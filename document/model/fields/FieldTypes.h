#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// The field types: the field type codes of the Word binary format, 0-91,
// with the keyword that starts a field's code and the display name.

namespace tavelmir {

namespace fieldtype {
inline constexpr uint8_t kStyleRef = 10;
inline constexpr uint8_t kToc = 13;
inline constexpr uint8_t kTitle = 15;
inline constexpr uint8_t kSubject = 16;
inline constexpr uint8_t kAuthor = 17;
inline constexpr uint8_t kKeywords = 18;
inline constexpr uint8_t kComments = 19;
inline constexpr uint8_t kLastSavedBy = 20;
inline constexpr uint8_t kCreateDate = 21;
inline constexpr uint8_t kSaveDate = 22;
inline constexpr uint8_t kPrintDate = 23;
inline constexpr uint8_t kNumPages = 26;
inline constexpr uint8_t kNumWords = 27;
inline constexpr uint8_t kNumChars = 28;
inline constexpr uint8_t kFileName = 29;
inline constexpr uint8_t kDate = 31;
inline constexpr uint8_t kTime = 32;
inline constexpr uint8_t kPage = 33;
inline constexpr uint8_t kPageRef = 37;
inline constexpr uint8_t kSymbol = 57;
inline constexpr uint8_t kSection = 65;
inline constexpr uint8_t kSectionPages = 66;
inline constexpr uint8_t kFileSize = 69;
inline constexpr uint8_t kHyperlink = 88;
inline constexpr uint8_t kListNum = 90;
inline constexpr uint8_t kLast = 91;
inline constexpr uint8_t kAny = 255;
}  // namespace fieldtype

// A set of field types, one bit per type number.
class TFieldTypeSet {
 public:
  constexpr TFieldTypeSet() = default;
  constexpr TFieldTypeSet(std::initializer_list<uint8_t> types) {
    for (uint8_t t : types) bits_[t >> 6] |= uint64_t{1} << (t & 63);
  }
  constexpr bool Contains(uint8_t type) const { return (bits_[type >> 6] >> (type & 63)) & 1; }
  constexpr bool Empty() const { return !(bits_[0] | bits_[1] | bits_[2] | bits_[3]); }
  constexpr bool Intersects(const TFieldTypeSet& other) const {
    return (bits_[0] & other.bits_[0]) | (bits_[1] & other.bits_[1]) | (bits_[2] & other.bits_[2]) |
           (bits_[3] & other.bits_[3]);
  }

 private:
  uint64_t bits_[4]{};
};

// The keyword of a type ("?" for the numbers without one and out of range).
std::string_view FieldTypeKeyword(uint8_t type);
// The type whose keyword is `word` exactly (upper case), 255 when none is.
uint8_t FieldTypeOfKeyword(std::string_view word);
// The type whose keyword starts a code (case ignored), 255 when none does.
uint8_t FieldTypeOfCode(std::string_view code);
// The display name, empty for the types without one.
std::string_view FieldTypeName(uint8_t type);

// The types the program computes; an update of all fields passes this set.
inline constexpr TFieldTypeSet kUpdatableFieldTypes{10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26,
                                                    27, 28, 29, 31, 32, 33, 37, 65, 66, 69};
// Updatable types whose result needs the document paginated first.
inline constexpr TFieldTypeSet kPageDependentFieldTypes{fieldtype::kStyleRef, fieldtype::kNumPages,
                                                        fieldtype::kPageRef, fieldtype::kSectionPages};
// The fields a header or footer shows per page.
inline constexpr TFieldTypeSet kPageFieldTypes{fieldtype::kPage, fieldtype::kNumPages, fieldtype::kSectionPages};
inline constexpr TFieldTypeSet kStatisticsFieldTypes{fieldtype::kNumWords, fieldtype::kNumChars};

}  // namespace tavelmir
