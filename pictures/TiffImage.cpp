/*
 * Turns TIFF bytes into a bitmap and a bitmap back into TIFF bytes. Reading finds the last image
 * directory, gathers its tags into one plain record, checks them, and then handles each strip or
 * tile alike: unpack the bytes, spread a row into one number per sample, undo the predictor,
 * convert the pixels. The converter refuses unsupported kinds of image when it is built, so the
 * pixel loops can rely on the combinations it let through. Damage in the structure raises an
 * exception, while data that is merely short leaves zero bytes behind. Writing lays out pixel data
 * first, then the directory, and fills in the header last.
 */
#include "pictures/TiffImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/text/TextRoutines.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"
#include "pictures/TiffFax.h"

namespace tavelmir {

namespace {

// Marked as not returning, so callers may use it as the last branch of a choice without giving a
// value afterwards.
[[noreturn]] void Refuse(const char* why) { throw EInvalidPicture(std::string("TIFF: ") + why); }

// Bounds the walk along the directory chain; a longer chain yields its thousandth directory
// instead of an error.
constexpr int kMaxDirectories = 1000;

// Reads numbers at absolute file offsets in the file's own byte order. Offsets are 64 bits wide so
// that sums of 32-bit fields from the file can't wrap round to a valid position.
struct TFile {
  const std::uint8_t* Data;
  std::size_t Size;
  bool Little;
  // Bytes past the end read as zero.
  std::uint32_t Byte(std::uint64_t at) const { return at < Size ? Data[at] : 0; }
  std::uint32_t U16(std::uint64_t at) const {
    return Little ? Byte(at) | (Byte(at + 1) << 8) : (Byte(at) << 8) | Byte(at + 1);
  }
  std::uint32_t U32(std::uint64_t at) const {
    return Little ? U16(at) | (U16(at + 2) << 16) : (U16(at) << 16) | U16(at + 2);
  }
};

// One directory entry before its value is fetched. ValueAt is the position of the 4-byte field
// itself, which holds either the value or the offset of the value; Values decides which.
struct TEntry {
  std::uint16_t Type = 0;
  std::uint32_t Count = 0;
  std::uint64_t ValueAt = 0;  // where the entry's 4 value bytes are
};

// The tags the decoder uses, preset to what applies when a tag is absent. The tile sizes are
// signed and 64 bits wide so that -1 can mean absent beside the full range of a 32-bit value.
struct TTiffVars {
  std::uint32_t Width = 0, Length = 0, SamplesPerPixel = 1, BitsPerSample = 1, RowsPerStrip = 0;
  std::int64_t TileWidth = -1, TileLength = -1;
  std::uint32_t Photometric = 2, Planar = 1, Compression = 1, Predictor = 1, FillOrder = 1, T4Options = 0;
  std::vector<std::uint32_t> StripOffsets, StripCounts, TileOffsets, TileCounts;
  std::vector<TColor> ColorMap;
  std::string Software;
};

// Bytes per element of a TIFF field type; 0 marks an unknown type, which Values turns into an
// empty list.
std::size_t TypeSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

// Fetches an entry's elements widened to 32 bits. Types of 8 bytes and unknown types give an empty
// list, so callers must cope with having no elements.
std::vector<std::uint32_t> Values(const TFile& f, const TEntry& e) {
  const std::size_t size = TypeSize(e.Type);
  if (size == 0 || size > 4) return {};
  const std::uint64_t bytes = std::uint64_t{e.Count} * size;
  // Checked before the allocation below, so a false count can't ask for memory out of proportion
  // to the file. The 4 extra bytes allow for a value held in the entry itself.
  if (bytes > f.Size + 4) Refuse("a tag larger than the file");
  // Values of up to 4 bytes sit in the entry, longer ones at the offset stored there. Two 16-bit
  // numbers (4 bytes) are read in place; the three bit depths of an RGB image (6 bytes) are read
  // elsewhere.
  const std::uint64_t at = bytes <= 4 ? e.ValueAt : f.U32(e.ValueAt);
  std::vector<std::uint32_t> out(e.Count);
  for (std::uint32_t i = 0; i < e.Count; ++i) {
    const std::uint64_t p = at + std::uint64_t{i} * size;
    out[i] = size == 1 ? f.Byte(p) : size == 2 ? f.U16(p) : f.U32(p);
  }
  return out;
}

// The first element, or 0 when there is none, so a tag of an unreadable type overrides the preset
// with 0.
std::uint32_t Value(const TFile& f, const TEntry& e) {
  const std::vector<std::uint32_t> v = Values(f, e);
  return v.empty() ? 0 : v[0];
}

// The directory chain, walked with a set of the directories seen so that a
// cycle of any length ends it; the last directory's offset.
std::uint32_t LastDirectory(const TFile& f, std::uint32_t first) {
  std::set<std::uint32_t> seen;
  std::uint32_t at = first;
  for (;;) {
    // Can only fail for the first offset, since later ones are tested before the walk moves on to
    // them.
    if (at == 0 || at >= f.Size) Refuse("no image directory");
    seen.insert(at);
    const std::uint32_t count = f.U16(at);
    // The link to the next directory follows the 2-byte count and the 12-byte entries: a directory
    // at 8 with 15 entries has it at 8 + 2 + 180 = 190.
    const std::uint32_t next = f.U32(std::uint64_t{at} + 2 + 12ull * count);
    // A zero, out-of-range or already visited link ends the chain at the current directory, so a
    // broken tail still leaves an image to show.
    if (next == 0 || next >= f.Size || seen.count(next) || seen.size() >= kMaxDirectories) return at;
    at = next;
  }
}

// Collects the tags in whatever order they come. Rules that involve several tags are therefore
// applied after the loop, when all values are known.
TTiffVars ReadDirectory(const TFile& f, std::uint32_t at) {
  TTiffVars v;
  const std::uint32_t count = f.U16(at);
  bool bitsDiffer = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t p = std::uint64_t{at} + 2 + 12ull * i;
    const std::uint32_t tag = f.U16(p);
    TEntry e{static_cast<std::uint16_t>(f.U16(p + 2)), f.U32(p + 4), p + 8};
    switch (tag) {
      case 256: v.Width = Value(f, e); break;
      case 257: v.Length = Value(f, e); break;
      case 258: {
        const std::vector<std::uint32_t> bits = Values(f, e);
        if (!bits.empty()) v.BitsPerSample = bits[0];
        // One depth is used for all samples of a pixel, so a difference is remembered here and
        // refused after the loop.
        for (const std::uint32_t b : bits) bitsDiffer = bitsDiffer || b != bits[0];
        break;
      }
      case 259: v.Compression = Value(f, e); break;
      case 262: v.Photometric = Value(f, e); break;
      case 266: v.FillOrder = Value(f, e); break;
      case 273: v.StripOffsets = Values(f, e); break;
      case 277: v.SamplesPerPixel = Value(f, e); break;
      case 278: v.RowsPerStrip = Value(f, e); break;
      case 279: v.StripCounts = Values(f, e); break;
      case 284: v.Planar = Value(f, e); break;
      case 292: v.T4Options = Value(f, e); break;
      case 305: {
        const std::vector<std::uint32_t> text = Values(f, e);
        // Stops at a zero byte or after 64 characters; only the beginning of the text is compared
        // later, in the grey conversion.
        for (std::size_t k = 0; k < text.size() && k < 64 && text[k] != 0; ++k) v.Software += static_cast<char>(text[k]);
        break;
      }
      case 317: v.Predictor = Value(f, e); break;
      case 320: {
        const std::vector<std::uint32_t> map = Values(f, e);
        // The map holds all reds, then all greens, then all blues, as 16-bit values of which the
        // high byte is kept. With 768 values n is 256, and colour 5 comes from elements 5, 261 and
        // 517.
        const std::size_t n = map.size() / 3;
        v.ColorMap.resize(n);
        for (std::size_t k = 0; k < n; ++k)
          v.ColorMap[k] = MakeColor(static_cast<std::uint8_t>(map[k] >> 8), static_cast<std::uint8_t>(map[n + k] >> 8),
                                    static_cast<std::uint8_t>(map[2 * n + k] >> 8));
        break;
      }
      case 322: v.TileWidth = Value(f, e); break;
      case 323: v.TileLength = Value(f, e); break;
      case 324: v.TileOffsets = Values(f, e); break;
      case 325: v.TileCounts = Values(f, e); break;
      default: break;
    }
  }
  if (bitsDiffer) Refuse("samples of different sizes");
  // A fax without photometric is white on zero.
  if (v.SamplesPerPixel == 1 && v.BitsPerSample == 1 && v.Photometric == 2 && v.Compression >= 1 && v.Compression <= 4)
    v.Photometric = 0;
  // Brings the missing, the unlimited and the oversized strip height to the image height, meaning
  // a single strip. Once DecodeTiff has refused a zero Length, RowsPerStrip is at least 1 and the
  // strip loops move forward.
  if (v.RowsPerStrip == 0 || v.RowsPerStrip == 0xFFFFFFFF || v.RowsPerStrip > v.Length) v.RowsPerStrip = v.Length;
  return v;
}

// TIFF's LZW over one strip or tile into a buffer of the bytes it can hold.
void DecodeLzw(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out) {
  std::vector<std::uint16_t> prefix(4096);
  std::vector<std::uint8_t> suffix(4096), stack(4097);
  std::size_t pos = 0, written = 0;
  std::uint32_t bits = 0;
  int count = 0;
  auto read = [&](int n) -> int {
    while (count < n) {
      // Running out of input is reported as the end code 257, so truncated data ends the loop like
      // complete data.
      if (pos >= size) return 257;
      bits = (bits << 8) | in[pos++];
      count += 8;
    }
    count -= n;
    return static_cast<int>((bits >> count) & ((1u << n) - 1));
  };
  int codeSize = 9, next = 258, previous = -1;
  while (written < out.size()) {
    const int code = read(codeSize);
    if (code == 257) break;
    if (code == 256) {
      codeSize = 9;
      next = 258;
      previous = -1;
      continue;
    }
    int walk = code;
    std::size_t depth = 0;
    bool extend = false;
    // A code not yet in the table stands for the previous string followed by that string's own
    // first byte. Straight after a clear there is no previous string to build on, so the data is
    // refused.
    if (code >= next) {
      if (previous < 0) Refuse("corrupt LZW data");
      walk = previous;
      extend = true;
    }
    // Ends because an entry's prefix is a lower code than the entry itself, which brings the walk
    // down to a plain byte below 256.
    while (walk >= 258) {
      stack[depth++] = suffix[static_cast<std::size_t>(walk)];
      walk = prefix[static_cast<std::size_t>(walk)];
    }
    const auto first = static_cast<std::uint8_t>(walk);
    auto put = [&](std::uint8_t b) {
      if (written < out.size()) out[written++] = b;
    };
    put(first);
    while (depth > 0) put(stack[--depth]);
    if (extend) put(first);
    // The first code after a clear adds no entry, having nothing before it. Later ones add the
    // previous string plus the first byte of the current one.
    if (previous >= 0) {
      if (next >= 4096) Refuse("corrupt LZW data");
      prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
      suffix[static_cast<std::size_t>(next)] = first;
      ++next;
      // The width grows one code early: once entry 510 is stored, next is 511 and the following
      // code is read with 10 bits. EncodeTiffLzw has to keep step with this.
      if (next + 1 >= (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    // By now next has moved on, so a code that was just added counts as known and a larger one is
    // taken as the entry just added.
    previous = code >= next ? next - 1 : code;
  }
}

// A control byte n from 0 to 127 announces n + 1 literal bytes, one from -127 to -1 a byte
// repeated 1 - n times (-2 gives three copies), and -128 does nothing.
void DecodePackBits(const std::uint8_t* in, std::size_t size, std::size_t rowBytes, std::vector<std::uint8_t>& out) {
  std::size_t pos = 0, written = 0;
  while (written < out.size() && pos < size) {
    // A run is cut at the end of the row it starts in, so an overlong run doesn't shift the rows
    // after it.
    const std::size_t rowEnd = std::min(out.size(), (written / rowBytes + 1) * rowBytes);
    const auto n = static_cast<std::int8_t>(in[pos++]);
    if (n >= 0) {
      // Literals past the row end are still consumed, or the next control byte would be taken from
      // the middle of the data.
      for (int k = 0; k <= n && pos < size; ++k, ++pos)
        if (written < rowEnd) out[written++] = in[pos];
    } else if (n != -128) {
      if (pos >= size) break;
      const std::uint8_t b = in[pos++];
      for (int k = 0; k < 1 - n && written < rowEnd; ++k) out[written++] = b;
    }
  }
}

// Unpacks one strip or tile into exactly rowBytes * rows bytes. The buffer starts as zeros, so an
// offset past the end or short data gives a full-sized result, and callers can index rows without
// checking lengths.
std::vector<std::uint8_t> Decompress(const TFile& f, const TTiffVars& v, std::uint32_t offset, std::uint32_t count,
                                     std::size_t rowBytes, std::size_t rows, std::size_t pixels) {
  std::vector<std::uint8_t> out(rowBytes * rows, 0);
  if (offset >= f.Size) return out;
  // A count of 0, which callers also pass for a missing one, means all the rest of the file; other
  // counts are cut at the file's end.
  std::size_t size = count == 0 ? f.Size - offset : std::min<std::size_t>(count, f.Size - offset);
  const std::uint8_t* in = f.Data + offset;
  switch (v.Compression) {
    case 1: std::memcpy(out.data(), in, std::min(size, out.size())); break;
    case 5: DecodeLzw(in, size, out); break;
    case 32773: DecodePackBits(in, size, rowBytes, out); break;
    case 2:
    case 3:
    case 4:
      // The fax decoder writes one bit per pixel, so a deeper image wouldn't match the row size
      // worked out by the caller.
      if (v.BitsPerSample != 1 || v.SamplesPerPixel != 1) Refuse("fax coding of more than one bit");
      DecodeFax(in, size, v.Compression == 2 ? TFaxCoding::ModifiedHuffman : v.Compression == 3 ? TFaxCoding::T4 : TFaxCoding::T6,
                (v.T4Options & 1) != 0, v.FillOrder == 2, pixels, rows, rowBytes, out);
      break;
    default: Refuse("a compression that is not read here");
  }
  return out;
}

// The samples of one row of bytes, one value each.
void SpreadRow(const std::uint8_t* row, std::size_t samples, std::uint32_t bits, bool little, std::vector<std::uint32_t>& out) {
  out.resize(samples);
  if (bits == 8) {
    for (std::size_t i = 0; i < samples; ++i) out[i] = row[i];
  } else if (bits == 16) {
    for (std::size_t i = 0; i < samples; ++i)
      out[i] = little ? row[2 * i] | (row[2 * i + 1] << 8) : (row[2 * i] << 8) | row[2 * i + 1];
  } else {
    for (std::size_t i = 0; i < samples; ++i) {
      std::uint32_t value = 0;
      for (std::uint32_t b = 0; b < bits; ++b) {
        const std::size_t bit = i * bits + b;
        value = (value << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1);
      }
      out[i] = value;
    }
  }
}

// Linear light from 0 to 1 into a byte, with a square root as the gamma curve: 0.25 gives 0.5 *
// 256 = 128. The first test is written so that a NaN also gives 0.
std::uint8_t LabChannel(double v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::min(255.0, std::trunc(std::sqrt(v) * 256)));
}

// Goes from L*a*b* through X, Y and Z relative to white, then through a matrix to linear RGB. Each
// matrix row sums to 1, so L = 100 with a and b at 0 makes all three channels 1, that is 255.
TColor LabToRgb(std::uint32_t l8, std::uint32_t a8, std::uint32_t b8) {
  auto signedByte = [](std::uint32_t s) {
    const int v = static_cast<std::int8_t>(s);
    return v == -128 ? 128 : v;
  };
  const double L = l8 / 255.0 * 100;
  const double a = (signedByte(a8) + 127) / 255.0 * 200 - 100, b = (signedByte(b8) + 127) / 255.0 * 200 - 100;
  const double fy = (L + 16) / 116;
  double X, Y, Z;
  // Near black the cube law gives way to a straight line. The two meet at the limit: for L = 8
  // both (24 / 116) cubed and 8 * 0.001107 come to about 0.00886.
  if (L < 7.9996) {
    Y = L * 0.001107051921;
    X = Y + a * 0.0002568383203;
    Z = Y - b * 0.0006420958007;
  } else {
    X = std::pow(fy + 0.002 * a, 3);
    Y = fy * fy * fy;
    Z = std::pow(fy - 0.005 * b, 3);
  }
  return MakeColor(LabChannel(2.69 * X - 1.276 * Y - 0.414 * Z), LabChannel(-1.022 * X + 1.978 * Y + 0.044 * Z),
                   LabChannel(0.061 * X - 0.224 * Y + 1.163 * Z));
}

// Maps the samples of a pixel to a colour. It keeps a reference to the tags, which must outlive
// it.
class TConverter {
 public:
  // The list of accepted combinations of photometric, samples and depth. Put branches on the same
  // values with few checks of its own, so a combination added here needs a matching branch there.
  explicit TConverter(const TTiffVars& v) : V_(v) {
    const std::uint32_t p = v.Photometric, s = v.SamplesPerPixel, b = v.BitsPerSample;
    if (Bilevel()) return;
    if (p == 2 && (s == 3 || s == 4) && (b == 8 || b == 16)) return;
    if (p == 2 && s == 1 && b == 16) return;
    if (p == 3 && s == 1 && b >= 1 && b <= 8) return;
    if (p <= 1 && s == 1 && (b == 8 || b == 4)) return;
    if (p <= 1 && s == 1 && b == 16 && v.Compression == 1) return;
    if (p == 5 && s == 4 && b == 8) return;
    if (p == 8 && s == 3 && b == 8) return;
    Refuse("a kind of image that is not read here");
  }
  bool Bilevel() const { return V_.SamplesPerPixel == 1 && V_.BitsPerSample == 1 && V_.Photometric <= 1; }
  // The samples of one pixel (after the predictor) into the bitmap.
  void Put(TBitmap& bitmap, std::int32_t x, std::int32_t y, const std::uint32_t* s) const {
    const std::uint32_t p = V_.Photometric, b = V_.BitsPerSample;
    if (Bilevel()) {
      // The fax decoder gives 1 for white; a fax file that says min-is-black
      // means its white runs as zero bits, as libtiff writes and reads them.
      const bool fax = V_.Compression >= 2 && V_.Compression <= 4;
      const bool invert = fax ? p == 1 : p == 0;
      // The palette set in DecodeTiff has black at 0 and white at 1, so the sample bit is the
      // index once its sense is settled.
      bitmap.SetIndex(x, y, (s[0] & 1) ^ (invert ? 1u : 0u));
      return;
    }
    TColor c = kBlack;
    if (p == 2 && V_.SamplesPerPixel >= 3)
      c = b == 8 ? MakeColor(Byte(s[0]), Byte(s[1]), Byte(s[2])) : MakeColor(Byte(s[0] >> 8), Byte(s[1] >> 8), Byte(s[2] >> 8));
    else if (p == 2)
      c = MakeColor(Byte(((s[0] >> 10) & 31) * 8), Byte(((s[0] >> 5) & 31) * 8), Byte((s[0] & 31) * 8));
    else if (p == 3)
      c = s[0] < V_.ColorMap.size() ? V_.ColorMap[s[0]] : kBlack;
    else if (p <= 1) {
      std::uint32_t grey;
      if (b == 16) {
        // Files whose Software text starts this way are scaled as 12-bit grey: for photometric 1,
        // 4095 >> 4 is 255. The minimum catches larger values.
        const int shift = V_.Software.compare(0, 15, "Look@Molli v1.1") == 0 ? 4 : 8;
        grey = std::min<std::uint32_t>(255, (p == 1 ? s[0] : 65535 - s[0]) >> shift);
      } else {
        const std::uint32_t value = b == 4 ? s[0] * 16 : s[0];
        grey = p == 1 ? value : 255 - value;
      }
      c = MakeColor(Byte(grey), Byte(grey), Byte(grey));
    } else if (p == 5) {
      // Black scales the light each ink leaves: ink 55 gives 200 without black, and with black 128
      // it gives 200 * 127 / 255 = 99.
      auto ink = [&](std::uint32_t i) { return Byte((255 - s[i]) * (255 - s[3]) / 255); };
      c = MakeColor(ink(0), ink(1), ink(2));
    } else {
      c = LabToRgb(s[0], s[1], s[2]);
    }
    bitmap.SetPixel(x, y, c);
  }

 private:
  static std::uint8_t Byte(std::uint32_t v) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255)); }
  const TTiffVars& V_;
};

// Expects the samples of exactly one row, since the differences start afresh at each row. Samples
// pass unchanged unless the data is LZW with predictor 2 in one of the depths below.
void UndoPredictor(const TTiffVars& v, std::vector<std::uint32_t>& s) {
  if (v.Predictor != 2 || v.Compression != 5) return;
  const std::size_t spp = v.SamplesPerPixel;
  const bool eight = v.BitsPerSample == 8 && (spp == 1 || spp == 3 || spp == 4);
  const bool sixteen = v.BitsPerSample == 16 && spp == 3;
  if (!eight && !sixteen) return;
  const std::uint32_t mask = eight ? 0xFF : 0xFFFF;
  // Runs left to right because each sum needs its left neighbour already restored. The mask makes
  // it wrap: 250 followed by a difference of 10 gives 4.
  for (std::size_t i = spp; i < s.size(); ++i) s[i] = (s[i] + s[i - spp]) & mask;
}

}  // namespace

// Checks the tags before anything is allocated from them, then takes one of three routes: tiles,
// separate colour planes or interleaved strips.
TBitmap DecodeTiff(const std::uint8_t* data, std::size_t size) {
  if (size < 8) Refuse("too short");
  TFile f{data, size, true};
  if (data[0] == 'I' && data[1] == 'I')
    f.Little = true;
  else if (data[0] == 'M' && data[1] == 'M')
    f.Little = false;
  else
    Refuse("an unknown byte order");
  const TTiffVars v = ReadDirectory(f, LastDirectory(f, f.U32(4)));
  if (v.Width == 0 || v.Length == 0) Refuse("an empty image");
  if (v.SamplesPerPixel == 0 || v.SamplesPerPixel > 16 || v.BitsPerSample == 0 || v.BitsPerSample > 16 ||
      (v.BitsPerSample > 8 && v.BitsPerSample != 16))
    Refuse("samples that are not read here");
  // The limit on each side comes first; it keeps the 64-bit product from overflowing and lets both
  // sides fit the signed 32-bit sizes of the bitmap.
  if (v.Width > 0x7FFFFFFF || v.Length > 0x7FFFFFFF ||
      std::uint64_t{v.Width} * v.Length * 3 > kMaxDecodedPictureBytes)
    Refuse("the image is too large");
  const TConverter convert(v);
  const auto width = static_cast<std::int32_t>(v.Width), length = static_cast<std::int32_t>(v.Length);
  TBitmap bitmap(width, length, convert.Bilevel() ? 1 : 24);
  if (convert.Bilevel()) bitmap.Palette() = {kBlack, kWhite};
  const std::uint32_t spp = v.SamplesPerPixel;
  std::vector<std::uint32_t> samples;
  const bool tiled = v.TileWidth > 0 || v.TileLength > 0;
  if (tiled) {
    if (v.TileOffsets.empty()) Refuse("no tile offsets");
    if (v.Planar == 2) Refuse("tiles in planes");
    if (v.TileWidth <= 0 || v.TileLength <= 0 || v.TileWidth > 65536 || v.TileLength > 65536) Refuse("bad tiles");
    const auto tw = static_cast<std::size_t>(v.TileWidth), tl = static_cast<std::size_t>(v.TileLength);
    const std::size_t rowBytes = (std::uint64_t{spp} * tw * v.BitsPerSample + 7) / 8;
    if (rowBytes * tl > kMaxDecodedPictureBytes) Refuse("the tiles are too large");
    // Tiles run left to right, then down. With a width of 100 and tiles of 64, the second tile
    // starts at column 64, supplies 36 columns, and the next one begins a new row of tiles.
    std::size_t column = 0, row = 0;
    for (std::size_t t = 0; t < v.TileOffsets.size() && row < v.Length; ++t) {
      const std::vector<std::uint8_t> tile =
          Decompress(f, v, v.TileOffsets[t], t < v.TileCounts.size() ? v.TileCounts[t] : 0, rowBytes, tl, tw);
      for (std::size_t r = 0; r < tl && row + r < v.Length; ++r) {
        // The whole tile width is spread, padding included, and only the Put loop is cut at the
        // image's edge.
        SpreadRow(tile.data() + r * rowBytes, spp * tw, v.BitsPerSample, f.Little, samples);
        UndoPredictor(v, samples);
        for (std::size_t x = 0; x < tw && column + x < v.Width; ++x)
          convert.Put(bitmap, static_cast<std::int32_t>(column + x), static_cast<std::int32_t>(row + r), &samples[x * spp]);
      }
      column += tw;
      if (column >= v.Width) {
        column = 0;
        row += tl;
      }
    }
    return bitmap;
  }
  if (v.StripOffsets.empty()) Refuse("no strip offsets");
  const std::size_t strips = v.StripOffsets.size();
  if (v.Planar == 2) {
    if (!(v.Photometric == 2 && spp == 3 && v.BitsPerSample == 8)) Refuse("planes that are not read here");
    // All strips of the red plane come first, then green, then blue. With 6 strips, perPlane is 2
    // and the top of the picture comes from strips 0, 2 and 4.
    const std::size_t perPlane = strips / 3;
    for (std::size_t i = 0; i < perPlane; ++i) {
      const std::size_t first = i * v.RowsPerStrip;
      if (first >= v.Length) break;
      const std::size_t rows = std::min<std::size_t>(v.RowsPerStrip, v.Length - first);
      std::vector<std::uint8_t> planes[3];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t s = k * perPlane + i;
        planes[k] = Decompress(f, v, v.StripOffsets[s], s < v.StripCounts.size() ? v.StripCounts[s] : 0, v.Width, rows, v.Width);
      }
      samples.resize(3);
      for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t x = 0; x < v.Width; ++x) {
          for (std::size_t k = 0; k < 3; ++k) samples[k] = planes[k][r * v.Width + x];
          convert.Put(bitmap, static_cast<std::int32_t>(x), static_cast<std::int32_t>(first + r), samples.data());
        }
    }
    return bitmap;
  }
  // Rows are rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes.
  const std::size_t rowBytes = (std::uint64_t{spp} * v.Width * v.BitsPerSample + 7) / 8;
  if (rowBytes * v.RowsPerStrip > kMaxDecodedPictureBytes) Refuse("the strips are too large");
  for (std::size_t i = 0; i < strips; ++i) {
    const std::size_t first = i * std::size_t{v.RowsPerStrip};
    if (first >= v.Length) break;
    // The last strip holds only the rows that are left, and strips beyond the image height are
    // ignored above.
    const std::size_t rows = std::min<std::size_t>(v.RowsPerStrip, v.Length - first);
    const std::vector<std::uint8_t> strip =
        Decompress(f, v, v.StripOffsets[i], i < v.StripCounts.size() ? v.StripCounts[i] : 0, rowBytes, rows, v.Width);
    for (std::size_t r = 0; r < rows; ++r) {
      SpreadRow(strip.data() + r * rowBytes, std::size_t{spp} * v.Width, v.BitsPerSample, f.Little, samples);
      UndoPredictor(v, samples);
      for (std::size_t x = 0; x < v.Width; ++x)
        convert.Put(bitmap, static_cast<std::int32_t>(x), static_cast<std::int32_t>(first + r), &samples[x * spp]);
    }
  }
  return bitmap;
}

namespace {

// TIFF's LZW: most significant bit first, the code size growing one code early.
void EncodeTiffLzw(const std::vector<std::uint8_t>& in, TMemory& out) {
  std::uint32_t bits = 0;
  int count = 0, size = 9, next = 258;
  auto write = [&](int code) {
    bits = (bits << size) | static_cast<std::uint32_t>(code);
    count += size;
    while (count >= 8) {
      count -= 8;
      out.AppendByte(static_cast<std::uint8_t>(bits >> count));
    }
  };
  // More slots than the 3836 entries possible between two clears (258 to 4093), so the probing
  // meets a free slot or the key itself.
  constexpr std::size_t kSlots = 5003;
  std::vector<std::int32_t> keys(kSlots, -1);
  std::vector<std::int16_t> codes(kSlots, 0);
  write(256);
  int current = -1;
  for (const std::uint8_t b : in) {
    if (current < 0) {
      current = b;
      continue;
    }
    // A string is identified by the code of its beginning and its last byte, so the table needs no
    // copies of the text.
    const std::int32_t key = (current << 8) | b;
    std::size_t slot = static_cast<std::size_t>(key) % kSlots;
    while (keys[slot] >= 0 && keys[slot] != key) slot = (slot + 1) % kSlots;
    if (keys[slot] == key) {
      current = codes[slot];
      continue;
    }
    write(current);
    keys[slot] = key;
    codes[slot] = static_cast<std::int16_t>(next++);
    current = b;
    // The reader grows one code early: when its next code reaches 2^size - 1, ours is one further.
    if (next >= (1 << size) && size < 12) ++size;
    // Clears before the codes could outgrow 12 bits. The byte in current is not yet written and
    // becomes the start of the first string after the clear.
    if (next > 4093) {
      write(256);
      std::fill(keys.begin(), keys.end(), -1);
      size = 9;
      next = 258;
    }
  }
  if (current >= 0) write(current);
  // After the last code the reader still adds an entry; counting it here gives the end code the
  // width the reader expects.
  ++next;
  if (next >= (1 << size) && size < 12) ++size;
  write(257);
  if (count > 0) out.AppendByte(static_cast<std::uint8_t>(bits << (8 - count)));
}

void Put16(TMemory& m, std::uint32_t v) { m.AppendWord(static_cast<std::uint16_t>(v)); }
void Put32(TMemory& m, std::uint32_t v) { m.AppendInteger(static_cast<std::int32_t>(v)); }
// Overwrites four bytes that are already in the buffer, low byte first. The position counts from
// the start of the buffer, not of the TIFF.
void Patch32(TMemory& m, std::int32_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) m.Data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void TTiffImage::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  // The assignment happens only after decoding has succeeded, so an exception leaves the old
  // bitmap in place.
  Bitmap_ = DecodeTiff(stream.Take(size), size);
}

// Offsets inside a TIFF count from its own first byte, while m may already hold other data; hence
// start is subtracted throughout. The 8 header bytes are reserved now and filled in last, when the
// position of the directory is known.
void TTiffImage::SaveToStream(TMemory& m) {
  if (Bitmap_.IsEmpty()) throw EError("An empty picture cannot be saved as TIFF");
  if (Bitmap_.BitCount() != 24) Bitmap_ = Bitmap_.ConvertedTo(24);
  const std::int32_t w = Bitmap_.Width(), h = Bitmap_.Height();
  const std::int32_t start = m.Size;
  for (int i = 0; i < 8; ++i) m.AppendByte(0);
  struct TTag {
    std::uint16_t Tag, Type;
    std::uint32_t Count, Value;
  };
  std::vector<TTag> tags;
  // Three 16-bit depths take 6 bytes, too many for an entry's value field, so they are stored
  // apart.
  const auto bitsAt = static_cast<std::uint32_t>(m.Size - start);
  for (int i = 0; i < 3; ++i) Put16(m, 8);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = Bitmap_.Row(y);
    for (std::int32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        // The bitmap keeps blue first, so 2 - c fetches red, green, blue. From the second pixel
        // on, the difference from the left neighbour is stored modulo 256: 4 after 250 becomes 10.
        const std::uint8_t value = row[3 * x + 2 - c];
        rgb.push_back(static_cast<std::uint8_t>(x == 0 ? value : value - row[3 * (x - 1) + 2 - c]));
      }
  }
  const auto dataAt = static_cast<std::uint32_t>(m.Size - start);
  EncodeTiffLzw(rgb, m);
  const auto dataBytes = static_cast<std::uint32_t>(m.Size - start) - dataAt;
  const auto ppi = static_cast<std::uint32_t>(std::max(1, ScreenPixelsPerInch()));
  const auto resolutionAt = static_cast<std::uint32_t>(m.Size - start);
  // Four fractions of 8 bytes each: both resolutions as ppi / 1, then both positions as 0 / 10000.
  // The tags refer to them at steps of 8.
  for (const std::uint32_t v : {ppi, 1u, ppi, 1u, 0u, 10000u, 0u, 10000u}) Put32(m, v);
  // TIFF wants directories at even offsets, and the LZW data can have any length.
  if ((m.Size - start) % 2) m.AppendByte(0);
  const auto directoryAt = static_cast<std::uint32_t>(m.Size - start);
  // TIFF requires entries in ascending tag order, so a new tag has to go in at its place.
  tags = {{256, 4, 1, static_cast<std::uint32_t>(w)}, {257, 4, 1, static_cast<std::uint32_t>(h)},
          {258, 3, 3, bitsAt},                       {259, 3, 1, 5},
          {262, 3, 1, 2},                            {273, 4, 1, dataAt},
          {277, 3, 1, 3},                            {278, 4, 1, static_cast<std::uint32_t>(h)},
          {279, 4, 1, dataBytes},                    {282, 5, 1, resolutionAt},
          {283, 5, 1, resolutionAt + 8},             {286, 5, 1, resolutionAt + 16},
          {287, 5, 1, resolutionAt + 24},            {296, 3, 1, 2},
          {317, 3, 1, 2}};
  Put16(m, static_cast<std::uint32_t>(tags.size()));
  for (const TTag& t : tags) {
    Put16(m, t.Tag);
    Put16(m, t.Type);
    Put32(m, t.Count);
    // A single 16-bit value goes into the first half of the field. The three depths have the same
    // type but a count of 3, so they take the other branch and write their offset.
    if (t.Type == 3 && t.Count == 1) {
      Put16(m, t.Value);
      Put16(m, 0);
    } else {
      Put32(m, t.Value);
    }
  }
  // No further directory: this zero ends the chain that LastDirectory follows.
  Put32(m, 0);
  m.Data[start] = 'I';
  m.Data[start + 1] = 'I';
  m.Data[start + 2] = 42;
  m.Data[start + 3] = 0;
  Patch32(m, start + 4, directoryAt);
}

void RegisterTiffPictureClasses(TPictureRegistry& registry) {
  for (const char* extension : {"tif", "tiff"})
    registry.Register(extension, "TTiffImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TTiffImage>()); });
}

}  // namespace tavelmir
