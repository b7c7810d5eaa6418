#pragma once

// The names the document readers use for pictures and embedded objects.

#include "document/model/objects/DocObject.h"

namespace tavelmir {

// An embedded object as a reader makes it: an OLE object with its
// presentation picture and native data.
class TDocEmbeddedObject : public TDocOLEObject {
 public:
  explicit TDocEmbeddedObject(TDocument* owner) : TDocOLEObject(owner) {}
};

}  // namespace tavelmir
