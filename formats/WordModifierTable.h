#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FormatRecords.h"
#include "formats/WordProps.h"

// The modifiers the MS Word writer emits for each slot of the character,
// paragraph and section records, in both generations of the format, and the
// encoders built on them. The reader decodes the same opcodes
// (formats/WordModifiers.cpp); the round-trip test holds the two together.

namespace tavelmir {

class TSection;

// One slot's modifier: Word 97 opcode, Word 6/95 opcode (0: none) and the
// operand size in bytes (1, 2 or 4).
struct TWordSlotOpcode {
  uint16_t Word97 = 0;
  uint8_t Word6 = 0;
  uint8_t Size = 0;
};

extern const TWordSlotOpcode kWordCharOpcodes[kCharSlotCount];
extern const TWordSlotOpcode kWordParOpcodes[kParSlotCount];
extern const TWordSlotOpcode kWordSectionOpcodes[kWordSectionSlotCount];

// Modifiers of the writer beyond the slot tables.
inline constexpr uint16_t kSprmCRgFtc2 = 0x4A51;
inline constexpr uint16_t kSprmCRgLid1 = 0x4873;
inline constexpr uint16_t kSprmCFSpec = 0x0855;
inline constexpr uint8_t kSprm6CFSpec = 117;
inline constexpr uint16_t kSprmCPicLocation = 0x6A03;
inline constexpr uint8_t kSprm6CPicLocation = 68;
inline constexpr uint16_t kSprmPIlvl = 0x260A;
inline constexpr uint16_t kSprmPIlfo = 0x460B;
inline constexpr uint16_t kSprmPChgTabsPapx = 0xC60D;
inline constexpr uint8_t kSprm6PChgTabsPapx = 15;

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
