/*
 * Implements the program's canvas over Qt. The target is an image of its own, a caller's image, a
 * bitmap wrapped in place, or a painter supplied by the caller. Ordinary drawing passes through
 * Paint, which applies the clip and turns antialiasing off; XOR drawing changes the image's bytes
 * through XorPixel and so clips by VisibleRegion itself. Thin lines are computed as lists of
 * pixels and filled as runs, not left to Qt's line drawing. With a caller's painter there are no
 * pixels to reach: reading gives white and XOR does nothing.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "platform/drawing/CanvasLines.h"

namespace tavelmir {

QColor ToQColor(TColor color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

TColor FromQColor(const QColor& color) {
  return MakeColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                   static_cast<std::uint8_t>(color.blue()));
}

// Built from width and height because QRect counts its right and bottom edges as inside: 10 to 20
// here becomes a QRect whose right() is 19.
QRect ToQRect(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

QRegion ToQRegion(const TRegion& region) {
  QRegion out;
  const std::vector<TRect> rects = region.Rects();
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const TRect& r : rects) qrects.push_back(ToQRect(r));
  // setRects does not sort or merge: it expects rectangles that do not overlap, ordered from top
  // to bottom and then left to right, so Rects() has to deliver them that way.
  out.setRects(qrects.data(), static_cast<int>(qrects.size()));
  return out;
}

QFont ToQFont(const TFontDesc& font, const QPaintDevice& device) {
  QFont out(QString::fromStdString(font.Family));
  const double px = font.PixelSize();
  // QFont takes pixel sizes only as integers, so a fractional size goes in as points: 13.5 pixels
  // at 96 dpi are 10.125 points. The limits keep the size above zero and the divisor from being
  // zero.
  if (px == std::floor(px) && px >= 1)
    out.setPixelSize(static_cast<int>(px));
  else
    out.setPointSizeF(std::max(0.1, px * 72.0 / std::max(1, device.logicalDpiY())));
  out.setBold(font.Bold);
  out.setItalic(font.Italic);
  // Characters are measured and placed one at a time, so an adjustment between pairs would have no
  // place in the advances.
  out.setKerning(false);
  out.setHintingPreference(QFont::PreferNoHinting);
  return out;
}

QImage ToQImage(const TBitmap& bitmap) {
  QImage out(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.GetPixel(x, y);
      row[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return out;
}

TBitmap FromQImage(const QImage& image) {
  // After the conversion each row can be read as QRgb whatever format came in; transparency is
  // lost.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TBitmap out(rgb.width(), rgb.height(), 24);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      out.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(qRed(row[x])), static_cast<std::uint8_t>(qGreen(row[x])),
                                   static_cast<std::uint8_t>(qBlue(row[x]))));
  }
  return out;
}

namespace {

// The device pixels of a rectangle of canvas pixels: an image for a
// high-density screen holds devicePixelRatio² of them for each canvas pixel,
// and the canvas keeps the layout's units.
QRect DeviceRect(const QImage& image, const TRect& r) {
  const double ratio = image.devicePixelRatio();
  if (ratio == 1.0) return ToQRect(r);
  // Each edge is rounded down by itself, so neighbouring rectangles meet without gap or overlap.
  // At a ratio of 1.5, canvas pixel 0 covers device pixel 0, and canvas pixel 1 covers device
  // pixels 1 and 2.
  const auto at = [ratio](std::int32_t v) { return static_cast<int>(std::floor(v * ratio)); };
  return QRect(QPoint(at(r.Left), at(r.Top)), QPoint(at(r.Right) - 1, at(r.Bottom) - 1));
}

// The formats that XorPixel can change in place: on a little-endian machine their bytes lie in the
// order blue, green, red.
bool DirectFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_BGR888;
}

// Consecutive pixels of one row become one rectangle, so long lines are few fills.
std::vector<QRect> PixelRuns(const std::vector<TPoint>& pixels) {
  // The pixels (3,5), (4,5), (5,5), (7,5) become a run of three and a run of one. Only steps to
  // the right are joined; a line listed from right to left stays one rectangle per pixel.
  std::vector<QRect> runs;
  for (const TPoint& p : pixels) {
    if (!runs.empty() && runs.back().top() == p.Y && runs.back().right() + 1 == p.X)
      runs.back().setRight(p.X);
    else
      runs.emplace_back(p.X, p.Y, 1, 1);
  }
  return runs;
}

}  // namespace

// A negative size counts as 0, which leaves a null image that Paint skips.
TQtCanvas::TQtCanvas(TSize size)
    : Owned_(std::max(0, size.Width), std::max(0, size.Height), QImage::Format_RGB32), Image_(&Owned_) {
  Owned_.fill(Qt::white);
}

std::unique_ptr<TCanvas> CreateImageCanvas(QImage& image) { return std::make_unique<TQtCanvas>(image); }

// Draws straight into the caller's image, which must outlive the canvas. An image of another
// format is converted in place, so the caller sees its format change.
TQtCanvas::TQtCanvas(QImage& image) : Image_(&image) {
  if (!DirectFormat(image.format())) image.convertTo(QImage::Format_RGB32);
}

TQtCanvas::TQtCanvas(TBitmap& bitmap) {
  if (bitmap.BitCount() != 24 && bitmap.BitCount() != 32) throw EError("Only 24- and 32-bit bitmaps can be drawn into");
  // The image is laid over the bitmap's own memory, so drawing needs no copying back, but the
  // bitmap must stay alive and keep its buffer while the canvas is used. The stride is passed
  // because rows may be padded.
  Wrapped_ = QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                    bitmap.BitCount() == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888);
  Image_ = &Wrapped_;
}

// Output goes to the painter. The one-pixel image is there so that Image_ is never null and fonts
// have a device to be measured against.
TQtCanvas::TQtCanvas(QPainter& painter, TSize size)
    : Owned_(1, 1, QImage::Format_RGB32), Image_(&Owned_), Device_(&painter), DeviceSize_(size) {}

TSize TQtCanvas::Size() const {
  if (Device_) return DeviceSize_;
  const double ratio = Image_->devicePixelRatio();
  // The size is in canvas units: 300 device pixels at a ratio of 1.5 are 200, with any fraction
  // cut off.
  return {static_cast<std::int32_t>(Image_->width() / ratio), static_cast<std::int32_t>(Image_->height() / ratio)};
}

std::size_t TQtCanvas::BytesPerPixel() const { return Image_->format() == QImage::Format_BGR888 ? 3 : 4; }

namespace {

// Font tables store numbers with the high byte first. There is no range check here, so callers
// compare the table's size before they read.
std::uint32_t BigEndian(const QByteArray& table, qsizetype at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<std::uint8_t>(table[at + i]);
  return value;
}

// A face of symbols by its own tables: a Windows symbol character map, the
// symbol code page in OS/2, or a Pictorial family in its PANOSE class.
bool IsSymbolFace(const QRawFont& raw) {
  if (!raw.isValid()) return false;
  const QByteArray cmap = raw.fontTable("cmap");
  if (cmap.size() >= 4) {
    // The count is at offset 2 and the 8-byte records follow from offset 4, beginning with
    // platform and encoding. The loop is also bound by the table's real size, so a count that is
    // too large cannot lead past the end.
    const auto tables = static_cast<qsizetype>(BigEndian(cmap, 2, 2));
    for (qsizetype i = 0; i < tables && 4 + 8 * i + 4 <= cmap.size(); ++i)
      if (BigEndian(cmap, 4 + 8 * i, 2) == 3 && BigEndian(cmap, 6 + 8 * i, 2) == 0) return true;
  }
  const QByteArray os2 = raw.fontTable("OS/2");
  if (os2.size() >= 42 && static_cast<std::uint8_t>(os2[32]) == 5) return true;
  // The code page bits exist only from version 1 of the table, hence the test of the version at
  // offset 0.
  return os2.size() >= 82 && BigEndian(os2, 0, 2) >= 1 && (BigEndian(os2, 78, 4) & 0x80000000u) != 0;
}

bool HasGlyph(const QRawFont& raw, char32_t c) {
  // A character above U+FFFF takes two QChars, but only one is passed below. Glyph index 0 means
  // that the face lacks the character.
  if (!raw.isValid() || c > 0xFFFF) return false;
  const QChar ch(static_cast<char16_t>(c));
  quint32 index = 0;
  int count = 1;
  return raw.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index != 0;
}

}  // namespace

// Hands draw a painter that is already clipped, or does not call it at all. No clip region means
// drawing is unrestricted, while an empty one means nothing is visible.
template <typename F>
void TQtCanvas::Paint(F&& draw) {
  if (ClipRegion() && ClipRegion()->IsEmpty()) return;
  if (Device_) {
    // The caller's painter gets its own pen, font and clip back afterwards.
    Device_->save();
    Device_->setRenderHint(QPainter::Antialiasing, false);
    if (ClipRegion()) Device_->setClipRegion(ToQRegion(*ClipRegion()));
    draw(*Device_);
    Device_->restore();
    return;
  }
  if (Image_->isNull()) return;
  // This painter ends with the call, so none is left active on the image when XorPixel writes to
  // its bytes.
  QPainter painter(Image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (ClipRegion()) painter.setClipRegion(ToQRegion(*ClipRegion()));
  draw(painter);
}

// Keeps recently used fonts, the latest in front: with A, B, C cached, asking for C leaves C, A,
// B, and a full cache drops its last entry. The returned reference holds only until the next call,
// which may move or remove entries.
const TQtCanvas::TQtFont& TQtCanvas::CurrentFont() {
  const TFontDesc& desc = Font();
  const auto found = std::find_if(Fonts_.begin(), Fonts_.end(), [&](const TQtFont& f) { return f.Desc == desc; });
  if (found != Fonts_.end()) {
    std::rotate(Fonts_.begin(), found, found + 1);
    return Fonts_.front();
  }
  // The raw font gives access to glyph indexes and to the face's tables, which the symbol test and
  // DrawText need.
  TQtFont f{desc, ToQFont(desc, *Image_), {}, {}};
  f.Raw = QRawFont::fromFont(f.Font);
  f.SymbolFace = IsSymbolFace(f.Raw);
  const QFontMetricsF metrics(f.Font, Image_);
  f.Metrics = {RoundHalfAwayToInt32(metrics.ascent()),
               RoundHalfAwayToInt32(metrics.descent()),
               RoundHalfAwayToInt32(metrics.leading())};
  if (Fonts_.size() >= kFontCacheSize) Fonts_.pop_back();
  Fonts_.insert(Fonts_.begin(), std::move(f));
  return Fonts_.front();
}

std::vector<std::int32_t> TQtCanvas::MeasureAdvances(std::u32string_view text) {
  const QFontMetricsF metrics(CurrentFont().Font, Image_);
  std::vector<std::int32_t> out;
  out.reserve(text.size());
  // Each character is measured alone and rounded to whole units, giving one advance per code
  // point, as DrawText expects them.
  for (char32_t c : text) {
    const QString glyph = QString::fromUcs4(&c, 1);
    out.push_back(RoundHalfAwayToInt32(metrics.horizontalAdvance(glyph)));
  }
  return out;
}

TFontMetrics TQtCanvas::FontMetrics() { return CurrentFont().Metrics; }

// A symbol face may keep a byte's glyph at the byte's own value or in the U+F000 range: for 0xFC
// both U+00FC and U+F0FC are tried. Any other face, or one without either glyph, gets the
// character with the intended meaning.
char32_t TQtCanvas::SymbolGlyphChar(std::uint8_t code, char32_t meaning) {
  const TQtFont& font = CurrentFont();
  if (font.SymbolFace)
    for (const char32_t c : {char32_t{code}, static_cast<char32_t>(0xF000 + code)})
      if (HasGlyph(font.Raw, c)) return c;
  return meaning;
}

namespace {

// Characters whose single-character shaping is the face's own glyph for
// them: no controls, format marks, combining marks, soft hyphens, nor scripts
// whose letters change shape in context. Others take the one-by-one path.
bool PlainGlyph(char32_t c) {
  // U+F000-U+F0FF: the bytes of symbol fonts, one glyph each.
  const bool range = (c >= 0x20 && c < 0x590) || (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x205F) ||
                     (c >= 0x20A0 && c < 0x20D0) || (c >= 0x2100 && c < 0x2C00) || (c >= 0xF000 && c < 0xF100);
  // The ranges also stay below U+10000, which lets DrawText cast an accepted character to a single
  // char16_t.
  if (!range || c == 0xAD) return false;
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return false;
    default:
      return true;
  }
}

}  // namespace

// Places each character at the sum of the advances before it, so there must be at least as many
// advances as characters. Plain glyphs are gathered into one run for speed; the others are drawn
// singly by Qt, which can take a missing character from another font.
void TQtCanvas::DrawText(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                         const TRect* clip) {
  const TQtFont& font = CurrentFont();
  std::optional<TRegion> savedClip;
  if (clip) {
    // Saved as an optional, so that having had no clip at all is restored too. The narrowing must
    // come before Paint, which reads the clip region.
    savedClip = ClipRegion();
    IntersectClipRect(*clip);
  }
  // Glyph indexes of the selected face; 0 where it lacks the character.
  QList<quint32> glyphs(static_cast<qsizetype>(text.size()), 0);
  if (font.Raw.isValid()) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!PlainGlyph(text[i])) continue;
      const QChar c(static_cast<char16_t>(text[i]));
      int count = 1;
      quint32 index = 0;
      if (font.Raw.glyphIndexesForChars(&c, 1, &index, &count) && count == 1) glyphs[static_cast<qsizetype>(i)] = index;
    }
  }
  Paint([&](QPainter& painter) {
    if (BackMode() == TBackMode::Opaque) {
      // The opaque background is as wide as all advances together and is filled before the glyphs,
      // so it cannot cover them.
      const std::int32_t width = std::accumulate(advances.begin(), advances.end(), 0);
      painter.fillRect(QRect(origin.X, origin.Y, width, font.Metrics.Height()), ToQColor(BackColor()));
    }
    painter.setFont(font.Font);
    painter.setPen(ToQColor(TextColor()));
    // The origin is the top of the line, but Qt draws from the baseline: Y 100 with an ascent of
    // 12 gives 112.
    const double baseline = origin.Y + font.Metrics.Ascent;
    QList<quint32> runGlyphs;
    QList<QPointF> positions;
    runGlyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    double x = origin.X;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const quint32 glyph = glyphs[static_cast<qsizetype>(i)];
      if (glyph != 0) {
        runGlyphs.push_back(glyph);
        positions.emplace_back(x, baseline);
      } else {
        const char32_t c = text[i];
        painter.drawText(QPointF(x, baseline), QString::fromUcs4(&c, 1));
      }
      // The caller's advance moves the position, not the glyph's own width, so the text ends where
      // the layout expects it.
      x += advances[i];
    }
    if (!runGlyphs.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(font.Raw);
      run.setGlyphIndexes(runGlyphs);
      run.setPositions(positions);
      // The positions are already in canvas coordinates, hence the zero offset.
      painter.drawGlyphRun(QPointF(0, 0), run);
    }
  });
  if (clip) SetClipRegion(savedClip);
}

void TQtCanvas::FillRect(const TRect& rect, TColor color) {
  if (rect.IsEmpty()) return;
  Paint([&](QPainter& painter) { painter.fillRect(ToQRect(rect), ToQColor(color)); });
}

void TQtCanvas::FrameRect(const TRect& rect, TColor color) {
  if (rect.IsEmpty()) return;
  Paint([&](QPainter& painter) {
    const QColor c = ToQColor(color);
    // Right and Bottom lie just outside the rectangle, so the far edges are drawn one pixel before
    // them. The corners are filled twice, which does not show with a solid colour.
    painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), 1), c);
    painter.fillRect(QRect(rect.Left, rect.Bottom - 1, rect.Width(), 1), c);
    painter.fillRect(QRect(rect.Left, rect.Top, 1, rect.Height()), c);
    painter.fillRect(QRect(rect.Right - 1, rect.Top, 1, rect.Height()), c);
  });
}

void TQtCanvas::FillRegion(const TRegion& region, TColor color) {
  Paint([&](QPainter& painter) {
    for (const TRect& r : region.Rects()) painter.fillRect(ToQRect(r), ToQColor(color));
  });
}

void TQtCanvas::FillPixels(const std::vector<TPoint>& pixels, TColor color) {
  if (pixels.empty()) return;
  Paint([&](QPainter& painter) {
    for (const QRect& run : PixelRuns(pixels)) painter.fillRect(run, ToQColor(color));
  });
}

void TQtCanvas::Rectangle(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const bool hasPen = Pen().Style != TPenStyle::Null;
  // The pen lies wholly inside the rectangle, so its width is also the margin of the fill: a 10 by
  // 10 rectangle with a pen of 1 has 8 by 8 filled.
  const std::int32_t w = hasPen ? std::max(1, Pen().Width) : 0;
  if (Brush().Style != TBrushStyle::Null) {
    // Without a pen the fill leaves the last row and column out: the
    // painters count on rectangles that end before their right and bottom edges.
    const TRect inner = hasPen ? TRect{rect.Left + w, rect.Top + w, rect.Right - w, rect.Bottom - w}
                               : TRect{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    FillRect(inner, Brush().Color);
  }
  if (!hasPen) return;
  if (w == 1) {
    // The outline runs through the last pixels inside and returns to its start: a rectangle from
    // (0,0) to (10,5) visits (9,0), (9,4) and (0,4).
    const TPoint corners[] = {{rect.Left, rect.Top}, {rect.Right - 1, rect.Top}, {rect.Right - 1, rect.Bottom - 1},
                              {rect.Left, rect.Bottom - 1}, {rect.Left, rect.Top}};
    FillPixels(PenPixels(corners, Pen().Style), Pen().Color);
    return;
  }
  // Wider pens frame the rectangle from the inside.
  Paint([&](QPainter& painter) {
    // Pen styles show only at width 1; a wider frame is solid.
    const QColor c = ToQColor(Pen().Color);
    painter.fillRect(QRect(rect.Left, rect.Top, rect.Width(), w), c);
    painter.fillRect(QRect(rect.Left, rect.Bottom - w, rect.Width(), w), c);
    painter.fillRect(QRect(rect.Left, rect.Top, w, rect.Height()), c);
    painter.fillRect(QRect(rect.Right - w, rect.Top, w, rect.Height()), c);
  });
}

void TQtCanvas::Ellipse(const TRect& rect) {
  if (rect.IsEmpty()) return;
  Paint([&](QPainter& painter) {
    if (Pen().Style == TPenStyle::Null)
      painter.setPen(Qt::NoPen);
    else
      painter.setPen(QPen(ToQColor(Pen().Color), std::max(1, Pen().Width)));
    if (Brush().Style == TBrushStyle::Null)
      painter.setBrush(Qt::NoBrush);
    else
      painter.setBrush(ToQColor(Brush().Color));
    // The half-pixel shift leads the outline through pixel centres: a width of 10 gives an ellipse
    // from 0.5 to 9.5, and a pen of 1 then just reaches both edges.
    painter.drawEllipse(QRectF(rect.Left + 0.5, rect.Top + 0.5, rect.Width() - 1, rect.Height() - 1));
  });
}

void TQtCanvas::Polygon(std::span<const TPoint> points, TFillMode mode) {
  if (points.size() < 2) return;
  // The fill comes first so that the outline lies on top of it.
  if (Brush().Style != TBrushStyle::Null) FillRegion(TRegion::FromPolygon(points, mode), Brush().Color);
  std::vector<TPoint> closed(points.begin(), points.end());
  // Polyline does not close a shape, so the first point is repeated to draw the last edge.
  closed.push_back(points.front());
  Polyline(closed);
}

void TQtCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2 || Pen().Style == TPenStyle::Null) return;
  // Thin lines follow PenPixels exactly and honour the pen's style; wider ones are left to Qt and
  // are solid with round ends.
  if (Pen().Width <= 1) {
    FillPixels(PenPixels(points, Pen().Style), Pen().Color);
    return;
  }
  Paint([&](QPainter& painter) {
    painter.setPen(QPen(ToQColor(Pen().Color), Pen().Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF polygon;
    // Shifted to the pixel's centre, so a wide line lies evenly around the pixels it joins.
    for (const TPoint& p : points) polygon << QPointF(p.X + 0.5, p.Y + 0.5);
    painter.drawPolyline(polygon);
  });
}

// Sets up a painter for a single pixel; for many pixels, collect them and call FillPixels once.
void TQtCanvas::SetPixel(TPoint p, TColor color) { FillPixels({p}, color); }

void TQtCanvas::DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, TRasterOp op) {
  const TRect bounds{0, 0, bitmap.Width(), bitmap.Height()};
  if (dest.IsEmpty() || source.IsEmpty() || !RectsMeet(source, bounds)) return;
  if (op == TRasterOp::Copy) {
    const QImage image = ToQImage(bitmap);
    Paint([&](QPainter& painter) { painter.drawImage(ToQRect(dest), image, ToQRect(source)); });
    return;
  }
  if (op == TRasterOp::Transparent) {
    // The transparent colour's pixels become clear; the rest is a plain copy.
    QImage image = ToQImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    // Only the 24 colour bits are compared, since the converted image carries an alpha byte that
    // the key does not.
    const QRgb key = ToQColor(bitmap.TransparentColor).rgb() & 0xFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((row[x] & 0xFFFFFFu) == key) row[x] = 0;
    }
    Paint([&](QPainter& painter) { painter.drawImage(ToQRect(dest), image, ToQRect(source)); });
    return;
  }
  // XOR, nearest source pixel for each destination pixel; source pixels
  // outside the bitmap leave the destination alone.
  const TRegion reach = VisibleRegion().Intersected(TRegion(dest));
  for (const TRect& r : reach.Rects())
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
      // Rows are scaled in whole numbers: for a source of 4 rows stretched over 8, destination row
      // 5 reads source row 2. The product is formed in 64 bits so that large rectangles do not
      // overflow.
      const std::int64_t sy = source.Top + static_cast<std::int64_t>(y - dest.Top) * source.Height() / dest.Height();
      if (sy < 0 || sy >= bitmap.Height()) continue;
      for (std::int32_t x = r.Left; x < r.Right; ++x) {
        const std::int64_t sx = source.Left + static_cast<std::int64_t>(x - dest.Left) * source.Width() / dest.Width();
        if (sx < 0 || sx >= bitmap.Width()) continue;
        XorPixel(x, y, bitmap.GetPixel(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
      }
    }
}

// Copies without scaling; dest is the top left corner. Between two Qt canvases the device pixels
// are taken as they are, and the part keeps its pixel ratio, so it is drawn at its size in canvas
// units.
void TQtCanvas::CopyFrom(TPoint dest, const TCanvas& source, const TRect& sourceRect) {
  if (sourceRect.IsEmpty()) return;
  if (const auto* qt = dynamic_cast<const TQtCanvas*>(&source)) {
    // A copy first, so a canvas can copy within itself.
    const QImage part = qt->Image().copy(DeviceRect(qt->Image(), sourceRect));
    Paint([&](QPainter& painter) { painter.drawImage(QPoint(dest.X, dest.Y), part); });
    return;
  }
  // Another kind of canvas offers its pixels only through ReadPixels, as a bitmap.
  const TBitmap pixels = source.ReadPixels(sourceRect);
  DrawBitmap(RectOfSize(dest.X, dest.Y, sourceRect.Width(), sourceRect.Height()), pixels,
             {0, 0, pixels.Width(), pixels.Height()}, TRasterOp::Copy);
}

TBitmap TQtCanvas::ReadPixels(const TRect& rect) const {
  TBitmap out(std::max(0, rect.Width()), std::max(0, rect.Height()), 24);
  // The result has the full size asked for, so whatever lies outside the canvas remains white.
  out.Fill(kWhite);
  if (Device_) return out;
  // Only the overlap is read. On a high-density image the top left device pixel stands for the
  // whole canvas pixel.
  const TRect inside = IntersectRects(rect, Bounds());
  for (std::int32_t y = inside.Top; y < inside.Bottom; ++y)
    for (std::int32_t x = inside.Left; x < inside.Right; ++x)
      out.SetPixel(x - rect.Left, y - rect.Top, FromQColor(Image_->pixelColor(DeviceRect(*Image_, {x, y, x + 1, y + 1}).topLeft())));
  return out;
}

void TQtCanvas::XorPixel(std::int32_t x, std::int32_t y, TColor color) {
  if (Device_) return;
  // At a ratio of 2 one canvas pixel is four device pixels, and all of them change. The
  // intersection keeps the pointer arithmetic below within the image.
  const QRect device = DeviceRect(*Image_, {x, y, x + 1, y + 1}).intersected(Image_->rect());
  for (int dy = device.top(); dy <= device.bottom(); ++dy)
    for (int dx = device.left(); dx <= device.right(); ++dx) {
      std::uint8_t* p = Image_->scanLine(dy) + static_cast<std::size_t>(dx) * BytesPerPixel();
      // This byte order is why the constructors admit only certain formats; a fourth byte, if
      // there is one, is left alone.
      p[0] ^= BlueOf(color);
      p[1] ^= GreenOf(color);
      p[2] ^= RedOf(color);
    }
}

void TQtCanvas::InvertRect(const TRect& rect) { InvertRegion(TRegion(rect)); }

// XOR with white flips every colour bit, so inverting the same region again restores it. For the
// same reason no pixel may be visited twice in one pass.
void TQtCanvas::InvertRegion(const TRegion& region) {
  for (const TRect& r : VisibleRegion().Intersected(region).Rects())
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
      for (std::int32_t x = r.Left; x < r.Right; ++x) XorPixel(x, y, kWhite);
}

void TQtCanvas::DrawFocusRect(const TRect& rect) {
  // The clip is applied by hand because XorPixel does not look at it. Drawing the same focus
  // rectangle a second time erases it.
  const TRegion visible = VisibleRegion();
  for (const TPoint& p : FocusRectPixels(rect))
    if (visible.Contains(p)) XorPixel(p.X, p.Y, kWhite);
}

}  // namespace tavelmir
