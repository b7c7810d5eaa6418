/*
 * Checks that the edits can call the clipboard, command runner and spelling switch when the shell
 * holds no parts, getting harmless answers instead of a null call, and pins down which clipboard
 * formats count as direct pictures.
 */
#include "editing/EditingShell.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "editing/ClipboardFormats.h"

namespace tavelmir {
namespace {

// The edits run without the rooms above them (tools, tests): every part
// left null answers as "nothing there", never as a crash.
TEST(EditingShell, PartsLeftNullAnswerAsTheirNullObjects) {
  // The shell is shared by the process, so it is copied here and put back at the end for the tests
  // that follow.
  const TEditingShell saved = EditingShell();
  EditingShell() = TEditingShell{};
  TEditClipboard& clipboard = EditClipboard();
  EXPECT_FALSE(clipboard.Open(10000));
  EXPECT_FALSE(clipboard.CanPaste());
  EXPECT_FALSE(clipboard.HasFormat(cf::kText));
  EXPECT_FALSE(clipboard.GetData(cf::kText));
  EXPECT_FALSE(clipboard.HistoryPasteFormat());
  int32_t charset = 0;
  TPasteResult result;
  EXPECT_EQ(clipboard.LoadPasteDocument(false, 0, charset, result), nullptr);
  EXPECT_FALSE(CommandRunner().RunCommand(290));
  EXPECT_EQ(CommandRunner().CommandKeyText(290), "");
  SpellingSwitch().SetSpellAsYouType(true);
  // The null switch ignores the call above: it was set to true and still answers false.
  EXPECT_FALSE(SpellingSwitch().SpellAsYouType());
  EditingShell() = saved;
}

TEST(EditingShell, OnlyMetafilesAndBitmapsArePastedAsPicturesDirectly) {
  EXPECT_TRUE(TEditClipboard::IsDirectPictureFormat(cf::kEnhMetafile));
  EXPECT_TRUE(TEditClipboard::IsDirectPictureFormat(cf::kBitmap));
  for (int32_t format : {cf::kText, cf::kRichText, cf::kDib, cf::kMetafilePict, 0})
    EXPECT_FALSE(TEditClipboard::IsDirectPictureFormat(format)) << format;
}

}  // namespace
}  // namespace tavelmir
