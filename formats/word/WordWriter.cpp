// MS Word writer, structure: the streams, the FIB, fonts and style numbers,
// the text decision (8 or 16 bits), FKP pages and bin tables, the section
// table and the piece table. The compound file is built whole in memory and
// written through the save context, so a failure loses nothing: the saver
// removes its temporary file and the document's file stays as it was.

#include "formats/word/WordWriter.h"
#include "formats/rtf/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/Languages.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveWriters.h"
#include "formats/word/WordWriterState.h"
#include "platform/CodePages.h"
#include "platform/StructuredStorage.h"

namespace tavelmir {

namespace {

// The writer with its settings; the save refuses Word formats until it is installed.
struct TInstalledWordWriter {
  bool Installed = false;
  TWordWriteServices Services;
};
// The first function points the saver's Word entry at this writer or back at NullWordWriter; the
// second tells whether it stands at NullWordWriter.
TServiceValue<TInstalledWordWriter>& Slot() {
  static TServiceValue<TInstalledWordWriter> slot(
      "word-writer", TServiceDefault::StandIn,
      [](const TInstalledWordWriter& writer) {
        DocumentWriters().Word =
            writer.Installed ? static_cast<TDocumentWriter>(&WriteMSWordDocument) : &NullWordWriter;
      },
      [](const TInstalledWordWriter&) { return DocumentWriters().Word == &NullWordWriter; });
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);

const TWordWriteServices& Installed() { return Slot().Get().Services; }

// FIB fields beyond the table layout.
constexpr int32_t kFibFcMin = 0x18;
constexpr int32_t kFibFcMac = 0x1C;
// Each count is followed by its entries and then by the next count, which ties these offsets to
// the values in WriteFib: 0x20 + 2 + 14 words = 0x3E, 0x3E + 2 + 22 longs = 0x98, 0x98 + 2 + 108
// pairs of 8 bytes = 0x3FA.
constexpr int32_t kFib97Csw = 0x20;
constexpr int32_t kFib97LidFE = 0x3C;
constexpr int32_t kFib97Clw = 0x3E;
constexpr int64_t kMinDocumentStream = 4096;
constexpr int32_t kFib97CbMac = 0x40;
constexpr int32_t kFib6CbMac = 0x20;
// WriteBinTable gets the first-page field alone and puts the page count 4 bytes after it, so the
// pairs must keep that distance: 0x70 and 0x74 here, 0x18A and 0x18E in Word 6/95.
constexpr int32_t kFib97PnChpFirst = 0x70, kFib97CpnBteChp = 0x74;
constexpr int32_t kFib97PnPapFirst = 0x7C, kFib97CpnBtePap = 0x80;
constexpr int32_t kFib97PnLvcFirst = 0x88, kFib97CpnBteLvc = 0x8C;
constexpr int32_t kFib97Cfclcb = 0x98;
constexpr int32_t kFib97PlcfbteLvc = 0x34A;
constexpr int32_t kFib97CswNew = 0x3FA;
constexpr int32_t kFib6PnChpFirst = 0x18A, kFib6PnPapFirst = 0x18C;
constexpr int32_t kFib6CpnBteChp = 0x18E, kFib6CpnBtePap = 0x190;

bool SameFaceName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- streams

void TWordOutStream::Seek(int64_t position) {
  if (position < 0) throw EError("Seek before the start of a stream");
  // A position past the end grows the stream with zeros, which is how WriteText reserves the room
  // for the FIB.
  if (position > Size()) Bytes.resize(static_cast<size_t>(position), 0);
  pos_ = position;
}

void TWordOutStream::Write(const void* data, size_t count) {
  if (count == 0) return;
  const size_t at = static_cast<size_t>(pos_);
  if (at + count > Bytes.size()) Bytes.resize(at + count);
  std::memcpy(Bytes.data() + at, data, count);
  pos_ += static_cast<int64_t>(count);
}

void TWordOutStream::Word(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}

void TWordOutStream::Long(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  Write(b, 4);
}

void TWordOutStream::Zeros(size_t count) {
  const size_t at = static_cast<size_t>(pos_);
  if (at + count > Bytes.size()) Bytes.resize(at + count);
  std::memset(Bytes.data() + at, 0, count);
  pos_ += static_cast<int64_t>(count);
}

// Pads from the current position, not from the end, so callers seek to the end first. At 1030 with
// a unit of 512, 506 zeros follow and the position becomes 1536.
void TWordOutStream::Align(int64_t unit) {
  const int64_t rest = pos_ % unit;
  if (rest != 0) Zeros(static_cast<size_t>(unit - rest));
}

// ---------------------------------------------------------------- FKP pages

TWordFkpBuilder::TWordFkpBuilder(bool paragraphs, bool isWord97)
    : paragraphs_(paragraphs), entrySize_(paragraphs ? (isWord97 ? 13 : 7) : 1) {
  StartPage();
}

// A page fills from both ends: bounds and entries grow up from byte 0, property data grows down
// from dataLow_. Byte 511 stays free for the run count.
void TWordFkpBuilder::StartPage() {
  page_.fill(0);
  fcs_.clear();
  offsets_.clear();
  dataLow_ = paragraphs_ ? 510 : 511;
}

// Runs must arrive in order and without gaps: apart from the page's first start just the ends are
// kept, so a run begins where the one before it ended. Offset 0 stands for a run without property
// data.
void TWordFkpBuilder::AddRun(int32_t start, int32_t end, const std::vector<uint8_t>& data) {
  if (end <= start) return;
  // Property data never fills a page; longer lists than that are not written.
  const bool hasData = !data.empty() && data.size() <= 400;
  int32_t offset = -1;
  // Looks for the same bytes on this page, latest run first, so that equal runs share them. The
  // result is 0 without data and -1 when the data must be stored.
  auto findShared = [&] {
    if (!hasData) return 0;
    for (size_t i = offsets_.size(); i-- > 0;) {
      const int32_t at = offsets_[i] * 2;
      if (at == 0 || at + static_cast<int32_t>(data.size()) > 511) continue;
      if (std::memcmp(page_.data() + at, data.data(), data.size()) == 0) return at;
    }
    return -1;
  };
  const int32_t runs = static_cast<int32_t>(offsets_.size());
  offset = runs > 0 ? findShared() : (hasData ? -1 : 0);
  int32_t low = dataLow_;
  // Data starts on an even byte because the entry holds half the offset in one byte. With dataLow_
  // at 511 and 6 bytes of data, 505 is rounded down to 504 and stored as 252.
  if (offset < 0) low = (dataLow_ - static_cast<int32_t>(data.size())) & ~1;
  // When one more run would make the front of the page meet the data, the run opens a new page.
  // Its data is stored anew there, since a shared offset is valid within one page.
  if (runs > 0 && FrontSize(runs + 1) > low) {
    Finish();
    StartPage();
    offset = hasData ? -1 : 0;
    low = offset < 0 ? (dataLow_ - static_cast<int32_t>(data.size())) & ~1 : dataLow_;
  }
  if (offset < 0) {
    std::memcpy(page_.data() + low, data.data(), data.size());
    dataLow_ = low;
    offset = low;
  }
  if (fcs_.empty()) fcs_.push_back(start);
  fcs_.push_back(end);
  offsets_.push_back(static_cast<uint8_t>(offset / 2));
}

void TWordFkpBuilder::Finish() {
  if (offsets_.empty()) return;
  const int32_t runs = static_cast<int32_t>(offsets_.size());
  // n runs take n + 1 bounds of 4 bytes, then n entries in which all but the first byte stay zero.
  // Ten Word 97 paragraph runs need 44 + 130 bytes.
  for (int32_t i = 0; i <= runs; ++i) WriteIntegerLE(page_.data() + 4 * i, fcs_[static_cast<size_t>(i)]);
  const int32_t entries = 4 * (runs + 1);
  for (int32_t i = 0; i < runs; ++i) page_[static_cast<size_t>(entries + i * entrySize_)] = offsets_[static_cast<size_t>(i)];
  page_[511] = static_cast<uint8_t>(runs);
  pages_.insert(pages_.end(), page_.begin(), page_.end());
  // One bound more than there are pages: the start of the first page, then the end of each.
  if (bounds_.empty()) bounds_.push_back(fcs_.front());
  bounds_.push_back(fcs_.back());
  StartPage();
}

// ---------------------------------------------------------------- entry

int32_t WriteMSWordDocument(TSaveContext& context, const TWordWriteServices& services) {
  // The writer is constructed inside the try, so a missing font manager is reported like a later
  // failure. EAbort fails the save without a message.
  try {
    TWordWriter writer(context, services);
    writer.Write();
    return kSaveDone;
  } catch (const EAbort&) {
    return kSaveFailed;
  } catch (const std::exception& e) {
    context.Ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                            FormatMessageText("Error writing file \"%s\"", context.Document.FileName) + "||" +
                                e.what()});
    return kSaveFailed;
  }
}

int32_t WriteMSWordDocument(TSaveContext& context) {
  return WriteWithReaderFonts(context, Installed(),
                              [](TSaveContext& c, const TWordWriteServices& s) { return WriteMSWordDocument(c, s); });
}

void InstallWordWriter(const TWordWriteServices& services) { Slot().Install({true, services}); }

// ---------------------------------------------------------------- writer

TWordWriter::TWordWriter(TSaveContext& context, const TWordWriteServices& services)
    : context_(context),
      services_(services),
      document_(context.Document),
      layout_(context.Options.Format == dfWord97 ? kWord97Layout : kWord6Layout),
      word97_(context.Options.Format == dfWord97),
      table_(word97_ ? tableOwn_ : doc_),
      data_(word97_ ? dataOwn_ : doc_),
      chpx_(false, word97_),
      papx_(true, word97_) {
  // In Word 6/95 table_ and data_ refer to doc_ itself, so tables land in the main stream at its
  // current position. Methods that write to both doc_ and table_ depend on this for their order of
  // steps.
  if (!services.Fonts) throw EError("The MS Word writer needs the font manager");
  // The text begins behind the room for the FIB: WriteFib fills 1024 bytes in Word 97 and 700 in
  // Word 6/95, so neither reaches the text.
  fcMin_ = word97_ ? 1024 : 768;
  userLanguage_ = services.UserLanguage > 0 ? services.UserLanguage : UserDefaultLangId();
  mainLanguage_ = userLanguage_;
}

void TWordWriter::Write() {
  range_ = context_.Options.Range;
  NormalizeRange(range_);
  const int32_t count = document_.ParagraphCount();
  const int32_t mainEnd = std::max(0, document_.GetPartEnd(tpMain));
  // Keeps the range inside the main part, its end not before its start. The document must have at
  // least one paragraph, as std::clamp needs an upper limit no lower than 0.
  range_.Start.Paragraph = std::clamp(range_.Start.Paragraph, 0, std::min(count - 1, mainEnd));
  range_.End.Paragraph = std::clamp(range_.End.Paragraph, range_.Start.Paragraph, std::min(count - 1, mainEnd));
  document_.UpdateSectionBounds();

  // The order matters: MainLanguage reads the style numbers and formats PrepareStyles fills, and
  // NeedsUnicode must settle the character width before WriteText counts positions.
  PrepareFonts();
  PrepareStyles();
  mainLanguage_ = MainLanguage();
  encoding_.FtcOfFont = &ftcOfFont_;
  unicode_ = word97_ && NeedsUnicode();

  // In Word 97 the style sheet has the table stream to go to and may come first. In Word 6/95 it
  // shares the main stream, where WriteText writes from fcMin_ on, so it waits until the text is
  // out.
  if (word97_) WriteStyleSheet();
  WriteText();
  WriteBinTables();
  WriteSectionTable();
  if (!word97_) WriteStyleSheet();
  WriteNoteTables();
  WriteBookmarks();
  WriteFieldTables();
  if (word97_) {
    WriteLists();
    WritePieceTable();
  }
  WriteFontTable();
  WriteDop();
  WriteSummary();
  // Readers take the main stream from the file's big sectors only, so it
  // never stays below the mini-stream cutoff; the FIB counts the padding in.
  constexpr size_t kMiniStreamCutoff = 4096;
  if (doc_.Bytes.size() < kMiniStreamCutoff) doc_.Bytes.resize(kMiniStreamCutoff, 0);
  // Comes after all tables, since each SetTable call stores its place in fib_, and after the last
  // growth of the stream, whose size the FIB records.
  WriteFib();

  std::unique_ptr<TStorageBuilder> storage =
      services_.CreateStorage ? services_.CreateStorage() : CreateStructuredStorage();
  if (!storage) throw EStorageError("No compound file can be created");
  // The bytes are moved out, so nothing may use the streams after this. In Word 6/95 the tables
  // are already inside this one.
  storage->AddStream("WordDocument", std::move(doc_.Bytes));
  if (word97_) {
    storage->AddStream("1Table", std::move(tableOwn_.Bytes));
    if (hasPictures_) storage->AddStream("Data", std::move(dataOwn_.Bytes));
  }
  storage->AddStream(std::string("\005SummaryInformation"), SummaryInformation());
  const std::vector<uint8_t> file = storage->Commit();
  if (context_.ToFile()) {
    for (size_t at = 0; at < file.size();) {
      const int32_t n = static_cast<int32_t>(std::min<size_t>(file.size() - at, TSaveContext::kBlockSize));
      context_.WriteBytes(file.data() + at, n);
      at += static_cast<size_t>(n);
    }
    context_.FlushWriteBuffer();
  } else {
    context_.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
  }
}

// Word numbers the fonts: Times New Roman 0, Symbol 1, then every font the
// document uses in the font manager's order.
void TWordWriter::PrepareFonts() {
  const auto& fonts = services_.Fonts->RegisteredFonts;
  const int32_t count = static_cast<int32_t>(fonts.size());
  std::vector<uint8_t> used(static_cast<size_t>(count), 0);
  auto mark = [&](int32_t font) {
    if (font >= 0 && font < count) used[static_cast<size_t>(font)] = 1;
  };
  mark(document_.DefaultCharFormat[csFont]);
  mark(FormatDefaults().Char[csFont]);
  // Goes through every paragraph, not just the saved range, so a font used outside the range is
  // listed too.
  for (int32_t p = 0; p < document_.ParagraphCount(); ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    if (paragraph.Format[psBullet] != kMixed && paragraph.Format[psBullet] > 0) ++bulletCount_;
    const uint8_t* data = paragraph.Runs.Data;
    const int32_t size = paragraph.Runs.Size;
    for (int32_t i = 0; i < size;) {
      // In a run stream a byte other than 0 is a character, and a 0 opens a record of
      // kRunRecordSize bytes with its kind at offset 1 and a 32-bit value at offset 3. A record
      // cut short by the end of the data stops the scan.
      if (data[i] != 0) {
        const void* zero = std::memchr(data + i, 0, static_cast<size_t>(size - i));
        i = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : size;
        continue;
      }
      if (size - i < kRunRecordSize) break;
      if (data[i + 1] == csFont) mark(ReadIntegerLE(data + i + 3));
      i += kRunRecordSize;
    }
  }
  const TStyleList& styles = document_.StyleList();
  for (int32_t s = 0; s < styles.Count(); ++s) mark(styles[s].CharFormat[csFont]);
  context_.BulletSum = bulletCount_;

  ftcOfFont_.assign(static_cast<size_t>(count), 0);
  // These three lists are parallel and indexed by Word's font number; -1 means that no registered
  // font has taken the fixed entry.
  fontsByFtc_ = {-1, -1};
  fontNames_ = {"Times New Roman", "Symbol"};
  fontCharsets_ = {kAnsiCharset, kSymbolCharset};
  for (int32_t f = 0; f < count; ++f) {
    const TRegisteredFont& font = fonts[static_cast<size_t>(f)];
    const std::string face = font.GetFaceName(services_.Fonts->Families);
    const bool symbol = f == services_.Fonts->SymbolFont || SameFaceName(face, "Symbol");
    // The fixed entries are matched before the check for use, so they are filled even when the
    // document does not use them. Four used fonts registered as A, Times New Roman, Symbol and B
    // get 2, 0, 1 and 3; an unused font keeps 0.
    if (SameFaceName(face, "Times New Roman") && font.Charset == kAnsiCharset && fontsByFtc_[0] < 0) {
      fontsByFtc_[0] = f;
      ftcOfFont_[static_cast<size_t>(f)] = 0;
      continue;
    }
    if (symbol && fontsByFtc_[1] < 0) {
      fontsByFtc_[1] = f;
      ftcOfFont_[static_cast<size_t>(f)] = 1;
      continue;
    }
    if (!used[static_cast<size_t>(f)]) continue;
    ftcOfFont_[static_cast<size_t>(f)] = static_cast<int32_t>(fontNames_.size());
    fontsByFtc_.push_back(f);
    fontNames_.push_back(face);
    fontCharsets_.push_back(static_cast<uint8_t>(font.Charset));
  }
  readerDefaults_ = FormatDefaults().Char;
  readerDefaults_[csSize] = 20;
  readerDefaults_[csFont] = fontsByFtc_[0] >= 0 ? fontsByFtc_[0] : kMixed;
}

// Word style numbers: the built-in numbers 0-9 as they are, then 15, 16, ...
void TWordWriter::PrepareStyles() {
  const TStyleList& styles = document_.StyleList();
  const int32_t count = styles.Count();
  styleNumber_.assign(static_cast<size_t>(count), -1);
  std::vector<bool> taken(10, false);
  for (int32_t s = 0; s < count; ++s) {
    // The first style with a built-in number keeps it, and a later duplicate is numbered from 15
    // on. Built-in numbers 0, 1, 1 and -1 become 0, 1, 15 and 16.
    const int32_t builtIn = styles[s].BuiltInNumber;
    if (builtIn >= 0 && builtIn <= 9 && !taken[static_cast<size_t>(builtIn)]) {
      styleNumber_[static_cast<size_t>(s)] = builtIn;
      taken[static_cast<size_t>(builtIn)] = true;
    }
  }
  int32_t next = 15;
  for (int32_t s = 0; s < count; ++s)
    if (styleNumber_[static_cast<size_t>(s)] < 0) styleNumber_[static_cast<size_t>(s)] = next++;
  styleChar_.resize(static_cast<size_t>(count));
  stylePar_.resize(static_cast<size_t>(count));
  for (int32_t s = 0; s < count; ++s) {
    TParFormat par;
    ComputeStyleAttrs(styles[s], styleChar_[static_cast<size_t>(s)], par, kStyleAttrsKeepLanguage);
    // own serves for its language alone: kMixed there shows that the style has none, and
    // userLanguage_ then goes into styleChar_, so runs are compared with the language the style
    // sheet gives.
    TCharFormat own;
    ComputeStyleAttrs(styles[s], own, stylePar_[static_cast<size_t>(s)],
                      kStyleAttrsFromUndefined | kStyleAttrsKeepLanguage);
    TCharFormat unused;
    ComputeStyleAttrs(styles[s], unused, stylePar_[static_cast<size_t>(s)], 0);
    // The style sheet gives the user's language to styles without one.
    styleChar_[static_cast<size_t>(s)][csLanguage] = own[csLanguage] != kMixed ? own[csLanguage] : userLanguage_;
  }
}

// The Normal style's own language; without one, the language most of the
// main text is in (a document read from a Word 6/95 file keeps it in the
// runs), else the user's.
int32_t TWordWriter::MainLanguage() const {
  const TStyleList& styles = document_.StyleList();
  auto usable = [](int32_t language) { return language > 0 && language < 0xFFFF && language != kNeutralLanguage; };
  for (int32_t s = 0; s < styles.Count(); ++s) {
    if (styleNumber_[static_cast<size_t>(s)] != 0) continue;
    TCharFormat own;
    TParFormat par;
    ComputeStyleAttrs(styles[s], own, par, kStyleAttrsFromUndefined | kStyleAttrsKeepLanguage);
    if (usable(own[csLanguage])) return own[csLanguage];
  }
  std::unordered_map<int32_t, int64_t> chars;
  const int32_t last = std::min(document_.ParagraphCount() - 1, std::max(0, document_.GetPartEnd(tpMain)));
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    const int32_t style = paragraph.Format[psStyle];
    int32_t language = styles.IsValidIndex(style) ? styleChar_[static_cast<size_t>(style)][csLanguage] : userLanguage_;
    int64_t run = 0;  // characters since the last language change
    // Credits the characters since the last language record to the language they were in. Ten
    // characters, a record for 1031 and 25 more give the style's language 10 and 1031 25.
    auto count = [&] {
      if (run > 0 && usable(language)) chars[language] += run;
      run = 0;
    };
    TRunWalker walker(paragraph.Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (!item.IsRecord) {
        ++run;
      } else if (item.Kind == csLanguage) {
        count();
        language = item.Value;
      }
    }
    count();
  }
  int32_t best = userLanguage_;
  int64_t most = 0;
  for (const auto& [language, count] : chars)
    if (count > most || (count == most && language < best)) {
      best = language;
      most = count;
    }
  return best;
}

int32_t TWordWriter::CodePageOfFont(int32_t font) const {
  const auto& fonts = services_.Fonts->RegisteredFonts;
  if (font < 0 || font >= static_cast<int32_t>(fonts.size())) return 1252;
  const uint8_t charset = static_cast<uint8_t>(fonts[static_cast<size_t>(font)].Charset);
  if (charset == kSymbolCharset) return kSymbolCodePage;
  return CharsetToCodePage(charset);
}

// 8-bit Word text is read as Windows-1252, except that readers take 0x80,
// 0x8E and 0x9E for the control characters of the same number: text that
// holds any of them, or any byte above 127 in a font of another code page,
// is written as 16-bit text.
bool TWordWriter::NeedsUnicode() {
  const int32_t fontCount = static_cast<int32_t>(services_.Fonts->RegisteredFonts.size());
  std::vector<int8_t> plain(static_cast<size_t>(fontCount), -1);
  auto isPlain = [&](int32_t font) {
    if (font < 0 || font >= fontCount) return true;
    int8_t& known = plain[static_cast<size_t>(font)];
    if (known < 0) {
      const int32_t cp = CodePageOfFont(font);
      known = cp == 1252 || cp == kSymbolCodePage ? 1 : 0;
    }
    return known == 1;
  };
  for (int32_t p = 0; p < document_.ParagraphCount(); ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    const uint8_t* data = paragraph.Runs.Data;
    const int32_t size = paragraph.Runs.Size;
    int32_t font = FormatDefaults().Char[csFont];
    bool fontPlain = isPlain(font);
    for (int32_t i = 0; i < size;) {
      const uint8_t b = data[i];
      if (b != 0) {
        // 0xE9 can stay 8 bits wide in a Windows-1252 font, but in a font of code page 1251 it
        // makes the whole text 16 bits wide. One such byte settles it, even outside the saved
        // range.
        if (b >= 128 && (!fontPlain || b == 0x80 || b == 0x8E || b == 0x9E)) return true;
        ++i;
        continue;
      }
      if (size - i < kRunRecordSize) break;
      if (data[i + 1] == csFont) {
        font = ReadIntegerLE(data + i + 3);
        fontPlain = isPlain(font);
      }
      i += kRunRecordSize;
    }
  }
  return false;
}

// ---------------------------------------------------------------- pages and tables

void TWordWriter::WriteBinTables() {
  if (!word97_) PlacePictures();
  WriteBinTable(chpx_, layout_.BteChpx, word97_ ? kFib97PnChpFirst : kFib6PnChpFirst);
  WriteBinTable(papx_, layout_.BtePapx, word97_ ? kFib97PnPapFirst : kFib6PnPapFirst);
  if (word97_) {
    TWordFkpBuilder lvc(false, true);
    // One run without properties covers the whole text. AddRun drops empty runs, so the end is
    // kept at least one byte past the start; otherwise there would be no page to point at.
    lvc.AddRun(fcMin_, std::max(fcMac_, fcMin_ + 1), {});
    lvc.Finish();
    doc_.Seek(doc_.Size());
    doc_.Align(512);
    const int32_t pn = static_cast<int32_t>(doc_.Position() / 512);
    doc_.Write(lvc.Pages().data(), lvc.Pages().size());
    const int64_t start = table_.Position();
    table_.Long(fcMin_);
    table_.Long(fcMac_);
    table_.Long(pn);
    SetTable(kFib97PlcfbteLvc, start);
    SetFib32(kFib97PnLvcFirst, pn);
    SetFib32(kFib97CpnBteLvc, 1);
  }
}

void TWordWriter::WriteBinTable(TWordFkpBuilder& fkp, int32_t fibOffset, int32_t firstPageOffset) {
  // Pages are addressed by position divided by 512: a stream of 5000 bytes is padded to 5120 and
  // the first page is 10. In Word 6/95 the table follows the pages in the same stream, so its
  // start is read after they are written.
  doc_.Seek(doc_.Size());
  doc_.Align(512);
  const int32_t firstPage = static_cast<int32_t>(doc_.Position() / 512);
  doc_.Write(fkp.Pages().data(), fkp.Pages().size());
  const int64_t start = table_.Position();
  for (int32_t fc : fkp.Bounds()) table_.Long(fc);
  for (int32_t i = 0; i < fkp.PageCount(); ++i) {
    // Three pages have four bounds and three page numbers: 16 + 12 = 28 bytes in Word 97, 16 + 6 =
    // 22 in Word 6/95.
    if (word97_) table_.Long(firstPage + i);
    else table_.Word(static_cast<uint16_t>(firstPage + i));
  }
  SetTable(fibOffset, start);
  if (word97_) {
    SetFib32(firstPageOffset, firstPage);
    SetFib32(firstPageOffset + 4, fkp.PageCount());
  } else {
    SetFib16(firstPageOffset, firstPage);
    SetFib16(firstPageOffset + 4, fkp.PageCount());
  }
}

void TWordWriter::WriteSectionTable() {
  std::vector<int32_t> fcSepx;
  std::vector<uint8_t> modifiers;
  int32_t previousBreak = -1;
  for (const auto& [end, section] : sections_) {
    TWordSectionFacts facts;
    if (section) {
      // A section is described with the break kind of the section before it, the first one with
      // its own; previousBreak is -1 until a section has been seen.
      FillWordSectionFacts(*section, previousBreak < 0 ? section->Params.BreakKind : previousBreak, facts);
      const auto bits = headerBits_.find(section);
      if (bits != headerBits_.end()) facts.HeaderBits = bits->second;
      previousBreak = section->Params.BreakKind;
    }
    modifiers.clear();
    if (section) BuildSectionModifiers(facts, modifiers, word97_);
    if (modifiers.empty()) {
      // -1 marks a section without a property record. The entry is still needed, as fcSepx runs
      // parallel to sections_.
      fcSepx.push_back(-1);
      continue;
    }
    doc_.Seek(doc_.Size());
    fcSepx.push_back(static_cast<int32_t>(doc_.Position()));
    doc_.Word(static_cast<uint16_t>(modifiers.size()));
    doc_.Write(modifiers.data(), modifiers.size());
  }
  // The records are all out before the table begins, because in Word 6/95 a record in between
  // would split it. Two sections give three positions of 4 bytes and two entries of 12: 36 bytes.
  const int64_t start = table_.Position();
  table_.Long(0);
  for (const auto& pair : sections_) table_.Long(pair.first);
  for (int32_t fc : fcSepx) {
    table_.Word(0);
    table_.Long(fc);
    table_.Word(0);
    table_.Long(0);
  }
  SetTable(layout_.Plcfsed, start);
}

void TWordWriter::WritePieceTable() {
  const int64_t start = table_.Position();
  // One piece covers all stories. The size, 12 * 2 - 8 = 16, counts two positions of 4 bytes and
  // one piece of 2 + 4 + 2 bytes.
  table_.Byte(2);
  table_.Long(12 * 2 - 8);
  table_.Long(0);
  table_.Long(storyTotal_);
  table_.Word(0);
  // For 8-bit text the position is doubled and bit 30 is set, which tells readers that characters
  // are one byte wide: 1024 becomes 0x40000800.
  table_.Long(unicode_ ? fcMin_ : static_cast<int32_t>(static_cast<uint32_t>(fcMin_) * 2 + 0x40000000u));
  table_.Word(0);
  SetTable(layout_.Clx, start);
}

void TWordWriter::SetFib16(int32_t offset, int32_t value) {
  fib_[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
  fib_[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value >> 8);
}

void TWordWriter::SetFib32(int32_t offset, int32_t value) { WriteIntegerLE(fib_.data() + offset, value); }

// The length is the distance from start to the current position, so this must be called right
// after the table's last byte, before anything else is written to the stream.
void TWordWriter::SetTable(int32_t fibOffset, int64_t start) {
  SetFib32(fibOffset, static_cast<int32_t>(start));
  SetFib32(fibOffset + 4, static_cast<int32_t>(table_.Position() - start));
}

void TWordWriter::WriteFib() {
  SetFib16(0, word97_ ? kWord97Ident : kWord6Ident);
  SetFib16(2, word97_ ? 193 : 104);
  // Word 6/95 readers decode 8-bit text by the document's language.
  SetFib16(6, mainLanguage_);
  SetFib16(10, (word97_ ? 0x1200 : 0) | (hasPictures_ ? 0x0008 : 0));
  SetFib16(12, 101);
  SetFib32(kFibFcMin, fcMin_);
  SetFib32(kFibFcMac, fcMac_);
  SetFib32(layout_.CcpText, storyLength_[wsMain]);
  SetFib32(layout_.CcpFtn, storyLength_[wsFootnotes]);
  SetFib32(layout_.CcpHdd, storyLength_[wsHeaders]);
  SetFib32(layout_.CcpEdn, storyLength_[wsEndnotes]);
  // A stream under 4,096 bytes would land in the compound file's mini
  // stream, where Word never keeps its text and readers refuse it.
  doc_.Seek(doc_.Size());
  if (doc_.Size() < kMinDocumentStream) doc_.Zeros(static_cast<size_t>(kMinDocumentStream - doc_.Size()));
  if (word97_) {
    SetFib16(kFib97LidFE, mainLanguage_);
    SetFib16(kFib97Csw, 14);
    SetFib16(kFib97Clw, 22);
    SetFib32(kFib97CbMac, static_cast<int32_t>(doc_.Size()));
    SetFib16(kFib97Cfclcb, 108);
    SetFib16(kFib97CswNew, 2);
    SetFib16(kFib97CswNew + 2, 217);
  } else {
    SetFib32(kFib6CbMac, static_cast<int32_t>(doc_.Size()));
  }
  // The size was read before going back to the start. This write lands in the zeros before fcMin_,
  // so neither the size nor the text changes.
  doc_.Seek(0);
  doc_.Write(fib_.data(), word97_ ? 1024 : 700);
}

}  // namespace tavelmir
