/*
 * Puts together the prompt shown before a manual two-sided pass: the pass number picks the picture
 * and the text, the settings refine both, and the caller gets back whether the dialog was
 * accepted.
 */
#include "document/ui/TwoSidePrintForm.h"

#include <QVBoxLayout>

#include "document/ui/TwoSidedPictures.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

TTwoSidePrintFrm::TTwoSidePrintFrm(const std::string& printer, int32_t sheets, int32_t pass,
                                   const TTwoSidedSettings& settings, QWidget* parent)
    : TStandardDialogForm(parent) {
  setWindowTitle(QString::fromStdString("Two-Sided Printing (" + printer + ")"));
  auto* layout = new QVBoxLayout(this);
  // Sheets into the input tray; for the second side, the stack turned blank side up or down.
  Picture = TwoSidedPictureLabel(
      TwoSidedPictureOverlays(pass == 0 ? TTwoSidedPicture::LoadSheets : TTwoSidedPicture::ReturnStack, settings),
      nullptr, this);
  layout->addWidget(Picture, 0, Qt::AlignHCenter);
  PromptLabel = new QLabel(QString::fromStdString(TwoSidedPromptText(pass, sheets, settings)), this);
  PromptLabel->setWordWrap(true);
  PromptLabel->setMinimumWidth(360);
  layout->addWidget(PromptLabel);
  TipBtn = new QPushButton(tr("Important &Tip..."), this);
  // The button is created for both passes and merely hidden on the first, so TipBtn is a valid
  // pointer whichever pass is prompted for. Passes count from 0: pass 1 is the second side, when
  // the user puts the stack back.
  TipBtn->setVisible(pass == 1);
  layout->addWidget(TipBtn, 0, Qt::AlignLeft);
  layout->addSpacing(40);  // the button row
  connect(TipBtn, &QPushButton::clicked, this, &TTwoSidePrintFrm::ShowTip);
}

void TTwoSidePrintFrm::ShowTip() { ShowInformation(kTwoSidedTip); }

bool ExecuteTwoSidePrompt(const std::string& printer, int32_t sheets, int32_t pass, const TTwoSidedSettings& settings) {
  return ExecuteDialog<TTwoSidePrintFrm>(printer, sheets, pass, settings);
}

}  // namespace tavelmir
