// Windows Write files: a 128-byte header page, the text from offset 128, then
// pages of character and paragraph properties and the font table. Every page,
// property and picture reference is checked against the file's bytes; a file
// cut short is read as far as it goes. Running-head paragraphs become the
// header and the footer.

#include "formats/write/WriteReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/layout/RunFontSize.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr int32_t kPage = 128;
constexpr int kMaxTabs = 14;
constexpr size_t kMaxFontName = 33;

// Walks the property pages of one kind: one FOD after the other.
struct TPropertyCursor {
  int64_t FirstPage = 0;
  int64_t Page = -1;
  int32_t Fod = 0;
  int32_t LastBfprop = -2;
  uint32_t FcLim = 0;
};

class TWriteReader {
 public:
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
  // A property page past the end of a file cut short: the formats in force
  // last to the end. In a file of all its pages, such a page is damage.
  bool CutShort(TPropertyCursor& cursor) {
    if (!content_.EndedEarly) Damaged("a property page lies outside the file");
    cursor.FcLim = fcMac_;
    return false;
  }
  void StepParagraph();
  void StepCharacter();
  // Steps the character cursor to the read position; true when it moved.
  bool AdvanceCharacterCursor();
  void ApplyCharacterRuns();
  void SkipPictureParagraphs();
  void StartParagraph();
  void FileRunningHeads();
  int32_t AddPicture(uint32_t at);
  void AppendCode(uint8_t code);
  void AppendCharDifferences();
  TWordParagraph& Current() { return into_->back(); }

  const uint8_t* data_;
  size_t size_;
  TWordContent& content_;
  uint32_t fcMac_ = 0;
  std::vector<int32_t> fonts_;
  TPropertyCursor parCursor_, charCursor_;
  TParFormat par_;
  TCharFormat char_;
  bool runningHead_ = false;
  bool footer_ = false;      // a running head at the bottom of the page
  bool onFirstPage_ = false;  // a running head printed on the first page too
  bool headsOnFirstPage_ = false;
  bool picture_ = false;
  uint32_t pos_ = kPage;
  // Running-head paragraphs: the header's and the footer's.
  std::vector<TWordParagraph> heads_[2];
  // Where the paragraph being read goes: the main text or a running head.
  std::vector<TWordParagraph>* into_ = nullptr;
  // Pictures of the picture paragraphs before the next paragraph, which holds them.
  std::vector<int32_t> pendingPictures_;
};

const uint8_t kDefaultChp[6] = {1, 0, 24, 0, 0, 0};

void TWriteReader::Read() {
  fcMac_ = Long(14);
  const uint32_t pnPara = Word(18);
  const uint32_t pnFfntb = Word(28);
  const uint32_t pnMac = Word(96);
  if (fcMac_ < kPage) Damaged("the text ends outside the file");
  content_ = TWordContent{};
  // A file cut short: the text it still holds is read, in the formats whose
  // pages are there, and the loader says the file ended early.
  if (fcMac_ > size_ || static_cast<uint64_t>(pnMac) * kPage > size_) content_.EndedEarly = true;
  fcMac_ = std::min<uint32_t>(fcMac_, static_cast<uint32_t>(std::min<size_t>(size_, UINT32_MAX)));
  parCursor_.FirstPage = pnPara;
  charCursor_.FirstPage = (Long(14) + kPage - 1) / kPage;
  content_.FormatNumber = 3;
  content_.Sections.emplace_back();
  content_.Sections.back().Props = WordSectionDefaults();
  if (pnFfntb < pnMac) ReadFonts(pnFfntb);
  par_ = FormatDefaults().Par;
  char_ = FormatDefaults().Char;

  pos_ = kPage;
  StepParagraph();
  StepCharacter();
  SkipPictureParagraphs();
  StartParagraph();
  AppendCharDifferences();
  while (pos_ < fcMac_) {
    const uint8_t c = data_[pos_];
    if (c == 9 || c == 12) {
      AppendCode(c == 9 ? tcTab : tcPageBreak);
      ++pos_;
    } else if (c == 13) {
      content_.CharCount += static_cast<int64_t>(Current().Text.size());
      AppendCode(tcParagraphEnd);
      Current().Format = par_;
      pos_ += 2;  // the line feed after the carriage return
      while (parCursor_.FcLim <= pos_ && parCursor_.FcLim < fcMac_) StepParagraph();
      SkipPictureParagraphs();
      StartParagraph();
      AppendCharDifferences();
    } else if (c >= 32) {
      const uint32_t limit = std::min(fcMac_, std::max(charCursor_.FcLim, pos_ + 1));
      uint32_t end = pos_ + 1;
      while (end < limit && data_[end] >= 32) ++end;
      Current().Text.append(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
      pos_ = end;
    } else {
      ++pos_;
    }
    ApplyCharacterRuns();
  }
  Current().Format = par_;
  FileRunningHeads();
}

// The next paragraph goes to the main text or to the running head its
// properties name, and takes the pictures of the picture paragraphs before it.
void TWriteReader::StartParagraph() {
  into_ = runningHead_ && pos_ < fcMac_ ? &heads_[footer_ ? 1 : 0] : &content_.Paragraphs;
  if (runningHead_ && pos_ < fcMac_) headsOnFirstPage_ |= onFirstPage_;
  into_->emplace_back();
  TWordParagraph& p = Current();
  for (const int32_t index : pendingPictures_) {
    p.Items.push_back({static_cast<int32_t>(p.Text.size()), wiObject, index});
    p.Text += static_cast<char>(tcPicture);
  }
  pendingPictures_.clear();
}

// After the main text: the running heads as the header and footer stories of
// the only section (the loader's part 3), each enclosed in its story field.
void TWriteReader::FileRunningHeads() {
  std::vector<TWordParagraph>& main = content_.Paragraphs;
  if (main.empty()) main.emplace_back();
  content_.PartSizes[0] = static_cast<int32_t>(main.size());
  int32_t headParagraphs = 0;
  for (int kind = 0; kind < 2; ++kind) {
    std::vector<TWordParagraph>& story = heads_[kind];
    // A head paragraph the file ends in (without its mark) is dropped when empty, else ended.
    if (!story.empty() && story.back().Text.empty()) story.pop_back();
    if (story.empty()) continue;
    if (story.back().Text.back() != static_cast<char>(tcParagraphEnd)) {
      TWordParagraph& last = story.back();
      last.Items.push_back({static_cast<int32_t>(last.Text.size()), wiCode, tcParagraphEnd});
      last.Text += static_cast<char>(tcParagraphEnd);
    }
    TWordField field;
    field.Kind = wfHeaderFooter;
    field.Section = 0;
    field.HeaderKind = kind == 0 ? hfHeader : hfFooter;
    field.Begun = field.Ended = true;
    const auto index = static_cast<int32_t>(content_.Fields.size());
    content_.Fields.push_back(field);
    content_.Sections[0].HeaderFields[static_cast<size_t>(field.HeaderKind)] = index;
    story.front().Items.insert(story.front().Items.begin(), {0, wiFieldBegin, index});
    story.back().Items.push_back({static_cast<int32_t>(story.back().Text.size()), wiFieldEnd, index});
    headParagraphs += static_cast<int32_t>(story.size());
    main.insert(main.end(), std::make_move_iterator(story.begin()), std::make_move_iterator(story.end()));
  }
  content_.PartSizes[3] = headParagraphs;
  // Heads not meant for the first page leave it without: a first-page header
  // and footer of their own, which stay empty.
  if (headParagraphs > 0 && !headsOnFirstPage_) content_.Sections[0].Props[wsTitlePage] = 1;
}

void TWriteReader::ReadFonts(uint32_t pnFfntb) {
  size_t at = static_cast<size_t>(pnFfntb) * kPage;
  if (at + 2 > size_) return;
  at += 2;  // the count: the entries end themselves
  while (at + 2 <= size_) {
    const uint16_t cb = ReadWordLE(data_ + at);
    if (cb == 0) break;
    if (cb == 0xFFFF) {
      at = (at / kPage + 1) * kPage;
      continue;
    }
    const size_t end = std::min(size_, at + 2 + cb);
    const uint8_t family = at + 2 < end ? data_[at + 2] : 0;
    size_t n = 0;
    const size_t nameAt = at + 3;
    while (nameAt + n < end && data_[nameAt + n] != 0 && n < kMaxFontName) ++n;
    const std::string name =
        CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(data_ + std::min(nameAt, end)), n), 1252);
    int32_t index = content_.IndexOfFontName(name);
    if (index < 0) index = content_.RegisterFont(name, kAnsiCharset, family);
    fonts_.push_back(index);
    at += 2 + static_cast<size_t>(cb);
  }
}

bool TWriteReader::Step(TPropertyCursor& c, uint8_t* block, size_t blockSize, const uint8_t* defaults) {
  if (c.Page < 0) {
    c.Page = c.FirstPage;
    c.Fod = 0;
    c.LastBfprop = -2;
  } else {
    const size_t old = static_cast<size_t>(c.Page) * kPage;
    if (old + kPage > size_) return CutShort(c);
    if (c.Fod + 1 >= data_[old + 127]) {
      ++c.Page;
      c.Fod = 0;
      c.LastBfprop = -2;
    } else {
      ++c.Fod;
    }
  }
  const size_t page = static_cast<size_t>(c.Page) * kPage;
  if (page + kPage > size_) return CutShort(c);
  const int32_t cfod = data_[page + 127];
  if (cfod == 0 || c.Fod >= cfod || 4 + 6 * cfod > 127) Damaged("a property page is damaged");
  const size_t fod = page + 4 + 6 * static_cast<size_t>(c.Fod);
  c.FcLim = static_cast<uint32_t>(ReadIntegerLE(data_ + fod));
  const uint16_t bfprop = ReadWordLE(data_ + fod + 4);
  if (bfprop == c.LastBfprop) return false;
  c.LastBfprop = bfprop;
  std::copy(defaults, defaults + blockSize, block);
  if (bfprop != 0xFFFF) {
    // bfprop counts from the FOD array, four bytes into the page.
    const size_t fprop = page + 4 + bfprop;
    if (fprop >= page + 127) Damaged("a property lies outside its page");
    const size_t cch = data_[fprop];
    if (fprop + 1 + cch > page + 127) Damaged("a property lies outside its page");
    std::copy(data_ + fprop + 1, data_ + fprop + 1 + std::min(cch, blockSize), block);
  }
  return true;
}

void TWriteReader::StepParagraph() {
  uint8_t defaults[78] = {};
  defaults[0] = 61;
  defaults[2] = 30;
  defaults[10] = 240;
  uint8_t pap[78];
  if (!Step(parCursor_, pap, sizeof pap, defaults)) return;
  auto s16 = [&](int at) { return static_cast<int32_t>(static_cast<int16_t>(ReadWordLE(pap + at))); };
  TParFormat f = FormatDefaults().Par;
  f[psAlignment] = pap[1] & 3;
  f[psRightIndent] = s16(4);
  f[psLeftIndent] = s16(6);
  f[psFirstIndent] = s16(8);
  f[psLineSpacing] = s16(10);
  f[psLineMultiple] = 1;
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
  // rhc: bits 1-2 a running head, bit 0 at the bottom, bit 3 on the first page too.
  runningHead_ = (pap[16] & 0x06) != 0;
  footer_ = (pap[16] & 0x01) != 0;
  onFirstPage_ = (pap[16] & 0x08) != 0;
  picture_ = (pap[16] & 0x10) != 0;
}

void TWriteReader::StepCharacter() {
  uint8_t chp[6];
  if (!Step(charCursor_, chp, sizeof chp, kDefaultChp)) return;
  TCharFormat f = FormatDefaults().Char;
  const uint32_t font = ((chp[1] & 0xFCu) >> 2) | ((chp[4] & 7u) << 6);
  if (font < fonts_.size()) f[csFont] = fonts_[font];
  if (IsStorableRunSize(chp[2])) f[csSize] = chp[2];
  f[csBold] = chp[1] & 1;
  f[csItalic] = (chp[1] >> 1) & 1;
  f[csUnderline] = chp[3] & 1;
  const int8_t vertical = static_cast<int8_t>(chp[5]);
  f[csVertical] = vertical > 0 ? 1 : vertical < 0 ? 2 : 0;
  char_ = f;
}

bool TWriteReader::AdvanceCharacterCursor() {
  if (pos_ < charCursor_.FcLim || charCursor_.FcLim >= fcMac_) return false;
  while (charCursor_.FcLim <= pos_ && charCursor_.FcLim < fcMac_) StepCharacter();
  return true;
}

void TWriteReader::ApplyCharacterRuns() {
  if (!AdvanceCharacterCursor()) return;
  TWordParagraph& p = Current();
  for (int i = kCharSlotCount - 1; i >= 0; --i)
    p.Items.push_back({static_cast<int32_t>(p.Text.size()), i, char_[i]});
}

void TWriteReader::AppendCharDifferences() {
  TWordParagraph& p = Current();
  const TCharFormat& d = FormatDefaults().Char;
  for (int i = 0; i < kCharSlotCount; ++i)
    if (char_[i] != d[i]) p.Items.push_back({static_cast<int32_t>(p.Text.size()), i, char_[i]});
}

void TWriteReader::SkipPictureParagraphs() {
  while (pos_ < fcMac_ && picture_) {
    if (const int32_t index = AddPicture(pos_); index >= 0) pendingPictures_.push_back(index);
    if (parCursor_.FcLim <= pos_) Damaged("a paragraph run does not advance");
    pos_ = std::min(parCursor_.FcLim, fcMac_);
    if (pos_ < fcMac_) StepParagraph();
    // The paragraph after the pictures starts with the formats then in force.
    AdvanceCharacterCursor();
  }
}

int32_t TWriteReader::AddPicture(uint32_t at) {
  if (static_cast<size_t>(at) + 40 > size_) Damaged("a picture lies outside the file");
  const uint16_t mm = ReadWordLE(data_ + at);
  if (mm == 0xE3 || mm == 0xE4) return -1;
  const uint32_t cbSize = static_cast<uint32_t>(ReadIntegerLE(data_ + at + 32));
  if (cbSize > size_ - (static_cast<size_t>(at) + 40)) Damaged("a picture lies outside the file");
  TWordPicture picture;
  picture.Kind = wpkMetafile;
  picture.MapMode = mm & 0x0F;
  picture.ExtX = ReadWordLE(data_ + at + 2);
  picture.ExtY = ReadWordLE(data_ + at + 4);
  picture.WidthTwips = ReadWordLE(data_ + at + 10);
  picture.HeightTwips = ReadWordLE(data_ + at + 12);
  picture.ScaleX = ReadWordLE(data_ + at + 36) / 10;
  picture.ScaleY = ReadWordLE(data_ + at + 38) / 10;
  picture.Data.assign(data_ + at + 40, data_ + at + 40 + cbSize);
  const int32_t index = static_cast<int32_t>(content_.Pictures.size());
  content_.Pictures.push_back(std::move(picture));
  // The picture paragraph is skipped: the picture lands in the paragraph after it.
  return index;
}

void TWriteReader::AppendCode(uint8_t code) {
  TWordParagraph& p = Current();
  p.Items.push_back({static_cast<int32_t>(p.Text.size()), wiCode, code});
  p.Text += static_cast<char>(code);
}

}  // namespace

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
