#pragma once

// The screen fonts that line painting selects: for a character format at a
// size in half-points (small capitals and super- and subscript already
// applied), the canvas font and its ascent and descent at the view's zoom.

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TFontManager;

struct TPaintFont {
  TFontDesc Desc;
  int32_t Ascent = 0;
  int32_t Descent = 0;   // descent plus external leading
  int32_t CodePage = 1252;  // of the bytes drawn in it
  std::string SymbolFace;   // the document's face of symbol-set text
};

class TLinePaintFonts {
 public:
  virtual ~TLinePaintFonts() = default;
  virtual TPaintFont ScreenFont(const TCharFormat& format, int32_t halfPoints, int32_t zoomPercent) = 0;
  // The font index of the registered "Symbol" font (bullets); -1 when none.
  virtual int32_t SymbolFont() const { return -1; }
};

// The faces the font manager measured the layout in (or "Liberation Sans"
// without one): the installed family its font for the format was made from,
// so that the canvas paints the glyphs whose advances the layout holds,
// sized in pixels at the screen resolution and zoom, with the metrics the
// canvas reports for them.
class TCanvasLineFonts final : public TLinePaintFonts {
 public:
  explicit TCanvasLineFonts(TCanvas& canvas, TFontManager* fonts = nullptr, int32_t pixelsPerInch = 96)
      : canvas_(canvas), fonts_(fonts), pixelsPerInch_(pixelsPerInch) {}
  TPaintFont ScreenFont(const TCharFormat& format, int32_t halfPoints, int32_t zoomPercent) override;
  int32_t SymbolFont() const override;

 private:
  TCanvas& canvas_;
  TFontManager* fonts_;
  int32_t pixelsPerInch_;
};

}  // namespace tavelmir
