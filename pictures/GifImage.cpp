/*
 * Reads, decodes, edits and writes GIF pictures. Loading parses the header, then collects
 * extensions until an image follows, and stores each image's compressed codes in its frame; only
 * the first frame is unpacked at once, the others when FrameBitmap first asks for them. Saving
 * runs the other way: EncodeFrames compresses frames that hold only a bitmap, settles the colour
 * tables, control blocks, version and screen size, and only then are bytes written. Assign lets
 * several images share headers, items and bitmaps, so encoding puts new objects in their place and
 * does not alter the shared ones.
 */
#include "pictures/GifImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "foundation/drawing/DrawingRoutines.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

// Fills palette slots that no colour table entry covers, so an index beyond the table still has a
// defined colour.
constexpr TColor kGreyEntry = MakeColor(128, 128, 128);
constexpr int kMaxCodes = 4096;

[[noreturn]] void Refuse(const char* why) { throw EInvalidPicture(std::string("GIF: ") + why); }

std::uint16_t ReadWord(TPictureStream& s) {
  const std::uint8_t* p = s.Take(2);
  // Words are stored low byte first: the bytes 44 and 1 give 44 + 256 = 300.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::vector<TColor> ReadTable(TPictureStream& s, int bits) {
  std::vector<TColor> table(std::size_t{1} << bits);
  for (TColor& c : table) {
    const std::uint8_t* p = s.Take(3);
    c = MakeColor(p[0], p[1], p[2]);
  }
  return table;
}

// Data sub-blocks as strings, up to a zero length or the end of the bytes.
std::vector<std::string> ReadSubBlocks(TPictureStream& s) {
  std::vector<std::string> blocks;
  while (!s.AtEnd()) {
    std::uint8_t n = 0;
    s.Read(&n, 1);
    if (n == 0) break;
    // A block that claims more bytes than are left is dropped whole, and the blocks before it are
    // kept.
    if (s.Remaining() < n) break;
    const std::uint8_t* p = s.Take(n);
    blocks.emplace_back(reinterpret_cast<const char*>(p), n);
  }
  return blocks;
}

// The smallest number of bits, at least 1, whose power of two holds the count: 5 gives 3, 256
// gives 8, and 0 or 1 gives 1.
int BitsFor(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

// Row r of the file's order: the four passes of interlacing, or top down.
std::vector<std::int32_t> RowOrder(std::int32_t height, bool interlaced) {
  std::vector<std::int32_t> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (std::int32_t y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Each pass starts at kStart and steps by kStep, so every row appears exactly once. With a
  // height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  constexpr std::int32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (std::int32_t y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Codes least significant bit first across the data sub-blocks.
class TCodeReader {
 public:
  TCodeReader(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}
  // -1 when the data have run out.
  int Read(int bits) {
    // Bits_ holds Count_ unread bits, the oldest lowest. Codes have at most 12 bits, so a byte is
    // added only when 11 or fewer are waiting; the buffer never passes 19 bits.
    while (Count_ < bits) {
      if (BlockLeft_ == 0) {
        if (Pos_ >= Size_) return -1;
        BlockLeft_ = Data_[Pos_++];
        if (BlockLeft_ == 0) {
          // A zero length ends the data. Moving to the end makes later calls that need more bytes
          // fail too, even if bytes follow the terminator.
          Pos_ = Size_;
          return -1;
        }
      }
      if (Pos_ >= Size_) return -1;
      Bits_ |= static_cast<std::uint32_t>(Data_[Pos_++]) << Count_;
      Count_ += 8;
      --BlockLeft_;
    }
    const int code = static_cast<int>(Bits_ & ((1u << bits) - 1));
    Bits_ >>= bits;
    Count_ -= bits;
    return code;
  }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t Pos_ = 0;
  std::size_t BlockLeft_ = 0;
  std::uint32_t Bits_ = 0;
  int Count_ = 0;
};

// Packs codes into bytes and the bytes into sub-blocks of up to 255, each behind its length.
// Finish must be called once after the last code, or the waiting bits and the terminator are lost.
class TCodeWriter {
 public:
  explicit TCodeWriter(std::vector<std::uint8_t>& out) : Out_(out) {}
  void Write(int code, int bits) {
    Bits_ |= static_cast<std::uint32_t>(code) << Count_;
    Count_ += bits;
    // Fewer than 8 bits remain after each call, so a 12-bit code brings the buffer to 19 bits at
    // most.
    while (Count_ >= 8) {
      Put(static_cast<std::uint8_t>(Bits_));
      Bits_ >>= 8;
      Count_ -= 8;
    }
  }
  void Finish() {
    // The last partial byte is padded with zero bits at the top.
    if (Count_ > 0) Put(static_cast<std::uint8_t>(Bits_));
    Flush();
    Out_.push_back(0);
  }

 private:
  void Put(std::uint8_t b) {
    Block_[Used_++] = b;
    if (Used_ == 255) Flush();
  }
  void Flush() {
    // An empty block would be written as a zero length, which readers take for the terminator.
    // This matters when the data end exactly on a full block.
    if (Used_ == 0) return;
    Out_.push_back(static_cast<std::uint8_t>(Used_));
    Out_.insert(Out_.end(), Block_.begin(), Block_.begin() + Used_);
    Used_ = 0;
  }
  std::vector<std::uint8_t>& Out_;
  std::array<std::uint8_t, 255> Block_{};
  int Used_ = 0;
  std::uint32_t Bits_ = 0;
  int Count_ = 0;
};

// Greedy LZW of the pixel indices (top row first) at the minimum code size.
void EncodeLzw(const TBitmap& bitmap, int minCodeSize, std::vector<std::uint8_t>& out) {
  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  TCodeWriter writer(out);
  const int clear = 1 << minCodeSize, end = clear + 1;
  // The string table is an open-addressed hash from (code, next pixel) to a code, with -1 for a
  // free slot. Fewer than 4096 strings are added between resets, so a probe always meets a match
  // or a free slot.
  constexpr std::size_t kSlots = 17777;
  std::vector<std::int32_t> keys(kSlots, -1);
  std::vector<std::int16_t> codes(kSlots, 0);
  int size = minCodeSize + 1, next = clear + 2;
  auto reset = [&] {
    std::fill(keys.begin(), keys.end(), -1);
    size = minCodeSize + 1;
    next = clear + 2;
  };
  // The stream opens with a clear code, so the decoder starts from a fresh table.
  writer.Write(clear, size);
  int current = -1;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const int pixel = static_cast<int>(bitmap.GetIndex(x, y));
      if (current < 0) {
        current = pixel;
        continue;
      }
      // A pixel index fits in 8 bits, so the shifted prefix code and the pixel cannot overlap:
      // code 258 with pixel 3 gives 66051.
      const std::int32_t key = (current << 8) | pixel;
      std::size_t slot = static_cast<std::size_t>(key) % kSlots;
      while (keys[slot] >= 0 && keys[slot] != key) slot = (slot + 1) % kSlots;
      if (keys[slot] == key) {
        current = codes[slot];
        continue;
      }
      writer.Write(current, size);
      const int given = next++;
      keys[slot] = key;
      codes[slot] = static_cast<std::int16_t>(given);
      // The width grows one entry later than a plain count suggests, because the decoder adds each
      // string one code after the encoder. At code size 8 the first string is 258; when 512 is
      // given the encoder moves to 10 bits, and after that same code the decoder's next reaches
      // 512.
      if (given == (1 << size) && size < 12) ++size;
      current = pixel;
      // The table is restarted before the 12-bit codes run out. The pending pixel is written as
      // its own code first, since the clear makes both sides forget the current string; -1 then
      // makes the next pixel start a new one.
      if (given > 4093) {
        writer.Write(current, size);
        writer.Write(clear, size);
        reset();
        current = -1;
      }
    }
  if (current >= 0) writer.Write(current, size);
  writer.Write(end, size);
  writer.Finish();
}

// Reads one image (after its ",") into the frame.
void ReadImage(TPictureStream& s, TGifFrame& frame, const TGifHeader& header, std::uint16_t screenW,
               std::uint16_t screenH) {
  TGifItem& item = *frame.Item;
  frame.Position.X = ReadWord(s);
  frame.Position.Y = ReadWord(s);
  item.Width = ReadWord(s);
  item.Height = ReadWord(s);
  std::uint8_t packed = 0;
  s.Read(&packed, 1);
  // A zero size in the image descriptor takes the logical screen's size.
  if (item.Width == 0) item.Width = screenW;
  if (item.Height == 0) item.Height = screenH;
  frame.Interlaced = (packed & 0x40) != 0;
  if (packed & 0x80) {
    item.ColorBits = (packed & 7) + 1;
    frame.HasLocalTable = true;
    item.ColorTable = ReadTable(s, item.ColorBits);
  } else {
    frame.HasLocalTable = false;
    // The global table is copied into the item, so decoding needs nothing but the item. Its
    // ColorBits was set by the caller; with no table at all it stays 0 and DecodeGifFrame refuses
    // the frame.
    item.ColorTable = header.GlobalTable;
  }
  std::uint8_t minCode = 0;
  s.Read(&minCode, 1);
  item.CodeStream.push_back(minCode);
  // The sub-blocks are kept with their length bytes, so they can be saved as they are and
  // TCodeReader can walk them. A truncated last block is left out along with its length, and the
  // shortage shows up only on decoding.
  while (!s.AtEnd()) {
    std::uint8_t n = 0;
    s.Read(&n, 1);
    if (n > s.Remaining()) break;
    item.CodeStream.push_back(n);
    if (n == 0) break;
    const std::uint8_t* p = s.Take(n);
    item.CodeStream.insert(item.CodeStream.end(), p, p + n);
  }
  // The fields come from the graphic controls gathered before the image. If there are several, the
  // longest delay and the last disposal win.
  for (const TGifExtension& e : frame.Extensions) {
    if (e.Kind != TGifExtension::GraphicControl || e.Raw.size() < 6) continue;
    const std::uint8_t index = e.Raw[4];
    // A clear flag removes the transparent index; a set flag with an index outside the table
    // leaves the earlier value alone.
    if ((e.Raw[1] & 1) == 0)
      frame.TransparentIndex.reset();
    else if (index < item.ColorTable.size())
      frame.TransparentIndex = index;
    // The file counts hundredths of a second and the frame milliseconds: 10 becomes 100, and 7000
    // would be 70000, so it is capped at 65535.
    frame.FrameDelay = std::max<std::uint16_t>(frame.FrameDelay, static_cast<std::uint16_t>(
                                                                     std::min(65535, (e.Raw[2] | (e.Raw[3] << 8)) * 10)));
    frame.Disposal = static_cast<std::uint8_t>((e.Raw[1] >> 2) & 7);
  }
}

// The colour of a table entry for a bitmap palette index.
TColor EntryOf(const TGifItem& item, std::size_t i) { return i < item.ColorTable.size() ? item.ColorTable[i] : kGreyEntry; }

void WriteWord(TMemory& m, std::uint32_t v) { m.AppendWord(static_cast<std::uint16_t>(v)); }

void WriteTable(TMemory& m, const std::vector<TColor>& table) {
  for (const TColor c : table) {
    m.AppendByte(RedOf(c));
    m.AppendByte(GreenOf(c));
    m.AppendByte(BlueOf(c));
  }
}

void WriteBlocks(TMemory& m, const std::vector<std::string>& data) {
  for (const std::string& d : data) {
    // A zero length would end the list early, so empty strings are skipped. A longer string
    // contributes its first 255 bytes, the most that one length byte can describe.
    if (d.empty()) continue;
    const std::size_t n = std::min<std::size_t>(d.size(), 255);
    m.AppendByte(static_cast<std::uint8_t>(n));
    m.AppendBytes(d.data(), static_cast<std::int32_t>(n));
  }
  m.AppendByte(0);
}

}  // namespace

TBitmap DecodeGifFrame(const TGifItem& item, bool interlaced) {
  // Bitmaps come in 1, 4 or 8 bits, so the table's depth is rounded up. A table of 8 colours (3
  // bits) gives a 4-bit bitmap whose palette entries 8 to 15 are grey.
  const int bits = item.ColorBits == 1 ? 1 : item.ColorBits >= 2 && item.ColorBits <= 4 ? 4
                                         : item.ColorBits >= 5 && item.ColorBits <= 8   ? 8
                                                                                        : 0;
  if (bits == 0) Refuse("a frame without a colour table");
  if (item.Width <= 0 || item.Height <= 0) Refuse("an empty frame");
  // The size is worked out in 64 bits and checked before the bitmap is allocated, since a few
  // header bytes can ask for a huge picture.
  if (static_cast<std::uint64_t>(BitmapStride(item.Width, bits)) * static_cast<std::uint64_t>(item.Height) >
      kMaxDecodedPictureBytes)
    Refuse("the frame is too large");
  TBitmap bitmap(item.Width, item.Height, bits);
  bitmap.Palette().resize(std::size_t{1} << bits);
  for (std::size_t i = 0; i < bitmap.Palette().size(); ++i) bitmap.Palette()[i] = EntryOf(item, i);
  if (item.CodeStream.empty()) Refuse("no image data");

  int minCode = item.CodeStream[0];
  bool corrupt = false;
  // An out-of-range code size raises no error. With corrupt set, only a literal straight after a
  // clear code is drawn, and the next other code ends decoding.
  if (minCode < 2 || minCode > 9) {
    minCode = std::clamp(minCode, 2, 9);
    corrupt = true;
  }
  const int clear = 1 << minCode, end = clear + 1;
  // Keeps indices within the colour table when the codes are wider than it: with 5 colour bits,
  // pixel 40 becomes 40 & 31 = 8.
  const std::uint32_t mask = (1u << item.ColorBits) - 1;
  std::vector<std::uint16_t> prefix(kMaxCodes);
  std::vector<std::uint8_t> suffix(kMaxCodes), stack(kMaxCodes + 1);
  const std::vector<std::int32_t> rows = RowOrder(item.Height, interlaced);
  std::size_t rowAt = 0;
  std::int32_t x = 0;
  auto put = [&](std::uint32_t pixel) {
    // A string may run past the last row; its surplus pixels are ignored.
    if (rowAt >= rows.size()) return;
    bitmap.SetIndex(x, rows[rowAt], pixel & mask);
    if (++x == item.Width) {
      x = 0;
      ++rowAt;
    }
  };
  TCodeReader reader(item.CodeStream.data() + 1, item.CodeStream.size() - 1);
  int size = minCode + 1, next = clear + 2, previous = -1;
  std::uint8_t previousFirst = 0;
  // Decoding stops once all rows are full, so a missing end code matters only if pixels are still
  // lacking. An end code that comes early is accepted and the pixels drawn so far are kept.
  while (rowAt < rows.size()) {
    int code = reader.Read(size);
    if (code < 0) Refuse("the image data end early");
    if (code == end) break;
    if (code == clear) {
      size = minCode + 1;
      next = clear + 2;
      // The code after a clear must be a literal. It adds no string, because there is no previous
      // one to extend.
      code = reader.Read(size);
      if (code < 0) Refuse("the image data end early");
      if (code == end) break;
      if (code >= clear) break;  // no string to start from
      put(static_cast<std::uint32_t>(code));
      previous = code;
      previousFirst = static_cast<std::uint8_t>(code);
      continue;
    }
    if (corrupt) break;
    std::size_t depth = 0;
    int walk = code;
    bool extend = false;
    // A code not yet in the table stands for the previous string plus that string's own first
    // pixel. With code size 2, the codes 4 (clear), 1, 6 meet 6 while next is 6: the walk starts
    // from 1 and the extra pixel is 1, so the output is 1, 1, 1.
    if (code >= next || code > end) {
      if (code >= next) {
        if (previous < 0) break;
        walk = previous;
        extend = true;
      }
    }
    // Prefix links lead from the last pixel back to the first, so the suffixes are stacked and
    // then drawn in reverse. The depth limit bounds the walk and keeps the stack within its size.
    while (walk > end) {
      if (depth >= kMaxCodes) {
        corrupt = true;
        break;
      }
      stack[depth++] = suffix[static_cast<std::size_t>(walk)];
      walk = prefix[static_cast<std::size_t>(walk)];
    }
    if (corrupt || walk >= clear) break;
    const auto first = static_cast<std::uint8_t>(walk);
    put(first);
    while (depth > 0) put(stack[--depth]);
    if (extend) put(first);
    // The new string is the previous one plus this one's first pixel. When the table is full
    // nothing more is added and codes stay at 12 bits until a clear.
    if (previous >= 0 && next < kMaxCodes) {
      prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
      suffix[static_cast<std::size_t>(next)] = first;
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    // A code beyond the entry just added is recorded as that entry, so previous always names a
    // string that exists.
    previous = code >= next ? next - 1 : code;
    previousFirst = first;
  }
  (void)previousFirst;
  return bitmap;
}

// Counts distinct colours in a hash table, coarsening them until they fit, then keeps the 256 most
// frequent and maps every other colour to its nearest kept one.
TBitmap ReduceColorsByPopularity(const TBitmap& source) {
  const TBitmap rgb = source.BitCount() == 24 ? source : source.ConvertedTo(24);
  const std::int32_t w = rgb.Width(), h = rgb.Height();
  constexpr std::size_t kSlots = 5191, kMaxColors = 2049;
  struct TEntry {
    TColor Color;
    std::uint32_t Count;
  };
  std::uint8_t masks[3] = {255, 255, 255};  // red, green, blue
  std::vector<std::int32_t> slots;
  std::vector<TEntry> entries;
  auto masked = [&](TColor c) {
    return MakeColor(RedOf(c) & masks[0], GreenOf(c) & masks[1], BlueOf(c) & masks[2]);
  };
  auto find = [&](TColor c) -> std::size_t {
    const std::uint32_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    // The product is at most 510 cubed, about 133 million, and fits in 32 bits. Pure reds all hash
    // to slot 0 and are told apart by probing; with at most 2049 entries in 5191 slots a free slot
    // always remains.
    std::size_t slot = ((r + g) * (b + g) * (r + b)) % kSlots;
    while (slots[slot] >= 0 && entries[static_cast<std::size_t>(slots[slot])].Color != c) slot = (slot + 1) % kSlots;
    return slot;
  };
  // Clears the lowest set bit, so a mask goes 255, 254, 252 and so on.
  auto dropBit = [](std::uint8_t& m) { m = static_cast<std::uint8_t>(m & (m - 1)); };
  // Each overflow coarsens one channel and counts again from nothing, since old entries were made
  // with finer masks. It must end: once 11 mask bits are left there are at most 2048 colours,
  // below the limit of 2049.
  for (;;) {
    slots.assign(kSlots, -1);
    entries.clear();
    bool overflow = false;
    for (std::int32_t y = h - 1; y >= 0 && !overflow; --y)
      for (std::int32_t x = 0; x < w; ++x) {
        const TColor c = masked(rgb.GetPixel(x, y));
        const std::size_t slot = find(c);
        if (slots[slot] >= 0) {
          ++entries[static_cast<std::size_t>(slots[slot])].Count;
          continue;
        }
        if (entries.size() == kMaxColors) {
          overflow = true;
          break;
        }
        slots[slot] = static_cast<std::int32_t>(entries.size());
        entries.push_back({c, 1});
      }
    if (!overflow) break;
    // Starting from equal masks, the bits are dropped from blue, then red, then green, and round
    // again.
    if (masks[0] < masks[1])
      dropBit(masks[1]);
    else if (masks[0] > masks[2])
      dropBit(masks[0]);
    else
      dropBit(masks[2]);
  }
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort is stable, so among equally frequent colours the one met first, counting from the
  // bottom row, comes first. Changing the scan order could change the palette.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].Count > entries[b].Count; });
  const std::size_t used = std::min<std::size_t>(256, order.size());
  TBitmap reduced(w, h, 8);
  reduced.Palette().assign(256, kGreyEntry);
  for (std::size_t i = 0; i < used; ++i) reduced.Palette()[i] = entries[order[i]].Color;
  std::vector<std::uint8_t> indexOf(entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const TColor c = entries[e].Color;
    std::uint32_t best = ~0u;
    // Squared distance decides, and the lower index wins a tie. A colour that is itself in the
    // palette has distance 0 and keeps its own entry.
    for (std::size_t i = 0; i < used; ++i) {
      const TColor p = reduced.Palette()[i];
      const int dr = RedOf(c) - RedOf(p), dg = GreenOf(c) - GreenOf(p), db = BlueOf(c) - BlueOf(p);
      const auto d = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
      if (d < best) {
        best = d;
        indexOf[e] = static_cast<std::uint8_t>(i);
      }
    }
  }
  // This relies on slots, entries and masks still being those of the last, complete count: each
  // masked pixel was entered there, so find cannot land on a free slot.
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      reduced.SetIndex(x, y, indexOf[static_cast<std::size_t>(slots[find(masked(rgb.GetPixel(x, y)))])]);
  return reduced;
}

std::int32_t TGIFImage::Width() const {
  const TGifFrame* f = CurrentFrame();
  // The bitmap is asked first because a frame made by AddFrame has an item of size 0 until it is
  // encoded. A loaded frame answers from its item without being decoded.
  return f ? (f->Bitmap ? f->Bitmap->Width() : f->Item->Width) : 0;
}

std::int32_t TGIFImage::Height() const {
  const TGifFrame* f = CurrentFrame();
  return f ? (f->Bitmap ? f->Bitmap->Height() : f->Item->Height) : 0;
}

const TGifFrame* TGIFImage::CurrentFrame() const {
  // Callers can change the frame list through Frames(), so the index is checked on each call. The
  // pointer returned is valid only until the list changes.
  if (FrameIndex_ < 0 || static_cast<std::size_t>(FrameIndex_) >= Frames_.size()) return nullptr;
  return &Frames_[static_cast<std::size_t>(FrameIndex_)];
}

void TGIFImage::Clear() {
  // A new header is made instead of emptying the old one, which another image may share through
  // Assign.
  Header_ = std::make_shared<TGifHeader>();
  Version_ = 0;
  Frames_.clear();
  FrameIndex_ = -1;
  ScreenWidth_ = ScreenHeight_ = 0;
  BackgroundColor_.reset();
}

void TGIFImage::LoadFromStream(TPictureStream& s) {
  Clear();
  // An empty stream is no error and leaves an empty picture.
  if (s.AtEnd()) return;
  const std::uint8_t* sig = s.Take(6);
  auto lower = [](std::uint8_t c) { return static_cast<char>(std::tolower(c)); };
  if (lower(sig[0]) != 'g' || lower(sig[1]) != 'i' || lower(sig[2]) != 'f') Refuse("no signature");
  const std::string version{static_cast<char>(sig[3]), static_cast<char>(sig[4]), lower(sig[5])};
  if (version == "87a")
    Version_ = 1;
  else if (version == "89a")
    Version_ = 2;
  else
    Refuse("an unknown version");
  TGifHeader& header = *Header_;
  ScreenWidth_ = ReadWord(s);
  ScreenHeight_ = ReadWord(s);
  const std::uint8_t* lsd = s.Take(3);
  const std::uint8_t packed = lsd[0], background = lsd[1];
  header.Aspect = lsd[2];
  header.ColorResolution = ((packed >> 4) & 7) + 1;
  if (packed & 0x80) {
    header.GlobalTable = ReadTable(s, (packed & 7) + 1);
    // The background is kept as a colour, not an index; SaveToStream looks it up again in the
    // table it writes.
    if (background < header.GlobalTable.size()) BackgroundColor_ = header.GlobalTable[background];
  }
  // Extensions wait here for the image they precede. Those after the last image belong to no frame
  // and are dropped.
  std::vector<TGifExtension> gathered;
  auto readByte = [&]() -> std::uint8_t {
    // Running out of bytes reads as the trailer, so a file without its final ";" still loads. A
    // file that ends right after "!" is refused, as ";" is no known label.
    std::uint8_t b = ';';
    if (!s.AtEnd()) s.Read(&b, 1);
    return b;
  };
  std::uint8_t b = readByte();
  while (b != 0 && b != ';') {
    while (b == '!') {
      const std::uint8_t label = readByte();
      TGifExtension e;
      auto raw = [&](std::size_t n) {
        const std::uint8_t* p = s.Take(n);
        e.Raw.assign(p, p + n);
      };
      switch (label) {
        case 0xF9:
          e.Kind = TGifExtension::GraphicControl;
          raw(6);
          gathered.push_back(std::move(e));
          break;
        case 0xFE:
          e.Kind = TGifExtension::Comment;
          e.Data = ReadSubBlocks(s);
          gathered.push_back(std::move(e));
          break;
        case 0x01:
          raw(13);
          ReadSubBlocks(s);
          // A plain-text block is a graphic of its own, so the extensions gathered before it
          // applied to it and go with it.
          gathered.clear();
          break;
        case 0xFF:
          // Skips the size byte and the 11 identifier bytes, then the data. What was gathered so
          // far still waits for the next image.
          raw(12);
          ReadSubBlocks(s);
          break;
        default: Refuse("an unknown extension");
      }
      b = readByte();
    }
    if (b == ',') {
      TGifFrame frame;
      // The depth of the global table is the default; ReadImage replaces it if the image has a
      // table of its own.
      if (!header.GlobalTable.empty()) frame.Item->ColorBits = BitsFor(header.GlobalTable.size());
      frame.Extensions = std::move(gathered);
      gathered.clear();
      ReadImage(s, frame, header, ScreenWidth_, ScreenHeight_);
      Frames_.push_back(std::move(frame));
      // Padding zeros after an image are skipped. Any other unexpected byte there ends the load
      // and keeps the frames read, whereas one before an image or after an extension is refused.
      do b = readByte();
      while (b == 0 && !s.AtEnd());
      if (b != '!' && b != ',' && b != ';') break;
    } else if (b != 0 && b != ';') {
      Refuse("garbage between blocks");
    }
  }
  if (Frames_.empty()) return;
  FrameIndex_ = 0;
  try {
    FrameBitmap();
  } catch (...) {
    // If the first frame cannot be decoded it is removed and the error passed on; the image then
    // holds the remaining frames, with the next one current.
    Frames_.erase(Frames_.begin());
    FrameIndex_ = Frames_.empty() ? -1 : 0;
    throw;
  }
}

const TBitmap& TGIFImage::FrameBitmap() const {
  static const TBitmap kEmpty;
  const TGifFrame* f = CurrentFrame();
  if (!f) return kEmpty;
  // The decoded bitmap is cached in the frame even through a const image, so simultaneous first
  // calls need locking by the caller. The reference returned does not outlive the frame's bitmap,
  // which EncodeFrames may replace.
  if (!f->Bitmap) const_cast<TGifFrame*>(f)->Bitmap = std::make_shared<TBitmap>(DecodeGifFrame(*f->Item, f->Interlaced));
  return *f->Bitmap;
}

bool TGIFImage::IsTransparent() const {
  // Looks at all frames, not just the current one. A frame made from a transparent bitmap counts
  // only after EncodeFrames has found its index.
  return std::any_of(Frames_.begin(), Frames_.end(), [](const TGifFrame& f) { return f.TransparentIndex.has_value(); });
}

void TGIFImage::AssignTo(TBitmap& bitmap) const {
  bitmap = FrameBitmap();
  const TGifFrame* f = CurrentFrame();
  if (f && f->TransparentIndex && *f->TransparentIndex < bitmap.Palette().size()) {
    bitmap.Transparent = true;
    bitmap.TransparentColor = bitmap.Palette()[*f->TransparentIndex];
  }
}

TBitmap TGIFImage::FlattenedOver(TColor background) const {
  const TBitmap& frame = FrameBitmap();
  TBitmap over = frame.ConvertedTo(24);
  const TGifFrame* f = CurrentFrame();
  if (!f || !f->TransparentIndex || frame.BitCount() > 8) return over;
  for (std::int32_t y = 0; y < frame.Height(); ++y)
    for (std::int32_t x = 0; x < frame.Width(); ++x)
      if (frame.GetIndex(x, y) == *f->TransparentIndex) over.SetPixel(x, y, background);
  return over;
}

int TGIFImage::AddFrame(const TBitmap& bitmap) {
  TGifFrame frame;
  frame.Bitmap = std::make_shared<TBitmap>(bitmap);
  Frames_.push_back(std::move(frame));
  FrameIndex_ = static_cast<int>(Frames_.size()) - 1;
  // A single frame added to an empty picture makes it "87a"; a second frame raises it to "89a".
  if (Version_ == 0) Version_ = 1;
  if (Frames_.size() > 1) Version_ = 2;
  for (const TGifFrame& f : Frames_) {
    ScreenWidth_ = static_cast<std::uint16_t>(std::clamp<std::int32_t>(f.Position.X + f.Bitmap->Width(), ScreenWidth_, 65535));
    ScreenHeight_ = static_cast<std::uint16_t>(std::clamp<std::int32_t>(f.Position.Y + f.Bitmap->Height(), ScreenHeight_, 65535));
  }
  return FrameIndex_;
}

void TGIFImage::Assign(const TGraphic& source) {
  if (const auto* gif = dynamic_cast<const TGIFImage*>(&source)) {
    // Any other source is turned into a bitmap and becomes a single frame. Between GIFs nothing is
    // decoded or compressed, and the frames share their data.
    if (gif == this) return;
    Header_ = gif->Header_;
    Version_ = gif->Version_;
    Frames_ = gif->Frames_;  // the items are shared
    FrameIndex_ = gif->FrameIndex_;
    ScreenWidth_ = gif->ScreenWidth_;
    ScreenHeight_ = gif->ScreenHeight_;
    BackgroundColor_ = gif->BackgroundColor_;
    return;
  }
  Clear();
  TBitmap bitmap;
  source.AssignTo(bitmap);
  if (bitmap.IsEmpty()) return;
  // A transparent bitmap's colour becomes the frame's transparent entry when it is encoded.
  AddFrame(bitmap);
}

void TGIFImage::EncodeFrames() {
  for (TGifFrame& frame : Frames_) {
    // A frame that already has codes is written as it stands, so saving again does not compress it
    // again.
    if (!frame.Item->CodeStream.empty() || !frame.Bitmap || frame.Bitmap->IsEmpty()) continue;
    if (frame.Bitmap->Width() > 65535 || frame.Bitmap->Height() > 65535) throw EError("The picture is too large for GIF");
    TBitmap image = *frame.Bitmap;
    if (image.BitCount() > 8 && !ReduceBitmapToPalette(image)) image = ReduceColorsByPopularity(image);
    std::size_t count = image.Palette().size();
    if (image.BitCount() > 8 || count == 0) count = 256;
    // Colour tables have a power-of-two size from 2 to 256: a palette of 20 colours gets 32
    // entries, the last 12 grey.
    std::size_t n = 2;
    while (n < count) n *= 2;
    if (n > 128) n = 256;
    auto item = std::make_shared<TGifItem>();
    item->ColorTable.assign(n, kGreyEntry);
    for (std::size_t i = 0; i < n && i < image.Palette().size(); ++i) item->ColorTable[i] = image.Palette()[i];
    item->ColorBits = BitsFor(n);
    item->Width = image.Width();
    item->Height = image.Height();
    frame.Interlaced = false;
    // A 1-bit image still uses code size 2, the smallest the format allows and DecodeGifFrame
    // accepts.
    EncodeLzw(image, image.BitCount() == 1 ? 2 : image.BitCount(), item->CodeStream);
    // The first encoded table becomes the global one if there is none, and later frames with an
    // identical table need no local copy. The header is copied before the change because other
    // images may share it.
    if (Header_->GlobalTable.empty()) {
      auto header = std::make_shared<TGifHeader>(*Header_);
      header->GlobalTable = item->ColorTable;
      Header_ = std::move(header);
      frame.HasLocalTable = false;
    } else {
      frame.HasLocalTable = item->ColorTable != Header_->GlobalTable;
    }
    if (frame.Bitmap->Transparent) {
      // The transparent colour must match a table entry exactly, and the first match is used. If
      // colour reduction has altered it, TransparentIndex stays as it was.
      const TColor wanted = frame.Bitmap->TransparentColor;
      for (std::size_t i = 0; i < item->ColorTable.size(); ++i)
        if (item->ColorTable[i] == wanted) {
          frame.TransparentIndex = static_cast<std::uint8_t>(i);
          break;
        }
    }
    frame.Item = std::move(item);
    // The frame now shows the reduced colours that were encoded, just as it will look when loaded
    // again.
    frame.Bitmap = std::make_shared<TBitmap>(std::move(image));
  }
  // This runs for loaded frames as well, so changes made to their fields through Frames() reach
  // the control block.
  for (TGifFrame& frame : Frames_) {
    auto control = std::find_if(frame.Extensions.begin(), frame.Extensions.end(),
                                [](const TGifExtension& e) { return e.Kind == TGifExtension::GraphicControl; });
    if (control == frame.Extensions.end() && (frame.FrameDelay || frame.TransparentIndex || frame.Disposal)) {
      frame.Extensions.push_back({TGifExtension::GraphicControl, {4, 0, 0, 0, 0, 0}, {}});
      control = frame.Extensions.end() - 1;
    }
    if (control != frame.Extensions.end() && control->Raw.size() >= 6) {
      std::vector<std::uint8_t>& raw = control->Raw;
      // The division drops the remainder: 105 ms is stored as 10 and reads back as 100 ms.
      const unsigned delay = frame.FrameDelay / 10u;
      raw[2] = static_cast<std::uint8_t>(delay);
      raw[3] = static_cast<std::uint8_t>(delay >> 8);
      // Replaces the transparency flag (bit 0) and the disposal (bits 2 to 4) and keeps the other
      // bits. Disposal 2 with transparency gives 8 + 1 = 9.
      raw[1] = static_cast<std::uint8_t>((raw[1] & ~0x1Du) | ((frame.Disposal & 7u) << 2) | (frame.TransparentIndex ? 1u : 0u));
      if (frame.TransparentIndex) raw[4] = *frame.TransparentIndex;
    }
    // Empty comments are removed before the version test, so they alone do not force "89a".
    std::erase_if(frame.Extensions,
                  [](const TGifExtension& e) { return e.Kind == TGifExtension::Comment && e.Data.empty(); });
    if (!frame.Extensions.empty()) Version_ = 2;
    // The present screen size is the lower bound, so the screen only grows: with width 100, a
    // frame at 30 of width 50 leaves it, and one at 80 makes it 130.
    ScreenWidth_ = static_cast<std::uint16_t>(std::clamp<std::int32_t>(frame.Position.X + frame.Item->Width, ScreenWidth_, 65535));
    ScreenHeight_ = static_cast<std::uint16_t>(std::clamp<std::int32_t>(frame.Position.Y + frame.Item->Height, ScreenHeight_, 65535));
  }
}

void TGIFImage::SaveToStream(TMemory& m) {
  // Must come first, because the version, screen size and global table it settles are written
  // ahead of the frames.
  EncodeFrames();
  m.AppendBytes("GIF", 3);
  if (Version_ == 0)
    m.AppendBytes("\0\0\0", 3);
  else
    m.AppendBytes(Version_ == 1 ? "87a" : "89a", 3);
  WriteWord(m, ScreenWidth_);
  WriteWord(m, ScreenHeight_);
  const std::vector<TColor>& global = Header_->GlobalTable;
  std::uint8_t packed = 0, background = 0;
  if (!global.empty()) {
    const int bits = BitsFor(global.size());
    // The bits less one go into both the resolution and the size field: 16 colours give 0x80 +
    // 0x30 + 3 = 0xB3.
    packed = static_cast<std::uint8_t>(0x80 + (bits - 1) * 16 + (bits - 1));
    if (BackgroundColor_) {
      const auto at = std::find(global.begin(), global.end(), *BackgroundColor_);
      if (at != global.end()) background = static_cast<std::uint8_t>(at - global.begin());
    }
  }
  m.AppendByte(packed);
  m.AppendByte(background);
  m.AppendByte(Header_->Aspect);
  WriteTable(m, global);
  for (const TGifFrame& frame : Frames_) {
    for (const TGifExtension& e : frame.Extensions) {
      m.AppendByte('!');
      // Indexed by TGifExtension::TKind, so the labels must keep the order of that enumeration.
      static constexpr std::uint8_t kLabels[4] = {0xF9, 0x01, 0xFF, 0xFE};
      m.AppendByte(kLabels[e.Kind]);
      m.AppendBytes(e.Raw.data(), static_cast<std::int32_t>(e.Raw.size()));
      // A graphic control's Raw already ends with its terminator, so sub-blocks are written only
      // for the other kinds.
      if (e.Kind != TGifExtension::GraphicControl) WriteBlocks(m, e.Data);
    }
    const TGifItem& item = *frame.Item;
    m.AppendByte(',');
    WriteWord(m, static_cast<std::uint32_t>(frame.Position.X));
    WriteWord(m, static_cast<std::uint32_t>(frame.Position.Y));
    WriteWord(m, static_cast<std::uint32_t>(item.Width));
    WriteWord(m, static_cast<std::uint32_t>(item.Height));
    std::uint8_t framePacked = frame.Interlaced ? 0x40 : 0;
    if (frame.HasLocalTable) framePacked = static_cast<std::uint8_t>(framePacked | 0x80 | (BitsFor(item.ColorTable.size()) - 1));
    m.AppendByte(framePacked);
    if (frame.HasLocalTable) WriteTable(m, item.ColorTable);
    // The stream already contains the code size byte, the block lengths and the terminator.
    m.AppendBytes(item.CodeStream.data(), static_cast<std::int32_t>(item.CodeStream.size()));
  }
  m.AppendByte(';');
}

void RegisterGifPictureClass(TPictureRegistry& registry) {
  registry.Register("gif", "TGIFImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TGIFImage>()); });
}

}  // namespace tavelmir
