// The address-book windows the envelopes and the insert-address command
// call on: the manager, the chooser and the offer to keep a new address.
#pragma once

#include <string>
#include <vector>

#include "dialogs/core/AddressBooks.h"

class QWidget;

namespace tavelmir {

class TAddressBookWindows {
 public:
  virtual ~TAddressBookWindows() = default;
  // True when the folder tree holds a book; otherwise offers the editor.
  virtual bool CheckAddressBooksAvailable(QWidget* parent) = 0;
  // The editor in choose mode on the last book; `chosen` is cleared first
  // and filled in list order. `excludedBook` (a file name, or empty) is not offered.
  virtual bool ChooseAddresses(const std::string& excludedBook, std::vector<TEnvAddress>& chosen, bool multiSelect,
                               QWidget* parent) = 0;
  // After an envelope was made: offers to add an address no book holds.
  virtual void OfferToSaveDeliveryAddress(const std::string& address, QWidget* parent) = 0;
  // The "Address Books" manager.
  virtual void ShowAddressBooks(QWidget* parent) = 0;
};

// Until the address-book windows are installed: nothing to choose from.
class TNullAddressBookWindows final : public TAddressBookWindows {
 public:
  bool CheckAddressBooksAvailable(QWidget*) override { return false; }
  bool ChooseAddresses(const std::string&, std::vector<TEnvAddress>& chosen, bool, QWidget*) override {
    chosen.clear();
    return false;
  }
  void OfferToSaveDeliveryAddress(const std::string&, QWidget*) override {}
  void ShowAddressBooks(QWidget*) override {}
};

}  // namespace tavelmir
