/*
 * Gets a document ready for printing, or a laid-out copy of its selection, through a replaceable
 * service object that does nothing until a real one is installed. Both paths end in the same
 * preparation step, the selection's after its copy has been given a line breaker and page metrics.
 */
#include "document/printing/PrintServices.h"

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/DateTime.h"

namespace tavelmir {

namespace {

// Built on first use, so a call during static initialisation finds it ready; `none` comes first
// because the slot keeps its address.
TServiceSlot<TPrintServices>& Slot() {
  static TNullPrintServices none;
  static TServiceSlot<TPrintServices> slot("print-services", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);

}  // namespace

TPrintServices& PrintServices() { return Slot().Get(); }
void SetPrintServices(TPrintServices* services) { Slot().Install(services); }

void PrepareDocumentForPrinting(TDocument& document, bool updateFields) {
  if (updateFields) PrintServices().UpdateFields(document);
  // Updated fields can change the length of the text, so pages are built after them, and page
  // fields last, once the page count is known.
  document.PaginateAll();
  document.UpdatePageFields();
}

std::unique_ptr<TDocument> PrepareSelectionForPrinting(TDocument& document, bool updateFields) {
  if (!document.HasSelection()) return nullptr;
  std::unique_ptr<TDocument> copy = PrintServices().CopySelection(document);
  if (!copy) return nullptr;
  // The copy shows no pagination progress of its own.
  copy->SetSwitch(TDocSwitch::PaginationQuiet, true);
  InstallLineBreaker(*copy);
  copy->UpdatePageMetrics();
  PrepareDocumentForPrinting(*copy, updateFields);
  if (copy->PageCount() == 0) return nullptr;
  return copy;
}

void MarkPrinted(TDocument& document) { document.Info.Printed = LocalNow(); }

}  // namespace tavelmir
