#include "commandbars/ToolbarButtonImages.h"

#include <QPainter>
#include <algorithm>

#include "commandbars/ToolbarGlyphStrip.h"
#include "commandbars/core/ToolbarLayout.h"
#include "foundation/Resources.h"

namespace tavelmir {

namespace {

// The disabled look: the glyph's shape in a grey of its brightness, fainter.
QImage Greyed(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      // Halving the grey and adding 128 keeps the result in the upper half: black 0 becomes 128,
      // white 255 becomes 255. An alpha of 255 drops to 127.
      const int v = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(v, v, v, qAlpha(line[x]) / 2);
    }
  }
  return grey;
}

// Each pixel becomes a 2 x 2 block: the exact doubling, nothing smoothed
// (Qt's scaling passes through premultiplied colours and alters faint pixels).
QImage Doubled(const QImage& image) {
  // Reads pixels as 32-bit QRgb, so the input must be in a 32-bit format, as the stored images
  // are. Target columns 0 and 1 both read source column 0, and rows likewise.
  QImage large(image.width() * 2, image.height() * 2, QImage::Format_ARGB32);
  for (int y = 0; y < large.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / 2));
    auto* to = reinterpret_cast<QRgb*>(large.scanLine(y));
    for (int x = 0; x < large.width(); ++x) to[x] = from[x / 2];
  }
  return large;
}

}  // namespace

TToolbarButtonImages::TToolbarButtonImages() {
  const TResourceData list = GetResource("TOOLBARIMAGECOMMANDS", "TOOLBARIMAGECOMMANDS");
  // Each entry is four bytes, lowest first; the bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. An
  // incomplete entry at the end is ignored.
  for (size_t i = 0; i + 4 <= list.Size; i += 4)
    Commands.push_back(static_cast<int32_t>(list.Data[i] | list.Data[i + 1] << 8 | list.Data[i + 2] << 16 |
                                            static_cast<uint32_t>(list.Data[i + 3]) << 24));
  QImage strip;
  strip.loadFromData(kToolbarGlyphStrip, static_cast<int>(kToolbarGlyphStripSize), "PNG");
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  const std::vector<int32_t> drawn(kToolbarGlyphCommands, kToolbarGlyphCommands + kToolbarGlyphCount);
  auto drawnImage = [&](int32_t command) {
    // The binary search relies on the strip's commands being in ascending order; entry k is then
    // cut at x = k * 16. A command not found, or a strip that failed to load, gives a null image.
    const auto it = std::lower_bound(drawn.begin(), drawn.end(), command);
    if (it == drawn.end() || *it != command || strip.isNull()) return QImage();
    return strip.copy(static_cast<int>(it - drawn.begin()) * 16, 0, 16, 16);
  };
  QImage page = drawnImage(0);
  if (page.isNull()) {
    page = QImage(16, 16, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
  }
  // A glyph the strip lacks shows image 0, a plain page.
  for (int32_t command : Commands) {
    QImage image = drawnImage(command);
    if (image.isNull()) image = page;
    Normal.push_back(image.convertToFormat(QImage::Format_ARGB32));
    Disabled.push_back(Greyed(image));
  }
}

int TToolbarButtonImages::IndexOfCommand(int32_t command) const { return IndexOfToolbarImage(Commands, command); }

QImage TToolbarButtonImages::Image(int index, bool large, bool disabled) const {
  const std::vector<QImage>& images = disabled ? Disabled : Normal;
  if (images.empty()) return QImage();
  // An index out of range, such as the -1 of IndexOfCommand, falls back to image 0.
  const QImage& image = images[static_cast<size_t>(index >= 0 && index < Count() ? index : 0)];
  return large ? Doubled(image) : image;
}

QIcon TToolbarButtonImages::Icon(int32_t command, bool large) const {
  const int index = std::max(0, IndexOfCommand(command));
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(Image(index, large)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(Image(index, large, true)), QIcon::Disabled);
  return icon;
}

QIcon TToolbarButtonImages::MenuIcon(int32_t command) const {
  // Index 0 is the plain page, so it counts as no glyph here, just as -1 does.
  return IndexOfCommand(command) > 0 ? Icon(command) : QIcon();
}

}  // namespace tavelmir
