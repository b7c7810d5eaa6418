#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/FormatRecords.h"
#include "foundation/Handles.h"

namespace tavelmir {

enum class TFieldKind : uint8_t {
  Field = 0,          // a field with an instruction
  Bookmark = 1,
  NoteText = 2,       // the text of a footnote or endnote, in paragraph part 1 or 2
  NoteReference = 3,  // the reference mark of a note in the text
  NoteNumber = 4,     // automatic note number inside a note text (also other reader range objects)
  HeaderFooter = 5,   // a header or footer story in paragraph part 3
};

// Field types are the MS Word field type numbers 0-91.
namespace fieldtype {
inline constexpr uint8_t kToc = 13;
inline constexpr uint8_t kNumPages = 26;
inline constexpr uint8_t kNumWords = 27;
inline constexpr uint8_t kNumChars = 28;
inline constexpr uint8_t kPage = 33;
inline constexpr uint8_t kPageRef = 37;
inline constexpr uint8_t kSymbol = 57;
inline constexpr uint8_t kSectionPages = 65;
inline constexpr uint8_t kHyperlink = 88;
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

 private:
  uint64_t bits_[4]{};
};

// The fields whose result depends on the page they are shown on, and those
// that show statistics.
inline constexpr TFieldTypeSet kPageDependentFieldTypes{fieldtype::kPage, fieldtype::kNumPages,
                                                        fieldtype::kSectionPages};
inline constexpr TFieldTypeSet kStatisticsFieldTypes{fieldtype::kNumWords, fieldtype::kNumChars};

// A range object of a document: a field, a bookmark, a note or a header or
// footer story. Run records and other fields name it by handle, so a field
// that is gone resolves to null. The document's field list owns it.
class TField {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Field;

  TField(TFieldKind kind, uint8_t type = 0) : Kind(kind), Type(type) {}
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  THandleTable::Handle Handle() const { return registration_.Handle(); }

  TFieldKind Kind;
  uint8_t Type;             // MS Word field type number
  std::string Code;         // the instruction, or a bookmark's name
  std::string Result;       // current result; for a note reference its number text
  std::string CustomMark;   // the custom mark text of a note reference
  std::string SavedResult;  // result kept for undo of header and footer field updates
  uint8_t Endnote = 0;      // on a note text: 1 endnote, 0 footnote
  uint8_t AutoNumbered = 0; // on a note reference whose mark is code 15
  uint8_t BeginNested = 0;
  uint8_t EndNested = 0;
  int32_t NoteNumber = 0;   // raw number of a note reference

  // Stored range between the field's begin and end marks, kept by the field
  // index; read it through TDocument::GetFieldRange.
  TDocRange Range;

  // The note text of a note reference, and the reference of a note text.
  TField* LinkedNote() const { return ResolveHandle<TField>(linkedNote_); }
  void SetLinkedNote(const TField* other) { linkedNote_ = other ? other->Handle() : THandleTable::kNull; }

  // A page-reference field whose code has the "\h" switch.
  bool IsPageRefHyperlink() const;

 private:
  THandleRegistration registration_{THandleKind::Field, this};
  THandleTable::Handle linkedNote_ = THandleTable::kNull;
};

// The number an automatic note reference shows: its result, else its raw
// number; "?" without a reference.
std::string NoteNumberShown(const TField* reference);

// A field mark taken out of the text around an edit, to be put back after it.
struct TLiftedMark {
  THandleTable::Handle Field = THandleTable::kNull;
  bool IsEnd = false;
  int32_t Paragraph = 0;
  int32_t Offset = 0;
};

// One entry of the bookmark-name index.
struct TBookmarkEntry {
  std::string Name;
  THandleTable::Handle Bookmark = THandleTable::kNull;
};

// Orders fields by start paragraph, then start offset: negative, 0, positive.
int CompareFieldPositions(const TField& a, const TField& b);

}  // namespace tavelmir
