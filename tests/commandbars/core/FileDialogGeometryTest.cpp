/*
 * Checks the calculations behind the file dialog: its packed size and placement, filter parsing,
 * picture and zoom window scaling, the folder history and the remembered key of a previewed
 * document. Most tests feed plain numbers or strings to free functions and compare exact results,
 * so rounding and boundary values are part of what they fix. The history and key tests work on
 * small objects whose state carries over from one call to the next. The last test goes through the
 * options holder and a registry tree kept in memory, where one holder saves a size and later
 * holders load it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commandbars/core/FileDialogGeometry.h"
#include "commandbars/core/FolderHistory.h"
#include "commandbars/core/PreviewedDocumentKey.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/RecentFiles.h"
#include "foundation/settings/SettingsStorage.h"
#include "tests/foundation/StorageRoundTrip.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// A size is one 32-bit number with the width in the upper 16 bits and the height in the lower 16.
// The maximum shows which half is which: 1024 * 65536 + 768 = 67109632, whereas the default of 512
// by 512 would read the same either way round.
TEST(FileDialogSize, DefaultAndMaximumAt1024x768) {
  EXPECT_EQ(DefaultDialogSize(1024, 768), 33554944);
  EXPECT_EQ(DefaultDialogSize(1024, 768), 512 * 65536 + 512);
  EXPECT_EQ(MaxDialogSize(1024, 768), 67109632);
  EXPECT_EQ(DialogSizeWidth(33554944), 512);
  EXPECT_EQ(DialogSizeHeight(33554944), 512);
}

TEST(FileDialogSize, PlacedCentredAcrossAndAThirdDown) {
  // The spare room is halved across, (1024 - 512) / 2 = 256, and divided by three down, (768 -
  // 512) / 3 = 85 with the fraction dropped. A dialog one pixel wider than the screen still lands
  // at 0, not at a negative position.
  EXPECT_EQ(PlaceFileDialog(1024, 768, 512, 512), (TPoint{256, 85}));
  EXPECT_EQ(PlaceFileDialog(800, 600, 801, 600), (TPoint{0, 0}));
}

TEST(FileDialogSize, WidePreviewFrom1024Pixels) {
  EXPECT_EQ(ChoosePreviewWidth(true, 1024), TPreviewWidth::Wide);
  EXPECT_EQ(ChoosePreviewWidth(true, 1023), TPreviewWidth::Narrow);
  EXPECT_EQ(ChoosePreviewWidth(false, 1600), TPreviewWidth::None);
  // Only the order of the two widths is fixed here, so the pixel values can change without
  // touching this test.
  EXPECT_GT(PreviewPanelWidth(TPreviewWidth::Wide), PreviewPanelWidth(TPreviewWidth::Narrow));
  EXPECT_EQ(PreviewPanelWidth(TPreviewWidth::None), 0);
}

TEST(FileDialogFilter, ParsesDescriptionsAndPatterns) {
  // Descriptions and pattern lists alternate between the bars, and semicolons split only the
  // pattern lists; the one inside the first description stays. The closing bar must not produce a
  // third, empty filter.
  const auto filters = ParseDialogFilter("Web Page (*.htm; *.html)|*.htm;*.html|Zip Files (*.zip)|*.zip|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].Description, "Web Page (*.htm; *.html)");
  EXPECT_EQ(filters[0].Patterns, (std::vector<std::string>{"*.htm", "*.html"}));
  EXPECT_EQ(filters[1].Patterns, (std::vector<std::string>{"*.zip"}));
}

TEST(PictureFitting, SmallPicturesKeepTheirSizeLargeOnesShrink) {
  EXPECT_TRUE(FitsInto(100, 50, 100, 50));
  // The factor is a divisor: the larger of width and height ratio, but at least 1 so that small
  // pictures are not enlarged. For 400 x 100 in 200 x 200 the ratios are 2 and 0.5, giving 2; for
  // 100 x 600 they are 0.5 and 3, giving 3.
  EXPECT_DOUBLE_EQ(FitFactor(100, 50, 200, 200), 1.0);
  EXPECT_DOUBLE_EQ(FitFactor(400, 100, 200, 200), 2.0);
  EXPECT_DOUBLE_EQ(FitFactor(100, 600, 200, 200), 3.0);
  EXPECT_EQ(FittedBitmapSize(400, 100, 2.0), (TSize{200, 50}));
  // One pixel across, much too tall: the bitmap is still two pixels wide.
  EXPECT_EQ(FittedBitmapSize(1, 1000, FitFactor(1, 1000, 100, 100)), (TSize{2, 100}));
}

TEST(ZoomWindow, CaptionFollowsTheDisplayedWidth) {
  EXPECT_EQ(ZoomCaption(200, 400), "Preview (zoom: 50%)");
  EXPECT_EQ(ZoomCaption(400, 400), "Preview (zoom: 100%)");
  // 100 of 300 pixels is 33.3 percent; the caption carries whole percents only.
  EXPECT_EQ(ZoomCaption(100, 300), "Preview (zoom: 33%)");
}

TEST(ZoomWindow, MaximisedPictureKeepsItsProportions) {
  // The tighter side sets the scale. For 3000 x 2000 the width does, 1000 / 3000, and the height
  // 666.67 is cut to 666; for 100 x 1000 the height does, 700 / 1000, giving a width of 70. In the
  // last case the width would come to 0.007, so it is held at one pixel.
  EXPECT_EQ(MaximizedPictureSize(1000, 700, 3000, 2000), (TSize{1000, 666}));
  EXPECT_EQ(MaximizedPictureSize(1000, 700, 100, 1000), (TSize{70, 700}));
  EXPECT_EQ(MaximizedPictureSize(1000, 700, 1, 100000), (TSize{1, 700}));
}

TEST(ZoomWindow, APictureLargerThanTheRoomOpensMaximised) {
  const TZoomWindowStart large = StartZoomWindow(3000, 2000, 900, 600, 8);
  EXPECT_TRUE(large.Maximized);
  const TZoomWindowStart small = StartZoomWindow(300, 200, 900, 600, 8);
  EXPECT_FALSE(small.Maximized);
  // The last argument is added to the picture on both axes: 300 + 8 by 200 + 8.
  EXPECT_EQ(small.Client, (TSize{308, 208}));
  // Narrower than 120: widened, the picture grows with it.
  const TZoomWindowStart narrow = StartZoomWindow(50, 50, 900, 600, 8);
  // 50 + 8 is only 58, so the client is widened to 120. That leaves 112 pixels for the picture,
  // which is square, so the height becomes 112 + 8 = 120 as well.
  EXPECT_EQ(narrow.Client.Width, 120);
  EXPECT_EQ(narrow.Client.Height, 120);
}

struct TSizingCase {
  const char* Name;
  TRect Dragged;
  // A bit set of the edges under the mouse; a corner drag sets two bits.
  uint8_t Edges;
  TRect Expected;
};

// The extra pixels are taken off the dragged rectangle, and the rest divided by the picture size
// gives a factor for each axis. In a corner drag the larger factor wins; with a single edge the
// dragged axis decides. Bottom-left, for instance: (320 - 20) / 200 = 1.5 and (200 - 20) / 100 =
// 1.8, so the window becomes 1.8 * 200 + 20 = 380 wide and its left edge goes to 320 - 380 = -60.
TEST(ZoomWindow, DraggedEdgesMoveTheOppositeOnesStay) {
  // A 200 x 100 picture in a window of 20 extra pixels each way, at 100 %:
  // the window is (100,100)-(320,220).
  TZoomWindowMetrics m;
  m.PictureWidth = 200;
  m.PictureHeight = 100;
  m.ExtraWidth = 20;
  m.ExtraHeight = 20;
  // Of the 20 extra pixels across, 10 lie inside the client. In the narrow case a client of 120
  // therefore leaves a picture of 110, a factor of 0.55, a window of 130 x 75 and the corner (230,
  // 175).
  m.ClientExtraWidth = 10;
  // In the limit case these allow factors of 1980 / 200 = 9.9 and 1980 / 100 = 19.8. With 9.9 the
  // window is 2000 x 1010, hence the corner (2100, 1110).
  m.MaxWidth = 2000;
  m.MaxHeight = 2000;
  const TSizingCase cases[] = {
      // Bottom-left corner dragged: the height asks more (1.8 against 1.5),
      // so the left edge moves out further; right and top stay.
      {"bottom-left", {0, 100, 320, 300}, seLeft | seBottom, {-60, 100, 320, 300}},
      // Top-right corner: the width asks more (2 against 1.5), the top
      // moves up for it; left and bottom stay.
      {"top-right", {100, 50, 520, 220}, seTop | seRight, {100, 0, 520, 220}},
      // The right edge alone: the bottom follows the width.
      {"right", {100, 100, 520, 220}, seRight, {100, 100, 520, 320}},
      // The top edge alone: the right follows the height.
      {"top", {100, 0, 320, 220}, seTop, {100, 0, 520, 220}},
      // Too narrow: the client keeps 120 pixels.
      {"narrow", {100, 100, 130, 220}, seRight, {100, 100, 230, 175}},
      // Larger than the system allows: the smaller factor wins.
      {"limit", {100, 100, 5000, 220}, seRight, {100, 100, 2100, 1110}},
  };
  for (const TSizingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(KeepPictureProportions(c.Dragged, c.Edges, m), c.Expected);
  }
}

TEST(PreviewRanges, ColumnAndFramedPages) {
  EXPECT_EQ(ReadablePreviewRange(2112, 3), 6336);
  // Framed pages need more than their bare height: 345 against 3 * 100.
  EXPECT_EQ(PageLayoutPreviewRange(100, 3), 345);
}

TEST(FolderCombo, ActionsCountFromTheEnd) {
  // An empty history holds only the editor item.
  EXPECT_EQ(FolderComboActionAt(0, 1), TFolderComboAction::EditHistory);
  // Two entries, separator, Remove Obsolete, Remove All, Edit History List...
  EXPECT_EQ(FolderComboActionAt(0, 6), TFolderComboAction::Entry);
  EXPECT_EQ(FolderComboActionAt(1, 6), TFolderComboAction::Entry);
  EXPECT_EQ(FolderComboActionAt(2, 6), TFolderComboAction::Separator);
  EXPECT_EQ(FolderComboActionAt(3, 6), TFolderComboAction::RemoveObsolete);
  EXPECT_EQ(FolderComboActionAt(4, 6), TFolderComboAction::RemoveAll);
  EXPECT_EQ(FolderComboActionAt(5, 6), TFolderComboAction::EditHistory);
  EXPECT_EQ(FolderComboActionAt(-1, 6), TFolderComboAction::None);
}

TEST(FolderHistory, MultipleSelectionAddsItsFolderOnceAtTheTop) {
  TFileList list(true);
  list.Items = {"/a/", "/docs/", "/b/"};
  // The three files share one folder, which is already second in the list. It moves to the top
  // instead of being added again, and the others keep their order.
  AddFoldersToHistory(&list, {"/docs/one.rtf", "/docs/two.rtf", "/docs/three.rtf"});
  EXPECT_EQ(list.Items, (std::vector<std::string>{"/docs/", "/a/", "/b/"}));
  AddFoldersToHistory(nullptr, {"/x/y.rtf"});  // no history: nothing to do
}

TEST(FolderHistory, NothingAddedWithALimitOfZeroOrALockedList) {
  // The limit comes from a callback, here one that leaves no room for any entry.
  TFileList none(true, [] { return 0; });
  AddFoldersToHistory(&none, {"/docs/one.rtf"});
  EXPECT_TRUE(none.Items.empty());
  TFileList locked(true);
  locked.Items = {"/a/"};
  locked.Locked = true;
  AddFoldersToHistory(&locked, {"/docs/one.rtf"});
  EXPECT_EQ(locked.Items, (std::vector<std::string>{"/a/"}));
}

TEST(FolderHistory, EditorListIsSorted) {
  // The folder given twice must come out once, so sorting also removes duplicates.
  std::vector<std::string> folders{"/z/", "/a/", "/m/", "/a/"};
  SortFolderList(folders);
  EXPECT_EQ(folders, (std::vector<std::string>{"/a/", "/m/", "/z/"}));
}

TEST(PreviewedDocumentKey, WipedAfterTheRunUnlessThatFileIsOpened) {
  TPreviewedDocumentKey key;
  key.Remember("/docs/secret.cod", "enciphered");
  key.EndDialogRun({"/docs/other.cod"});
  EXPECT_FALSE(key.Holds());
  key.Remember("/docs/secret.cod", "enciphered");
  key.EndDialogRun({});  // cancelled
  EXPECT_FALSE(key.Holds());
  key.Remember("/docs/secret.cod", "enciphered");
  key.EndDialogRun({"/docs/secret.cod"});
  ASSERT_TRUE(key.Holds());
  // Asking for another document yields an empty string and leaves the key in place; the matching
  // path on the next line still gets it. That successful call also empties the holder, so a key
  // can be taken once.
  EXPECT_EQ(key.Take("/docs/other.cod"), "");
  EXPECT_EQ(key.Take("/docs/secret.cod"), "enciphered");
  EXPECT_FALSE(key.Holds());
  // An empty key counts as nothing to remember.
  key.Remember("/docs/plain.rtf", "");
  EXPECT_FALSE(key.Holds());
}

// The size is kept under the key of the screen resolution it was stored at.
TEST(FileDialogSize, StoredSizeIsUsedAtTheSameResolutionOnly) {
  // The tree outlives the storages and holders created in the blocks below, so it alone carries
  // the saved size from one block to the next.
  auto tree = std::make_shared<TRegistryTree>();
  auto holderAt = [](int32_t w, int32_t h) {
    TOptionsEnvironment environment;
    environment.ScreenWidth = w;
    environment.ScreenHeight = h;
    return std::make_unique<TOptionsHolder>(environment, TOptionsCommandLine{});
  };
  {
    auto holder = holderAt(1024, 768);
    auto storage = test::MemoryRegistryStorage(tree);
    // The prefix is set before loading, and to the same value in every block; otherwise a later
    // block would look under other keys than the ones the first block wrote.
    storage->KeyPrefix = kOptionsKeyPrefix;
    holder->LoadAll(*storage);
    // Nothing has been stored yet, so loading falls back to the default for this screen.
    EXPECT_EQ(holder->Options.Internal.OpenDlgSize, 33554944);
    holder->Options.Internal.OpenDlgSize = PackDialogSize(700, 600);
    holder->SaveOptions(holder->Options, *storage);
  }
  {
    auto holder = holderAt(1024, 768);
    auto storage = test::MemoryRegistryStorage(tree);
    storage->KeyPrefix = kOptionsKeyPrefix;
    holder->LoadAll(*storage);
    EXPECT_EQ(holder->Options.Internal.OpenDlgSize, PackDialogSize(700, 600));
  }
  {
    // The same tree now holds a size for 1024 x 768, but this screen must still get its own
    // default.
    auto holder = holderAt(1280, 1024);
    auto storage = test::MemoryRegistryStorage(tree);
    storage->KeyPrefix = kOptionsKeyPrefix;
    holder->LoadAll(*storage);
    EXPECT_EQ(holder->Options.Internal.OpenDlgSize, DefaultDialogSize(1280, 1024));
  }
}

}  // namespace
}  // namespace tavelmir
