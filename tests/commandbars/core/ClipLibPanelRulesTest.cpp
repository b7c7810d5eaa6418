/*
 * Covers the clip library panel's rules that need no window: how the panel is divided, how the
 * list is drawn, how names are shortened, how a preview is trimmed, and when the library folder
 * may be moved. The layout tests feed plain numbers and compare rectangles. The transfer tests
 * work on real files in a scratch directory, because what counts there is which originals survive.
 */
#include "commandbars/core/ClipLibPanelRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

TEST(ClipPanelLayout, PreviewAreaNeedsHeightAndAFolderThatShowsOne) {
  // The first two rows straddle the smallest height that shows a preview: 291 hides it and 292
  // gives it 115 pixels. Clips or an empty tree are needed as well.
  const struct {
    int32_t height;
    bool treeEmpty, hasClips, symbols, thumbnails, preview;
    bool shown;
    int32_t previewHeight;
  } cases[] = {
      {291, false, true, false, true, true, false, 0},  // c = 219
      {292, false, true, false, true, true, true, 115},
      {292, true, false, false, true, true, true, 115},  // an empty tree still previews
      {500, false, false, false, true, true, false, 0},  // no clips
      {500, false, true, true, true, true, false, 0},    // Symbols as thumbnails
      {500, false, true, true, false, false, true, 20},  // Symbols as a list, preview off
  };
  for (const auto& c : cases) {
    const TClipPanelLayout l =
        LayoutClipPanel({200, c.height, c.treeEmpty, c.hasClips, c.symbols, c.thumbnails, c.preview});
    EXPECT_EQ(l.PreviewShown, c.shown) << c.height;
    EXPECT_EQ(l.PreviewArea.Height(), c.previewHeight) << c.height;
    if (c.shown) {
      EXPECT_EQ(l.PreviewArea.Top, l.List.Bottom + 5);
    }
  }
  // Traced from the top: the tree starts at 21 and is 129 high, so it ends at 150, and the label
  // row follows 5 lower at 155. The list starts at 172 and ends at 348. The buttons start at 474,
  // which leaves 5 pixels under their height of 21.
  const TClipPanelLayout l = LayoutClipPanel({200, 500, false, true, false, true, true});
  EXPECT_EQ(l.HideButton, RectOfSize(184, 2, 14, 14));
  EXPECT_EQ(l.Tree, RectOfSize(5, 21, 190, 129));  // 42 % of 500 - 115 - 77
  EXPECT_EQ(l.List, RectOfSize(5, 172, 190, 176));  // 58 % of 303, rounded
  EXPECT_EQ(l.ClipsLabelRow.Top, 155);
  EXPECT_EQ(l.InsertButton, RectOfSize(5, 474, 92, 21));
  EXPECT_EQ(l.OrganizeButton, RectOfSize(102, 474, 92, 21));
}

TEST(ClipPanelLayout, ListModes) {
  // The box depends on the folder kind and on having clips; the setting then decides whether
  // thumbnails are drawn. With it off, the box stays visible but rows fall back to 17 pixels in
  // one column.
  const struct {
    bool images, symbols, clips, setting;
    bool box, thumbs;
    int32_t height, columns;
  } cases[] = {
      {true, false, true, true, true, true, 42, 3},
      {false, true, true, true, true, true, 34, 4},
      {false, true, true, false, true, false, 17, 1},
      {true, false, false, true, false, false, 17, 1},  // empty: no box
      {false, false, true, true, false, false, 17, 1},
  };
  for (const auto& c : cases) {
    const TClipListMode m = ClipListModeFor(c.images, c.symbols, c.clips, c.setting);
    EXPECT_EQ(m.ThumbnailBoxVisible, c.box);
    EXPECT_EQ(m.Thumbnails, c.thumbs);
    EXPECT_EQ(m.ItemHeight, c.height);
    EXPECT_EQ(m.Columns, c.columns);
  }
}

TEST(ClipPanelNames, LongNamesLoseTheirEndWithAnEllipsis) {
  // Stands in for measuring text on screen: a name fits when it has at most n bytes. "Lette..." is
  // exactly 8.
  auto within = [](size_t n) { return [n](const std::string& s) { return s.size() <= n; }; };
  EXPECT_EQ(ClipDisplayName("Letter head.rtf", within(20)), "Letter head");
  EXPECT_EQ(ClipDisplayName("Letter head.rtf", within(8)), "Lette...");
  // Seven bytes leave four for the name, which would end on the first byte of the two-byte letter,
  // so the cut goes back to "caf".
  EXPECT_EQ(ClipDisplayName("caf\xc3\xa9stu.rtf", within(7)), "caf...");  // never half a character
  // The dots come back even when they do not fit themselves, so the result is not empty.
  EXPECT_EQ(ClipDisplayName("abc.rtf", within(0)), "...");
  // A leading dot does not start an extension; otherwise the name would become empty.
  EXPECT_EQ(ClipNameWithoutExtension(".hidden"), ".hidden");
}

TEST(ClipPanelPreview, ContentRectTrimsTheBackgroundKeepingTenPixels) {
  // A 100 x 80 page with ink at x 30..39, y 20..29.
  auto ink = [](int32_t x, int32_t y) { return !(x >= 30 && x < 40 && y >= 20 && y < 30); };
  // The predicate answers true for background pixels and false inside the inked square.
  const TRect r = FindContentRect(100, 80, ink);
  EXPECT_EQ(r, (TRect{25, 15, 44, 34}));  // each edge stops 5 pixels before the ink
  // With no ink to stop at, trimming must still leave 10 pixels each way.
  const TRect blank = FindContentRect(100, 80, [](int32_t, int32_t) { return true; });
  EXPECT_GE(blank.Width(), 10);
  EXPECT_GE(blank.Height(), 10);
}

TEST(ClipLibraryFolderChoice, RootAndFoldersInsideTheLibraryAreRefused) {
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips", "/"), kClipFolderAtRoot);
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips", "//"), kClipFolderAtRoot);
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips", "/home/u/Clips/Sub"), kClipFolderInside);
  // "Clips2" begins with the same letters as "Clips" but is its sibling, so a bare prefix
  // comparison would wrongly refuse it.
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips/", "/home/u/Clips2"), "");
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips", "/home/u"), "");
  EXPECT_EQ(RefuseClipLibraryFolder("/home/u/Clips", "/home/u/clips/Sub"), "");  // names compare exactly
}

class ClipLibraryTransfer : public ::testing::Test {
 protected:
  // from and to are built from base, so base must be declared first. The trailing slashes matter
  // because the tests append relative names directly.
  ClipLibraryTransfer() : base(test::MakeScratchDir("cliptransfer") + "/"), from(base + "Old/"), to(base + "New/") {
    Put(from + "a.rtf", "alpha");
    Put(from + "Images/p.png", "png");
  }
  ~ClipLibraryTransfer() override { fs::remove_all(base); }
  static void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // before a transfer reads them.
    std::ofstream(path) << bytes;
  }
  const std::string base, from, to;
};

TEST_F(ClipLibraryTransfer, MoveDeletesTheOldTreeOnlyAfterACheckedCopy) {
  EXPECT_EQ(TransferClipLibrary(from, to, {TFolderFilesChoice::Copy, false}), "");
  EXPECT_TRUE(fs::exists(to + "Images/p.png"));
  EXPECT_TRUE(fs::exists(from + "a.rtf"));

  // A different file of the same name in the target, not overwritten: that
  // copy cannot be confirmed and its original stays; the confirmed one moves.
  fs::remove_all(to);
  Put(to + "a.rtf", "a longer different text");
  // The second field of the choice permits overwriting. Without it the two "a.rtf" files differ
  // and an error text is returned, yet p.png still moves.
  EXPECT_NE(TransferClipLibrary(from, to, {TFolderFilesChoice::Move, false}), "");
  EXPECT_TRUE(fs::exists(from + "a.rtf"));
  EXPECT_FALSE(fs::exists(from + "Images"));
  EXPECT_TRUE(fs::exists(to + "Images/p.png"));

  // Overwriting lets the remaining file move too. The old library folder itself is kept, empty.
  EXPECT_EQ(TransferClipLibrary(from, to, {TFolderFilesChoice::Move, true}), "");
  EXPECT_TRUE(fs::is_directory(from));
  EXPECT_TRUE(fs::is_empty(from));
  // This picture arrived in the earlier move and no longer has an original, so a repeated move
  // must not clear the target.
  EXPECT_TRUE(fs::exists(to + "Images/p.png"));
}

TEST_F(ClipLibraryTransfer, ATargetInsideTheLibraryOrLeavingTouchesNothing) {
  EXPECT_EQ(TransferClipLibrary(from, from + "Inner", {TFolderFilesChoice::Move, true}), kClipFolderInside);
  EXPECT_TRUE(fs::exists(from + "a.rtf"));
  // The refusal comes before any folder is created.
  EXPECT_FALSE(fs::exists(from + "Inner"));
  // The null question's answer leaves the library alone, which counts as success: the error text
  // is empty.
  EXPECT_EQ(TransferClipLibrary(from, to, TNullChangeSystemFolderQuestion().Ask(from, to)), "");
  EXPECT_FALSE(fs::exists(to));
  EXPECT_TRUE(fs::exists(from + "a.rtf"));
}

}  // namespace
}  // namespace tavelmir
