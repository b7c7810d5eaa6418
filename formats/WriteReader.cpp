// Windows Write files: a 128-byte header page, the text from offset 128, then
// pages of character and paragraph properties and the font table. Every page,
// property and picture reference is checked against the file's bytes.

#include "formats/WriteReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/layout/RunFontSize.h"
#include "foundation/Memory.h"
#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr int32_t kPage = 128;
// The tab stops start at byte 22 of the 78-byte paragraph block and take four bytes each, so 22 +
// 4 * 14 = 78 and the loop in StepParagraph stays inside the block.
constexpr int kMaxTabs = 14;
constexpr size_t kMaxFontName = 33;

// Walks the property pages of one kind: one FOD after the other.
struct TPropertyCursor {
  int64_t FirstPage = 0;
  // -1 means no page has been entered yet; the first Step then goes to FirstPage.
  int64_t Page = -1;
  int32_t Fod = 0;
  // Reset to -2 on each new page. A 16-bit bfprop cannot equal it, so the first FOD of a page
  // loads its properties.
  int32_t LastBfprop = -2;
  // File offset where the current properties stop applying; the byte at FcLim belongs to the next
  // FOD.
  uint32_t FcLim = 0;
};

class TWriteReader {
 public:
  // The bytes are borrowed, not copied, so they must outlive the reader.
  TWriteReader(const uint8_t* data, size_t size, TWordContent& content)
      : data_(data), size_(size), content_(content) {}
  void Read();

 private:
  [[noreturn]] void Damaged(const char* what) const { throw EWriteFormatError(what); }
  uint16_t Word(size_t at) const {
    if (at + 2 > size_) Damaged("a value lies outside the file");
    return ReadWordLE(data_ + at);
  }
  uint32_t Long(size_t at) const {
    if (at + 4 > size_) Damaged("a value lies outside the file");
    return static_cast<uint32_t>(ReadIntegerLE(data_ + at));
  }
  void ReadFonts(uint32_t pnFfntb);
  // Steps to the next FOD; true when the properties changed, with their bytes in `block`.
  bool Step(TPropertyCursor& cursor, uint8_t* block, size_t blockSize, const uint8_t* defaults);
  void StepParagraph();
  void StepCharacter();
  void ApplyCharacterRuns();
  void SkipSpecialParagraphs();
  void AddPicture(uint32_t at);
  void AppendCode(uint8_t code);
  void AppendCharDifferences();
  TWordParagraph& Current() { return content_.Paragraphs.back(); }

  const uint8_t* data_;
  size_t size_;
  TWordContent& content_;
  // File offset just past the text, counted from the start of the file like pos_ and FcLim.
  uint32_t fcMac_ = 0;
  // Maps a font number in the file to its index in content_, in table order.
  std::vector<int32_t> fonts_;
  TPropertyCursor parCursor_, charCursor_;
  TParFormat par_;
  TCharFormat char_;
  bool runningHead_ = false;
  bool picture_ = false;
  uint32_t pos_ = kPage;
};

// Stored properties may be shorter than six bytes; the bytes they leave out keep these values,
// such as size 24 in byte 2.
const uint8_t kDefaultChp[6] = {1, 0, 24, 0, 0, 0};

// One loop over the text bytes drives both property cursors: the character cursor is advanced as
// pos_ passes its limits, the paragraph cursor at paragraph ends and over skipped paragraphs.
void TWriteReader::Read() {
  fcMac_ = Long(14);
  const uint32_t pnPara = Word(18);
  const uint32_t pnFfntb = Word(28);
  const uint32_t pnMac = Word(96);
  // Keeps data_[pos_] inside the buffer for the whole loop. A limit of exactly 128 is an empty
  // text.
  if (fcMac_ < kPage || fcMac_ > size_) Damaged("the text ends outside the file");
  parCursor_.FirstPage = pnPara;
  // Character pages start at the first page boundary at or after the end of the text: an end at
  // 300 gives (300 + 127) / 128 = page 3, while an end at 256 gives page 2.
  charCursor_.FirstPage = (fcMac_ + kPage - 1) / kPage;
  content_ = TWordContent{};
  content_.FormatNumber = 3;
  // Current() takes the last paragraph, so one has to exist before anything is appended.
  content_.Paragraphs.emplace_back();
  content_.Sections.emplace_back();
  content_.Sections.back().Props = WordSectionDefaults();
  // Comes before StepCharacter, which translates font numbers through fonts_. Equal page numbers
  // mean that there is no font table.
  if (pnFfntb < pnMac) ReadFonts(pnFfntb);
  par_ = FormatDefaults().Par;
  char_ = FormatDefaults().Char;

  pos_ = kPage;
  // Both cursors must stand on their first run before the text is read, because the very first
  // paragraph may already be a running head or a picture.
  StepParagraph();
  StepCharacter();
  SkipSpecialParagraphs();
  AppendCharDifferences();
  while (pos_ < fcMac_) {
    const uint8_t c = data_[pos_];
    if (c == 9 || c == 12) {
      AppendCode(c == 9 ? tcTab : tcPageBreak);
      ++pos_;
    } else if (c == 13) {
      // Counted before the end code is appended, so paragraph ends are left out, while tabs, page
      // breaks and pictures are included.
      content_.CharCount += static_cast<int64_t>(Current().Text.size());
      AppendCode(tcParagraphEnd);
      // Must be stored before the paragraph cursor moves: par_ still describes the paragraph that
      // ends here.
      Current().Format = par_;
      content_.Paragraphs.emplace_back();
      pos_ += 2;  // the line feed after the carriage return
      while (parCursor_.FcLim <= pos_ && parCursor_.FcLim < fcMac_) StepParagraph();
      SkipSpecialParagraphs();
      AppendCharDifferences();
    } else if (c >= 32) {
      // Text is copied up to the end of the character run, so that a format change lands at the
      // right offset. With pos_ 200 and FcLim 210 at most bytes 200 to 209 are taken. The pos_ + 1
      // guarantees progress when the limit is not ahead of pos_.
      const uint32_t limit = std::min(fcMac_, std::max(charCursor_.FcLim, pos_ + 1));
      uint32_t end = pos_ + 1;
      while (end < limit && data_[end] >= 32) ++end;
      Current().Text.append(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
      pos_ = end;
    } else {
      // Other control bytes are dropped from the text.
      ++pos_;
    }
    ApplyCharacterRuns();
  }
  // The last paragraph has no carriage return of its own; after a final one it is an empty
  // paragraph.
  Current().Format = par_;
  content_.PartSizes[0] = static_cast<int32_t>(content_.Paragraphs.size());
}

// An entry is a length word, a family byte and a zero-ended name. A length of 0 ends the table,
// and 0xFFFF continues it on the next page. A table that runs out of the file ends the reading
// quietly, without an error.
void TWriteReader::ReadFonts(uint32_t pnFfntb) {
  size_t at = static_cast<size_t>(pnFfntb) * kPage;
  if (at + 2 > size_) return;
  at += 2;  // the count: the entries end themselves
  while (at + 2 <= size_) {
    const uint16_t cb = ReadWordLE(data_ + at);
    if (cb == 0) break;
    if (cb == 0xFFFF) {
      // Rounds up to the next page start: 400 becomes (3 + 1) * 128 = 512.
      at = (at / kPage + 1) * kPage;
      continue;
    }
    const size_t end = std::min(size_, at + 2 + cb);
    const uint8_t family = at + 2 < end ? data_[at + 2] : 0;
    size_t n = 0;
    const size_t nameAt = at + 3;
    while (nameAt + n < end && data_[nameAt + n] != 0 && n < kMaxFontName) ++n;
    // If the file ends right after the length word, nameAt is one past end; the clamp keeps the
    // pointer within the data and n is 0.
    const std::string name =
        CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(data_ + std::min(nameAt, end)), n), 1252);
    int32_t index = content_.IndexOfFontName(name);
    if (index < 0) index = content_.RegisterFont(name, kAnsiCharset, family);
    // Added even when the name was already registered, so that positions keep matching the file's
    // font numbers.
    fonts_.push_back(index);
    at += 2 + static_cast<size_t>(cb);
  }
}

// FcLim moves on with each call, but `block` is written only when true is returned. After false
// the caller keeps the format it already has.
bool TWriteReader::Step(TPropertyCursor& c, uint8_t* block, size_t blockSize, const uint8_t* defaults) {
  if (c.Page < 0) {
    c.Page = c.FirstPage;
    c.Fod = 0;
    c.LastBfprop = -2;
  } else {
    const size_t old = static_cast<size_t>(c.Page) * kPage;
    if (old + kPage > size_) Damaged("a property page lies outside the file");
    // Byte 127 of a page holds its FOD count; past the last FOD the cursor moves to the next page.
    // LastBfprop is reset there, since offsets count within one page and an equal number would
    // mean other bytes.
    if (c.Fod + 1 >= data_[old + 127]) {
      ++c.Page;
      c.Fod = 0;
      c.LastBfprop = -2;
    } else {
      ++c.Fod;
    }
  }
  const size_t page = static_cast<size_t>(c.Page) * kPage;
  if (page + kPage > size_) Damaged("a property page lies outside the file");
  const int32_t cfod = data_[page + 127];
  // The FOD array must end before the count byte, which allows 20 FODs (4 + 120 = 124) but not 21
  // (130).
  if (cfod == 0 || c.Fod >= cfod || 4 + 6 * cfod > 127) Damaged("a property page is damaged");
  const size_t fod = page + 4 + 6 * static_cast<size_t>(c.Fod);
  c.FcLim = static_cast<uint32_t>(ReadIntegerLE(data_ + fod));
  const uint16_t bfprop = ReadWordLE(data_ + fod + 4);
  if (bfprop == c.LastBfprop) return false;
  c.LastBfprop = bfprop;
  // The defaults go in first and the stored bytes over them, so a short property leaves the rest
  // at default; 0xFFFF means defaults alone.
  std::copy(defaults, defaults + blockSize, block);
  if (bfprop != 0xFFFF) {
    // bfprop counts from the FOD array, four bytes into the page.
    const size_t fprop = page + 4 + bfprop;
    if (fprop >= page + 127) Damaged("a property lies outside its page");
    const size_t cch = data_[fprop];
    if (fprop + 1 + cch > page + 127) Damaged("a property lies outside its page");
    // A property longer than the block is cut to the block's size.
    std::copy(data_ + fprop + 1, data_ + fprop + 1 + std::min(cch, blockSize), block);
  }
  return true;
}

void TWriteReader::StepParagraph() {
  uint8_t defaults[78] = {};
  defaults[0] = 61;
  defaults[2] = 30;
  // Low byte of the line spacing word at offset 10, giving 240 when the property is too short to
  // hold one.
  defaults[10] = 240;
  uint8_t pap[78];
  if (!Step(parCursor_, pap, sizeof pap, defaults)) return;
  // Indents and spacing are signed: 0xFF38 is read as -200.
  auto s16 = [&](int at) { return static_cast<int32_t>(static_cast<int16_t>(ReadWordLE(pap + at))); };
  TParFormat f = FormatDefaults().Par;
  f[psAlignment] = pap[1] & 3;
  f[psRightIndent] = s16(4);
  f[psLeftIndent] = s16(6);
  f[psFirstIndent] = s16(8);
  f[psLineSpacing] = s16(10);
  f[psLineMultiple] = 1;
  // A position of 0 ends the list; if the first is 0, the default tab table stays.
  if (ReadWordLE(pap + 22) != 0) {
    std::vector<TWordTabStop> tabs;
    for (int i = 0; i < kMaxTabs; ++i) {
      const int32_t position = ReadWordLE(pap + 22 + 4 * i);
      if (position == 0) break;
      tabs.push_back(PackWordTabStop(position, (pap[24 + 4 * i] & 7) ? 3 : 0, 0));
    }
    std::sort(tabs.begin(), tabs.end(),
              [](TWordTabStop a, TWordTabStop b) { return WordTabStopPosition(a) < WordTabStopPosition(b); });
    f[psTabTable] = content_.RegisterTabTable(tabs);
  }
  par_ = f;
  // These flags describe the run the cursor stands on and are what SkipSpecialParagraphs acts on.
  runningHead_ = (pap[16] & 0x06) != 0;
  picture_ = (pap[16] & 0x10) != 0;
}

void TWriteReader::StepCharacter() {
  uint8_t chp[6];
  if (!Step(charCursor_, chp, sizeof chp, kDefaultChp)) return;
  TCharFormat f = FormatDefaults().Char;
  // Nine bits in two places: the low six above bold and italic in byte 1, the high three in byte
  // 4. Byte 1 = 0x0D and byte 4 = 1 give 3 + 64 = font 67, bold.
  const uint32_t font = ((chp[1] & 0xFCu) >> 2) | ((chp[4] & 7u) << 6);
  // A number beyond the font table, or a file without one, leaves the default font.
  if (font < fonts_.size()) f[csFont] = fonts_[font];
  if (IsStorableRunSize(chp[2])) f[csSize] = chp[2];
  f[csBold] = chp[1] & 1;
  f[csItalic] = (chp[1] >> 1) & 1;
  f[csUnderline] = chp[3] & 1;
  // The sign chooses the position: 12 gives 1, 0xF4 (-12) gives 2, and 0 gives 0.
  const int8_t vertical = static_cast<int8_t>(chp[5]);
  f[csVertical] = vertical > 0 ? 1 : vertical < 0 ? 2 : 0;
  char_ = f;
}

void TWriteReader::ApplyCharacterRuns() {
  // Nothing to do inside a run, and a run that reaches the end of the text has no successor to
  // step to.
  if (pos_ < charCursor_.FcLim || charCursor_.FcLim >= fcMac_) return;
  while (charCursor_.FcLim <= pos_ && charCursor_.FcLim < fcMac_) StepCharacter();
  TWordParagraph& p = Current();
  // All slots are written, including those back at their default, because an earlier item in this
  // paragraph may have set them.
  for (int i = kCharSlotCount - 1; i >= 0; --i)
    p.Items.push_back({static_cast<int32_t>(p.Text.size()), i, char_[i]});
}

// For the start of a paragraph, where slots that equal the default need no item.
void TWriteReader::AppendCharDifferences() {
  TWordParagraph& p = Current();
  const TCharFormat& d = FormatDefaults().Char;
  for (int i = 0; i < kCharSlotCount; ++i)
    if (char_[i] != d[i]) p.Items.push_back({static_cast<int32_t>(p.Text.size()), i, char_[i]});
}

// Jumps over consecutive running heads and pictures run by run, keeping both cursors in step with
// pos_.
void TWriteReader::SkipSpecialParagraphs() {
  while (pos_ < fcMac_ && (runningHead_ || picture_)) {
    if (picture_) AddPicture(pos_);
    // Without this check a limit at or before pos_ would repeat the same run forever.
    if (parCursor_.FcLim <= pos_) Damaged("a paragraph run does not advance");
    pos_ = std::min(parCursor_.FcLim, fcMac_);
    if (pos_ < fcMac_) StepParagraph();
    ApplyCharacterRuns();
  }
}

void TWriteReader::AddPicture(uint32_t at) {
  // Also makes the subtraction below valid: it cannot wrap once 40 bytes are known to be there.
  if (static_cast<size_t>(at) + 40 > size_) Damaged("a picture lies outside the file");
  const uint16_t mm = ReadWordLE(data_ + at);
  // These two kinds are passed over and leave no picture in the document.
  if (mm == 0xE3 || mm == 0xE4) return;
  const uint32_t cbSize = static_cast<uint32_t>(ReadIntegerLE(data_ + at + 32));
  if (cbSize > size_ - (static_cast<size_t>(at) + 40)) Damaged("a picture lies outside the file");
  TWordPicture picture;
  picture.Kind = wpkMetafile;
  picture.MapMode = mm & 0x0F;
  picture.ExtX = ReadWordLE(data_ + at + 2);
  picture.ExtY = ReadWordLE(data_ + at + 4);
  picture.WidthTwips = ReadWordLE(data_ + at + 10);
  picture.HeightTwips = ReadWordLE(data_ + at + 12);
  // Stored in tenths: 1000 becomes 100.
  picture.ScaleX = ReadWordLE(data_ + at + 36) / 10;
  picture.ScaleY = ReadWordLE(data_ + at + 38) / 10;
  picture.Data.assign(data_ + at + 40, data_ + at + 40 + cbSize);
  const int32_t index = static_cast<int32_t>(content_.Pictures.size());
  content_.Pictures.push_back(std::move(picture));
  // The picture paragraph is skipped: the picture lands in the paragraph after it.
  TWordParagraph& p = Current();
  // The item is added before the code character, so its offset is that of the character itself;
  // AppendCode keeps the same order.
  p.Items.push_back({static_cast<int32_t>(p.Text.size()), wiObject, index});
  p.Text += static_cast<char>(tcPicture);
}

void TWriteReader::AppendCode(uint8_t code) {
  TWordParagraph& p = Current();
  p.Items.push_back({static_cast<int32_t>(p.Text.size()), wiCode, code});
  p.Text += static_cast<char>(code);
}

}  // namespace

// Stricter than ReadWriteDocument: a page count of 0 at offset 96 is not taken for a Write file
// here.
bool IsWriteFile(const uint8_t* head, size_t size) {
  if (size < kPage) return false;
  const uint16_t ident = ReadWordLE(head);
  return (ident == 0xBE31 || ident == 0xBE32) && ReadWordLE(head + 4) == 0xAB00 && ReadWordLE(head + 96) != 0;
}

// `content` is replaced during reading, so after an exception it may hold part of the document.
void ReadWriteDocument(const uint8_t* data, size_t size, const std::string& displayName, TWordContent& content) {
  // The reader itself needs only the signature; a page count of 0 (as
  // Word for DOS leaves it) just means there is no font table to trust.
  if (size < kPage || (ReadWordLE(data) != 0xBE31 && ReadWordLE(data) != 0xBE32) || ReadWordLE(data + 4) != 0xAB00)
    throw EWriteFormatError("\"" + displayName + "\" is not a Windows Write document");
  try {
    TWriteReader(data, size, content).Read();
  } catch (const EWriteFormatError& e) {
    throw EWriteFormatError("Exception raised while opening document \"" + displayName + "\"||The file is damaged: " +
                            e.what());
  }
}

void ReadWriteFile(const std::string& fileName, TWordContent& content) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const EFileError&) {
    throw EWriteFormatError("The document \"" + fileName + "\" cannot be opened");
  }
  ReadWriteDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fileName, content);
}

}  // namespace tavelmir
