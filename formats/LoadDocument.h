#pragma once

#include "formats/LoadContext.h"

namespace tavelmir {

class TDocument;

// Fills an empty document from a file or a memory block (TDocument.LoadFrom):
// opens and locks the file (a working copy when another program holds it,
// read-only when it may not be written), probes and detects the format, runs
// the reader and finishes the document. True on success; on failure the
// user has been told, Options.Format is -1 after a refused format test, and
// the caller frees the document.
bool LoadFrom(TDocument& document, TDocOpeningOptions& options, const TLoadSettings& settings = {});

}  // namespace tavelmir
