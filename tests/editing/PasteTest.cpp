/*
 * Pastes from a fake clipboard into small documents and checks the resulting text, the undo steps
 * and any message shown. Offer sets the clipboard's formats, and PasteInto sends the paste through
 * ExecuteEdit, the general edit entry, so the recording of undo steps is tested along with the
 * paste itself. The fixture registers the edit workers before each test and removes them
 * afterwards.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "InsertionTestData.h"
#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/fields/FieldOperations.h"
#include "editing/PasteOperations.h"
#include "editing/TextInsertion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "FixedColumnsLayouter.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

const std::string kTextType = "text/plain;charset=utf-8";


// Little-endian UTF-16 for ASCII text only: each character is followed by a zero byte. The braces
// matter, since std::string(c, '\0') would mean c copies of a zero.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

class Paste : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterTypingWorkers();
    RegisterFieldEditWorkers();
    RegisterPasteWorker();
    InstallClipboardManager(&manager_);
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    ResetAllServices();
    // Each worker is replaced by nullptr so that no registration carries over into the next test.
    for (TEditOperationKind k : {eoTypeText, eoInsertObject, eoPaste, eoInsertBookmark, eoDeleteBookmark, eoRemoveField,
                                 eoEditField, eoRemoveTableOfContents, eoInsertHyperlink, eoRemoveHyperlink,
                                 eoRemoveHyperlinks, eoDeactivateBrokenHyperlinks, eoInsertField})
      RegisterEditWorker(k, nullptr);
  }
  void Offer(std::vector<TClipboardItem> items) { clipboard_.Items = std::move(items); }
  // Byte1 set to 1 asks for plain text even when richer formats are on offer.
  void PasteInto(TDocument& doc, bool asText = false) {
    TEditArgs args;
    args.Byte1 = asText ? 1 : 0;
    ExecuteEdit(doc, eoPaste, args);
  }
  static void Lay(TEditDocument& d, int32_t charsPerLine) {
    d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(charsPerLine));
    for (int32_t p = 0; p < d.Doc.ParagraphCount(); ++p) d.Doc.Paragraph(p).BuildLines(9000);
  }

  TFakeClipboard clipboard_;
  TClipboardManager manager_{clipboard_};
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

// Five characters a line: "abcd " and "efgh" are the two lines of the
// first paragraph; the caret's x is two characters in.
TEST_F(Paste, BlockLinesLandAtTheCaretsXLineByLine) {
  const struct {
    std::vector<const char*> Paragraphs;
    const char* Expected;
  } cases[] = {
      {{"abcd efgh", "ijkl"}, "abXcd efYgh|ijZkl"},
      {{"abcd"}, "abXcd|Y|Z"},  // paragraphs added at the end of the text
  };
  // In the first case X goes in after "ab", Y two characters into the second line, after "ef", and
  // Z into the next paragraph, after "ij". In the second case the text has a single line, so Y and
  // Z get paragraphs of their own, without spaces to pad them to the caret's x.
  for (const auto& c : cases) {
    TEditDocument d(c.Paragraphs);
    Lay(d, 5);
    d.Doc.MoveCaretTo(0, 2, 0, 0);
    const std::string before = Plain(d.Doc);
    Offer({{kTextType, "X\nY\nZ"}, {cf::MimeTypeOf(cf::kRectangularSelection), "\1"}});
    PasteInto(d.Doc);
    EXPECT_EQ(Plain(d.Doc), c.Expected);
    // All three lines, with any paragraphs added for them, are one step, so a single undo restores
    // the text.
    ASSERT_EQ(d.Manager().Count(), 1);
    d.Manager().Undo();
    EXPECT_EQ(Plain(d.Doc), before);
  }
}

TEST_F(Paste, SmartSpacingOnlyForWholeWordsOfText) {
  // A whole word pasted between "a" and "b" gets a space on either side; the marker for a partial
  // word, or a picture, prevents that. The last expected string is split in two because \x08b
  // would be read as one hex escape.
  const struct {
    std::vector<TClipboardItem> Items;
    const char* Expected;
  } cases[] = {
      {{{kTextType, "c"}}, "a c b"},
      {{{kTextType, "c"}, {cf::MimeTypeOf(cf::kNotWholeWordsSelection), "\1"}}, "acb"},
      {{{"image/png", test::OnePixelPng()}}, "a\x08" "b"},
  };
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    Offer(c.Items);
    PasteInto(d.Doc);
    EXPECT_EQ(Plain(d.Doc), c.Expected);
  }
}

TEST_F(Paste, AsTextTypesThePlainText) {
  TEditDocument d({"ab"});
  d.Doc.MoveCaretTo(0, 2, 0, 0);
  // The RTF is offered first but passed over. Smart spacing still applies: one space is added
  // before the word and none at the end of the text, so the caret lands at 2 + 1 + 5 = 8.
  Offer({{"text/rtf", "{\\rtf1 {\\b rich}}"}, {kTextType, "plain"}});
  PasteInto(d.Doc, true);
  EXPECT_EQ(Plain(d.Doc), "ab plain");
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
}

TEST_F(Paste, AnInternetShortcutBecomesAHyperlink) {
  TEditDocument d({"Go "});
  d.Doc.MoveCaretTo(0, 3, 0, 0);
  // The shortcut format holds the address, a line break and a title. The address becomes both the
  // visible text and the target in the field code; the title is dropped.
  Offer({{"text/x-moz-url", Utf16("http://example.com/a\nExample")}, {kTextType, "http://example.com/a"}});
  PasteInto(d.Doc);
  EXPECT_EQ(Plain(d.Doc), "Go http://example.com/a");
  ASSERT_EQ(d.Doc.FieldCount(), 1);
  EXPECT_EQ(d.Doc.Field(0).Type, fieldtype::kHyperlink);
  EXPECT_NE(d.Doc.Field(0).Code.find("http://example.com/a"), std::string::npos);
  // Only the first line counts, and the carriage return before the line feed is not part of it.
  EXPECT_EQ(InternetShortcutTarget("http://a.b/c\r\ntitle"), "http://a.b/c");
}

TEST_F(Paste, AFailedPasteLeavesNoUndoEntry) {
  TEditDocument d({"ab"});
  // The picture format is recognised but its bytes are no PNG, so the paste fails after the edit
  // has begun. The text must stay as it was and the user gets one message.
  Offer({{"image/png", "not a png"}});
  PasteInto(d.Doc);
  EXPECT_EQ(Plain(d.Doc), "ab");
  EXPECT_EQ(d.Manager().Count(), 0);
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_NE(dialog_.Requests[0].Text.find("Error pasting data from the clipboard"), std::string::npos);
  // An empty clipboard pastes nothing and says nothing.
  Offer({});
  PasteInto(d.Doc);
  EXPECT_EQ(d.Manager().Count(), 0);
  EXPECT_EQ(dialog_.Requests.size(), 1u);
}

}  // namespace
}  // namespace tavelmir
