#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Copies [start, end) to target through the RTF writer and reader, so the
// copy has its own fields, pictures and sections; one insertion record. A
// failed save or load raises the silent abort.
void CopyText(TDocument& document, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
              TOperation* operation, uint8_t flags, const TDocPos& target);

// Registers the worker of kind 21 (Start, End, Target, Byte1 flags).
void RegisterCopyWorker();

}  // namespace tavelmir
