/*
 * Feeds short byte strings through the plain text reader and writer and checks the paragraphs or
 * bytes that result. Input arrives either as a memory block, through ReadAsText, or as a file the
 * fixture puts on disk; output goes to a TMemory through SaveToMemory or to a file. Expected
 * paragraphs are written as one string with a bar between them.
 */
#include <gtest/gtest.h>

#include "document/model/Paragraph.h"
#include "formats/files/FileLocks.h"
#include "formats/text/PlainTextReader.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::Paragraphs;

// Reads bytes as a memory block (text for any number above 6).
std::string ReadAsText(const std::string& bytes, int32_t format = dfAnsiText) {
  TDocument document;
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The size comes from the string and not from a terminator, so text with a zero byte in it, as
  // in ControlBytes, is passed whole.
  options.DataSize = static_cast<int32_t>(bytes.size());
  options.Format = format;
  EXPECT_TRUE(LoadFrom(document, options));
  return Paragraphs(document);
}

TEST(PlainText, LineEnds) {
  test::TLoadSaveFixture fixture("lines");
  const struct {
    const char* bytes;
    const char* paragraphs;
  } cases[] = {
      {"a\r\nb", "a|b"},
      {"a\nb", "a|b"},
      {"a\rb", "a|b"},
      {"a\n\nb", "a||b"},          // the blank line of a Unix file stays
      {"a\r\n\r\nb", "a||b"},
      {"a\n\rb", "a||b"},          // LF, then a lone CR
      {"a\r\rb", "a||b"},
      {"a\n", "a|"},               // the final line end is kept as an empty last line
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAsText(c.bytes), c.paragraphs) << c.bytes;
}

TEST(PlainText, ControlBytes) {
  test::TLoadSaveFixture fixture("controls");
  // Tab becomes code 0x07 and form feed 0x06, while escape (0x1B) and zero are dropped. The
  // literals are split because a hex escape would take the letters b, c or d after it as further
  // digits.
  EXPECT_EQ(ReadAsText(std::string("a\tb\fc\x1B" "d", 7) + std::string(1, '\0') + "e"), "a\x07" "b\x06" "cde");
  EXPECT_EQ(ReadAsText("x\x96y\x97z\xA0!"), "x\x0Dy\x0Cz\x0A!");
  EXPECT_EQ(ReadAsText("{\\b}"), "{\\b}");
}

TEST(PlainText, DosTextIsConvertedWhenRead) {
  test::TLoadSaveFixture fixture("dos");
  TDocument document;
  TDocOpeningOptions options;
  // OEM 0x82 is the small e with acute accent: ANSI 0xE9.
  ASSERT_TRUE(fixture.Load(document, fixture.Put("dos.txt", "caf\x82\r\n"), dfDosText, options));
  // The bar at the end is the empty last paragraph that the final line end leaves.
  EXPECT_EQ(Paragraphs(document), "caf\xE9|");
}

std::string SaveToMemory(TDocument& document, uint8_t flags) {
  TMemory memory;
  TDocSavingOptions options;
  options.Destination = TDocSavingOptions::ToMemory;
  options.Memory = &memory;
  options.Format = dfAnsiText;
  options.Flags = flags;
  // The range is taken anew on each call, so a paragraph appended since the last save is written
  // too.
  options.Range = WholeDocumentRange(document);
  EXPECT_EQ(SaveTo(document, options), kSaveDone);
  return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
}

TEST(PlainText, WriterToMemory) {
  test::TLoadSaveFixture fixture("writer");
  TDocument document;
  document.Paragraph(0).ClearContent();
  document.Paragraph(0).AppendText("a");
  document.Paragraph(0).AppendCode(tcParagraphEnd);
  EXPECT_EQ(SaveToMemory(document, 0), "a\r\n");

  TParagraph& second = document.AppendParagraph();
  second.AppendText("b\x0C\x07\x0E\x0D");
  second.AppendCode(tcParagraphEnd);
  // Without flags 0x0C becomes ANSI 0x97, 0x07 a tab and 0x0D 0x96, while 0x0E leaves nothing. As
  // a single line, tabs and paragraph ends turn into spaces and the dashes into hyphens.
  EXPECT_EQ(SaveToMemory(document, 0), "a\r\nb\x97\t\x96\r\n");
  EXPECT_EQ(SaveToMemory(document, sfSingleLine), "a b- -- ");
}

TEST(PlainText, OneLetterFileHasNoLineEnd) {
  test::TLoadSaveFixture fixture("oneletter");
  TDocument document;
  document.Paragraph(0).ClearContent();
  document.Paragraph(0).AppendText("a");
  document.Paragraph(0).AppendCode(tcParagraphEnd);
  const std::string out = fixture.Path("out.txt");
  AssignSaveTarget(document, out);
  TDocSavingOptions options;
  options.Format = dfAnsiText;
  options.Range = WholeDocumentRange(document);
  ASSERT_EQ(SaveTo(document, options), kSaveDone);
  // The same document saved to memory in WriterToMemory gives "a\r\n".
  EXPECT_EQ(test::ReadBytes(out), "a");
}

// Files written by Linux tools come back byte for byte.
TEST(PlainText, UnixFileRoundTripsByteIdentical) {
  test::TLoadSaveFixture fixture("roundtrip");
  // LF must come back as LF and CRLF as CRLF, although a document built in memory is written with
  // CRLF.
  const std::string samples[] = {
      "first line\n\nthird line after a blank\n\n\n",
      "no final line end\nsecond",
      "\n",
      "tabs\there\nand\fform feed\n",
      "windows\r\nlines\r\n\r\n",
      "",
  };
  int i = 0;
  for (const std::string& bytes : samples) {
    const std::string path = fixture.Put("unix" + std::to_string(i++) + ".txt", bytes);
    TDocument document;
    TDocOpeningOptions options;
    ASSERT_TRUE(fixture.Load(document, path, kDetectFormat, options)) << bytes;
    TDocSavingOptions save;
    // No save target is assigned here, unlike in OneLetterFileHasNoLineEnd: the check below reads
    // the path that was loaded.
    save.Format = dfAnsiText;
    save.Range = WholeDocumentRange(document);
    ASSERT_EQ(SaveTo(document, save), kSaveDone);
    EXPECT_EQ(test::ReadBytes(path), bytes);
  }
}

}  // namespace
}  // namespace tavelmir
