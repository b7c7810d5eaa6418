#pragma once

// The pictures of the two-sided wizard and prompt, drawn by the program:
// a printer, with its output tray where the picture is about delivered
// sheets, and the overlays of TwoSidedPictureOverlays on it.

#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

#include "document/printing/TwoSidedSettings.h"

namespace tavelmir {

QPixmap TwoSidedPixmap(const TTwoSidedPictureSet& set);

// A label showing the picture; clicking it selects the radio button.
QLabel* TwoSidedPictureLabel(const TTwoSidedPictureSet& set, QRadioButton* radio, QWidget* parent);

}  // namespace tavelmir
