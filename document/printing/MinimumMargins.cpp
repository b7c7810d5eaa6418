/*
 * Looks margins up by exact width, height and orientation for one printer at a time, asking the
 * source only on a miss and storing only answers that succeeded.
 */
#include "document/printing/MinimumMargins.h"

#include "foundation/Errors.h"

namespace tavelmir {

TPrinterMargins TMinimumMarginsCache::Get(TDefaultPrinterSource& source, int32_t width, int32_t height,
                                          bool landscape) {
  const std::string name = source.Name();
  // A changed name drops all entries, since they hold for the former printer only; losing the
  // default printer also empties the cache.
  if (name != printer_) {
    Clear();
    printer_ = name;
  }
  if (name.empty()) return {};
  for (const TCachedMinMargins& entry : entries_)
    if (entry.Width == width && entry.Height == height && entry.Landscape == landscape) return entry.Margins;
  TPrinterSheet sheet;
  sheet.Width = width;
  sheet.Height = height;
  sheet.Landscape = landscape;
  TPrinterMargins margins;
  try {
    margins = source.Margins(sheet);
  } catch (const EError&) {
    // A printer that cannot be asked has no margins to keep: asked again next time.
    return {};
  }
  entries_.push_back({width, height, landscape, margins});
  return margins;
}

void TMinimumMarginsCache::Clear() {
  printer_.clear();
  entries_.clear();
}

TMinimumMarginsCache& MinimumMarginsCache() {
  static TMinimumMarginsCache cache;
  return cache;
}

}  // namespace tavelmir
