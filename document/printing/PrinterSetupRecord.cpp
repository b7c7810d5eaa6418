/*
 * Turns the last printer set-up into option blocks and back. The set-up is text, one value per
 * line behind a format mark, and is checked in full before a record is built from it. The
 * printer's name has a block of its own, which holds just its characters.
 */
#include "document/printing/PrinterSetupRecord.h"

#include <sstream>

#include "document/model/PageParams.h"

namespace tavelmir {

namespace {

constexpr char kMagic[] = "TVPS1";
constexpr size_t kMaxName = 1024;

}  // namespace

TSettingsBlock EncodePrinterSetup(const TPrinterSetupRecord& record) {
  std::ostringstream out;
  out << kMagic << '\n'
      << record.Printer.substr(0, kMaxName) << '\n'
      << record.Sheet.Width << '\n'
      << record.Sheet.Height << '\n'
      << (record.Sheet.Landscape ? 1 : 0) << '\n'
      << static_cast<int>(record.Sheet.Duplex) << '\n';
  const std::string text = out.str();
  return TSettingsBlock(text.begin(), text.end());
}

// Reads the lines in the order the encoder writes them. The name is taken with getline because it
// may contain spaces; the four numbers follow as plain tokens.
std::optional<TPrinterSetupRecord> DecodePrinterSetup(const TSettingsBlock& devMode) {
  std::istringstream in(std::string(devMode.begin(), devMode.end()));
  std::string magic, name;
  long width = 0, height = 0, landscape = -1, duplex = -1;
  if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, name) || name.size() > kMaxName) return std::nullopt;
  if (!(in >> width >> height >> landscape >> duplex)) return std::nullopt;
  // The ranges are checked on the long values, before the casts below narrow them or turn them
  // into an enum value.
  if (width < kMinPageSize || width > kMaxPageSize || height < kMinPageSize || height > kMaxPageSize ||
      (landscape != 0 && landscape != 1) || duplex < 0 || duplex > static_cast<long>(TPrinterDuplex::ShortSide))
    return std::nullopt;
  TPrinterSetupRecord record;
  record.Printer = name;
  record.Sheet.Width = static_cast<int32_t>(width);
  record.Sheet.Height = static_cast<int32_t>(height);
  record.Sheet.Landscape = landscape == 1;
  record.Sheet.Duplex = static_cast<TPrinterDuplex>(duplex);
  return record;
}

TSettingsBlock EncodePrinterNames(const std::string& printer) {
  const std::string name = printer.substr(0, kMaxName);
  return TSettingsBlock(name.begin(), name.end());
}

std::string DecodePrinterNames(const TSettingsBlock& devNames) {
  std::string name(devNames.begin(), devNames.end());
  // The length 3 is needed: without it the string would end at its leading zero character. A
  // refused name comes back empty, which the print dialog treats as the default printer.
  if (name.size() > kMaxName || name.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return {};
  return name;
}

}  // namespace tavelmir
