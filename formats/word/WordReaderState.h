#pragma once

// The working state of one MS Word read, shared by the structure part
// (WordReader.cpp) and the content part (WordReaderContent.cpp).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/word/WordFib.h"
#include "formats/word/WordReader.h"

namespace tavelmir {

struct TWordRun {
  int64_t Start = -1;  // file positions [Start, End)
  int64_t End = -1;
  int32_t Page = -1;
  int32_t Offset = -1;
  int32_t Index = -1;  // in its page
};

struct TWordBinTable {
  std::vector<uint8_t> Plc;
  int32_t Count = 0;
  bool Failed = false;
  std::array<uint8_t, 512> Page{};
  int32_t CachedPage = -1;
};

enum TWordStory : int { wsMain = 0, wsFootnotes = 1, wsHeaders = 2, wsAnnotations = 3, wsEndnotes = 4 };

class TWordReader : public TWordModifierContext {
 public:
  TWordReader(TStructuredStorage& storage, const std::string& displayName, TWordContent& content);
  void Read();

  // TWordModifierContext
  bool FontOfFtc(int32_t ftc, int32_t& fontIndex) override;
  int32_t DefaultFont() override;
  int32_t ParagraphStyle(int32_t istd, TParFormat& format) override;
  void ParagraphStyleChanged(int32_t styleIndex) override;
  bool CharacterStyle(int32_t istd, TCharFormat& format) override;
  int32_t RegisterTabTable(const std::vector<TWordTabStop>& stops) override;
  std::vector<TWordTabStop> TabTable(int32_t index) override;
  bool ListLevelModifiers(int32_t ilfo, int32_t level, std::vector<uint8_t>& grpprl) override;

 private:
  // ---- structure (WordReader.cpp) ----
  int32_t FibInt(int32_t offset) const;
  int32_t FibWord(int32_t offset) const;
  int32_t Fc(int32_t offset) const { return FibInt(offset); }
  int32_t Lcb(int32_t offset) const { return FibInt(offset + 4); }
  void LoadWordTable(std::vector<uint8_t>& buffer, int32_t fibOffset);
  void LoadTableAt(std::vector<uint8_t>& buffer, int32_t fc, int32_t lcb, TStorageStream& stream);
  void ReadDop();
  void ReadStories();
  void ReadStory(int story);
  void ReadPieceTable(int story);
  void ReadPiece(int32_t cp, int64_t fc, int32_t chars, const std::vector<uint8_t>& grpprl, bool eightBit,
                 int story);
  bool SeekParagraphRun(int64_t fc);
  bool SeekCharacterRun(int64_t fc);
  bool SeekRun(TWordBinTable& bin, TWordRun& run, int64_t fc, bool paragraphs);
  bool FindRunInPage(TWordBinTable& bin, TWordRun& run, int32_t page, int64_t fc, bool paragraphs);
  bool NextRunInPage(TWordBinTable& bin, TWordRun& run, int64_t fc, bool paragraphs);
  void LoadPage(TWordBinTable& bin, int32_t page);
  void DecodeParagraphRun();
  void DecodeCharacterRun();
  int32_t StoryBase(int story) const;
  int32_t StoryLength(int story) const;

  // ---- content (WordReaderContent.cpp) ----
  void ReadBookmarks();
  void ReadFonts();
  void ReadSummary();
  void ReadStyleSheet();
  void ComputeStyleFormats(int32_t index, TParFormat& par, TCharFormat& chr, bool characterStyles);
  void ComputeFormats(int flags);
  void EmitCharChanges();
  void AdjustFontToCodePage();
  void StartParagraph(int32_t cp);
  void EndParagraph(bool withMark);
  void HandleEvents(int32_t cp);
  void ComputeNextEvent(int32_t from);
  void HandleCharacter(uint8_t ch, int32_t cp);
  void HandleSpecial(uint8_t ch, int32_t cp);
  void AppendCode(uint8_t code);
  void AppendItem(int32_t kind, int32_t value);
  void AppendItemTo(int32_t paragraph, int32_t kind, int32_t value);
  void NewSectionAt(int32_t cp);
  void SectionPropsAt(int32_t cp, TWordSection& section);
  void NormaliseHeaderTable();
  void ReadPicture();
  bool ReadOfficeArt(const std::vector<uint8_t>& data, size_t at, TWordPicture& picture);
  void CloseOpenFields();
  int32_t FieldTypeAt(int32_t cp);
  TWordParagraph& Current() { return content_.Paragraphs.back(); }
  int32_t CurrentIndex() const { return static_cast<int32_t>(content_.Paragraphs.size()) - 1; }

  TStructuredStorage& storage_;
  std::string displayName_;
  TWordContent& content_;

  bool isWord97_ = false;
  bool isComplex_ = false;
  const TWordFibLayout* layout_ = nullptr;
  std::unique_ptr<TStorageStream> doc_;
  std::unique_ptr<TStorageStream> tableOwned_;
  std::unique_ptr<TStorageStream> data_;
  TStorageStream* table_ = nullptr;
  std::array<uint8_t, 1024> fib_{};
  std::array<uint8_t, 500> dop_{};

  // Position tables: 0 bookmark starts, 1 bookmark ends, 2 footnote
  // references, 3 footnote texts, 4 endnote references, 5 endnote texts,
  // 6 header/footer stories.
  std::array<std::vector<uint8_t>, 7> tables_;
  std::array<TWordPlc, 7> plcs_;
  std::vector<int32_t> headerCps_;  // table 6 after normalisation
  std::vector<uint8_t> bookmarkNames_;
  std::vector<uint8_t> listData_, listOverrides_;
  std::vector<uint8_t> sections_;
  TWordPlc sectionPlc_;
  std::vector<uint8_t> fields_;
  TWordPlc fieldPlc_;

  TWordBinTable parBin_, charBin_;
  TWordRun parRun_, charRun_;
  TWordParProps runPar_;
  TWordCharProps runChar_;
  TCharFormat styleChar_;  // the paragraph style's character format, the base of the runs

  // Piece modifiers of the piece being read.
  bool pieceHasModifiers_ = false;
  TWordParProps piecePar_;
  TWordCharProps pieceChar_;
  TWordSectionProps pieceSection_;
  TWordPictureScale pieceScale_;

  // Effective formats.
  TWordParProps effPar_;
  TWordCharProps effChar_;
  TWordPictureScale effScale_;
  TCharFormat emitted_;
  int32_t runCodePage_ = 0;  // 0: 8-bit text

  // Fonts and styles.
  std::vector<int32_t> fontMap_;
  int32_t standardFont_ = -1;
  std::array<int32_t, 3> variantCache_{-1, -1, -1};  // font, charset: its variant in that charset  // the style sheet's font for text that names none; -1: the first font
  std::vector<TWordStyle> charStyles_;
  std::vector<TParFormat> styleFullPar_;
  std::vector<TCharFormat> styleFullChar_;

  // Stories and events.
  int story_ = 0;
  int32_t storyParagraphStart_ = 0;
  int32_t nextEvent_ = -1;
  int32_t noteRefEndAt_ = -1;
  int32_t lastNoteRef_ = -1;
  std::vector<int32_t> footnoteRefs_, endnoteRefs_;
  int32_t openNoteText_ = -1;
  int32_t openHeader_ = -1;
  int32_t headerStart_ = 0;
  int32_t pendingHeaderEntry_ = -1;
  std::vector<int32_t> bookmarkFields_;  // field index of bookmark i
  std::vector<uint8_t> sectionHeaderBits_;

  // Fields.
  struct TOpenField {
    int32_t Field = -1;  // -1 while its code is read
    int32_t BeginCp = 0;
  };
  std::vector<TOpenField> fieldStack_;
  std::vector<int32_t> openFields_;
  bool inFieldCode_ = false;
  bool skipPlainField_ = false;  // a field begin without special mark: skip to 20 or 21
  std::string fieldCode_;
  int32_t tocDepth_ = 0;

  // The characters of the piece being read (8-bit, one a character).
  std::string pieceText_;
  std::vector<int32_t> pieceRunEnds_, pieceRunPages_;
  size_t pieceIndex_ = 0;
  int64_t pieceFc_ = 0;
  int32_t pieceCp_ = 0;
  bool pieceEightBit_ = true;
  int64_t charsDone_ = 0;
};

}  // namespace tavelmir
