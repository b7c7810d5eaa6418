#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "document/layout/ParLine.h"
#include "document/model/RunRecords.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Handles.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocObject;
class TDocOLEObject;
class TDocument;
class TField;
class TSection;

// One item of a run stream: a plain character or an 8-byte record.
struct TRunItem {
  int32_t StreamIndex = 0;
  bool IsRecord = false;
  uint8_t Char = 0;   // plain character
  uint8_t Kind = 0;   // record kind (TRunKind or a slot number 0-21)
  uint8_t Extra = 0;  // byte 2 of a record
  int32_t Value = 0;
  bool OccupiesCharacter() const { return !IsRecord || IsCharacterKind(Kind); }
};

// Walks a run stream forwards. A truncated record at the end (a corrupt
// stream) ends the walk instead of being read past the buffer.
class TRunWalker {
 public:
  TRunWalker(const uint8_t* data, int32_t size) : data_(data), size_(size) {}
  explicit TRunWalker(const TMemory& runs) : TRunWalker(runs.Data, runs.Size) {}
  bool Next(TRunItem& item);
  int32_t Position() const { return pos_; }

 private:
  const uint8_t* data_;
  int32_t size_;
  int32_t pos_ = 0;
};

// The lines, buffers and flags of a paragraph moved out while its header or
// footer is laid out for another page, to be put back afterwards.
struct TSavedLayout {
  std::vector<std::unique_ptr<TParLine>> Lines;
  TMemory Runs;
  TMemory Text;
  TMemory Snapshots;
  bool RunsNormalized = false;
  bool LaidOut = false;
};

struct TWordMark {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Value = 0;
};

// One paragraph: its format, its text (one byte per character, in-text codes
// below 32) and its run stream (the same characters interleaved with 8-byte
// records of format changes, breaks, objects and field marks). Every text
// ends with code 2, or code 3 when a section break takes the mark's place.
class TParagraph {
 public:
  static constexpr THandleKind kHandleKind = THandleKind::Paragraph;

  explicit TParagraph(TDocument* document);
  ~TParagraph();
  TParagraph(const TParagraph&) = delete;
  TParagraph& operator=(const TParagraph&) = delete;

  TDocument* Document() const { return document_; }
  THandleTable::Handle Handle() const { return registration_.Handle(); }

  // Building. Each call keeps text and run stream in step and clears the
  // normalised flag. Bad input raises EError and leaves the paragraph as it was.
  // A byte 32-255.
  void AppendChar(uint8_t c);
  // Bytes 32-255 as characters, in-text codes 2, 4-7 and 10-15 as special
  // records; codes 3, 8 and 9 need their objects and are refused here.
  void AppendText(std::string_view text);
  void AppendSlot(int slot, int32_t value);
  void AppendCode(uint8_t code);
  void AppendSectionBreak(const TSection& section);
  void AppendPicture(const TDocObject& picture);
  void AppendObject(const TDocOLEObject& object);
  void AppendFieldBegin(const TField& field);
  void AppendFieldEnd(const TField& field);
  // Empties text and runs (a reader refilling the document's first paragraph).
  void ClearContent();
  // Gives a paragraph whose text does not end with code 2 or 3 its mark; an
  // empty one also gets the size record of a new document (10 pt).
  void EnsureParagraphMark();

  int32_t TextLength() const { return Text.Size; }
  uint8_t TextAt(int32_t offset) const { return Text.Data[offset]; }
  bool EndsWithSectionBreak() const { return Text.Size > 0 && Text.Data[Text.Size - 1] == tcSectionBreak; }

  // Run-stream index of the character at an offset clamped to the text;
  // zero-width records before it are skipped.
  int32_t OffsetToStreamIndex(int32_t offset) const;
  // The default format changed by the slot records before the first character.
  void GetCharFormatAtStart(TCharFormat& format) const;
  // The format in force at the character at an offset clamped to the text.
  void GetCharFormatAt(int32_t offset, TCharFormat& format) const;
  // The section of the break ending this paragraph; nil for a paragraph mark
  // or when the section is gone.
  TSection* GetSectionMark() const;
  // The picture or embedded object at an offset; nil when there is none or it is gone.
  TDocObject* GetObjectAt(int32_t offset) const;

  bool GetRunsNormalized() const { return runsNormalized_; }
  void SetRunsNormalized(bool value) { runsNormalized_ = value; }
  // Field marks before format changes at the same place, no redundant slot
  // records, none trailing. The text is not changed.
  void NormalizeRuns();

  // Lines.
  int32_t GetLineCount() const { return static_cast<int32_t>(Lines.size()); }
  bool GetLaidOut() const { return laidOut_; }
  void SetLaidOut(bool value) { laidOut_ = value; }
  bool IsOnPage() const { return laidOut_ && !Lines.empty() && Lines.back()->Page != nullptr; }
  // Lays the paragraph out afresh for a width in twips (less the right
  // indent), its runs normalised first.
  void BuildLines(int32_t width);
  // Frees the lines and snapshots; the paragraph is no longer laid out.
  void ClearLayout();
  void FreeLines();
  int32_t FindLineOfOffset(int32_t offset, int32_t lineHint, int32_t flags) const;
  void TakeLayout(TSavedLayout& saved);
  void RestoreLayout(TSavedLayout& saved);

  // Format snapshots of line starts: the slots that differ from the default
  // format as slot byte + 32-bit value, ended by byte 29. -1 for the default.
  int32_t AddFormatSnapshot(const TCharFormat& format);
  void ReadFormatSnapshot(int32_t index, TCharFormat& format) const;
  void ClearFormatSnapshots() { Snapshots.Clear(); }

  // Background spell checking. A stale generation resets range and marks.
  void AddSpellCheckedRange(int32_t first, int32_t last);
  void AddSpellWordMark(int32_t start, int32_t end, int32_t value);
  bool IsSpellChecked(int32_t first, int32_t last);
  // The text changed: what was checked and marked goes.
  void VoidSpellMarks();
  int32_t SpellCheckedFirst() const { return checkedFirst_; }
  int32_t SpellCheckedLast() const { return checkedLast_; }
  const std::vector<TWordMark>& WordMarks() const { return wordMarks_; }

  TParFormat Format;
  TMemory Runs;
  TMemory Text;
  TMemory Snapshots;
  std::vector<std::unique_ptr<TParLine>> Lines;
  // Index in the document's list, valid after placement.
  int32_t Index = 0;

 private:
  void AppendRecord(uint8_t kind, int32_t value, uint8_t textCode);
  void RefreshSpellGeneration();

  TDocument* document_;
  THandleRegistration registration_{THandleKind::Paragraph, this};
  bool runsNormalized_ = false;
  bool laidOut_ = false;
  int32_t spellGeneration_ = 0;
  int32_t checkedFirst_ = 0;
  int32_t checkedLast_ = 0;
  std::vector<TWordMark> wordMarks_;
};

}  // namespace tavelmir
