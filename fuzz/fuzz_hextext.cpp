// Hexadecimal text decoding over hostile input: the one-shot decoder, the
// piecewise decoder fed in uneven pieces, and the in-place escape decoder.
// Each must stay inside its buffers, make progress and agree with the others.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/rtf/HexText.h"

using namespace tavelmir;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is copied so that reading one byte past it is caught.
  std::vector<char> text(data, data + size);
  const char* begin = text.data();
  const char* end = begin + size;

  // One shot, with a destination that may be too small.
  const size_t room = size == 0 ? 0 : data[0] % 8 + size / 3;
  std::vector<uint8_t> whole(room);
  const char* cursor = begin;
  const size_t written = DecodeHexText(cursor, end, whole.data(), room);
  Check(written <= room && cursor >= begin && cursor <= end);

  // Piecewise, the way a reader refills its buffer: pieces of 1-7 bytes,
  // a small destination, and a stop byte ends the data.
  std::vector<uint8_t> pieces(size / 2 + 1);
  THexTextDecoder decoder;
  size_t total = 0;
  const char* p = begin;
  size_t step = 0;
  while (p < end) {
    const char* pieceEnd = p + std::min<size_t>(static_cast<size_t>(end - p), step % 7 + 1);
    const size_t space = std::min<size_t>(pieces.size() - total, step % 5 + 1);
    const char* before = p;
    const THexDecodeResult r = decoder.Decode(p, pieceEnd, pieces.data() + total, space);
    Check(r.Written <= space && p >= before && p <= pieceEnd);
    total += r.Written;
    if (r.Stop == THexStop::OtherByte) break;
    Check(p > before || r.Stop == THexStop::DestinationFull);
    if (r.Stop == THexStop::DestinationFull) Check(r.Written == space);
    Check(r.Stop != THexStop::EndOfData || p == pieceEnd);
    ++step;
  }
  // When nothing stopped the one-shot decoder early, both read the same bytes.
  if (room >= size / 2 && cursor == end) {
    Check(total == written);
    Check(written == 0 || std::memcmp(pieces.data(), whole.data(), written) == 0);
  }

  // Escapes, decoded in place.
  std::vector<char> escapes(data, data + size);
  const THexEscapeResult e = DecodeHexEscapes(escapes.data(), escapes.size());
  Check(e.Consumed <= size && e.Written * 4 <= e.Consumed);
  return 0;
}
