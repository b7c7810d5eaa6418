#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/SubOperation.h"
#include "foundation/Handles.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;
class TField;
class TParagraph;

// Separators of a record stream, besides the run-stream bytes and items:
// kStreamParagraphEnd ends a paragraph; kStreamParFormat and the 64 bytes of
// a TParFormat carry the format of the paragraph just ended.
inline constexpr uint8_t kStreamParagraphEnd = 29;
inline constexpr uint8_t kStreamParFormat = 30;
inline constexpr int32_t kStreamParFormatBytes = 64;

// Debug builds assert that a laid-out paragraph's lines cover its run stream
// and text exactly (checked after every text record run).
void CheckLineCounts(const TParagraph& paragraph);

// Inserts or deletes an encoded text stream; the record behind typing,
// deleting, pasting and every insertion. While the text stands in the
// document the stream is empty; while it is out, the stream holds it and,
// with OwnsObjects, the record owns the sections and fields its items name
// (detached from the document's lists, handles unchanged).
//
// Creating an insertion: Start, ParagraphBreaks, TextPart and Stream set,
// then Redo once; Start at the start of an empty part (or past the last
// paragraph) puts the stream's whole paragraphs there. Creating a deletion:
// Start and End set (End paragraph past the last paragraph of Start's
// part: whole paragraphs to the part's end), ParagraphBreaks =
// End.Paragraph - Start.Paragraph, then Redo once.
class TInsertDeleteOperation : public TSubOperation {
 public:
  enum : uint8_t { kInDocument = 1, kSpace = 2, kSingleChar = 4 };

  TInsertDeleteOperation(TDocument& document, bool isDelete);
  ~TInsertDeleteOperation() override;
  int64_t GetSize() const override;
  void Undo(TEditChangeInfo& change) override;

  // End while the text stands in the document, else Start.
  TDocPos GetAffectedRange() const;
  bool InDocument() const { return (Flags & kInDocument) != 0; }
  // An insertion's creator hands over the new sections and fields its
  // stream names; the first run lists them in the document.
  void Adopt(std::unique_ptr<TSection> section) { sections_.push_back(std::move(section)); }
  void Adopt(std::unique_ptr<TField> field) { fields_.push_back(std::move(field)); }
  // Hands the sections and fields this record holds to another record whose
  // stream carries the same text (moved text).
  void HandObjectsTo(TInsertDeleteOperation& other);

  int64_t ExtraSize = 0;
  int32_t MarksBefore;
  uint8_t TextPart = 0;
  uint8_t Flags;
  TDocPos Start, End;
  int32_t Length = 0;
  int32_t ParagraphBreaks = 0;
  bool OwnsObjects = true;
  TMemory Stream;

 private:
  void DeleteWithin(TEditChangeInfo& change);
  void DeleteAcross(TEditChangeInfo& change);
  void InsertWithin(TEditChangeInfo& change);
  void InsertAcross(TEditChangeInfo& change);
  bool EndsPastPart() const;
  void DetachObjects();
  void AttachObjects();
  void AppendEdgeItems(TMemory& target, bool startFormat);
  void AppendAfterFormat(const TParagraph& paragraph, int32_t endOffset);
  bool FastLineUpdate(int32_t paragraph, int32_t offset, int32_t bytes, int32_t chars);

  std::vector<std::unique_ptr<TSection>> sections_;
  std::vector<std::unique_ptr<TField>> fields_;
  uint8_t deletedBreak_ = 0;
};

// Moves a range to a target; the next run moves it back. Marks inside the
// range travel with it; the worker protects the marks around the range first.
class TMoveTextOperation : public TSubOperation {
 public:
  explicit TMoveTextOperation(TDocument& document) : TSubOperation(document) {}
  int64_t GetSize() const override { return sizeof(*this); }
  void Undo(TEditChangeInfo& change) override;

  int32_t MarksBefore = static_cast<int32_t>(0x80000000u);
  TDocPos SourceStart, SourceEnd, Target;
};

// Sorts the paragraphs of a range by their text in the user's collation;
// later runs replay the exchanges, each run in the other order.
class TSortParsOperation : public TSubOperation {
 public:
  TSortParsOperation(TDocument& document, bool descending, int32_t first, int32_t last)
      : TSubOperation(document), FirstParagraph(first), LastParagraph(last), Descending(descending) {}
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this) + Swaps.capacity() * sizeof(int32_t));
  }
  void Undo(TEditChangeInfo& change) override;

  bool Sorted = false;
  int32_t FirstSwapped = static_cast<int32_t>(0x80000000u);
  std::vector<int32_t> Swaps;  // two paragraph indexes per exchange
  int32_t FirstParagraph, LastParagraph;
  bool Descending;

 private:
  void Exchange(int32_t a, int32_t b);
};

// Inserts or removes the begin and/or end mark of a field (Marks bit 0
// begin, bit 1 end; with both the field joins or leaves the field list, and
// while it is out the record owns it unless KeepField).
class TInsertDeleteFieldOperation : public TSubOperation {
 public:
  static constexpr int32_t kAfterAll = 2147483647;
  TInsertDeleteFieldOperation(TDocument& document, bool present, TField& field);
  ~TInsertDeleteFieldOperation() override;
  // An insertion's creator hands over the new field (not yet in the
  // document's list); the first run lists it.
  void Adopt(std::unique_ptr<TField> field) { owned_ = std::move(field); }
  int64_t GetSize() const override;
  void Undo(TEditChangeInfo& change) override;

  bool Present;
  THandleTable::Handle Field;
  uint8_t Marks = 3;
  TDocPos BeginPos, EndPos;
  int32_t BeginOrder = 0, EndOrder = kAfterAll;
  bool KeepField = false;

 private:
  void RemoveMark(bool end, const TDocPos& pos, int32_t& order);
  void InsertMark(bool end, const TDocPos& pos, int32_t order);
  std::unique_ptr<TField> owned_;
};

// Swaps a field's code with the one it holds.
class TEditFieldOperation : public TSubOperation {
 public:
  TEditFieldOperation(TDocument& document, const TField& field, std::string code);
  int64_t GetSize() const override { return static_cast<int64_t>(sizeof(*this) + Code.size()); }
  void Undo(TEditChangeInfo& change) override;

  THandleTable::Handle Field;
  std::string Code;
};

}  // namespace tavelmir
