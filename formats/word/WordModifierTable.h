#pragma once

#include <cstdint>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "formats/word/WordProps.h"

// The modifiers of each slot of the character, paragraph and section
// records, in both generations of the format, and the encoders built on
// them. The writer encodes through these tables and the reader
// (formats/word/WordModifiers.cpp) decodes through them, so the two cannot
// disagree on an opcode or an operand.

namespace tavelmir {

class TSection;

// One slot's modifier: Word 97 opcode, Word 6/95 opcode (0: none), the
// operand size in bytes (1, 2 or 4; 0: an operand of its own form) and flags.
struct TWordSlotOpcode {
  uint16_t Word97 = 0;
  uint8_t Word6 = 0;
  uint8_t Size = 0;
  uint8_t Flags = 0;
};

// The operand is a signed number.
inline constexpr uint8_t kWordSlotSigned = 1;
// Word 6/95 has no modifier of its own for the slot: it is written through
// another slot's opcode, which decodes to that other slot.
inline constexpr uint8_t kWordSlotWord6Shared = 2;

extern const TWordSlotOpcode kWordCharOpcodes[kCharSlotCount];
extern const TWordSlotOpcode kWordParOpcodes[kParSlotCount];
extern const TWordSlotOpcode kWordSectionOpcodes[kWordSectionSlotCount];

// Modifiers of the writer beyond the slot tables.
inline constexpr uint16_t kSprmCRgFtc2 = 0x4A51;
inline constexpr uint16_t kSprmCRgLid1 = 0x4873;
inline constexpr uint16_t kSprmCFSpec = 0x0855;
inline constexpr uint16_t kSprmCCv = 0x6870;  // text colour as a COLORREF (Word 2000 on)
inline constexpr uint8_t kSprm6CFSpec = 117;
inline constexpr uint16_t kSprmCPicLocation = 0x6A03;
inline constexpr uint8_t kSprm6CPicLocation = 68;
inline constexpr uint16_t kSprmPIlvl = 0x260A;
inline constexpr uint16_t kSprmPIlfo = 0x460B;
inline constexpr uint16_t kSprmPChgTabsPapx = 0xC60D;
inline constexpr uint8_t kSprm6PChgTabsPapx = 15;
inline constexpr uint16_t kSprmSDxaColWidth = 0xF203;
inline constexpr uint8_t kSprm6SDxaColWidth = 136;
inline constexpr uint16_t kSprmSDxaColSpacing = 0xF204;
inline constexpr uint8_t kSprm6SDxaColSpacing = 137;

// The twins of the two generations among the modifiers outside the slot
// tables: the reader takes a Word 6/95 opcode to its Word 97 twin here.
struct TWordOpcodePair {
  uint16_t Word97 = 0;
  uint8_t Word6 = 0;
};
inline constexpr TWordOpcodePair kWordOtherOpcodes[] = {
    {kSprmCFSpec, kSprm6CFSpec},           // fSpec
    {kSprmCPicLocation, kSprm6CPicLocation},
    {0x6A09, 74},                          // sprmCSymbol
    {0x0856, 118},                         // fObj
    {0x0806, 71},                          // fData
    {0x080A, 75},                          // fOle2
    {0x0800, 65},                          // revision-marked deletion
    {0x4A30, 80},                          // character style
    {0xC615, 23},                          // sprmPChgTabs
    {0x2416, 24},                          // in a table
    {0x2417, 25},                          // row end
    {kSprmSDxaColWidth, kSprm6SDxaColWidth},
    {kSprmSDxaColSpacing, kSprm6SDxaColSpacing},
    {0xCE01, 120},                         // picture scale
};

// The slot of `table` (`count` entries) that modifier `opcode` of the given
// generation sets; -1 when it sets none.
int WordSlotOfOpcode(const TWordSlotOpcode* table, int count, uint16_t opcode, bool isWord97);
// A slot's operand as a number: the slot's size in bytes, or fewer when the
// operand is shorter (Word 6/95 raises in one byte), sign-extended for
// signed slots. Bytes past `length` read as zero.
int32_t DecodeWordSlotValue(const TWordSlotOpcode& op, const uint8_t* operand, int32_t length);

// Appends one modifier: opcode (2 bytes for Word 97, 1 for Word 6/95) and
// a little-endian operand of `size` bytes.
void AppendWordModifier(std::vector<uint8_t>& out, bool isWord97, uint16_t word97, uint8_t word6, int size,
                        int32_t value);

// What the character encoder needs of the file being written.
struct TWordCharEncoding {
  // The Word font number of each font index; fonts outside it get 0.
  const std::vector<int32_t>* FtcOfFont = nullptr;
};

// The tab operand's two halves, worked out by the writer from the tab
// tables involved: positions to delete and stops to add.
struct TWordTabChange {
  std::vector<int32_t> Deletions;
  std::vector<uint32_t> Additions;  // packed stops (position, kind, leader)
};

// Encoders; slots holding kMixed are not written.
void BuildCharModifiers(const TCharFormat& format, std::vector<uint8_t>& out, bool isWord97,
                        const TWordCharEncoding& encoding);
// tabs: the tab operand to write when slot 14 asks for one (null: none).
void BuildParModifiers(const TParFormat& format, std::vector<uint8_t>& out, bool isWord97,
                       const TWordTabChange* tabs);
// The tab operand: size byte, deletions, additions.
void AppendWordTabOperand(std::vector<uint8_t>& out, const TWordTabChange& tabs);

// The facts of a section the section encoder writes.
struct TWordSectionFacts {
  bool Landscape = false;
  int32_t PageWidth = 0, PageHeight = 0;
  int32_t LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
  int32_t HeaderDistance = 720, FooterDistance = 720;
  bool TitlePage = false;
  int32_t HeaderBits = 0;  // Word 6/95
  int32_t ColumnCount = 1;
  int32_t BreakKind = 1;   // of the previous section's break
  int32_t EvenlySpaced = 1;
  int32_t ColumnSpacing = 720;
  std::vector<std::pair<int32_t, int32_t>> Columns;  // width and spacing
  int32_t LineBetween = 0;
  uint8_t PageNumberFormat = 0;
  int32_t FirstPageNumber = -1;
};

void FillWordSectionFacts(const TSection& section, int32_t previousBreakKind, TWordSectionFacts& facts);
void BuildSectionModifiers(const TWordSectionFacts& section, std::vector<uint8_t>& out, bool isWord97);

// StripEqualCharFormat, except that two registrations of one face in
// different character sets count as different fonts: in Word each is a font
// of its own, and 8-bit text takes its code page from it.
void StripFontExactly(TCharFormat& target, const TCharFormat& base);

// Page number format of a section as Word's nfc.
int32_t PageNumberFormatToNfc(uint8_t format);

}  // namespace tavelmir
