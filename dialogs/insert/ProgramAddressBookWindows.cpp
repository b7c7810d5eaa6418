/*
 * Opens the address book windows modally and carries their results to the book files and the
 * options. Each method builds its form on the stack, runs it and acts on the result only if it
 * ended with OK. Folder supplies the place where books are looked for, and the options remember
 * the last book and address used. OfferToSaveDeliveryAddress ties the parts together: it looks for
 * the address in the books, has the user edit it and rewrites the chosen book.
 */
#include "dialogs/insert/ProgramAddressBookWindows.h"

#include "dialogs/insert/AddressBookForms.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/Options.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

constexpr int kOfferDeliveryAddressMessage = 13;
const char* const kNoBooksQuestion =
    "No address books are currently available.\nCreating Address Books is easy with the Address Book "
    "Editor.\nWould you like to launch the Address Book Editor right now?";

}  // namespace

// Callers can append a file name directly to a result that is not empty. Missing options and an
// empty setting both give "".
std::string TProgramAddressBookWindows::Folder() const {
  if (!services_.Options || services_.Options->AddrBookFldr.empty()) return {};
  return IncludeTrailingSeparator(services_.Options->AddrBookFldr);
}

void TProgramAddressBookWindows::SetFolder(const std::string& folder) {
  if (services_.Options) services_.Options->AddrBookFldr = IncludeTrailingSeparator(folder);
}

// Returns false even if the user has just created a book in the manager, so a caller that wants to
// go on must list the books again.
bool TProgramAddressBookWindows::CheckAddressBooksAvailable(QWidget* parent) {
  if (!ListAddressBooks(Folder()).empty()) return true;
  if (ShowMessageBox(kNoBooksQuestion, mkConfirmation, kMsgYesNo) == mrYes) ShowAddressBooks(parent);
  return false;
}

void TProgramAddressBookWindows::ShowAddressBooks(QWidget* parent) {
  const bool wasOpen = managerOpen_;
  managerOpen_ = true;
  // Puts the earlier value back on every way out, exceptions included. Since it is declared before
  // the form, it is destroyed after it, and the flag stays set until the form is gone. A nested
  // call leaves the outer call's true in place.
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{managerOpen_, wasOpen};
  TManageAddrBookFrm form(*this, parent);
  form.exec();
}

bool TProgramAddressBookWindows::ChooseAddresses(const std::string& excludedBook, std::vector<TEnvAddress>& chosen,
                                                 bool multiSelect, QWidget* parent) {
  // Cleared before the dialog opens, so after a cancel the caller has an empty list and not its
  // old one.
  chosen.clear();
  const std::string last = services_.Options ? services_.Options->LastAddrBook : std::string();
  TEditAddrBookFrm form(*this, last, multiSelect, true, excludedBook, parent);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  chosen = form.SelectedAddresses();
  if (services_.Options) {
    services_.Options->LastAddrBook = form.CurrentBook();
    // Only a single chosen address is remembered by title; with several, the earlier LastAddr
    // stays.
    if (chosen.size() == 1) services_.Options->LastAddr = chosen.front().Title;
  }
  return true;
}

void TProgramAddressBookWindows::EditAddressBook(const std::string& file, QWidget* parent) {
  TEditAddrBookFrm form(*this, file, true, false, std::string(), parent);
  form.exec();
  // The edits live in the form until here, so a cancel leaves the book file untouched.
  if (form.ModalResult() != kModalOK) return;
  if (!SaveAddressBook(file, form.Addresses())) ShowError("The Address Book \"" + file + "\" could not be written.");
}

bool TProgramAddressBookWindows::EditAddress(std::string& title, std::string& address, std::string* book,
                                             QWidget* parent) {
  TEditAddrForm form(*this, title, address, book != nullptr, parent);
  form.exec();
  // On cancel the caller's title, address and book keep their values.
  if (form.ModalResult() != kModalOK) return false;
  title = form.Title();
  address = form.Address();
  if (book) *book = form.Book();
  return true;
}

void TProgramAddressBookWindows::OfferToSaveDeliveryAddress(const std::string& address, QWidget* parent) {
  // An address of nothing but spaces and line breaks is not worth an offer.
  if (address.find_first_not_of("\r\n ") == std::string::npos) return;
  const std::string folder = Folder();
  if (AnyAddressBookHolds(folder, address)) return;
  // Only the text for the question gets bare "\n" breaks; the address offered for editing below is
  // made anew from the original.
  const std::string shown = ReplaceAll(KeepAddressOneBlock(address), "\r\n", "\n");
  if (ShowOptionalMessageBox(FormatWithText(OptionalMessage(kOfferDeliveryAddressMessage).Text, shown), mkConfirmation,
                             kOfferDeliveryAddressMessage) != mrYes)
    return;
  CheckAddressBooksAvailable(parent);
  // Listed again, because the check above reports false even when the user has just made a book.
  if (ListAddressBooks(Folder()).empty()) return;
  std::string title, edited = KeepAddressOneBlock(address), book;
  if (!EditAddress(title, edited, &book, parent) || book.empty()) return;
  // A book is saved as a whole, so its entries are loaded, the new one is added and all are sorted
  // before writing.
  std::vector<TEnvAddress> entries = LoadAddressBook(book);
  entries.push_back({title, edited});
  SortAddresses(entries);
  if (!SaveAddressBook(book, entries)) ShowError("The Address Book \"" + book + "\" could not be written.");
}

}  // namespace tavelmir
