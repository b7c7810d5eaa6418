/*
 * Turns a document colour index into the colour to paint; index 0 and indexes outside the table
 * give AutoText unadapted, the others go through Adapt.
 */
#include "document/painting/LinePaintContext.h"

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/DrawingRoutines.h"

namespace tavelmir {

TColor TPaintColors::Adapt(TColor color) const {
  return SmartColors ? AdaptColorToBackground(color, PageBackground) : color;
}

TColor TPaintColors::Document(int32_t index) const {
  if (index <= 0 || index >= kTextColorCount) return AutoText;
  return Adapt(TextColors[index]);
}

}  // namespace tavelmir
