/*
 * Runs the clip library against a real scratch folder: files are put on disk, Refresh scans them
 * into a tree of folder objects, and the tests inspect or search that tree. The result of Refresh
 * tells how much changed, which decides whether pointers into the tree may still be used.
 * Thumbnail sizes are checked separately, as plain arithmetic.
 */
#include "commandbars/core/ClipLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

class ClipLibraryTest : public ::testing::Test {
 protected:
  ClipLibraryTest() : base(test::MakeScratchDir("cliplib") + "/"), root(base + "Clip Library/") {}
  ~ClipLibraryTest() override { fs::remove_all(base); }
  void Touch(const std::string& relative, const std::string& bytes = "x") {
    fs::create_directories(fs::path(root + relative).parent_path());
    std::ofstream(root + relative) << bytes;
  }
  // Keeps the library's own order, which the sorting test relies on.
  std::vector<std::string> TopNames() const {
    std::vector<std::string> names;
    for (const auto& f : library.Root()->Subfolders) names.push_back(f->Name);
    return names;
  }
  const std::string base, root;
  TClipLibrary library;
};

TEST_F(ClipLibraryTest, MissingFolderIsMadeWithImages) {
  // The library folder does not exist yet. Refresh answers 2 when folders changed, 1 when only
  // clips did and 0 when nothing did.
  EXPECT_EQ(library.Refresh(root), 2);
  EXPECT_TRUE(fs::is_directory(root + "Images"));
  EXPECT_EQ(TopNames(), std::vector<std::string>{"Images"});
  EXPECT_EQ(library.Refresh(root), 0);
}

TEST_F(ClipLibraryTest, FixedFoldersInAnyCaseComeLast) {
  fs::create_directories(root + "images");
  fs::create_directories(root + "zeta");
  fs::create_directories(root + "SYMBOLS");
  fs::create_directories(root + "Alpha");
  library.Refresh(root);
  const std::vector<std::string> names = TopNames();
  // At least four, so an "Images" made beside the existing "images" would not fail the test.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "Alpha");
  EXPECT_TRUE(names[names.size() - 2] == "images" || names[names.size() - 2] == "Images");
  EXPECT_EQ(names.back(), "SYMBOLS");
  EXPECT_TRUE(IsSymbolsFolder(*library.Root()->Subfolders.back()));
  EXPECT_FALSE(IsImagesFolder(*library.Root()));
}

TEST_F(ClipLibraryTest, RenamedClipKeepsFolderObjectsNewFolderRebuilds) {
  Touch("Text/one.rtf");
  library.Refresh(root);
  const TClipLibFolder* text = library.Root()->Subfolders[0].get();
  fs::rename(root + "Text/one.rtf", root + "Text/two.rtf");
  EXPECT_EQ(library.Refresh(root), 1);
  // A result of 1 updates the clips inside the existing folder objects, so this pointer stays
  // usable. After a new folder gives 2, the test no longer touches it.
  EXPECT_EQ(library.Root()->Subfolders[0].get(), text);
  EXPECT_EQ(text->Clips.at(0).Name, "two.rtf");
  fs::create_directories(root + "More");
  EXPECT_EQ(library.Refresh(root), 2);
}

TEST_F(ClipLibraryTest, MatchingNamesAndFolders) {
  Touch("Abacus.rtf");
  Touch("Images/ABC.png");
  Touch("Images/zebra.png");
  fs::create_directories(root + "Abstract");
  library.Refresh(root);
  std::vector<TClipMatch> clips;
  // Mode 1 gathers clips and mode 2 folders, both through the whole tree and ignoring case. Root
  // clips come before those in subfolders.
  CollectMatchingClips(*library.Root(), "ab", 1, clips);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].Path, root + "Abacus.rtf");
  EXPECT_EQ(clips[1].Path, root + "Images/ABC.png");
  std::vector<TClipMatch> folders;
  CollectMatchingClips(*library.Root(), "ab", 2, folders);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].Folder->Name, "Abstract");
  EXPECT_NE(FindClipFolder(*library.Root(), root + "Abstract/"), nullptr);
  EXPECT_EQ(FindClipFolder(*library.Root(), root + "abstract/"), nullptr) << "paths compare exactly";
}

TEST_F(ClipLibraryTest, LinkLoopEndsTheScan) {
  fs::create_directories(root + "Loop");
  // One link points to its own folder and the other to the root. Following either would bring the
  // scan back to where it has been, so neither may appear as a subfolder, while the real clip
  // beside them still does.
  fs::create_directory_symlink(root + "Loop", root + "Loop/again");
  fs::create_directory_symlink(root, root + "Loop/up");
  Touch("Loop/clip.txt");
  EXPECT_EQ(library.Refresh(root), 2);
  const TClipLibFolder* loop = FindClipFolder(*library.Root(), root + "Loop/");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->Subfolders.empty());
  EXPECT_EQ(loop->Clips.size(), 1u);
}

TEST(ClipThumbnails, SizesInImagesAndSymbols) {
  const struct {
    int32_t w, h;
    bool symbols;
    int32_t ow, oh;
  } cases[] = {{300, 150, false, 40, 20}, {300, 150, true, 30, 15}, {20, 20, false, 20, 20}, {1000, 10, false, 40, 2}};
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    // 300 x 150 shrinks to 40 x 20, or to 30 x 15 in Symbols, and 20 x 20 is not enlarged. 1000 x
    // 10 would scale to a height of 0.4 but is kept at 2.
    ThumbnailSize(c.w, c.h, c.symbols, w, h);
    EXPECT_EQ(w, c.ow);
    EXPECT_EQ(h, c.oh);
  }
}

}  // namespace
}  // namespace tavelmir
