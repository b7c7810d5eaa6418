#pragma once

// Per-printer two-sided settings: whether the printer prints both sides
// itself, the binding, and how it takes in and delivers paper (which decides
// the order of manual passes). Stored in the option "PrnDuplexInfoEx" as
// lines "name", "digits", ..., most recently set printer first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

struct TTwoSidedSettings {
  int32_t Duplex = 0;    // 1: the printer prints both sides
  int32_t Binding = 0;   // 0 book, 1 tablet (short edge, calendar style)
  int32_t Stacking = 0;  // bit 0: prints on the upper side; bit 1: delivers printed side up
  bool operator==(const TTwoSidedSettings&) const = default;
};

inline constexpr int32_t kStackingPrintsUpperSide = 1;
inline constexpr int32_t kStackingDeliversFaceUp = 2;

// The three digits; an entry shorter than three characters reads as "000".
TTwoSidedSettings ParseTwoSidedDigits(std::string_view digits);
std::string TwoSidedDigits(const TTwoSidedSettings& settings);

class TTwoSidedPrinterList {
 public:
  TTwoSidedPrinterList() = default;
  // From the option's stored form ("||" between lines).
  static TTwoSidedPrinterList FromOption(std::string_view stored);
  std::string ToOption() const;

  bool Has(std::string_view printer) const;
  // An unknown printer reads as not duplex, book binding, stacking 0.
  TTwoSidedSettings Get(std::string_view printer) const;
  // Replaces the printer's entry, which moves to the front.
  void Set(std::string_view printer, const TTwoSidedSettings& settings);

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The prompt before a manual pass (0 first, 1 second) for that many sheets.
std::string TwoSidedPromptText(int32_t pass, int32_t sheets, const TTwoSidedSettings& settings);

// The pictures of the wizard's choices and of the pass prompt: a base picture
// (a printer; the one with its output tray when overlay 6 or 7 is in the
// set) and numbered overlays drawn on it: 1 a sheet printed on its upper
// side, 2 a sheet printed on its reverse side, 3 and 4 the stack turned with
// its blank side up or down, 5 blank sheets in the input tray, 6 the printed
// side showing on a delivered sheet, 7 a sheet in the output tray.
enum class TTwoSidedPicture {
  NotDuplex, Duplex, PrintsFront, PrintsReverse, DeliversFaceUp, DeliversFaceDown, LoadSheets, ReturnStack
};
struct TTwoSidedPictureSet {
  bool OutputTrayBase = false;
  std::vector<int32_t> Overlays;
  bool operator==(const TTwoSidedPictureSet&) const = default;
};
// ReturnStack: "UP" or "DOWN" by the stacking of the settings.
TTwoSidedPictureSet TwoSidedPictureOverlays(TTwoSidedPicture picture, const TTwoSidedSettings& settings = {});

// The duplex mode a printer is set to for a run.
enum class TDuplexMode { Unchanged, Simplex, LongSide, ShortSide };
TDuplexMode DuplexModeFor(const TTwoSidedSettings& settings, bool twoSided, bool landscape);

}  // namespace tavelmir
