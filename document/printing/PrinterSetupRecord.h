#pragma once

// The last printer set-up, kept in the options "DEVMODE" (printer, sheet size,
// orientation, duplex) and "DEVNAMES" (the printer's name) in a form of our
// own. A block that does not read back cleanly is ignored.

#include <optional>
#include <string>

#include "foundation/settings/Options.h"
#include "platform/Printer.h"

namespace tavelmir {

struct TPrinterSetupRecord {
  std::string Printer;
  TPrinterSheet Sheet;
  bool operator==(const TPrinterSetupRecord&) const = default;
};

TSettingsBlock EncodePrinterSetup(const TPrinterSetupRecord& record);
std::optional<TPrinterSetupRecord> DecodePrinterSetup(const TSettingsBlock& devMode);
TSettingsBlock EncodePrinterNames(const std::string& printer);
std::string DecodePrinterNames(const TSettingsBlock& devNames);

}  // namespace tavelmir
