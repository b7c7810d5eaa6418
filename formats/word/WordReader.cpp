// MS Word reader, structure: version decision, streams, FIB and DOP, string
// and position tables, the piece table, bin tables with their FKP pages and
// the run tracking by file position. Every offset and count taken from the
// file is checked against the buffer or stream it points into.

#include "formats/word/WordReader.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Memory.h"
#include "foundation/text/TextRoutinesCodePages.h"
#include "formats/word/WordReaderState.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Longest table the reader loads: far beyond any real document, and it keeps
// a damaged length from asking for gigabytes.
constexpr int32_t kMaxTableBytes = 64 * 1024 * 1024;

int32_t BufWord(const std::vector<uint8_t>& b, size_t at) { return at + 2 <= b.size() ? ReadWordLE(b.data() + at) : 0; }

std::string Latin1ToUtf8(const uint8_t* p, size_t n) {
  return CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(p), n), 1252);
}

std::string Utf16ToUtf8(const uint8_t* p, size_t chars) {
  std::string out;
  for (size_t i = 0; i < chars; ++i) {
    char32_t c = ReadWordLE(p + 2 * i);
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

// A character that HandleCharacter only appends: no code, control or
// character it turns into an in-text code.
bool IsPlainTextByte(uint8_t ch) { return ch >= 32 && ch != 150 && ch != 151 && ch != 160; }

}  // namespace

// ---- public helpers ----

TWordPlc::TWordPlc(const std::vector<uint8_t>* bytes, int32_t dataSize) : bytes_(bytes), dataSize_(dataSize) {
  const int64_t size = bytes ? static_cast<int64_t>(bytes->size()) : 0;
  count_ = size >= 4 ? static_cast<int32_t>((size - 4) / (4 + dataSize)) : 0;
}

int32_t TWordPlc::Position(int32_t i) const {
  if (i < 0 || i > count_ || count_ == 0) return 0;
  return ReadIntegerLE(bytes_->data() + 4 * static_cast<size_t>(i));
}

const uint8_t* TWordPlc::Data(int32_t i) const {
  if (i < 0 || i >= count_ || dataSize_ == 0) return nullptr;
  return bytes_->data() + 4 * (static_cast<size_t>(count_) + 1) + static_cast<size_t>(i) * dataSize_;
}

std::string ReadSttbString(const std::vector<uint8_t>& table, int32_t index, bool isWord97) {
  if (index < 0 || table.size() < 2) return {};
  const size_t size = table.size();
  if (isWord97 && ReadWordLE(table.data()) == 0xFFFF) {
    const int32_t count = BufWord(table, 2);
    const size_t extra = BufWord(table, 4);
    if (index >= count) return {};
    size_t at = 6;
    for (int32_t i = 0;; ++i) {
      if (at + 2 > size) return {};
      const size_t chars = ReadWordLE(table.data() + at);
      if (at + 2 + 2 * chars > size) return {};
      if (i == index) return Utf16ToUtf8(table.data() + at + 2, chars);
      at += 2 + 2 * chars + extra;
    }
  }
  size_t at = 2;
  size_t extra = 0;
  if (isWord97) {
    const int32_t count = BufWord(table, 0);
    if (index >= count) return {};
    extra = BufWord(table, 2);
    at = 4;
  }
  for (int32_t i = 0;; ++i) {
    if (at + 1 > size) return {};
    const size_t len = table[at];
    if (at + 1 + len > size) return {};
    if (i == index) return Latin1ToUtf8(table.data() + at + 1, len);
    at += 1 + len + extra;
  }
}

bool IsWordStorage(TStructuredStorage& storage) {
  std::unique_ptr<TStorageStream> doc = storage.OpenStream("WordDocument");
  if (!doc) return false;
  uint8_t head[4];
  if (doc->Read(head, 4) != 4) return false;
  const uint16_t ident = ReadWordLE(head);
  return (ident == kWord6Ident || ident == kWord97Ident) && ReadWordLE(head + 2) > 100;
}

void ReadMSWordDocument(TStructuredStorage& storage, const std::string& displayName, TWordContent& content) {
  TWordReader reader(storage, displayName, content);
  reader.Read();
}

void ReadMSWordFile(const std::string& fileName, TWordContent& content) {
  std::unique_ptr<TStructuredStorage> storage = OpenStructuredStorage(fileName);
  ReadMSWordDocument(*storage, fileName, content);
}

// ---- the reader ----

TWordReader::TWordReader(TStructuredStorage& storage, const std::string& displayName, TWordContent& content)
    : storage_(storage), displayName_(displayName), content_(content) {}

int32_t TWordReader::FibInt(int32_t offset) const {
  return offset >= 0 && offset + 4 <= static_cast<int32_t>(fib_.size()) ? ReadIntegerLE(fib_.data() + offset) : 0;
}
int32_t TWordReader::FibWord(int32_t offset) const {
  return offset >= 0 && offset + 2 <= static_cast<int32_t>(fib_.size()) ? ReadWordLE(fib_.data() + offset) : 0;
}

void TWordReader::LoadTableAt(std::vector<uint8_t>& buffer, int32_t fc, int32_t lcb, TStorageStream& stream) {
  buffer.clear();
  if (lcb <= 0) return;
  if (fc < 0 || lcb > kMaxTableBytes || static_cast<int64_t>(fc) + lcb > stream.Size())
    throw EWordFormatError("The document \"" + displayName_ + "\" is damaged: one of its tables lies outside the file");
  buffer.resize(static_cast<size_t>(lcb));
  stream.ReadAt(fc, buffer.data(), lcb);
}

void TWordReader::LoadWordTable(std::vector<uint8_t>& buffer, int32_t fibOffset) {
  if (fibOffset < 0) {
    buffer.clear();
    return;
  }
  LoadTableAt(buffer, Fc(fibOffset), Lcb(fibOffset), *table_);
}

int32_t TWordReader::StoryBase(int story) const {
  // Read() refused a file whose story lengths add up past 32 bits, so these sums fit.
  switch (story) {
    case wsMain: return 0;
    case wsFootnotes: return StoryLength(wsMain);
    case wsHeaders: return StoryLength(wsMain) + StoryLength(wsFootnotes);
    case wsAnnotations: return StoryLength(wsMain) + StoryLength(wsFootnotes) + StoryLength(wsHeaders);
    default:
      return StoryLength(wsMain) + StoryLength(wsFootnotes) + StoryLength(wsHeaders) + StoryLength(wsAnnotations);
  }
}

int32_t TWordReader::StoryLength(int story) const {
  const TWordFibLayout& l = *layout_;
  const int32_t offsets[5] = {l.CcpText, l.CcpFtn, l.CcpHdd, l.CcpAtn, l.CcpEdn};
  return std::max(0, FibInt(offsets[story]));
}

void TWordReader::Read() {
  doc_ = storage_.OpenStream("WordDocument");
  if (!doc_)
    throw EWordFormatError("\"" + displayName_ +
                           "\" is not an MS Word document: the compound file has no WordDocument stream");
  const int32_t fibBytes = static_cast<int32_t>(std::min<int64_t>(doc_->Size(), 1024));
  doc_->ReadAt(0, fib_.data(), fibBytes);
  const uint16_t ident = ReadWordLE(fib_.data());
  if ((ident != kWord6Ident && ident != kWord97Ident) || FibWord(2) <= 100)
    throw EWordFormatError("\"" + displayName_ + "\" is not an MS Word 6.0/95 or 97/2000/XP document");
  if (fib_[11] & 0x01)
    throw EWordFormatError("Document \"" + displayName_ +
                           "\" cannot be opened because Tavelmir does not support MS Word encrypted documents");
  isWord97_ = ident == kWord97Ident;
  isComplex_ = (fib_[10] & 0x04) != 0;
  layout_ = isWord97_ ? &kWord97Layout : &kWord6Layout;
  int64_t storyTotal = 0;
  for (int story = wsMain; story <= wsEndnotes; ++story) storyTotal += StoryLength(story);
  if (storyTotal > INT32_MAX - 1)
    throw EWordFormatError("The document \"" + displayName_ + "\" is damaged: its text is longer than the file");
  if (isWord97_) {
    const char* name = (fib_[11] & 0x02) ? "1Table" : "0Table";
    tableOwned_ = storage_.OpenStream(name);
    if (!tableOwned_)
      throw EWordFormatError("The document \"" + displayName_ + "\" is damaged: its table stream \"" + name +
                             "\" is missing");
    table_ = tableOwned_.get();
    data_ = storage_.OpenStream("Data");
  } else {
    table_ = doc_.get();
  }

  content_ = TWordContent{};
  content_.Paragraphs.emplace_back();
  content_.Paragraphs.back().Format = FormatDefaults().Par;
  content_.Sections.emplace_back();
  content_.Sections.back().Props = WordSectionDefaults();
  emitted_ = FormatDefaults().Char;
  runPar_.FillUnset();
  runChar_.FillUnset();
  piecePar_.FillUnset();
  pieceChar_.FillUnset();
  pieceSection_.FillUnset();
  styleChar_ = MixedCharFormat();

  ReadDop();
  if (isWord97_) {
    const int32_t lst = Fc(layout_->PlcfLst);
    const int32_t lfo = Fc(layout_->PlfLfo);
    if (Lcb(layout_->PlcfLst) > 0 && lfo > lst) LoadTableAt(listData_, lst, lfo - lst, *table_);
    LoadWordTable(listOverrides_, layout_->PlfLfo);
  }
  ReadBookmarks();
  LoadWordTable(tables_[2], layout_->PlcffndRef);
  LoadWordTable(tables_[3], layout_->PlcffndTxt);
  LoadWordTable(tables_[4], layout_->PlcfendRef);
  LoadWordTable(tables_[5], layout_->PlcfendTxt);
  LoadWordTable(tables_[6], layout_->Plcfhdd);
  const int32_t dataSizes[7] = {4, 0, 2, 0, 2, 0, 0};
  for (int t = 0; t < 7; ++t) plcs_[t] = TWordPlc(&tables_[t], dataSizes[t]);
  ReadFonts();
  ReadSummary();
  ReadStyleSheet();
  LoadWordTable(parBin_.Plc, layout_->BtePapx);
  LoadWordTable(charBin_.Plc, layout_->BteChpx);
  const int32_t pnSize = isWord97_ ? 4 : 2;
  for (TWordBinTable* bin : {&parBin_, &charBin_})
    bin->Count = bin->Plc.size() >= 4 ? static_cast<int32_t>((bin->Plc.size() - 4) / (4 + pnSize)) : 0;
  ReadStories();
  CloseOpenFields();
  content_.FormatNumber = isWord97_ ? 2 : 1;
}

void TWordReader::ReadDop() {
  dop_.fill(0);
  std::vector<uint8_t> dop;
  const int32_t lcb = std::min<int32_t>(Lcb(layout_->Dop), 500);
  LoadTableAt(dop, Fc(layout_->Dop), lcb, *table_);
  std::copy(dop.begin(), dop.end(), dop_.begin());
  auto word = [&](int at) { return static_cast<int32_t>(ReadWordLE(dop_.data() + at)); };
  TWordDocumentProps& p = content_.Props;
  p.FacingPages = dop_[0] & 1;
  p.FootnotePosition = (dop_[0] >> 5) & 3;
  p.FootnoteRestart = word(2) & 3;
  p.FootnoteStart = word(2) >> 2;
  p.HyphenateCapitals = (dop_[5] >> 3) & 1;
  p.AutoHyphenation = (dop_[5] >> 4) & 1;
  p.MirrorMargins = (dop_[6] >> 5) & 1;
  p.DefaultTab = word(10);
  p.HyphenationZone = word(14);
  p.ConsecutiveHyphens = word(16);
  p.CodingLanguage = word(18);
  p.Created = static_cast<uint32_t>(ReadIntegerLE(dop_.data() + 20));
  p.Revised = static_cast<uint32_t>(ReadIntegerLE(dop_.data() + 24));
  p.Printed = static_cast<uint32_t>(ReadIntegerLE(dop_.data() + 28));
  p.EndnoteRestart = word(52) & 3;
  p.EndnoteStart = word(52) >> 2;
  p.EndnotePosition = word(54) & 3;
  if (isWord97_) {
    p.FootnoteFormat = word(492);
    p.EndnoteFormat = word(494);
  } else {
    p.FootnoteFormat = (word(54) >> 2) & 15;
    p.EndnoteFormat = (word(54) >> 6) & 15;
  }
  const int32_t zoom = (word(82) >> 3) & 0x1FF;
  p.Zoom = zoom >= 10 && zoom <= 500 ? zoom : 100;
  static const int32_t kFit[4] = {0, 3, 1, 2};
  p.FitMode = kFit[(word(82) >> 12) & 3];
}

void TWordReader::ReadStories() {
  LoadWordTable(sections_, layout_->Plcfsed);
  sectionPlc_ = TWordPlc(&sections_, 12);
  for (int story : {wsMain, wsFootnotes, wsEndnotes, wsHeaders}) {
    if (story == wsHeaders) {
      if (StoryLength(wsHeaders) <= 0) continue;
      NormaliseHeaderTable();
    }
    const int32_t before = static_cast<int32_t>(content_.Paragraphs.size());
    ReadStory(story);
    const int32_t added = static_cast<int32_t>(content_.Paragraphs.size()) - before;
    const int part = story == wsMain ? 0 : story == wsFootnotes ? 1 : story == wsEndnotes ? 2 : 3;
    content_.PartSizes[part] = added;
    if (story == wsMain) SectionPropsAt(-1, content_.Sections.back());
  }
  // The last paragraph counts with the part that received it.
  int32_t total = 0;
  for (int32_t s : content_.PartSizes) total += s;
  const int32_t extra = static_cast<int32_t>(content_.Paragraphs.size()) - total;
  if (extra > 0) {
    for (int part = 3; part >= 0; --part)
      if (content_.PartSizes[part] > 0 || part == 0) {
        content_.PartSizes[part] += extra;
        break;
      }
  }
}

void TWordReader::ReadStory(int story) {
  story_ = story;
  const int32_t fieldTable = story == wsMain        ? layout_->FldMom
                             : story == wsFootnotes ? layout_->FldFtn
                             : story == wsEndnotes  ? layout_->FldEdn
                                                    : layout_->FldHdr;
  LoadWordTable(fields_, fieldTable);
  fieldPlc_ = TWordPlc(&fields_, 2);
  nextEvent_ = -1;
  storyParagraphStart_ = CurrentIndex();
  if (isComplex_ || isWord97_) {
    ReadPieceTable(story);
  } else {
    const int32_t total = StoryLength(wsMain) + StoryLength(wsFootnotes) + StoryLength(wsHeaders) +
                          StoryLength(wsEndnotes);
    ReadPiece(0, static_cast<uint32_t>(FibInt(0x18)), total, {}, true, story);
  }
}

void TWordReader::ReadPieceTable(int story) {
  std::vector<uint8_t> clx;
  LoadWordTable(clx, layout_->Clx);
  std::vector<std::vector<uint8_t>> grpprls;
  size_t pos = 0;
  while (pos < clx.size() && clx[pos] == 1) {
    if (pos + 3 > clx.size()) return;
    const size_t cb = ReadWordLE(clx.data() + pos + 1);
    if (pos + 3 + cb > clx.size()) return;
    grpprls.emplace_back(clx.begin() + static_cast<std::ptrdiff_t>(pos + 3),
                         clx.begin() + static_cast<std::ptrdiff_t>(pos + 3 + cb));
    pos += 3 + cb;
  }
  if (pos + 5 > clx.size() || clx[pos] != 2) return;
  const int64_t lcb = static_cast<uint32_t>(ReadIntegerLE(clx.data() + pos + 1));
  pos += 5;
  const int64_t available = static_cast<int64_t>(clx.size() - pos);
  std::vector<uint8_t> plcBytes(clx.begin() + static_cast<std::ptrdiff_t>(pos),
                                clx.begin() + static_cast<std::ptrdiff_t>(pos + std::min(lcb, available)));
  const TWordPlc pieces(&plcBytes, 8);
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    const int32_t cpStart = pieces.Position(i);
    const int32_t cpEnd = pieces.Position(i + 1);
    if (cpEnd <= cpStart || cpStart < 0) continue;
    const uint8_t* pcd = pieces.Data(i);
    uint32_t fc = static_cast<uint32_t>(ReadIntegerLE(pcd + 2));
    const uint16_t prm = ReadWordLE(pcd + 6);
    bool eightBit = !isWord97_;
    if (fc & 0x40000000u) {
      eightBit = true;
      fc = (fc & ~0x40000000u) / 2;
    }
    std::vector<uint8_t> grpprl;
    if (prm & 1) {
      const size_t index = prm >> 1;
      if (index < grpprls.size()) grpprl = grpprls[index];
    } else if (prm != 0) {
      const uint8_t isprm = static_cast<uint8_t>((prm & 0xFF) >> 1);
      const uint8_t value = static_cast<uint8_t>(prm >> 8);
      if (isWord97_) {
        const uint16_t op = WordOpcodeOfIsprm(isprm);
        if (op) grpprl = {static_cast<uint8_t>(op), static_cast<uint8_t>(op >> 8), value};
      } else if (isprm) {
        grpprl = {isprm, value};
      }
    }
    ReadPiece(cpStart, fc, cpEnd - cpStart, grpprl, eightBit, story);
  }
}

void TWordReader::ReadPiece(int32_t cp, int64_t fc, int32_t chars, const std::vector<uint8_t>& grpprl,
                            bool eightBit, int story) {
  const int32_t width = eightBit ? 1 : 2;
  const int32_t base = StoryBase(story);
  const int32_t length = StoryLength(story);
  if (length <= 0) return;
  const int64_t storyEnd = static_cast<int64_t>(base) + length - (story == wsMain ? 0 : 1);
  int64_t start = cp;
  int64_t end = static_cast<int64_t>(cp) + chars;
  if (start < base) {
    fc += (base - start) * width;
    start = base;
  }
  if (story == wsHeaders && start == base && !headerCps_.empty() && headerCps_.front() > 0) {
    const int64_t skip = std::min<int64_t>(headerCps_.front(), end - start);
    if (skip > 0) {
      fc += skip * width;
      start += skip;
    }
  }
  end = std::min(end, storyEnd);
  if (end <= start) return;
  // A piece whose text lies (partly) outside the stream keeps what is there.
  const int64_t docSize = doc_->Size();
  if (fc < 0 || fc >= docSize) return;
  int64_t n = end - start;
  n = std::min<int64_t>(n, (docSize - fc) / width);
  if (n <= 0) return;
  end = start + n;

  SeekParagraphRun(fc);
  SeekCharacterRun(fc);
  if (!grpprl.empty()) {
    const int32_t tab = effPar_[psTabTable] != kMixed ? effPar_[psTabTable] : -1;
    ApplyPieceModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), piecePar_, pieceChar_, pieceSection_,
                        pieceScale_, tab, isWord97_, *this);
    pieceHasModifiers_ = true;
  } else {
    piecePar_.FillUnset();
    pieceChar_.FillUnset();
    pieceSection_.FillUnset();
    pieceScale_ = TWordPictureScale{};
    pieceHasModifiers_ = false;
  }
  runCodePage_ = 0;
  ComputeFormats(1 | 2 | 4);

  std::vector<uint8_t> bytes(static_cast<size_t>(n * width));
  doc_->ReadAt(fc, bytes.data(), static_cast<int32_t>(bytes.size()));
  pieceRunEnds_.clear();
  pieceRunPages_.clear();
  if (eightBit) {
    pieceText_.assign(bytes.begin(), bytes.end());
    pieceRunEnds_.push_back(static_cast<int32_t>(n));
    pieceRunPages_.push_back(0);
  } else {
    std::u16string wide(static_cast<size_t>(n), u'\0');
    for (int64_t k = 0; k < n; ++k) {
      char16_t c = ReadWordLE(bytes.data() + 2 * k);
      if (c >= 0xD800 && c <= 0xDFFF) c = u'?';  // keeps one byte a character
      wide[static_cast<size_t>(k)] = c;
    }
    std::vector<TCodePageRun> runs;
    pieceText_ = ConvertWideToAnsiRuns(wide, runs);
    pieceText_.resize(static_cast<size_t>(n), '?');
    for (const TCodePageRun& r : runs) {
      pieceRunEnds_.push_back(std::min<int32_t>(r.End, static_cast<int32_t>(n)));
      pieceRunPages_.push_back(r.CodePage);
    }
    if (pieceRunEnds_.empty() || pieceRunEnds_.back() < n) {
      pieceRunEnds_.push_back(static_cast<int32_t>(n));
      pieceRunPages_.push_back(runs.empty() ? 1252 : runs.back().CodePage);
    }
  }
  pieceFc_ = fc;
  pieceCp_ = static_cast<int32_t>(start);
  pieceEightBit_ = eightBit;

  size_t run = 0;
  runCodePage_ = pieceRunPages_[0];
  AdjustFontToCodePage();
  for (int i = 0; i < kParSlotCount; ++i) Current().Format[i] = effPar_[i];
  EmitCharChanges();
  if (nextEvent_ == -1) ComputeNextEvent(pieceCp_);
  for (pieceIndex_ = 0; pieceIndex_ < static_cast<size_t>(n); ++pieceIndex_) {
    const int32_t k = static_cast<int32_t>(pieceIndex_);
    while (run + 1 < pieceRunEnds_.size() && k >= pieceRunEnds_[run]) {
      ++run;
      runCodePage_ = pieceRunPages_[run];
      AdjustFontToCodePage();
      EmitCharChanges();
    }
    const int32_t charCp = pieceCp_ + k;
    const int64_t charFc = fc + static_cast<int64_t>(k) * width;
    if ((charFc < charRun_.Start || charFc >= charRun_.End) && SeekCharacterRun(charFc)) {
      ComputeFormats(2);
      EmitCharChanges();
    }
    if (noteRefEndAt_ >= 0 || nextEvent_ == -1 || charCp >= nextEvent_) HandleEvents(charCp);
    if (effChar_[wcDeleted] > 0) continue;
    const uint8_t ch = static_cast<uint8_t>(pieceText_[pieceIndex_]);
    if (IsPlainTextByte(ch) && effChar_[wcSpecial] != 1 && !inFieldCode_ && !skipPlainField_ && noteRefEndAt_ < 0 &&
        charRun_.Start <= charFc && charFc < charRun_.End) {
      // A stretch of ordinary characters in one run, one code page and before
      // the next event goes into the paragraph at once.
      int64_t limit = std::min<int64_t>(pieceRunEnds_[run], (charRun_.End - fc + width - 1) / width);
      limit = std::min<int64_t>(limit, static_cast<int64_t>(nextEvent_) - pieceCp_);
      limit = std::min<int64_t>(limit, n);
      int64_t stop = k + 1;
      while (stop < limit && IsPlainTextByte(static_cast<uint8_t>(pieceText_[static_cast<size_t>(stop)]))) ++stop;
      Current().Text.append(pieceText_, pieceIndex_, static_cast<size_t>(stop - k));
      pieceIndex_ = static_cast<size_t>(stop - 1);
      charsDone_ = pieceCp_ + static_cast<int32_t>(stop - 1);
      continue;
    }
    if (effChar_[wcSpecial] == 1) HandleSpecial(ch, charCp);
    else HandleCharacter(ch, charCp);
    charsDone_ = charCp;
  }
  HandleEvents(static_cast<int32_t>(end));
}

// ---- bin tables and FKP pages ----

bool TWordReader::SeekParagraphRun(int64_t fc) {
  if (!SeekRun(parBin_, parRun_, fc, true)) return false;
  DecodeParagraphRun();
  return true;
}

bool TWordReader::SeekCharacterRun(int64_t fc) {
  if (!SeekRun(charBin_, charRun_, fc, false)) return false;
  DecodeCharacterRun();
  return true;
}

// True when the run moved to another property block (to be decoded again).
bool TWordReader::SeekRun(TWordBinTable& bin, TWordRun& run, int64_t fc, bool paragraphs) {
  if (fc >= run.Start && fc < run.End) return false;
  const int32_t oldPage = run.Page;
  const int32_t oldOffset = run.Offset;
  // Text is read in order: the run after this one, in the same page, is the likely one.
  if (run.Page >= 0 && run.Page == bin.CachedPage && fc >= run.End && NextRunInPage(bin, run, fc, paragraphs))
    return run.Offset != oldOffset;
  bool found = false;
  if (!bin.Failed) {
    const TWordPlc plc(&bin.Plc, isWord97_ ? 4 : 2);
    // The first page whose end lies beyond fc, by halving: the ends ascend.
    int32_t low = 0, high = bin.Count;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (fc < static_cast<uint32_t>(plc.Position(middle + 1)))
        high = middle;
      else
        low = middle + 1;
    }
    if (low < bin.Count) {
      const uint8_t* pn = plc.Data(low);
      const int32_t page = isWord97_ ? (ReadIntegerLE(pn) & 0x3FFFFF) : ReadWordLE(pn);
      found = FindRunInPage(bin, run, page, fc, paragraphs);
    }
    if (!found) {
      if (isComplex_) return false;
      bin.Failed = true;
    }
  }
  if (!found && bin.Failed) {
    found = (bin.CachedPage >= 0 && FindRunInPage(bin, run, bin.CachedPage, fc, paragraphs)) ||
            FindRunInPage(bin, run, bin.CachedPage + 1, fc, paragraphs);
  }
  if (!found) return false;
  return run.Page != oldPage || run.Offset != oldOffset;
}

bool TWordReader::NextRunInPage(TWordBinTable& bin, TWordRun& run, int64_t fc, bool paragraphs) {
  const uint8_t* p = bin.Page.data();
  const int32_t crun = p[511];
  const int32_t stride = !paragraphs ? 1 : isWord97_ ? 13 : 7;
  const int32_t i = run.Index + 1;
  if (i >= crun || (crun + 1) * 4 + crun * stride > 511) return false;
  const uint32_t from = static_cast<uint32_t>(ReadIntegerLE(p + 4 * i));
  const uint32_t to = static_cast<uint32_t>(ReadIntegerLE(p + 4 * (i + 1)));
  if (fc < from || fc >= to) return false;
  run.Start = from;
  run.End = to;
  run.Offset = p[(crun + 1) * 4 + i * stride] * 2;
  run.Index = i;
  return true;
}

void TWordReader::LoadPage(TWordBinTable& bin, int32_t page) {
  if (page == bin.CachedPage) return;
  doc_->ReadAt(static_cast<int64_t>(page) * 512, bin.Page.data(), 512);
  bin.CachedPage = page;
}

bool TWordReader::FindRunInPage(TWordBinTable& bin, TWordRun& run, int32_t page, int64_t fc, bool paragraphs) {
  if (page < 0 || (static_cast<int64_t>(page) + 1) * 512 > doc_->Size()) return false;
  LoadPage(bin, page);
  const uint8_t* p = bin.Page.data();
  const int32_t crun = p[511];
  const int32_t stride = !paragraphs ? 1 : isWord97_ ? 13 : 7;
  if (crun == 0 || (crun + 1) * 4 + crun * stride > 511) return false;
  for (int32_t i = 0; i < crun; ++i) {
    const uint32_t from = static_cast<uint32_t>(ReadIntegerLE(p + 4 * i));
    const uint32_t to = static_cast<uint32_t>(ReadIntegerLE(p + 4 * (i + 1)));
    if (fc >= from && fc < to) {
      run.Start = from;
      run.End = to;
      run.Page = page;
      run.Offset = p[(crun + 1) * 4 + i * stride] * 2;
      run.Index = i;
      return true;
    }
  }
  return false;
}

void TWordReader::DecodeParagraphRun() {
  const uint8_t* p = parBin_.Page.data();
  int32_t at = parRun_.Offset;
  int32_t length = 0;
  if (at > 0 && at < 511) {
    if (isWord97_) {
      const int32_t cb = p[at];
      if (cb != 0) {
        length = 2 * cb - 1;
        at += 1;
      } else {
        length = 2 * p[at + 1];
        at += 2;
      }
    } else {
      length = 2 * p[at];
      at += 1;
    }
    length = std::max(0, std::min(length, 511 - at));
  }
  static const uint8_t kNone[2] = {0, 0};
  TWordParMode mode;
  if (length > 0) ApplyParModifiers(p + at, length, runPar_, isWord97_, mode, *this);
  else ApplyParModifiers(kNone, 2, runPar_, isWord97_, mode, *this);
  // The base of the runs' character properties: the style's, in normal position.
  const int32_t style = runPar_[psStyle];
  if (style >= 0 && style < static_cast<int32_t>(styleFullChar_.size())) styleChar_ = styleFullChar_[style];
  else styleChar_ = MixedCharFormat();
  styleChar_[csVertical] = 0;
}

void TWordReader::DecodeCharacterRun() {
  const int32_t at = charRun_.Offset;
  if (at <= 0 || at >= 511) {
    runChar_.FillUnset();
    return;
  }
  const uint8_t* p = charBin_.Page.data();
  const int32_t length = std::min<int32_t>(p[at], 511 - (at + 1));
  ApplyCharModifiers(p + at + 1, length, runChar_, isWord97_, *this);
}

}  // namespace tavelmir
