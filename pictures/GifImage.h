#pragma once

// GIF pictures (87a and 89a). A picture is a list of frames that keep their
// LZW data as read and decode it on first use; a frame made from a bitmap is
// compressed only when saved. The current frame (the first) is the picture.
// Graphic-control and comment extensions are kept with their frame and
// written back unchanged; plain-text and application extensions are dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/Graphic.h"

namespace tavelmir {

class TPictureRegistry;

struct TGifHeader {
  std::uint8_t Aspect = 0;
  int ColorResolution = 8;
  // Empty when the file has no global colour table.
  std::vector<TColor> GlobalTable;
};

struct TGifExtension {
  enum TKind : std::uint8_t { GraphicControl, PlainText, Application, Comment };
  TKind Kind = GraphicControl;
  // The fixed bytes after the label: 6 for graphic control (size 4, packed,
  // delay, transparent index, terminator).
  std::vector<std::uint8_t> Raw;
  std::vector<std::string> Data;  // one string a data sub-block
};

// One frame's image data, shared between copied frames.
struct TGifItem {
  // The minimum code size byte, the data sub-blocks and their terminator.
  std::vector<std::uint8_t> CodeStream;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int ColorBits = 0;
  std::vector<TColor> ColorTable;
};

struct TGifFrame {
  std::shared_ptr<TGifItem> Item = std::make_shared<TGifItem>();
  std::shared_ptr<const TBitmap> Bitmap;  // decoded, or the bitmap it was made from
  std::vector<TGifExtension> Extensions;
  TPoint Position{};
  bool Interlaced = false;
  bool HasLocalTable = false;
  // The transparent entry of the colour table, if any.
  std::optional<std::uint8_t> TransparentIndex;
  std::uint16_t FrameDelay = 0;  // milliseconds
  std::uint8_t Disposal = 0;
};

class TGIFImage : public TGraphic {
 public:
  std::int32_t Width() const override;
  std::int32_t Height() const override;

  // Reads every frame and decodes the first; EInvalidPicture for what it refuses.
  void LoadFromStream(TPictureStream& stream) override;
  void SaveToStream(TMemory& stream) override;
  // The current frame as a palette bitmap; a transparent frame gives a
  // transparent bitmap whose transparent colour is its table's entry.
  void AssignTo(TBitmap& bitmap) const override;
  void Assign(const TGraphic& source) override;

  void Clear();
  // Appends a frame made from the bitmap and makes it current.
  int AddFrame(const TBitmap& bitmap);

  // The current frame's bitmap, decoded on first use (EInvalidPicture when
  // its data is damaged).
  const TBitmap& FrameBitmap() const;
  // The current frame over a background colour, its transparent pixels
  // showing the background: 24 bits.
  TBitmap FlattenedOver(TColor background) const;
  bool IsTransparent() const;

  std::vector<TGifFrame>& Frames() { return Frames_; }
  const std::vector<TGifFrame>& Frames() const { return Frames_; }
  const TGifHeader& Header() const { return *Header_; }
  std::uint16_t ScreenWidth() const { return ScreenWidth_; }
  std::uint16_t ScreenHeight() const { return ScreenHeight_; }
  // 0 none, 1 "87a", 2 "89a".
  std::uint8_t Version() const { return Version_; }

 private:
  const TGifFrame* CurrentFrame() const;
  void EncodeFrames();

  std::shared_ptr<TGifHeader> Header_ = std::make_shared<TGifHeader>();
  std::uint8_t Version_ = 0;
  std::vector<TGifFrame> Frames_;
  int FrameIndex_ = -1;
  std::uint16_t ScreenWidth_ = 0;
  std::uint16_t ScreenHeight_ = 0;
  std::optional<TColor> BackgroundColor_;
};

// The frame's pixels from its LZW data: 1, 4 or 8 bits a pixel through its
// colour table. EInvalidPicture when the data ends before the end code.
TBitmap DecodeGifFrame(const TGifItem& item, bool interlaced);
// A bitmap of any colours as an 8-bit palette bitmap of its 256 most frequent
// (popularity method, colours counted from the bottom row up).
TBitmap ReduceColorsByPopularity(const TBitmap& bitmap);

void RegisterGifPictureClass(TPictureRegistry& registry);

}  // namespace tavelmir
