#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/model/fields/FieldTypes.h"
#include "foundation/fonts-styles/FormatRecords.h"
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
  // The display name of the type, else the code's first word.
  std::string GetTypeName() const;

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
