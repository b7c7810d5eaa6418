/*
 * Wraps two page-scope functions so that callers deal in plain int32_t kinds and never need the
 * TScopeItem type.
 */
#include "shell/core/PageScopeCalls.h"

#include "document/model/PageFormatScope.h"

namespace tavelmir {

bool ApplyPageParamsToScopeKind(TDocument& document, int32_t kind, const TPageParams& page) {
  return ApplyPageParamsToScope(document, kind, &page, nullptr);
}

std::vector<int32_t> OfferedPageScopes(const TDocument& document) {
  std::vector<TScopeItem> list;
  int32_t choice = 0;
  // The fill also reports a preselected choice, which is dropped here; the kinds keep the order of
  // the list.
  FillPageFormatScopeList(document, list, choice);
  std::vector<int32_t> kinds;
  for (const TScopeItem& item : list) kinds.push_back(item.Kind);
  return kinds;
}

}  // namespace tavelmir
