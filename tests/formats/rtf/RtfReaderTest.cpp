/*
 * Reads whole RTF strings and checks the text, formats, fonts, sections and settings they produce.
 * Most tests call Read and then look at doc, fonts and result, and a further Read starts again
 * with a new document. Text holds one byte per character in the charset of its font, with low
 * codes for marks: \x02 ends a paragraph, \x03 a section, \x05 is a line break and \x07 a tab. One
 * later test calls ReadRtfStream directly on two byte sources, to show that the result does not
 * depend on where a window of input ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/formats/RtfTestSupport.h"
#include "document/model/Section.h"

namespace tavelmir::test {
namespace {

using RtfReaderTest = RtfReadFixture;

TEST_F(RtfReaderTest, OneWordAndParGivesOneParagraphEndingInCodeTwo) {
  Read("{\\rtf1\\ansi Hello\\par}");
  ASSERT_EQ(doc->PartSize(tpMain), 1);
  EXPECT_EQ(Text(0), "Hello\x02");
}

TEST_F(RtfReaderTest, GroupFormatIsUndoneAtItsEnd) {
  Read("{\\rtf1 {\\b bold} plain\\par}");
  EXPECT_EQ(Text(0), "bold plain\x02");
  EXPECT_EQ(FormatAt(0, 0)[csBold], 1);
  // "bold" takes offsets 0 to 3 and the space 4, so 5 is the first letter of "plain".
  EXPECT_EQ(FormatAt(0, 5)[csBold], 0);
}

TEST_F(RtfReaderTest, ParagraphAfterBoldParagraphStartsWithItsOwnRecord) {
  Read("{\\rtf1 \\b one\\par two\\par}");
  ASSERT_EQ(doc->PartSize(tpMain), 2);
  TCharFormat start;
  // \par does not end bold. The second paragraph must hold the format at its own start and not
  // rely on the paragraph before it.
  doc->Paragraph(1).GetCharFormatAtStart(start);
  EXPECT_EQ(start[csBold], 1);
}

// The slot keeps the default: the value is out of range.
constexpr int32_t kKeepsDefault = INT32_MIN;

// Slot is an index into the character format. Expected may be kKeepsDefault, which stands for
// whatever the slot's default is.
struct TCharCase {
  const char* Rtf;
  int Slot;
  int32_t Expected;
};

TEST_F(RtfReaderTest, CharacterWordsSetEverySlot) {
  const TCharCase cases[] = {
      {"\\fs2000", csSize, 2000},   {"\\fs1", csSize, kKeepsDefault}, {"\\fs2001", csSize, kKeepsDefault},
      {"\\b", csBold, 1},           {"\\i", csItalic, 1},           {"\\strike", csStrike, 1},
      {"\\striked1", csDoubleStrike, 1}, {"\\ul", csUnderline, 1},  {"\\uldb", csUnderline, 3},
      {"\\ulwave", csUnderline, 11}, {"\\ulthldash", csUnderline, 55}, {"\\scaps", csSmallCaps, 1},
      {"\\caps", csAllCaps, 1},     {"\\shad", csShadow, 1},        {"\\outl", csOutline, 1},
      {"\\embo", csEmboss, 1},      {"\\impr", csEngrave, 1},       {"\\super", csVertical, 1},
      {"\\sub", csVertical, 2},     {"\\charscalex200", csScale, 200}, {"\\charscalex0", csScale, kKeepsDefault},
      {"\\charscalex601", csScale, kKeepsDefault}, {"\\expnd2", csSpacing, 10}, {"\\expndtw-7", csSpacing, -7},
      {"\\up5", csOffset, 2},       {"\\dn5", csOffset, -2},        {"\\kerning16", csKerning, 16},
      {"\\lang1031", csLanguage, 1031},
  };
  for (const TCharCase& c : cases) {
    // Taken before the read, so that the expected value does not come from the document under
    // test.
    const int32_t before = FormatDefaults().Char[c.Slot];
    Read(std::string("{\\rtf1 ") + c.Rtf + " x\\par}");
    EXPECT_EQ(FormatAt(0, 0)[c.Slot], c.Expected == kKeepsDefault ? before : c.Expected) << c.Rtf;
  }
}

TEST_F(RtfReaderTest, ColoursComeFromTheColourTable) {
  Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
       "\\cf1 a\\ulc2 b\\highlight1 c\\cf0 d\\cf9 e\\par}");
  EXPECT_EQ(FormatAt(0, 0)[csColor], 6);           // red
  EXPECT_EQ(FormatAt(0, 1)[csUnderlineColor], 9);  // navy
  EXPECT_EQ(FormatAt(0, 2)[csHighlight], 6);
  EXPECT_EQ(FormatAt(0, 3)[csColor], 0);           // automatic entry 0
  EXPECT_EQ(FormatAt(0, 4)[csColor], 0);           // out of range: entry 0
}

TEST_F(RtfReaderTest, FontTableRegistersFontsAndCharsets) {
  Read("{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}"
       "{\\f2\\fcharset77 Courier New;}{\\f3 ;}}\\f1 x\\f2 y\\f7 z\\par}");
  const int32_t f1 = FormatAt(0, 0)[csFont];
  EXPECT_EQ(fonts.GetFaceName(f1), "Arial");
  EXPECT_EQ(fonts.RegisteredFonts[f1].Charset, fcRussian);
  // Charset 77 is not kept for this font; it is registered as ANSI.
  EXPECT_EQ(fonts.RegisteredFonts[FormatAt(0, 1)[csFont]].Charset, fcAnsi);
  // Without \deff, a font number missing from the table falls back to the first entry.
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 2)[csFont]), "Times New Roman");  // unknown number: first entry
}

TEST_F(RtfReaderTest, FontTableOutOfOrderIsFoundByNumber) {
  // Numbers must not be used as positions: the entry at position 2, counting from 0, is Verdana,
  // while \f2 means Arial.
  Read("{\\rtf1{\\fonttbl{\\f7 Georgia;}{\\f2 Arial;}{\\f5 Verdana;}}\\f2 a\\f5 b\\f7 c\\par}");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 0)[csFont]), "Arial");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 1)[csFont]), "Verdana");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 2)[csFont]), "Georgia");
}

TEST_F(RtfReaderTest, FontNameInHexEscapesReadsUpToItsSemicolon) {
  // \'41 is the letter "A". The name has to join a byte from an escape with the plain letters
  // after it.
  Read("{\\rtf1{\\fonttbl{\\f0\\fcharset0 \\'41rial;}}\\f0 x\\par}");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 0)[csFont]), "Arial");
}

TEST_F(RtfReaderTest, PlainResetsSlotsAndSetsTheDefaultLanguage) {
  Read("{\\rtf1\\deflang1036 \\b\\i\\fs40 x\\plain y\\par}");
  const TCharFormat y = FormatAt(0, 1);
  EXPECT_EQ(y[csBold], 0);
  EXPECT_EQ(y[csItalic], 0);
  // Back to the default size and not the 40 set before. The language is the exception, as it comes
  // from \deflang.
  EXPECT_EQ(y[csSize], FormatDefaults().Char[csSize]);
  EXPECT_EQ(y[csLanguage], 1036);
}

TEST_F(RtfReaderTest, DeffNamesTheDefaultFontForPlainAndUnknownNumbers) {
  // \deff comes before the font table, so its number can be turned into a font only once the table
  // has been read. Falling back to the first entry would give Arial here.
  Read("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Georgia;}}"
       "a\\f0 b\\plain c\\f9 d\\par}");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 0)[csFont]), "Georgia");  // before any \\f
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 1)[csFont]), "Arial");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 2)[csFont]), "Georgia");  // \\plain
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 3)[csFont]), "Georgia");  // a number not in the table
}

TEST_F(RtfReaderTest, ListTablesAreSkippedWhole) {
  // The semicolons and names inside these groups would show up as text if a single level were
  // missed. The last \listname stands outside both tables and has to vanish as well.
  Read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
       "{\\listtable{\\list\\listtemplateid1{\\listlevel{\\leveltext\\'01.;}{\\levelnumbers;}}"
       "{\\listname List1382206859_1;}\\listid7}}"
       "{\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
       "{\\listname stray;}Text\\par}");
  ASSERT_EQ(doc->PartSize(tpMain), 1);
  EXPECT_EQ(Text(0), "Text\x02");
}

TEST_F(RtfReaderTest, CompanyIsReadIntoTheSecondName) {
  Read("{\\rtf1{\\info{\\company Acme Ltd}{\\operator Ann}}x\\par}");
  EXPECT_EQ(doc->Info.SecondName, "Acme Ltd");
  EXPECT_EQ(doc->Info.LastSavedBy, "Ann");
}

struct TParCase {
  const char* Rtf;
  int Slot;
  int32_t Expected;
};

TEST_F(RtfReaderTest, ParagraphWordsSetTheParagraphFormat) {
  // \sl0 and \sl1000 both give 240, which is single spacing. A negative \sl keeps the multiple off
  // even when \slmult1 follows. \hyphpar is stored the other way round, since its slot says "no
  // hyphenation": \hyphpar0 gives 1. In the pairs the later word wins.
  const TParCase cases[] = {
      {"\\fi-360", psFirstIndent, -360}, {"\\li720", psLeftIndent, 720},  {"\\ri100", psRightIndent, 100},
      {"\\sb120", psSpaceBefore, 120},   {"\\sa240", psSpaceAfter, 240},  {"\\sl0", psLineSpacing, 240},
      {"\\sl1000", psLineSpacing, 240},  {"\\sl360", psLineSpacing, 360}, {"\\sl-300\\slmult1", psLineMultiple, 0},
      {"\\sl300\\slmult1", psLineMultiple, 1}, {"\\qc", psAlignment, 1},  {"\\qr", psAlignment, 2},
      {"\\qj", psAlignment, 3},          {"\\keepn", psKeepNext, 1},      {"\\keepn\\keepnoff", psKeepNext, 0},
      {"\\keep", psKeepTogether, 1},     {"\\keep\\keepoff", psKeepTogether, 0},
      {"\\pagebb", psPageBreakBefore, 1}, {"\\pagebb\\pagebboff", psPageBreakBefore, 0},
      {"\\widctlpar", psWidowControl, 1}, {"\\widctlpar\\nowidctlpar", psWidowControl, 0},
      {"\\hyphpar0", psNoHyphenation, 1}, {"\\hyphpar", psNoHyphenation, 0},
      {"\\qc\\pard", psAlignment, 0},
  };
  for (const TParCase& c : cases) {
    Read(std::string("{\\rtf1 ") + c.Rtf + " x\\par}");
    EXPECT_EQ(doc->Paragraph(0).Format[c.Slot], c.Expected) << c.Rtf;
  }
}

TEST_F(RtfReaderTest, TabStopsGoIntoASharedTable) {
  // \tqr and \tldot apply to the next stop only, so 5000 is right-aligned with dots and 1000 is a
  // plain left stop.
  Read("{\\rtf1\\tqr\\tldot\\tx5000\\tx1000\\tb3000 a\\tab b\\par}");
  const int32_t index = doc->Paragraph(0).Format[psTabTable];
  // The paragraph stores an index and not the stops themselves.
  ASSERT_GE(index, 0);
  const TTabTable& table = doc->TabManager().Table(index);
  ASSERT_EQ(table.Count(), 3);
  // Stops are ordered by position and not by their order in the file: 5000 was read first and
  // comes last.
  EXPECT_EQ(table.Stops[0], PackTabStop(1000, tkLeft, tlNone));
  EXPECT_EQ(table.Stops[1], PackTabStop(3000, tkBar, tlNone));
  EXPECT_EQ(table.Stops[2], PackTabStop(5000, tkRight, tlDots));
  // The literal is split because "\x07b" would be read as a single hex escape.
  EXPECT_EQ(Text(0), "a\x07" "b\x02");
}

TEST_F(RtfReaderTest, SectionsAndPageParameters) {
  Read("{\\rtf1\\paperw12240\\paperh15840\\margl1000\\margr1100\\margt1200\\margb1300\\margmirror\\facingp"
       "\\titlepg\\headery500\\footery600\\cols80\\colsx400\\pgnucrm\\pgnstarts5\\sbkodd one\\sect"
       "\\sectd\\sbknone\\landscape\\cols2\\colno0\\colw3000\\colsr200\\linebetcol\\sectfullsaved two\\par}");
  ASSERT_EQ(doc->SectionCount(), 2);
  const TSection& first = doc->Section(0);
  EXPECT_EQ(first.Page.PageWidth, 12240);
  EXPECT_EQ(first.Page.LeftMargin, 1000);
  EXPECT_EQ(first.Page.BottomMargin, 1300);
  EXPECT_EQ(first.Page.MirrorMargins, 1);
  EXPECT_EQ(first.Page.DifferentOddEven, 1);
  EXPECT_EQ(first.Page.DifferentFirstPage, 1);
  EXPECT_EQ(first.Page.HeaderDistance, 500);
  // \cols80 is cut to 64.
  EXPECT_EQ(first.Params.ColumnCount, 64);
  EXPECT_EQ(first.Params.ColumnSpacing, 400);
  EXPECT_EQ(first.PageNumberFormat, pnUpperRoman);
  EXPECT_EQ(first.FirstPageNumber, 5);
  // A section's break kind is stored with the section before it. That is why the first section has
  // the second one's value and not its own \sbkodd.
  EXPECT_EQ(first.Params.BreakKind, bkContinuous);  // \sbknone of the second section
  const TSection& second = doc->Section(1);
  EXPECT_EQ(second.Page.Orientation, 1);
  // The paper size is carried over into the second section, and \landscape does not swap width and
  // height.
  EXPECT_EQ(second.Page.PageWidth, 12240);
  EXPECT_EQ(second.Params.ColumnCount, 2);
  // \colno0 selects the first column, so this number counts from 0.
  EXPECT_EQ(second.Params.Columns[0].Width, 3000);
  EXPECT_EQ(second.Params.Columns[0].Spacing, 200);
  // A width for a single column turns equal widths off.
  EXPECT_EQ(second.Params.EqualWidth, 0);
  EXPECT_EQ(second.Params.LineBetween, 1);
  ASSERT_EQ(result.SectionsSavedWhole.size(), 2u);
  // The list has one flag for each section, and \sectfullsaved sets the one for the section it
  // stands in.
  EXPECT_EQ(result.SectionsSavedWhole[1], 1);
  EXPECT_EQ(Text(0), "one\x03");
  // The paragraph that ends in \x03 points to the section it closes, not to the one that follows.
  EXPECT_EQ(doc->Paragraph(0).GetSectionMark(), &first);
}

TEST_F(RtfReaderTest, SectionBreakKindBeforeAnySectionChangesNothing) {
  // No section precedes the first one, so there is nowhere to store its break kind.
  Read("{\\rtf1\\sbkodd x\\par}");
  EXPECT_EQ(doc->Section(0).Params.BreakKind, bkNextPage);
}

TEST_F(RtfReaderTest, DocumentSettingsAndOwnWords) {
  Read("{\\rtf1\\deftab0\\deflangcoding1049\\widowctrl\\viewscale150\\viewzk2\\ftnbj\\ftnnruc\\aftnnalc"
       "\\ftnstart3\\ftnrstpg\\aenddoc\\hyphauto\\hyphcaps0\\hyphhotz200\\hyphconsec3"
       "{\\info{\\title The title}{\\author A. Writer}{\\creatim\\yr2001\\mo2\\dy3\\hr4\\min5}\\dskparnr7\\dskcharnr9}"
       "{\\*\\autosavedorigfmt DOS text}{\\*\\autosavedorigname /tmp/x.rtf} x\\par}");
  // A tab interval of 0 is not taken, and 720 stays in force.
  EXPECT_EQ(doc->TabManager().DefaultInterval(), 720);
  EXPECT_EQ(doc->TypingLanguage, 1049);
  EXPECT_EQ(doc->DefaultWidowControlValue, 1);
  // \widowctrl is a setting for the whole document, yet the paragraph gets it without a \widctlpar
  // of its own.
  EXPECT_EQ(doc->Paragraph(0).Format[psWidowControl], 1);
  EXPECT_EQ(doc->Zoom, 150);
  EXPECT_EQ(doc->FitMode, fmPageWidth);
  EXPECT_EQ(doc->Footnotes.Placement, 1);
  EXPECT_EQ(doc->Footnotes.NumberFormat, 1);
  EXPECT_EQ(doc->Endnotes.NumberFormat, 4);
  EXPECT_EQ(doc->Footnotes.StartNumber, 3);
  EXPECT_EQ(doc->Footnotes.Restart, 2);
  EXPECT_EQ(doc->Endnotes.Placement, 3);
  EXPECT_EQ(doc->Hyphenation.Automatic, 1);
  EXPECT_EQ(doc->Hyphenation.Capitals, 0);
  EXPECT_EQ(doc->Hyphenation.Zone, 200);
  EXPECT_EQ(doc->Hyphenation.MaxConsecutive, 3);
  EXPECT_EQ(doc->Info.Properties.Title, "The title");
  EXPECT_EQ(doc->Info.Properties.Author, "A. Writer");
  // Dates count days from 30 December 1899, with the time as a fraction. 3 February 2001 is 36925,
  // and 4:05 is 245 of the day's 1440 minutes.
  EXPECT_NEAR(doc->Info.Created, 36925.0 + (4 * 60 + 5) / 1440.0, 1e-6);
  EXPECT_EQ(result.SavedCaret.Paragraph, 7);
  EXPECT_EQ(result.SavedCaret.Offset, 9);
  // The format is found by its name; an unknown name leaves it at 0, as the next test shows.
  EXPECT_EQ(doc->Format, 6);
  EXPECT_EQ(doc->FileName, "/tmp/x.rtf");
}

TEST_F(RtfReaderTest, UnknownFormatNameChangesNothing) {
  Read("{\\rtf1{\\*\\autosavedorigfmt Lotus}x\\par}");
  EXPECT_EQ(doc->Format, 0);
}

TEST_F(RtfReaderTest, SpecialCharactersBecomeTextCodes) {
  // One character may be written in several ways and must end up as the same code. An em dash from
  // \emdash, from \'97 or as a raw byte 0x97 becomes \x0c, an en dash \x0d and a hard space \x0a.
  Read("{\\rtf1 a\\tab b\\line c\\emdash\\endash\\~\\_\\-\\{\\}\\\\\\ldblquote\\rdblquote\\lquote\\rquote"
       "\\'e9\\'a0\\'e8\\'97\\'96\x96\x97\xa0 z\\par}");
  EXPECT_EQ(Text(0), "a\x07" "b\x05" "c\x0c\x0d\x0a\x0b\x0e{}\\\x93\x94\x91\x92\xe9\x0a\xe8\x0c\x0d\x0d\x0c\x0a z\x02");
}

TEST_F(RtfReaderTest, UnicodeWithFallbackSkipping) {
  // \uc1: one fallback byte; \uc2: two, counting an escape as one; \uc0: none.
  Read("{\\rtf1 \\u8212\\'97 a\\uc2\\u8211\\'96x b\\uc0\\u233 c\\uc1\\u65 Q\\u20013?\\par}");
  EXPECT_EQ(Text(0), "\x97 a\x96 b\xe9" "cQ?\x02");
}

// A \u character the font's code page holds becomes its byte there (the
// typographic apostrophe U+2019 is byte 146 in the Western page); one no
// code page of the font's family holds keeps its fallback text.
TEST_F(RtfReaderTest, UnicodeInAndOutsideTheFontsCodePage) {
  const struct {
    const char* Rtf;
    const char* Text;
  } cases[] = {
      {"it\\u8217?s", "it\x92s"},
      {"\\u8216?q\\u8217?", "\x91q\x92"},
      {"a\\u20013?b", "a?b"},
  };
  for (const auto& c : cases) {
    Read(std::string("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 ") + c.Rtf + "\\par}");
    EXPECT_EQ(Text(0), std::string(c.Text) + "\x02") << c.Rtf;
  }
}

TEST_F(RtfReaderTest, UnicodeCyrillicSwitchesTheFontToItsCyrillicVariant) {
  // U+1046 is not in the Western code page but is byte 0xC6 in the Cyrillic one, so the character
  // needs a font entry with the Russian charset and the same face name.
  Read("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 a\\u1046?b\\par}");
  EXPECT_EQ(Text(0), "a\xc6" "b\x02");
  EXPECT_EQ(fonts.RegisteredFonts[FormatAt(0, 0)[csFont]].Charset, fcAnsi);
  EXPECT_EQ(fonts.RegisteredFonts[FormatAt(0, 1)[csFont]].Charset, fcRussian);
  // The switch is not undone after the character, so the "b" that follows stays in the Cyrillic
  // variant.
  EXPECT_EQ(fonts.RegisteredFonts[FormatAt(0, 2)[csFont]].Charset, fcRussian);
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 1)[csFont]), "Arial");
}

TEST_F(RtfReaderTest, HexEscapesKeepTheirBytesInTheFontsCharset) {
  struct TCharsetCase {
    int Charset;
    const char* Escapes;
    const char* Bytes;
  };
  // The bytes must come through unchanged. Converting them to the Western page would lose the
  // letters, since only the font's charset says what a byte means.
  const TCharsetCase cases[] = {
      {0, "\\'e9", "\xe9"},   {238, "\\'e8", "\xe8"}, {204, "\\'c6", "\xc6"}, {161, "\\'e1", "\xe1"},
      {162, "\\'fe", "\xfe"}, {177, "\\'e0", "\xe0"}, {178, "\\'c7", "\xc7"}, {186, "\\'e0", "\xe0"},
  };
  for (const TCharsetCase& c : cases) {
    Read(std::string("{\\rtf1{\\fonttbl{\\f0\\fcharset") + std::to_string(c.Charset) + " Arial;}}\\f0 " +
         c.Escapes + "\\par}");
    EXPECT_EQ(Text(0), std::string(c.Bytes) + "\x02") << c.Charset;
    EXPECT_EQ(fonts.RegisteredFonts[FormatAt(0, 0)[csFont]].Charset, c.Charset);
  }
}

TEST_F(RtfReaderTest, MacFlagConvertsTextFromMacRoman) {
  // Byte 0x8E is "é" in Mac Roman and 0xE9 in the Western page.
  Read("{\\rtf1\\mac caf\\'8e\\par}");
  EXPECT_EQ(Text(0), "caf\xe9\x02");
}

TEST_F(RtfReaderTest, DeletedTextIsDropped) {
  // The \par inside the group has to go too, or the text would fall into two paragraphs.
  Read("{\\rtf1 keep{\\deleted gone\\par} kept\\par}");
  ASSERT_EQ(doc->PartSize(tpMain), 1);
  EXPECT_EQ(Text(0), "keep kept\x02");
}

TEST_F(RtfReaderTest, TableCellsBecomeTabsAndRowsParagraphs) {
  // Three \cell words give two tabs: after the last cell comes the paragraph end of \row and no
  // tab.
  Read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell c\\cell\\row after\\par}");
  ASSERT_EQ(doc->PartSize(tpMain), 2);
  EXPECT_EQ(Text(0), "a\x07" "b\x07" "c\x02");
  EXPECT_EQ(Text(1), "after\x02");
}

TEST_F(RtfReaderTest, UnknownIgnorableGroupIsSkippedAndUnknownPlainGroupIsRead) {
  Read("{\\rtf1 a{\\*\\zzunknown hidden}b{\\zzunknown shown}\\par}");
  EXPECT_EQ(Text(0), "abshown\x02");
}

TEST_F(RtfReaderTest, BackslashLineEndIsAParagraphEnd) {
  // The backslash with CR and LF counts as one end; taking the two bytes separately would give a
  // fourth paragraph. "three" is ended by the end of the document.
  Read("{\\rtf1 one\\\ntwo\\\r\nthree}");
  ASSERT_EQ(doc->PartSize(tpMain), 3);
  EXPECT_EQ(Text(1), "two\x02");
}

TEST_F(RtfReaderTest, BulletTextIsTakenBackByPnlvlblt) {
  // The bullet and tab of \pntext come first and are read as text. Only the later \pnlvlblt shows
  // that they belong to a bullet, so the reader removes them and sets psBullet.
  Read("{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item\\par}");
  EXPECT_EQ(Text(0), "item\x02");
  EXPECT_EQ(doc->Paragraph(0).Format[psBullet], 1);
}

TEST_F(RtfReaderTest, BinaryDataIsPassedOver) {
  // The space after the number only ends the word. The four bytes after \bin4 are "}{\}", and
  // reading them as RTF would upset the group nesting. \bin3 passes over "x{}".
  Read("{\\rtf1 a{\\*\\blob\\bin4 }{\\}}b\\bin3 x{}c\\par}");
  EXPECT_EQ(Text(0), "abc\x02");
}

// A source that hands the text over in small windows of changing size, as a
// file's fills do, splitting words, escapes and hex data anywhere.
class TSmallWindowSource final : public TRtfByteSource {
 public:
  // limit_ starts at 0, so nothing could be read before this first fill.
  explicit TSmallWindowSource(std::string_view text) : text_(text) { Refill(); }
  const uint8_t* Current() const override { return reinterpret_cast<const uint8_t*>(text_.data()) + pos_; }
  // What is left in the window, not in the whole text.
  int32_t Unread() const override { return static_cast<int32_t>(limit_ - pos_); }
  // A negative count moves nothing, and a count beyond the window stops at its end, so pos_ never
  // passes limit_.
  void Advance(int32_t count) override { pos_ += std::min<size_t>(static_cast<size_t>(std::max(count, 0)), limit_ - pos_); }
  void Refill() override {
    ++fills_;
    // A fill offers kLookahead bytes plus 0 to 10 more, as fills_ % 11 changes from call to call.
    // The first fill gives one extra byte, the eleventh none. The end of the window never moves
    // back and never passes the end of the text, so at the end a fill adds nothing.
    limit_ = std::min(text_.size(), std::max(limit_, pos_ + kLookahead + fills_ % 11));
  }
  size_t Position() const { return pos_; }

 private:
  // A view only: the string passed in has to outlive the source.
  std::string_view text_;
  size_t pos_ = 0;
  size_t limit_ = 0;
  size_t fills_ = 0;
};

// Text, run stream and paragraph format of every paragraph; handles of
// sections, objects and fields differ between two documents and are left out.
std::string Dump(const TDocument& document) {
  // One line per paragraph, with the parts set off by "|", so a failed comparison shows which
  // paragraph differs.
  std::string out;
  for (int32_t i = 0; i < document.ParagraphCount(); ++i) {
    const TParagraph& p = document.Paragraph(i);
    out.append(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(p.Text.Size));
    out += '|';
    TRunWalker walker(p.Runs);
    TRunItem item;
    while (walker.Next(item)) {
      // Characters are added as they are. Records are written as <kind:value>, with "h" in place
      // of a value that is a handle.
      if (!item.IsRecord)
        out += static_cast<char>(item.Char);
      else
        out += "<" + std::to_string(item.Kind) + ":" + (item.Kind >= rkSectionBreak ? "h" : std::to_string(item.Value)) + ">";
    }
    out += '|';
    for (int slot = 0; slot < kParSlotCount; ++slot) out += std::to_string(p.Format[slot]) + ",";
    out += '\n';
  }
  return out;
}

TEST_F(RtfReaderTest, SmallWindowsReadAsOneBlockDoes) {
  std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1\\fcharset204 Arial;}}{\\stylesheet{\\s1\\b Head;}}"
      "{\\header head\\par}";
  // The growing run of "z" and the changing numbers shift the position of the words from round to
  // round, so windows end inside different constructs.
  for (int i = 0; i < 60; ++i) {
    rtf += "\\pard\\s1\\li" + std::to_string(i * 10) + " word{\\b\\i bold} caf\\'e9{\\f1 \\'cf\\'f0}"
           "\\u1046?{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}{\\footnote note " + std::to_string(i) + "}"
           "{\\*\\bkmkstart m" + std::to_string(i) + "}x{\\*\\bkmkend m" + std::to_string(i) + "}"
           "{\\pict\\pngblip 0102\\n0304}\\tab " + std::string(static_cast<size_t>(i * 7), 'z') + "\\par\n";
  }
  rtf += "}trailing";
  TDocument whole;
  whole.PrepareForFilling();
  TRtfMemorySource block(rtf);
  TRtfReadResult wholeResult;
  // The later comparison needs this read in one block as its reference.
  ReadRtfStream(whole, block, services, wholeResult);
  // The reader stops after the outermost group and tells the source so.
  EXPECT_EQ(block.Unread(), 8);

  // A font manager of its own, so that both reads register the same fonts.
  TFontManager ownFonts{fontSystem, fcAnsi};
  // Only the font manager is replaced; the other services stay shared.
  TRtfReadServices ownServices = services;
  ownServices.Fonts = &ownFonts;
  TDocument pieces;
  pieces.PrepareForFilling();
  TSmallWindowSource small(rtf);
  TRtfReadResult piecesResult;
  ReadRtfStream(pieces, small, ownServices, piecesResult);
  // The same stopping point as in the block: the eight letters of "trailing" stay unread.
  EXPECT_EQ(small.Position(), rtf.size() - 8);
  EXPECT_EQ(piecesResult.CharCount, wholeResult.CharCount);
  // Each of the 60 rounds gives a body paragraph and a footnote, and the header comes on top. This
  // shows that the comparison below covers real content.
  EXPECT_GT(whole.ParagraphCount(), 120);
  EXPECT_EQ(Dump(pieces), Dump(whole));
}

// Paragraphs fill with room to spare; once read they hold no more than the
// growth rule leaves, in every part.
TEST_F(RtfReaderTest, ReadParagraphsHoldNoSpareRoom) {
  std::string rtf = "{\\rtf1{\\header short\\par " + std::string(3000, 'h') + "\\par}";
  // The lengths grow with the square of i, from an empty run to 39 * 39 * 9 = 13689 letters, so
  // paragraphs of many sizes follow each other.
  for (int i = 0; i < 40; ++i)
    rtf += std::string(static_cast<size_t>(i * i * 9), 'a') + "{\\b b}{\\footnote " + std::string(static_cast<size_t>(i * 150), 'n') +
           "}\\par\n";
  rtf += std::string(20000, 'w') + "}";
  Read(rtf);
  // The last paragraph has no \par and still gets its end code: 20000 letters and one mark.
  EXPECT_EQ(doc->Paragraph(doc->GetPartEnd(tpMain)).TextLength(), 20001);
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
    const TParagraph& p = doc->Paragraph(i);
    for (const TMemory* memory : {&p.Text, &p.Runs}) {
      // Below 256 bytes a block may hold up to 256. From there on a quarter more than its size is
      // allowed, so 20001 bytes may take 25001.
      const int64_t most = memory->Size < 256 ? 256 : memory->Size + memory->Size / 4;
      EXPECT_LE(memory->Capacity, most) << "paragraph " << i << " holding " << memory->Size;
    }
  }
}

}  // namespace
}  // namespace tavelmir::test
