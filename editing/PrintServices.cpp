/*
 * Supplies printing with a detached copy of the selection and with updated, paginated fields in
 * the main text. The copy is made by saving and reloading in memory, and a failure of either step
 * gives null instead of a partial document.
 */
#include "editing/PrintServices.h"

#include <memory>

#include "document/model/Document.h"
#include "document/printing/PrintServices.h"
#include "editing/fields/FieldUpdate.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"

namespace tavelmir {

namespace {

class TEditingPrintServices : public TPrintServices {
 public:
  std::unique_ptr<TDocument> CopySelection(TDocument& document) override {
    TDocRange range = document.Selection;
    NormalizeRange(range);
    TMemory saved;
    if (!SaveRangeToMemory(document, range, dfRtf, saved)) return nullptr;
    auto copy = std::make_unique<TDocument>();
    TLoadSettings settings;
    settings.SaveCaretPos = false;
    if (!LoadQuietlyFromMemory(*copy, saved.Data, saved.Size, dfRtf, settings)) return nullptr;
    copy->FileName = document.FileName;
    return copy;
  }
  void UpdateFields(TDocument& document) override {
    TDocRange main;
    document.GetMainTextRange(main);
    UpdateFieldsAndPaginate(document, main);
  }
};

}  // namespace

void InstallPrintServices() {
  // Static, because the registration passes a bare pointer that has to stay valid after this
  // function returns.
  static TEditingPrintServices services;
  SetPrintServices(&services);
}

}  // namespace tavelmir
