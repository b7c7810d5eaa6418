/*
 * Turns PNG image data into plain pixel rows and packs filtered rows back into a zlib stream.
 * Reading goes through DecodePngImageData, which checks the header, inflates exactly one filtered
 * row at a time, undoes its filter with the help of the row above and hands it to a sink, pass by
 * pass when the image is interlaced. Writing is driven by the caller: it picks a filter for a row,
 * passes the filter byte and the filtered bytes to the deflater, and ends with Finish. The size
 * helpers count bytes from the header alone, so both directions agree on row lengths.
 */
#include "pictures/PngCodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pictures/PictureError.h"

namespace tavelmir {

// In file order, each as StartX, StartY, StepX, StepY: the second pass {4, 0, 8, 8} takes columns
// 4, 12, 20... of rows 0, 8, 16...
const TAdam7Pass kAdam7Passes[7] = {
    {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2},
};

namespace {

// Lets an image without interlacing run through the same loop as the Adam7 passes: start 0 and
// step 1 give back its full width and height.
constexpr TAdam7Pass kWholeImage = {0, 0, 1, 1};
// Deflate cannot expand a byte of input into more than about 1032 bytes.
constexpr std::uint64_t kMaxInflateRatio = 1032;

std::string DepthText(const TPngHeader& h) {
  return "colour type " + std::to_string(h.ColorType) + " with bit depth " + std::to_string(h.BitDepth);
}

}  // namespace

int PngSamplesPerPixel(std::uint8_t colorType) {
  switch (colorType) {
    case kPngGrey: return 1;
    case kPngRgb: return 3;
    case kPngPalette: return 1;
    case kPngGreyAlpha: return 2;
    case kPngRgbAlpha: return 4;
    default: return 0;
  }
}

bool PngDepthAllowed(std::uint8_t colorType, std::uint8_t bitDepth) {
  switch (colorType) {
    case kPngGrey: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case kPngPalette: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgbAlpha: return bitDepth == 8 || bitDepth == 16;
    default: return false;
  }
}

// Counts bits in 64 bits, because a large width times 64 bits per pixel does not fit in 32. Rows
// are padded to whole bytes: 3 pixels of 1 bit take (3 + 7) / 8 = 1 byte.
std::uint64_t PngRowBytes(const TPngHeader& header, std::uint32_t width) {
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * header.BitDepth *
                             static_cast<std::uint64_t>(PngSamplesPerPixel(header.ColorType));
  return (bits + 7) / 8;
}

// 16-bit RGB gives 48 / 8 = 6. A 1-bit palette gives 0, which is raised to 1, so that filters on
// packed pixels work on the neighbouring byte.
std::size_t PngFilterStep(const TPngHeader& header) {
  const std::size_t bits = static_cast<std::size_t>(header.BitDepth) *
                           static_cast<std::size_t>(PngSamplesPerPixel(header.ColorType));
  return std::max<std::size_t>(1, bits / 8);
}

// The upper limit keeps both sides within a signed 32-bit integer, which the bitmap code casts
// them to. The colour type is tested before the depth, so that an unknown type gets its own
// message.
void CheckPngHeader(const TPngHeader& header) {
  if (header.Width == 0 || header.Height == 0 || header.Width > 0x7FFFFFFF || header.Height > 0x7FFFFFFF)
    throw EInvalidPicture("The PNG picture has an invalid size of " + std::to_string(header.Width) + " x " +
                          std::to_string(header.Height) + " pixels");
  if (PngSamplesPerPixel(header.ColorType) == 0)
    throw EInvalidPicture("The PNG picture has an unknown colour type " + std::to_string(header.ColorType));
  if (!PngDepthAllowed(header.ColorType, header.BitDepth))
    throw EInvalidPicture("The PNG picture has " + DepthText(header) + ", which PNG does not allow");
  if (header.Interlace > 1)
    throw EInvalidPicture("The PNG picture has an unknown interlace method " + std::to_string(header.Interlace));
}

// Packed samples start at the high bits of a byte. With depth 2 and n = 5 it reads row[1] shifted
// right by 6 - 2 * 1 = 4, so a byte of 0xB4 gives 3. 16-bit samples have their high byte first.
std::uint16_t PngSampleValue(const std::uint8_t* row, std::uint64_t n, int depth) {
  switch (depth) {
    case 1: return (row[n / 8] >> (7 - n % 8)) & 1;
    case 2: return (row[n / 4] >> (6 - 2 * (n % 4))) & 3;
    case 4: return (row[n / 2] >> (n % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[n];
    default: return static_cast<std::uint16_t>(row[2 * n] << 8 | row[2 * n + 1]);
  }
}

// Picks the neighbour closest to a + b - c. For a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins. Ties must go to a, then b, then c, or rows would not
// decode to the bytes that were encoded. The estimate can leave 0 to 255, hence the int.
std::uint8_t PaethPredictor(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// Works from left to right, because row[i - step] must already be restored when it is used. The
// prior row must be unfiltered too. Sums wrap modulo 256, and neighbours left of the first pixel
// count as 0.
void UnfilterPngRow(std::uint8_t filterType, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                    std::size_t step) {
  switch (filterType) {
    case 0: return;
    case 1:
      for (std::size_t i = step; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - step]);
      return;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return;
    case 3:
      for (std::size_t i = 0; i < length; ++i) {
        // The sum of two bytes needs more than 8 bits before it is halved: 255 + 254 gives 254,
        // not a wrapped value.
        const unsigned left = i >= step ? row[i - step] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + prior[i]) >> 1));
      }
      return;
    case 4:
      for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t a = i >= step ? row[i - step] : 0;
        const std::uint8_t c = i >= step ? prior[i - step] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + PaethPredictor(a, prior[i], c));
      }
      return;
    default: throw EInvalidPicture("The PNG picture has a row with an unknown filter type " + std::to_string(filterType));
  }
}

// The inverse of UnfilterPngRow, with the same predictors. The out buffer must not be the row
// itself, since later bytes are predicted from the raw bytes before them. Differences wrap: 5 with
// a prediction of 10 is stored as 251, and 251 + 10 gives 5 again.
void FilterPngRow(TPngFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t step, std::uint8_t* out) {
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t a = i >= step ? row[i - step] : 0;
    const std::uint8_t b = prior[i];
    const std::uint8_t c = i >= step ? prior[i - step] : 0;
    std::uint8_t predicted = 0;
    switch (filter) {
      case TPngFilter::None: predicted = 0; break;
      case TPngFilter::Sub: predicted = a; break;
      case TPngFilter::Up: predicted = b; break;
      case TPngFilter::Average: predicted = static_cast<std::uint8_t>((a + b) >> 1); break;
      case TPngFilter::Paeth: predicted = PaethPredictor(a, b, c); break;
    }
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// Counts the positions start, start + step... below size, rounding up: size 10, start 1, step 2
// gives (9 + 1) / 2 = 5. The comparison keeps the unsigned subtraction from wrapping when the pass
// begins past the edge.
std::uint32_t Adam7PassSize(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
  return size > start ? (size - start + step - 1) / step : 0;
}

std::uint64_t PngImageDataBytes(const TPngHeader& header) {
  if (header.Interlace == 0) return static_cast<std::uint64_t>(header.Height) * (1 + PngRowBytes(header, header.Width));
  std::uint64_t total = 0;
  for (const TAdam7Pass& pass : kAdam7Passes) {
    const std::uint32_t w = Adam7PassSize(header.Width, pass.StartX, pass.StepX);
    const std::uint32_t h = Adam7PassSize(header.Height, pass.StartY, pass.StepY);
    // A pass without columns has no rows in the stream, not even filter bytes. An interlaced 8-bit
    // grey image of 1 x 5 has pixels in passes 1, 3, 5 and 7 only, for 2 + 2 + 2 + 4 = 10 bytes.
    if (w != 0 && h != 0) total += static_cast<std::uint64_t>(h) * (1 + PngRowBytes(header, w));
  }
  return total;
}

namespace {

// Feeds a block of compressed bytes through zlib and returns it in pieces of exactly the size
// asked for. It keeps only a pointer to the input, which must outlive it.
class TInflater {
 public:
  TInflater(const std::uint8_t* data, std::size_t size) : Next_(data), Left_(size) {
    std::memset(&Z_, 0, sizeof Z_);
    if (inflateInit(&Z_) != Z_OK) throw EOutOfMemory();
  }
  ~TInflater() { inflateEnd(&Z_); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  void ReadExact(std::uint8_t* dest, std::size_t count) {
    while (count > 0) {
      // zlib counts in uInt, so input larger than that is handed over in pieces, the next one only
      // when the last is used up.
      if (Z_.avail_in == 0 && Left_ > 0) {
        const std::size_t piece = std::min<std::size_t>(Left_, UINT_MAX);
        Z_.next_in = const_cast<Bytef*>(Next_);
        Z_.avail_in = static_cast<uInt>(piece);
        Next_ += piece;
        Left_ -= piece;
      }
      const std::size_t piece = std::min<std::size_t>(count, UINT_MAX);
      Z_.next_out = dest;
      Z_.avail_out = static_cast<uInt>(piece);
      const int result = inflate(&Z_, Z_NO_FLUSH);
      const std::size_t produced = piece - Z_.avail_out;
      dest += produced;
      count -= produced;
      // Tested before the result, because the stream may properly end with the very last byte
      // wanted.
      if (count == 0) return;
      // Z_BUF_ERROR only says that this call could make no progress. It is final when no input is
      // left at all; otherwise the loop goes round with the next piece.
      if (result == Z_STREAM_END || (result == Z_BUF_ERROR && Z_.avail_in == 0 && Left_ == 0))
        throw EInvalidPicture("The PNG picture's image data ends early");
      if (result == Z_MEM_ERROR) throw EOutOfMemory();
      if (result != Z_OK && result != Z_BUF_ERROR)
        throw EInvalidPicture("The PNG picture's compressed image data is damaged");
    }
  }

 private:
  z_stream Z_;
  const std::uint8_t* Next_;
  std::size_t Left_;
};

}  // namespace

// 100 compressed bytes can account for at most 100 * 1032 + 64 = 103264 bytes of rows.
void CheckPngImageDataSize(const TPngHeader& header, std::size_t compressedSize) {
  if (PngImageDataBytes(header) > static_cast<std::uint64_t>(compressedSize) * kMaxInflateRatio + 64)
    throw EInvalidPicture("The PNG picture's image data is too short for its size");
}

void DecodePngImageData(const TPngHeader& header, const std::uint8_t* data, std::size_t size, const TPngRowSink& sink) {
  CheckPngHeader(header);
  CheckPngImageDataSize(header, size);
  TInflater inflater(data, size);
  const std::size_t step = PngFilterStep(header);
  const TAdam7Pass* passes = header.Interlace == 0 ? &kWholeImage : kAdam7Passes;
  const int passCount = header.Interlace == 0 ? 1 : 7;
  std::vector<std::uint8_t> row, prior;
  for (int p = 0; p < passCount; ++p) {
    const TAdam7Pass& pass = passes[p];
    const std::uint32_t w = Adam7PassSize(header.Width, pass.StartX, pass.StepX);
    const std::uint32_t h = Adam7PassSize(header.Height, pass.StartY, pass.StepY);
    if (w == 0 || h == 0) continue;
    const auto length = static_cast<std::size_t>(PngRowBytes(header, w));
    // One extra byte holds the filter type. The prior row starts as zeros in every pass, since
    // passes have their own widths and are filtered independently.
    row.assign(length + 1, 0);
    prior.assign(length + 1, 0);
    for (std::uint32_t r = 0; r < h; ++r) {
      inflater.ReadExact(row.data(), row.size());
      UnfilterPngRow(row[0], row.data() + 1, prior.data() + 1, length, step);
      sink(TPngRowPlacement{pass.StartY + r * pass.StepY, pass.StartX, pass.StepX, w}, row.data() + 1);
      // The restored row becomes the one above for the next round; the old one is overwritten
      // whole by ReadExact.
      row.swap(prior);
    }
  }
}

struct TPngDeflater::TState {
  z_stream Z;
  std::uint8_t Buffer[16384];
};

TPngDeflater::TPngDeflater(TMemory& out, int level) : State_(new TState), Out_(out) {
  static const int kLevels[4] = {0, 1, Z_DEFAULT_COMPRESSION, 9};
  std::memset(&State_->Z, 0, sizeof State_->Z);
  // The destructor does not run when a constructor throws, so the state is freed here.
  if (deflateInit(&State_->Z, kLevels[std::clamp(level, 0, 3)]) != Z_OK) {
    delete State_;
    throw EOutOfMemory();
  }
}

TPngDeflater::~TPngDeflater() {
  deflateEnd(&State_->Z);
  delete State_;
}

// Runs deflate until the input already set in the state is used up or, with Z_FINISH, until the
// stream is closed, appending each filled part of the buffer to the output.
void TPngDeflater::Pump(int flush) {
  z_stream& z = State_->Z;
  for (;;) {
    z.next_out = State_->Buffer;
    z.avail_out = sizeof State_->Buffer;
    const int result = deflate(&z, flush);
    if (result == Z_STREAM_ERROR) throw EError("PNG compression failed");
    Out_.AppendBytes(State_->Buffer, static_cast<std::int32_t>(sizeof State_->Buffer - z.avail_out));
    // A full buffer may mean that zlib holds more output, so without Z_FINISH the loop ends only
    // once there was room to spare.
    if (flush == Z_FINISH ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
  }
}

// Pump returns only after all input is consumed, so the caller may reuse its buffer at once.
void TPngDeflater::Write(const std::uint8_t* data, std::size_t size) {
  z_stream& z = State_->Z;
  while (size > 0) {
    const std::size_t piece = std::min<std::size_t>(size, UINT_MAX);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(piece);
    Pump(Z_NO_FLUSH);
    data += piece;
    size -= piece;
  }
}

// Must be called before the output is used: zlib holds back data and the closing checksum until
// then. Further calls do nothing.
void TPngDeflater::Finish() {
  if (Finished_) return;
  State_->Z.next_in = nullptr;
  State_->Z.avail_in = 0;
  Pump(Z_FINISH);
  Finished_ = true;
}

TPngFilter ChoosePngFilter(std::uint8_t filterSet, const std::uint8_t* row, const std::uint8_t* prior,
                           std::size_t length, std::size_t step, std::vector<std::uint8_t> (&candidates)[5]) {
  // With None alone there is nothing to compare, and the candidates stay untouched. A caller that
  // gets None must therefore take the raw row.
  if ((filterSet & ~1u) == 0) return TPngFilter::None;
  TPngFilter best = TPngFilter::None;
  std::size_t bestScore = 0;
  for (int f = 0; f < 5; ++f) {
    if ((filterSet & (1u << f)) == 0) continue;
    std::vector<std::uint8_t>& out = candidates[f];
    out.resize(length);
    FilterPngRow(static_cast<TPngFilter>(f), row, prior, length, step, out.data());
    std::size_t score = 0;
    // Counts each byte equal to the four before it, so a run of 7 scores 3. Rows shorter than 5
    // bytes score nothing and end up as None.
    for (std::size_t k = 4; k < length; ++k)
      if (out[k - 4] == out[k] && out[k - 3] == out[k] && out[k - 2] == out[k] && out[k - 1] == out[k]) ++score;
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<TPngFilter>(f);
    }
  }
  return best;
}

}  // namespace tavelmir
