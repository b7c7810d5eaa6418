#pragma once

// The working state of one MS Word write, shared by the structure part
// (WordWriter.cpp), the content part (WordWriterContent.cpp) and the tables
// (WordWriterTables.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "formats/word/WordFib.h"
#include "formats/word/WordModifierTable.h"
#include "formats/word/WordWriter.h"
#include "formats/WriterStories.h"

namespace tavelmir {

class TCodePageTable;
class TDocObject;
class TDocument;
class TField;
class TParagraph;
class TSection;

// A stream built in memory: appends at the position, which may be moved back
// to patch what was written.
class TWordOutStream {
 public:
  std::vector<uint8_t> Bytes;
  int64_t Position() const { return pos_; }
  int64_t Size() const { return static_cast<int64_t>(Bytes.size()); }
  void Seek(int64_t position);
  void Write(const void* data, size_t count);
  void Byte(uint8_t v) { Write(&v, 1); }
  void Word(uint16_t v);
  void Long(int32_t v);
  void Zeros(size_t count);
  // Pads with zeros to the next multiple of `unit`.
  void Align(int64_t unit);

 private:
  int64_t pos_ = 0;
};

// One kind of FKP page (character or paragraph runs) being filled.
class TWordFkpBuilder {
 public:
  TWordFkpBuilder(bool paragraphs, bool isWord97);
  // A run [start, end) of file positions with its stored property data
  // (character: size byte and modifiers; paragraph: as the FKP stores it).
  void AddRun(int32_t start, int32_t end, const std::vector<uint8_t>& data);
  // Ends the page being filled (when it holds runs).
  void Finish();
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size() / 512); }
  const std::vector<uint8_t>& Pages() const { return pages_; }
  // First file position of each page, then the end of the last.
  const std::vector<int32_t>& Bounds() const { return bounds_; }
  std::vector<uint8_t>& MutablePages() { return pages_; }

 private:
  void StartPage();
  int32_t FrontSize(int32_t runs) const { return 4 * (runs + 1) + runs * entrySize_; }

  bool paragraphs_;
  int32_t entrySize_;  // offset byte, or BX
  std::array<uint8_t, 512> page_{};
  std::vector<int32_t> fcs_;
  std::vector<uint8_t> offsets_;  // per run: data offset / 2
  int32_t dataLow_ = 511;
  std::vector<uint8_t> pages_;
  std::vector<int32_t> bounds_;
};

class TWordWriter {
 public:
  TWordWriter(TSaveContext& context, const TWordWriteServices& services);
  // Builds the streams and writes the compound file through the context.
  void Write();

  // ---- what the tests look at
  bool IsUnicode() const { return unicode_; }

 private:
  enum TStory : int { wsMain = 0, wsFootnotes = 1, wsEndnotes = 2, wsHeaders = 3 };

  struct TOpenField {
    const TField* Field;
    bool Written;  // field characters were written
  };
  struct TNote {
    int32_t Reference = 0;  // main-text position
    bool Auto = false;
    const TField* Text = nullptr;
  };

  // ---- structure (WordWriter.cpp)
  void PrepareFonts();
  void PrepareStyles();
  bool NeedsUnicode();
  int32_t CodePageOfFont(int32_t font) const;
  int32_t MainLanguage() const;
  void WriteText();
  void WriteBinTables();
  void WriteBinTable(TWordFkpBuilder& fkp, int32_t fibOffset, int32_t countOffset);
  void WriteSectionTable();
  void WritePieceTable();
  void WriteFib();
  void SetFib16(int32_t offset, int32_t value);
  void SetFib32(int32_t offset, int32_t value);
  void SetTable(int32_t fibOffset, int64_t start);  // fc = start, lcb = table position - start

  // ---- content (WordWriterContent.cpp)
  int32_t Cp() const;  // characters written since fcMin
  void Char(uint16_t code);
  void Text(const uint8_t* bytes, size_t count);
  void TextUtf8(const std::string& utf8);
  void CloseCharRun(const std::vector<uint8_t>* extra = nullptr);
  void SpecialChar(uint16_t code, const std::vector<uint8_t>* extra = nullptr);
  void SetFormat(const TCharFormat& format, const TCharFormat& base);
  void ParagraphRun(const TParagraph& paragraph, int32_t endFc);
  int32_t WriteRange(int32_t first, int32_t last, int32_t startOffset, int32_t endOffset, bool mainText);
  void WriteParagraph(int32_t index, int32_t start, int32_t end, bool lastOfRange, bool mainText);
  void WriteCode(uint8_t code);
  void FieldBegin(const TField& field);
  void FieldEnd(const TField& field);
  void EndStory();
  void StoryParagraphs(const TField& field, int32_t& first, int32_t& last);
  void WriteNotes(bool endnotes);
  void WriteHeaders();
  bool SectionEndsInRange(const TSection& section) const;
  bool IsFieldAloneInParagraph(const TField& field) const;
  void WriteTabChange(const TParFormat& own, int32_t styleIndex, bool styleSheet, TWordTabChange& change) const;

  // ---- pictures (WordWriterPictures.cpp)
  bool PictureRecord(TDocObject& object, std::vector<uint8_t>& record);
  void WritePicture(TDocObject& object);
  void PlacePictures();

  // ---- tables (WordWriterTables.cpp)
  void WriteStyleSheet();
  void WriteFontTable();
  void WriteNoteTables();
  void WriteFieldTables();
  void WriteBookmarks();
  void WriteLists();
  void WriteDop();
  void WriteSummary();
  // The "\005SummaryInformation" property set: the properties every other
  // program reads.
  std::vector<uint8_t> SummaryInformation() const;
  void Plc(const std::vector<int32_t>& positions);

  TSaveContext& context_;
  const TWordWriteServices& services_;
  TDocument& document_;
  const TWordFibLayout& layout_;
  bool word97_;
  bool unicode_ = false;
  int32_t userLanguage_ = 1033;
  int32_t mainLanguage_ = 1033;  // the Normal style's, in the FIB
  TDocRange range_;

  TWordOutStream doc_;
  TWordOutStream tableOwn_;
  TWordOutStream dataOwn_;
  TWordOutStream& table_;
  TWordOutStream& data_;
  std::array<uint8_t, 1024> fib_{};
  int32_t fcMin_ = 1024;
  int32_t fcMac_ = 1024;
  int32_t storyTotal_ = 0;  // characters of all stories and the final mark
  bool hasPictures_ = false;
  int32_t shapeCount_ = 0;  // Word 97 picture shapes written
  std::vector<std::vector<uint8_t>> pendingPictures_;  // Word 6/95, placed after the text

  // fonts and styles
  std::vector<int32_t> ftcOfFont_;      // font index -> ftc
  std::vector<int32_t> fontsByFtc_;     // ftc -> font index (-1: the name below)
  std::vector<std::string> fontNames_;  // by ftc
  std::vector<uint8_t> fontCharsets_;
  std::vector<int32_t> styleNumber_;    // style index -> Word number
  std::vector<TCharFormat> styleChar_;  // each style's full character format (language kept)
  std::vector<TParFormat> stylePar_;    // each style's full paragraph format
  TWordCharEncoding encoding_;
  // What a reader gives text without a style: 10 pt in the first font.
  TCharFormat readerDefaults_;

  // text state
  TCharFormat format_;
  TCharFormat base_;
  int32_t charRunStart_ = 0;
  int32_t parRunStart_ = 0;
  const TCodePageTable* codePage_ = nullptr;
  TWordFkpBuilder chpx_;
  TWordFkpBuilder papx_;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> runData_;
  // The character run data last built, for the format and base it was built from.
  bool runDataValid_ = false;
  TCharFormat runFormat_;
  TCharFormat runBase_;
  std::vector<std::pair<int32_t, const TSection*>> sections_;
  int32_t lastStyle_ = 0;
  const TParagraph* lastParagraph_ = nullptr;
  int32_t bulletCount_ = 0;

  // stories
  int story_ = wsMain;
  int32_t storyBase_ = 0;   // characters of the stories before this one
  std::array<int32_t, 4> storyLength_{};
  std::array<std::vector<int32_t>, 4> fieldPositions_;
  std::array<std::vector<uint16_t>, 4> flds_;
  std::vector<TOpenField> openFields_;
  size_t rangeOpenBase_ = 0;  // fields open before the range being written
  std::vector<const TField*> bookmarks_;
  std::vector<int32_t> bookmarkStarts_;
  std::vector<int32_t> bookmarkEnds_;
  std::vector<int32_t> bookmarkEndIndex_;  // per bookmark, its index among the ends
  std::array<std::vector<TNote>, 2> notes_;
  std::array<std::vector<int32_t>, 2> noteTextTable_;
  std::vector<int32_t> headerTable_;
  std::unordered_map<const TSection*, int32_t> headerBits_;  // Word 6/95: the stories written
  TStorySpans storySpans_;
};

}  // namespace tavelmir
