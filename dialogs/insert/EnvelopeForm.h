#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/core/AddressBooks.h"
#include "foundation/settings/Options.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tavelmir {

class TAddressBookWindows;
class TDocument;
class TGraphic;
// Not included: its TPrinterMargins and the page dialog's meet in the generated moc unit.
class TPrinter;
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
// A windowless document made new and holding the envelopes, paginated.
std::unique_ptr<TDocument> CreateEnvelopeDocument(const std::vector<std::string>& deliveries,
                                                  const std::string& returnAddress);
// The printer of a choice: a PDF file or a system printer; null when it cannot be opened.
std::unique_ptr<TPrinter> OpenEnvelopePrinter(const TEnvelopePrintChoice& choice);
// Prints envelopes of the options' size, fed as they say; throws on a printer failure.
bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopeOptions& options, TPrinter& printer, int32_t copies, bool collate);
// The same into the printer of the choice, with the program's envelope options.
bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopePrintChoice& choice);

// "Envelopes": an envelope for one addressee or for several chosen from the
// address books, or the envelopes selected in the document; their size,
// where their addresses stand, their fonts, how they are fed; printed at
// once or added to the document.
class TEnvelopeForm : public TTavelmirForm {
  Q_OBJECT

 public:
  // `books` null: no address books to choose from.
  TEnvelopeForm(TEnvelopeOptions& options, TDocument* document, TAddressBookWindows* books = nullptr);
  ~TEnvelopeForm() override;

  enum class TMode { Single, Multiple, Selected };
  TMode Mode() const;

  // The print dialog; none: TPrintEnvelopesForm. True with the choice.
  std::function<bool(TEnvelopePrintChoice& choice)> AskPrint;
  // The printer of the choice; none: OpenEnvelopePrinter.
  std::function<std::unique_ptr<TPrinter>(const TEnvelopePrintChoice& choice)> OpenPrinter;
  // "&Add to Document" with no document: makes a new one (the New command) and gives it; none: nothing is added.
  std::function<TDocument*()> NewDocument;
  // The full preview; none: the picture preview window.
  std::function<void(const TGraphic& picture)> ShowPreview;

  QRadioButton* SingleBtn = nullptr;
  QRadioButton* MultipleBtn = nullptr;
  QRadioButton* SelectedBtn = nullptr;
  QLabel* DeliveryLabel = nullptr;
  QToolButton* DeliverySelectBtn = nullptr;
  QPlainTextEdit* DeliveryMemo = nullptr;
  QLabel* MailListLabel = nullptr;
  QLineEdit* MailListEdit = nullptr;
  QToolButton* MailListSelectBtn = nullptr;
  QLabel* MailListNote = nullptr;
  QLabel* ReturnLabel = nullptr;
  QToolButton* ReturnSelectBtn = nullptr;
  QPlainTextEdit* ReturnMemo = nullptr;
  QCheckBox* OmitBox = nullptr;
  QGroupBox* OptionsGroup = nullptr;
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
  QPushButton* DeliveryFontBtn = nullptr;
  QPushButton* ReturnFontBtn = nullptr;
  QToolButton* PreviewBtn = nullptr;
  QWidget* SamplePanel = nullptr;
  QToolButton* FeedButtons[6] = {};
  QRadioButton* FaceUpBtn = nullptr;
  QRadioButton* FaceDownBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* CloseBtn = nullptr;

  // The addresses chosen for several addressees.
  const std::vector<TEnvAddress>& ChosenAddresses() const { return chosen_; }

  void UpdateControls();
  void PrintClick();
  void AddClick();
  void PreviewClick();
  void SelectDeliveryClick();
  void SelectReturnClick();
  void SelectAddressesClick();
  // The font dialog on the address style (36) or the return address style (37).
  void FontClick(int32_t builtInStyle);
  bool ValidateInput();

 private:
  void Changed(QObject* sender);
  void StoreReturnAddress();
  std::string ReturnAddress() const;
  // The delivery addresses of the mode: the memo's, or those chosen.
  std::vector<std::string> Deliveries() const;
  void ChooseInto(QPlainTextEdit* memo);
  void OfferToSaveDelivery();

  TEnvelopeOptions& options_;
  TDocument* document_;
  std::unique_ptr<TAddressBookWindows> noBooks_;
  TAddressBookWindows& books_;
  std::vector<TEnvAddress> chosen_;
  TMode shownMode_ = TMode::Single;
  bool updating_ = false;
};

// The return address as stored: line breaks as "||", and back.
std::string EncodeReturnAddress(const std::string& text);
std::string DecodeReturnAddress(const std::string& stored);

}  // namespace tavelmir
