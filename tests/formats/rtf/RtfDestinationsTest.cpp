/*
 * Reads short RTF documents and checks what groups with a destination of their own leave behind:
 * styles, fields, bookmarks, notes, headers, pictures, objects, and font and list tables. Read
 * parses a string, after which the tests look at doc, fonts and result; another Read in the same
 * test starts from a new document. Text gives a paragraph's bytes, in which low codes stand for
 * things that are not letters: \x02 ends a paragraph, \x08 is a picture, \x09 an object and \x0f a
 * note number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/formats/RtfTestSupport.h"
#include "document/model/objects/DocPicture.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "formats/rtf/RtfFields.h"
#include "foundation/fonts-styles/Styles.h"
#include "support/TestPaths.h"

namespace tavelmir::test {
namespace {

using RtfDestinationsTest = RtfReadFixture;

// The document keeps bookmarks and note references in the same list as fields, so a count has to
// filter by kind. Each comparison adds 0 or 1.
int CountFields(const TDocument& d, TFieldKind kind) {
  int n = 0;
  for (int32_t i = 0; i < d.FieldCount(); ++i) n += d.Field(i).Kind == kind;
  return n;
}

TEST_F(RtfDestinationsTest, StylesWithBasedOnChains) {
  Read("{\\rtf1{\\stylesheet{\\s0\\fs20 Normal;}{\\s1\\sbasedon0\\snext0\\b\\tx1440 heading 1;}"
       "{\\s2\\sbasedon1\\i heading 2;}{\\s3\\sbasedon222 Free;}{\\i no number;}{\\s5\\ds section;}"
       "{\\*\\cs10\\additive Default Paragraph Font;}{\\s6\\sbasedon6 Self;}}\\s2 x\\par}");
  const TStyleList& styles = doc->StyleList();
  // Eight groups give five styles. The one without a number, the section style (\ds) and the
  // character style (\cs) are not among them.
  ASSERT_EQ(styles.Count(), 5);
  EXPECT_EQ(styles[0].CharFormat[csSize], 20);
  EXPECT_EQ(styles[1].Name, "heading 1");
  EXPECT_EQ(styles[1].BasedOn, 0);
  EXPECT_EQ(styles[1].CharFormat[csBold], 1);
  // The slot holds an index into the shared tab tables, so zero or more means that \tx1440 was
  // stored.
  EXPECT_GE(styles[1].ParFormat[psTabTable], 0);
  EXPECT_EQ(styles[2].BasedOn, 1);
  // Style 222 does not exist, and a base that cannot be found becomes -1.
  EXPECT_EQ(styles[3].BasedOn, -1);
  // This is \s6 in the file. Its position in the list is 4, so numbers in the file and positions
  // can differ.
  EXPECT_EQ(styles[4].Name, "Self");
  // A style based on itself gets no base; otherwise following the chain would never end.
  EXPECT_EQ(styles[4].BasedOn, -1);
  EXPECT_EQ(doc->Paragraph(0).Format[psStyle], 2);
  EXPECT_FALSE(result.StylesReduced);
  EXPECT_EQ(Text(0), "x\x02");
}

TEST_F(RtfDestinationsTest, StyleOverridesMarkReducedStyles) {
  Read("{\\rtf1{\\stylesheet{\\s1{\\*\\stloverrides\\b}{\\*\\keycode \\ctrl\\shift A} One;}}x\\par}");
  const TStyle& one = doc->StyleList()[1];
  EXPECT_TRUE(result.StylesReduced);
  EXPECT_EQ(one.CharFormat[csBold], 1);
  // The override group names bold only. Italic, which it does not name, is marked as mixed and not
  // as off.
  EXPECT_EQ(one.CharFormat[csItalic], kMixed);
  // The modifiers are in the high byte and the key in the low byte: Ctrl and Shift together give
  // 5, so the value is 5 * 256 + 65 = 1345.
  EXPECT_EQ(one.HotKey, (5 << 8) | 'A');
}

TEST_F(RtfDestinationsTest, FieldsWithResultsAndWithout) {
  Read("{\\rtf1 a{\\field{\\*\\fldinst page \\\\* ARABE}{\\fldrslt 7}} b{\\field{\\*\\fldinst PAGE}{\\fldrslt }}"
       " c{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt }} d{\\field{\\*\\fldinst nosuch x}"
       "{\\fldrslt kept}}\\par}");
  // Four field groups give three fields. The text "kept" from the result of the unknown
  // instruction still reaches the paragraph.
  ASSERT_EQ(CountFields(*doc, TFieldKind::Field), 3);
  EXPECT_EQ(doc->Field(0).Code, "PAGE \\* ARABIC");
  EXPECT_EQ(doc->Field(0).Type, fieldtype::kPage);
  // An empty result is filled in: PAGE shows "?" and SYMBOL 183 shows byte 0xb7, which is 183.
  // That symbol is at offset 7, and the space at 8 is back in another font.
  EXPECT_EQ(Text(0), "a7 b? c\xb7 dkept\x02");
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 7)[csFont]), "Symbol");
  EXPECT_NE(fonts.GetFaceName(FormatAt(0, 8)[csFont]), "Symbol");
  // Begin and end records enclose the result.
  int begins = 0, ends = 0;
  for (const TRunItem& item : Items(0)) {
    begins += item.IsRecord && item.Kind == rkFieldBegin;
    ends += item.IsRecord && item.Kind == rkFieldEnd;
  }
  // The counts must equal the number of fields, or a begin would be left without its end.
  EXPECT_EQ(begins, 3);
  EXPECT_EQ(ends, 3);
}

// A symbol font's name is plain text, not symbols: the run keeps its face.
TEST_F(RtfDestinationsTest, SymbolFontKeepsItsName) {
  Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\ftech\\fcharset2 Symbol;}}"
       "a {\\f1 q\\'b7} b\\par}");
  // Offset 2 is the "q", the first character read after \f1.
  EXPECT_EQ(fonts.GetFaceName(FormatAt(0, 2)[csFont]), "Symbol");
  EXPECT_EQ(fonts.RegisteredFonts[static_cast<size_t>(FormatAt(0, 2)[csFont])].FontCharset, fcSymbol);
}

TEST_F(RtfDestinationsTest, FieldInstructionNormalisation) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  // Outer blanks go, names become capitals and French words become English ones. Text in quotes
  // keeps its case, as the "d" of the date shows.
  const TCase cases[] = {{"  page \\* arabe ", "PAGE \\* ARABIC"},
                         {"date \\@ \"d\" \\* FUSIONFORMAT", "DATE \\@ \"d\" \\* MERGEFORMAT"},
                         {"hyperlink \"http://x\"", "HYPERLINK \"http://x\""}};
  for (const TCase& c : cases) {
    // The call rewrites its argument, so it needs a string of its own.
    std::string instruction = c.In;
    uint8_t type = fieldtype::kAny;
    ASSERT_TRUE(NormalizeFieldInstruction(instruction, type)) << c.In;
    EXPECT_EQ(instruction, c.Out);
  }
  std::string none = "nosuch";
  uint8_t type = fieldtype::kAny;
  EXPECT_FALSE(NormalizeFieldInstruction(none, type));
  std::string font;
  // The number comes back as written, without being cut to a byte: 61623 is 0xF0B7, and its low
  // byte is 183.
  EXPECT_EQ(ParseSymbolFieldCode("SYMBOL 61623 \\f \"Wingdings\"", font), 61623);
  EXPECT_EQ(font, "Wingdings");
  // Without a number the result is 63, the code of "?".
  EXPECT_EQ(ParseSymbolFieldCode("SYMBOL", font), 63);
}

TEST_F(RtfDestinationsTest, BookmarksDuplicatesAndNotesDropThem) {
  // Names are compared without regard to case, so MARK is a duplicate of Mark and the first one
  // stays. The bookmark inside the footnote is dropped.
  Read("{\\rtf1{\\*\\bkmkstart Mark}x{\\*\\bkmkend Mark}{\\*\\bkmkstart MARK}y{\\*\\bkmkend MARK}"
       "{\\footnote {\\*\\bkmkstart Inner}note{\\*\\bkmkend Inner}}\\par}");
  int bookmarks = 0;
  for (int32_t i = 0; i < doc->FieldCount(); ++i)
    if (doc->Field(i).Kind == TFieldKind::Bookmark) {
      ++bookmarks;
      EXPECT_EQ(doc->Field(i).Code, "Mark");
    }
  EXPECT_EQ(bookmarks, 1);
}

TEST_F(RtfDestinationsTest, FootnotesAndEndnotesGoToTheirParts) {
  Read("{\\rtf1 text{\\chftn}{\\footnote {\\chftn} foot}more{\\footnote\\ftnalt end note}\\par}");
  EXPECT_EQ(doc->PartSize(tpFootnotes), 1);
  EXPECT_EQ(doc->PartSize(tpEndnotes), 1);
  // PartLists holds the footnotes at 0, the endnotes at 1 and the headers and footers at 2.
  ASSERT_EQ(result.PartLists[0].size(), 1u);
  ASSERT_EQ(result.PartLists[1].size(), 1u);
  const TParagraph& foot = *result.PartLists[0][0];
  // The note has no \par of its own and still ends in \x02.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(foot.Text.Data), foot.Text.Size), "\x0f foot\x02");
  // A note without its own number mark refers to the character before it.
  EXPECT_EQ(Text(0), "text\x0fmore\x02");
  int references = 0, numbered = 0;
  for (int32_t i = 0; i < doc->FieldCount(); ++i) {
    const TField& f = doc->Field(i);
    if (f.Kind != TFieldKind::NoteReference) continue;
    ++references;
    ASSERT_NE(f.LinkedNote(), nullptr);
    // Reference and note point at each other, so a change to one link has to keep the other in
    // step.
    EXPECT_EQ(f.LinkedNote()->LinkedNote(), &f);
    numbered += f.AutoNumbered;
  }
  EXPECT_EQ(references, 2);
  // Only the first note has a \chftn mark before it. The second is tied to the "e" of "more" and
  // is not numbered.
  EXPECT_EQ(numbered, 1);
}

TEST_F(RtfDestinationsTest, HeadersAndFootersTakeTheirSlots) {
  Read("{\\rtf1{\\header head\\par}{\\footerf first foot\\par}{\\headerl no final par}body\\par}");
  const TSection& section = doc->Section(0);
  ASSERT_NE(section.HeaderFooter(hfHeader), nullptr);
  ASSERT_NE(section.HeaderFooter(hfFirstFooter), nullptr);
  // The \headerl text has no \par. It leaves no slot, adds no paragraph to the part and does not
  // leak into the body.
  EXPECT_EQ(section.HeaderFooter(hfEvenHeader), nullptr);
  EXPECT_EQ(doc->PartSize(tpHeadersFooters), 2);
  EXPECT_EQ(result.PartLists[2].size(), 2u);
  EXPECT_EQ(doc->PartSize(tpMain), 1);
  EXPECT_EQ(Text(0), "body\x02");
}

TEST_F(RtfDestinationsTest, PicturesKeepTheirBytes) {
  // LF-only line breaks, an odd last digit and a stray byte: every pair decodes.
  Read("{\\rtf1 a{\\pict\\pngblip\\picw10\\pich20\\picwgoal300\\pichgoal400\\picscalex50"
       "{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 1}}}\n8950\n4e47\r\n0d0a 1a\nx0a5}b"
       "{\\pict\\wmetafile8 0102}{\\pict 0102}{\\pict\\jpegblip}\\par}");
  // Of four pictures two remain: the one without a type word and the one without data leave no
  // character. The literal is split because "\x08b" would be read as a single hex escape.
  EXPECT_EQ(Text(0), "a\x08" "b\x08\x02");
  ASSERT_EQ(doc->Objects().Count(), 2);
  // Objects are found by their offset in the text: "a" is at 0, the first picture at 1, "b" at 2
  // and the second picture at 3.
  const auto* png = dynamic_cast<const TDocPicture*>(doc->Paragraph(0).GetObjectAt(1));
  ASSERT_NE(png, nullptr);
  const uint8_t expected[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a};
  // The "x" is skipped and the last "5" has no partner, so eight whole pairs remain.
  ASSERT_EQ(png->Image.PackedData.Size, 8);
  EXPECT_EQ(std::memcmp(png->Image.PackedData.Data, expected, 8), 0);
  EXPECT_EQ(png->Image.Kind, TDocObjectImage::ikBitmap);
  EXPECT_EQ(png->Width, 300);
  EXPECT_EQ(png->ScaleX, 50);
  EXPECT_EQ(png->LockAspectRatio, 1);
  const auto* wmf = dynamic_cast<const TDocPicture*>(doc->Paragraph(0).GetObjectAt(3));
  ASSERT_NE(wmf, nullptr);
  EXPECT_EQ(wmf->Image.Wmf, 1);
  // The number after \wmetafile is the mapping mode.
  EXPECT_EQ(wmf->Image.MappingMode, 8);
}

TEST_F(RtfDestinationsTest, ObjectsKeepDataAndResultPicture) {
  Read("{\\rtf1{\\object\\objw100{\\*\\objclass Paint.Picture}{\\*\\objdata 0a0b}{\\result{\\pict\\emfblip 01}}}"
       "{\\object{\\*\\objclass Empty}}\\par}");
  // The second object has a class but neither data nor a result, and leaves no character.
  EXPECT_EQ(Text(0), "\x09\x02");
  const auto* object = dynamic_cast<const TDocEmbeddedObject*>(doc->Paragraph(0).GetObjectAt(0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ObjectKind, 1);
  EXPECT_EQ(object->ClassName, "Paint.Picture");
  EXPECT_EQ(object->NativeData.Size, 2);
  EXPECT_EQ(object->Image.PackedData.Size, 1);
  EXPECT_EQ(object->Width, 100);
}

TEST_F(RtfDestinationsTest, EscapedFontNamesLeaveTheRestOfTheirEntry) {
  // Whatever follows the ";" of a name given in escapes (a blank, a line
  // break, more text) stays inside its entry, and the document text is read.
  const char* entries[] = {"{\\f4 \\'e9; }", "{\\f4 \\'e9;\r\n}", "{\\f4 \\'e9;}", "{\\f4{\\'e9; x}}",
                           "{\\f4 \\'e9;{\\*\\falt y}}", "\\f4 \\'e9;"};
  for (const char* entry : entries) {
    Read(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}") + entry + "}\\pard one\\par \\f4 two\\par}");
    ASSERT_EQ(doc->PartSize(tpMain), 2) << entry;
    EXPECT_EQ(Text(0), "one\x02") << entry;
    EXPECT_EQ(Text(1), "two\x02") << entry;
  }
  for (const char* seed : {"rtf/rtf-fonttbl-escaped-name-loses-text.rtf",
                           "rtf/rtf-fonttbl-escaped-name-crlf-loses-text.rtf"}) {
    const std::string bytes = ReadFileBytes(SeedFile(seed));
    // Stops early when the sample gives no bytes, so that this is not mistaken for lost text.
    ASSERT_FALSE(bytes.empty()) << seed;
    Read(bytes);
    ASSERT_EQ(doc->PartSize(tpMain), 2) << seed;
    EXPECT_EQ(Text(0), "one\x02") << seed;
    EXPECT_EQ(Text(1), "two\x02") << seed;
  }
}

TEST_F(RtfDestinationsTest, ObjectResultsReadPicturesInPlainGroups) {
  // Word wraps the result's pictures in a group that sets the run's format.
  const char* results[] = {
      "{\\result {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 {\\*\\shppict{\\pict\\emfblip 01}}{\\nonshppict{\\pict\\pngblip 0203}}}}",
      "{\\result{{\\b{{\\pict\\emfblip 01}}}}}",
      "{\\result{\\*\\shppict{\\pict\\emfblip 01}}}",
  };
  for (const char* r : results) {
    Read(std::string("{\\rtf1{\\object\\objemb{\\*\\objclass Paint.Picture}") + r + "}x\\par}");
    EXPECT_EQ(Text(0), "\x09x\x02") << r;
    const auto* object = dynamic_cast<const TDocEmbeddedObject*>(doc->Paragraph(0).GetObjectAt(0));
    ASSERT_NE(object, nullptr) << r;
    // The first picture has one byte (01) and the fallback two (0203), so the size tells which was
    // taken.
    EXPECT_EQ(object->Image.PackedData.Size, 1) << r << ": the first picture, not the fallback";
  }
  // Every object of the sample that once showed the fault gets its picture.
  const std::string bytes = ReadFileBytes(SeedFile("rtf/fidelity-objects2.rtf"));
  ASSERT_FALSE(bytes.empty());
  Read(bytes);
  int objects = 0;
  // The list also holds ordinary pictures, and the cast leaves those out of the count.
  for (int32_t i = 0; i < doc->Objects().Count(); ++i)
    if (const auto* object = dynamic_cast<const TDocEmbeddedObject*>(&doc->Objects().Object(i))) {
      ++objects;
      EXPECT_TRUE(object->Image.HasData()) << "object " << objects;
    }
  // Without this bound the loop would pass on a sample in which no object was found.
  EXPECT_GE(objects, 3);
}

TEST_F(RtfDestinationsTest, ListDefinitionsOutsideTheirTableAddNoText) {
  // The groups stand directly in the document, without the \listtable around them that would
  // normally mark them as definitions.
  Read("{\\rtf1{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.}{\\levelnumbers \\'01}}"
       "{\\listname L1;}\\listid5}{\\listoverride\\listid5\\ls1}Body\\par}");
  EXPECT_EQ(Text(0), "Body\x02");
  const std::string bytes = ReadFileBytes(SeedFile("rtf/fidelity-listleak.rtf"));
  ASSERT_FALSE(bytes.empty());
  Read(bytes);
  EXPECT_EQ(Text(0), "Body text\x02");
}

}  // namespace
}  // namespace tavelmir::test
