/*
 * Picks the font for a run from its character format and records the metrics line building needs.
 * The flag bits choose the zoomed height (1), kerning pairs (2), raised or lowered text (4) and
 * small capitals (8), while 16 is passed on to SelectFont.
 */
#include "document/layout/RunFontSize.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/Rounding.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {
bool Set(int32_t v) { return v != kMixed && v != 0; }
}  // namespace

const TSharedFont& TDocument::SelectCharFont(const TCharFormat& format, int flags, IFontDevice* device) {
  TFontManager& fonts = FontManager();
  const bool smallCaps = (flags & 8) != 0 && Set(format[csSmallCaps]);
  const int32_t full = ValidRunSize(format[csSize]);
  int32_t size = smallCaps ? SmallCapitalsRunSize(full) : full;
  auto heightOf = [&](int32_t halfPoints) {
    return (flags & 1) != 0 ? ZoomedFontHeight(halfPoints) : ScreenFontHeight(halfPoints);
  };
  int32_t height = heightOf(size);
  const bool select = (flags & 16) != 0;
  const TSharedFont* font = &fonts.SelectFont(format, height, device, select);
  // Line building reads the metrics of the full-size font, also for raised
  // and lowered text.
  LineFontAscent = font->Ascent;
  LineFontDescent = font->Descent;
  // Must follow the recording of ascent and descent: this second selection replaces the returned
  // font with the shifted one, yet the line keeps its full-size metrics.
  if ((flags & 4) != 0 && Set(format[csVertical])) {
    size = ShiftedRunSize(full, smallCaps);
    height = heightOf(size);
    font = &fonts.SelectFont(format, height, device, select);
  }
  const int32_t threshold = format[csKerning] == kMixed ? 0 : format[csKerning];
  // The threshold is compared with the size after small capitals and shifting, so a reduced run
  // can fall below it and load no pairs.
  if ((flags & 2) != 0 && threshold > 0 && size >= threshold)
    KerningPairsManager().GetKerningPairs(format, height, *font->Handle);
  return *font;
}

}  // namespace tavelmir
