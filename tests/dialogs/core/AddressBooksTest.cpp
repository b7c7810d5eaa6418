/*
 * Checks how address book text becomes a list of titled addresses and back, and how books are
 * named, placed and moved. In the text, a block's first line is the title, the lines after it are
 * the address, and an empty line ends the block. Parsing and formatting must agree on that, so
 * several cases send a book through both. An empty line within an address is kept as a single
 * space, or it would split the entry. The last case works on real folders under the temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogs/core/AddressBooks.h"

namespace tavelmir {
namespace {

std::vector<std::string> Titles(const std::vector<TEnvAddress>& list) {
  std::vector<std::string> titles;
  for (const TEnvAddress& a : list) titles.push_back(a.Title);
  return titles;
}

// Duplicates are matched without regard to case. The same title and address again is dropped,
// while the same title with another address gets a number. A title that already ends in one counts
// on from it, so a repeated "Office (2)" becomes "Office (3)" and not "Office (2) (2)". A title
// without an address gives no entry.
TEST(AddressBooks, BooksReadAsTheirBlocks) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Titles;
  } cases[] = {
      {"the same home in another case", "Home\r\n1 Road\r\n\r\nHOME\r\n1 ROAD\r\n", {"Home"}},
      {"two homes", "Home\n1 Road\n\nHome\n2 Road\n", {"Home", "Home (2)"}},
      {"numbered after a taken number", "Office\nA\n\nOffice (2)\nB\n\nOffice (2)\nC\n\nOffice (2)\nD\n",
       {"Office", "Office (2)", "Office (3)", "Office (4)"}},
      {"a title before an empty line and a trailing title", "Lone\n\n\nWork\nX St\n\nLast", {"Work"}},
      {"CR line ends, spaces are not empty", "A\r1\r \r2\r\rB\r3", {"A", "B"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Titles(ParseAddressBook(c.Text)), c.Titles) << c.Name;
  const std::vector<TEnvAddress> spaced = ParseAddressBook("A\r1\r \r2\r");
  ASSERT_EQ(spaced.size(), 1u);
  // Line ends come out as CRLF whatever the file used, and the last one is dropped.
  EXPECT_EQ(spaced[0].Address, "1\r\n \r\n2");
}

TEST(AddressBooks, LongTitlesAndAddressesAreCutAndTextsReadAsUtf8Or1252) {
  const std::string title(200, 't'), address(600, 'a');
  const std::vector<TEnvAddress> cut = ParseAddressBook(title + "\n" + address + "\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Title.size(), 128u);
  EXPECT_EQ(cut[0].Address.size(), 512u);
  // The literal is split because a hex escape takes every hex digit that follows: the e would
  // otherwise become part of \x9F.
  EXPECT_EQ(ParseAddressBook("M\xC3\xBCller\nStra\xC3\x9F" "e 1\n")[0].Title, "M\xC3\xBCller");
  // \xFC is not valid UTF-8 here, so the text is read as Windows-1252, and the result is still
  // UTF-8.
  EXPECT_EQ(ParseAddressBook("M\xFCller\nStra\xDF" "e 1\n")[0].Title, "M\xC3\xBCller");
  EXPECT_EQ(ParseAddressBook("M\xFCller\nStra\xDF" "e 1\n")[0].Address, "Stra\xC3\x9F" "e 1");
}

TEST(AddressBooks, AnEmptyLineSavedAsASpaceReadsBackAsOneEntry) {
  std::vector<TEnvAddress> book{{"Home", "1 Road\r\n \r\nTown"}, {"Work", "2 Street"}};
  const std::string text = FormatAddressBook(book);
  EXPECT_EQ(text, "Home\r\n1 Road\r\n \r\nTown\r\n\r\nWork\r\n2 Street\r\n");
  EXPECT_EQ(ParseAddressBook(text), book);
}

TEST(AddressBooks, ABinaryFileOrAHugeLineLoadsAsWhatItCan) {
  std::string binary;
  // 37 is odd, so the low byte runs through all 256 values, sixteen times over, including zeros
  // and line ends.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  const std::vector<TEnvAddress> noise = ParseAddressBook(binary);
  for (const TEnvAddress& a : noise) {
    // The limits count characters, and one character can take up to four bytes in UTF-8.
    EXPECT_LE(a.Title.size(), 4 * kAddressTitleLimit);
    EXPECT_LE(a.Address.size(), 4 * kAddressLimit);
  }
  // An address line of 10 MiB is cut to the limit, and parsing still finds the entry after it.
  const std::string huge = "Big\n" + std::string(10 << 20, 'x') + "\n\nSmall\n1 Lane\n";
  const std::vector<TEnvAddress> big = ParseAddressBook(huge);
  EXPECT_EQ(Titles(big), (std::vector<std::string>{"Big", "Small"}));
  EXPECT_EQ(big[0].Address.size(), kAddressLimit);
  EXPECT_TRUE(LoadAddressBook("/nonexistent/book.txt").empty());
}

TEST(AddressBooks, EditedAddressesStayOneBlockAndNewBooksEndInTxt) {
  struct TCase {
    const char* Typed;
    const char* Kept;
  } blocks[] = {
      {"1 Road\n\nTown", "1 Road\r\n \r\nTown"},
      {"1 Road\r\n\r\n\r\nTown\n\n", "1 Road\r\n \r\n \r\nTown"},
      {"1 Road", "1 Road"},
  };
  // Each inner empty line becomes a space, and line ends at the end are dropped.
  for (const TCase& c : blocks) EXPECT_EQ(KeepAddressOneBlock(c.Typed), c.Kept) << c.Typed;
  const std::vector<TEnvAddress> back = ParseAddressBook(FormatAddressBook({{"Home", KeepAddressOneBlock("1 Road\n\nTown")}}));
  EXPECT_EQ(back.size(), 1u);
  struct TName {
    const char* Chosen;
    const char* Book;
  } names[] = {{"/b/Family", "/b/Family.txt"}, {"/b/Family.TXT", "/b/Family.TXT"}, {"/b/notes.md", "/b/notes.txt"},
               {"/b.d/Club", "/b.d/Club.txt"}};
  // The extension is compared without case, another one is replaced, and a dot in a folder name
  // does not count as one.
  for (const TName& n : names) EXPECT_EQ(WithBookExtension(n.Chosen), n.Book) << n.Chosen;
  // An empty result means accepted. Line ends alone are no address, but a space is.
  EXPECT_EQ(CheckEditedAddress("Home", "\r\n\r\n"), "Please specify address.");
  EXPECT_EQ(CheckEditedAddress("Home", " "), "");
  EXPECT_EQ(RefuseAddressBookFolder("///"), kAddressBookFolderAtRoot);
  // A book must lie directly in the folder, so a subfolder is refused; the folder's trailing slash
  // is optional.
  EXPECT_EQ(RefuseNewAddressBookFile("/b/", "/b/sub/x.txt"),
            "All Address Books should be saved to their assigned folder:||\"/b/\"");
  EXPECT_EQ(RefuseNewAddressBookFile("/b", "/b/x.txt"), "");
}

// The move used to copy without checking and then delete the whole old tree.
TEST(AddressBooks, AFolderMoveDeletesOnlyWhatWasCopiedAndReportsTheRest) {
  namespace fs = std::filesystem;
  // The process id keeps test runs side by side out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("tavelmir-books-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path old = root / "old", fresh = root / "new";
  fs::create_directories(old / "sub");
  fs::create_directories(fresh);
  std::ofstream(old / "a.txt") << "Home\n1 Road\n";
  std::ofstream(old / "sub" / "b.txt") << "Work\n2 Street\n";
  // A file where the copy's subfolder would go: b.txt cannot arrive.
  std::ofstream(fresh / "sub") << "in the way";
  std::string report;
  EXPECT_FALSE(TransferAddressBookFolder(old.string() + "/", fresh.string() + "/", true, false, report));
  EXPECT_TRUE(fs::exists(fresh / "a.txt"));
  EXPECT_FALSE(fs::exists(old / "a.txt"));
  EXPECT_TRUE(fs::exists(old / "sub" / "b.txt"));
  EXPECT_TRUE(fs::is_directory(old));
  EXPECT_NE(report.find("b.txt"), std::string::npos) << report;
  // A whole move leaves the old folder empty, but there.
  const fs::path third = root / "third";
  fs::create_directories(third);
  fs::remove(fresh / "sub");
  // Only sub/b.txt is left to move by now. Its emptied subfolder must go too, or the old folder
  // would not be empty below.
  EXPECT_TRUE(TransferAddressBookFolder(old.string() + "/", third.string() + "/", true, false, report)) << report;
  EXPECT_TRUE(fs::exists(third / "sub" / "b.txt"));
  EXPECT_TRUE(fs::is_directory(old));
  EXPECT_TRUE(fs::is_empty(old));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tavelmir
