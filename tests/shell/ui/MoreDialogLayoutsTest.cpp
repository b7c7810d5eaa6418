// The program's forms that no dialog entry opens (passwords, printing, hot
// keys), shown as a person sees them: no two controls over each other and
// no caption cut short.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "commandbars/HotKeysForm.h"
#include "commandbars/core/HotKeyManager.h"
#include "document/printing/TwoSidedSettings.h"
#include "document/ui/PrintDialog.h"
#include "document/ui/TwoSidePrintForm.h"
#include "document/ui/TwoSidePrnOptForm.h"
#include "formats/ui/PasswordDialogs.h"
#include "support/LayoutFaults.h"

namespace tavelmir {
namespace {

struct TFormCase {
  const char* Name;
  std::function<std::unique_ptr<QWidget>()> Make;
};

TEST(MoreDialogLayouts, ControlsFitTheirTextsAndNeverOverlap) {
  uint8_t reuse = 0;
  THotKeyManager keys;
  const TTwoSidedSettings twoSided;
  const std::vector<TFormCase> cases = {
      {"password for opening", [&] { return std::make_unique<TEncPswdForOpeningForm>(reuse); }},
      {"password for saving", [&] { return std::make_unique<TEncPswdForSavingForm>(reuse); }},
      {"print", [] { return std::make_unique<TPrintDlg>(TPrintDialogSetup{}); }},
      {"two-sided options", [&] { return std::make_unique<TTwoSidePrnOptFrm>("Printer", twoSided); }},
      {"two-sided pass", [&] { return std::make_unique<TTwoSidePrintFrm>("Printer", 4, 1, twoSided); }},
      {"choose hot key", [&] { return std::make_unique<TChooseHotKeyForm>(keys); }},
  };
  for (const TFormCase& c : cases) {
    std::unique_ptr<QWidget> form = c.Make();
    form->show();
    std::string all;
    for (const std::string& fault : test::LayoutFaults(*form)) all += "\n  " + fault;
    EXPECT_TRUE(all.empty()) << c.Name << ":" << all;
  }
}

}  // namespace
}  // namespace tavelmir
