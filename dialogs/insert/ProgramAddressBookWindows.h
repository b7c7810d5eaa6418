// The program's address-book windows: the "Address Books" manager, the
// editor that is also the chooser, and the dialog of one address, over the
// book files of the address book folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/insert/AddressBookWindows.h"

namespace tavelmir {

class IChangeSystemFolderQuestion;
struct TEnvelopeOptions;

// What the windows reach beyond their books; empty members do nothing.
struct TAddressBookServices {
  // AddrBookFldr, LastAddrBook and LastAddr (not owned; null: no folder).
  TEnvelopeOptions* Options = nullptr;
  // Asks for a folder under `title`, starting at `start`; "" when cancelled.
  std::function<std::string(QWidget*, const std::string& title, const std::string& start)> BrowseFolder;
  // The save dialog of a new book, proposing `proposed`; "" when cancelled.
  std::function<std::string(QWidget*, const std::string& proposed)> AskNewBookFile;
  // The moved folder's files: leave, copy or move them (null: leave them).
  IChangeSystemFolderQuestion* FolderQuestion = nullptr;
};

class TProgramAddressBookWindows final : public TAddressBookWindows {
 public:
  explicit TProgramAddressBookWindows(TAddressBookServices services) : services_(std::move(services)) {}

  bool CheckAddressBooksAvailable(QWidget* parent) override;
  bool ChooseAddresses(const std::string& excludedBook, std::vector<TEnvAddress>& chosen, bool multiSelect,
                       QWidget* parent) override;
  void OfferToSaveDeliveryAddress(const std::string& address, QWidget* parent) override;
  void ShowAddressBooks(QWidget* parent) override;

  // The editor in edit mode on one book; OK writes the book.
  void EditAddressBook(const std::string& file, QWidget* parent);
  // One address; with `book` the dialog offers the books and `book` gets the chosen one's file.
  bool EditAddress(std::string& title, std::string& address, std::string* book, QWidget* parent);

  // The address book folder with its "/"; "" when there is none.
  std::string Folder() const;
  void SetFolder(const std::string& folder);
  // While the manager is open the editor does not offer it again.
  bool ManagerOpen() const { return managerOpen_; }
  TAddressBookServices& Services() { return services_; }

 private:
  TAddressBookServices services_;
  bool managerOpen_ = false;
};

}  // namespace tavelmir
