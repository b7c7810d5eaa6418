#pragma once

// The small images of the frame window's status bar: six document-state icons
// with their hints and the spell-check status image, drawn by the program
// itself and made on first request.

#include <array>
#include <memory>
#include <string>

#include "platform/drawing/Bitmap.h"

namespace tavelmir {

struct TStatusBarIcon {
  TBitmap Bitmap;  // 16 x 16, 24 bits, transparent colour magenta
  std::string Hint;
};

class TStatusBarIcons {
 public:
  static constexpr int kIconCount = 6;
  static constexpr TColor kTransparent = 0xFF00FF;

  // 0 new document, 1 template, 2 safe copy created, 3 restored from a safe
  // copy, 4 preview mode, 5 encrypted. Throws EError for another index.
  const TStatusBarIcon& GetIcon(int index);
  const TBitmap& GetSpellCheckBitmap();

 private:
  std::array<std::unique_ptr<TStatusBarIcon>, kIconCount> Icons_;
  std::unique_ptr<TBitmap> SpellCheckBitmap_;
};

// The status texts of a document's states, by icon index.
extern const std::array<const char*, TStatusBarIcons::kIconCount> kDocumentStateTexts;

// The one instance, made on first use.
TStatusBarIcons& GetStatusBarIcons();

}  // namespace tavelmir
