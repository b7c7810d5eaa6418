#pragma once

// What printing needs of the editing and file subsystems: a copy of the
// selection in a document of its own (saved and read back, so it is laid out
// as text of its own, not as the pages it touches) and the update of fields
// before printing. editing/PrintServices.h installs the real ones;
// TNullPrintServices (no copy, no update) stands in until then.

#include <memory>

namespace tavelmir {

class TDocument;

class TPrintServices {
 public:
  virtual ~TPrintServices() = default;
  // The selection in a window-less document; nullptr when it cannot be made.
  virtual std::unique_ptr<TDocument> CopySelection(TDocument& document) = 0;
  // The fields of the main text updated and the document paginated.
  virtual void UpdateFields(TDocument& document) = 0;
};

class TNullPrintServices : public TPrintServices {
 public:
  std::unique_ptr<TDocument> CopySelection(TDocument&) override { return nullptr; }
  void UpdateFields(TDocument&) override {}
};

TPrintServices& PrintServices();
// nullptr goes back to the null services.
void SetPrintServices(TPrintServices* services);

// Before the print dialog: the fields when the option asks for it (UpdFlds),
// every page built, and the page fields (page numbers and counts, statistics)
// brought up to date.
void PrepareDocumentForPrinting(TDocument& document, bool updateFields);

// The document that printing the selection prints, laid out and with its
// fields prepared like a document's; nullptr (the run ends quietly) without a
// selection or when the copy fails.
std::unique_ptr<TDocument> PrepareSelectionForPrinting(TDocument& document, bool updateFields);

// The document itself is printed: its last-printed date becomes now.
void MarkPrinted(TDocument& document);

}  // namespace tavelmir
