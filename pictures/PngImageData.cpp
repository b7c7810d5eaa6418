// The image data chunk: decoding the rows into the bitmap and encoding the
// bitmap into rows.
#include <cstring>
#include <string>

#include "pictures/PictureError.h"
#include "pictures/PngChunks.h"
#include "pictures/PngImage.h"

namespace tavelmir {

namespace {

// 2-bit images go into 4-bit bitmaps. Grey with alpha and 16-bit grey become 8 bits, the latter by
// its high byte.
int BitmapBitsFor(const TPngHeader& h) {
  if (h.ColorType == kPngRgb || h.ColorType == kPngRgbAlpha) return 24;
  if (h.BitDepth == 1) return 1;
  if (h.BitDepth == 2 || h.BitDepth == 4) return 4;
  return 8;
}

// Spreads the grey levels evenly over 0 to 255. With 2 bits, n is 4 and k = 1 gives (510 + 3) / 6
// = 85, so the ramp is 0, 85, 170, 255. 16-bit samples are cut to their high byte, hence 256
// entries.
std::vector<TColor> GreyRamp(int bitDepth, const TChunkGAMA* gamma) {
  const int n = bitDepth == 16 ? 256 : 1 << bitDepth;
  std::vector<TColor> ramp(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // k * 255 / (n - 1), rounded; exact for every depth PNG has.
    auto v = static_cast<std::uint8_t>((2 * k * 255 + (n - 1)) / (2 * (n - 1)));
    if (gamma != nullptr) v = gamma->Forward[v];
    ramp[static_cast<std::size_t>(k)] = MakeColor(v, v, v);
  }
  return ramp;
}

// Gamma is applied to the palette entries here, so the indices in the rows can be stored
// unchanged.
std::vector<TColor> PaletteOf(const TChunkPLTE& plte, const TChunkGAMA* gamma) {
  if (plte.Data.Size % 3 != 0)
    throw EInvalidPicture("The PNG picture's palette has a length that is not a multiple of 3");
  const std::int32_t count = plte.Data.Size / 3;
  if (count == 0 || count > 256)
    throw EInvalidPicture("The PNG picture's palette has " + std::to_string(count) + " entries (1 to 256 allowed)");
  std::vector<TColor> palette;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t r = plte.Data.Data[3 * i], g = plte.Data.Data[3 * i + 1], b = plte.Data.Data[3 * i + 2];
    if (gamma != nullptr) {
      r = gamma->Forward[r];
      g = gamma->Forward[g];
      b = gamma->Forward[b];
    }
    palette.push_back(MakeColor(r, g, b));
  }
  return palette;
}

// Sample n of a row of samples of the given depth (16 bits: the high byte).
std::uint8_t Sample(const std::uint8_t* row, std::uint64_t n, int depth) {
  const std::uint16_t v = PngSampleValue(row, n, depth);
  return static_cast<std::uint8_t>(depth == 16 ? v >> 8 : v);
}

// Writes decoded rows into the bitmap. It holds references, so the copy kept inside the row sink
// still fills the caller's bitmap; header and bitmap must outlive the decoding.
class TRowConverter {
 public:
  TRowConverter(const TPngHeader& header, TBitmap& bitmap, const TChunkGAMA* gamma)
      : H_(header), Bitmap_(bitmap), Gamma_(gamma) {}

  void operator()(const TPngRowPlacement& at, const std::uint8_t* row) const {
    const auto y = static_cast<std::int32_t>(at.Y);
    // Step 1 means a complete line, which is also true of the last Adam7 pass. 2-bit rows are
    // excluded because their bitmap has 4 bits per pixel.
    if (at.StepX == 1 && (H_.ColorType == kPngGrey || H_.ColorType == kPngPalette) &&
        (H_.BitDepth == 1 || H_.BitDepth == 4 || H_.BitDepth == 8)) {
      // The packing of PNG and of the bitmap agree.
      std::memcpy(Bitmap_.Row(y), row, static_cast<std::size_t>(PngRowBytes(H_, at.Count)));
      return;
    }
    const int samples = PngSamplesPerPixel(H_.ColorType);
    for (std::uint32_t i = 0; i < at.Count; ++i) {
      const auto x = static_cast<std::int32_t>(at.StartX + i * at.StepX);
      const std::uint64_t first = static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(samples);
      if (Bitmap_.BitCount() == 24) {
        std::uint8_t r = Sample(row, first, H_.BitDepth), g = Sample(row, first + 1, H_.BitDepth),
                     b = Sample(row, first + 2, H_.BitDepth);
        // Only true colour pixels are corrected here. Indexed bitmaps already have the gamma in
        // their palette, and doing it again would apply it twice.
        if (Gamma_ != nullptr) {
          r = Gamma_->Forward[r];
          g = Gamma_->Forward[g];
          b = Gamma_->Forward[b];
        }
        std::uint8_t* p = Bitmap_.Row(y) + 3 * static_cast<std::size_t>(x);
        // The bitmap stores blue first, PNG red first.
        p[0] = b;
        p[1] = g;
        p[2] = r;
      } else {
        std::uint8_t v = Sample(row, first, H_.BitDepth);  // grey or index; alpha is dropped
        // A sample of 2 becomes 10, which is the same pair of bits twice, and entry 10 of the
        // palette repeats entry 2.
        if (H_.BitDepth == 2) v = static_cast<std::uint8_t>(v * 5);  // onto the repeated 16-entry palette
        Bitmap_.SetIndex(x, y, v);
      }
    }
  }

 private:
  const TPngHeader& H_;
  TBitmap& Bitmap_;
  const TChunkGAMA* Gamma_;
};

}  // namespace

// Decodes the image data into a new bitmap, using the header, gamma and palette found in the list.
// The size limits are checked before that bitmap is allocated.
void TChunkIDAT::Apply() {
  TChunkList& list = Owner();
  auto* ihdr = dynamic_cast<TChunkIHDR*>(&list[0]);
  if (ihdr == nullptr) throw EInvalidPicture("The PNG picture does not begin with its header");
  const TPngHeader header = ihdr->Header();
  CheckPngHeader(header);

  const int bits = BitmapBitsFor(header);
  const std::uint64_t bytes = static_cast<std::uint64_t>(BitmapStride(static_cast<std::int32_t>(header.Width), bits)) *
                              header.Height;
  if (bytes > kMaxDecodedPictureBytes)
    throw EInvalidPicture("The PNG picture of " + std::to_string(header.Width) + " x " + std::to_string(header.Height) +
                          " pixels is too large to open");
  CheckPngImageDataSize(header, static_cast<std::size_t>(Data.Size));

  const TChunkGAMA* gamma = list.FindLast<TChunkGAMA>();
  std::vector<TColor> palette;
  if (header.ColorType == kPngPalette) {
    const TChunkPLTE* plte = list.FindLast<TChunkPLTE>();
    if (plte == nullptr) throw EInvalidPicture("The PNG picture has palette colours but no palette");
    palette = PaletteOf(*plte, gamma);
  } else if (bits <= 8) {
    palette = GreyRamp(header.BitDepth, gamma);
  }
  if (bits <= 8) {
    // Short palettes are filled up with black to 4 entries, then repeated to 16, so that entry k
    // equals entry k % 4.
    if (header.BitDepth == 2) {
      palette.resize(4, kBlack);
      for (std::size_t k = 4; k < 16; ++k) palette.push_back(palette[k % 4]);
    }
    // A file may bring more colours than its depth can address: a 1-bit image with 5 entries keeps
    // the first 2.
    if (palette.size() > (std::size_t{1} << bits)) palette.resize(std::size_t{1} << bits);
  }

  TBitmap bitmap(static_cast<std::int32_t>(header.Width), static_cast<std::int32_t>(header.Height), bits);
  if (bits <= 8) bitmap.Palette() = std::move(palette);
  DecodePngImageData(header, Data.Data, static_cast<std::size_t>(Data.Size), TRowConverter(header, bitmap, gamma));
  // Handed over only after every row has decoded, so an exception on the way leaves the picture's
  // earlier bitmap alone.
  list.Owner().SetDecodedBitmap(std::move(bitmap));
}

// Encodes the bitmap into this chunk's data, one filtered row after another, and then writes the
// chunk. Colours take the inverse gamma table here, undoing the forward table used on loading.
void TChunkIDAT::WriteToStream(TMemory& stream) {
  TPNGImage& image = Owner().Owner();
  image.Interlaced = false;
  const TBitmap& bitmap = image.Bitmap();
  const TChunkGAMA* gamma = Owner().FindLast<TChunkGAMA>();
  const bool rgb = bitmap.BitCount() > 8;
  // Height stays 0, because the row length and filter step depend only on width, colour type and
  // depth.
  TPngHeader header;
  header.Width = static_cast<std::uint32_t>(bitmap.Width());
  header.ColorType = rgb ? kPngRgb : kPngPalette;
  header.BitDepth = static_cast<std::uint8_t>(rgb ? 8 : bitmap.BitCount());
  const auto length = static_cast<std::size_t>(PngRowBytes(header, header.Width));
  const std::size_t step = PngFilterStep(header);

  // The deflater appends, so data from an earlier load or save has to go first.
  Data.SetSize(0);
  TPngDeflater deflater(Data, image.CompressionLevel);
  std::vector<std::uint8_t> row(length), prior(length, 0);
  std::vector<std::uint8_t> candidates[5];
  const std::size_t pixelBytes = static_cast<std::size_t>(bitmap.BitCount()) / 8;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* source = bitmap.Row(y);
    // True colour rows are rebuilt as red, green, blue. Indexed rows are copied as they are, since
    // the bitmap packs its indices as PNG does.
    if (rgb) {
      for (std::size_t x = 0; x < header.Width; ++x) {
        const std::uint8_t* p = source + x * pixelBytes;
        std::uint8_t* q = row.data() + 3 * x;
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        if (gamma != nullptr)
          for (int k = 0; k < 3; ++k) q[k] = gamma->Inverse[q[k]];
      }
    } else {
      std::memcpy(row.data(), source, length);
    }
    const TPngFilter filter = ChoosePngFilter(image.FilterSet(), row.data(), prior.data(), length, step, candidates);
    const auto type = static_cast<std::uint8_t>(filter);
    deflater.Write(&type, 1);
    // For None the raw row is written, because ChoosePngFilter may return without having filled
    // that candidate.
    deflater.Write(filter == TPngFilter::None ? row.data() : candidates[type].data(), length);
    // Filters predict from the unfiltered row above, so the raw row is kept and not the filtered
    // one.
    row.swap(prior);
  }
  // The end of the stream reaches Data only now, so this has to come before the chunk is written.
  deflater.Finish();
  TChunk::WriteToStream(stream);
}

}  // namespace tavelmir
