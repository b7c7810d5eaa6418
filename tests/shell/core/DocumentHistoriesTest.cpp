/*
 * Checks the remembered file and folder lists: removing entries by command, adding opened and
 * inserted files, and saving to and loading from a registry held in memory. Most tests build their
 * own set of lists with a limit function. The hook test works on the program-wide set instead, so
 * it replaces that set at the start and resets it at the end.
 */
#include "shell/core/DocumentHistories.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/settings/RegistryEx.h"
#include "platform/fake/MemoryRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

using Names = std::vector<std::string>;

TEST(DocumentHistories, EachRemoveCommandActsOnItsOwnList) {
  // The scratch folder and here.rtf exist, gone.rtf and gone/ do not. Each sample list therefore
  // has one entry that is found on disk, at index 0, and one that is not.
  const std::string dir = test::MakeScratchDir("histories");
  { std::ofstream(dir + "/here.rtf") << "x"; }
  const Names files{dir + "/here.rtf", dir + "/gone.rtf"};
  const Names folders{dir + "/", dir + "/gone/"};
  struct TCase {
    int32_t Command;
    THistory History;
    bool All;
  };
  // Commands come in pairs per list: the first drops the entries missing from disk, the second
  // (All) empties the list.
  const TCase cases[] = {
      {340, THistory::RecentDocs, false},         {343, THistory::RecentDocs, true},
      {345, THistory::InsertDocFiles, false},     {346, THistory::InsertDocFiles, true},
      {349, THistory::InsertPictureFiles, false}, {350, THistory::InsertPictureFiles, true},
      {351, THistory::OpenDocFolders, false},     {352, THistory::OpenDocFolders, true},
  };
  for (const TCase& c : cases) {
    // New lists for each case, so a removal cannot hide what the next command does.
    TDocumentHistories histories([] { return 30; });
    for (int i = 0; i < kHistoryCount; ++i) {
      const auto h = static_cast<THistory>(i);
      histories.List(h).Items = histories.List(h).IsFolderList() ? folders : files;
    }
    ASSERT_TRUE(RunHistoryRemoveCommand(histories, c.Command));
    for (int i = 0; i < kHistoryCount; ++i) {
      const auto h = static_cast<THistory>(i);
      const bool folder = histories.List(h).IsFolderList();
      Names expected = folder ? folders : files;
      // The list the command names keeps just the existing entry, or nothing when All is set. The
      // other lists must be untouched.
      if (h == c.History) expected = c.All ? Names{} : Names{expected[0]};
      EXPECT_EQ(histories.List(h).Items, expected) << c.Command << " list " << HistorySection(h);
    }
  }
  TDocumentHistories histories;
  // Numbers outside the table are reported as not handled, even 341, which lies between two that
  // are.
  EXPECT_FALSE(RunHistoryRemoveCommand(histories, 341));
  EXPECT_FALSE(RunHistoryRemoveCommand(histories, 1300));
}

TEST(DocumentHistories, AnOpenedDocumentGoesToTheRecentDocumentsAndItsFolderToTheOpenDialogs) {
  TDocumentHistories histories([] { return 5; });
  histories.AddOpenedDocument("/home/u/a.rtf");
  histories.AddOpenedDocument("/home/u/b.rtf");
  histories.AddOpenedDocument("/tmp/c.doc");
  // Newest first.
  EXPECT_EQ(histories.List(THistory::RecentDocs).Items, (Names{"/tmp/c.doc", "/home/u/b.rtf", "/home/u/a.rtf"}));
  // Two documents from /home/u/ leave one folder entry, and /tmp/ goes ahead of it because it was
  // used last.
  EXPECT_EQ(histories.List(THistory::OpenDocFolders).Items, (Names{"/tmp/", "/home/u/"}));
  EXPECT_TRUE(histories.List(THistory::InsertDocFiles).Items.empty());
}

TEST(DocumentHistories, InsertedDocumentsAndPicturesReachTheirListsThroughTheInstalledHook) {
  TInsertedFilesToHistories hook;
  InstallInsertedFilesHistory(&hook);
  DocumentHistories() = TDocumentHistories([] { return 5; });
  InsertedFilesHistory().AddInsertedDocument("/home/u/part.rtf");
  InsertedFilesHistory().AddInsertedPicture("/home/u/photo.png");
  // With the hook removed, InsertedFilesHistory() can still be called, but not-kept.rtf must reach
  // no list.
  InstallInsertedFilesHistory(nullptr);
  InsertedFilesHistory().AddInsertedDocument("/home/u/not-kept.rtf");
  EXPECT_EQ(DocumentHistories().List(THistory::InsertDocFiles).Items, (Names{"/home/u/part.rtf"}));
  EXPECT_EQ(DocumentHistories().List(THistory::InsertPictureFiles).Items, (Names{"/home/u/photo.png"}));
  EXPECT_TRUE(DocumentHistories().List(THistory::RecentDocs).Items.empty());
  DocumentHistories() = TDocumentHistories{};
}

TEST(DocumentHistories, EveryListIsSavedInItsSectionAndLoadedBack) {
  // The tree is shared by both registry objects, so what the first one writes outlives it and can
  // be read through the second.
  auto tree = std::make_shared<TRegistryTree>();
  TDocumentHistories saved([] { return 30; });
  for (int i = 0; i < kHistoryCount; ++i)
    saved.List(static_cast<THistory>(i)).Items = {"/entry" + std::to_string(i)};
  {
    TRegistryEx reg(std::make_unique<TMemoryRegistry>(tree));
    saved.Save(reg);
  }
  TRegistryEx reg(std::make_unique<TMemoryRegistry>(tree));
  reg.OpenSection("InsertPicture_Folders");
  // The first item is stored under the value name "A", and "/entry4" shows that this section
  // belongs to the list with index 4.
  EXPECT_EQ(reg.ReadString("A", ""), "/entry4");
  TDocumentHistories loaded;
  loaded.Load(reg);
  for (int i = 0; i < kHistoryCount; ++i)
    EXPECT_EQ(loaded.List(static_cast<THistory>(i)).Items, Names{"/entry" + std::to_string(i)});
  // A limit of 0 leaves no entries.
  loaded.TruncateToLimit(0);
  EXPECT_TRUE(loaded.List(THistory::RecentDocs).Items.empty());
}

}  // namespace
}  // namespace tavelmir
