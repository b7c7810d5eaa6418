// The Word and Write readers over the small documents made for the fuzz seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "formats/word/WordReader.h"
#include "document/model/Section.h"
#include "formats/write/WriteReader.h"
#include "support/TestPaths.h"

using namespace tavelmir;

namespace {

// Runs the Word and Write readers over small seed files and hand-made buffers, and compares the
// resulting content, or the exception, with what is expected. A seed is read either by its path or
// as bytes; the split seeds go through Bytes and SplitStorage, which build the named streams in
// memory so that ReadMSWordDocument can be called without a compound file. The Write tests also
// patch or shorten the bytes before they hand them to ReadWriteDocument. One test needs the corpus
// folder and skips itself without it.
std::string Seed(const std::string& name) { return test::SeedFile(name); }

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The seeds' split form: a 16-bit count of 64-byte units of WordDocument, then the table stream.
TMemoryStorage SplitStorage(const std::vector<uint8_t>& b) {
  // A count of 3 gives 3 * 64 = 192 bytes of WordDocument. The minimum holds the split within what
  // follows the two count bytes, so a larger count leaves the table stream empty. The input must
  // have at least those two bytes.
  const size_t split = std::min<size_t>(b.size() - 2, static_cast<size_t>(b[0] | (b[1] << 8)) * 64);
  TMemoryStorage storage;
  storage.AddStream("WordDocument", std::vector<uint8_t>(b.begin() + 2, b.begin() + 2 + static_cast<std::ptrdiff_t>(split)));
  // The same bytes go in under both names, since a Word 97 header may select either table stream.
  storage.AddStream("1Table", std::vector<uint8_t>(b.begin() + 2 + static_cast<std::ptrdiff_t>(split), b.end()));
  storage.AddStream("0Table", std::vector<uint8_t>(b.begin() + 2 + static_cast<std::ptrdiff_t>(split), b.end()));
  return storage;
}

}  // namespace

TEST(WordReader, ReadsTextCodesFieldsAndRuns) {
  TWordContent content;
  ReadMSWordFile(Seed("word/word97.doc"), content);
  EXPECT_EQ(content.FormatNumber, 2);
  ASSERT_GE(content.Paragraphs.size(), 2u);
  // The field result stays, its code goes to the field; tab, line break, page break are codes.
  EXPECT_EQ(content.Paragraphs[0].Text, std::string("Hello 1 world\x07" "and\x05" "more\x02", 23));
  EXPECT_EQ(content.Paragraphs[1].Text, std::string("\x06\x02", 2));
  // The first six characters are bold (CHPX), the paragraph centred (PAPX).
  bool bold = false, plain = false;
  // A run shows as a pair of items: bold on at offset 0, bold off at offset 6, just after "Hello
  // ".
  for (const TWordItem& it : content.Paragraphs[0].Items) {
    if (it.Kind == csBold && it.Value == 1 && it.Offset == 0) bold = true;
    if (it.Kind == csBold && it.Value == 0 && it.Offset == 6) plain = true;
  }
  EXPECT_TRUE(bold);
  EXPECT_TRUE(plain);
  EXPECT_EQ(content.Paragraphs[0].Format[psAlignment], 1);
}

TEST(WordReader, ReadsNonComplexWord6Text) {
  TMemoryStorage storage = SplitStorage(Bytes(Seed("word/word6-split.bin")));
  TWordContent content;
  // No file "six.doc" is opened; the bytes come from the storage, and the name is what error
  // messages quote, as the encrypted case shows.
  ReadMSWordDocument(storage, "six.doc", content);
  EXPECT_EQ(content.FormatNumber, 1);
  EXPECT_EQ(content.TextUtf8(), "Word six text\nsecond\n\n");
}

TEST(WordReader, RefusesEncryptedAndIncompleteFiles) {
  TMemoryStorage encrypted = SplitStorage(Bytes(Seed("word/encrypted-split.bin")));
  TWordContent content;
  try {
    ReadMSWordDocument(encrypted, "secret.doc", content);
    // FAIL returns from the test, so a reader that does not throw stops here and the later cases
    // are not run.
    FAIL() << "read an encrypted file";
  } catch (const EWordFormatError& e) {
    EXPECT_STREQ(e.what(),
                 "Document \"secret.doc\" cannot be opened because Tavelmir does not support MS Word encrypted "
                 "documents");
  }
  EXPECT_THROW(ReadMSWordFile(Seed("word/no-table-stream.doc"), content), EWordFormatError);
  TMemoryStorage empty;
  try {
    ReadMSWordDocument(empty, "x.doc", content);
    FAIL();
  } catch (const EWordFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("no WordDocument stream"), std::string::npos);
  }
}

TEST(WordReader, StoryLengthsPastThirtyTwoBitsAreRefused) {
  TWordContent content;
  TMemoryStorage split = SplitStorage(Bytes(Seed("word/word-story-length-overflow-b.bin")));
  // Both passes share one catch: the first reads the split seed from memory, the second a whole
  // .doc file, and either must report damage.
  for (int i = 0; i < 2; ++i) {
    try {
      if (i == 0)
        ReadMSWordDocument(split, "long.doc", content);
      else
        ReadMSWordFile(Seed("word/word-story-length-overflow-a.doc"), content);
      FAIL() << "read a file whose stories overflow";
    } catch (const EWordFormatError& e) {
      EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    }
  }
}

TEST(WordReader, SttbStringsInAllThreeLayouts) {
  // After the FF FF mark and the count, each string has a 16-bit length and 16-bit characters:
  // length 2 for "hi", then length 1 for "x".
  const std::vector<uint8_t> extended = {0xFF, 0xFF, 2, 0, 0, 0, 2, 0, 'h', 0, 'i', 0, 1, 0, 'x', 0};
  EXPECT_EQ(ReadSttbString(extended, 1, true), "x");
  // Two strings have the indexes 0 and 1; an index past them gives an empty string, not an
  // exception.
  EXPECT_EQ(ReadSttbString(extended, 2, true), "");
  // Without the mark, lengths and characters are single bytes. The second 2 is the size of the
  // extra data after each string, so the reader must step over 9, 9 to reach "bc".
  const std::vector<uint8_t> bytes97 = {2, 0, 2, 0, 1, 'a', 9, 9, 2, 'b', 'c', 9, 9};
  EXPECT_EQ(ReadSttbString(bytes97, 1, true), "bc");
  // The leading 8 is the size of the whole table, itself included. The second string claims 3
  // characters where 2 are left, and comes back empty, not shortened.
  const std::vector<uint8_t> word6 = {8, 0, 2, 'o', 'k', 3, 'y', 'e'};  // the second is cut off
  EXPECT_EQ(ReadSttbString(word6, 0, false), "ok");
  EXPECT_EQ(ReadSttbString(word6, 1, false), "");
}

TEST(WriteReader, ReadsParagraphsCharacterRunsAndFonts) {
  TWordContent content;
  ReadWriteFile(Seed("write/simple.wri"), content);
  EXPECT_EQ(content.FormatNumber, 3);
  EXPECT_EQ(content.TextUtf8(), "Hello Write\nSecond\tline\n\n");
  ASSERT_EQ(content.Fonts.size(), 1u);
  EXPECT_EQ(content.Fonts[0].Name, "Arial");
  EXPECT_EQ(content.Paragraphs[0].Format[psAlignment], 1);
  bool bold = false;
  for (const TWordItem& it : content.Paragraphs[0].Items)
    if (it.Kind == csBold && it.Value == 1 && it.Offset == 0) bold = true;
  EXPECT_TRUE(bold);
  std::vector<uint8_t> damaged = Bytes(Seed("write/simple.wri"));
  damaged[18] = 200;  // the paragraph pages beyond the file
  EXPECT_THROW(ReadWriteDocument(damaged.data(), damaged.size(), "bad.wri", content), EWriteFormatError);
}

TEST(WriteReader, ASizeOfZeroIsNotStored) {
  std::vector<uint8_t> bytes = Bytes(Seed("write/simple.wri"));
  ASSERT_GT(bytes.size(), 275u);
  // The loop patches this byte by its position, so a seed with another layout must stop the test
  // here.
  ASSERT_EQ(bytes[275], 24) << "the size of the first character run (12 pt)";
  for (uint8_t size : {0, 1}) {
    bytes[275] = size;
    TWordContent content;
    ReadWriteDocument(bytes.data(), bytes.size(), "sizes.wri", content);
    for (const TWordItem& it : content.Paragraphs[0].Items) {
      // Content without a size item passes as well: the rule is only that a size below 2 is not
      // stored.
      if (it.Kind == csSize) {
        EXPECT_GE(it.Value, 2) << "size byte " << int(size);
      }
    }
  }
}

// A Word for DOS file (page count 0): the text from the page after the
// header, its running heads filed as the header, which skips the first page.
TEST(WriteReader, RunningHeadsBecomeTheHeaderAndFooter) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus folder absent";
  TWordContent content;
  ReadWriteFile(test::CorpusDir() + "/wri/tika_testMSWriteFile.wri", content);
  const std::string main = content.TextUtf8(1);
  // Searching backwards from position 0 can match only at the start, so this is a "begins with"
  // check.
  EXPECT_EQ(main.rfind("ISO/IEC JTC1/SC18/WG8 N\n", 0), 0u) << main.substr(0, 80);
  EXPECT_EQ(main.find("ALTREGIS"), std::string::npos);
  EXPECT_EQ(content.PartSizes[3], 5);
  ASSERT_EQ(content.Sections.size(), 1u);
  // The slot holds an index into Fields, and -1 where there is no such head. It is checked before
  // the cast, which would turn -1 into a huge index.
  const int32_t header = content.Sections[0].HeaderFields[hfHeader];
  ASSERT_GE(header, 0);
  EXPECT_EQ(content.Fields[static_cast<size_t>(header)].Kind, wfHeaderFooter);
  EXPECT_EQ(content.Sections[0].HeaderFields[hfFooter], -1);
  EXPECT_EQ(content.Sections[0].Props[wsTitlePage], 1) << "the heads are not for the first page";
  std::string heads;
  // The heads follow the main part's paragraphs. The five bars in the expected string match the
  // part size of 5 above.
  for (int32_t p = content.PartSizes[0]; p < static_cast<int32_t>(content.Paragraphs.size()); ++p)
    heads += content.ParagraphUtf8(p) + "|";
  EXPECT_EQ(heads, "\t\t|Document\tDate of|\t\t\t\tTitle\tRequestor|Number\tRequest\t|\t\t|");
  EXPECT_FALSE(content.EndedEarly);
}

// A file cut short keeps the text it holds, in the formats whose pages are
// left, and says it ended early; a whole file does not.
TEST(WriteReader, CutFilesKeepWhatTheyHold) {
  const std::vector<uint8_t> whole = Bytes(Seed("write/simple.wri"));
  ASSERT_EQ(whole.size(), 640u);
  const struct {
    size_t Size;
    const char* Text;
  } cases[] = {
      {640, "Hello Write\nSecond\tline\n\n"},
      {512, "Hello Write\nSecond\tline\n\n"},  // the font table cut off
      {300, "Hello Write\nSecond\tline\n\n"},  // the character and paragraph pages
      {150, "Hello Write\nSecond\tli\n"},       // inside the text
  };
  for (const auto& c : cases) {
    TWordContent content;
    // The same buffer is passed with a smaller size, so the reader must go by the size it is
    // given.
    ReadWriteDocument(whole.data(), c.Size, "cut.wri", content);
    EXPECT_EQ(content.TextUtf8(), c.Text) << c.Size;
    EXPECT_EQ(content.EndedEarly, c.Size < whole.size()) << c.Size;
  }
}
