#pragma once

#include <cstdint>
#include <vector>

#include "document/model/DocObject.h"
#include "formats/WordContent.h"

// Moves what the MS Word and Windows Write readers made of a file into the
// document being loaded: paragraphs with their run records, fonts (into the
// font manager), tab tables (into the document's tab manager), styles,
// sections with their page format, fields, bookmarks, notes, headers and
// footers, and pictures.

namespace tavelmir {

class TDocument;
class TLoadContext;

// A picture read from a Word or Write file, kept as the file stored it until
// the picture subsystem decodes it.
class TWordPictureObject : public TDocObject {
 public:
  explicit TWordPictureObject(TDocument* owner) : TDocObject(owner) {}

  int32_t Kind = wpkMetafile;  // TWordPictureKind
  int32_t MapMode = 0;         // metafiles
  int32_t ExtX = 0;
  int32_t ExtY = 0;
  bool Compressed = false;     // deflated metafile bits
  bool KeepAspect = true;
  std::vector<uint8_t> Data;
};

// Fills context.Document (prepared by the loader) from `content`, which it
// consumes. Adds the text characters to the load's character count.
void FillDocumentFromWordContent(TWordContent& content, TLoadContext& context);

// A Word DTTM (minutes, hours, day, month, years since 1900 in bit fields)
// as days since 1899-12-30; 0 for none or an impossible date.
double WordDateTimeToDays(uint32_t dttm);

}  // namespace tavelmir
