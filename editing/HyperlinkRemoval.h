#pragma once

#include "document/model/EditChangeInfo.h"

namespace tavelmir {

class TDocument;
class TField;
class TOperation;

// Removes a field or bookmark with both its marks as one record filed into
// the operation; the text between the marks stays.
void RemoveFieldObject(TDocument& document, TField& field, TEditChangeInfo& change, TOperation& operation);

// Removes a hyperlink field, keeping its text.
void RemoveHyperlink(TDocument& document, TField& field, TEditChangeInfo& change, TOperation& operation);

}  // namespace tavelmir
