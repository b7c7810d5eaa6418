/*
 * Checks TFileList, a list of recent files or folders with the newest first. Add keeps it within a
 * limit asked from a callback, and SaveToStorage and LoadFromStorage carry it through the section
 * opened beforehand, as a Count and one key per entry. The constructor flag chooses folders over
 * files, which decides what RemoveMissing looks for on disk.
 */
#include "foundation/settings/RecentFiles.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/RegistryEx.h"
#include "platform/fake/MemoryRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

using Names = std::vector<std::string>;

// Appends rather than "text" + std::to_string(i), which GCC 12 warns about
// wrongly (-Wrestrict) in optimised builds.
std::string Numbered(const char* prefix, int i) {
  std::string name = prefix;
  name += std::to_string(i);
  return name;
}

TEST(FileList, AddMovesOrInsertsAtTheTopWithinTheLimit) {
  int32_t limit = 10;
  // The callback captures limit by reference, so setting it to 0 further down takes effect at the
  // next Add, which then empties the list and does not even keep the new name.
  TFileList list(false, [&] { return limit; });
  for (const char* n : {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}) list.Add(n);
  ASSERT_EQ(list.Items, (Names{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  list.Add("C");  // found without case: moved, length kept
  EXPECT_EQ(list.Items, (Names{"C", "a", "b", "d", "e", "f", "g", "h", "i", "j"}));
  list.Add("new");  // full: the oldest goes
  EXPECT_EQ(list.Items, (Names{"new", "C", "a", "b", "d", "e", "f", "g", "h", "i"}));
  limit = 0;
  list.Add("other");
  EXPECT_TRUE(list.Items.empty());
}

TEST(FileList, LockedFolderListIgnoresAddAndTruncateButStillSaves) {
  auto tree = std::make_shared<TRegistryTree>();
  TFileList list(true);
  list.Add("/x/");
  list.Locked = true;
  list.Add("/y/");
  list.Truncate(0);
  EXPECT_EQ(list.Items, Names{"/x/"});
  {
    // The inner block destroys this storage before the next one reads. Both work on the same tree,
    // which outlives them.
    TRegistryEx reg(std::make_unique<TMemoryRegistry>(tree));
    reg.OpenSection("OpenDoc_Files");
    list.SaveToStorage(reg);
  }
  TRegistryEx reg(std::make_unique<TMemoryRegistry>(tree));
  reg.OpenSection("OpenDoc_Files");
  TFileList loaded(true);
  loaded.LoadFromStorage(reg);
  // The lock is stored with the entries, so it survives a restart.
  EXPECT_TRUE(loaded.Locked);
  EXPECT_EQ(loaded.Items, Names{"/x/"});
}

TEST(FileList, LoadCapsTheCountAndSkipsEmptyEntries) {
  TRegistryEx reg(std::make_unique<TMemoryRegistry>());
  reg.OpenSection("RecentDocs");
  reg.WriteInteger("Count", 45);
  // Entries 29 to 39 all go to the key of entry 29, which ends up holding f39. Count claims 45,
  // but the load stops at 30 entries.
  for (int i = 0; i < 40; ++i) reg.WriteString(TFileList::EntryKey(std::min(i, 29)), Numbered("f", i));
  // "B" is the key of entry 1. Skipping it leaves 30 - 1 = 29 names, and f2 moves up to index 1.
  reg.WriteString("B", "");
  TFileList list(false);
  list.LoadFromStorage(reg);
  ASSERT_EQ(list.Items.size(), 29u);
  EXPECT_EQ(list.Items[0], "f0");
  EXPECT_EQ(list.Items[1], "f2");
  EXPECT_EQ(list.Items.back(), "f39");  // entry 29 was written last
}

// Thirty entries must come back from both stores; the old one-character keys
// after "Z" still load from the registry.
TEST(FileList, ThirtyEntriesSurviveTheIniStore) {
  TFileList list(false, [] { return 30; });
  // Added from last to first, so file0 ends up on top.
  for (int i = 29; i >= 0; --i) list.Add(Numbered("/docs/file", i));
  const std::string path = test::MakeScratchDir("recent") + "/recent.ini";
  {
    TIniFile ini(path, true);
    ini.OpenSection("RecentDocs");
    list.SaveToStorage(ini);
    // A key starting with "[" would look like a section header in an ini file. Reading this later
    // section back shows that the thirty keys did not upset the parsing.
    ini.OpenSection("After");
    ini.WriteInteger("Kept", 1);
  }
  TIniFile ini(path, false);
  ini.OpenSection("RecentDocs");
  TFileList loaded(false);
  loaded.LoadFromStorage(ini);
  EXPECT_EQ(loaded.Items, list.Items);
  ini.OpenSection("After");
  EXPECT_EQ(ini.ReadInteger("Kept", 0, 1, 0), 1);

  TRegistryEx reg(std::make_unique<TMemoryRegistry>());
  reg.OpenSection("RecentDocs");
  reg.WriteInteger("Count", 28);
  for (int i = 0; i < 28; ++i) reg.WriteString(TFileList::LegacyEntryKey(i), Numbered("old", i));
  // Loading replaces the thirty names from before; it does not add to them.
  loaded.LoadFromStorage(reg);
  ASSERT_EQ(loaded.Items.size(), 28u);
  EXPECT_EQ(loaded.Items[26], "old26");  // under "["
  EXPECT_EQ(loaded.Items[27], "old27");  // under "\"
}

TEST(FileList, RemoveMissingDropsWhatIsGone) {
  const std::string dir = test::MakeScratchDir("missing");
  { std::ofstream(dir + "/here.rtf") << "x"; }
  TFileList files(false, [] { return 30; });
  // Set directly, past Add, so that the order and the number of entries are exactly these.
  files.Items = {dir + "/here.rtf", dir + "/gone.rtf", dir};
  files.RemoveMissing();
  EXPECT_EQ(files.Items, Names{dir + "/here.rtf"});  // a folder is no file

  TFileList folders(true, [] { return 30; });
  folders.Items = {dir + "/", dir + "/gone/", "/media/usbstick/docs/", dir + "/here.rtf"};
  folders.RemoveMissing();
  // The folder on the medium stays although it cannot be found, since the medium may just not be
  // mounted. The missing folder under an existing parent goes, and so does the plain file.
  EXPECT_EQ(folders.Items, (Names{dir + "/", "/media/usbstick/docs/"}));
}

}  // namespace
}  // namespace tavelmir
