#pragma once

// The canvas over a QImage: the screen's off-screen surfaces and previews.
// The only place where drawing meets Qt; the conversions to Qt types live here.
//
// Pixel-exact primitives (one-pixel lines, inversion, XOR blits, focus rects)
// are computed by the Qt-free geometry (CanvasLines.h, CanvasRegion.h) and set
// pixel by pixel, so that they match the recording canvas's data exactly.
// Text is drawn at the advances given, so painted text and the caret agree at
// any zoom: a run of characters the selected face holds goes out as one glyph
// run at those positions; others are drawn one by one with font fall-back.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <optional>
#include <vector>
#include <QRect>
#include <QRegion>

#include "platform/drawing/Canvas.h"
#include "platform/drawing/ImageCanvas.h"

class QPainter;

namespace tavelmir {

TColor FromQColor(const QColor& color);
QRect ToQRect(const TRect& rect);
QRegion ToQRegion(const TRegion& region);
QFont ToQFont(const TFontDesc& font, const QPaintDevice& device);

class TQtCanvas : public TCanvas {
 public:
  // A white surface of its own.
  explicit TQtCanvas(TSize size);
  // Draws into the caller's image, which must outlive the canvas. Images of
  // other formats than 32-bit RGB or 24-bit BGR are converted in place first.
  explicit TQtCanvas(QImage& image);
  // Draws into the pixels of a 24- or 32-bit bitmap, which must outlive the
  // canvas; throws EError for palette bitmaps.
  explicit TQtCanvas(TBitmap& bitmap);
  // Draws through the painter of another device (a printer, a PDF file) as
  // vectors, text and images, in the canvas' own units that the painter's
  // transform maps to the device; it measures fonts as an image canvas of
  // `size` does. The painter must outlive the canvas. Pixels cannot be read
  // back there (ReadPixels gives white) nor inverted.
  TQtCanvas(QPainter& painter, TSize size);

  QImage& Image() { return *Image_; }
  const QImage& Image() const { return *Image_; }

  TSize Size() const override;
  std::vector<std::int32_t> MeasureAdvances(std::u32string_view text) override;
  TFontMetrics FontMetrics() override;
  char32_t SymbolGlyphChar(std::uint8_t code, char32_t meaning) override;

  void FillRect(const TRect& rect, TColor color) override;
  void FrameRect(const TRect& rect, TColor color) override;
  void FillRegion(const TRegion& region, TColor color) override;
  void Rectangle(const TRect& rect) override;
  void Ellipse(const TRect& rect) override;
  void Polygon(std::span<const TPoint> points, TFillMode mode) override;
  void Polyline(std::span<const TPoint> points) override;
  void SetPixel(TPoint p, TColor color) override;
  void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, TRasterOp op) override;
  void CopyFrom(TPoint dest, const TCanvas& source, const TRect& sourceRect) override;
  TBitmap ReadPixels(const TRect& rect) const override;
  void InvertRect(const TRect& rect) override;
  void InvertRegion(const TRegion& region) override;
  void DrawFocusRect(const TRect& rect) override;

 protected:
  void DrawText(TPoint origin, std::u32string_view text, std::span<const std::int32_t> advances,
                const TRect* clip) override;

 private:
  template <typename F>
  void Paint(F&& draw);
  void FillPixels(const std::vector<TPoint>& pixels, TColor color);
  void XorPixel(std::int32_t x, std::int32_t y, TColor color);
  std::size_t BytesPerPixel() const;
  // The selected font as Qt sees it. Painting a line switches between a few
  // fonts over and over (measuring restores the previous one), and building
  // one costs a font database look-up and table reads, so the last few built
  // are kept, the most recent first.
  struct TQtFont {
    TFontDesc Desc;
    QFont Font;
    QRawFont Raw;
    TFontMetrics Metrics;
    bool SymbolFace = false;  // its tables call it a symbol font
  };
  const TQtFont& CurrentFont();

  static constexpr std::size_t kFontCacheSize = 16;
  std::vector<TQtFont> Fonts_;

  QImage Owned_;
  QImage Wrapped_;
  QImage* Image_ = nullptr;
  QPainter* Device_ = nullptr;  // a device painter; Image_ then only measures
  TSize DeviceSize_;
};

}  // namespace tavelmir
