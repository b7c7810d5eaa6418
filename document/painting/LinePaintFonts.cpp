/*
 * Builds the canvas font for a character format and measures it on the canvas. Family, charset and
 * code page come from the font manager; without one, or with an unregistered font index, the
 * defaults of TPaintFont stay.
 */
#include "document/painting/LinePaintFonts.h"

#include <algorithm>

#include "document/layout/RunFontSize.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Rounding.h"
#include "platform/CodePages.h"

namespace tavelmir {

TPaintFont TCanvasLineFonts::ScreenFont(const TCharFormat& format, int32_t halfPoints, int32_t zoomPercent) {
  TPaintFont font;
  const int32_t index = format[csFont];
  // The pixel size the layout's screen fonts have at this zoom.
  font.Desc.Size = -RunFontHeight(ValidRunSize(halfPoints), pixelsPerInch_, zoomPercent);
  if (fonts_ && index >= 0 && index < static_cast<int32_t>(fonts_->RegisteredFonts.size())) {
    // The descriptor holds the pixel height as a negative number, so the sign is turned back for
    // the manager.
    font.Desc.Family = fonts_->SelectFont(format, -font.Desc.Size, nullptr, false).Handle->PaintFamily();
    const int32_t charset = fonts_->RegisteredFonts[static_cast<size_t>(index)].FontCharset;
    font.Desc.Charset = static_cast<uint8_t>(charset);
    if (charset == fcSymbol) font.SymbolFace = fonts_->GetFaceName(index);
    if (std::optional<int32_t> cp = CodePageOfCharset(static_cast<uint8_t>(charset))) font.CodePage = *cp;
  }
  font.Desc.Unit = TFontSizeUnit::Pixels;
  // A mixed slot counts as not bold, and likewise as not italic below.
  font.Desc.Bold = format[csBold] != 0 && format[csBold] != kMixed;
  font.Desc.Italic = format[csItalic] != 0 && format[csItalic] != kMixed;
  // The font is selected only to be measured and the guard puts the old one back, so callers must
  // select Desc themselves.
  TCanvasStateGuard guard(canvas_);
  canvas_.SelectFont(font.Desc);
  const TFontMetrics metrics = canvas_.FontMetrics();
  font.Ascent = metrics.Ascent;
  font.Descent = metrics.Descent + metrics.ExternalLeading;
  return font;
}

int32_t TCanvasLineFonts::SymbolFont() const { return fonts_ ? fonts_->SymbolFont : -1; }

}  // namespace tavelmir
