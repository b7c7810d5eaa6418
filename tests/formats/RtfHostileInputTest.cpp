/*
 * Reads broken or extreme RTF and checks that a document still comes out, its last main paragraph
 * closed by the mark 0x02. The inputs are built in code, handed to the fixture's Read and then
 * judged by the text of the paragraphs. A text without any brace is refused with EError instead.
 */
#include <gtest/gtest.h>

#include <random>

#include "RtfTestSupport.h"
#include "foundation/Errors.h"

namespace tavelmir::test {
namespace {

class RtfHostileInputTest : public RtfReadFixture {
 protected:
  // GetPartEnd gives the index of the last paragraph itself, not one past it.
  std::string LastMainText() const { return Text(doc->GetPartEnd(tpMain)); }
};

TEST_F(RtfHostileInputTest, DeepNestingEndsInADocument) {
  std::string rtf = "{\\rtf1 top";
  rtf += std::string(100000, '{') + "deep" + std::string(100000, '}') + " end\\par}";
  Read(rtf);
  // The word inside the 100000 groups is dropped, but the text before and after them is kept, so
  // the reader must still match the closing braces to get back to the outer level.
  EXPECT_EQ(Text(0), "top end\x02");
  // Unclosed, and deep inside destinations too.
  std::string open = "{\\rtf1 x{\\field{\\*\\fldinst PAGE}{\\fldrslt " + std::string(200000, '{');
  Read(open);
  EXPECT_EQ(Text(0).rfind("x", 0), 0u) << "the text before the nesting is kept";
  EXPECT_EQ(LastMainText().back(), '\x02') << "the document ends in a paragraph mark";
}

TEST_F(RtfHostileInputTest, TruncatedInputEndsInADocument) {
  const std::string whole =
      "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1;}{\\stylesheet{\\s1 One;}}"
      "{\\header h\\par}{\\footnote n}{\\*\\bkmkstart b}x\\'e9\\u1046?{\\pict\\pngblip 8950}"
      "{\\object{\\*\\objdata 0a}{\\result{\\pict\\emfblip 01}}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}y\\par}";
  // Once the cut lies past the body's first letter, that letter is read
  // (after the footnote's reference mark).
  const size_t firstLetter = whole.find("}x") + 1;
  // Each possible prefix is read, from the empty text to the whole one.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string part = whole.substr(0, cut);
    try {
      Read(part);
      EXPECT_EQ(LastMainText().back(), '\x02') << cut;
      if (cut > firstLetter) {
        EXPECT_NE(Text(0).find('x'), std::string::npos) << cut;
      }
    } catch (const EError&) {
      // Cut 0 is the empty text; from the single brace of cut 1 onwards an error fails the test.
      EXPECT_LT(cut, 1u) << "only a text without any brace is refused";
    }
  }
}

TEST_F(RtfHostileInputTest, RandomBytesAfterTheHeaderEndInADocument) {
  // The fixed seed gives the same 200 inputs on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::string rtf = "{\\rtf1 ";
    const int length = static_cast<int>(random() % 2000);
    for (int i = 0; i < length; ++i) {
      // Bias towards the bytes that matter to the parser.
      static const char kSpecial[] = "{}\\'*0123456789abcdefuxbinpctsl-; \r\n";
      // About half the bytes come from the list, where the minus 1 leaves out the literal's
      // terminating zero; the others may be any byte, zero included.
      rtf += random() % 2 ? kSpecial[random() % (sizeof kSpecial - 1)] : static_cast<char>(random() % 256);
    }
    Read(rtf);
    // A whole document: every paragraph of the main text ends in its mark.
    for (int32_t p = 0; p <= doc->GetPartEnd(tpMain); ++p) {
      const std::string text = Text(p);
      ASSERT_FALSE(text.empty()) << round << " paragraph " << p;
      EXPECT_TRUE(text.back() == '\x02' || text.back() == '\x03' || text.back() == '\x0C')
          << round << " paragraph " << p << " ends in " << static_cast<int>(text.back());
    }
  }
}

TEST_F(RtfHostileInputTest, NoBraceIsAClearError) {
  EXPECT_THROW(Read("plain text"), EError);
}

}  // namespace
}  // namespace tavelmir::test
