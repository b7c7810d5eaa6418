// Address books: plain text files of postal addresses, an entry being a
// title line and the address's lines, entries parted by empty lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

inline constexpr size_t kAddressTitleLimit = 128;
inline constexpr size_t kAddressLimit = 512;

struct TEnvAddress {
  std::string Title;    // UTF-8
  std::string Address;  // UTF-8, lines parted by CR LF
  bool operator==(const TEnvAddress&) const = default;
};

// Reads a book's bytes: UTF-8, or Windows-1252 when they are not valid
// UTF-8; lines end in CR, LF or CR LF. A block without a title or without
// address lines is left out. The list comes back normalised.
std::vector<TEnvAddress> ParseAddressBook(const std::string& bytes);
// The book's text in UTF-8: title and address lines, an empty line between
// entries, every line ending in CR LF.
std::string FormatAddressBook(const std::vector<TEnvAddress>& addresses);

// A repeated title (compared without case) with an equal address (without
// ASCII case) is dropped; with another address it becomes "Title (n)", the
// smallest free n from 2. Then the list is sorted by title without case.
void SortAddresses(std::vector<TEnvAddress>& addresses);

// A missing or unreadable file reads as an empty book.
std::vector<TEnvAddress> LoadAddressBook(const std::string& file);
// Written whole to a temporary file, then renamed over the book; false when it failed.
bool SaveAddressBook(const std::string& file, const std::vector<TEnvAddress>& addresses);

// Copies (or moves) the address book folder's tree into a new folder
// through the checked system-folder transfer: a move deletes only the files
// whose copies were found whole and leaves the old folder in place.
// `report` gets the message for what could not be copied; false then.
bool TransferAddressBookFolder(const std::string& oldFolder, const std::string& newFolder, bool move, bool overwrite,
                               std::string& report);

// Every "*.txt" file of the folder tree, sorted by book name without case.
std::vector<std::string> ListAddressBooks(const std::string& folder);
// A book's name: its file name without folder and extension.
std::string AddressBookName(const std::string& file);
// The first "My Address Book N.txt" of the folder that does not exist yet.
std::string ProposedAddressBookFile(const std::string& folder);

inline constexpr const char* kNoAddressBooks = "(No Address Books available)";
inline constexpr const char* kNoAddresses = "(No Addresses in this Address Book)";
inline constexpr const char* kAddressBookFolderAtRoot =
    "Address Books cannot be saved to a drive root. Please select another folder.";
// Why a chosen folder cannot hold the books ("" when it can): "/" or the
// folder where a file system is mounted.
std::string RefuseAddressBookFolder(const std::string& chosen);
// Why a new book's file is refused ("" when not): it must lie directly in the folder.
std::string RefuseNewAddressBookFile(const std::string& folder, const std::string& file);
// The chosen name with the extension ".txt" when it has another or none.
std::string WithBookExtension(const std::string& file);

// The single-address dialog's check: the message that keeps it open, "" when
// the entry is whole.
std::string CheckEditedAddress(const std::string& title, const std::string& address);
// Lines parted by CR LF (whatever the editor gave), without line breaks at
// the end; every empty line inside becomes one space, so the entry stays one
// block in its file.
std::string KeepAddressOneBlock(const std::string& address);
// True when an entry of some book of the folder tree has this address (without ASCII case).
bool AnyAddressBookHolds(const std::string& folder, const std::string& address);

}  // namespace tavelmir
