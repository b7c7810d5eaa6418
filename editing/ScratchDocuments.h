#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/model/EditChangeInfo.h"
#include "editing/TextInsertion.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// A range written by one of the document writers into memory (RTF for
// clips); a failed save raises the silent abort.
std::string SaveRangeToMemory(TDocument& document, const TDocRange& range, int32_t format);

// Bytes of a format loaded into a new document without a window, as a clip
// is loaded; nullptr when they cannot be read.
std::unique_ptr<TDocument> LoadClipDocument(const std::string& bytes, int32_t format,
                                               int32_t* paragraphCount = nullptr);

// Turns a scratch document's main text, its final mark left out, into an
// insertion stream for the target inside the operation. The installed one
// carries the characters, their character formats and the paragraph
// formats; styles, tab tables, sections, pictures and fields stay behind,
// since the target's style sheet and object lists are not merged until the
// document editing installs its full import (nullptr goes back to it).
using TDocumentInserter = void (*)(TDocument& target, TDocument& source, TEncodedText& out, TOperation& operation,
                                   TEditChangeInfo& change);
void InstallDocumentInserter(TDocumentInserter inserter);
void InsertDocumentContent(TDocument& target, TDocument& source, TEncodedText& out, TOperation& operation,
                           TEditChangeInfo& change);

// The installed inserter's stream: text and formats only.
void EncodeTextAndFormats(const TDocument& source, TEncodedText& out);

}  // namespace tavelmir
