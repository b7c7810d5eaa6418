// The web page writer: markup, numbers, escapes, pictures and the failures
// that must leave the document and an older page as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "formats/files/FormatTable.h"
#include "formats/web/HtmlWriter.h"
#include "formats/web/ImageInfo.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveDocument.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Memory.h"
#include "foundation/services/SharedManagers.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Saves small hand-made documents as web pages and compares the markup, the picture files on disk
// and the state left in the document. The fixture builds fresh shared managers and a scratch
// folder, then a test fills paragraph 0, adds further paragraphs, fields or pictures, and asks for
// the page. Pages go to memory through SaveTo, while pictures land on disk in places derived from
// the document's file name. The failure test goes through the file commands instead, on a file
// system that stops accepting data. A few checks call the CSS, unit and picture format helpers
// directly.
std::string ReadAll(const fs::path& path) { return test::ReadFileBytes(path.string()); }

// Counts what AutoCorrect did and undid.
class TCountingAutocorrection : public TExportAutocorrection {
 public:
  // Appends one mark after whatever paragraph 0 holds, so text that was not undone is one byte too
  // long.
  bool Apply(TDocument& document) override {
    ++Applied;
    document.Paragraph(0).AppendChar('!');  // stands for a correction
    return true;
  }
  // Removes the first '!' and rebuilds the paragraph from its plain bytes, so it suits only
  // unformatted text without a '!' of its own. Without an earlier Apply, find returns npos and
  // erase throws std::out_of_range.
  void Undo(TDocument& document) override {
    ++Undone;
    TParagraph& p = document.Paragraph(0);
    // The text is copied out first, because ClearContent empties the paragraph it is read from.
    std::string text(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(p.Text.Size));
    text.erase(text.find('!'), 1);
    p.ClearContent();
    p.AppendText(text);
  }
  int Applied = 0, Undone = 0;
};

class HtmlWriterTest : public ::testing::Test {
 protected:
  // The order matters: old managers are dropped before new ones are made, and the font manager's
  // address is taken only after that, so that services.Fonts points at the current one.
  void SetUp() override {
    InitFormatDefaults();
    ResetSharedManagersForTests();
    CreateSharedManagers();
    services.Fonts = &FontManager();
    services.Version = "1.0";
    dir = test::MakeScratchDir("html");
    // No such file has to exist. The name decides where pictures go: "page.htm" gives page_files/
    // and page_background.png in the scratch folder.
    document.FileName = (fs::path(dir) / "page.htm").string();
  }
  void TearDown() override {
    fs::remove_all(dir);
    ResetSharedManagersForTests();
  }

  // Replaces the content of paragraph 0 but not its paragraph format. The caller supplies the
  // closing \x02 itself, either in the text or, after Fill(""), behind the slots, fields and
  // pictures it appends through the returned reference.
  TParagraph& Fill(const std::string& text) {
    TParagraph& p = document.Paragraph(0);
    p.ClearContent();
    p.AppendText(text);
    return p;
  }

  // The page written to memory.
  std::string Page() {
    // Installed at each call and not in SetUp, because tests change services, such as the picture
    // folder setting, before they ask for a page.
    InstallHtmlWriter(services);
    TMemory memory;
    TDocSavingOptions options;
    options.Destination = TDocSavingOptions::ToMemory;
    options.Memory = &memory;
    // The web page is chosen by the sfHtml flag; Format stays at plain ANSI text.
    options.Flags = sfHtml | sfCopy;
    options.Format = dfAnsiText;
    options.Range = WholeDocumentRange(document);
    options.DocumentName = document.FileName;
    // An ASSERT cannot be used in a function that returns a value, so a failed save is recorded
    // and whatever reached memory is still returned.
    EXPECT_EQ(SaveTo(document, options), kSaveDone);
    return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
  }
  // Cuts out what lies between the line of the body tag and its closing tag, then peels off the
  // base font, so that tests can compare paragraphs exactly. The opening font line may end in
  // further tags such as <b>, hence the search for the ">\r\n" that ends the line.
  std::string Body() {
    const std::string page = Page();
    const size_t start = page.find("<body");
    const size_t open = page.find(">\r\n", start) + 3;
    const size_t end = page.find("</body>");
    std::string body = page.substr(open, end - open);
    // Without the base font's tags.
    if (body.rfind("<font", 0) == 0) body = body.substr(body.find(">\r\n") + 3);
    // "</font>\r\n" is 9 characters long, so the tag is taken off only when it is the very last
    // thing in the body. A font closed inside a paragraph is followed by </p> and stays.
    if (const size_t close = body.rfind("</font>\r\n"); close != std::string::npos && close + 9 == body.size())
      body.erase(close);
    return body;
  }

  // The size is in twips: 1440 by 720 is one inch by half an inch, whatever the fixture's own
  // pixels are. The document owns the object; the returned reference is for AppendPicture and for
  // setting the scale.
  TDocObject& AddPicture(const std::string& fixture, TPictureFormat format) {
    const std::string bytes = ReadAll(fs::path(test::FixturesDir()) / fixture);
    auto owned = std::make_unique<TDocObject>(&document);
    owned->Width = 1440;
    owned->Height = 720;
    owned->Image.AssignPictureData(format, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return document.Objects().AddObject(std::move(owned));
  }

  THtmlWriteServices services;
  TDocument document;
  std::string dir;
};

TEST_F(HtmlWriterTest, TheEdgesOfText) {
  // An empty paragraph becomes &nbsp;, leading spaces become &nbsp; one by one, and in a run
  // between words only the first does. Literals such as "\x05" "b" are split because a hex escape
  // swallows every hex digit that follows: "\x05b" would be the single byte 0x5B.
  const struct {
    std::string Text, Body;
  } cases[] = {
      {"\x02", "<p>&nbsp;</p>\r\n"},
      {"a   b\x02", "<p>a&nbsp;  b</p>\r\n"},
      {"  ab\x02", "<p>&nbsp;&nbsp;ab</p>\r\n"},
      {"<i>&\"x\"\x02", "<p>&lt;i&gt;&amp;&quot;x&quot;</p>\r\n"},
      {"\x93quoted\x94 \x84" "x\x02", "<p>&ldquo;quoted&rdquo; &bdquo;x</p>\r\n"},
      {"a\x05" "b\x0C" "c\x0D" "d\x0E" "e\x0B" "f\x0A" "g\x02", "<p>a<br>b&mdash;c&ndash;d&shy;e-f&nbsp;g</p>\r\n"},
  };
  for (const auto& c : cases) {
    Fill(c.Text);
    EXPECT_EQ(Body(), c.Body) << c.Text;
  }
}

TEST_F(HtmlWriterTest, ThePageStartsWithTheHtml5Doctype) {
  Fill("a\x02");
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(Page().rfind("<!DOCTYPE html>\r\n<html>\r\n", 0), 0u);
}

// The Western text outweighs two Greek letters, so the page declares windows-1252. That code page
// has no alpha or beta, and they have to be written as numbers: 0xE1 becomes 945 and 0xE2 becomes
// 946.
TEST_F(HtmlWriterTest, GreekInAWesternDocumentIsWrittenAsNumericReferences) {
  const int32_t greek = FontManager().RegisterFont("Arial", 161, 0, false);
  TParagraph& p = Fill("Most of this text is Western ");
  p.AppendSlot(csFont, greek);
  p.AppendText("\xE1\xE2");  // alpha beta in Windows-1253
  // Back to the default font, because the character set of the font decides what a byte means:
  // 0xE9 is an e with an acute accent here but iota in the Greek font.
  p.AppendSlot(csFont, FormatDefaults().Char[csFont]);
  p.AppendText(" caf\xE9\x02");
  const std::string page = Page();
  EXPECT_NE(page.find("charset=windows-1252"), std::string::npos);
  EXPECT_NE(page.find("&#945;&#946;"), std::string::npos) << page;
  EXPECT_NE(page.find("caf\xE9"), std::string::npos);
}

// All the text is in the Greek font, the Latin " ab" included, so the page declares windows-1253
// and the Greek bytes can go out unchanged instead of as numeric references.
TEST_F(HtmlWriterTest, MostlyGreekDeclaresItsCodePage) {
  const int32_t greek = FontManager().RegisterFont("Arial", 161, 0, false);
  TParagraph& p = Fill("");
  p.AppendSlot(csFont, greek);
  p.AppendText("\xE1\xE2\xE3\xE4\xE5\xE6 ab\x02");
  const std::string page = Page();
  EXPECT_NE(page.find("charset=windows-1253"), std::string::npos) << page;
  EXPECT_NE(page.find("\xE1\xE2\xE3"), std::string::npos);
}

TEST_F(HtmlWriterTest, LinksAreDecoratedAndEveryAttributeIsQuotedAndEscaped) {
  // The decoration is stated even when it is "none", since browsers underline links by default.
  // Both kinds of strike give line-through, and underline kind 3 gives a plain underline.
  const struct {
    int32_t Underline, Strike, DoubleStrike;
    const char* Decoration;
  } cases[] = {
      {0, 0, 0, "none"}, {0, 1, 0, "line-through"}, {0, 0, 1, "line-through"},
      {3, 0, 0, "underline"},  // double underline, no strike
      {1, 1, 0, "underline line-through"},
  };
  for (const auto& c : cases) {
    auto owned = std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink);
    // Inside the field code a quote is escaped with a backslash. The address is encoded twice
    // over: the space and the question mark become %20 and %3F, then the quotes and the ampersand
    // become entities. The tip after \o gets entities only.
    owned->Code = "HYPERLINK \"http://example.com/a b?x=\\\"1\\\"&y\" \\o \"tip \\\"<b>\\\"\"";
    TField& link = document.AddField(std::move(owned));
    TParagraph& p = Fill("");
    // The character slots are set between the field marks, so that they belong to the link's text.
    p.AppendFieldBegin(link);
    p.AppendSlot(csUnderline, c.Underline);
    p.AppendSlot(csStrike, c.Strike);
    p.AppendSlot(csDoubleStrike, c.DoubleStrike);
    p.AppendText("x");
    p.AppendFieldEnd(link);
    p.AppendText("\x02");
    const std::string body = Body();
    EXPECT_NE(body.find("<a href=\"http://example.com/a%20b%3Fx=&quot;1&quot;&amp;y\" title=\"tip &quot;&lt;b&gt;&quot;\" "
                        "style=\"color:black;text-decoration:" +
                        std::string(c.Decoration) + "\">"),
              std::string::npos)
        << body;
    // Fill clears the paragraph but not the document's list of fields, so each round takes its own
    // link away. The reference is not to be used after this.
    document.RemoveField(&link);
  }
}

TEST_F(HtmlWriterTest, BookmarkNamesAreQuotedAndCannotMakeMarkup) {
  auto owned = std::make_unique<TField>(TFieldKind::Bookmark);
  // Written raw, the quote and the bracket would end the attribute and the tag, and the rest would
  // become a script element.
  owned->Code = "a b\"><script>x";
  TField& mark = document.AddField(std::move(owned));
  TParagraph& p = Fill("");
  p.AppendFieldBegin(mark);
  p.AppendText("here");
  p.AppendFieldEnd(mark);
  p.AppendText("\x02");
  // The anchor closes before the text, so it marks a place without enclosing "here". The space in
  // the name stays a space, unlike in an address.
  EXPECT_EQ(Body(), "<p><a name=\"a b&quot;&gt;&lt;script&gt;x\"></a>here</p>\r\n");
}

TEST_F(HtmlWriterTest, ParagraphFormatsAsCss) {
  // Inches keep two decimals and points one. 1441 / 1440 = 1.0007 prints as 1in, and 1455 / 1440 =
  // 1.0104 as 1.01in. 241 / 20 = 12.05 prints as 12.1pt, and 3 / 20 = 0.15 as 0.2pt.
  const struct {
    int Slot;
    int32_t Value;
    const char* Css;
  } cases[] = {
      {psFirstIndent, 720, "text-indent:0.5in"},     {psLeftIndent, 1441, "margin-left:1in"},
      {psLeftIndent, 1455, "margin-left:1.01in"},    {psRightIndent, -360, "margin-right:-0.25in"},
      {psSpaceBefore, 241, "margin-top:12.1pt"},     {psSpaceAfter, 1, "margin-bottom:0.1pt"},
      {psSpaceAfter, 3, "margin-bottom:0.2pt"},      {psAlignment, paJustify, "text-align:justify"},
      {psPageBreakBefore, 1, "page-break-before: always"},
  };
  for (const auto& c : cases) {
    // Starting from a format with every slot unset means the one slot filled in is the only source
    // of CSS.
    TParFormat format = MixedParFormat();
    format[c.Slot] = c.Value;
    EXPECT_EQ(ParFormatToCss(format, false), c.Css);
    EXPECT_EQ(ParFormatToCss(format, true), std::string("style=\"") + c.Css + "\"");
  }
  // With the multiple flag the spacing counts in 240ths of a line, so 360 is 150%. Without it, a
  // negative value is an exact height whose sign is dropped: -300 gives 300 / 20 = 15pt.
  TParFormat lines = MixedParFormat();
  lines[psLineSpacing] = 360;
  lines[psLineMultiple] = 1;
  EXPECT_EQ(ParFormatToCss(lines, false), "line-height:150%");
  lines[psLineSpacing] = -300;
  lines[psLineMultiple] = 0;
  EXPECT_EQ(ParFormatToCss(lines, false), "line-height:15pt");
  // With nothing set there is no empty style attribute either, although the wrapped form is asked
  // for.
  EXPECT_EQ(ParFormatToCss(MixedParFormat(), true), "");
  EXPECT_EQ(TwipsToInches(-18), "-0.01");  // -0.0125: half away from zero
  EXPECT_EQ(TwipsToPoints(-1), "-0.1");
}

// The two bases are chosen separately. Two of three paragraphs are centred, which settles the
// paragraph style. The bold run has 23 characters against 10 plain ones, so bold becomes the base
// although only one of the three runs has it.
TEST_F(HtmlWriterTest, TheBaseFormatsAreTheMostFrequent) {
  TParagraph& first = Fill("");
  first.Format[psAlignment] = paCenter;
  first.AppendSlot(csBold, 1);
  first.AppendText("a much longer bold text\x02");
  TParagraph& second = document.AppendParagraph();
  // This copies the alignment only. Bold sits in the runs of the first paragraph, so "short" is
  // plain.
  second.Format = first.Format;
  second.AppendText("short\x02");
  TParagraph& third = document.AppendParagraph();
  third.AppendText("plain\x02");
  const std::string page = Page();
  EXPECT_NE(page.find("<style>p{text-align:center;"), std::string::npos) << page;
  // The base font is bold; the plain text says it is not, the left paragraph says it is left.
  EXPECT_NE(page.find("<body>\r\n<font style=\"font-family:"), std::string::npos);
  EXPECT_NE(page.find("><b>\r\n<p>a much longer bold text</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p style=\"text-align:left\"><font style=\"font-weight:normal\">plain</font></p>"),
            std::string::npos)
      << page;
}

// The first paragraph has 240 twips (12pt) after it and the second 120 (6pt) before it. The
// smaller, 6pt, is added to the second one's top margin, which makes 12pt. The other spacings are
// set to 0 so that no other paragraph can supply the margin-top looked for.
TEST_F(HtmlWriterTest, Word6SpacingAddsTheSmallerOfAfterAndBefore) {
  document.Format = dfWord6;
  TParagraph& first = Fill("one\x02");
  first.Format[psSpaceAfter] = 240;
  first.Format[psSpaceBefore] = 0;
  TParagraph& second = document.AppendParagraph();
  second.AppendText("two\x02");
  second.Format[psSpaceBefore] = 120;
  second.Format[psSpaceAfter] = 0;
  TParagraph& third = document.AppendParagraph();
  third.AppendText("three\x02");
  third.Format[psSpaceBefore] = 0;
  third.Format[psSpaceAfter] = 0;
  const std::string page = Page();
  EXPECT_NE(page.find("margin-top:12pt"), std::string::npos) << page;  // 6 + min(12, 6)
  EXPECT_EQ(second.Format[psSpaceBefore], 120);                        // the document keeps its own
}

TEST_F(HtmlWriterTest, NotesComeAfterTheRuleAndLinkBothWays) {
  TParagraph& text = Fill("");
  auto noteOwned = std::make_unique<TField>(TFieldKind::NoteText);
  TField& note = document.AddField(std::move(noteOwned));
  auto refOwned = std::make_unique<TField>(TFieldKind::NoteReference);
  // An automatically numbered reference takes its number from the count of notes, here [1], at the
  // place of the tcNoteNumber code.
  refOwned->AutoNumbered = 1;
  TField& ref = document.AddField(std::move(refOwned));
  // The link is set on both fields, because the page needs each side: the reference leads down to
  // the note and the note leads back up.
  ref.SetLinkedNote(&note);
  note.SetLinkedNote(&ref);
  text.AppendText("main");
  text.AppendFieldBegin(ref);
  text.AppendCode(tcNoteNumber);
  text.AppendFieldEnd(ref);
  text.AppendText(" end\x02");
  TParagraph& noteText = document.AppendParagraph(tpFootnotes);
  noteText.AppendText("the note\x02");
  // The test places the note by hand: the index of the first footnote paragraph goes to that
  // paragraph and to both ends of the note's range, and the next line stretches the range over its
  // whole text.
  note.Range.Start.Paragraph = note.Range.End.Paragraph = noteText.Index = document.GetPartStart(tpFootnotes);
  note.Range.End.Offset = noteText.TextLength();
  const std::string body = Body();
  EXPECT_NE(body.find("main<a name=\"_footnoteref1\" href=\"#_footnote1\">[1]</a> end"), std::string::npos) << body;
  const size_t rule = body.find("<hr align=left size=1 width=\"33%\">");
  ASSERT_NE(rule, std::string::npos) << body;
  EXPECT_GT(body.find("<a name=\"_footnote1\" href=\"#_footnoteref1\">[1]</a>&nbsp;the note"), rule) << body;
}

TEST_F(HtmlWriterTest, PicturesBesideThePageOrInItsFolder) {
  // The second round adds another picture object while Fill takes the first out of the text.
  // Img00001 is expected both times, so numbering starts over with each page.
  for (const bool separate : {false, true}) {
    services.Web.SepFldr = separate;
    // The background lies outside the page's folder and is copied there byte for byte under a name
    // made from the page's, keeping its .png extension.
    services.Web.BkImg = (fs::path(test::FixturesDir()) / "png/grey-2.png").string();
    TDocObject& picture = AddPicture("png/grey-2.png", TPictureFormat::Png);
    TParagraph& p = Fill("");
    p.AppendPicture(picture);
    p.AppendText("\x02");
    const std::string page = Page();
    const std::string prefix = separate ? "page_files/" : "";
    EXPECT_NE(page.find("<img border=0 src=\"" + prefix + "Img00001.png\">"), std::string::npos) << page;
    EXPECT_NE(page.find("background=\"" + prefix + "page_background.png\""), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(fs::path(dir) / (prefix + "Img00001.png")));
    EXPECT_TRUE(fs::exists(fs::path(dir) / (prefix + "page_background.png")));
    EXPECT_EQ(ReadAll(fs::path(dir) / (prefix + "page_background.png")), ReadAll(services.Web.BkImg));
    fs::remove(fs::path(dir) / "Img00001.png");
  }
}

TEST_F(HtmlWriterTest, AJpegKeepsItsBytesAndAScaledPictureStatesItsSize) {
  services.Web.DefImgFmt = wfJpeg;
  TDocObject& picture = AddPicture("jpeg/grey-solid.jpg", TPictureFormat::Jpeg);
  // Half of 1440 twips is 720, half an inch, or 48 pixels at 96 to the inch. The unscaled height
  // of 720 twips gives 48 as well. The unscaled picture in the test above carries no size.
  picture.ScaleX = 50;
  TParagraph& p = Fill("");
  p.AppendPicture(picture);
  p.AppendText("\x02");
  const std::string page = Page();
  EXPECT_NE(page.find("<img border=0 src=\"Img00001.jpg\" width=48 height=48>"), std::string::npos) << page;
  // The source is already a JPEG and JPEG is the wanted format, so its bytes are written as they
  // are, with no second lossy pass.
  EXPECT_EQ(ReadAll(fs::path(dir) / "Img00001.jpg"), ReadAll(fs::path(test::FixturesDir()) / "jpeg/grey-solid.jpg"));
}

TEST_F(HtmlWriterTest, AFailedExportLeavesTheDocumentAndTheOldPage) {
  TCountingAutocorrection autocorrect;
  services.Autocorrect = &autocorrect;
  // The save below does not go through Page(), so the writer has to be installed here, after the
  // correction has been put into services.
  InstallHtmlWriter(services);
  // Far more text than the 1000 bytes the disk will take, so the save breaks off while writing and
  // not on opening the file.
  Fill(std::string(200000, 'x') + "\x02");
  const std::string target = (fs::path(dir) / "old.htm").string();
  { std::ofstream(target) << "old page"; }
  // Put in place only after the old page has been written and its stream closed.
  auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
  faulty->WriteBudget = 1000;
  faulty->WriteFault.Armed = true;
  TScopedFileSystem scope(std::move(faulty));
  TScriptedLoadSaveUi ui;
  TScopedLoadSaveUi uiScope(ui);
  TScriptedFileCommandShell shell;
  TFileCommandOptions options;
  TFileCommands commands(shell, options, ui);
  const std::string name = document.FileName;
  EXPECT_EQ(commands.SaveCopyAs(document, target, true), kCommandFailed);
  EXPECT_EQ(ReadAll(target), "old page");
  // One correction and one undo: the undo has to run on the failing path too.
  EXPECT_EQ(autocorrect.Applied, 1);
  EXPECT_EQ(autocorrect.Undone, 1);
  // 200000 letters and the paragraph end. A correction left behind would make it 200002.
  EXPECT_EQ(document.Paragraph(0).TextLength(), 200001);
  EXPECT_EQ(document.FileName, name);
  EXPECT_FALSE(document.IsModified());
}

TEST(WebImageInfo, OptimalNeverPicksGifAboveAPaletteAndPngWinsTies) {
  // A size of -1 stands for an encoding that is not to be had. The smallest wins, with GIF
  // admitted only for palette pictures: at equal sizes of 90 GIF still beats JPEG, but a lone GIF
  // with an unknown number of colours gives no format at all.
  const struct {
    int64_t Png, Gif, Jpeg;
    int32_t Colours;
    uint8_t Chosen;
  } cases[] = {
      {100, 50, 200, TImageInfo::kPaletteColours, wfGif},
      {100, 50, 200, TImageInfo::kTrueColours, wfPng},  // a photograph never becomes GIF
      {100, 50, 80, TImageInfo::kTrueColours, wfJpeg},
      {100, 100, 100, TImageInfo::kPaletteColours, wfPng},  // ties go to PNG
      {100, 90, 90, TImageInfo::kPaletteColours, wfGif},
      {-1, -1, 70, TImageInfo::kColoursUnknown, wfJpeg},
      {-1, 40, -1, TImageInfo::kColoursUnknown, wfNone},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseOptimalFormat(c.Png, c.Gif, c.Jpeg, c.Colours), c.Chosen) << c.Png;
  EXPECT_EQ(PngColourCount(nullptr, 0), TImageInfo::kColoursUnknown);
  // The name ends in a dot that waits for an extension. With no picture no format is chosen, so
  // nothing is appended.
  TImageInfo info(nullptr, "/x/Img00001.");
  info.SelectFormat(wfOptimal);
  EXPECT_EQ(info.Format, wfNone);  // nothing to write
  EXPECT_EQ(info.FileName, "/x/Img00001.");
}

}  // namespace
}  // namespace tavelmir
