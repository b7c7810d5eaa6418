#pragma once

#include <array>
#include <cstdint>
#include <string>

// One picture of a web-page export: the picture written once per format into
// a temporary file of the program's private folder, the format chosen, and
// the file name it gets beside the page. The Save As Web Page dialog makes
// one per picture; the HTML writer makes its own where no dialog ran.

namespace tavelmir {

class TDocObject;

enum TWebImageFormat : uint8_t { wfPng = 0, wfGif = 1, wfJpeg = 2, wfOptimal = 3, wfNone = 255 };

// ".png", ".gif", ".jpg".
const char* WebImageExtension(uint8_t format);

class TImageInfo {
 public:
  static constexpr int32_t kColoursUnknown = static_cast<int32_t>(0x80000000u);
  static constexpr int32_t kPaletteColours = 256;
  static constexpr int32_t kTrueColours = 0xFFFFFF;

  TImageInfo(TDocObject* picture, std::string fileName);
  // Deletes every temporary file it wrote.
  ~TImageInfo();
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  // Chooses and writes the format (wfOptimal: the smallest file, GIF only for
  // pictures of at most 256 colours, PNG on ties) and gives FileName its
  // extension. A format that cannot be written is not chosen; when none can
  // be, Format stays wfNone.
  void SelectFormat(uint8_t format);
  // Writes the picture once per format; false when it cannot be written in it.
  bool WriteTempFile(uint8_t format);
  // The temporary file of the chosen format; "" when none.
  const std::string& ChosenFile() const;
  // The size in bytes of a format's temporary file; -1 when none.
  int64_t TempFileSize(uint8_t format) const;

  int32_t Colours = kColoursUnknown;
  TDocObject* Picture;  // not owned
  uint8_t Format = wfNone;
  std::string FileName;  // full path; its extension follows Format
  std::array<std::string, 3> TempFiles;

 private:
  static const std::string kNone;
};

// The optimal format among the written ones (-1: not written): PNG unless a
// strictly smaller GIF of at most 256 colours, then a strictly smaller JPEG.
uint8_t ChooseOptimalFormat(int64_t pngSize, int64_t gifSize, int64_t jpegSize, int32_t colours);

class TMemory;
// A picture as PNG bytes, or as JPEG bytes (the JPEG it came with unchanged,
// else encoded), or as GIF bytes (reduced to 256 colours where it has more);
// false when it has nothing to give in that form.
bool PicturePngBytes(TDocObject& picture, TMemory& out);
bool PictureJpegBytes(TDocObject& picture, TMemory& out);
bool PictureGifBytes(TDocObject& picture, TMemory& out);
// A picture as a TIFF file of 8-bit RGB.
bool PictureTiffBytes(TDocObject& picture, TMemory& out);

// The colour count of PNG bytes: 256 for palette and grey images of up to 8
// bits, else kTrueColours; kColoursUnknown when they are no PNG.
int32_t PngColourCount(const uint8_t* data, size_t size);

}  // namespace tavelmir
