#pragma once

// The parts of PNG that know nothing of bitmaps: the header's rules, row
// filters, Adam7 interlacing, and zlib streams of filtered rows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/Memory.h"

namespace tavelmir {

struct TPngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColorType = 0;
  std::uint8_t Compression = 0;
  std::uint8_t Filter = 0;
  std::uint8_t Interlace = 0;
};

enum : std::uint8_t {
  kPngGrey = 0,
  kPngRgb = 2,
  kPngPalette = 3,
  kPngGreyAlpha = 4,
  kPngRgbAlpha = 6,
};

enum class TPngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Samples per pixel of a colour type; 0 for an unknown one.
int PngSamplesPerPixel(std::uint8_t colorType);
// Whether the standard allows the bit depth for the colour type.
bool PngDepthAllowed(std::uint8_t colorType, std::uint8_t bitDepth);
// Bytes of one row of the given width, without the filter byte.
std::uint64_t PngRowBytes(const TPngHeader& header, std::uint32_t width);
// Bytes per complete pixel as the filters count them, at least 1.
std::size_t PngFilterStep(const TPngHeader& header);
// Raises EInvalidPicture for what no decoder here can handle: zero or
// oversized sides, unknown colour types and depths, unknown methods.
void CheckPngHeader(const TPngHeader& header);

// The whole value of sample n of an unfiltered row of samples of the given
// depth (1, 2, 4, 8 or 16 bits).
std::uint16_t PngSampleValue(const std::uint8_t* row, std::uint64_t n, int depth);

std::uint8_t PaethPredictor(std::uint8_t a, std::uint8_t b, std::uint8_t c);
// Undoes a row's filter in place; prior is the row above (zeros for the first).
void UnfilterPngRow(std::uint8_t filterType, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                    std::size_t step);
void FilterPngRow(TPngFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t step, std::uint8_t* out);

struct TAdam7Pass {
  std::uint32_t StartX, StartY, StepX, StepY;
};
extern const TAdam7Pass kAdam7Passes[7];
std::uint32_t Adam7PassSize(std::uint32_t size, std::uint32_t start, std::uint32_t step);

// Where a decoded row's pixels go in the image.
struct TPngRowPlacement {
  std::uint32_t Y = 0;
  std::uint32_t StartX = 0;
  std::uint32_t StepX = 1;
  std::uint32_t Count = 0;  // pixels in the row
};
using TPngRowSink = std::function<void(const TPngRowPlacement&, const std::uint8_t* row)>;

// The filtered rows of the whole image (all passes), as the IDAT stream holds them.
std::uint64_t PngImageDataBytes(const TPngHeader& header);

// Refuses image data too short to inflate to the rows the header calls for,
// before anything of the image's size is allocated.
void CheckPngImageDataSize(const TPngHeader& header, std::size_t compressedSize);

// Inflates the concatenated IDAT data and hands every row, filter undone, to
// the sink in file order. Only as many bytes as the header calls for are
// inflated, so a stream that inflates to more cannot make it allocate more.
// A stream that ends early, damaged data or a bad filter type raise EInvalidPicture.
void DecodePngImageData(const TPngHeader& header, const std::uint8_t* data, std::size_t size, const TPngRowSink& sink);

// Compresses filtered rows into a zlib stream appended to a buffer.
class TPngDeflater {
 public:
  // level: 0 none, 1 fastest, 2 zlib's default, 3 best.
  TPngDeflater(TMemory& out, int level);
  ~TPngDeflater();
  TPngDeflater(const TPngDeflater&) = delete;
  TPngDeflater& operator=(const TPngDeflater&) = delete;

  void Write(const std::uint8_t* data, std::size_t size);
  void Finish();

 private:
  void Pump(int flush);
  struct TState;
  TState* State_;
  TMemory& Out_;
  bool Finished_ = false;
};

// Picks the filter for a row from a set (bit n = TPngFilter n): the candidate
// with the most runs of five equal bytes, earliest on a tie, None when no
// candidate has any. Fills candidates (one buffer per filter) along the way.
TPngFilter ChoosePngFilter(std::uint8_t filterSet, const std::uint8_t* row, const std::uint8_t* prior,
                           std::size_t length, std::size_t step, std::vector<std::uint8_t> (&candidates)[5]);

}  // namespace tavelmir
