#pragma once

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

class TField;
class TMemory;

// The kinds of undoable edit. Numbers are shared with the command and
// toolbar code: never renumber.
enum TEditOperationKind : uint8_t {
  eoChangePageSettings = 0,
  eoFormatParagraphs = 1,
  eoFormatText = 2,
  eoFormatBlock = 3,
  eoStepCharAttribute = 4,
  eoApplyFormatBrush = 5,
  eoShrinkPageCount = 6,
  eoFormatTabs = 7,
  eoResetToStyle = 8,
  eoStepIndent = 9,
  eoApplyStyle = 10,
  eoChangeStyleList = 11,
  eoUpdateStyle = 12,
  eoInsertObject = 13,
  eoTypeText = 14,
  eoPaste = 15,
  eoPasteClipCollector = 16,
  eoDelete = 17,
  eoDeleteBlock = 18,
  eoReplace = 19,
  eoMoveText = 20,
  eoCopyText = 21,
  eoJoinParagraphs = 22,
  eoSplitParagraphs = 23,
  eoSortParagraphs = 24,
  eoFormatPicture = 25,
  eoChangeCase = 26,
  eoCalculateExpression = 27,
  eoCalculateBlock = 28,
  eoChangeDefaultLanguage = 29,
  eoClickAndType = 30,
  eoAutoCorrectAtCaret = 31,
  eoAutoCorrectRule = 32,
  eoFormatSections = 33,
  eoInsertBookmark = 34,
  eoDeleteBookmark = 35,
  eoEditField = 36,
  eoRemoveHyperlink = 37,
  eoRemoveHyperlinks = 38,
  eoDeactivateBrokenHyperlinks = 39,
  eoInsertHyperlink = 40,
  eoInsertTableOfContents = 41,
  eoRemoveTableOfContents = 42,
  eoInsertField = 43,
  eoUpdateFields = 44,
  eoRemoveField = 45,
  eoChangeSectionBreak = 46,
  eoSameAsPrevious = 47,
  eoInsertSymbol = 48,
  eoFormatPageNumbers = 49,
  eoCreateEnvelope = 50,
  eoChangeHyphenationOptions = 51,
};

inline constexpr int kEditOperationKindCount = 52;

// Caption indexes into OperationNames that code outside the kind table uses.
namespace caption {
inline constexpr uint8_t kOperation = 0;
inline constexpr uint8_t kTextInput = 15;
inline constexpr uint8_t kDeleteText = 20;
inline constexpr uint8_t kDragDrop = 21;
inline constexpr uint8_t kReplaceText = 22;
inline constexpr uint8_t kReplaceAll = 23;
inline constexpr uint8_t kSortParagraphs = 27;
inline constexpr uint8_t kAutoCorrect = 44;
inline constexpr uint8_t kFormatBookmarks = 46;
inline constexpr uint8_t kFormatHyperlinks = 47;
inline constexpr uint8_t kTableOfContents = 49;
inline constexpr uint8_t kInsertField = 50;
inline constexpr uint8_t kRemoveField = 51;
inline constexpr uint8_t kUpdateFields = 52;
inline constexpr uint8_t kPageNumbers = 56;
inline constexpr uint8_t kNone = 255;  // PendingOperationName: no caption pending
}  // namespace caption

// The undo list's captions ("Undoing %s ...", the Undo and Redo commands): OperationNames.
inline constexpr int kOperationNameCount = static_cast<int>(OperationNames.size());

// The arguments of one edit, typed. Each kind reads the members listed for
// it in the kind table (EditKinds.cpp, KindArguments); the rest stay as they are.
// Pointers are borrowed for the call.
struct TEditArgs {
  TDocRange Range;                 // a range to act on
  TDocPos Start, End, Target;      // delete, replace, move and copy positions
  const TCharFormat* CharFormat = nullptr;
  const TParFormat* ParFormat = nullptr;
  TMemory* Stream = nullptr;       // insertion stream or typed text (kinds 13, 14, 19)
  TField* Field = nullptr;         // kind 36
  const void* Record = nullptr;    // a kind's own record (page settings, block, tab record, options...)
  int32_t Int1 = 0, Int2 = 0, Int3 = 0;
  uint8_t Byte1 = 0, Byte2 = 0, Byte3 = 0;
  bool HasFourth = false;          // kind 26: the optional fourth value is given
  std::string Text1, Text2;        // names, field codes, addresses
};

struct TEditKindInfo {
  const char* Member;     // the kind's name in code
  uint8_t Caption;        // caption index, before the rules of CaptionOf
  const char* Arguments;  // which TEditArgs members the kind reads
};

const TEditKindInfo& EditKindInfo(TEditOperationKind kind);
// The caption an edit of a kind records (kinds 8, 11 and 26 depend on their arguments).
uint8_t CaptionOf(TEditOperationKind kind, const TEditArgs& args);
// Kinds whose after-change step (also on undo and redo) does not scroll the caret into view.
bool KeepsView(TEditOperationKind kind);

}  // namespace tavelmir
