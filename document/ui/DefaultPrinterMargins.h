#pragma once

// The default printer's minimum margins for a page (twips), for the page
// settings dialog and the print preview: asked of the system's default
// printer once per page size and orientation and kept until the default
// printer changes (document/printing/MinimumMargins.h).

#include <cstdint>

#include "platform/Printer.h"

namespace tavelmir {

// All 0 without a default printer.
TPrinterMargins DefaultPrinterMinimumMargins(int32_t width, int32_t height, bool landscape);

}  // namespace tavelmir
