// The MS Word writer's structures: FIB, text width, FKP pages, sections,
// style sheet, fields, bookmarks and headers, the modifier encoders against
// the reader's decoders, and saves that fail.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "formats/files/SaveDocument.h"
#include "formats/word/WordDocumentFill.h"
#include "formats/word/WordFib.h"
#include "formats/word/WordModifierTable.h"
#include "formats/word/WordModifiers.h"
#include "formats/word/WordWriter.h"
#include "platform/StructuredStorage.h"
#include "platform/fake/FaultyFileSystem.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterTestSupport.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Saves documents in the Word 97 and Word 6/95 formats and checks the bytes by their offsets.
// WordWriterTest::Write runs the writer into memory, reopens the result as structured storage and
// hands the streams back as a TWordFile, whose TableAt follows the offsets in the FIB. The
// modifier tests need no file: they encode single values with the Build functions and decode them
// with the reader's Apply functions. WordSaveFailureTest saves over a document on disk while the
// storage or the file system fails, and checks that the old file, the modified state and the
// folder are as before.
struct TWordFile {
  std::vector<uint8_t> Doc, Table, Data, Summary;
  std::vector<std::string> Streams;
  int32_t U16(const std::vector<uint8_t>& s, size_t at) const { return ReadWordLE(s.data() + at); }
  int32_t I32(const std::vector<uint8_t>& s, size_t at) const { return ReadIntegerLE(s.data() + at); }
  int32_t Fib16(size_t at) const { return U16(Doc, at); }
  int32_t Fib32(size_t at) const { return I32(Doc, at); }
  // A table's bytes by its fc/lcb pair.
  std::vector<uint8_t> TableAt(int32_t fibOffset) const {
    // The FIB holds the table's offset and, four bytes later, its length.
    const auto fc = static_cast<size_t>(Fib32(fibOffset));
    const auto lcb = static_cast<size_t>(Fib32(fibOffset + 4));
    // A Word 6 file has no separate table stream here; its tables lie in the WordDocument stream,
    // so the offset is applied to that one.
    const std::vector<uint8_t>& s = Table.empty() ? Doc : Table;
    // An absent table and one that runs past its stream both come back empty, so a test checks the
    // size before it reads entries.
    if (lcb == 0 || fc + lcb > s.size()) return {};
    return {s.begin() + static_cast<std::ptrdiff_t>(fc), s.begin() + static_cast<std::ptrdiff_t>(fc + lcb)};
  }
};

// Reads the stream's full size from its current position, so the callers pass a stream they have
// just opened.
std::vector<uint8_t> ReadAll(TStorageStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.ReadExact(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

class WordWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    services.Fonts = &world.fonts;
    // Tests look for this value in the FIB and in the style sheet wherever the document states no
    // language of its own.
    services.UserLanguage = 1031;
    times = world.fonts.RegisterFont("Times New Roman", 0, 0, false);
  }

  // A style list of "Normal" alone.
  TStyleList& NormalOnly() {
    // Styles are removed from the end so that style 0 stays where it is. It is kept as found; a
    // new "Normal" is made only when the list is empty.
    TStyleList& styles = document.StyleList();
    while (styles.Count() > 1) styles.Delete(styles.Count() - 1);
    if (styles.Count() == 0) {
      auto normal = std::make_unique<TStyle>(&styles);
      normal->Name = "Normal";
      normal->IsBuiltIn = true;
      normal->BuiltInNumber = 0;
      normal->CharFormat = MixedCharFormat();
      normal->ParFormat = MixedParFormat();
      styles.Add(std::move(normal));
    }
    return styles;
  }

  // Reuses paragraph 0 and leaves other paragraphs alone, so a test that added some must remove
  // them before it fills again. The caller supplies the paragraph mark \x02, either in the text or
  // appended later after slots and fields.
  TParagraph& Fill(const std::string& text) {
    TParagraph& p = document.Paragraph(0);
    p.ClearContent();
    p.AppendText(text);
    return p;
  }

  // Saves the whole document into memory and takes the result apart. A failed save is recorded as
  // a test failure, but does not stop the helper.
  TWordFile Write(int32_t format) {
    TDocSavingOptions options;
    options.Range = test::WholeRange(document);
    options.Format = format;
    options.Destination = TDocSavingOptions::ToMemory;
    TMemory memory;
    options.Memory = &memory;
    TSaveContext context(options, document, nullptr, world.ui);
    EXPECT_EQ(WriteMSWordDocument(context, services), kSaveDone);
    auto storage = OpenStructuredStorageFromMemory(memory.Data, static_cast<size_t>(memory.Size));
    TWordFile file;
    file.Doc = ReadAll(*storage->OpenStream("WordDocument"));
    // These streams are optional, and a missing one leaves its vector empty. TableAt relies on
    // that to recognise a Word 6 file.
    if (auto table = storage->OpenStream("1Table")) file.Table = ReadAll(*table);
    if (auto data = storage->OpenStream("Data")) file.Data = ReadAll(*data);
    if (auto summary = storage->OpenStream("\005SummaryInformation")) file.Summary = ReadAll(*summary);
    return file;
  }

  // Declared before services, which points to the fonts in it, so it is destroyed after them.
  test::TRtfWriterWorld world;
  TWordWriteServices services;
  TDocument document;
  int32_t times = 0;
};

TEST_F(WordWriterTest, FibValuesOfBothVersions) {
  Fill("Hello\x02");
  const TWordFile w97 = Write(dfWord97);
  EXPECT_EQ(w97.Fib16(0), 0xA5EC);
  EXPECT_EQ(w97.Fib16(2), 193);
  EXPECT_EQ(w97.Fib16(6), 1031) << "the Normal style has no language: the user's";
  EXPECT_EQ(w97.Fib16(0x3C), 1031);  // lidFE
  EXPECT_EQ(w97.Fib16(10), 0x1200);
  EXPECT_EQ(w97.Fib16(12), 101);
  // The text starts at byte 1024 and ends six bytes later: "Hello" and its mark, one byte each.
  EXPECT_EQ(w97.Fib32(0x18), 1024);
  EXPECT_EQ(w97.Fib32(0x1C), 1024 + 6);
  EXPECT_EQ(w97.Fib16(0x20), 14);
  EXPECT_EQ(w97.Fib16(0x3E), 22);
  // This field is the length of the stream itself, so it must be filled in with the final size,
  // after padding.
  EXPECT_EQ(w97.Fib32(0x40), static_cast<int32_t>(w97.Doc.size()));
  EXPECT_EQ(w97.Fib32(kWord97Layout.CcpText), 6);
  EXPECT_EQ(w97.Fib16(0x98), 108);
  EXPECT_EQ(w97.Fib16(0x3FA), 2);
  EXPECT_EQ(w97.Fib16(0x3FC), 217);
  EXPECT_EQ(w97.Fib32(0x74), 1);  // cpnBteChp
  EXPECT_EQ(w97.Fib32(0x80), 1);  // cpnBtePap
  EXPECT_EQ(w97.Fib32(0x8C), 1);  // cpnBteLvc

  const TWordFile w6 = Write(dfWord6);
  EXPECT_EQ(w6.Fib16(0), 0xA5DC);
  EXPECT_EQ(w6.Fib16(2), 104);
  EXPECT_EQ(w6.Fib16(10), 0);
  // Word 6 text starts at 768 instead of 1024, and the stream length stands at 0x20 instead of
  // 0x40.
  EXPECT_EQ(w6.Fib32(0x18), 768);
  EXPECT_EQ(w6.Fib32(0x1C), 768 + 6);
  EXPECT_EQ(w6.Fib32(0x20), static_cast<int32_t>(w6.Doc.size()));
  EXPECT_EQ(w6.Fib32(kWord6Layout.CcpText), 6);
  EXPECT_EQ(w6.Fib16(0x18E), 1);
  EXPECT_EQ(w6.Fib16(0x190), 1);
  // The mark, code 2 in the document, is a carriage return in the file.
  EXPECT_EQ(std::string(w6.Doc.begin() + 768, w6.Doc.begin() + 774), "Hello\r");
  // A WordDocument stream of less than 4,096 bytes would sit in the mini
  // stream, where readers refuse it.
  EXPECT_GE(w97.Doc.size(), 4096u);
  EXPECT_GE(w6.Doc.size(), 4096u);
}

// The FIB's language is the one 8-bit text is decoded by: the Normal
// style's own, else the language most of the text is in.
TEST_F(WordWriterTest, TheFibNamesTheDocumentsMainLanguage) {
  TStyleList& styles = NormalOnly();
  TParagraph& p = Fill("");
  // Fourteen characters are in 1049 and only "en" and the mark in 1033, so the larger share
  // decides while the Normal style has no language.
  p.AppendSlot(csLanguage, 1049);
  p.AppendText("mostly Russian");
  p.AppendSlot(csLanguage, 1033);
  p.AppendText("en\x02");
  for (int32_t format : {dfWord97, dfWord6}) EXPECT_EQ(Write(format).Fib16(6), 1049) << format;
  // The text is still mostly 1049; the style's own language must win over that count.
  styles[0].CharFormat[csLanguage] = 1033;
  const TWordFile western = Write(dfWord97);
  EXPECT_EQ(western.Fib16(6), 1033);
  EXPECT_EQ(western.Fib16(0x3C), 1033);
}

// Readers fill what a style without base leaves out with Word's defaults
// (10 pt, the first font), so the Normal style states its size and face, and
// the style sheet's default faces are the Normal style's.
TEST_F(WordWriterTest, TheNormalStyleStatesItsSizeAndFace) {
  TStyleList& styles = NormalOnly();
  const int32_t arial = world.fonts.RegisterFont("Arial", 0, 0, false);
  styles[0].CharFormat[csFont] = arial;
  // The size is set to the program's own default on purpose: the writer must state it even though
  // it differs in nothing from the default.
  styles[0].CharFormat[csSize] = FormatDefaults().Char[csSize];
  Fill("x\x02");
  for (int32_t format : {dfWord97, dfWord6}) {
    const TWordFile file = Write(format);
    const std::vector<uint8_t> stsh = file.TableAt(format == dfWord97 ? kWord97Layout.Stshf : kWord6Layout.Stshf);
    // The header takes 2 bytes of length and 20 of data, so the first style begins at byte 22.
    ASSERT_GE(stsh.size(), 22u);
    const int32_t ftc = file.U16(stsh, 14);  // ftcAsci
    EXPECT_GE(ftc, 2) << "Arial follows Times New Roman and Symbol";
    EXPECT_EQ(file.U16(stsh, 16), ftc);
    EXPECT_EQ(file.U16(stsh, 18), ftc);
    const size_t first = 22;  // the Normal style's STD
    // A style is stored as a 16-bit length followed by that many bytes.
    const size_t end = first + 2 + static_cast<size_t>(file.U16(stsh, first));
    bool size = false, face = false;
    // Modifiers have no fixed place inside the style, so the scan tries each byte for the opcode
    // followed by its expected operand.
    for (size_t i = first; i + 3 <= end; ++i) {
      if (format == dfWord97) {
        // Word 97 opcodes are two bytes long and Word 6 opcodes one, hence the different operand
        // offsets. The size counts half points: 24 is 12 pt.
        size = size || (file.U16(stsh, i) == 0x4A43 && file.U16(stsh, i + 2) == 24);
        face = face || (file.U16(stsh, i) == 0x4A4F && file.U16(stsh, i + 2) == ftc);
      } else {
        size = size || (stsh[i] == 99 && file.U16(stsh, i + 1) == 24);
        face = face || (stsh[i] == 93 && file.U16(stsh, i + 1) == ftc);
      }
    }
    EXPECT_TRUE(size) << format;
    EXPECT_TRUE(face) << format;
  }
}

// Other programs read the document's properties from this stream only.
TEST_F(WordWriterTest, TheSummaryInformationStreamHoldsTheProperties) {
  document.Info.Properties.Title = "A title";
  document.Info.Properties.Author = "Ann";
  document.Info.Created = 45000.5;
  document.Info.Modified = 45001.5;
  Fill("x\x02");
  for (int32_t format : {dfWord97, dfWord6}) {
    const std::vector<uint8_t> summary = Write(format).Summary;
    // The stream's header with its one section entry takes 48 bytes, and the section opens with 8
    // more for its size and property count.
    ASSERT_GE(summary.size(), 48u + 8) << format;
    EXPECT_EQ(ReadWordLE(summary.data()), 0xFFFE);
    EXPECT_EQ(ReadIntegerLE(summary.data() + 24), 1);
    EXPECT_EQ(summary[28], 0xE0);  // the summary information's format id
    const std::string text(summary.begin(), summary.end());
    // The length 8 is given so that the closing zero is part of the searched string; a plain
    // literal would end before it.
    EXPECT_NE(text.find(std::string("A title\0", 8)), std::string::npos);
    EXPECT_NE(text.find(std::string("Ann\0", 4)), std::string::npos);
    // The section's offset stands at 44. In the section, the count follows the size, and then come
    // pairs of id and offset, 8 bytes each.
    const int32_t section = ReadIntegerLE(summary.data() + 44);
    const int32_t count = ReadIntegerLE(summary.data() + section + 4);
    std::set<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) ids.insert(ReadIntegerLE(summary.data() + section + 8 + 8 * i));
    // The whole set is compared, so a property written without a value in the document would fail
    // as well.
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 4, 12, 13})) << "code page, title, author, both times";
  }
}

// The document's dates keep whole minutes: a time that rounds up to
// midnight is the next day's midnight, not 23:00 of its own day.
TEST_F(WordWriterTest, DatesRoundToTheMinuteAndCarryIntoTheNextDay) {
  document.Info.Created = 45000 + 86385 / 86400.0;    // 15 March 2023, 23:59:45
  document.Info.Modified = 45000 + 37771 / 86400.0;   // 10:29:31
  Fill("x\x02");
  const TWordFile file = Write(dfWord97);
  const int32_t dop = file.Fib32(kWord97Layout.Dop);
  ASSERT_GE(static_cast<int32_t>(file.Table.size()), dop + 32);
  // The three packed times lie side by side from offset 20: created, last saved, last printed.
  const auto created = static_cast<uint32_t>(ReadIntegerLE(file.Table.data() + dop + 20));
  const auto modified = static_cast<uint32_t>(ReadIntegerLE(file.Table.data() + dop + 24));
  // 23:59:45 is nearer to 24:00 than to 23:59, so the day number goes from 45000 to 45001 and the
  // time to zero.
  EXPECT_DOUBLE_EQ(WordDateTimeToDays(created), 45001.0);
  // The top three bits hold the weekday, counted from Sunday as 0. It must belong to the day after
  // the carry: 15 March 2023 was a Wednesday, the 16th a Thursday.
  EXPECT_EQ(created >> 29, 4u) << "a Thursday";
  // 10:29:31 is past the half minute and becomes 10:30, which is minute 630 of 1440.
  EXPECT_NEAR(WordDateTimeToDays(modified), 45000 + (10 * 60 + 30) / 1440.0, 1e-9);
  EXPECT_EQ(ReadIntegerLE(file.Table.data() + dop + 28), 0) << "never printed";
}

// A Word 6/95 reader numbers a paragraph by its own ANLD: a paragraph whose
// bullet comes from its style still carries one.
TEST_F(WordWriterTest, AWord6BulletFromTheStyleIsInTheParagraph) {
  TStyleList& styles = NormalOnly();
  auto list = std::make_unique<TStyle>(&styles);
  list->Name = "List Bullet";
  list->CharFormat = MixedCharFormat();
  list->ParFormat = MixedParFormat();
  list->ParFormat[psBullet] = 1;
  list->ParFormat[psLeftIndent] = 720;
  const int32_t style = styles.Add(std::move(list));
  TParagraph& p = Fill("item\x02");
  // The paragraph repeats its style's values exactly. Writing only the differences from the style
  // would leave the bullet out.
  p.Format[psStyle] = style;
  p.Format[psBullet] = 1;
  p.Format[psLeftIndent] = 720;
  const TWordFile file = Write(dfWord6);
  // The FIB gives a page number, and pages are 512 bytes long. The last byte of a page is its run
  // count.
  const uint8_t* fkp = file.Doc.data() + 512 * file.Fib16(0x18C);
  ASSERT_GE(fkp[511], 1);
  // For n runs the page starts with n + 1 positions of four bytes, so with one run the first entry
  // is at byte 8. An entry gives its data's offset in 16-bit words, hence the doubling.
  const int32_t offset = fkp[4 * (fkp[511] + 1)] * 2;
  ASSERT_GT(offset, 0);
  // The data opens with its own length in words; the copy starts behind that byte.
  const std::vector<uint8_t> papx(fkp + offset + 1, fkp + offset + 1 + 2 * fkp[offset]);
  bool anld = false, left = false;
  for (size_t i = 0; i + 3 <= papx.size(); ++i) {
    // Opcode 12, an operand of 52 bytes, and 23 as the first of them, the number format of a
    // bullet.
    anld = anld || (papx[i] == 12 && papx[i + 1] == 52 && papx[i + 2] == 23);
    left = left || (papx[i] == 17 && file.U16(papx, i + 1) == 720);
  }
  EXPECT_TRUE(anld);
  EXPECT_TRUE(left) << "the ANLD's indent is the paragraph's";
}

// Word 6/95 bullets carry the ANLD Word writes: nfc 23 (bullet), the bullet
// as the one character before the number, and no number.
TEST(WordModifierBuild, AWord6BulletIsWordsOwnAnld) {
  InitFormatDefaults();
  TParFormat format = MixedParFormat();
  format[psBullet] = 1;
  std::vector<uint8_t> out;
  BuildParModifiers(format, out, false, nullptr);
  size_t at = 0;
  while (at + 2 < out.size() && !(out[at] == 12 && out[at + 1] == 52)) ++at;
  // If the loop finds no ANLD it stops within the last two bytes, so this fails before the pointer
  // below is used.
  ASSERT_LE(at + 2 + 52, out.size());
  const uint8_t* anld = out.data() + at + 2;
  EXPECT_EQ(anld[0], 23);
  EXPECT_EQ(anld[1], 1);
  EXPECT_EQ(anld[2], 1);
  EXPECT_EQ(ReadWordLE(anld + 6), 1) << "ftc: the Symbol font";
  // The characters of the ANLD start at byte 20, and the bullet is the first of them.
  EXPECT_EQ(anld[20], 0xB7);
}

// 8-bit text is read as Windows-1252 except 0x80, 0x8E and 0x9E.
TEST_F(WordWriterTest, TextWidthAndPiecePosition) {
  const struct {
    const char* text;
    bool wide;
    char16_t first;
  } cases[] = {
      {"plain ascii", false, u'p'}, {"caf\xE9", false, u'c'}, {"\x80 5", true, u'\u20AC'},
      {"\x8E", true, u'\u017D'},    {"\x9E", true, u'\u017E'},
  };
  for (const auto& c : cases) {
    TParagraph& p = Fill("");
    p.AppendSlot(csFont, times);
    p.AppendText(std::string(c.text) + "\x02");
    const TWordFile file = Write(dfWord97);
    const std::vector<uint8_t> clx = file.TableAt(kWord97Layout.Clx);
    // 21 bytes are one type byte, a 4-byte length, two character positions and one 8-byte
    // descriptor. The text is therefore a single piece, of one width throughout.
    ASSERT_EQ(clx.size(), 21u) << c.text;
    const auto fc = static_cast<uint32_t>(file.I32(clx, 5 + 8 + 2));
    if (c.wide) {
      // For 16-bit text the descriptor holds the plain byte offset.
      EXPECT_EQ(fc, 1024u) << c.text;
      EXPECT_EQ(file.U16(file.Doc, 1024), c.first) << c.text;
      // "\x80 5" with its mark is four characters, so the text ends at 1024 + 8 = 1032: the one
      // euro sign widens the others too.
      EXPECT_EQ(file.Fib32(0x1C), 1024 + 2 * static_cast<int32_t>(std::strlen(c.text) + 1)) << c.text;
    } else {
      // For 8-bit text the offset is doubled and bit 30 is set: 2048 + 0x40000000 for text at byte
      // 1024.
      EXPECT_EQ(fc, 1024u * 2 + 0x40000000u) << c.text;
      EXPECT_EQ(file.Doc[1024], static_cast<uint8_t>(c.first)) << c.text;
    }
  }
}

// A paragraph page holds as many runs as fit; identical formats share data.
TEST_F(WordWriterTest, FkpPagesFillAndShare) {
  TParagraph& first = Fill("p0\x02");
  first.Format[psLeftIndent] = 0;
  for (int i = 1; i < 200; ++i) {
    TParagraph& p = document.AppendParagraph();
    p.AppendSlot(csBold, i % 2);
    p.AppendText("p\x02");
    p.Format[psLeftIndent] = i * 20;  // every paragraph its own modifiers
  }
  const TWordFile file = Write(dfWord97);
  const int32_t parPages = file.Fib32(0x80);
  EXPECT_GT(parPages, 1);
  const int32_t charPages = file.Fib32(0x74);
  for (int32_t kind = 0; kind < 2; ++kind) {
    // The FIB gives the first page of each kind; the pages of a kind follow each other.
    const int32_t pn = file.Fib32(kind == 0 ? 0x70 : 0x7C);
    const int32_t pages = kind == 0 ? charPages : parPages;
    // A character run has a one-byte entry. A paragraph run has 13 bytes, of which the first is
    // the offset.
    const int32_t entry = kind == 0 ? 1 : 13;
    for (int32_t page = 0; page < pages; ++page) {
      const uint8_t* fkp = file.Doc.data() + 512 * (pn + page);
      const int32_t runs = fkp[511];
      ASSERT_GT(runs, 0);
      // Positions and entries grow from the front of the page, the shared data from the back. With
      // 20 paragraph runs the front ends at 4 * 21 + 20 * 13 = 344, and data below that would
      // overwrite entries.
      const int32_t front = 4 * (runs + 1) + runs * entry;
      std::set<int32_t> offsets;
      for (int32_t r = 0; r < runs; ++r) {
        const int32_t offset = fkp[4 * (runs + 1) + r * entry] * 2;
        // An offset of 0 means the run has no modifiers, so it is left out of the overlap check.
        if (offset != 0) {
          EXPECT_GE(offset, front) << "page " << page << " run " << r;
        }
        offsets.insert(offset);
      }
      // Bold on and off alternate: the character runs of a page share two entries.
      if (kind == 0) {
        EXPECT_LE(offsets.size(), 2u);
      }
    }
  }
}

TEST_F(WordWriterTest, TwoSectionsInSixteenBitTextHaveCharacterPositions) {
  TSection& second = document.InsertSection(0);
  second.SetDefaults();
  TParagraph& p = Fill("\x80one");
  p.AppendSectionBreak(second);
  document.AppendParagraph().AppendText("two\x02");
  // The break and the second paragraph were added after the section, so its bounds have to be
  // marked out of date before the save.
  document.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  const TWordFile file = Write(dfWord97);
  const std::vector<uint8_t> sed = file.TableAt(kWord97Layout.Plcfsed);
  // Two sections need three positions, the last being the end of the text, and two descriptors of
  // 12 bytes.
  ASSERT_EQ(sed.size(), 3u * 4 + 2 * 12);
  EXPECT_EQ(file.I32(sed, 0), 0);
  // Positions count characters, not bytes: the euro sign makes the text 16-bit, so these five
  // characters take ten bytes, yet the position stays 5.
  EXPECT_EQ(file.I32(sed, 4), 5);   // "€one" and the section break
  EXPECT_EQ(file.I32(sed, 8), 9);   // "two" and the mark
}

TEST_F(WordWriterTest, ThreeStylesStillDeclareFifteen) {
  TStyleList& styles = NormalOnly();
  for (const char* name : {"First", "Second"}) {
    auto style = std::make_unique<TStyle>(&styles);
    style->Name = name;
    style->CharFormat = MixedCharFormat();
    style->ParFormat = MixedParFormat();
    styles.Add(std::move(style));
  }
  Fill("x\x02");
  for (int32_t format : {dfWord97, dfWord6}) {
    const TWordFile file = Write(format);
    const std::vector<uint8_t> stsh =
        file.TableAt(format == dfWord97 ? kWord97Layout.Stshf : kWord6Layout.Stshf);
    ASSERT_GE(stsh.size(), 22u);
    EXPECT_EQ(file.U16(stsh, 0), 20);
    EXPECT_EQ(file.U16(stsh, 2), 17) << "styles 15 and 16 follow the fixed ones";
    // Slots 1-14 without a style are empty.
    size_t at = 22;
    int empty = 0;
    for (int i = 0; i < 17 && at + 2 <= stsh.size(); ++i) {
      // A slot without a style is only a zero length, so the walk moves two bytes on for it.
      // Normal takes slot 0 and the two others 15 and 16, which leaves 17 - 3 = 14 empty.
      const int32_t size = file.U16(stsh, at);
      if (size == 0) ++empty;
      at += 2 + static_cast<size_t>(size);
    }
    EXPECT_EQ(empty, 14) << format;
  }
}

// Saving gives the user's language to styles without one, in the file only.
TEST_F(WordWriterTest, StyleLanguagesAreLeftAlone) {
  TStyleList& styles = NormalOnly();
  auto own = std::make_unique<TStyle>(&styles);
  own->Name = "French";
  own->CharFormat = MixedCharFormat();
  own->CharFormat[csLanguage] = 1036;
  own->ParFormat = MixedParFormat();
  const int32_t french = styles.Add(std::move(own));
  styles[0].CharFormat[csLanguage] = kMixed;
  Fill("x\x02");
  // This save's output is not used; it is run to see whether it changes the styles in the
  // document.
  Write(dfWord97);
  EXPECT_EQ(styles[0].CharFormat[csLanguage], kMixed);
  EXPECT_EQ(styles[french].CharFormat[csLanguage], 1036);
  const TWordFile file = Write(dfWord97);
  const std::vector<uint8_t> stsh = file.TableAt(kWord97Layout.Stshf);
  auto hasLid = [&](int32_t lid) {
    // Looks for the language opcode with the wanted value directly behind it, at any byte of the
    // style sheet.
    for (size_t i = 0; i + 4 <= stsh.size(); ++i)
      if (file.U16(stsh, i) == 0x486D && file.U16(stsh, i + 2) == lid) return true;
    return false;
  };
  EXPECT_TRUE(hasLid(1031));
  EXPECT_TRUE(hasLid(1036));
}

TEST_F(WordWriterTest, FieldsBookmarksAndHeaders) {
  TField& link = document.AddField(std::make_unique<TField>(TFieldKind::Field, 88));
  link.Code = "HYPERLINK \"x\"";
  TField& outer = document.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  outer.Code = "outer";
  TField& inner = document.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  inner.Code = "inner";
  TParagraph& p = Fill("");
  // Both bookmarks end after "b", but the inner one is closed first, which fixes the order of
  // their ends in the file.
  p.AppendFieldBegin(outer);
  p.AppendText("a");
  p.AppendFieldBegin(inner);
  p.AppendText("b");
  p.AppendFieldEnd(inner);
  p.AppendFieldEnd(outer);
  p.AppendFieldBegin(link);
  p.AppendText("link\x02");
  p.AppendFieldEnd(link);
  TParagraph& header = document.AppendParagraph(tpHeadersFooters);
  TField& story = document.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  header.AppendFieldBegin(story);
  header.AppendText("Head\x02");
  header.AppendFieldEnd(story);
  const int32_t headerIndex = document.GetPartStart(tpHeadersFooters);
  // The story's range is set by hand, and only after the header's text is complete, because its
  // end is taken from the text length.
  story.Range.Start.Paragraph = story.Range.End.Paragraph = headerIndex;
  story.Range.End.Offset = header.TextLength();
  document.Section(0).SetHeaderFooter(hfHeader, &story);

  const TWordFile w97 = Write(dfWord97);
  // Nested bookmarks: the outer one ends last.
  const std::vector<uint8_t> bkf = w97.TableAt(kWord97Layout.PlcfBkf);
  ASSERT_EQ(bkf.size(), 3u * 4 + 2 * 4);
  // Each entry names the bookmark's place in the table of ends. The outer one starts first but
  // points to end 1, the inner one to end 0.
  EXPECT_EQ(w97.U16(bkf, 12), 1);
  EXPECT_EQ(w97.U16(bkf, 16), 0);
  // The hyperlink: begin, separator, end; the paragraph run ends after the mark.
  const std::vector<uint8_t> fld = w97.TableAt(kWord97Layout.FldMom);
  ASSERT_EQ(fld.size(), 4u * 4 + 3 * 2);
  // The low byte 0x13 is the field begin character and the high byte 0x58 is 88, the field's type.
  EXPECT_EQ(w97.U16(fld, 16), 0x5813);
  const int32_t markCp = w97.I32(fld, 8) - 1;  // field end follows the mark
  const uint8_t* papx = w97.Doc.data() + 512 * w97.Fib32(0x7C);
  // The second position of the page is where the first paragraph run stops: right after the mark,
  // leaving the field end character outside.
  EXPECT_EQ(ReadIntegerLE(papx + 4), 1024 + markCp + 1);
  // Word 97 writes six entries for each section, then the last mark.
  const std::vector<uint8_t> hdd = w97.TableAt(kWord97Layout.Plcfhdd);
  EXPECT_EQ(hdd.size(), (7u + 6 + 1) * 4);

  const TWordFile w6 = Write(dfWord6);
  EXPECT_TRUE(w6.TableAt(kWord6Layout.FldMom).empty()) << "type 88 has no field characters in Word 6";
  // Bookmarks add no characters and the link's code is dropped, but its result stays in the text.
  const std::string text(w6.Doc.begin() + 768, w6.Doc.begin() + 768 + 7);
  EXPECT_EQ(text, "ablink\r");
}

// The field end after the paragraph mark belongs to the next paragraph run,
// in 8-bit and in 16-bit text.
TEST_F(WordWriterTest, AHyperlinkEndingAParagraphLeavesItsRunAtTheMark) {
  for (const char* text : {"link", "\x80link"}) {
    TField& link = document.AddField(std::make_unique<TField>(TFieldKind::Field, 88));
    link.Code = "HYPERLINK \"x\"";
    TParagraph& p = Fill("");
    p.AppendFieldBegin(link);
    p.AppendText(std::string(text) + "\x02");
    p.AppendFieldEnd(link);
    document.AppendParagraph().AppendText("next\x02");
    const TWordFile file = Write(dfWord97);
    const std::vector<uint8_t> fld = file.TableAt(kWord97Layout.FldMom);
    ASSERT_EQ(fld.size(), 4u * 4 + 3 * 2) << text;
    const int32_t endCp = file.I32(fld, 8);
    // One \x80 makes the whole text two bytes per character, so character positions have to be
    // scaled to compare them with byte offsets.
    const int32_t width = text[0] == '\x80' ? 2 : 1;
    const uint8_t* papx = file.Doc.data() + 512 * file.Fib32(0x7C);
    EXPECT_EQ(ReadIntegerLE(papx + 4), 1024 + width * endCp) << text;
    // The second run holds the field end character and the five characters of "next" with its
    // mark, hence 1 + 5.
    EXPECT_EQ(ReadIntegerLE(papx + 8), 1024 + width * (endCp + 1 + 5)) << text;
    // Only the first paragraph is reset by Fill, so the one added here is removed before the next
    // pass.
    document.DeleteParagraphs(1, document.GetPartEnd(tpMain));
  }
}

TEST_F(WordWriterTest, NoteWithItsOwnMarkWritesFrdZero) {
  TParagraph& main = Fill("Text");
  TParagraph& noteParagraph = document.AppendParagraph(tpFootnotes);
  TField& text = document.AddField(std::make_unique<TField>(TFieldKind::NoteText));
  noteParagraph.AppendFieldBegin(text);
  noteParagraph.AppendText("Note.\x02");
  noteParagraph.AppendFieldEnd(text);
  // The note's range is filled in once its text is complete, as its end comes from the text
  // length.
  text.Range.Start.Paragraph = text.Range.End.Paragraph = document.GetPartStart(tpFootnotes);
  text.Range.End.Offset = noteParagraph.TextLength();
  TField& reference = document.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
  // Reference and note text are linked in both directions, so either can be found from the other.
  reference.SetLinkedNote(&text);
  text.SetLinkedNote(&reference);
  main.AppendFieldBegin(reference);
  main.AppendText("*");
  main.AppendFieldEnd(reference);
  main.AppendText("\x02");
  const TWordFile file = Write(dfWord97);
  const std::vector<uint8_t> ref = file.TableAt(kWord97Layout.PlcffndRef);
  ASSERT_EQ(ref.size(), 2u * 4 + 2);
  // The reference stands after the four characters of "Text".
  EXPECT_EQ(file.I32(ref, 0), 4);
  // Zero marks a note with a mark of its own, here "*", as opposed to an automatic number.
  EXPECT_EQ(file.U16(ref, 8), 0);
  EXPECT_GT(file.Fib32(kWord97Layout.CcpFtn), 0);
}

// Word 97 pictures are PNG or JPEG blips in the Data stream; the aspect
// property is written only for a picture that does not keep its ratio.
TEST_F(WordWriterTest, PicturesAreBlipsInTheDataStream) {
  const std::string png = test::ReadBytes(test::FixturesDir() + "/png/grey-2.png");
  ASSERT_FALSE(png.empty());
  for (uint8_t lock : {uint8_t{1}, uint8_t{0}}) {
    auto owned = std::make_unique<TDocPicture>(&document);
    owned->Width = 1440;
    owned->Height = 720;
    owned->LockAspectRatio = lock;
    owned->Image.AssignPictureData(TPictureFormat::Png, reinterpret_cast<const uint8_t*>(png.data()), png.size());
    TDocObject& picture = document.Objects().AddObject(std::move(owned));
    TParagraph& p = Fill("a");
    p.AppendPicture(picture);
    p.AppendText("b\x02");
    const TWordFile file = Write(dfWord97);
    EXPECT_EQ(file.Fib16(10) & 0x0008, 0x0008);
    ASSERT_GT(file.Data.size(), 68u + 44);
    // The picture data opens with its total length. There is one picture, so that equals the size
    // of the stream.
    EXPECT_EQ(file.I32(file.Data, 0), static_cast<int32_t>(file.Data.size()));
    EXPECT_EQ(file.U16(file.Data, 4), 68);
    EXPECT_EQ(file.U16(file.Data, 28), 1440);
    EXPECT_EQ(file.U16(file.Data, 30), 720);
    const int32_t properties = lock ? 2 : 3;
    // The upper twelve bits hold the property count and the lower four the version 3: 0x23 for a
    // locked ratio, 0x33 when the extra property is written.
    EXPECT_EQ(file.U16(file.Data, 68 + 24), (properties << 4) | 3);
    EXPECT_GE(file.I32(file.Data, 68 + 16), 1025) << "a shape id as Word gives them";
    // The picture header, the container and shape records, and then 6 bytes for each property come
    // first. That places this record at 124 with two properties and at 130 with three.
    const size_t bse = 68 + 8 + 36 + 6 * static_cast<size_t>(properties);
    EXPECT_EQ(file.U16(file.Data, bse), 0x0062);
    EXPECT_EQ(file.U16(file.Data, bse + 2), 0xF007);
    EXPECT_EQ(file.I32(file.Data, bse + 8 + 24), 1) << "the blip is referenced once";
    const size_t blip = bse + 8 + 36;
    EXPECT_EQ(file.U16(file.Data, blip + 2), 0xF01E);
    // The image follows the 8-byte record header and 17 bytes of blip data. Comparing eight bytes
    // is enough to see the PNG signature in its place.
    const std::string stored(file.Data.begin() + static_cast<std::ptrdiff_t>(blip + 8 + 17), file.Data.end());
    EXPECT_EQ(stored.substr(0, 8), png.substr(0, 8));

    // Word 6/95: a metafile of one StretchDIBits record after the text, where
    // the picture character's sprmCPicLocation points.
    const TWordFile w6 = Write(dfWord6);
    EXPECT_EQ(w6.Fib16(10) & 0x0008, 0x0008);
    // Word 6 keeps its first character page number at 0x18A. The entries there are one byte each,
    // so the run index is added directly.
    const uint8_t* fkp = w6.Doc.data() + 512 * w6.Fib16(0x18A);
    int32_t location = -1;
    for (int32_t r = 0; r < fkp[511]; ++r) {
      const int32_t offset = fkp[4 * (fkp[511] + 1) + r] * 2;
      // A run without modifiers has offset 0 and is passed over. The scan keeps within the run's
      // own length and needs six bytes for opcode, size and four bytes of location.
      for (int32_t at = 0; offset && at + 6 <= fkp[offset]; ++at)
        if (fkp[offset + 1 + at] == 68 && fkp[offset + 2 + at] == 4) location = ReadIntegerLE(fkp + offset + 3 + at);
    }
    ASSERT_GT(location, 0);
    const auto at = static_cast<size_t>(location);
    const int32_t lcb = w6.I32(w6.Doc, at);
    ASSERT_LE(at + static_cast<size_t>(lcb), w6.Doc.size());
    EXPECT_EQ(w6.U16(w6.Doc, at + 4), 58);
    EXPECT_EQ(w6.U16(w6.Doc, at + 6), 8);
    EXPECT_EQ(w6.U16(w6.Doc, at + 58), 1);  // a metafile in memory
    bool stretch = false;
    // The metafile header takes 18 bytes. Records consist of 16-bit words, so the scan for the
    // StretchDIBits function number moves two bytes at a time.
    for (size_t i = at + 58 + 18; i + 6 <= at + static_cast<size_t>(lcb); i += 2)
      if (w6.U16(w6.Doc, i) == 0x0F43) stretch = true;
    EXPECT_TRUE(stretch);
  }
}

// ---------------------------------------------------------------- modifiers

TEST(WordModifierRoundTrip, EverySlotDecodesToWhatWasEncoded) {
  InitFormatDefaults();
  // Fonts map to themselves here, and the context below does the same on the way back, so font 3
  // must come out as 3.
  std::vector<int32_t> ftcs = {0, 1, 2, 3};
  TWordCharEncoding encoding;
  encoding.FtcOfFont = &ftcs;
  struct TFtcContext : TWordModifierContext {
    bool FontOfFtc(int32_t ftc, int32_t& font) override {
      font = ftc;
      return true;
    }
  } context;
  const struct {
    int slot;
    int32_t value;
    bool word6;  // Word 6/95 has the slot
  } chars[] = {
      {csFont, 3, true},        {csSize, 24, true},      {csBold, 1, true},       {csItalic, 129, true},
      {csStrike, 1, true},      {csDoubleStrike, 1, false}, {csUnderline, 3, true}, {csUnderlineColor, 2, false},
      {csSmallCaps, 1, true},   {csAllCaps, 1, true},    {csShadow, 1, true},     {csOutline, 1, true},
      {csEmboss, 1, false},     {csEngrave, 1, false},   {csColor, 6, true},      {csHighlight, 7, false},
      {csVertical, 2, true},    {csScale, 150, false},   {csSpacing, -30, true},  {csOffset, -3, true},
      {csKerning, 24, true},    {csLanguage, 1049, true},
  };
  for (bool word97 : {true, false}) {
    for (const auto& c : chars) {
      if (!word97 && !c.word6) continue;
      // One slot is set on an otherwise mixed format, and the decoded properties start fresh, so a
      // match can only come from the encoded bytes.
      TCharFormat format = MixedCharFormat();
      format[c.slot] = c.value;
      std::vector<uint8_t> grpprl;
      BuildCharModifiers(format, grpprl, word97, encoding);
      TWordCharProps props;
      ApplyCharModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), props, word97, context);
      EXPECT_EQ(props[c.slot], c.value) << "slot " << c.slot << (word97 ? " Word 97" : " Word 6");
    }
  }
  // Word 6/95 writes double strike-through as strike-through, emboss as grey text.
  TCharFormat emboss = MixedCharFormat();
  emboss[csEmboss] = 1;
  // The colour 6 is there to be overridden: the grey that stands in for emboss must win, so 15
  // comes out.
  emboss[csColor] = 6;
  std::vector<uint8_t> grpprl;
  BuildCharModifiers(emboss, grpprl, false, encoding);
  TWordCharProps props;
  ApplyCharModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), props, false, context);
  EXPECT_EQ(props[csColor], 15);

  const struct {
    int slot;
    int32_t value;
  } pars[] = {{psFirstIndent, -360}, {psLeftIndent, 720}, {psRightIndent, 144}, {psAlignment, 2},
              {psKeepNext, 1},       {psKeepTogether, 1}, {psPageBreakBefore, 1}, {psWidowControl, 0},
              {psNoHyphenation, 1},  {psSpaceBefore, 120}, {psSpaceAfter, 240},  {psBullet, 1}};
  TWordParMode mode;
  mode.StyleSheet = true;
  for (bool word97 : {true, false}) {
    for (const auto& c : pars) {
      TParFormat format = MixedParFormat();
      format[c.slot] = c.value;
      // The two leading bytes stand where a PAPX keeps its style index. The builder appends behind
      // them, and the decoder is handed the buffer with them in front.
      std::vector<uint8_t> grpprl = {0, 0};
      BuildParModifiers(format, grpprl, word97, nullptr);
      TWordParProps props;
      ApplyParModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), props, word97, mode, context);
      EXPECT_EQ(props[c.slot], c.value) << "slot " << c.slot << (word97 ? " Word 97" : " Word 6");
    }
    TParFormat spacing = MixedParFormat();
    // Line spacing and its multiple flag are checked together because Word stores both in one
    // operand.
    spacing[psLineSpacing] = -300;
    spacing[psLineMultiple] = 0;
    std::vector<uint8_t> grpprl = {0, 0};
    BuildParModifiers(spacing, grpprl, word97, nullptr);
    TWordParProps props;
    ApplyParModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), props, word97, mode, context);
    EXPECT_EQ(props[psLineSpacing], -300);
    EXPECT_EQ(props[psLineMultiple], 0);
    // Tabs: the operand adds a right tab with dots at 1440.
    TWordTabChange tabs;
    tabs.Additions.push_back(PackWordTabStop(1440, 2, 1));
    TParFormat tabbed = MixedParFormat();
    tabbed[psTabTable] = 0;
    grpprl = {0, 0};
    BuildParModifiers(tabbed, grpprl, word97, &tabs);
    ApplyParModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), props, word97, mode, context);
    ASSERT_NE(props[psTabTable], kMixed);
    // The property holds only an index; the tab stops are kept by the context, so it must be the
    // one that did the decoding.
    const auto table = context.TabTable(props[psTabTable]);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], PackWordTabStop(1440, 2, 1));
  }

  TWordSectionFacts facts;
  facts.Landscape = true;
  facts.PageWidth = 15840;
  facts.PageHeight = 12240;
  facts.LeftMargin = 1000;
  facts.RightMargin = 1100;
  facts.TopMargin = 1200;
  facts.BottomMargin = 1300;
  facts.HeaderDistance = 500;
  facts.FooterDistance = 600;
  facts.TitlePage = true;
  facts.HeaderBits = 5;
  facts.ColumnCount = 2;
  facts.BreakKind = 0;
  facts.EvenlySpaced = 0;
  facts.ColumnSpacing = 360;
  // Explicit widths and gaps go with unevenly spaced columns; the last column has no gap after it.
  facts.Columns = {{4000, 360}, {5000, 0}};
  facts.LineBetween = 1;
  facts.PageNumberFormat = 3;
  facts.FirstPageNumber = 7;
  for (bool word97 : {true, false}) {
    std::vector<uint8_t> grpprl;
    BuildSectionModifiers(facts, grpprl, word97);
    TWordSectionProps s;
    ApplySectionModifiers(grpprl.data(), static_cast<int32_t>(grpprl.size()), s, word97);
    EXPECT_EQ(s[wsOrientation], 2);
    EXPECT_EQ(s[wsPageWidth], 15840);
    EXPECT_EQ(s[wsPageHeight], 12240);
    EXPECT_EQ(s[wsLeftMargin], 1000);
    EXPECT_EQ(s[wsRightMargin], 1100);
    EXPECT_EQ(s[wsTopMargin], 1200);
    EXPECT_EQ(s[wsBottomMargin], 1300);
    EXPECT_EQ(s[wsHeaderDistance], 500);
    EXPECT_EQ(s[wsFooterDistance], 600);
    EXPECT_EQ(s[wsTitlePage], 1);
    // The header bits come back only from Word 6 modifiers. For Word 97 the slot stays unset.
    EXPECT_EQ(s[wsHeaderBits], word97 ? kMixed : 5);
    EXPECT_EQ(s[wsColumnCount], 2);
    EXPECT_EQ(s[wsBreakCode], 0);
    EXPECT_EQ(s[wsEvenlySpaced], 0);
    EXPECT_EQ(s[wsColumnSpacing], 360);
    EXPECT_EQ(s.Columns[0].Width, 4000);
    EXPECT_EQ(s.Columns[1].Width, 5000);
    EXPECT_EQ(s.Columns[0].SpaceAfter, 360);
    EXPECT_EQ(s[wsLineBetween], 1);
    // The format goes in as 3 and is stored as 2, one lower.
    EXPECT_EQ(s[wsPageNumberFormat], 2);
    // No fact asks for a restart directly; it follows from the first page number of 7.
    EXPECT_EQ(s[wsRestartNumbering], 1);
    EXPECT_EQ(s[wsFirstPageNumber], 7);
  }
}

// ---------------------------------------------------------------- failures

class TFailingStorage : public TStorageBuilder {
 public:
  // With true the first AddStream throws an ordinary exception in the middle of writing. With
  // false the streams are accepted and dropped, and the failure comes only from Commit, as a
  // storage error.
  explicit TFailingStorage(bool throwEarly) : early_(throwEarly) {}
  void AddStream(const std::string&, std::vector<uint8_t>) override {
    if (early_) throw std::runtime_error("simulated failure in the writer");
  }
  std::vector<uint8_t> Commit() override { throw EStorageError("simulated library failure"); }

 private:
  bool early_;
};

class WordSaveFailureTest : public ::testing::Test {
 protected:
  WordSaveFailureTest() : fixture_("word-save") {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    // The pointer is taken before ownership moves to the scope, so that the tests can still arm
    // faults in the installed file system.
    fs_ = faulty.get();
    scope_ = std::make_unique<TScopedFileSystem>(std::move(faulty));
    path_ = fixture_.Put("doc.txt", kOld);
    TDocOpeningOptions options;
    EXPECT_TRUE(fixture_.Load(document_, path_, kDetectFormat, options));
    services_.Fonts = &world_.fonts;
    // The writer table is shared by the whole program. The destructor puts this entry back, or
    // later tests would call a writer tied to services that no longer exist.
    saved_ = DocumentWriters().Word;
  }
  ~WordSaveFailureTest() override { DocumentWriters().Word = saved_; }

  int32_t Save() {
    // The writer is installed anew for each save, after the case has changed the services.
    InstallWordWriter(services_);
    TDocSavingOptions options;
    options.Format = dfWord97;
    options.Range = WholeDocumentRange(document_);
    return SaveTo(document_, options);
  }

  // Any second entry, such as a temporary file left by a failed save, makes this fail, and so does
  // a missing document.
  void ExpectOnlyTheDocument() {
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_.Folder)) {
      ++entries;
      EXPECT_EQ(entry.path().string(), path_);
    }
    EXPECT_EQ(entries, 1);
  }

  static constexpr const char* kOld = "the old content\nof the file\n";
  test::TLoadSaveFixture fixture_;
  test::TRtfWriterWorld world_;
  TFaultyFileSystem* fs_ = nullptr;
  // Declared before the document, so the document is destroyed while the faulty file system is
  // still in place.
  std::unique_ptr<TScopedFileSystem> scope_;
  std::string path_;
  TDocument document_;
  TWordWriteServices services_;
  TDocumentWriter saved_ = nullptr;
};

TEST_F(WordSaveFailureTest, AFailedSaveLosesNothing) {
  const struct {
    const char* name;
    std::function<void()> arm;
  } cases[] = {
      {"library error", [&] { services_.CreateStorage = [] { return std::make_unique<TFailingStorage>(false); }; }},
      {"writer exception", [&] { services_.CreateStorage = [] { return std::make_unique<TFailingStorage>(true); }; }},
      {"full disk",
       [&] {
         // Without a factory of the test's own the normal storage is used, so here the failure
         // comes from the disk alone.
         services_.CreateStorage = nullptr;
         fs_->WriteFault = {true, TFileErrorKind::NoSpace, 1};
         // Room for 100 bytes lets writing begin and then fail partway. The counter is reset so
         // that earlier writes do not use up the budget.
         fs_->WriteBudget = 100;
         fs_->BytesWritten = 0;
       }},
  };
  // Set before the failures so that a save which wrongly cleared it would show.
  document_.SetModified(true);
  for (const auto& c : cases) {
    // Emptied for each case, or a message from the case before would satisfy the check below.
    fixture_.Ui.Messages.clear();
    c.arm();
    EXPECT_EQ(Save(), kSaveFailed) << c.name;
    // The fault is lifted before the checks and before the next case, so that it affects only the
    // save.
    fs_->WriteFault = {};
    EXPECT_EQ(test::ReadBytes(path_), kOld) << c.name;
    EXPECT_TRUE(document_.IsModified()) << c.name;
    EXPECT_FALSE(fixture_.Ui.Messages.empty()) << c.name;
    ExpectOnlyTheDocument();
  }
  // The document's file is still held and a save that works replaces it.
  services_.CreateStorage = nullptr;
  EXPECT_EQ(Save(), kSaveDone);
  // The file began as plain text, so finding a compound file shows that the content was really
  // replaced.
  EXPECT_TRUE(IsCompoundFile(path_));
  ExpectOnlyTheDocument();
}

}  // namespace
}  // namespace tavelmir
