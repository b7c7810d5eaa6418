#pragma once

// Metafiles (Windows and enhanced) kept as their bytes and drawn by our own
// player over the drawing interface. Loading checks the header and walks the
// record chain once, so that a file whose records point outside it is refused
// before anything is drawn; playing skips single records it cannot use.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/drawing/DrawingRoutines.h"
#include "pictures/Graphic.h"

namespace tavelmir {

class TPictureRegistry;

enum class TMetafileKind : std::uint8_t { Windows, Enhanced };

// Records played per picture at most: a metafile cannot keep the painter busy forever.
constexpr std::uint32_t kMaxMetafileRecords = 1u << 21;

class TMetafile : public TPlayablePicture {
 public:
  // EInvalidPicture when the bytes are no metafile of the kind or their
  // records do not chain up inside them.
  void Load(TMetafileKind kind, const std::uint8_t* data, std::size_t size);
  // Either kind, told by its header.
  void Load(const std::uint8_t* data, std::size_t size);
  static bool LooksLikeEnhanced(const std::uint8_t* data, std::size_t size);

  // For a Windows metafile without its placeable header: the extents of its
  // metafile picture in hundredths of a millimetre (from the document).
  void SetPictureExtents(std::int32_t width, std::int32_t height);

  TMetafileKind Kind() const { return Kind_; }
  const std::vector<std::uint8_t>& Bytes() const { return Bytes_; }
  bool Empty() const { return Bytes_.empty(); }

  TSize FrameSize() const override;
  // The size at the reference device's resolution (96 dpi) in pixels.
  TSize PixelSize() const;
  // Draws the picture stretched into rect; the canvas's state is restored.
  void Play(TCanvas& canvas, const TRect& rect) override;
  // What the last play skipped or gave up on ("" when it played cleanly).
  const std::string& PlayProblem() const { return Problem_; }

  // The logical rectangle a Windows metafile draws in (its placeable header's
  // box, else its window), and the enhanced header's frame and device.
  struct THeaderInfo {
    TRect Bounds;            // WMF: logical units; EMF: device pixels (inclusive)
    TRect Frame;             // EMF: hundredths of a millimetre
    TSize DevicePixels;      // EMF reference device
    TSize DeviceMillimetres;
    std::int32_t UnitsPerInch = 0;  // WMF placeable header, 0 without
    std::uint32_t Handles = 0;
  };
  const THeaderInfo& Header() const { return Header_; }
  std::size_t FirstRecord() const { return FirstRecord_; }

 private:
  void CheckWindows();
  void CheckEnhanced();

  TMetafileKind Kind_ = TMetafileKind::Enhanced;
  std::vector<std::uint8_t> Bytes_;
  THeaderInfo Header_;
  std::size_t FirstRecord_ = 0;
  TSize PictureExtents_;
  std::string Problem_;
};

// A metafile as a picture class (files "wmf" and "emf"): its bitmap is the
// metafile drawn on white at its pixel size; saving writes the bytes back.
class TMetafileGraphic : public TGraphic {
 public:
  std::int32_t Width() const override { return Metafile_.PixelSize().Width; }
  std::int32_t Height() const override { return Metafile_.PixelSize().Height; }
  void LoadFromStream(TPictureStream& stream) override;
  void SaveToStream(TMemory& stream) override;
  void AssignTo(TBitmap& bitmap) const override;
  void Assign(const TGraphic& source) override;
  void Draw(TCanvas& canvas, TPoint at) const override;

  TMetafile& Metafile() { return Metafile_; }
  const TMetafile& Metafile() const { return Metafile_; }

 private:
  mutable TMetafile Metafile_;
};

void RegisterMetafilePictureClasses(TPictureRegistry& registry);

}  // namespace tavelmir
