/*
 * Swaps in a page format editor that hands the page parameters of each application to a test's
 * callback and reports success, keeping it alive in a global until it is removed.
 */
#include "tests/shell/PageEditorFake.h"

#include <memory>

#include "document/model/PageFormatScope.h"

namespace tavelmir::test {

namespace {
struct TFakeEditor final : TPageFormatEditor {
  std::function<void(const TPageParams&)> Apply_;
  bool Apply(TDocument&, const TScopePlan&, const TPageParams* page, const TSectionParams*) override {
    Apply_(*page);
    return true;
  }
};
std::unique_ptr<TFakeEditor> gEditor;
}  // namespace

void InstallPageEditorFake(std::function<void(const TPageParams&)> apply) {
  if (!apply) {
    // Unregistered first, so the hook never points at a freed editor.
    SetPageFormatEditor(nullptr);
    gEditor.reset();
    return;
  }
  gEditor = std::make_unique<TFakeEditor>();
  gEditor->Apply_ = std::move(apply);
  SetPageFormatEditor(gEditor.get());
}

}  // namespace tavelmir::test
