/*
 * Converts twips, line units and font sizes for line layout, remembers which line is marked for
 * manual hyphenation, and installs a line breaker in a document.
 */
#include "document/LineBreaker.h"

#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Rounding.h"

namespace tavelmir {

int32_t TwipsToLineUnits(int32_t twips) { return TwipsToPixels(TwipsToLayoutUnits(twips), 96); }
// Eight units make one pixel, and halves go up: 12 units give 2 pixels.
int32_t LineUnitsToPixels(int32_t units) { return static_cast<int32_t>(DivRoundHalfUp(units, 8)); }
// The size is multiplied by eight so that font heights match units of an eighth of a pixel.
int32_t LineFontHeight(int32_t halfPoints) { return HalfPointsToFontHeight(halfPoints * 8, 96); }

TLineBreaker::TLineBreaker(TFontManager* fonts, TKerningPairsManager* kerning, THyphenator* hyphenator)
    : fonts_(fonts), kerning_(kerning), hyphenator_(hyphenator) {}
TLineBreaker::~TLineBreaker() = default;

void TLineBreaker::LayoutLines(TParagraph&, int32_t, int32_t) {}
bool TLineBreaker::RelayoutLine(TParLine&) { return false; }
void TLineBreaker::ComputeScreenWidths(TParLine&) {}
void TLineBreaker::SetManualHyphenationLine(const TParagraph* paragraph, int32_t line) {
  manualParagraph_ = paragraph;
  manualLine_ = line;
}

void InstallLineBreaker(TDocument& document) { document.SetLineLayouter(std::make_unique<TLineBreaker>()); }

}  // namespace tavelmir
