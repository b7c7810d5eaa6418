#pragma once

#include <string>

#include "document/layout/PageFieldServices.h"

namespace tavelmir {

class TDocument;
class TField;

// The page-field services that exist without the field subsystem: the page
// number, page count, section page count, word count and character count
// fields of a header or footer story get their values for the document's
// field-update page, and statistics come from the Word Count routine. The
// rest stays as TNullPageFieldServices has it.
class TPageFieldResults : public TNullPageFieldServices {
 public:
  void UpdateStoryPageFields(TDocument& document, TField& story) override;
  bool CollectStatistics(TDocument& document, int32_t& words, int32_t& characters) override;
};

// The result a page-dependent or statistics field shows on the document's
// field-update page; empty for other fields.
std::string PageFieldResult(TDocument& document, const TField& field);

}  // namespace tavelmir
