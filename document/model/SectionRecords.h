#pragma once

#include <cstdint>
#include <vector>

#include "document/model/PageParams.h"
#include "document/model/SubOperation.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;

// What a page-settings record changes in each section of its range.
enum TPageParamsMode : int32_t {
  pmLeftMargin = 0,
  pmRightMargin = 1,
  pmTopMargin = 2,
  pmBottomMargin = 3,
  pmHeaderDistance = 4,
  pmFooterDistance = 5,
  pmOrientation = 6,
  pmWholePage = 7,
};

// Swaps page parameters of the sections of a range (in the order of
// TDocument::GetSectionsInRange) with the stored blocks. Modes 0-5 swap one
// field; 7 the whole block, and then every section takes the mirror-margins
// and facing-pages bytes of the first block, which are document-wide;
// 6 turns the page and keeps the block as it was, which the undo puts back.
class TChangePageParamsOperation : public TSubOperation {
 public:
  explicit TChangePageParamsOperation(TDocument& document) : TSubOperation(document) {}
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this) + Blocks.capacity() * sizeof(TPageParams));
  }
  void Undo(TEditChangeInfo& change) override;

  std::vector<TPageParams> Blocks;
  TDocRange Range;
  int32_t Mode = pmWholePage;
};

// Swaps the column and section-break block of each section of a range.
class TFormatSectionOperation : public TSubOperation {
 public:
  // The new block of each section from the settings given: kMixed in the
  // column count (the whole block), the equal-width flag or the line
  // between, and 255 in the break kind keep the section's value; equal width
  // -1 keeps several equal columns equal and otherwise switches equal widths
  // off with the widths of equal columns filled in.
  TFormatSectionOperation(TDocument& document, const TSectionParams& settings, const TDocRange& range);
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this) + Blocks.capacity() * sizeof(TSectionParams));
  }
  void Undo(TEditChangeInfo& change) override;

  std::vector<TSectionParams> Blocks;
  TDocRange Range;
};

// A section's page numbering: style (TPageNumberFormat) and start number
// (-1 continues from the previous section).
struct TPageNumbering {
  int32_t Style = 0;
  int32_t Start = -1;
};

// Swaps the page numbering of each section of a range.
class TFormatPageNumberOperation : public TSubOperation {
 public:
  TFormatPageNumberOperation(TDocument& document, const TPageNumbering& numbering, const TDocRange& range);
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this) + Formats.capacity() * sizeof(TPageNumbering));
  }
  void Undo(TEditChangeInfo& change) override;

  std::vector<TPageNumbering> Formats;
  TDocRange Range;
};

// Page settings that change nothing: every value kMixed.
TPageParams UnsetPageParams();
// Section settings that change nothing: kMixed counts and flags, break kind 255.
TSectionParams UnsetSectionParams();

// The limit of a margin or distance: 40 % of the page dimension it lies along.
int32_t PageValueLimit(const TPageParams& page, int32_t mode);

}  // namespace tavelmir
