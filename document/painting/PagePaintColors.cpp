/*
 * Looks interface colours up by element index in the colour manager's current palette, falling
 * back to the default scheme when no palette is set or the lookup raises EError.
 * SelectDocumentPalette switches which palette later lookups see, so it has to run before
 * painting.
 */
#include "document/painting/PagePaintColors.h"

#include "document/model/Document.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/Errors.h"
#include "foundation/services/SharedManagers.h"

namespace tavelmir {

TColor SchemeColor(TSchemeElement element) {
  try {
    TColorManager& manager = ColorManager();
    if (manager.CurrentPalette != nullptr) return manager.CurrentPalette->Items[static_cast<size_t>(element)].Color;
  } catch (const EError&) {
  }
  return DefaultColorScheme().GetColor(element);
}

void SelectDocumentPalette(const TDocument& document) {
  TColorManager& manager = ColorManager();
  if (document.PrintPreview)
    manager.UseDefaultPalette();
  else
    manager.UseSchemePalette();
}

}  // namespace tavelmir
