#pragma once

#include <cstdint>

#include "document/model/PageParams.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;
class TField;

enum THeaderFooterSlot : int {
  hfEvenHeader = 0,
  hfHeader = 1,  // right (odd) pages, or every page when odd and even are not distinguished
  hfEvenFooter = 2,
  hfFooter = 3,
  hfFirstHeader = 4,
  hfFirstFooter = 5,
  kHeaderFooterSlots = 6,
};

enum TPageNumberFormat : uint8_t {
  pnArabic = 0,
  pnLowerLetters = 1,
  pnUpperLetters = 2,
  pnLowerRoman = 3,
  pnUpperRoman = 4,
};

// A section of the main text: its column layout, break kind, page format,
// page numbering and header/footer stories. The section-break record that
// ends it and the document's section list name it by handle. It owns nothing:
// its header and footer fields belong to the document's field list.
class TSection {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Section;

  explicit TSection(TDocument* document) : document_(document) {}
  TSection(const TSection&) = delete;
  TSection& operator=(const TSection&) = delete;

  THandleTable::Handle Handle() const { return registration_.Handle(); }
  TDocument* Document() const { return document_; }

  void SetDefaults();
  // Copies section parameters, page format and page numbering; keeps the
  // target's stories, range and number.
  void Assign(const TSection& other);

  // The story of a slot set on this section itself; nil when the slot is
  // inherited (TDocument::GetHeaderFooter resolves inheritance).
  TField* HeaderFooter(int slot) const;
  void SetHeaderFooter(int slot, const TField* field);

  // Horizontal bounds of a column from the left edge of the text area.
  void GetColumnBounds(int32_t index, TColumnInfo& bounds) const;

  int32_t Number = 0;
  int32_t FirstParagraph = 0;
  int32_t LastParagraph = 0;
  TSectionParams Params;
  TPageParams Page;
  uint8_t PageNumberFormat = pnArabic;
  int32_t FirstPageNumber = 0;  // -1 continues from the previous section
  int32_t PageCount = 1;
  // Read from a file that wrote the whole section (its settings and
  // stories), not just the part a range save touched.
  bool SavedInFull = false;

 private:
  TDocument* document_;
  THandleRegistration registration_{THandleKind::Section, this};
  THandleTable::Handle headerFooter_[kHeaderFooterSlots]{};
};

}  // namespace tavelmir
