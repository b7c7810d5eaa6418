/*
 * Exercises the clipboard history from captions to pasting. A clip enters through the fake
 * clipboard: the manager opens it, records the content as a file of its own and closes again. The
 * newest clip sits at index 0, so indexes shift with each addition. Pasting an old clip and
 * building the paste menu go through the same manager, which must be closed again afterwards.
 */
#include "commandbars/core/ClipHistory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/ToolbarValues.h"
#include "platform/fake/FakeClipboard.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

TEST(ClipCaption, TextLinesPicturesAndNumberedClips) {
  int32_t counter = 0;
  // A long line is cut to 75 bytes before the dots are added, so 100 letters become 75 plus "...".
  EXPECT_EQ(ClipCaption(std::string(100, 'x'), cf::kText, counter), "\"" + std::string(75, 'x') + "...\"");
  EXPECT_EQ(ClipCaption(std::string("  first\r\nsecond"), cf::kText, counter), "\"first\"");
  EXPECT_EQ(ClipCaption(std::string("one\ntwo"), cf::kText, counter), "\"one\"");
  EXPECT_EQ(counter, 0);
  // The counter is passed by reference and moves on only when a caption needs a number. Text whose
  // first line is empty gets one, while the quoted captions above left it at 0.
  EXPECT_EQ(ClipCaption(std::string("\nsecond line"), cf::kRichText, counter), "Clip 1");
  EXPECT_EQ(ClipCaption(std::nullopt, cf::kBitmap, counter), "Clip 2 (picture)");
  EXPECT_EQ(ClipCaption(std::nullopt, cf::kBitmap, counter), "Clip 3 (picture)");
  // 74 ASCII bytes and a two-byte letter: the cut never splits the letter.
  EXPECT_EQ(ClipCaption(std::string(74, 'a') + "\xC3\xA9" + "zz", cf::kText, counter),
            "\"" + std::string(74, 'a') + "...\"");
}

class ClipHistoryTest : public ::testing::Test {
 protected:
  // manager is built from clipboard, so clipboard has to stay declared before it.
  ClipHistoryTest() : fixture("cliphistory"), manager(clipboard) {}
  // Replaces the whole clipboard and records it with a limit of ten clips. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Put(const std::string& type, const std::string& bytes) {
    clipboard.Items = {{type, bytes}};
    ASSERT_TRUE(manager.Open(0));
    manager.AddToHistory(10, false);
    manager.Close();
  }
  test::TLoadSaveFixture fixture;
  TFakeClipboard clipboard;
  TClipboardManager manager;
};

TEST_F(ClipHistoryTest, PicturesAreNumberedAndFilesArePrivate) {
  Put("image/png", "png one");
  Put("image/png", "png two");
  ASSERT_EQ(manager.History().Size(), 2u);
  // Numbers are given when a clip is added and stay with it, so the older picture keeps 1 after
  // moving down to index 1.
  EXPECT_EQ(manager.History().Item(1).Caption(), "Clip 1 (picture)");
  EXPECT_EQ(manager.History().Item(0).Caption(), "Clip 2 (picture)");
  struct stat info {};
  ASSERT_EQ(stat(manager.History().Item(0).FileName().c_str(), &info), 0);
  // The mask drops the file type bits, leaving read and write for the owner and nothing for
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(manager.History().Item(0).LoadData(), "png two");
}

TEST_F(ClipHistoryTest, TheEleventhDropsTheOldestWipedThenDeleted) {
  for (int i = 0; i < 10; ++i) Put("text/plain", "clip " + std::to_string(i));
  const std::string oldest = manager.History().Item(9).FileName();
  const std::string witness = oldest + ".link";
  // A second hard link keeps the file's data reachable after its name is deleted, which is the
  // only way to see that the bytes were overwritten in place first. "clip 0" has six bytes, hence
  // six zeros.
  std::filesystem::create_hard_link(oldest, witness);
  Put("text/plain", "clip 10");
  EXPECT_EQ(manager.History().Size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(oldest));
  EXPECT_EQ(test::ReadBytes(witness), std::string(6, '\0')) << "overwritten before it was deleted";
  std::filesystem::remove(witness);
  EXPECT_EQ(manager.History().Item(0).Caption(), "\"clip 10\"");
}

TEST_F(ClipHistoryTest, NothingRecordedWhileCollectingOrWithoutALimit) {
  clipboard.Items = {{"text/plain", "x"}};
  ASSERT_TRUE(manager.Open(0));
  // Either condition alone must block recording: collecting with a valid limit, then a limit of 0
  // without collecting.
  manager.AddToHistory(10, /*collecting=*/true);
  manager.AddToHistory(0, false);
  manager.Close();
  EXPECT_EQ(manager.History().Size(), 0u);
}

TEST_F(ClipHistoryTest, PastingAnEntryPastesItsDataAndMovesItToTheTop) {
  for (int i = 0; i < 5; ++i) Put("text/plain", "clip " + std::to_string(i));
  clipboard.Items = {{"text/plain", "current"}};
  std::string pasted;
  // After five additions index 0 holds "clip 4", so index 3 is "clip 1". While the callback runs,
  // an ordinary open and load must deliver that clip instead of the "current" text on the
  // clipboard.
  manager.PasteHistoryItem(3, [&] {
    ASSERT_TRUE(manager.Open(0));
    int32_t charset = 0;
    TPasteResult result;
    auto document = manager.LoadPasteDocument(false, 0, charset, result);
    manager.Close();
    pasted = test::Paragraphs(*document);
  });
  EXPECT_EQ(pasted, "clip 1");
  EXPECT_EQ(manager.History().Item(0).Caption(), "\"clip 1\"");
  // The redirection ends with the call; a source left set would make later pastes return the old
  // clip.
  EXPECT_EQ(manager.PasteSource(), nullptr);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST_F(ClipHistoryTest, PasteMenuListsHeldFormatsInTableOrderThenTheClips) {
  // Nothing held and no clips: nothing to show.
  EXPECT_TRUE(PasteMenuItems(manager).empty());
  Put("text/plain;charset=utf-8", "first clip");
  clipboard.Items = {{"text/rtf", "{\\rtf1 x}"}, {"text/plain;charset=utf-8", "x"}};
  const std::vector<TPasteMenuItem> items = PasteMenuItems(manager);
  // Two held formats, a separator with an empty caption, and one clip.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Caption, "Plain Text");
  EXPECT_EQ(items[0].Tag, cf::kText);
  EXPECT_FALSE(items[0].Default);
  EXPECT_EQ(items[1].Caption, "Rich Text Format");
  EXPECT_TRUE(items[1].Default);  // a paste would take the RTF
  EXPECT_TRUE(items[2].Caption.empty());
  EXPECT_EQ(items[3].Caption, "\"first clip\"");
  EXPECT_TRUE(items[3].Clip);
  // For a clip the tag is its place in the history, not a clipboard format.
  EXPECT_EQ(items[3].Tag, 0);
  EXPECT_FALSE(manager.IsOpen());
  // An empty clipboard shows the clips without a separator before them.
  clipboard.Items = {};
  const std::vector<TPasteMenuItem> clips = PasteMenuItems(manager);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_TRUE(clips[0].Clip);
}

}  // namespace
}  // namespace tavelmir
