// The page-scope calls the page commands make, apart from the dialogs'
// header (both name the scopes: one translation unit cannot hold both).
#pragma once

#include <cstdint>
#include <vector>

namespace tavelmir {

class TDocument;
struct TPageParams;

bool ApplyPageParamsToScopeKind(TDocument& document, int32_t kind, const TPageParams& page);
// The scope kinds the apply-to list offers for the document.
std::vector<int32_t> OfferedPageScopes(const TDocument& document);

}  // namespace tavelmir
