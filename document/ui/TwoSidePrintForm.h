#pragma once

// The prompt before a manual two-sided pass: how many sheets to load, and
// how to put the printed stack back for the second side.

#include <QLabel>
#include <QPushButton>
#include <string>

#include "document/printing/TwoSidedSettings.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TTwoSidePrintFrm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TTwoSidePrintFrm(const std::string& printer, int32_t sheets, int32_t pass, const TTwoSidedSettings& settings,
                   QWidget* parent = nullptr);

  QLabel* Picture;
  QLabel* PromptLabel;
  QPushButton* TipBtn;  // second pass only

 private:
  void ShowTip();
};

inline constexpr char kTwoSidedTip[] =
    "Depending on your printer's make and model and on the current printing mode (portrait or landscape), you "
    "might also need to rotate the stack of pages through 180 degrees before reinserting it into the input tray. "
    "To find out about your printer's specific behavior, we suggest that you first print short test documents "
    "both in portrait and landscape mode.";

// Runs the prompt; true on OK.
bool ExecuteTwoSidePrompt(const std::string& printer, int32_t sheets, int32_t pass, const TTwoSidedSettings& settings);

}  // namespace tavelmir
