#pragma once

// The default printer's minimum margins for a page, as the page settings
// dialog and the print preview ask for them: asked of the printer once per
// page size and orientation, and kept until the default printer changes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace tavelmir {

struct TCachedMinMargins {
  int32_t Width = 0, Height = 0;  // twips
  bool Landscape = false;
  TPrinterMargins Margins;
};

// Where the margins come from: the system's default printer, a fake in tests.
class TDefaultPrinterSource {
 public:
  virtual ~TDefaultPrinterSource() = default;
  // Empty when there is no default printer.
  virtual std::string Name() const = 0;
  virtual TPrinterMargins Margins(const TPrinterSheet& sheet) = 0;
};

class TMinimumMarginsCache {
 public:
  // The margins for a page; nothing (all 0) without a default printer.
  TPrinterMargins Get(TDefaultPrinterSource& source, int32_t width, int32_t height, bool landscape);
  const std::vector<TCachedMinMargins>& Entries() const { return entries_; }
  const std::string& Printer() const { return printer_; }
  void Clear();

 private:
  std::string printer_;
  std::vector<TCachedMinMargins> entries_;
};

// The program's one cache, alive until the program ends;
// document/ui/DefaultPrinterMargins.h asks the system's default printer through it.
TMinimumMarginsCache& MinimumMarginsCache();

}  // namespace tavelmir
