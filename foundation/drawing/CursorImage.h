#pragma once

// Cursor files shown as pictures (the picture formats register it for the
// extensions "cur" and "ani"): the cursor drawn at the system cursor size over
// white or the button-face colour.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/drawing/Bitmap.h"

namespace tavelmir {

class TCursorImage {
 public:
  static constexpr std::int32_t kSystemCursorSize = 32;
  static constexpr std::array<std::string_view, 2> kExtensions = {"cur", "ani"};

  bool WhiteBackground = true;

  // Any failure, a missing file included, ends silently (EAbort).
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::span<const std::uint8_t> bytes);

  const TBitmap& Bitmap() const { return Bitmap_; }

 private:
  TBitmap Bitmap_{0, 0, 24};
};

}  // namespace tavelmir
