#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// The font dialog's sample line: "_______   sample   _______" laid out in a
// scratch document on a 22-inch page, only the sample taking `format`, its
// first line painted centred on the page background.
QImage PaintFontSample(const TCharFormat& format, const std::string& sample, QSize size);

// A palette row: the entry's name in its sample format, from 10 pixels in,
// centred vertically.
QImage PaintPaletteEntry(const TCharFormat& format, const std::string& name, QSize size);

}  // namespace tavelmir
