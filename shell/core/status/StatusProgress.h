// The progress line of the status bar: 25 steps that never move back, and
// the nested saving of the status text around passes that show their own.
#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TStatusProgress {
 public:
  static constexpr int32_t kSteps = 25;
  void Start(int32_t total) {
    Total = total;
    Highest = 0;
  }
  // The position to show, or -1 when the bar stays where it is.
  int32_t Step(int32_t done);
  int32_t Position() const { return Highest; }

 private:
  int32_t Total = 0;
  int32_t Highest = 0;
};

// Status bar modes: 0 panels, 1 simple text with the progress bar, 2 simple text.
struct TStatusSave {
  int Depth = 0;
  uint8_t SavedMode = 0;
  std::string SavedText;
  // The outermost begin keeps the mode and, in the simple modes, the text.
  void Begin(uint8_t mode, const std::string& text) {
    if (Depth++ == 0) {
      SavedMode = mode;
      SavedText = mode != 0 ? text : std::string();
    }
  }
  // True at the outermost end: restore SavedMode and SavedText.
  bool End() { return Depth > 0 && --Depth == 0; }
};

}  // namespace tavelmir
