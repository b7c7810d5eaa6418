#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "foundation/fonts-styles/FormatRecords.h"

// What the document writers share about stories: where a header, footer or
// note text lies, whether a section ends in the written range, and whether
// a story is no more than its empty paragraph.

namespace tavelmir {

class TDocument;
class TField;
class TSection;

// The paragraphs between a story's or note's begin and end marks, found by
// one walk over the parts after the main text; the stored range only when
// the marks are not found.
class TStorySpans {
 public:
  void Find(const TDocument& document, const TField& field, int32_t& first, int32_t& last);

 private:
  bool indexed_ = false;
  std::unordered_map<uint32_t, std::pair<int32_t, int32_t>> spans_;
};

bool SectionEndsInRange(const TDocument& document, const TDocRange& range, const TSection& section);
bool IsFieldAloneInParagraph(const TDocument& document, const TField& field);

}  // namespace tavelmir
