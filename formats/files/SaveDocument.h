#pragma once

#include "formats/files/SaveContext.h"

namespace tavelmir {

class TDocument;

// Writes the document or a range of it (TDocument.SaveTo) into its file or
// into Options.Memory, then brings the document's state in line. A file is
// never written in place: the writer fills a new file beside it, which is
// synced and renamed over the old one only when complete, so a failure
// (full disk, I/O error, cancel) leaves the old file as it was and says so.
// 0 saved, 2 failed.
int32_t SaveTo(TDocument& document, const TDocSavingOptions& options);

// A range copied into memory in a format without changing the document's
// state (the clipboard, duplicating text); false when the writer failed.
bool SaveRangeToMemory(TDocument& document, const TDocRange& range, int32_t format, TMemory& memory);

// The whole document as a range: from the start to the end of the main text.
TDocRange WholeDocumentRange(const TDocument& document);

}  // namespace tavelmir
