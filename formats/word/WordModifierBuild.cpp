// Encoders of MS Word property modifiers for the writer.

#include "formats/word/WordModifierTable.h"

#include <algorithm>

#include "document/model/Section.h"

namespace tavelmir {

constexpr uint8_t kSigned = kWordSlotSigned;
constexpr uint8_t kShared = kWordSlotWord6Shared;

// Indexed by slot number, so the order of the entries must follow the slot constants. The top
// three bits of a Word 97 opcode tell readers the operand size, and Size has to agree: 0x4A4F >>
// 13 is 2, a class with two operand bytes.
const TWordSlotOpcode kWordCharOpcodes[kCharSlotCount] = {
    {0x4A4F, 93, 2},           {0x4A43, 99, 2},  {0x0835, 85, 1},           {0x0836, 86, 1},
    {0x0837, 87, 1},           {0x2A53, 87, 1, kShared},                    {0x2A3E, 94, 1},
    {0x6877, 0, 4},            {0x083A, 90, 1},  {0x083B, 91, 1},           {0x0839, 89, 1},
    {0x0838, 88, 1},           {0x0858, 98, 1, kShared},                    {0x0854, 98, 1, kShared},
    {0x2A42, 98, 1},           {0x2A0C, 0, 1},   {0x2A48, 104, 1},          {0x4852, 0, 2},
    {0x8840, 96, 2, kSigned},  {0x4845, 101, 2, kSigned},                   {0x484B, 107, 2},
    {0x486D, 97, 2},
};

// Bullets: Word 97 names the list override, Word 6/95 the list level of the
// paragraph's own numbering.
const TWordSlotOpcode kWordParOpcodes[kParSlotCount] = {
    {0x8411, 19, 2, kSigned}, {0x840F, 17, 2, kSigned}, {0x6412, 20, 4}, {0, 0, 0},
    {0x840E, 16, 2, kSigned}, {0x2403, 5, 1},           {0x2406, 8, 1},  {0x2405, 7, 1},
    {0x2407, 9, 1},           {0x2431, 51, 1},          {0x242A, 44, 1}, {0xA413, 21, 2},
    {0xA414, 22, 2},          {0x4600, 2, 2},           {0xC60D, 15, 0}, {0x460B, 13, 2},
};

// Negative top and bottom margins are exact margins.
const TWordSlotOpcode kWordSectionOpcodes[kWordSectionSlotCount] = {
    {0x301D, 162, 1}, {0xB01F, 164, 2}, {0xB020, 165, 2}, {0xB021, 166, 2}, {0xB022, 167, 2},
    {0x9023, 168, 2, kSigned}, {0x9024, 169, 2, kSigned}, {0xB017, 156, 2}, {0xB018, 157, 2},
    {0x300A, 143, 1}, {0, 153, 1},      {0x500B, 144, 2}, {0x3009, 142, 1}, {0x3005, 138, 1},
    {0x900C, 145, 2}, {0x3019, 158, 1}, {0x300E, 147, 1}, {0x501C, 161, 2}, {0x3011, 150, 1},
};

int WordSlotOfOpcode(const TWordSlotOpcode* table, int count, uint16_t opcode, bool isWord97) {
  // Zero stands for "no opcode" in the tables, so it must not match such an entry. Shared entries
  // are passed over for Word 6/95: opcode 98 stands in three character entries and decodes to the
  // one without the flag, 0x2A42.
  if (opcode == 0) return -1;
  for (int slot = 0; slot < count; ++slot) {
    const TWordSlotOpcode& op = table[slot];
    const bool match = isWord97 ? op.Word97 == opcode : (op.Word6 == opcode && !(op.Flags & kWordSlotWord6Shared));
    if (match) return slot;
  }
  return -1;
}

int32_t DecodeWordSlotValue(const TWordSlotOpcode& op, const uint8_t* operand, int32_t length) {
  // At least one byte is taken, and an empty operand gives 0. A signed value is moved to the top
  // of 32 bits and back to spread its sign: FA FF in a two-byte slot is -6, and so is a lone FA.
  const int32_t n = std::clamp<int32_t>(std::min<int32_t>(op.Size, length), 1, 4);
  uint32_t value = 0;
  for (int32_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(i < length ? operand[i] : 0) << (8 * i);
  if ((op.Flags & kWordSlotSigned) && n < 4) {
    const int shift = 32 - 8 * n;
    return static_cast<int32_t>(value << shift) >> shift;
  }
  return static_cast<int32_t>(value);
}

namespace {

// Second opcodes for the indents and the alignment; BuildParModifiers writes each with the same
// value right after the one from the slot table.
constexpr uint16_t kSprmPDxaLeft180 = 0x8460;
constexpr uint16_t kSprmPDxaLeft80 = 0x845E;
constexpr uint16_t kSprmPDxaRight80 = 0x845D;
constexpr uint16_t kSprmPJc80 = 0x2461;
constexpr uint8_t kSprm6PAnld = 12;

void AppendValue(std::vector<uint8_t>& out, int size, int32_t value) {
  // Shifting the unsigned form gives the two's complement bytes of a negative value: -6 in two
  // bytes is FA FF.
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendSlot(std::vector<uint8_t>& out, bool isWord97, const TWordSlotOpcode& op, int32_t value) {
  AppendWordModifier(out, isWord97, op.Word97, op.Word6, op.Size, value);
}

}  // namespace

void AppendWordModifier(std::vector<uint8_t>& out, bool isWord97, uint16_t word97, uint8_t word6, int size,
                        int32_t value) {
  // The two opcode bytes go out low byte first: 0x4A4F becomes 4F 4A. Callers that pass 0 for one
  // generation's opcode must not ask for that generation.
  if (isWord97) {
    out.push_back(static_cast<uint8_t>(word97));
    out.push_back(static_cast<uint8_t>(word97 >> 8));
  } else {
    out.push_back(word6);
  }
  AppendValue(out, size, value);
}

void BuildCharModifiers(const TCharFormat& format, std::vector<uint8_t>& out, bool isWord97,
                        const TWordCharEncoding& encoding) {
  auto set = [&](int slot) { return format[slot] != kMixed; };
  // For Word 6/95 embossing and engraving go out as colour 15 under opcode 98, which is the text
  // colour's opcode too. The last one written would win on reading, so the colour slot is left out
  // when either is on.
  const bool embossed = (set(csEmboss) && format[csEmboss] == 1) || (set(csEngrave) && format[csEngrave] == 1);
  for (int slot = 0; slot < kCharSlotCount; ++slot) {
    if (!set(slot)) continue;
    const TWordSlotOpcode& op = kWordCharOpcodes[slot];
    int32_t value = format[slot];
    switch (slot) {
      case csFont: {
        const auto* table = encoding.FtcOfFont;
        // Without a table, or for an index outside it, the font number is 0.
        value = table && value >= 0 && value < static_cast<int32_t>(table->size()) ? (*table)[value] : 0;
        AppendSlot(out, isWord97, op, value);
        if (isWord97) AppendWordModifier(out, true, kSprmCRgFtc2, 0, 2, value);
        continue;
      }
      case csUnderline:
        if (!isWord97 && value > 4) value = 1;
        break;
      case csUnderlineColor:
        if (!isWord97) continue;
        // The model keeps a colour index and Word 97 wants the colour itself: 2 becomes 0xFF0000.
        // An index outside 1 to 16 becomes 0xFF000000, which NearestWordColor turns back into 0.
        value = value > 0 && value <= 16 ? static_cast<int32_t>(kWordColorTable[value]) : static_cast<int32_t>(0xFF000000u);
        break;
      case csEmboss:
      case csEngrave:
        if (!isWord97) {
          // Only the value 1 is written; an "off" value must not reach opcode 98, where it would
          // set a colour.
          if (value == 1) AppendWordModifier(out, false, 0, 98, 1, 15);
          continue;
        }
        break;
      case csColor:
        if (!isWord97 && embossed) continue;
        break;
      case csHighlight:
      case csScale:
        if (!isWord97) continue;
        break;
      case csOffset:
        // The file counts in half-points, so 3 is written as 6 and CharSlotValue halves it again.
        // Word 6/95 has a one-byte operand here, not the two bytes of the table's Size.
        value *= 2;
        if (!isWord97) {
          AppendWordModifier(out, false, 0, op.Word6, 1, value);
          continue;
        }
        break;
      case csLanguage:
        AppendSlot(out, isWord97, op, value);
        if (isWord97) AppendWordModifier(out, true, kSprmCRgLid1, 0, 2, value);
        continue;
      default: break;
    }
    // Four-byte operands get a mask of all ones, since shifting a 32-bit 1 by 32 places is
    // undefined.
    AppendSlot(out, isWord97, op, value & (op.Size == 4 ? -1 : (1 << (8 * op.Size)) - 1));
  }
}

void AppendWordTabOperand(std::vector<uint8_t>& out, const TWordTabChange& tabs) {
  // The size byte counts at most 255 bytes: keep as many stops as fit.
  size_t del = std::min<size_t>(tabs.Deletions.size(), 127);
  size_t add = std::min<size_t>(tabs.Additions.size(), (255 - 2 - 2 * del) / 3);
  // Counts both count bytes but not the size byte itself: one deletion and two additions give 2 +
  // 2 + 6 = 10.
  const size_t size = 2 + 2 * del + 3 * add;
  out.push_back(static_cast<uint8_t>(size));
  out.push_back(static_cast<uint8_t>(del));
  for (size_t i = 0; i < del; ++i) AppendValue(out, 2, tabs.Deletions[i]);
  out.push_back(static_cast<uint8_t>(add));
  // The shifts drop kind and leader and spread the sign of the 24-bit position, of which the low
  // two bytes are written.
  for (size_t i = 0; i < add; ++i) AppendValue(out, 2, static_cast<int32_t>(tabs.Additions[i] << 8) >> 8);
  for (size_t i = 0; i < add; ++i) {
    const uint32_t stop = tabs.Additions[i];
    const uint8_t kind = (stop >> 24) & 15;
    const uint8_t leader = (stop >> 28) & 15;
    // Kind goes into bits 0 to 2 and leader into bits 3 to 5, as AddTabFromDescriptor takes them
    // apart: kind 2 with leader 1 gives 0x0A. Values outside the ranges become 0.
    uint8_t tbd = kind >= 1 && kind <= 4 ? kind : 0;
    if (leader >= 1 && leader <= 3) tbd |= static_cast<uint8_t>(leader << 3);
    out.push_back(tbd);
  }
}

void BuildParModifiers(const TParFormat& format, std::vector<uint8_t>& out, bool isWord97,
                       const TWordTabChange* tabs) {
  auto set = [&](int slot) { return format[slot] != kMixed; };
  const bool bullet = set(psBullet) && format[psBullet] != 0;
  // The level has to precede the list number, because the reader looks the level up when it meets
  // the number. Both precede the slots, so that the paragraph's own indents override those of the
  // list level.
  if (isWord97 && bullet) {
    AppendWordModifier(out, true, kSprmPIlvl, 0, 1, 0);
    AppendWordModifier(out, true, kSprmPIlfo, 0, 2, 1);
  }
  for (int slot = 0; slot < psBullet; ++slot) {
    // The reader takes the style from the bytes ahead of the modifier list, and the line multiple
    // travels inside the line spacing operand.
    if (slot == psStyle || slot == psLineMultiple) continue;
    if (slot == psTabTable) {
      if (set(slot) && tabs) {
        if (isWord97) {
          out.push_back(static_cast<uint8_t>(kSprmPChgTabsPapx));
          out.push_back(static_cast<uint8_t>(kSprmPChgTabsPapx >> 8));
        } else {
          out.push_back(kSprm6PChgTabsPapx);
        }
        AppendWordTabOperand(out, *tabs);
      }
      continue;
    }
    if (!set(slot)) continue;
    const TWordSlotOpcode& op = kWordParOpcodes[slot];
    int32_t value = format[slot];
    if (slot == psLineSpacing) {
      const int32_t multiple = set(psLineMultiple) ? format[psLineMultiple] : 0;
      // Spacing fills the low half and the multiple the high half: 240 with multiple 1 is
      // 0x000100F0. Masking keeps a negative spacing from flooding the high half.
      value = (value & 0xFFFF) | (multiple << 16);
      AppendSlot(out, isWord97, op, value);
      continue;
    }
    AppendSlot(out, isWord97, op, value);
    if (!isWord97) continue;
    if (slot == psFirstIndent) AppendWordModifier(out, true, kSprmPDxaLeft180, 0, 2, value);
    if (slot == psLeftIndent) AppendWordModifier(out, true, kSprmPDxaLeft80, 0, 2, value);
    if (slot == psRightIndent) AppendWordModifier(out, true, kSprmPDxaRight80, 0, 2, value);
    if (slot == psAlignment) AppendWordModifier(out, true, kSprmPJc80, 0, 1, value);
  }
  if (!isWord97 && bullet) {
    // One operand byte, as the reader's size table has it for opcode 13, though the slot entry
    // says two; any value but 0 sets the bullet slot there. The indents are repeated after it, and
    // an unset indent becomes an explicit 0.
    AppendWordModifier(out, false, 0, 13, 1, 11);
    AppendWordModifier(out, false, 0, 17, 2, set(psLeftIndent) ? format[psLeftIndent] : 0);
    AppendWordModifier(out, false, 0, 19, 2, set(psFirstIndent) ? format[psFirstIndent] : 0);
    AppendWordModifier(out, false, 0, 51, 1, 0);
    // sprmPAnld as Word writes a bullet: 0xB7 of the Symbol font as the one
    // character before the number, and no number.
    out.push_back(kSprm6PAnld);
    // The size byte counts the 52 bytes after it; the fields not set below stay zero.
    out.push_back(52);
    uint8_t anld[52] = {};
    anld[0] = 23;    // nfc: bullet
    anld[1] = 1;     // cxchTextBefore
    anld[2] = 1;     // cxchTextAfter: the end of the text after it, none
    anld[6] = 1;     // ftc 1 (16 bits from byte 6): the Symbol font
    anld[20] = 0xB7;
    out.insert(out.end(), anld, anld + sizeof anld);
  }
}

void StripFontExactly(TCharFormat& target, const TCharFormat& base) {
  // Kept aside because StripEqualCharFormat can clear a font it takes for equal to the base's,
  // which is put back if the numbers differ.
  const int32_t font = target[csFont];
  StripEqualCharFormat(target, base);
  if (font != base[csFont]) target[csFont] = font;
}

int32_t PageNumberFormatToNfc(uint8_t format) {
  // Formats 1 to 4 map to 5 minus the format, and an unknown one is written like format 1.
  switch (format) {
    case 0: return 0;
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 4;
  }
}

void FillWordSectionFacts(const TSection& section, int32_t previousBreakKind, TWordSectionFacts& facts) {
  const TPageParams& page = section.Page;
  facts.Landscape = page.Orientation != 0;
  facts.PageWidth = page.PageWidth;
  facts.PageHeight = page.PageHeight;
  facts.LeftMargin = page.LeftMargin;
  facts.RightMargin = page.RightMargin;
  facts.TopMargin = page.TopMargin;
  facts.BottomMargin = page.BottomMargin;
  facts.HeaderDistance = page.HeaderDistance;
  facts.FooterDistance = page.FooterDistance;
  facts.TitlePage = page.DifferentFirstPage != 0;
  const TSectionParams& params = section.Params;
  // The clamp bounds the loop over params.Columns below. HeaderBits is not touched here, so it
  // keeps what the caller put there.
  facts.ColumnCount = std::clamp(params.ColumnCount, 1, kMaxColumns);
  facts.BreakKind = previousBreakKind;
  facts.EvenlySpaced = params.EqualWidth;
  facts.ColumnSpacing = params.ColumnSpacing;
  facts.Columns.clear();
  for (int i = 0; i < facts.ColumnCount; ++i) facts.Columns.emplace_back(params.Columns[i].Width, params.Columns[i].Spacing);
  facts.LineBetween = params.LineBetween;
  facts.PageNumberFormat = section.PageNumberFormat;
  facts.FirstPageNumber = section.FirstPageNumber;
}

void BuildSectionModifiers(const TWordSectionFacts& s, std::vector<uint8_t>& out, bool isWord97) {
  // Most values equal to Word's defaults are left out, and those conditions must stay in step with
  // WordSectionDefaults. Page size and margins are written in any case.
  auto put = [&](int slot, int32_t value) { AppendSlot(out, isWord97, kWordSectionOpcodes[slot], value); };
  if (s.Landscape) put(wsOrientation, 2);
  put(wsPageWidth, s.PageWidth);
  put(wsPageHeight, s.PageHeight);
  put(wsLeftMargin, s.LeftMargin);
  put(wsRightMargin, s.RightMargin);
  put(wsTopMargin, s.TopMargin);
  put(wsBottomMargin, s.BottomMargin);
  if (s.HeaderDistance != 720) put(wsHeaderDistance, s.HeaderDistance);
  if (s.FooterDistance != 720) put(wsFooterDistance, s.FooterDistance);
  if (s.TitlePage) put(wsTitlePage, 1);
  if (!isWord97 && s.HeaderBits != 0) put(wsHeaderBits, s.HeaderBits);
  if (s.ColumnCount != 1) put(wsColumnCount, s.ColumnCount - 1);
  // Break kinds 0, 1 and 2 become codes 0, 2 and 3, and other kinds code 4. Code 2 is the default
  // and is not written.
  const int32_t bkc = s.BreakKind == 0 ? 0 : s.BreakKind == 1 ? 2 : s.BreakKind == 2 ? 3 : 4;
  if (bkc != 2) put(wsBreakCode, bkc);
  if (s.ColumnCount > 1) {
    if (s.EvenlySpaced != 1) put(wsEvenlySpaced, s.EvenlySpaced);
    if (s.ColumnSpacing != 720) put(wsColumnSpacing, s.ColumnSpacing);
    for (size_t i = 0; i < s.Columns.size(); ++i) {
      const int32_t index = static_cast<int32_t>(i);
      // The low byte is the column index and the next two are the width: column 1 of width 3000 is
      // written 01 B8 0B. The mask keeps a negative value inside those two bytes.
      AppendWordModifier(out, isWord97, kSprmSDxaColWidth, kSprm6SDxaColWidth, 3,
                         index | ((s.Columns[i].first & 0xFFFF) << 8));
      AppendWordModifier(out, isWord97, kSprmSDxaColSpacing, kSprm6SDxaColSpacing, 3,
                         index | ((s.Columns[i].second & 0xFFFF) << 8));
    }
    if (s.LineBetween != 0) put(wsLineBetween, s.LineBetween);
  }
  put(wsPageNumberFormat, PageNumberFormatToNfc(s.PageNumberFormat));
  // -1 means that numbering runs on from the section before, so neither the restart nor a number
  // is written.
  if (s.FirstPageNumber != -1) {
    put(wsRestartNumbering, 1);
    put(wsFirstPageNumber, s.FirstPageNumber);
  }
}

}  // namespace tavelmir
