/*
 * Turns address book files into entry lists and back, and applies the rules for their names and
 * folders. Loading decodes the bytes, splits them into blocks at empty lines, cuts overlong texts
 * and passes the result through SortAddresses; saving formats the list and replaces the file.
 * Since an empty line ends an entry, an address with empty lines inside has to go through
 * KeepAddressOneBlock before it is formatted. Failures surface as an empty list, false or a
 * message text.
 */
#include "dialogs/core/AddressBooks.h"

#include <algorithm>
#include <cctype>

#include "commandbars/core/ClipLibPanelRules.h"
#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/text/TextRoutines.h"
#include "platform/CodePages.h"
#include "platform/Drives.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// The lead byte sets how many continuation bytes must follow: C3 A9 passes, while E9 at the end of
// the text fails because it needs two more. Empty text is valid.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    if (c < 0x80)
      extra = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    // Checked before the continuation bytes are read, so the loop below stays inside the string.
    if (s.size() - i < extra + 1) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// The first `limit` characters of a UTF-8 text.
std::string CutCharacters(const std::string& s, size_t limit) {
  size_t count = 0, i = 0;
  while (i < s.size()) {
    if (count == limit) return s.substr(0, i);
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length, so a cut falls between characters and
    // never inside one. This needs valid UTF-8, since continuation bytes are not looked at.
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    ++count;
  }
  return s;
}

// Lines ending in CR, LF or CR LF; the text after the last end is a line too (maybe empty).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no guaranteed content, so it is emptied before the next line is
      // collected.
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

std::string LowerAscii(std::string s) {
  // The cast to unsigned char matters: `tolower` is undefined for the negative values that UTF-8
  // bytes can have as plain `char`.
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return s;
}

// "Home (2)" is "Home" numbered: a title over 4 characters ending in " (digits)".
std::string BaseTitle(const std::string& title) {
  if (title.size() <= 4 || title.back() != ')') return title;
  const size_t open = title.rfind(" (");
  // At least one digit must stand between the brackets: "Home (2)" has `open` 4 and size 8, and 7
  // > 7 is false, so it goes on; "Home ()" has size 7 and is returned whole.
  if (open == std::string::npos || open + 3 > title.size() - 1) return title;
  for (size_t i = open + 2; i < title.size() - 1; ++i)
    if (!std::isdigit(static_cast<unsigned char>(title[i]))) return title;
  return title.substr(0, open);
}

}  // namespace

// Entries are taken in input order, so the first holder of a title keeps it and later ones are
// numbered. Home/A, Home/B, Home (2)/C becomes Home, Home (2), Home (3): the third title is
// already taken, and its base "Home" is counted up afresh.
void SortAddresses(std::vector<TEnvAddress>& addresses) {
  std::vector<TEnvAddress> kept;
  // Looks only at entries already kept; a later entry with the same title is renumbered when its
  // turn comes.
  const auto titleTaken = [&kept](const std::string& title) {
    return std::any_of(kept.begin(), kept.end(), [&](const TEnvAddress& a) { return SameTextAscii(a.Title, title); });
  };
  for (TEnvAddress& entry : addresses) {
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const TEnvAddress& a) { return SameTextAscii(a.Title, entry.Title); });
    if (same != kept.end()) {
      if (SameTextAscii(same->Address, entry.Address)) continue;
      const std::string base = BaseTitle(entry.Title);
      for (int n = 2;; ++n) {
        const std::string numbered = base + " (" + std::to_string(n) + ")";
        if (!titleTaken(numbered)) {
          entry.Title = numbered;
          break;
        }
      }
    }
    kept.push_back(std::move(entry));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const TEnvAddress& a, const TEnvAddress& b) { return LowerAscii(a.Title) < LowerAscii(b.Title); });
  addresses = std::move(kept);
}

std::vector<TEnvAddress> ParseAddressBook(const std::string& bytes) {
  // The choice covers the whole book: a single invalid sequence makes all bytes read as
  // Windows-1252.
  const std::string text = IsValidUtf8(bytes) ? bytes : CodePageToUtf8(bytes, 1252);
  std::vector<std::string> lines = SplitLines(text);
  // A last line end starts no line of its own.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<TEnvAddress> entries;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    TEnvAddress entry;
    // Cut before SortAddresses runs, so titles that differ only beyond the limit count as repeated
    // and get numbers.
    entry.Title = CutCharacters(lines[i++], kAddressTitleLimit);
    std::string address;
    // Tells the first address line, which needs no separator before it, from later ones, and marks
    // a title that has no address at all.
    bool any = false;
    while (i < lines.size() && !lines[i].empty()) {
      if (any) address += "\r\n";
      address += lines[i++];
      any = true;
    }
    if (!any) continue;
    // The limit counts characters including the separators, so each CR LF uses up two.
    entry.Address = CutCharacters(address, kAddressLimit);
    entries.push_back(std::move(entry));
  }
  SortAddresses(entries);
  return entries;
}

std::string FormatAddressBook(const std::vector<TEnvAddress>& addresses) {
  std::string out;
  for (size_t n = 0; n < addresses.size(); ++n) {
    // The empty line goes before every entry but the first, so the file does not end in one.
    if (n) out += "\r\n";
    out += addresses[n].Title + "\r\n";
    // Works on a copy whose trailing breaks are stripped, as they would add empty lines after the
    // entry. Empty lines inside are written as they are, and would split the entry at the next
    // read.
    std::string address = addresses[n].Address;
    while (!address.empty() && (address.back() == '\r' || address.back() == '\n')) address.pop_back();
    out += address + "\r\n";
  }
  return out;
}

// The result does not tell an unreadable book from an empty one. Exceptions other than EError pass
// through to the caller.
std::vector<TEnvAddress> LoadAddressBook(const std::string& file) {
  try {
    return ParseAddressBook(ReadWholeFile(file));
  } catch (const EError&) {
    return {};
  }
}

bool SaveAddressBook(const std::string& file, const std::vector<TEnvAddress>& addresses) {
  try {
    ReplaceFileContents(file, FormatAddressBook(addresses));
    return true;
  } catch (const EError&) {
    return false;
  }
}

bool TransferAddressBookFolder(const std::string& oldFolder, const std::string& newFolder, bool move, bool overwrite,
                               std::string& report) {
  const TFolderFilesAnswer answer{move ? TFolderFilesChoice::Move : TFolderFilesChoice::Copy, overwrite};
  // The transfer answers with a message text; an empty one means success, which the return value
  // repeats as true.
  report = TransferSystemFolder(oldFolder, newFolder, answer, "Address Books", "address book");
  return report.empty();
}

std::vector<std::string> ListAddressBooks(const std::string& folder) {
  std::vector<std::string> files;
  if (folder.empty()) return files;
  FindFilesInTree(IncludeTrailingSeparator(folder), "*.txt", files);
  // Books are compared by name without folder, so equal names from different subfolders stay in
  // the order they were found.
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return LowerAscii(AddressBookName(a)) < LowerAscii(AddressBookName(b));
  });
  return files;
}

std::string AddressBookName(const std::string& file) {
  const size_t slash = file.rfind('/');
  return RemoveFileExt(slash == std::string::npos ? file : file.substr(slash + 1));
}

// Only proposes a name and creates nothing, so a second call gives the same answer until the file
// exists.
std::string ProposedAddressBookFile(const std::string& folder) {
  const std::string base = IncludeTrailingSeparator(folder) + "My Address Book ";
  for (int n = 1;; ++n)
    if (!FileExists(base + std::to_string(n) + ".txt")) return base + std::to_string(n) + ".txt";
}

std::string RefuseAddressBookFolder(const std::string& chosen) {
  // Finding no character other than a slash covers the empty string too, so both "" and "/" are
  // refused.
  if (chosen.find_first_not_of('/') == std::string::npos) return kAddressBookFolderAtRoot;
  // Trailing slashes come off first, so that "/media/disk/" is looked up as the mount point
  // "/media/disk".
  std::string folder = chosen;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (DriveInfo().IsMountPoint(folder)) return kAddressBookFolderAtRoot;
  return {};
}

std::string RefuseNewAddressBookFile(const std::string& folder, const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string place = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  // A plain text comparison: a subfolder, or another spelling of the same folder, is refused.
  if (place == IncludeTrailingSeparator(folder)) return {};
  return "All Address Books should be saved to their assigned folder:||\"" + IncludeTrailingSeparator(folder) + "\"";
}

std::string WithBookExtension(const std::string& file) {
  const size_t slash = file.rfind('/');
  // The dot is searched in the bare name, so one in a folder name is not taken for an extension. A
  // dot at the very start of the name does not count either.
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && SameTextAscii(name.substr(dot), ".txt")) return file;
  return RemoveFileExt(file) + ".txt";
}

std::string CheckEditedAddress(const std::string& title, const std::string& address) {
  if (title.empty()) return "Please specify address title.";
  // An address of nothing but line breaks counts as missing; one made of spaces passes.
  if (address.find_first_not_of("\r\n") == std::string::npos) return "Please specify address.";
  return {};
}

std::string KeepAddressOneBlock(const std::string& address) {
  // Line breaks at the end carry nothing; the file would drop them anyway.
  const size_t end = address.find_last_not_of("\r\n");
  std::vector<std::string> lines = SplitLines(end == std::string::npos ? std::string() : address.substr(0, end + 1));
  std::string out;
  for (size_t n = 0; n < lines.size(); ++n) {
    // "A", an empty line and "B" become "A", " ", "B". With the trailing breaks gone, the last
    // line is empty only if the whole text is, and then the result stays empty.
    if (lines[n].empty() && n + 1 < lines.size()) lines[n] = " ";
    if (n) out += "\r\n";
    out += lines[n];
  }
  return out;
}

bool AnyAddressBookHolds(const std::string& folder, const std::string& address) {
  // Both forms are compared, because a saved entry may hold the spaces that KeepAddressOneBlock
  // put into its empty lines.
  const std::string wanted = KeepAddressOneBlock(address);
  for (const std::string& book : ListAddressBooks(folder))
    for (const TEnvAddress& entry : LoadAddressBook(book))
      if (SameTextAscii(entry.Address, address) || SameTextAscii(entry.Address, wanted)) return true;
  return false;
}

}  // namespace tavelmir
