#pragma once

#include "document/model/objects/DocObject.h"
#include <cstdint>
#include <vector>
#include "formats/word/WordContent.h"

// Moves what the MS Word and Windows Write readers made of a file into the
// document being loaded: paragraphs with their run records, fonts (into the
// font manager), tab tables (into the document's tab manager), styles,
// sections with their page format, fields, bookmarks, notes, headers and
// footers, and pictures.

namespace tavelmir {

class TDocument;
class TLoadContext;

// Fills context.Document (prepared by the loader) from `content`, which it
// consumes. Adds the text characters to the load's character count.
void FillDocumentFromWordContent(TWordContent& content, TLoadContext& context);

// A Word DTTM (minutes, hours, day, month, years since 1900 in bit fields)
// as days since 1899-12-30; 0 for none or an impossible date.
double WordDateTimeToDays(uint32_t dttm);

}  // namespace tavelmir
