/*
 * Holds the current document list in a named slot that falls back to an empty list.
 */
#include "foundation/services/OpenDocuments.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {
TServiceSlot<IOpenDocuments>& Slot() {
  static TNullOpenDocuments none;
  static TServiceSlot<IOpenDocuments> slot("open-documents", &none);
  return slot;
}
// Runs Slot() during static initialization, so the slot exists before anyone asks for documents.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

IOpenDocuments& OpenDocuments() { return Slot().Get(); }
void InstallOpenDocuments(IOpenDocuments* documents) { Slot().Install(documents); }

}  // namespace tavelmir
