// The forms of the address-book windows (TProgramAddressBookWindows runs them).
#pragma once

#include <string>
#include <vector>

#include "dialogs/core/AddressBooks.h"
#include "foundation/ui/TavelmirForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tavelmir {

class TProgramAddressBookWindows;

// "Address Books": the folder, its books, and New, Edit and Delete.
class TManageAddrBookFrm : public TTavelmirForm {
  Q_OBJECT

 public:
  TManageAddrBookFrm(TProgramAddressBookWindows& windows, QWidget* parent = nullptr);

  QLineEdit* FldrEdt;
  QPushButton* BrowseBtn;
  QListWidget* AvailLstBx;
  QPushButton* NewBtn;
  QPushButton* EditBtn;
  QPushButton* DeleteBtn;
  QPushButton* CloseBtn;

  // Lists the books again, keeping the selected one (else `select`, else the first).
  void Refresh(const std::string& select = {});
  void BrowseBtnClick();
  void NewBtnClick();
  void EditBtnClick();
  void DeleteBtnClick();
  // The selected book's file; "" when none.
  std::string SelectedBook() const;

 protected:
  bool event(QEvent* e) override;

 private:
  void ShowFolderHint();

  TProgramAddressBookWindows& windows_;
};

// The editor of one book (edit mode) and the chooser of addresses (choose mode).
class TEditAddrBookFrm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TEditAddrBookFrm(TProgramAddressBookWindows& windows, const std::string& bookFile, bool multiSelect, bool chooseMode,
                   const std::string& excludedBook, QWidget* parent = nullptr);

  QWidget* BookPanel;
  QComboBox* BookCmbBx;
  QListWidget* AddrLstBx;
  QLabel* HintLbl;
  QPlainTextEdit* AddrMemo;
  QPushButton* NewBtn;
  QPushButton* ModifyBtn;
  QPushButton* DeleteBtn;
  QPushButton* ImportBtn;
  QPushButton* ManageBtn;

  // The book shown and its entries as edited.
  const std::string& CurrentBook() const { return currentBook_; }
  const std::vector<TEnvAddress>& Addresses() const { return addresses_; }
  // The selected entries in list order.
  std::vector<TEnvAddress> SelectedAddresses() const;

  void NewBtnClick();
  void ModifyBtnClick();
  void DeleteBtnClick();
  void ImportBtnClick();
  void ManageBtnClick();

 private:
  void FillBooks();
  void BookChosen(int index);
  void RefreshAddresses();
  void SelectAlone(const std::string& title);
  // Adds the entry, normalises the list and selects the entry alone.
  void AddAndSelect(TEnvAddress entry);
  void ShowFocusedAddress();
  int SelectedCount() const;

  TProgramAddressBookWindows& windows_;
  bool multiSelect_, chooseMode_;
  std::string currentBook_, excludedBook_;
  std::vector<std::string> books_;
  std::vector<TEnvAddress> addresses_;
};

// One address: its title and lines, and with the book choice its book.
class TEditAddrForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TEditAddrForm(TProgramAddressBookWindows& windows, const std::string& title, const std::string& address,
                bool bookChoice, QWidget* parent = nullptr);

  QWidget* BookPanel;
  QComboBox* BookCmbBx;
  QLineEdit* AddrNameEdt;
  QPlainTextEdit* AddrMemo;

  std::string Title() const;
  // Lines parted by CR LF, empty lines inside as one space.
  std::string Address() const;
  // The chosen book's file; "" without the book choice.
  std::string Book() const;
  void DlgButtonClick(QObject* sender) override;

 protected:
  bool event(QEvent* e) override;

 private:
  void FillBooks();

  TProgramAddressBookWindows& windows_;
  bool bookChoice_;
  std::vector<std::string> books_;
};

}  // namespace tavelmir
