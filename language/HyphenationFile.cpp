/*
 * Reads and builds the hyphenation data in memory. When reading, the last four bytes give the
 * index size, the index locates each language's stream, and that stream is inflated and then
 * decoded into patterns, words and masks. Building runs the same steps backwards, so front coding,
 * mask width and index layout must change on both sides together. Data that breaks the format
 * raises EHyphenationData.
 */
#include "language/HyphenationFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tavelmir {

namespace {

// Checks no bounds, so the caller must know that count bytes stand at `at`. The highest byte is
// read first: bytes 34 12 with count 2 give 0x1234.
uint32_t ReadLe(std::string_view bytes, size_t at, int32_t count) {
  uint32_t value = 0;
  for (int32_t i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void AppendLe(std::string& out, uint32_t value, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Lines end with CR, LF or CR LF; empty lines carry nothing.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // One step past the end closes a last line that has no line end.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

// One length-prefixed part at `at`, which moves behind it.
std::string_view TakePart(std::string_view data, size_t& at, const char* what) {
  // `at` never passes the end of the data, so this subtraction cannot wrap. The length is compared
  // with what is left, as adding it to `at` could overflow.
  if (data.size() - at < 4) throw EHyphenationData(std::string("the ") + what + " have no length");
  const uint32_t length = ReadLe(data, at, 4);
  at += 4;
  if (length > data.size() - at) throw EHyphenationData(std::string("the ") + what + " run past the data");
  std::string_view part = data.substr(at, length);
  at += length;
  return part;
}

}  // namespace

// Decoder and encoder both size masks by this, so a change alters the file format. An 11-letter
// word takes 2 bytes.
int32_t HyphenationMaskBytes(size_t wordLength) {
  if (wordLength <= 8) return 1;
  if (wordLength <= 16) return 2;
  if (wordLength <= 24) return 3;
  return 4;
}

int64_t HyphenationIndexBytes(std::string_view lastFour, int64_t fileSize) {
  if (fileSize < 8 || lastFour.size() != 4) throw EHyphenationData("the file has no index");
  const int64_t n = ReadLe(lastFour, 0, 4);
  // A record takes 12 bytes, and the magic number and the size field take 8 more. For two
  // languages n is 24 and the result 28.
  if (n % 12 != 0 || n > fileSize - 8) throw EHyphenationData("the index size lies");
  return n + 4;
}

std::vector<THyphenationIndexEntry> ParseHyphenationIndex(std::string_view tail, int64_t fileSize) {
  const int64_t total = HyphenationIndexBytes(tail.size() >= 4 ? tail.substr(tail.size() - 4) : tail, fileSize);
  if (static_cast<int64_t>(tail.size()) < total) throw EHyphenationData("the index is cut short");
  const std::string_view index = tail.substr(tail.size() - static_cast<size_t>(total), static_cast<size_t>(total - 4));
  const int64_t streamsEnd = fileSize - total;
  std::vector<THyphenationIndexEntry> entries;
  for (size_t at = 0; at + 12 <= index.size(); at += 12) {
    THyphenationIndexEntry entry;
    entry.Language = static_cast<int32_t>(ReadLe(index, at, 4));
    entry.Offset = static_cast<int32_t>(ReadLe(index, at + 4, 4));
    entry.Size = static_cast<int32_t>(ReadLe(index, at + 8, 4));
    // Values above 2^31 - 1 turn negative in the casts and are refused here. Offsets below 4 would
    // fall in the magic number. Subtracting the offset avoids the overflow that adding the size
    // could bring.
    if (entry.Size < 0 || entry.Offset < 4 || entry.Offset > streamsEnd || entry.Size > streamsEnd - entry.Offset)
      throw EHyphenationData("an index record points outside the file");
    entries.push_back(entry);
  }
  return entries;
}

std::string InflateHyphenationStream(std::string_view compressed) {
  if (static_cast<int64_t>(compressed.size()) > kMaxHyphenationStream)
    throw EHyphenationData("the language block is larger than any the format holds");
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EHyphenationData("the inflater cannot start");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - z.avail_out);
    // Checked after each buffer, so out passes the limit by at most 16384 bytes. The error status
    // also refuses a stream that ended in this very round.
    if (static_cast<int64_t>(out.size()) > kMaxHyphenationInflated) {
      status = Z_MEM_ERROR;
      break;
    }
    // No input left and no output made: the stream is cut short.
    if (status == Z_OK && z.avail_in == 0 && z.avail_out == sizeof buffer) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) throw EHyphenationData("the language block does not inflate");
  return out;
}

THyphenationBlock DecodeHyphenationBlock(std::string_view inflated) {
  size_t at = 0;
  const std::string_view patterns = TakePart(inflated, at, "patterns");
  const std::string_view words = TakePart(inflated, at, "words");
  // The masks' length field is not needed: each word's length sizes its mask.
  if (inflated.size() - at < 4) throw EHyphenationData("the masks have no length");
  at += 4;
  THyphenationBlock block;
  for (std::string_view line : SplitLines(patterns)) block.Patterns.emplace_back(line);
  std::string previous;
  for (std::string_view line : SplitLines(words)) {
    THyphenationWord word;
    // A first byte below 'Z' is a count from '0' of the letters kept from the previous word: after
    // "hyphen", the line "6ation" gives "hyphenation". It is read unsigned so that accented
    // letters are not taken for counts. SplitLines drops empty lines, so line[0] exists.
    const auto first = static_cast<uint8_t>(line[0]);
    if (first < 'Z') {
      if (first < '0' || static_cast<size_t>(first - '0') > previous.size())
        throw EHyphenationData("a front-coded word takes more than the word before it has");
      word.Word = previous.substr(0, first - '0');
      word.Word.append(line.substr(1));
    } else {
      word.Word = line;
    }
    // Masks follow each other in word order without separators, so a wrong width here would shift
    // the later ones.
    const int32_t bytes = HyphenationMaskBytes(word.Word.size());
    if (inflated.size() - at < static_cast<size_t>(bytes)) throw EHyphenationData("the masks run out before the words");
    word.Mask = ReadLe(inflated, at, bytes);
    at += static_cast<size_t>(bytes);
    previous = word.Word;
    block.Words.push_back(std::move(word));
  }
  return block;
}

std::string EncodeHyphenationBlock(const THyphenationBlock& block) {
  std::string patterns;
  for (const std::string& p : block.Patterns) patterns += p + "\r\n";
  std::string words;
  std::string masks;
  std::string previous;
  for (const THyphenationWord& w : block.Words) {
    size_t common = 0;
    // The count stops at 41, since '0' + 41 is 'Y', the last byte the decoder takes as a count.
    const size_t limit = std::min<size_t>({previous.size(), w.Word.size(), 'Z' - '0' - 1});
    while (common < limit && previous[common] == w.Word[common]) ++common;
    // A word written whole must not start like a count.
    if (common == 0 && !w.Word.empty() && static_cast<uint8_t>(w.Word[0]) < 'Z')
      throw EHyphenationData("the word \"" + w.Word + "\" cannot be front-coded");
    if (common > 0)
      words += static_cast<char>('0' + common) + w.Word.substr(common);
    else
      words += w.Word;
    words += "\n";
    AppendLe(masks, w.Mask, HyphenationMaskBytes(w.Word.size()));
    previous = w.Word;
  }
  std::string out;
  for (const std::string* part : {&patterns, &words, &masks}) {
    AppendLe(out, static_cast<uint32_t>(part->size()), 4);
    out += *part;
  }
  return out;
}

std::string BuildHyphenationFile(const std::vector<std::pair<int32_t, THyphenationBlock>>& languages) {
  std::string file(reinterpret_cast<const char*>(kHyphenationMagic), 4);
  std::string index;
  for (const auto& [language, block] : languages) {
    const std::string plain = EncodeHyphenationBlock(block);
    // size goes in as the room for the worst case and comes back as the bytes used, hence the
    // resize.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                  static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
      throw EHyphenationData("the language block does not deflate");
    packed.resize(size);
    AppendLe(index, static_cast<uint32_t>(language), 4);
    // Taken before the stream is appended, so file.size() is its offset; the first language gets
    // 4.
    AppendLe(index, static_cast<uint32_t>(file.size()), 4);
    AppendLe(index, static_cast<uint32_t>(packed.size()), 4);
    file += packed;
  }
  file += index;
  // The size leaves out this field itself, which is why HyphenationIndexBytes adds 4.
  AppendLe(file, static_cast<uint32_t>(index.size()), 4);
  return file;
}

}  // namespace tavelmir
