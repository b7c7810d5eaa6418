/*
 * Implements a section's defaults, parameter copying, header and footer slots and column bounds,
 * with stories kept as handles that are resolved at each lookup.
 */
#include "document/model/Section.h"

#include "document/model/Document.h"
#include "document/model/fields/Field.h"

namespace tavelmir {

void TSection::SetDefaults() {
  Params = TSectionParams{};
  SetDefaultPageParams(Page);
  PageNumberFormat = pnArabic;
  FirstPageNumber = -1;
}

void TSection::Assign(const TSection& other) {
  Params = other.Params;
  Page = other.Page;
  PageNumberFormat = other.PageNumberFormat;
  FirstPageNumber = other.FirstPageNumber;
}

TField* TSection::HeaderFooter(int slot) const {
  if (slot < 0 || slot >= kHeaderFooterSlots) return nullptr;
  return ResolveHandle<TField>(headerFooter_[slot]);
}

void TSection::SetHeaderFooter(int slot, const TField* field) {
  if (slot < 0 || slot >= kHeaderFooterSlots) return;
  headerFooter_[slot] = field ? field->Handle() : THandleTable::kNull;
}

void TSection::GetColumnBounds(int32_t index, TColumnInfo& bounds) const {
  const TPageParams* page = &Page;
  // A section can lie on a page whose format another section sets, so columns are measured on that
  // page; without a document its own page is used.
  if (document_) page = &document_->GetPageSectionOf(*this).Page;
  GetColumnGeometry(Params, *page, index, bounds);
}

}  // namespace tavelmir
