/*
 * Runs the RTF writer over small documents built in memory and compares the bytes it produces, in
 * a standard and a compact form, with exact control words. A test fills paragraphs, fields, styles
 * or sections of the fixture's document, adjusts the writer's world if needed, and then writes the
 * document out. Expected strings for the body are checked through BodyOf, while font, colour,
 * style and information groups are searched for in the whole output. One test also reads the
 * output back to show that an escaped font name survives the round trip. Control codes embedded in
 * the text stand for paragraph ends, tabs and other special characters, and 0x02 ends a paragraph.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/rtf/RtfReader.h"
#include "platform/drawing/Bitmap.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/drawing/Bitmap.h"
#include "tests/formats/RtfWriterTestSupport.h"

namespace tavelmir {
namespace {

using test::BodyOf;
using test::TRtfForm;
using test::WriteRtfText;

// GoogleTest builds a new fixture for each test, so the document and the writer's world start
// afresh, and a switch or service changed by one test does not reach the next.
class RtfWriterTest : public ::testing::Test {
 protected:
  // Runs before the test body, which may read FormatDefaults(), as the style sheet test does to
  // fill its base style.
  void SetUp() override { InitFormatDefaults(); }

  // Fills the first paragraph with text (in-text codes as special records).
  TParagraph& Fill(const std::string& text) {
    // Reuses paragraph 0 in place, so a test can call Fill repeatedly. The returned reference is
    // to the live paragraph: slots, pictures and text appended later land after the given text,
    // which is why tests that add more leave out the final 0x02.
    TParagraph& p = document.Paragraph(0);
    p.ClearContent();
    p.AppendText(text);
    return p;
  }
  // Each call runs the writer again, so a change to the document or the world between two calls
  // shows in the next result.
  std::string Standard() { return WriteRtfText(world, document, TRtfForm::Standard); }
  std::string Compact() { return WriteRtfText(world, document, TRtfForm::Compact); }

  test::TRtfWriterWorld world;
  TDocument document;
};

// The body begins with a space because a letter would otherwise be read as part of the control
// word before it. The last check uses rfind with position 0, which can match only at the very
// start and so tests a prefix.
TEST_F(RtfWriterTest, ParagraphEndsInBothForms) {
  Fill("ab\x02");
  EXPECT_EQ(BodyOf(Standard()), " ab\\par\r\n}");
  EXPECT_EQ(BodyOf(Compact()), " ab\\\n}");
  EXPECT_EQ(Standard().rfind("{\\rtf1\\ansi\\deflang1033{\\fonttbl", 0), 0u);
}

// Asking for the compact form is not enough: with SuperCompactSave off it falls back to \par and
// CR LF. The Autosaving switch overrides that setting, and neither of the two turns a request for
// the standard form into a compact one.
TEST_F(RtfWriterTest, TheCompactFormIsChosenOnlyForFiles) {
  Fill("\xE9\x02");
  world.services.SuperCompactSave = false;
  EXPECT_EQ(BodyOf(Compact()), "\\'e9\\par\r\n}");
  document.SetSwitch(TDocSwitch::Autosaving, true);  // a safe copy is always compact
  EXPECT_EQ(BodyOf(Compact()), "\\'e9\\\n}");
  world.services.SuperCompactSave = true;
  EXPECT_EQ(BodyOf(Standard()), "\\'e9\\par\r\n}");
}

// Readers take raw bytes above 127 in a code page of their own, so both forms
// escape them, in the text and in the information group alike.
TEST_F(RtfWriterTest, BytesAbove127AreEscapedInBothForms) {
  // The title is UTF-8 while paragraph text is held as single bytes, so the two bytes C3 A9 must
  // become the one escape \'e9, the same as the byte E9 in the text.
  document.Info.Properties.Title = "Caf\xC3\xA9";  // UTF-8
  Fill("\x92\xE9\x02");
  for (const std::string& rtf : {Standard(), Compact()}) {
    // The loop variable is unsigned because a plain char may be signed, and a byte above 127 would
    // then be negative and pass the comparison.
    for (unsigned char c : rtf) ASSERT_LT(c, 128u) << rtf;
    EXPECT_NE(rtf.find("{\\title Caf\\'e9}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'92\\'e9"), std::string::npos) << rtf;
  }
}

// A ";" ends a font-table or style-sheet entry: one inside a name is escaped,
// and the name and the text read back whole.
TEST_F(RtfWriterTest, ASemicolonInAFontNameIsEscaped) {
  // The tables outlive a single test, so they are set up only if nothing has done it before.
  if (!CharacterTablesInitialized()) InitializeCharacterTables(1033);  // the reader's
  const int32_t font = world.fonts.RegisterFont("Odd;Name", 0, 0, false);
  ASSERT_GE(font, 0);
  TParagraph& p = Fill("");
  p.AppendSlot(csFont, font);
  p.AppendText("kept text\x02");
  for (const std::string& rtf : {Standard(), Compact()}) {
    // The semicolon inside the name is 0x3B and comes out as \'3b; the bare one before the brace
    // is the end of the entry.
    EXPECT_NE(rtf.find(" Odd\\'3bName;}"), std::string::npos) << rtf;
    TRtfReadServices read;
    // The reader gets the same font list as the writer, so the name must resolve to the index
    // registered above. A name cut at the semicolon would be looked up as "Odd" and miss it.
    read.Fonts = &world.fonts;
    TRtfReadResult result;
    TDocument back;
    ReadRtfText(back, rtf, read, result);
    const TParagraph& q = back.Paragraph(0);
    // "kept text" is nine bytes long, and the next check reads that many from the raw buffer, so a
    // shorter result has to stop the test here.
    ASSERT_GE(q.Text.Size, 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.Text.Data), 9), "kept text") << rtf;
    TCharFormat format;
    q.GetCharFormatAt(0, format);
    EXPECT_EQ(format[csFont], font) << rtf;
  }
}

// A control word made of letters needs a space before following text, as in "\tab y", but none
// before another backslash, as in "\emdash\endash". Control symbols such as \~ and \_ need none at
// all. The literals are split after "\x0A" and "\x0B" because a following b or c would be taken as
// a further hex digit.
TEST_F(RtfWriterTest, TextBytesByClass) {
  struct Case {
    const char* text;
    const char* standard;
    const char* compact;
  } cases[] = {
      {"a\\b{c}", " a\\\\b\\{c\\}\\par\r\n}", " a\\\\b\\{c\\}\\\n}"},
      {"\xE9t\xE9", "\\'e9t\\'e9\\par\r\n}", "\\'e9t\\'e9\\\n}"},
      {"x\x07y", " x\\tab y\\par\r\n}", " x\\tab y\\\n}"},
      {"a\x0A" "b\x0B" "c\x0E" "d", " a\\~b\\_c\\-d\\par\r\n}", " a\\~b\\_c\\-d\\\n}"},
      {"a\x0C\x0D\x05\x06\x04", " a\\emdash\\endash\\line\\page\\column\\par\r\n}",
       " a\\emdash\\endash\\line\\page\\column\\\n}"},
  };
  for (const Case& c : cases) {
    Fill(std::string(c.text) + "\x02");
    EXPECT_EQ(BodyOf(Standard()), c.standard) << c.text;
    EXPECT_EQ(BodyOf(Compact()), c.compact) << c.text;
  }
}

// When a slot is set and then returns to its old value, the stretch between becomes a group whose
// closing brace restores the format, so no \b0 is written.
TEST_F(RtfWriterTest, ABoldWordIsATemporaryGroup) {
  TParagraph& p = Fill("one ");
  p.AppendSlot(csBold, 1);
  p.AppendText("two");
  p.AppendSlot(csBold, 0);
  p.AppendText(" three\x02");
  EXPECT_EQ(BodyOf(Standard()), " one {\\b two} three\\par\r\n}");
  // A change that is not undone is written as it is.
  p.ClearContent();
  // Here nothing sets italic back before the paragraph ends, so there is no stretch to enclose and
  // \i stands in the text without a group.
  p.AppendText("one ");
  p.AppendSlot(csItalic, 1);
  p.AppendText("two\x02");
  EXPECT_EQ(BodyOf(Standard()), " one \\i two\\par\r\n}");
}

TEST_F(RtfWriterTest, CharacterSlotWords) {
  struct Case {
    int slot;
    int32_t value;
    const char* word;
  } cases[] = {
      {csSize, 40, "\\fs40"},         {csStrike, 1, "\\strike"},   {csDoubleStrike, 1, "\\striked1"},
      {csUnderline, 3, "\\uldb"},     {csUnderline, 5, "\\ulthldash"}, {csUnderline, 43, "\\ululdbwave"},
      {csColor, 6, "\\cf6"},          {csVertical, 1, "\\super"},  {csSpacing, 30, "\\expnd6\\expndtw30"},
      {csOffset, 3, "\\up6"},         {csOffset, -2, "\\dn4"},     {csScale, 150, "\\charscalex150"},
      {csLanguage, 1031, "\\lang1031"}, {csEngrave, 1, "\\impr"},
  };
  for (const Case& c : cases) {
    TParagraph& p = Fill("");
    p.AppendSlot(c.slot, c.value);
    p.AppendText("x\x02");
    EXPECT_EQ(BodyOf(Standard()), std::string(c.word) + " x\\par\r\n}") << c.word;
  }
}

// Using one highlight colour brings out the table with entries the text does not use. The lone
// semicolon after \colortbl is entry 0, which has no colour of its own, so black is entry 1 and
// blue entry 2.
TEST_F(RtfWriterTest, ColourTableOnlyWhenTheTextUsesColour) {
  Fill("plain\x02");
  EXPECT_EQ(Standard().find("\\colortbl"), std::string::npos);
  TParagraph& p = Fill("");
  p.AppendSlot(csHighlight, 7);
  p.AppendText("marked\x02");
  const std::string rtf = Standard();
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;"), std::string::npos);
  EXPECT_NE(rtf.find("\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"), std::string::npos);
}

// The number after \f is the index in the font list itself, not a position among the fonts
// written, so gaps are normal. Requiring an index above 0 keeps the test font apart from font 0.
TEST_F(RtfWriterTest, FontTableListsUsedFontsByTheirIndex) {
  const int32_t courier = world.fonts.IndexOfFontName("Courier New");
  ASSERT_GT(courier, 0);
  TParagraph& p = Fill("");
  p.AppendSlot(csFont, courier);
  p.AppendText("code\x02");
  const std::string rtf = Standard();
  EXPECT_NE(rtf.find("{\\f" + std::to_string(courier) + "\\fmodern\\fcharset0\\fprq1 Courier New;}"), std::string::npos);
  EXPECT_EQ(rtf.find("Times New Roman"), std::string::npos);
}

// A paragraph is written as its difference from the one before. The second lacks keep-next, and
// dropping a flag takes \pard, after which the alignment both share must be stated again.
TEST_F(RtfWriterTest, ParagraphFormatDifferencesOrAReset) {
  TParagraph& first = Fill("a\x02");
  first.Format[psKeepNext] = 1;
  first.Format[psAlignment] = paCenter;
  TParagraph& second = document.AppendParagraph();
  second.AppendText("b\x02");
  second.Format[psAlignment] = paCenter;
  const std::string body = BodyOf(Standard());
  EXPECT_EQ(body, "\\qc\\keepn a\\par\r\n\\pard\\qc b\\par\r\n}");
  // Turning a flag on again only adds it.
  second.Format[psKeepNext] = 1;
  // With keep-next back on, the second paragraph loses nothing against the first, so \sb120 is
  // added without \pard and without repeating \qc.
  second.Format[psSpaceBefore] = 120;
  EXPECT_EQ(BodyOf(Standard()), "\\qc\\keepn a\\par\r\n\\sb120 b\\par\r\n}");
}

// Each stop writes its kind and leader before its position, so the right-aligned dotted stop at
// 1440 twips gives \tqr\tldot\tx1440. A bar stop uses \tb in place of \tx. The paragraph stores
// what RegisterTable returns, so the table must be registered first.
TEST_F(RtfWriterTest, TabStopsOfTheTabTable) {
  TTabTable table;
  table.AddTab(PackTabStop(1440, tkRight, tlDots));
  table.AddTab(PackTabStop(2880, tkBar, tlNone));
  TParagraph& p = Fill("a\x07" "b\x02");
  p.Format[psTabTable] = document.TabManager().RegisterTable(table);
  EXPECT_EQ(BodyOf(Standard()), "\\tqr\\tldot\\tx1440\\tb2880 a\\tab b\\par\r\n}");
}

// The order of adding sets the style numbers: Normal becomes 0 and is written without an \s word,
// while the heading becomes 1 and refers back with \sbasedon0. Neither style names a successor,
// which gives \snext-1.
TEST_F(RtfWriterTest, StyleSheetEntries) {
  auto normal = std::make_unique<TStyle>(&document.StyleList());
  normal->Name = "Normal";
  normal->CharFormat = FormatDefaults().Char;
  normal->ParFormat = FormatDefaults().Par;
  document.StyleList().Add(std::move(normal));
  auto heading = std::make_unique<TStyle>(&document.StyleList());
  heading->Name = "My Heading";
  heading->BasedOn = 0;
  heading->CharFormat[csBold] = 1;
  // The high byte holds the modifier and the low byte the key, so 4 yields \ctrl and key code 113
  // yields \fn2.
  heading->HotKey = (4 << 8) | 113;  // Ctrl+F2
  document.StyleList().Add(std::move(heading));
  Fill("a\x02");
  const std::string rtf = Standard();
  EXPECT_NE(rtf.find("{\\stylesheet{\\snext-1"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\s1{\\*\\keycode\\ctrl\\fn2}\\sbasedon0\\snext-1"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\stloverrides\\b} My Heading;}"), std::string::npos) << rtf;
}

// Dates count days from 30 December 1899 with the time as a fraction, so .5 is noon. \revtim is
// left out while the modified time equals the created one; adding 1 moves it to 16 March and
// brings it out. \operator comes from LastSavedBy, not from the author.
TEST_F(RtfWriterTest, InformationGroup) {
  document.Info.Properties.Author = "Ann";
  document.Info.LastSavedBy = "Ann";
  document.Info.Properties.Title = "T{1}";
  document.Info.Created = 45000.5;  // 2023-03-15 12:00
  document.Info.Modified = document.Info.Created;
  Fill("a\x02");
  std::string rtf = Standard();
  EXPECT_NE(rtf.find("{\\info{\\operator Ann}{\\creatim\\yr2023\\mo3\\dy15\\hr12\\min0\\sec0}{\\title T\\{1\\}}{\\author Ann}}"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(rtf.find("\\revtim"), std::string::npos);
  document.Info.Modified += 1;
  document.Info.LastSavedBy = "Bob";
  rtf = Standard();
  EXPECT_NE(rtf.find("{\\revtim\\yr2023\\mo3\\dy16"), std::string::npos);
  EXPECT_NE(rtf.find("{\\operator Bob}"), std::string::npos);
}

// The end offset is exclusive, so 1 to 3 picks "bc". As the range stops before the paragraph end
// code, the standard form writes a bare line break and the compact form closes with \par.
TEST_F(RtfWriterTest, ASelectionShortOfItsParagraphEndEndsWithParInAFileOnly) {
  Fill("abcdef\x02");
  TDocRange range;
  range.Start.Offset = 1;
  range.End.Offset = 3;
  EXPECT_EQ(BodyOf(WriteRtfText(world, document, TRtfForm::Standard, &range)), " bc\r\n}");
  EXPECT_EQ(BodyOf(WriteRtfText(world, document, TRtfForm::Compact, &range)), " bc\\par}");
}

TEST_F(RtfWriterTest, FieldsAndBookmarks) {
  // This reference is still used after the second AddField call, so the test relies on fields
  // staying where they are when others are added.
  TField& field = document.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
  field.Code = "PAGE";
  TField& mark = document.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  mark.Code = "here";
  TParagraph& p = Fill("p ");
  // Begin and end marks nest, the bookmark around the field. The bookmark turns into two separate
  // groups at its ends, whereas the field encloses its result, which states its font again.
  p.AppendFieldBegin(mark);
  p.AppendFieldBegin(field);
  p.AppendText("1");
  p.AppendFieldEnd(field);
  p.AppendFieldEnd(mark);
  p.AppendText(".\x02");
  EXPECT_EQ(BodyOf(Standard()),
            " p {\\*\\bkmkstart here}{{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{\\f0 1}}}}{\\*\\bkmkend here}.\\par\r\n}");
}

TEST_F(RtfWriterTest, FieldLeftOpenByTheRangeIsClosed) {
  TField& field = document.AddField(std::make_unique<TField>(TFieldKind::Field, 88));
  field.Code = "HYPERLINK \"x\"";
  TParagraph& p = Fill("");
  p.AppendFieldBegin(field);
  p.AppendText("link");
  p.AppendFieldEnd(field);
  p.AppendText("\x02");
  TDocRange range;
  // Offset 2 cuts the link text after "li", so the begin mark takes no place in the count. The end
  // mark is never reached, and the writer must supply the four closing braces of the field before
  // the one that ends the document.
  range.End.Offset = 2;
  EXPECT_EQ(BodyOf(WriteRtfText(world, document, TRtfForm::Standard, &range)),
            "{{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{\\f0 li\r\n}}}}}");
}

// \picw and \pich are in hundredths of a millimetre and the goal sizes in twips: 1440 twips are
// one inch, hence 2540, and 720 give 1270.
TEST_F(RtfWriterTest, PictureSizeInHundredthsOfAMillimetre) {
  auto owned = std::make_unique<TDocObject>(&document);
  owned->Width = 1440;
  owned->Height = 720;
  TDocObject& picture = document.Objects().AddObject(std::move(owned));
  // The service is told which form is being written and may answer with a different kind of
  // picture for each. The three bytes must appear as lower-case hex, 89500a.
  world.services.GetPicture = [](const TDocObject&, bool compact, TRtfPictureData& data) {
    data.Kind = compact ? TRtfPictureData::Png : TRtfPictureData::WindowsMetafile;
    data.Bytes = {0x89, 0x50, 0x0A};
  };
  TParagraph& p = Fill("");
  p.AppendPicture(picture);
  p.AppendText("\x02");
  const std::string locked = "{\\pict{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 1}}}";
  EXPECT_EQ(BodyOf(Standard()), locked + "\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 89500a}\\par\r\n}");
  EXPECT_EQ(BodyOf(Compact()), locked + "\\pngblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 89500a}\\\n}");
}

// Insert Picture and the clipboard make plain objects: their pixels go out
// as the PNG the image keeps, and read back as the same picture.
TEST_F(RtfWriterTest, AnInsertedBitmapIsWrittenWithItsPngBytes) {
  auto owned = std::make_unique<TDocObject>(&document);
  owned->Width = 300;
  owned->Height = 150;
  TBitmap bitmap(4, 2, 24);
  bitmap.SetPixel(1, 0, MakeColor(200, 10, 30));
  owned->Image.AssignBitmap(std::move(bitmap));
  TDocObject& picture = document.Objects().AddObject(std::move(owned));
  // The expected digits are taken from the object's own packed bytes rather than from a fixed
  // string, so the test does not depend on how the PNG was compressed.
  const TMemory& png = picture.Image.PackedData;
  ASSERT_GT(png.Size, 8);
  std::string hex;
  for (int32_t i = 0; i < png.Size; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[png.Data[i] >> 4];
    hex += kDigits[png.Data[i] & 15];
  }
  TParagraph& p = Fill("");
  p.AppendPicture(picture);
  p.AppendText("\x02");
  for (const std::string& rtf : {Standard(), Compact()}) {
    std::string digits;
    const size_t start = rtf.find("\\pichgoal150 ");
    ASSERT_NE(start, std::string::npos) << rtf;
    // "\pichgoal150 " is 13 characters long, so the scan starts at the first digit. It ends at the
    // brace that closes the picture and skips anything that is not a hex digit, such as line
    // breaks.
    for (size_t i = start + 13; i < rtf.size() && rtf[i] != '}'; ++i)
      if (std::isxdigit(static_cast<unsigned char>(rtf[i]))) digits += rtf[i];
    EXPECT_EQ(digits, hex);
    EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
  }
}

// A picture just inserted is a plain object holding its bitmap unpacked: it
// is written as the PNG it packs to, not as an empty picture.
TEST_F(RtfWriterTest, AnInsertedBitmapIsWrittenAsItsPng) {
  auto owned = std::make_unique<TDocObject>(&document);
  // The metric sizes are rounded to the nearest unit: 600 twips come to 1058.3 and are written as
  // 1058, 450 come to 793.75 and are written as 794.
  owned->Width = 600;
  owned->Height = 450;
  owned->Image.AssignBitmap(TBitmap(40, 30, 24));
  // Confirms the starting state: without it the test could pass on an image that was packed before
  // the writer saw it.
  ASSERT_FALSE(owned->Image.IsPacked());
  TDocObject& picture = document.Objects().AddObject(std::move(owned));
  TParagraph& p = Fill("");
  p.AppendPicture(picture);
  p.AppendText("\x02");
  // The PNG signature, then the header chunk with 40 x 30.
  EXPECT_NE(BodyOf(Standard()).find("\\pngblip\\picw1058\\pich794\\picwgoal600\\pichgoal450 89504e470d0a1a0a0000000d49484452000000280000001e"),
            std::string::npos)
      << BodyOf(Standard()).substr(0, 300);
}

TEST_F(RtfWriterTest, SectionsAndTheirBreaks) {
  Fill("one\x02");
  TSection& second = document.InsertSection(0);
  second.SetDefaults();
  second.Params.BreakKind = bkContinuous;
  // The paragraph is rebuilt so that it ends with the section break in place of the 0x02 code; the
  // writer then puts \sect where \par would stand.
  document.Paragraph(0).ClearContent();
  document.Paragraph(0).AppendText("one");
  document.Paragraph(0).AppendSectionBreak(second);
  TParagraph& next = document.AppendParagraph();
  next.AppendText("two\x02");
  document.Section(1).Page.PageWidth = 16838;
  // The break and the following paragraph were put in by hand, so the section bounds are marked
  // stale before writing. The width set on section 1 must show up after \sect\sectd, not in the
  // first section.
  document.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  const std::string rtf = Standard();
  EXPECT_NE(rtf.find("\\sectfullsaved\\fet0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" one\\sect\\sectd\\pgwsxn16838"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\sbknone"), std::string::npos) << rtf;
}

// The note's text lives in its own part of the document and is reached through the reference
// field's linked note. The writer emits the \footnote group at the point where that reference
// ends, between the number and " on". Endnote set to 1 adds \ftnalt there and changes \fet0 to
// \fet1.
TEST_F(RtfWriterTest, NotesGoWhereTheirReferenceEnds) {
  TParagraph& main = Fill("Text");
  TParagraph& noteParagraph = document.AppendParagraph(tpFootnotes);
  noteParagraph.AppendText("Note.\x02");
  TField& text = document.AddField(std::make_unique<TField>(TFieldKind::NoteText));
  text.Endnote = 1;
  // The range names paragraphs by their index in the document, so the start of the footnote part
  // must be looked up after the note paragraph was added.
  text.Range.Start.Paragraph = text.Range.End.Paragraph = document.GetPartStart(tpFootnotes);
  text.Range.End.Offset = noteParagraph.TextLength();
  TField& reference = document.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
  reference.SetLinkedNote(&text);
  main.AppendFieldBegin(reference);
  main.AppendCode(tcNoteNumber);
  main.AppendFieldEnd(reference);
  main.AppendText(" on\x02");
  const std::string rtf = Standard();
  EXPECT_EQ(BodyOf(rtf), " Text\\chftn{\\footnote\\ftnalt\\plain\\f0\\fs24\\pard Note.\r\n} on\\par\r\n}");
  EXPECT_NE(rtf.find("\\fet1"), std::string::npos);
}

TEST_F(RtfWriterTest, HeadersAndFootersOfTheSection) {
  Fill("Body\x02");
  TParagraph& head = document.AppendParagraph(tpHeadersFooters);
  head.AppendText("Head\x02");
  TParagraph& empty = document.AppendParagraph(tpHeadersFooters);
  empty.AppendText("\x02");
  TField& header = document.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  // Only the paragraph numbers are set, with start and end the same, and the whole paragraph
  // "Head" is still written. The footer takes the next paragraph, which holds nothing but its end
  // code.
  header.Range.Start.Paragraph = header.Range.End.Paragraph = document.GetPartStart(tpHeadersFooters);
  TField& footer = document.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  footer.Range.Start.Paragraph = footer.Range.End.Paragraph = document.GetPartStart(tpHeadersFooters) + 1;
  document.Section(0).SetHeaderFooter(hfHeader, &header);
  document.Section(0).SetHeaderFooter(hfFooter, &footer);  // empty: left out in the first section
  const std::string rtf = Standard();
  EXPECT_NE(rtf.find("\\pgncont{\\header\\plain\\f0\\fs24\\pard Head\\par\r\n}\\sectfullsaved"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\footer"), std::string::npos);
}

TEST_F(RtfWriterTest, WithoutTheFontManagerTheWriterFails) {
  Fill("a\x02");
  int32_t rc = -1;
  // The missing font list is reported through the optional last argument, which the other tests
  // leave out. The returned text is ignored here, as only the code matters.
  world.services.Fonts = nullptr;
  WriteRtfText(world, document, TRtfForm::Standard, nullptr, &rc);
  EXPECT_EQ(rc, kSaveFailed);
}

}  // namespace
}  // namespace tavelmir
