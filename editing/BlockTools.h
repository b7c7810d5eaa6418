#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

// Tools over a rectangular block dragged across lines: delete (kind 18),
// format (kind 3), sum (kind 28) and collect for copying.

namespace tavelmir {

class TDocument;
class TOperation;
class TZadovoRure;

// The block as the document window builds it from the drag.
struct TMouseToolRange {
  TCaretPos Caret;  // where the caret goes for the tool
  int32_t FirstParagraph = 0, FirstLine = 0;
  int32_t LastParagraph = 0, LastLine = 0;
  // The rectangle's horizontal span, screen pixels at 100 % from the line's left.
  int32_t Left = 0, Right = 0;
};

enum TBlockMode : uint8_t { bmDelete = 0, bmFormat = 1, bmCollect = 2, bmSum = 3 };

inline constexpr const char* kCopyBlockError =
    "Error copying data to the clipboard. This error might be caused by lack of system resources.";

// Applies a tool to the part of every covered line the rectangle covers:
// deleting and formatting from the last line up, collecting from the first
// down; the sum stops at the first part that does not evaluate and, when
// every part did, goes to the clipboard as text. format: mode 1's;
// collector: mode 2's (no operation then).
void ProcessRectangularBlock(TDocument& document, const TMouseToolRange& block, uint8_t mode, TEditChangeInfo& change,
                             TOperation* operation, const TCharFormat* format = nullptr,
                             TZadovoRure* collector = nullptr);

// Copies the block to the clipboard, one paragraph per line, marked as a
// rectangular selection; false (after the error message) on failure.
bool CopyRectangularBlock(TDocument& document, const TMouseToolRange& block);

// Kinds 18 and 28 (args.Record: a TMouseToolRange) and 3 (the same and
// args.CharFormat).
void RegisterBlockWorkers();

}  // namespace tavelmir
