#pragma once

// The names the document readers use for pictures and embedded objects.

#include "document/DocObject.h"

namespace tavelmir {

using TDocEmbeddedObject = TDocOLEObject;

}  // namespace tavelmir
