#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Flags of the delete, replace and move workers.
inline constexpr uint8_t kRangeSelectMoved = 0x02;
inline constexpr uint8_t kRangeKeepEndFormat = 0x08;
inline constexpr uint8_t kRangeNoOrphanCleanup = 0x10;
inline constexpr uint8_t kRangeWholeParagraphs = 0x40;

// A range end at a paragraph's end: the final mark of a text is never
// deleted; with joinNext (delete and move) another paragraph's mark goes
// with the text. An end at the paragraph count means the last paragraph's end.
TDocPos AdjustRangeEnd(const TDocument& document, const TDocPos& start, TDocPos end, uint8_t flags, bool joinNext);

// Deletes [start, end) as one record filed into operation, field marks kept
// whole around it; the caret goes to the start.
void DeleteRange(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                 TOperation* operation, uint8_t flags);
// Deletes the range and inserts plain text in its place with its look.
void ReplaceRange(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                  TOperation* operation, uint8_t flags, const TMemory& text);
// Deletes the range and inserts an insertion stream holding paragraphBreaks
// breaks in its place; the stream carries its own format.
void ReplaceRangeWithStream(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                            TOperation* operation, uint8_t flags, int32_t paragraphBreaks, const TMemory& stream);
// Moves [start, end) to target as one record; moving onto its own end changes nothing.
void MoveText(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
              TOperation* operation, uint8_t flags, const TDocPos& target);

// Registers the workers of kinds 17 (delete), 19 (replace) and 20 (move).
void RegisterDeleteWorkers();

}  // namespace tavelmir
