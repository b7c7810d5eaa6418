#pragma once

// The device context that Windows and enhanced metafile records play into:
// drawing objects, colours, modes, the mapping from logical units to the
// target rectangle, clipping, saved states and paths. The record readers
// (WmfPlayer.cpp, EmfPlayer.cpp) decode records and call it; it draws on a
// TCanvas. Coordinates that no screen could show are held back from the
// canvas, so a hostile picture cannot make it allocate without bound.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

struct TPointD {
  double X = 0, Y = 0;
};

enum class TMfObjectKind : std::uint8_t { None, Pen, Brush, Font, Other };

struct TMfPen {
  std::uint32_t Style = 0;  // PS_*
  double Width = 0;         // logical units; 0 one pixel
  TColor Color = kBlack;
};

struct TMfBrush {
  std::uint32_t Style = 0;  // BS_*
  TColor Color = kWhite;
};

struct TMfFont {
  double Height = -12;  // logical units; negative: character height
  std::int32_t Weight = 400;
  bool Italic = false;
  std::uint8_t Charset = 0;
  std::string Face;     // UTF-8
};

struct TMfObject {
  TMfObjectKind Kind = TMfObjectKind::None;
  TMfPen Pen;
  TMfBrush Brush;
  TMfFont Font;
};

struct TXForm {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  TPointD Apply(TPointD p) const { return {p.X * M11 + p.Y * M21 + Dx, p.X * M12 + p.Y * M22 + Dy}; }
  // this followed by next
  TXForm Then(const TXForm& next) const;
};

// A record the player cannot use; the reader skips it.
struct EBadRecord {};

class TMetafilePlayer {
 public:
  enum TMapMode : std::int32_t { mmText = 1, mmLoMetric, mmHiMetric, mmLoEnglish, mmHiEnglish, mmTwips, mmIsotropic, mmAnisotropic };

  struct TDc {
    TMfPen Pen;
    TMfBrush Brush;
    TMfFont Font;
    TColor TextColor = kBlack;
    TColor BackColor = kWhite;
    bool Opaque = true;
    std::uint32_t TextAlign = 0;
    bool Winding = false;
    std::int32_t MapMode = mmText;
    TPointD WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
    TXForm World;
    TPointD Position;
  };

  // Device is how page units (after the window/viewport mapping) reach the
  // canvas; the clip starts as the target rectangle.
  TMetafilePlayer(TCanvas& canvas, const TRect& target, std::size_t handleCount);
  ~TMetafilePlayer();
  TMetafilePlayer(const TMetafilePlayer&) = delete;
  TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

  void SetDeviceTransform(const TXForm& device) { Device_ = device; }
  // Pixels of the reference device per millimetre, for the metric map modes.
  void SetReferenceResolution(double pixelsPerMmX, double pixelsPerMmY) { PxPerMmX_ = pixelsPerMmX, PxPerMmY_ = pixelsPerMmY; }

  TDc Dc;

  // Objects. WMF puts a new object in the first free slot, EMF at its index.
  void CreateObject(const TMfObject& object);
  void SetObject(std::uint32_t index, const TMfObject& object);
  void SelectObject(std::uint32_t index);
  void SelectStockObject(std::uint32_t id);
  void DeleteObject(std::uint32_t index);

  // Mapping.
  TPointD ToDevice(TPointD logical) const;
  TPoint ToCanvas(TPointD logical) const;
  // Device pixels per logical unit, along x, y and on average.
  double ScaleX() const;
  double ScaleY() const;
  TRect CanvasRect(TPointD a, TPointD b) const;
  // A rectangle in the reference device's pixels (clip regions are kept so).
  TRect ReferenceRect(TPointD a, TPointD b) const;

  // States.
  void SaveDc();
  void RestoreDc(std::int32_t relative);
  void IntersectClip(TPointD a, TPointD b);
  void ExcludeClip(TPointD a, TPointD b);
  void ResetClip();
  // Canvas rectangles; mode RGN_AND 1, RGN_OR 2, RGN_XOR 3, RGN_DIFF 4, RGN_COPY 5.
  void SelectClipRects(const std::vector<TRect>& rects, std::uint32_t mode);

  // Drawing in logical units.
  void MoveTo(TPointD p);
  void LineTo(TPointD p);
  void Polyline(const std::vector<TPointD>& points);
  // Continues from the current position.
  void PolylineTo(const std::vector<TPointD>& points);
  void PolyBezier(const std::vector<TPointD>& points, bool fromCurrent);
  void Polygon(const std::vector<TPointD>& points);
  void PolyPolygon(const std::vector<std::vector<TPointD>>& polygons);
  void PolyPolyline(const std::vector<std::vector<TPointD>>& lines);
  void Rectangle(TPointD a, TPointD b);
  void RoundRect(TPointD a, TPointD b, TPointD corner);
  void Ellipse(TPointD a, TPointD b);
  enum class TArcKind { Arc, Chord, Pie };
  void Arc(TPointD a, TPointD b, TPointD start, TPointD end, TArcKind kind);
  // Text at a reference point, aligned by TextAlign; dx in logical units.
  void Text(TPointD at, std::u32string_view text, const std::vector<double>& dx, std::uint32_t options,
            const TPointD* rectA, const TPointD* rectB);
  void Bitmap(TPointD a, TPointD b, const TBitmap& bitmap, TRect source, std::uint32_t rop);
  // A raster operation without a source (PATBLT, or a blit without bitmap).
  void PatBlt(TPointD a, TPointD b, std::uint32_t rop);

  // Paths.
  void BeginPath();
  void EndPath() { InPath_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();

  // Problems met while playing, for the caller's report.
  void NoteProblem(const std::string& problem);
  const std::string& Problem() const { return Problem_; }

 private:
  struct TSaved {
    TDc Dc;
  };
  void ApplyPen();
  void ApplyBrush();
  double ApplyFont(double magnify = 1);
  std::vector<std::int32_t> TextAdvances(std::u32string_view text);
  bool PenVisible() const { return Dc.Pen.Style != 5; }
  bool BrushVisible() const { return Dc.Brush.Style != 1; }
  std::vector<TPoint> ToCanvas(const std::vector<TPointD>& points) const;
  // How far from the visible part drawing can still show (the pen's reach).
  TRect Reach() const;
  // Polygons and lines cut to the reach, so the canvas never works on more.
  void DrawPolygon(std::vector<TPoint> points);
  void DrawPolyline(const std::vector<TPoint>& points);
  void FillFigures(const std::vector<std::vector<TPoint>>& figures);
  void StrokeFigures(const std::vector<std::vector<TPoint>>& figures, const std::vector<bool>& closed);
  void AddFigure(std::vector<TPoint> figure, bool closed);
  std::vector<TPointD> EllipsePoints(TPointD a, TPointD b) const;
  std::vector<TPointD> ArcPoints(TPointD a, TPointD b, TPointD start, TPointD end) const;
  TXForm PageToDevice() const;

  TCanvas& Canvas_;
  TRect Target_;
  std::optional<TRegion> BaseClip_;
  std::size_t CanvasDepth_;
  TXForm Device_;
  double PxPerMmX_ = 96 / 25.4, PxPerMmY_ = 96 / 25.4;
  std::vector<TMfObject> Objects_;
  std::vector<TSaved> Saved_;
  bool InPath_ = false;
  std::vector<std::vector<TPoint>> Path_;
  std::vector<bool> PathClosed_;
  std::string Problem_;
};

// Little-endian reads inside one record; EBadRecord past its end.
class TRecordReader {
 public:
  TRecordReader(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}
  std::size_t Size() const { return Size_; }
  const std::uint8_t* Data() const { return Data_; }
  bool Has(std::size_t offset, std::size_t count) const { return offset <= Size_ && count <= Size_ - offset; }
  void Need(std::size_t offset, std::size_t count) const {
    if (!Has(offset, count)) throw EBadRecord{};
  }
  std::int16_t I16(std::size_t offset) const;
  std::uint16_t U16(std::size_t offset) const { return static_cast<std::uint16_t>(I16(offset)); }
  std::int32_t I32(std::size_t offset) const;
  std::uint32_t U32(std::size_t offset) const { return static_cast<std::uint32_t>(I32(offset)); }
  float F32(std::size_t offset) const;
  std::uint8_t U8(std::size_t offset) const {
    Need(offset, 1);
    return Data_[offset];
  }
  TColor Color(std::size_t offset) const { return U32(offset) & 0xFFFFFF; }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
};

// Font face names of the other platform to the metric-compatible ones here.
std::string MetafileFontFamily(const std::string& face);

}  // namespace tavelmir

namespace tavelmir {

class TMetafile;
// The record readers: each plays the records of a checked metafile.
void PlayWindowsRecords(const TMetafile& metafile, TMetafilePlayer& player);
void PlayEnhancedRecords(const TMetafile& metafile, TMetafilePlayer& player);

}  // namespace tavelmir
