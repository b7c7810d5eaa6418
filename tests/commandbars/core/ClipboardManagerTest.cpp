/*
 * Drives the clipboard manager against a fake clipboard and a fake message dialog. Copying turns a
 * document range into several formats at once; pasting opens the clipboard, picks a format, builds
 * a new document from it and closes again. Documents hold one byte per character in the code page
 * of their font, while the clipboard text is UTF-8, so many expected values show the same letters
 * in both forms. The last tests cover the question on closing and the format names.
 */
#include "commandbars/core/ClipboardManager.h"

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/commandbars/ClipDocuments.h"
#include "editing/ClipboardFormats.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

using test::Paragraphs;

const std::string kUtf8 = "text/plain;charset=utf-8";

class ClipboardManagerTest : public ::testing::Test {
 protected:
  // manager takes clipboard and boxes takes dialog, so each pair must stay declared in that order.
  // The message boxes are installed for the whole program, not just for this object.
  ClipboardManagerTest() : fixture("clipboard"), manager(clipboard), boxes(dialog) { InstallMessageBoxes(&boxes); }
  // Runs before the members are destroyed, so no installed service is left pointing at a dead
  // boxes or manager.
  ~ClipboardManagerTest() override { ResetAllServices(); }

  void LoadRtf(TDocument& document, const std::string& rtf) { ASSERT_TRUE(test::LoadRtfText(document, rtf)); }

  // One complete paste. A format of 0 leaves the choice to the manager, and textOnly makes it take
  // plain text even when RTF is held. The document belongs to the caller and outlives Close; the
  // format and charset used are kept in lastResult and lastCharset.
  std::unique_ptr<TDocument> Paste(bool textOnly = false, int32_t format = 0) {
    EXPECT_TRUE(manager.Open(10000));
    int32_t charset = 0;
    TPasteResult result;
    auto document = manager.LoadPasteDocument(textOnly, format, charset, result);
    manager.Close();
    lastResult = result;
    lastCharset = charset;
    return document;
  }

  static TCharFormat FormatAt(TDocument& document, int32_t paragraph, int32_t offset) {
    return test::CharFormatAt(document, paragraph, offset);
  }

  test::TRtfWriterScope writer;
  test::TLoadSaveFixture fixture;
  TFakeClipboard clipboard;
  TClipboardManager manager;
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TPasteResult lastResult;
  int32_t lastCharset = 0;
};

// Installing the program's manager makes it the edits' clipboard too;
// taking it away leaves them the null one.
TEST_F(ClipboardManagerTest, TheInstalledManagerIsTheEditsClipboard) {
  InstallClipboardManager(&manager);
  EXPECT_EQ(&EditClipboard(), &manager);
  EXPECT_FALSE(EditClipboard().HistoryPasteFormat()) << "no clip of the history is being pasted";
  InstallClipboardManager(nullptr);
  EXPECT_NE(&EditClipboard(), &manager);
  EXPECT_FALSE(EditClipboard().Open(10000));
}

TEST_F(ClipboardManagerTest, FormatChoiceFollowsTheSourceOrderAndPrefersRtf) {
  // The first usable type in the source's order wins, unknown types are passed over, and RTF wins
  // even when listed last. With nothing to paste, the best format is still a valid number, so
  // callers must look at the kind.
  const struct {
    std::vector<std::string> types;
    uint8_t kind;
    int32_t best;
  } cases[] = {
      {{"text/plain", "image/png"}, pkText, cf::kText},
      {{"image/png", "text/plain"}, pkPicture, cf::kBitmap},
      {{"image/png", "text/plain", "text/rtf"}, pkRichText, cf::kRichText},
      {{"application/x-other", "UTF8_STRING"}, pkText, cf::kText},
      {{"text/uri-list"}, pkNothing, cf::kEnhMetafile},  // files are opened by the drop, not pasted
      {{}, pkNothing, cf::kEnhMetafile},
  };
  for (const auto& c : cases) {
    clipboard.Items.clear();
    for (const std::string& t : c.types) clipboard.Items.emplace_back(t, "x");
    ASSERT_TRUE(manager.Open(0));
    EXPECT_EQ(manager.GetPasteKind(), c.kind) << c.types.size();
    EXPECT_EQ(manager.GetBestFormat(), c.best);
    manager.Close();
  }
  // Fetching can be slow because another program may have to produce the data, so asking what is
  // available must not trigger it.
  EXPECT_EQ(clipboard.DataRequests, 0) << "Open and the kind queries fetch no bytes";
}

TEST_F(ClipboardManagerTest, OpenNeverWaitsForAnUnreadableClipboard) {
  clipboard.Unavailable = true;
  EXPECT_FALSE(manager.Open(10000));
  // A refused Open leaves nothing to close.
  EXPECT_FALSE(manager.IsOpen());
}

TEST_F(ClipboardManagerTest, CopyPutsRtfAndUtf8TextThatReadBackAlike) {
  TDocument source;
  // In the Western code page the bytes E9 and 80 are the accented e and the euro sign. They go out
  // as C3 A9 and E2 82 AC and must return as the single bytes.
  LoadRtf(source, "{\\rtf1\\ansi {\\b bold} {\\i it} caf\\'e9 \\'80\\par second\\par}");
  manager.CopySelection(source, WholeDocumentRange(source), kCopyNotWholeWords);
  ASSERT_NE(clipboard.Find("text/rtf"), nullptr);
  ASSERT_NE(clipboard.Find(kUtf8), nullptr);
  // The flag given to CopySelection travels as an extra type next to the text.
  ASSERT_NE(clipboard.Find(cf::MimeTypeOf(cf::kNotWholeWordsSelection)), nullptr);
  const std::string text = *clipboard.Find(kUtf8);
  // Lines end in a bare line feed and no closing zero byte is added, unlike the text format of the
  // Windows clipboard.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_NE(text.find("caf\xC3\xA9 \xE2\x82\xAC\nsecond"), std::string::npos) << text;

  auto rich = Paste();
  EXPECT_EQ(lastResult.Format, cf::kRichText);
  // Paragraphs joins paragraphs with a bar. The first 21 characters end with "second", so whatever
  // follows it does not matter here.
  EXPECT_EQ(Paragraphs(*rich).substr(0, 21), "bold it caf\xE9 \x80|second");
  EXPECT_EQ(FormatAt(*rich, 0, 0)[csBold], 1);
  EXPECT_EQ(FormatAt(*rich, 0, 5)[csItalic], 1);

  auto plain = Paste(/*textOnly=*/true);
  EXPECT_EQ(lastResult.Format, cf::kText);
  EXPECT_EQ(Paragraphs(*plain).substr(0, 21), "bold it caf\xE9 \x80|second");
}

TEST_F(ClipboardManagerTest, ForeignRtfAndPlainTextPaste) {
  clipboard.Items = {{"text/rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
                                  "\\pard\\plain Normal {\\b Bold} {\\i Italic}\\par}"}};
  auto rich = Paste();
  EXPECT_EQ(FormatAt(*rich, 0, 7)[csBold], 1);
  EXPECT_EQ(FormatAt(*rich, 0, 12)[csItalic], 1);
  EXPECT_EQ(FormatAt(*rich, 0, 0)[csBold], 0);

  clipboard.Items = {{"text/plain", "a\n\nb\n"}};
  // Two line feeds in a row give an empty paragraph, and the one at the end opens a last empty
  // paragraph.
  EXPECT_EQ(Paragraphs(*Paste()), "a||b|");

  clipboard.Items = {{"text/plain;charset=utf-8", "\xC3\xA9 \xE2\x82\xAC"}};
  EXPECT_EQ(Paragraphs(*Paste()), "\xE9 \x80");
}

TEST_F(ClipboardManagerTest, CopiedPictureGivesRtfAndAnImageWithoutText) {
  // A 1 x 1 PNG, pasted as a picture and copied back.
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
      0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
      0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
      0x44, 0xAE, 0x42, 0x60, 0x82};
  clipboard.Items = {{"image/png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng)}};
  TDocument target;
  // Unlike Paste, the picture is loaded directly, so the test has to open and close the clipboard
  // around the call.
  ASSERT_TRUE(manager.Open(0));
  TPasteResult result;
  auto picture = manager.LoadPastePicture(target, result);
  manager.Close();
  EXPECT_EQ(result.Format, cf::kBitmap);
  EXPECT_GT(picture->Width, 0);

  clipboard.Items = {{"image/png", "not a png"}};
  ASSERT_TRUE(manager.Open(0));
  // Unreadable image bytes end in EAbort, not in an empty picture. The clipboard stays open
  // through the exception, so Close is still due.
  EXPECT_THROW(manager.LoadPastePicture(target, result), EAbort);
  manager.Close();
}

TEST_F(ClipboardManagerTest, CopiedTextTakesEachRunsCodePage) {
  TDocument source;
  // The same byte 0xE9 in a Western and in a Cyrillic font.
  LoadRtf(source, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}"
                  "\\f0 caf\\'e9 {\\f1 \\'e9\\'e6}\\par {\\f1 \\'e9} x\\par}");
  manager.CopySelection(source, WholeDocumentRange(source), 0);
  ASSERT_NE(clipboard.Find(kUtf8), nullptr);
  // With charset 204 the byte E9 is a Cyrillic letter, D0 B9 in UTF-8, and E6 becomes D0 B6.
  // Converting the whole text with one code page would turn the Cyrillic letters into Western
  // ones.
  EXPECT_EQ(*clipboard.Find(kUtf8), "caf\xC3\xA9 \xD0\xB9\xD0\xB6\n\xD0\xB9 x\n");

  // Read back through the code page most of the characters belong to.
  clipboard.Items = {{kUtf8, "\xD0\xB9\xD0\xB6 \xC3\xA9"}};
  auto pasted = Paste();
  // Two Cyrillic letters outnumber one Western letter, so charset 204 is chosen. The accented e
  // does not exist there and turns into a question mark.
  EXPECT_EQ(Paragraphs(*pasted), "\xE9\xE6 ?");
  EXPECT_EQ(lastCharset, 204);
}

TEST_F(ClipboardManagerTest, ACopiedHyperlinkGivesItsTarget) {
  TDocument source;
  LoadRtf(source, "{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK \"https://example.org/caf\\'e9\"}"
                  "{\\fldrslt the site}} now\\par}");
  TDocRange link;
  // The caret must stand in the link for the field to be found; the call then fills link with the
  // range of the visible text.
  source.Caret.Offset = 6;
  ASSERT_NE(source.FindFieldAtCaret(link, 88), nullptr);
  TDocRange wider = link;
  wider.Start.Offset = 0;
  TDocRange inside = link;
  // Skips the t of "the site" and takes two characters, "he".
  inside.Start.Offset += 1;
  inside.End.Offset = inside.Start.Offset + 2;
  // The address replaces the text only when the range is exactly the link or the flag asks for it.
  // The wider range ends where the link ends, so " now" is missing from its text.
  const struct {
    const char* name;
    TDocRange range;
    uint8_t flags;
    std::string text;
  } cases[] = {
      {"exactly the link", link, 0, "https://example.org/caf\xC3\xA9"},
      {"more than the link", wider, 0, "see the site"},
      {"part of it", inside, 0, "he"},
      {"the copy-address command", inside, kCopyLinkAddress, "https://example.org/caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    manager.CopySelection(source, c.range, c.flags);
    ASSERT_NE(clipboard.Find(kUtf8), nullptr) << c.name;
    EXPECT_EQ(*clipboard.Find(kUtf8), c.text) << c.name;
    EXPECT_NE(clipboard.Find("text/rtf"), nullptr) << c.name;
  }
}

TEST_F(ClipboardManagerTest, LargeObjectQuestionFromOneByteAboveTheLimit) {
  TDocument source;
  clipboard.Owned = true;
  // Exactly at the limit the program may close without asking; one byte more brings up the
  // question.
  clipboard.Items = {{kUtf8, std::string(kLargeClipboardObject, 'a')}};
  EXPECT_TRUE(manager.QueryClose());
  EXPECT_TRUE(dialog.Requests.empty());

  clipboard.Items = {{kUtf8, std::string(kLargeClipboardObject + 1, 'a')}};
  // The answer is set up beforehand because QueryClose asks and returns within one call.
  dialog.Click(mbNo);
  EXPECT_TRUE(manager.QueryClose());
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("large object"), std::string::npos);
  EXPECT_TRUE(clipboard.Items.empty()) << "No empties the clipboard";

  // The earlier No emptied the clipboard, so it is filled and marked as owned again. Cancel then
  // keeps both the program and the data.
  clipboard.Owned = true;
  clipboard.Items = {{kUtf8, std::string(kLargeClipboardObject + 1, 'a')}};
  dialog.Click(mbCancel);
  EXPECT_FALSE(manager.QueryClose());
}

// Two of these formats sharing one MIME type would fail here, since the type can read back as only
// one of them.
TEST(ClipboardFormats, EveryWrittenTypeReadsBackAsItsFormat) {
  for (int32_t format : {cf::kText, cf::kRichText, cf::kBitmap, cf::kEnhMetafile, cf::kRectangularSelection,
                         cf::kNotWholeWordsSelection, cf::kFileList}) {
    EXPECT_EQ(cf::FormatOfMimeType(cf::MimeTypeOf(format)), format);
  }
  EXPECT_EQ(cf::MimeTypeOf(cf::kText), "text/plain;charset=utf-8");
  EXPECT_EQ(cf::MimeTypeOf(cf::kRichText), "text/rtf");
}

}  // namespace
}  // namespace tavelmir
