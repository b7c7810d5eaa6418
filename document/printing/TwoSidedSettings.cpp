/*
 * Keeps two-sided printing settings per printer and derives from them what a run needs: the duplex
 * mode, the prompts before manual passes and the pictures beside them. The list is a flat run of
 * lines in which a name at an even index is followed by its digits. It is read from one option
 * string, searched and changed in memory, and joined into such a string again.
 */
#include "document/printing/TwoSidedSettings.h"

#include <algorithm>
#include <cstddef>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

// A character outside '0' to max counts as 0, so a damaged digit falls back to the default
// setting. For example "123" parses as 1, 0, 3, because the second digit may be at most 1.
int32_t Digit(char c, int32_t max) {
  const int32_t value = c - '0';
  return value >= 0 && value <= max ? value : 0;
}

}  // namespace

TTwoSidedSettings ParseTwoSidedDigits(std::string_view digits) {
  if (digits.size() < 3) return {};
  return {Digit(digits[0], 1), Digit(digits[1], 1), Digit(digits[2], 3)};
}

std::string TwoSidedDigits(const TTwoSidedSettings& settings) {
  // Each field must lie between 0 and 9 to become a single digit character.
  return {static_cast<char>('0' + settings.Duplex), static_cast<char>('0' + settings.Binding),
          static_cast<char>('0' + settings.Stacking)};
}

TTwoSidedPrinterList TTwoSidedPrinterList::FromOption(std::string_view stored) {
  TTwoSidedPrinterList list;
  const std::string text = ConvertBarsToLineBreaks(stored);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // The last line has no break after it, so it runs to the end of the text; start then passes
    // the size and ends the loop. Empty lines in between are kept, since dropping one would shift
    // names and digits against each other.
    if (end == std::string::npos) end = text.size();
    list.lines_.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return list;
}

std::string TTwoSidedPrinterList::ToOption() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += "||";
    text += lines_[i];
  }
  return text;
}

bool TTwoSidedPrinterList::Has(std::string_view printer) const {
  // Steps by two so that names are compared with names: a printer called "101" does not match
  // another printer's digits.
  for (size_t i = 0; i < lines_.size(); i += 2)
    if (lines_[i] == printer) return true;
  return false;
}

TTwoSidedSettings TTwoSidedPrinterList::Get(std::string_view printer) const {
  for (size_t i = 0; i < lines_.size(); i += 2)
    if (lines_[i] == printer) return i + 1 < lines_.size() ? ParseTwoSidedDigits(lines_[i + 1]) : TTwoSidedSettings{};
  return {};
}

void TTwoSidedPrinterList::Set(std::string_view printer, const TTwoSidedSettings& settings) {
  for (size_t i = 0; i < lines_.size(); i += 2)
    if (lines_[i] == printer) {
      // The last name may lack its digits line. With three lines and i = 2, the end is min(4, 3) =
      // 3, so the erase stays inside the list.
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                   lines_.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, lines_.size())));
      break;
    }
  lines_.insert(lines_.begin(), {std::string(printer), TwoSidedDigits(settings)});
}

std::string TwoSidedPromptText(int32_t pass, int32_t sheets, const TTwoSidedSettings& settings) {
  const std::string count = std::to_string(sheets);
  if (pass == 0) return "Please place " + count + " blank paper sheet(s) in the input tray of your printer, then click OK.";
  const std::string facing = (settings.Stacking & kStackingPrintsUpperSide) != 0 ? "UP" : "DOWN";
  if (sheets == 1)
    return "When printing of the first side is complete, please move the sheet of paper back into the input tray "
           "with the blank side facing " + facing + ", then click OK.";
  return "When printing of the " + count + " page(s) is complete, please move the stack of printed pages back into "
         "the input tray with the blank side facing " + facing + ", then click OK.";
}

TDuplexMode DuplexModeFor(const TTwoSidedSettings& settings, bool twoSided, bool landscape) {
  if (settings.Duplex == 0) return twoSided ? TDuplexMode::Simplex : TDuplexMode::Unchanged;
  if (!twoSided) return TDuplexMode::Simplex;
  // Book binding follows the page's long edge; tablets bind on the short edge.
  const bool longEdge = (settings.Binding == 0) != landscape;
  return longEdge ? TDuplexMode::LongSide : TDuplexMode::ShortSide;
}

TTwoSidedPictureSet TwoSidedPictureOverlays(TTwoSidedPicture picture, const TTwoSidedSettings& settings) {
  std::vector<int32_t> overlays;
  switch (picture) {
    case TTwoSidedPicture::NotDuplex: overlays = {1}; break;
    case TTwoSidedPicture::Duplex: overlays = {1, 2}; break;
    case TTwoSidedPicture::PrintsFront: overlays = {1}; break;
    case TTwoSidedPicture::PrintsReverse: overlays = {2}; break;
    case TTwoSidedPicture::DeliversFaceUp: overlays = {6, 7}; break;
    case TTwoSidedPicture::DeliversFaceDown: overlays = {7}; break;
    case TTwoSidedPicture::LoadSheets: overlays = {5}; break;
    case TTwoSidedPicture::ReturnStack:
      // Tests the same bit as the prompt text, so picture and wording agree on which way the blank
      // side faces.
      overlays = {(settings.Stacking & kStackingPrintsUpperSide) ? 3 : 4, 5};
      break;
  }
  const bool tray = std::find_if(overlays.begin(), overlays.end(), [](int32_t o) { return o == 6 || o == 7; }) !=
                    overlays.end();
  return {tray, overlays};
}

}  // namespace tavelmir
