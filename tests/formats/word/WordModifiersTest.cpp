// Property modifiers of MS Word files: sizes on real bytes and the decoding
// of every character, paragraph, section and picture modifier.

#include <gtest/gtest.h>

#include <vector>

#include "formats/word/WordModifiers.h"

using namespace tavelmir;

namespace {

// Fonts 0-3 are registered as 10-13; styles are unknown.
class TTestContext : public TWordModifierContext {
 public:
  // Shifting by 10 makes a mapped font differ from the number in the file, so a value passed
  // through unmapped shows up. Outside 0 to 3 it returns false and leaves font alone, and the
  // caller turns to DefaultFont.
  bool FontOfFtc(int32_t ftc, int32_t& font) override {
    if (ftc < 0 || ftc > 3) return false;
    font = ftc + 10;
    return true;
  }
  // Outside the range 10 to 13, so a test can tell the fallback from a mapped font.
  int32_t DefaultFont() override { return 99; }
};

// Applies one list to fresh properties, so a slot that no modifier touches still reads as kMixed.
// The flag chooses between the one-byte codes of Word 6 and the two-byte ones of Word 97.
TWordCharProps Chars(const std::vector<uint8_t>& g, bool word97) {
  TTestContext context;
  TWordCharProps props;
  ApplyCharModifiers(g.data(), static_cast<int32_t>(g.size()), props, word97, context);
  return props;
}

}  // namespace

// The size counts the code itself. In Word 97 the top three bits of the code, read low byte first,
// give the operand's length: 0x4A43 has 2 there, so 2 + 2 = 4. Word 6 looks the length up by
// number, so code 187 gives 13 although only one byte is present.
TEST(WordModifierSize, FixedVariableAndSpecialSizes) {
  struct TCase {
    std::vector<uint8_t> Bytes;
    bool Word97;
    // Two cases stand apart. The 16-bit size of the table definition counts one byte more than
    // follows it, so 5 gives 2 + 5 + 1 = 8. With a tab size of 255 the length comes from the two
    // counts: 4 bytes for each deleted stop and 3 for each added one, besides the fixed bytes.
    int32_t Size;
  } cases[] = {
      {{0x35, 0x08, 0x01}, true, 3},                       // spra 0: toggle
      {{0x43, 0x4A, 0x18, 0x00}, true, 4},                 // spra 2
      {{0x03, 0x6A, 0, 0, 0, 0}, true, 6},                 // spra 3
      {{0x03, 0xF2, 1, 2, 3}, true, 5},                    // spra 7
      {{0x01, 0xCE, 0x04, 1, 2, 3, 4}, true, 7},           // variable: cb + 3
      {{0x08, 0xD6, 0x05, 0x00, 1, 2, 3, 4}, true, 8},     // sprmTDefTable: 16-bit size
      {{0x15, 0xC6, 0xFF, 1, 0, 0, 0, 0, 2}, true, 5 + 4 + 6},  // sprmPChgTabs with cb 255
      {{85, 1}, false, 2},
      {{20, 0, 0, 0, 0}, false, 5},
      {{68, 4, 0, 0, 0, 0}, false, 6},                     // variable: cb + 2
      {{23, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false, 4 + 8 + 3},  // sprmPChgTabs with cb 255
      {{23, 0x05, 0, 1, 0, 0, 0}, false, 7},
      {{190, 0x04, 0x00, 1, 2, 3}, false, 6},              // sprmTDefTable: 16-bit size
      {{187}, false, 13},
      {{60}, false, 1},                                    // not in the table: no operand
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WordModifierSize(c.Bytes.data(), static_cast<int32_t>(c.Bytes.size()), c.Word97), c.Size)
        << "first byte " << int(c.Bytes[0]);
}

TEST(WordModifiers, CharacterModifiersDecodeToModelValues) {
  // A row holds the same modifier in both encodings and the one value both must give. An empty
  // Word 6 list means the row is for Word 97 only.
  struct TCase {
    std::vector<uint8_t> W6, W97;
    int Slot;
    // Toggle values of 128 and 129 pass through as they are, since they depend on the style.
    // Signed operands are widened from their own size: one byte 0xFD and two bytes 0xFFFD are both
    // -3, which gives an offset of -1. A colour index past the 16 known ones, such as 20, becomes
    // 0, automatic.
    int32_t Value;
  } cases[] = {
      {{93, 2, 0}, {0x4F, 0x4A, 2, 0}, csFont, 12},
      {{93, 9, 0}, {0x4F, 0x4A, 9, 0}, csFont, 99},  // beyond the font table
      {{99, 24, 0}, {0x43, 0x4A, 24, 0}, csSize, 24},
      {{85, 129}, {0x35, 0x08, 129}, csBold, 129},
      {{86, 1}, {0x36, 0x08, 1}, csItalic, 1},
      {{87, 128}, {0x37, 0x08, 128}, csStrike, 128},
      {{}, {0x53, 0x2A, 7}, csDoubleStrike, 1},
      {{94, 5}, {0x3E, 0x2A, 5}, csUnderline, 1},    // unknown kind: single
      {{94, 3}, {0x3E, 0x2A, 3}, csUnderline, 3},
      {{}, {0x77, 0x68, 0, 0, 0xFF, 0}, csUnderlineColor, 2},     // pure blue
      {{}, {0x77, 0x68, 0, 0, 0, 0xFF}, csUnderlineColor, 0},     // automatic
      {{}, {0x77, 0x68, 0x70, 0x70, 0x70, 0}, csUnderlineColor, 15},  // nearest: dark grey
      {{90, 1}, {0x3A, 0x08, 1}, csSmallCaps, 1},
      {{91, 1}, {0x3B, 0x08, 1}, csAllCaps, 1},
      {{89, 1}, {0x39, 0x08, 1}, csShadow, 1},
      {{88, 1}, {0x38, 0x08, 1}, csOutline, 1},
      {{}, {0x58, 0x08, 1}, csEmboss, 1},
      {{}, {0x54, 0x08, 1}, csEngrave, 1},
      {{98, 6}, {0x42, 0x2A, 6}, csColor, 6},
      {{98, 20}, {0x42, 0x2A, 20}, csColor, 0},
      {{}, {0x70, 0x68, 0xFF, 0, 0, 0}, csColor, 6},        // sprmCCv: pure red
      {{}, {0x70, 0x68, 0, 0, 0, 0xFF}, csColor, 0},        // automatic
      {{}, {0x0C, 0x2A, 0xE7}, csHighlight, 7},
      {{104, 2}, {0x48, 0x2A, 2}, csVertical, 2},
      {{}, {0x52, 0x48, 150, 0}, csScale, 150},
      {{96, 0xF6, 0xFF}, {0x40, 0x88, 0xF6, 0xFF}, csSpacing, -10},
      {{101, 0xFD}, {0x45, 0x48, 0xFD, 0xFF}, csOffset, -1},  // -3 half-points
      {{107, 24, 0}, {0x4B, 0x48, 24, 0}, csKerning, 24},
      {{97, 0x07, 0x04}, {0x6D, 0x48, 0x07, 0x04}, csLanguage, 1031},
      {{117, 1}, {0x55, 0x08, 1}, wcSpecial, 1},
      {{118, 1}, {0x56, 0x08, 1}, wcObject, 1},
      {{71, 1}, {0x06, 0x08, 1}, wcData, 1},
      {{75, 1}, {0x0A, 0x08, 1}, wcOle2, 1},
      {{68, 4, 0x10, 0, 0, 0}, {0x03, 0x6A, 0x10, 0, 0, 0}, wcPicture, 16},
      {{}, {0x0E, 0x68, 0x20, 0, 0, 0}, wcObjectLocation, 32},
      {{65, 1}, {0x00, 0x08, 1}, wcDeleted, 1},
  };
  for (const TCase& c : cases) {
    if (!c.W6.empty()) {
      EXPECT_EQ(Chars(c.W6, false)[c.Slot], c.Value) << "Word 6 slot " << c.Slot;
    }
    EXPECT_EQ(Chars(c.W97, true)[c.Slot], c.Value) << "Word 97 slot " << c.Slot;
  }
}

// Word writes both the 16-colour index and the exact colour; the exact one
// wins in either order, mapped to the nearest of the 16.
TEST(WordModifiers, TrueColourWinsOverTheColourIndex) {
  const std::vector<uint8_t> ico = {0x42, 0x2A, 7};                    // yellow
  const std::vector<uint8_t> cv = {0x70, 0x68, 0x00, 0x00, 0x80, 0};  // dark blue
  // The same two modifiers in both orders. If the last one simply won, the second list would give
  // 7 and not 9.
  std::vector<uint8_t> first = ico, second = cv;
  first.insert(first.end(), cv.begin(), cv.end());
  second.insert(second.end(), ico.begin(), ico.end());
  EXPECT_EQ(Chars(first, true)[csColor], 9);
  EXPECT_EQ(Chars(second, true)[csColor], 9);
  // Guards against getting the result above by ignoring the index altogether.
  EXPECT_EQ(Chars(ico, true)[csColor], 7) << "the index alone still counts";
}

// Sizes are in half-points, so the accepted range is 2 to 2000. 1 and 2001 lie just outside it,
// and the last two checks take the limits themselves.
TEST(WordModifiers, SizesOutsideOneToAThousandPointsLeaveTheSlot) {
  const int32_t unset = kMixed;  // not set by the modifiers
  for (uint16_t size : {0, 1, 2001, 0xFFFF}) {
    // Operands are stored low byte first: 2001 is 0x07D1 and goes in as D1 07.
    const uint8_t lo = static_cast<uint8_t>(size & 0xFF), hi = static_cast<uint8_t>(size >> 8);
    EXPECT_EQ(Chars({99, lo, hi}, false)[csSize], unset) << "Word 6 size " << size;
    EXPECT_EQ(Chars({0x43, 0x4A, lo, hi}, true)[csSize], unset) << "Word 97 size " << size;
  }
  EXPECT_EQ(Chars({0x43, 0x4A, 2, 0}, true)[csSize], 2);
  EXPECT_EQ(Chars({0x43, 0x4A, 0xD0, 0x07}, true)[csSize], 2000);
}

// One modifier fills three slots. The symbol slot packs the font number of the file into the low
// half and the character into the high half, while csFont gets the mapped font: file font 1 gives
// 11. Word 6 stores the character in one byte and Word 97 in two.
TEST(WordModifiers, SymbolSetsFontCharacterAndSpecialFlag) {
  const TWordCharProps w97 = Chars({0x09, 0x6A, 1, 0, 0x2A, 0xF0}, true);
  // Computed unsigned, because 0xF02A shifted by 16 does not fit a signed 32-bit integer.
  EXPECT_EQ(w97[wcSymbol], static_cast<int32_t>(1u | (0xF02Au << 16)));
  EXPECT_EQ(w97[csFont], 11);
  EXPECT_EQ(w97[wcSpecial], 1);
  const TWordCharProps w6 = Chars({74, 3, 2, 0, 0xB7}, false);
  EXPECT_EQ(w6[wcSymbol], static_cast<int32_t>(2u | (0xB7u << 16)));
  EXPECT_EQ(w6[csFont], 12);
}

TEST(WordModifiers, OddWord97ListLeavesItsLastByteAndCutModifiersOut) {
  // The last byte would start a 16-bit opcode: not read. A size running past
  // the end drops that modifier.
  const TWordCharProps a = Chars({0x35, 0x08, 0x01, 0x36}, true);
  EXPECT_EQ(a[csBold], 1);
  EXPECT_EQ(a[csItalic], kMixed);
  // The size modifier needs four bytes and only three are left, so its slot stays unset.
  const TWordCharProps b = Chars({0x35, 0x08, 0x01, 0x43, 0x4A, 0x18}, true);
  EXPECT_EQ(b[csSize], kMixed);
}

TEST(WordModifiers, ParagraphModifiersDecodeToModelValues) {
  // Line spacing appears twice because its four-byte operand fills two slots, the spacing and the
  // multiple flag. Indents are signed: 0xFF38 is -200.
  struct TCase {
    std::vector<uint8_t> W6, W97;
    int Slot;
    int32_t Value;
  } cases[] = {
      {{19, 0x38, 0xFF}, {0x11, 0x84, 0x38, 0xFF}, psFirstIndent, -200},
      {{17, 0xD0, 0x02}, {0x0F, 0x84, 0xD0, 0x02}, psLeftIndent, 720},
      {{20, 0x68, 0x01, 1, 0}, {0x12, 0x64, 0x68, 0x01, 1, 0}, psLineSpacing, 360},
      {{20, 0x68, 0x01, 1, 0}, {0x12, 0x64, 0x68, 0x01, 1, 0}, psLineMultiple, 1},
      {{16, 0xA0, 0x05}, {0x0E, 0x84, 0xA0, 0x05}, psRightIndent, 1440},
      {{5, 3}, {0x03, 0x24, 3}, psAlignment, 3},
      {{8, 1}, {0x06, 0x24, 1}, psKeepNext, 1},
      {{7, 1}, {0x05, 0x24, 1}, psKeepTogether, 1},
      {{9, 1}, {0x07, 0x24, 1}, psPageBreakBefore, 1},
      {{51, 0}, {0x31, 0x24, 0}, psWidowControl, 0},
      {{44, 1}, {0x2A, 0x24, 1}, psNoHyphenation, 1},
      {{21, 0xF0, 0x00}, {0x13, 0xA4, 0xF0, 0x00}, psSpaceBefore, 240},
      {{22, 0x78, 0x00}, {0x14, 0xA4, 0x78, 0x00}, psSpaceAfter, 120},
      {{13, 10}, {0x0B, 0x46, 2, 0}, psBullet, 1},
      {{24, 1}, {0x16, 0x24, 1}, wpInTable, 1},
      {{25, 1}, {0x17, 0x24, 1}, wpRowEnd, 1},
      {{}, {0x0A, 0x26, 2}, wpListLevel, 2},
  };
  for (const TCase& c : cases) {
    for (bool word97 : {false, true}) {
      const std::vector<uint8_t>& m = word97 ? c.W97 : c.W6;
      if (m.empty()) continue;
      // A paragraph's list starts with a two-byte style number ahead of the first modifier.
      // Without these bytes the modifier's own code would be taken for the style.
      std::vector<uint8_t> g = {0, 0};  // istd 0
      g.insert(g.end(), m.begin(), m.end());
      TTestContext context;
      TWordParProps props;
      TWordParMode mode;
      mode.StyleSheet = true;
      ApplyParModifiers(g.data(), static_cast<int32_t>(g.size()), props, word97, mode, context);
      EXPECT_EQ(props[c.Slot], c.Value) << (word97 ? "Word 97" : "Word 6") << " slot " << c.Slot;
    }
  }
}

// Both calls share one context, because it holds the tab tables and the slot holds only an index
// into them. A table made by the first call is what the second one starts from.
TEST(WordModifiers, TabModifiersAddDeleteAndClear) {
  TTestContext context;
  TWordParMode mode;
  mode.StyleSheet = true;
  // sprmPChgTabsPapx: add stops at 720 (centre, dots) and 1440 (decimal, leader 5 -> 3).
  const std::vector<uint8_t> add = {0, 0, 0x0D, 0xC6, 8, 0, 2, 0xD0, 0x02, 0xA0, 0x05, 0x01 | 0x08, 0x03 | 0x28};
  TWordParProps props;
  ApplyParModifiers(add.data(), static_cast<int32_t>(add.size()), props, true, mode, context);
  ASSERT_NE(props[psTabTable], -1);
  const std::vector<TWordTabStop> stops = context.TabTable(props[psTabTable]);
  ASSERT_EQ(stops.size(), 2u);
  // The descriptor byte has the alignment in its low three bits and the leader in the next three:
  // 0x01 | 0x08 is alignment 1 with leader 1.
  EXPECT_EQ(stops[0], PackWordTabStop(720, 1, 1));
  EXPECT_EQ(stops[1], PackWordTabStop(1440, 3, 3));
  // Word 6 sprmPChgTabs from that table: delete near 730 (tolerance 20) and 1440; nothing left.
  mode.HasBasedOn = true;
  // The stops inherited from the base style are the ones to delete from.
  mode.BasedOnTabTable = props[psTabTable];
  const std::vector<uint8_t> del = {0, 0, 23, 10, 2, 0xDA, 0x02, 0xA0, 0x05, 20, 0, 0, 0, 0};
  // The deleted position 730 is 10 away from the stop at 720, within its tolerance of 20. 1440
  // matches exactly, so its tolerance of 0 is enough.
  TWordParProps cleared;
  ApplyParModifiers(del.data(), static_cast<int32_t>(del.size()), cleared, false, mode, context);
  // When no stop is left the slot says -1, no table, instead of pointing at an empty one.
  EXPECT_EQ(cleared[psTabTable], -1);
}

TEST(WordModifiers, SectionModifiersDecodeToModelValues) {
  // Most values go through unchanged, but the column count is stored as one less than the number
  // of columns, so 2 gives 3. The header bits have a row for Word 6 only.
  struct TCase {
    std::vector<uint8_t> W6, W97;
    int Slot;
    int32_t Value;
  } cases[] = {
      {{162, 2}, {0x1D, 0x30, 2}, wsOrientation, 2},
      {{164, 0xE0, 0x3D}, {0x1F, 0xB0, 0xE0, 0x3D}, wsPageWidth, 15840},
      {{165, 0xD0, 0x2F}, {0x20, 0xB0, 0xD0, 0x2F}, wsPageHeight, 12240},
      {{166, 0xA0, 0x05}, {0x21, 0xB0, 0xA0, 0x05}, wsLeftMargin, 1440},
      {{167, 0xA0, 0x05}, {0x22, 0xB0, 0xA0, 0x05}, wsRightMargin, 1440},
      {{168, 0xD0, 0x02}, {0x23, 0x90, 0xD0, 0x02}, wsTopMargin, 720},
      {{169, 0xD0, 0x02}, {0x24, 0x90, 0xD0, 0x02}, wsBottomMargin, 720},
      {{168, 0x30, 0xFD}, {0x23, 0x90, 0x30, 0xFD}, wsTopMargin, -720},  // "exactly": signed
      {{169, 0x30, 0xFD}, {0x24, 0x90, 0x30, 0xFD}, wsBottomMargin, -720},
      {{156, 0x68, 0x01}, {0x17, 0xB0, 0x68, 0x01}, wsHeaderDistance, 360},
      {{157, 0x68, 0x01}, {0x18, 0xB0, 0x68, 0x01}, wsFooterDistance, 360},
      {{143, 1}, {0x0A, 0x30, 1}, wsTitlePage, 1},
      {{153, 0x15}, {}, wsHeaderBits, 0x15},
      {{144, 2, 0}, {0x0B, 0x50, 2, 0}, wsColumnCount, 3},
      {{142, 0}, {0x09, 0x30, 0}, wsBreakCode, 0},
      {{138, 0}, {0x05, 0x30, 0}, wsEvenlySpaced, 0},
      {{145, 0x68, 0x01}, {0x0C, 0x90, 0x68, 0x01}, wsColumnSpacing, 360},
      {{158, 1}, {0x19, 0x30, 1}, wsLineBetween, 1},
      {{147, 2}, {0x0E, 0x30, 2}, wsPageNumberFormat, 2},
      {{161, 5, 0}, {0x1C, 0x50, 5, 0}, wsFirstPageNumber, 5},
      {{150, 1}, {0x11, 0x30, 1}, wsRestartNumbering, 1},
  };
  for (const TCase& c : cases) {
    for (bool word97 : {false, true}) {
      const std::vector<uint8_t>& m = word97 ? c.W97 : c.W6;
      if (m.empty()) continue;
      TWordSectionProps props;
      // Section lists have no style number in front: the first byte already belongs to a modifier.
      ApplySectionModifiers(m.data(), static_cast<int32_t>(m.size()), props, word97);
      EXPECT_EQ(props[c.Slot], c.Value) << (word97 ? "Word 97" : "Word 6") << " slot " << c.Slot;
    }
  }
  TWordSectionProps columns;
  // Width and spacing come as two modifiers that each name their column first. Both say 1,
  // followed by 0x1F40 = 8000 and 0x02D0 = 720.
  const std::vector<uint8_t> w97 = {0x03, 0xF2, 1, 0x40, 0x1F, 0x04, 0xF2, 1, 0xD0, 0x02};
  ApplySectionModifiers(w97.data(), static_cast<int32_t>(w97.size()), columns, true);
  EXPECT_EQ(columns.Columns[1].Width, 8000);
  EXPECT_EQ(columns.Columns[1].SpaceAfter, 720);
  // The column number comes straight from the file's bytes. No value is checked afterwards; the
  // case is there to run the call with a number past the array.
  const std::vector<uint8_t> w6 = {136, 70, 1, 0};  // column 70: beyond the 64 kept
  ApplySectionModifiers(w6.data(), static_cast<int32_t>(w6.size()), columns, false);
}

// One list mixes kinds, and each modifier has to find its own record: bold goes to the characters,
// alignment to the paragraph and the scale to the picture. The section gets nothing and stays
// unset.
TEST(WordModifiers, PieceModifiersReachEveryRecordAndPictureScale) {
  TTestContext context;
  TWordParProps par;
  TWordCharProps chr;
  TWordSectionProps section;
  TWordPictureScale scale;
  const std::vector<uint8_t> g = {0x35, 0x08, 1, 0x03, 0x24, 2, 0x01, 0xCE, 4, 0xF4, 0x01, 0xE8, 0x03};
  ApplyPieceModifiers(g.data(), static_cast<int32_t>(g.size()), par, chr, section, scale, -1, true, context);
  EXPECT_EQ(chr[csBold], 1);
  EXPECT_EQ(par[psAlignment], 2);
  EXPECT_EQ(scale.X, 500);
  EXPECT_EQ(scale.Y, 1000);
  EXPECT_EQ(section[wsOrientation], kMixed);
  // The same records are used again with the two scales swapped, 0x03E8 = 1000 before 0x01F4 =
  // 500, so the new values must replace the old ones.
  const std::vector<uint8_t> w6 = {120, 4, 0xE8, 0x03, 0xF4, 0x01};
  ApplyPieceModifiers(w6.data(), static_cast<int32_t>(w6.size()), par, chr, section, scale, -1, false, context);
  EXPECT_EQ(scale.X, 1000);
  EXPECT_EQ(scale.Y, 500);
  // Turns a Word 6 number into the Word 97 code of the same modifier: 85 is bold, as in the tables
  // above. 0 means there is no counterpart.
  EXPECT_EQ(WordOpcodeOfIsprm(85), 0x0835);
  EXPECT_EQ(WordOpcodeOfIsprm(3), 0);
}
