/*
 * Checks hex text in both forms RTF uses, bare digit pairs and \'xx escapes. DecodeHexText works
 * in one go and leaves the caller's cursor after the last whole pair, while THexTextDecoder holds
 * an odd digit between calls so that a pair may be split between two pieces of input.
 * DecodeHexEscapes writes its result over its own input. Tables of named cases drive the one-shot
 * decoders, and DecodeInPieces feeds the stateful one.
 */
#include "formats/rtf/HexText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(HexText, EncodesLowerCaseHighNibbleFirst) {
  const std::vector<uint8_t> src = Bytes({0x00, 0x4A, 0xE9, 0xFF});
  // The caller provides the room: two characters a byte, so 8 for these 4 bytes.
  std::string text(8, '?');
  EncodeHexText(src.data(), text.data(), src.size());
  EXPECT_EQ(text, "004ae9ff");

  // An escape takes four characters a byte: backslash, quote and two digits.
  std::string escapes(4, '?');
  EncodeHexEscapes(src.data() + 2, escapes.data(), 1);
  EXPECT_EQ(escapes, "\\'e9");
}

struct DecodeCase {
  const char* name;
  std::string input;
  size_t count;
  std::vector<uint8_t> expected;
  size_t cursorAt;  // offset of the cursor afterwards
};

// ctest lists a case by its name.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class HexTextDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(HexTextDecode, DecodesWholePairsAndLeavesCursor) {
  const DecodeCase& c = GetParam();
  // One byte more than the decoder is told of, so that dest[written] exists even when the room is
  // used up and shows any write past the end.
  std::vector<uint8_t> dest(c.count + 1, 0xCC);
  const char* cursor = c.input.data();
  const size_t written = DecodeHexText(cursor, c.input.data() + c.input.size(), dest.data(), c.count);
  EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + written), c.expected);
  EXPECT_EQ(static_cast<size_t>(cursor - c.input.data()), c.cursorAt);
  EXPECT_EQ(dest[written], 0xCC) << "wrote past the decoded bytes";
}

// White space is skipped even inside a pair, but an odd digit is never taken: "4a5\n}" leaves the
// cursor at 2, before the 5, while "4a \n}" moves it to 4 because no digit is waiting. The names
// at the end become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexTextDecode,
    ::testing::Values(
        DecodeCase{"StopsAtNonDigit", "4a5Bz9", 10, Bytes({0x4A, 0x5B}), 4},
        DecodeCase{"StopsWhenFull", "4a5b6c", 2, Bytes({0x4A, 0x5B}), 4},
        DecodeCase{"SkipsCrLfLines", "4a\r\n5b\r\n", 10, Bytes({0x4A, 0x5B}), 8},
        DecodeCase{"SkipsLfOnlyLines", "4a\n5b\n6c", 10, Bytes({0x4A, 0x5B, 0x6C}), 8},
        DecodeCase{"SkipsBlanksInsideAPair", "4 a\t5\nb", 10, Bytes({0x4A, 0x5B}), 7},
        DecodeCase{"KeepsOddLastDigit", "4a5", 10, Bytes({0x4A}), 2},
        DecodeCase{"KeepsDigitBeforeBrace", "4a5\n}", 10, Bytes({0x4A}), 2},
        DecodeCase{"StopsAtBraceAfterBlank", "4a \n}", 10, Bytes({0x4A}), 4},
        DecodeCase{"EmptyInput", "", 10, Bytes({}), 0},
        DecodeCase{"OnlyWhiteSpace", " \r\n\t", 10, Bytes({}), 4},
        DecodeCase{"NoRoom", "4a", 0, Bytes({}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Decodes text given in pieces of `pieceSize`, as a reader does across fills.
std::vector<uint8_t> DecodeInPieces(const std::string& text, size_t pieceSize, size_t room,
                                    THexTextDecoder& decoder, THexStop& lastStop) {
  std::vector<uint8_t> out;
  const char* p = text.data();
  const char* end = p + text.size();
  lastStop = THexStop::EndOfData;
  int guard = 0;
  // Decode moves p itself; the guard ends the loop should it ever stop doing so.
  while (p < end && ++guard < 10000) {
    const char* pieceEnd = p + std::min(pieceSize, static_cast<size_t>(end - p));
    std::vector<uint8_t> dest(room);
    const THexDecodeResult r = decoder.Decode(p, pieceEnd, dest.data(), dest.size());
    out.insert(out.end(), dest.begin(), dest.begin() + r.Written);
    lastStop = r.Stop;
    // The decoder does not go past such a byte, so calling again would not help. After the other
    // two stops the loop simply continues.
    if (r.Stop == THexStop::OtherByte) break;
  }
  EXPECT_LT(guard, 10000) << "the decoder made no progress";
  return out;
}

TEST(HexTextDecoder, JoinsPairsSplitBetweenPieces) {
  const std::string text = "ffd8\nffe0\r\n0010 4a46\n4946";
  const std::vector<uint8_t> expected = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46});
  // Pieces of one character split every pair, and small rooms force stops in between; the bytes
  // must come out the same in each combination.
  for (size_t piece = 1; piece <= 7; ++piece)
    for (size_t room = 1; room <= 3; ++room) {
      THexTextDecoder decoder;
      THexStop stop;
      EXPECT_EQ(DecodeInPieces(text, piece, room, decoder, stop), expected)
          << "pieces of " << piece << ", room " << room;
      // With room 1 the last pair fills the room and uses up the text at once; the end of the data
      // is then what must be reported.
      EXPECT_EQ(stop, THexStop::EndOfData);
      EXPECT_FALSE(decoder.HasPendingDigit());
    }
}

TEST(HexTextDecoder, OddLastDigitEndsWithoutLooping) {
  THexTextDecoder decoder;
  THexStop stop;
  // The pieces are "4a", "5\n" and "}": the 5 is held over the line break and is still waiting
  // when the brace stops the decoder.
  EXPECT_EQ(DecodeInPieces("4a5\n}", 2, 4, decoder, stop), Bytes({0x4A}));
  EXPECT_EQ(stop, THexStop::OtherByte);
  EXPECT_TRUE(decoder.HasPendingDigit());
  // Otherwise the held 5 would pair with the 4 that comes next.
  decoder.Reset();
  EXPECT_FALSE(decoder.HasPendingDigit());

  // An odd digit at the very end of the data: everything is consumed.
  const std::string text = "4a5";
  const char* p = text.data();
  uint8_t dest[4];
  const THexDecodeResult r = decoder.Decode(p, text.data() + text.size(), dest, 4);
  EXPECT_EQ(r.Written, 1u);
  EXPECT_EQ(r.Stop, THexStop::EndOfData);
  // Unlike DecodeHexText, which leaves an odd digit unread, the decoder takes it and keeps it.
  EXPECT_EQ(p, text.data() + text.size());
  EXPECT_TRUE(decoder.HasPendingDigit());
}

TEST(HexTextDecoder, FullDestinationHoldsNoDigit) {
  THexTextDecoder decoder;
  const std::string text = "4a5b";
  const char* p = text.data();
  uint8_t dest[1];
  const THexDecodeResult r = decoder.Decode(p, text.data() + text.size(), dest, 1);
  EXPECT_EQ(r.Stop, THexStop::DestinationFull);
  // The 5 is left unread, so the next call can start with a whole pair.
  EXPECT_EQ(p - text.data(), 2);
  EXPECT_FALSE(decoder.HasPendingDigit());
}

struct EscapeCase {
  const char* name;
  std::string input;
  std::string decoded;
  size_t consumed;
};

// Must stay in the namespace of EscapeCase, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class HexEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HexEscapes, DecodeInPlace) {
  const EscapeCase& c = GetParam();
  // A copy, because decoding overwrites it. Four characters become one byte, so the writing stays
  // behind the reading.
  std::string buffer = c.input;
  const THexEscapeResult r = DecodeHexEscapes(buffer.data(), buffer.size());
  EXPECT_EQ(buffer.substr(0, r.Written), c.decoded);
  EXPECT_EQ(r.Consumed, c.consumed);
}

// Line breaks count as consumed only when another escape follows: 4 + 2 + 4 + 1 + 4 = 15, but 4
// when the break comes last. An incomplete escape is left whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexEscapes,
    ::testing::Values(EscapeCase{"Run", "\\'e9\\'E8x", "\xE9\xE8", 8},
                      EscapeCase{"LineBreakBetweenEscapes", "\\'e9\r\n\\'e8\n\\'41", "\xE9\xE8" "A", 15},
                      EscapeCase{"TrailingLineBreakNotTaken", "\\'e9\r\n", "\xE9", 4},
                      EscapeCase{"SpaceEndsRun", "\\'e9 \\'e8", "\xE9", 4},
                      EscapeCase{"HalfEscapeAtEnd", "\\'e9\\'4", "\xE9", 4},
                      EscapeCase{"BadSecondDigit", "\\'4z", "", 0},
                      EscapeCase{"NotAnEscape", "\\par", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexText, DigitValues) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('g'), kNotHexDigit);
  // Where char is signed this value is negative, and it must still be refused like any other
  // non-digit.
  EXPECT_EQ(HexDigitValue('\xB0'), kNotHexDigit);
}

}  // namespace
}  // namespace tavelmir
