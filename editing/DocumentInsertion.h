#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "editing/TextInsertion.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;
class TOperation;

// What a document read for insertion gives: an insertion stream with the
// sections, fields and pictures it names now belonging to the target, or,
// for a text source, plain text with CR LF between paragraphs.
struct TDocumentInsertion {
  bool PlainText = false;
  TMemory Text;          // a text source's characters
  TEncodedText Encoded;  // a rich source's stream
};

// Turns the first `wholeParagraphs` paragraphs of the source's main text
// (each with its mark) and, when the source holds one more, that partial
// last paragraph (without its mark) into what inserting them at the target
// takes. A rich source gives up its pictures and the fields and sections its
// text names; its styles are found in the target's list by name and its tab
// tables registered with the target's tab manager. The source is left
// without them and is only fit for freeing.
void InsertDocument(TDocument& target, TDocument& source, int32_t wholeParagraphs, TEditChangeInfo& change,
                    TOperation* operation, TDocumentInsertion& out);

}  // namespace tavelmir
