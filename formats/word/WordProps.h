#pragma once

#include <array>
#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"

// The MS Word reader's forms of Word's character, paragraph, section and
// picture properties. Every slot uses kMixed as "not set".

namespace tavelmir {

enum TWordCharSlot : int {
  wcSpecial = 22,       // fSpec: the character is a special character
  wcSymbol = 23,        // ftc in the low 16 bits, character in the high 16 bits
  wcObject = 24,        // fObj
  wcData = 25,          // fData
  wcOle2 = 26,          // fOle2
  wcPicture = 27,       // offset of the picture in the data stream, -1 none
  wcObjectLocation = 28,
  wcColorFromCv = 29,   // 1: sprmCCv set the colour, which sprmCIco then leaves
  wcDeleted = 30,       // revision-marked deleted text
  kWordCharSlotCount = 31,
};

enum TWordParSlot : int {
  wpInTable = 16,
  wpRowEnd = 17,
  wpListLevel = 18,
  kWordParSlotCount = 19,
};

enum TWordSectionSlot : int {
  wsOrientation = 0,    // 1 portrait, 2 landscape
  wsPageWidth = 1,
  wsPageHeight = 2,
  wsLeftMargin = 3,
  wsRightMargin = 4,
  wsTopMargin = 5,
  wsBottomMargin = 6,
  wsHeaderDistance = 7,
  wsFooterDistance = 8,
  wsTitlePage = 9,
  wsHeaderBits = 10,    // Word 6 grpfIhdt
  wsColumnCount = 11,
  wsBreakCode = 12,     // bkc
  wsEvenlySpaced = 13,
  wsColumnSpacing = 14,
  wsLineBetween = 15,
  wsPageNumberFormat = 16,  // nfc
  wsFirstPageNumber = 17,
  wsRestartNumbering = 18,
  kWordSectionSlotCount = 19,
};

inline constexpr int kMaxWordColumns = 64;

struct TWordCharProps {
  std::array<int32_t, kWordCharSlotCount> Slots{};
  int32_t& operator[](int i) { return Slots[i]; }
  int32_t operator[](int i) const { return Slots[i]; }
  void FillUnset() { Slots.fill(kMixed); }
  // Defaults of the nine reader slots: 0, the picture location -1.
  void SetReaderDefaults();
};

struct TWordParProps {
  std::array<int32_t, kWordParSlotCount> Slots{};
  int32_t& operator[](int i) { return Slots[i]; }
  int32_t operator[](int i) const { return Slots[i]; }
  void FillUnset() { Slots.fill(kMixed); }
};

struct TWordColumn {
  int32_t Width = kMixed;
  int32_t SpaceAfter = kMixed;
};

struct TWordSectionProps {
  std::array<int32_t, kWordSectionSlotCount> Slots{};
  std::array<TWordColumn, kMaxWordColumns> Columns{};
  int32_t& operator[](int i) { return Slots[i]; }
  int32_t operator[](int i) const { return Slots[i]; }
  void FillUnset();
};

// Horizontal and vertical scale in tenths of a per cent; 0 = not given.
struct TWordPictureScale {
  int32_t X = kMixed;
  int32_t Y = kMixed;
};

// The section defaults the reader fills unset slots with and the writer
// compares against: portrait letter, 1.25" side and 1" top and bottom margins.
const TWordSectionProps& WordSectionDefaults();

// Word colour indexes 1-16 as COLORREF (0x00BBGGRR); index 0 is automatic.
extern const uint32_t kWordColorTable[17];
// The index nearest to a COLORREF by the sum of channel differences (ties to
// the lower index); 0xFF000000 (automatic) gives 0.
int32_t NearestWordColor(uint32_t colorRef);
// Whether Word's underline kind is one the program knows.
bool IsKnownUnderlineKind(int32_t kul);

}  // namespace tavelmir
