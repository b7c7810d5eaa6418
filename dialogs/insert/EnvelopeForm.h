#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tavelmir {

class TDocument;
class TUpDownEdit;

// What "Print" asks of the print dialog.
struct TEnvelopePrintChoice {
  std::string Printer;  // "PDF file" or a system printer
  std::string File;     // print to this file; empty: to the printer
  int32_t Copies = 1;
  bool Collate = true;
};
inline constexpr char kEnvelopePdfPrinter[] = "PDF file";

// "Print Envelopes": the printer, print to file, copies and collation; no page range.
class TPrintEnvelopesForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TPrintEnvelopesForm(const std::vector<std::string>& printers, const TEnvelopePrintChoice& choice);
  TEnvelopePrintChoice Choice() const;
  void DlgButtonClick(QObject* sender) override;

  QComboBox* PrinterList = nullptr;
  QCheckBox* ToFileBox = nullptr;
  QLineEdit* FileEdit = nullptr;
  QSpinBox* CopiesEdit = nullptr;
  QCheckBox* CollateBox = nullptr;
};

// The envelope pages of a delivery and a return address as the options
// shape them, in a scratch document (`toScratch`) or at the document's end.
void CreateEnvelopes(TDocument& document, const std::vector<std::string>& deliveries, const std::string& returnAddress,
                     bool toScratch);
// Prints envelopes of the options' size into a printer; throws on a printer failure.
bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopePrintChoice& choice);

// "Envelopes": an envelope for one addressee, its size, where its addresses
// stand, how it is fed; printed at once or added to the document.
class TEnvelopeForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TEnvelopeForm(TEnvelopeOptions& options, TDocument* document);

  // The print dialog; none: TPrintEnvelopesForm. True with the choice.
  std::function<bool(TEnvelopePrintChoice& choice)> AskPrint;

  QRadioButton* SingleBtn = nullptr;
  QRadioButton* MultipleBtn = nullptr;
  QRadioButton* SelectedBtn = nullptr;
  QPlainTextEdit* DeliveryMemo = nullptr;
  QPlainTextEdit* ReturnMemo = nullptr;
  QCheckBox* OmitBox = nullptr;
  QComboBox* SizeList = nullptr;
  TUpDownEdit* WidthEdit = nullptr;
  TUpDownEdit* HeightEdit = nullptr;
  TUpDownEdit* DeliveryLeftEdit = nullptr;
  TUpDownEdit* DeliveryTopEdit = nullptr;
  TUpDownEdit* ReturnLeftEdit = nullptr;
  TUpDownEdit* ReturnTopEdit = nullptr;
  QLabel* DeliveryLeftLabel = nullptr;
  QLabel* DeliveryTopLabel = nullptr;
  QLabel* ReturnLeftLabel = nullptr;
  QLabel* ReturnTopLabel = nullptr;
  QToolButton* FeedButtons[6] = {};
  QRadioButton* FaceUpBtn = nullptr;
  QRadioButton* FaceDownBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* CloseBtn = nullptr;

  void UpdateControls();
  void PrintClick();
  void AddClick();
  bool ValidateInput();

 private:
  void Changed(QObject* sender);
  void StoreReturnAddress();
  std::string ReturnAddress() const;

  TEnvelopeOptions& options_;
  TDocument* document_;
  bool updating_ = false;
};

// The return address as stored: line breaks as "||", and back.
std::string EncodeReturnAddress(const std::string& text);
std::string DecodeReturnAddress(const std::string& stored);

}  // namespace tavelmir
