/*
 * Decodes fax-compressed black and white rows into a bitmap with one bit per pixel, where a set
 * bit is white. Each row is first decoded into a list of positions where the colour flips,
 * starting from white, and PutRow then paints that list. The list is also kept as the reference
 * for the next row, which two-dimensional coding describes by its differences. All reading goes
 * through one bit reader whose position the row decoder and DecodeFax share, so the order of calls
 * is the order of the bits. A row that fails to decode ends the picture, and the rows from there
 * on stay white.
 */
#include "pictures/TiffFax.h"

#include <algorithm>
#include <unordered_map>

namespace tavelmir {

namespace {

// Bits is the code written out as the characters 0 and 1, first bit first; Run is the number of
// pixels it stands for.
struct TCode {
  const char* Bits;
  int Run;
};

// ITU-T T.4 tables 2 and 3: terminating and make-up codes.
constexpr TCode kWhite[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

constexpr TCode kBlack[] = {
    {"0000110111", 0},     {"010", 1},            {"11", 2},             {"10", 3},             {"011", 4},
    {"0011", 5},           {"0010", 6},           {"00011", 7},          {"000101", 8},         {"000100", 9},
    {"0000100", 10},       {"0000101", 11},       {"0000111", 12},       {"00000100", 13},      {"00000111", 14},
    {"000011000", 15},     {"0000010111", 16},    {"0000011000", 17},    {"0000001000", 18},    {"00001100111", 19},
    {"00001101000", 20},   {"00001101100", 21},   {"00000110111", 22},   {"00000101000", 23},   {"00000010111", 24},
    {"00000011000", 25},   {"000011001010", 26},  {"000011001011", 27},  {"000011001100", 28},  {"000011001101", 29},
    {"000001101000", 30},  {"000001101001", 31},  {"000001101010", 32},  {"000001101011", 33},  {"000011010010", 34},
    {"000011010011", 35},  {"000011010100", 36},  {"000011010101", 37},  {"000011010110", 38},  {"000011010111", 39},
    {"000001101100", 40},  {"000001101101", 41},  {"000011011010", 42},  {"000011011011", 43},  {"000001010100", 44},
    {"000001010101", 45},  {"000001010110", 46},  {"000001010111", 47},  {"000001100100", 48},  {"000001100101", 49},
    {"000001010010", 50},  {"000001010011", 51},  {"000000100100", 52},  {"000000110111", 53},  {"000000111000", 54},
    {"000000100111", 55},  {"000000101000", 56},  {"000001011000", 57},  {"000001011001", 58},  {"000000101011", 59},
    {"000000101100", 60},  {"000001011010", 61},  {"000001100110", 62},  {"000001100111", 63},  {"0000001111", 64},
    {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256}, {"000000110011", 320}, {"000000110100", 384},
    {"000000110101", 448}, {"0000001101100", 512}, {"0000001101101", 576}, {"0000001001010", 640},
    {"0000001001011", 704}, {"0000001001100", 768}, {"0000001001101", 832}, {"0000001110010", 896},
    {"0000001110011", 960}, {"0000001110100", 1024}, {"0000001110101", 1088}, {"0000001110110", 1152},
    {"0000001110111", 1216}, {"0000001010010", 1280}, {"0000001010011", 1344}, {"0000001010100", 1408},
    {"0000001010101", 1472}, {"0000001011010", 1536}, {"0000001011011", 1600}, {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// T.4 table 3 (continued): make-up codes both colours share.
constexpr TCode kExtended[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

using TTable = std::unordered_map<std::uint32_t, int>;

// The length is part of the key because codes of different lengths can have the same value: white
// 0111 (2 pixels) and 00111 (10 pixels) are both 7, but their keys are 0x40007 and 0x50007. Codes
// have at most 13 bits, so they stay below the length.
std::uint32_t Key(int length, std::uint32_t code) { return (static_cast<std::uint32_t>(length) << 16) | code; }

// The shared make-up codes go into each colour's table, so a lookup needs only one table.
TTable MakeTable(const TCode* codes, std::size_t n) {
  TTable table;
  auto add = [&](const TCode& c) {
    std::uint32_t code = 0;
    int length = 0;
    for (const char* p = c.Bits; *p; ++p, ++length) code = (code << 1) | static_cast<std::uint32_t>(*p == '1');
    table[Key(length, code)] = c.Run;
  };
  for (std::size_t i = 0; i < n; ++i) add(codes[i]);
  for (const TCode& c : kExtended) add(c);
  return table;
}

// Reads single bits from borrowed data and can go back to an earlier position, which the tests for
// optional codes rely on.
class TBitReader {
 public:
  TBitReader(const std::uint8_t* data, std::size_t size, bool reversed) : Data_(data), Size_(size), Reversed_(reversed) {}
  // -1 at the end of the data.
  int Bit() {
    if (Pos_ >= Size_ * 8) return -1;
    const std::uint8_t byte = Data_[Pos_ / 8];
    // Reversed data has its first bit at the low end: the byte 0x01 then starts with a one, while
    // otherwise the one comes last.
    const int shift = Reversed_ ? static_cast<int>(Pos_ % 8) : 7 - static_cast<int>(Pos_ % 8);
    ++Pos_;
    return (byte >> shift) & 1;
  }
  // Position 13 moves to 16, and 16 stays where it is.
  void AlignToByte() { Pos_ = (Pos_ + 7) / 8 * 8; }
  std::size_t Position() const { return Pos_; }
  void Seek(std::size_t pos) { Pos_ = pos; }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  bool Reversed_;
  std::size_t Pos_ = 0;
};

// Turns codes into lists of colour changes for one row width. Throughout a row, black is true
// exactly when the list has an odd number of entries; PutRow recovers the colours from that alone,
// so every flip must be recorded. The reader and tables are held by reference and must outlive the
// decoder. When a row method returns false the reader may stand inside a code, so decoding cannot
// resume there.
struct TFaxDecoder {
  TBitReader& In;
  const TTable& White;
  const TTable& Black;
  std::size_t Width;

  // One code of the colour; -1 when none matches within 13 bits.
  int Code(bool black) {
    const TTable& table = black ? Black : White;
    std::uint32_t code = 0;
    // No code of a colour is the beginning of another one, so the first match is the right one and
    // no bit beyond it is consumed.
    for (int length = 1; length <= 13; ++length) {
      const int bit = In.Bit();
      if (bit < 0) return -1;
      code = (code << 1) | static_cast<std::uint32_t>(bit);
      const auto found = table.find(Key(length, code));
      if (found != table.end()) return found->second;
    }
    return -1;
  }
  // A run: make-up codes and one terminating code.
  long Run(bool black) {
    long total = 0;
    // A run below 64 ends the sum: 200 white pixels are 010111 (192) and 10011 (8), while exactly
    // 64 still needs a terminating code for 0. The guard bounds the chain of make-up codes and
    // with it the total.
    for (int guard = 0; guard < 64; ++guard) {
      const int run = Code(black);
      if (run < 0) return -1;
      total += run;
      if (run < 64) return total;
    }
    return -1;
  }
  // An end-of-line code (eleven or more zeros and a one) if one is next.
  bool SkipEol() {
    // Zeros beyond eleven count as part of the code, so fill bits before an end-of-line are
    // skipped with it. In any other case, the end of the data included, the reader goes back and
    // the bits can be read as a run.
    const std::size_t start = In.Position();
    int zeros = 0, bit;
    while ((bit = In.Bit()) == 0) ++zeros;
    if (bit == 1 && zeros >= 11) return true;
    In.Seek(start);
    return false;
  }
  // T.4's uncompressed mode from x on: a one is a black pixel, n zeros and a
  // one are n white pixels and a black one (n up to 4), six zeros (000001)
  // five white ones; 6 + n zeros and a one (n up to 4) end the mode after n
  // white pixels, and the bit after them is the colour of the next run.
  // Pixels past the row's end are dropped.
  bool Uncompressed(std::size_t& x, bool& black, std::vector<std::size_t>& changes) {
    // Writes one pixel by recording a change only where its colour differs from the current one.
    auto put = [&](bool pixelBlack) {
      if (x >= Width) return;
      if (pixelBlack != black) {
        changes.push_back(x);
        black = pixelBlack;
      }
      ++x;
    };
    // Every round consumes bits, and the guard also bounds data that keeps adding pixels beyond
    // the row, which put drops without moving x.
    for (std::size_t guard = 0; guard < 2 * Width + 16; ++guard) {
      int zeros = 0, bit;
      while ((bit = In.Bit()) == 0 && zeros < 11) ++zeros;
      if (bit != 1) return false;
      // For example, 0001 gives three white pixels and a black one, and 000001 gives five white
      // pixels with no black one after them.
      if (zeros <= 5) {
        for (int i = 0; i < zeros; ++i) put(false);
        if (zeros < 5) put(true);
        continue;
      }
      if (zeros > 10) return false;
      // For example, 00000001 followed by 1 adds one white pixel and leaves the mode with black as
      // the next colour.
      for (int i = 0; i < zeros - 6; ++i) put(false);
      const int tag = In.Bit();
      if (tag < 0) return false;
      // The colour for the next run may differ from the last pixel's, and this flip must be listed
      // too, or every later run would be painted in the wrong colour.
      if ((tag == 1) != black) {
        changes.push_back(x);
        black = tag == 1;
      }
      return true;
    }
    return false;
  }
  // Whether the one-dimensional entrance to uncompressed mode (000000001111) is next; consumed if so.
  bool UncompressedEntrance() {
    // All twelve bits must match; otherwise the reader goes back so that Run sees the same bits.
    const std::size_t start = In.Position();
    std::uint32_t code = 0;
    for (int i = 0; i < 12; ++i) {
      const int bit = In.Bit();
      if (bit < 0) break;
      code = (code << 1) | static_cast<std::uint32_t>(bit);
      if (i == 11 && code == 0x00F) return true;
    }
    In.Seek(start);
    return false;
  }
  // The row's changes (positions where the colour flips), from one dimension.
  // `uncompressed`: T.4 rows, which may switch to uncompressed mode before a run.
  bool Row1D(std::vector<std::size_t>& changes, bool uncompressed) {
    changes.clear();
    std::size_t x = 0;
    bool black = false;
    // Runs alternate from white, so a row that begins black starts with a white run of 0 and a
    // change at 0. With a width of 8, white 3 and black 5 give the changes 3 and 8.
    while (x < Width) {
      if (uncompressed && UncompressedEntrance()) {
        if (!Uncompressed(x, black, changes)) return false;
        continue;
      }
      const long run = Run(black);
      if (run < 0) return false;
      x = std::min(Width, x + static_cast<std::size_t>(run));
      changes.push_back(x);
      black = !black;
    }
    return true;
  }
  // From two dimensions against the reference row's changes.
  bool Row2D(const std::vector<std::size_t>& reference, std::vector<std::size_t>& changes) {
    changes.clear();
    // Starting left of the first pixel lets a reference change at position 0 still count as right
    // of a0.
    long a0 = -1;
    bool black = false;
    // Not every code moves a0 to the right, as a horizontal code may hold two runs of 0, so the
    // guard bounds the number of codes.
    for (std::size_t guard = 0; a0 < static_cast<long>(Width) && guard < 4 * Width + 16; ++guard) {
      // b1: the first change of the reference right of a0 to the colour opposite a0's.
      std::size_t i = black ? 1 : 0;
      while (i < reference.size() && static_cast<long>(reference[i]) <= a0) i += 2;
      // Even entries of the reference turn black and odd ones turn white, hence the start at 0 or
      // 1 and the steps of 2. With the reference 3, 8 and a white start, b1 is 3 and b2 is 8.
      // Where no change is left, the row's width stands in.
      const long b1 = i < reference.size() ? static_cast<long>(reference[i]) : static_cast<long>(Width);
      const long b2 = i + 1 < reference.size() ? static_cast<long>(reference[i + 1]) : static_cast<long>(Width);
      int mode = 0;  // the count of leading zeros tells the mode
      int bit;
      while ((bit = In.Bit()) == 0 && mode < 7) ++mode;
      if (bit < 0) return false;
      // Sets the next change d pixels from b1: with b1 = 3 and d = 1 the colour flips at 4. The
      // clamp keeps the position within the row.
      auto vertical = [&](long d) {
        const long a1 = std::clamp(b1 + d, 0L, static_cast<long>(Width));
        changes.push_back(static_cast<std::size_t>(a1));
        a0 = a1;
        black = !black;
      };
      switch (mode) {
        case 0: vertical(0); break;  // 1
        case 1: {                    // 01x: VR1 or VL1
          const int next = In.Bit();
          if (next < 0) return false;
          vertical(next ? 1 : -1);
          break;
        }
        case 2: {  // 001: horizontal
          // The declarators are evaluated from left to right, so the run of the current colour is
          // read first, as it is stored.
          const long run1 = Run(black), run2 = Run(!black);
          if (run1 < 0 || run2 < 0) return false;
          // At the row's start a0 is -1 but runs count from 0: white 4 and black 2 give the
          // changes 4 and 6. After two flips the colour is the same as before, so black stays as
          // it is.
          const long a1 = std::min(std::max(a0, 0L) + run1, static_cast<long>(Width));
          const long a2 = std::min(a1 + run2, static_cast<long>(Width));
          changes.push_back(static_cast<std::size_t>(a1));
          changes.push_back(static_cast<std::size_t>(a2));
          a0 = a2;
          break;
        }
        // Nothing is recorded: the current colour runs on below the reference's run, and only a0
        // moves.
        case 3: a0 = b2; break;  // 0001: pass
        case 4:
        case 5: {  // 00001x, 000001x: VR2/VL2, VR3/VL3
          const int next = In.Bit();
          if (next < 0) return false;
          const long d = mode == 4 ? 2 : 3;
          vertical(next ? d : -d);
          break;
        }
        case 6: {  // 0000001xxx: an extension; 111 is uncompressed mode, the others are not read
          int extension = 0;
          for (int k = 0; k < 3; ++k) {
            const int next = In.Bit();
            if (next < 0) return false;
            extension = extension << 1 | next;
          }
          if (extension != 7) return false;
          // Uncompressed continues the same list and updates black by reference, so afterwards
          // only a0 has to be brought back in step.
          std::size_t x = static_cast<std::size_t>(std::max(a0, 0L));
          if (!Uncompressed(x, black, changes)) return false;
          a0 = static_cast<long>(x);
          break;
        }
        // Seven or more zeros also end up here, as in the end-of-line codes that close T.6 data.
        default: return false;  // end of data
      }
    }
    return true;
  }
};

// Only clears bits, so the row must already be all ones. The highest bit is the leftmost pixel
// whatever the bit order of the input: x = 10 clears 0x20 in byte 1.
void PutRow(const std::vector<std::size_t>& changes, std::size_t width, std::uint8_t* row) {
  bool black = false;
  std::size_t x = 0;
  // The extra round after the last change paints up to the row's width. An entry not beyond x
  // paints nothing but still flips the colour, which is how runs of 0 work.
  for (std::size_t i = 0; i <= changes.size(); ++i) {
    const std::size_t end = i < changes.size() ? std::min(changes[i], width) : width;
    for (; x < end; ++x)
      if (black) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
    black = !black;
  }
}

}  // namespace

// The caller must size out to at least rows * rowBytes, with rowBytes covering width bits, as
// nothing here resizes or checks it.
void DecodeFax(const std::uint8_t* data, std::size_t size, TFaxCoding coding, bool twoDimensional, bool reversed,
               std::size_t width, std::size_t rows, std::size_t rowBytes, std::vector<std::uint8_t>& out) {
  // The tables are built on the first call and only read afterwards.
  static const TTable kWhiteTable = MakeTable(kWhite, std::size(kWhite));
  static const TTable kBlackTable = MakeTable(kBlack, std::size(kBlack));
  std::fill(out.begin(), out.end(), 0xFF);
  if (width == 0) return;
  TBitReader in(data, size, reversed);
  TFaxDecoder decoder{in, kWhiteTable, kBlackTable, width};
  // An empty reference means an all-white row, which is what the first two-dimensional row is
  // compared with.
  std::vector<std::size_t> reference, changes;
  for (std::size_t r = 0; r < rows; ++r) {
    bool ok;
    if (coding == TFaxCoding::ModifiedHuffman) {
      ok = decoder.Row1D(changes, false);
      // In this coding each row starts on a byte boundary, so the rest of the last byte is
      // skipped.
      in.AlignToByte();
    } else if (coding == TFaxCoding::T6) {
      ok = decoder.Row2D(reference, changes);
    } else {
      bool eol = false;
      while (decoder.SkipEol()) eol = true;
      bool oneDimensional = true;
      // After an end-of-line one bit tells the coding of the row, 1 for one-dimensional. Without
      // an end-of-line there is no such bit, so the first row is taken as one-dimensional and the
      // later ones as two-dimensional.
      if (twoDimensional && eol) {
        const int tag = in.Bit();
        if (tag < 0) return;
        oneDimensional = tag == 1;
      } else if (twoDimensional) {
        oneDimensional = r == 0;
      }
      ok = oneDimensional ? decoder.Row1D(changes, true) : decoder.Row2D(reference, changes);
    }
    if (!ok) return;
    PutRow(changes, width, out.data() + r * rowBytes);
    // One-dimensional rows are kept as well, since the next row may be coded against them.
    reference = changes;
  }
}

}  // namespace tavelmir
