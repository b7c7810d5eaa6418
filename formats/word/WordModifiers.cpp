// Decoding of MS Word property modifiers. Operands are read only inside the
// modifier list: a modifier whose operand runs past the list's end is dropped.

#include "formats/word/WordModifiers.h"

#include <algorithm>
#include <cstdlib>

#include "document/layout/RunFontSize.h"
#include "formats/word/WordModifierTable.h"
#include "foundation/Memory.h"

namespace tavelmir {

namespace {

// Word 6/95 operand sizes by opcode; kVar marks a size byte after the opcode.
constexpr uint8_t kVar = 255;

// Sizes leave out the opcode byte. An opcode that no range sets keeps size 0, and WordModifierSize
// then makes the walk step over its one byte.
struct TSizeTable {
  uint8_t Sizes[256] = {};
  constexpr TSizeTable() {
    auto set = [this](int from, int to, uint8_t size) {
      for (int i = from; i <= to; ++i) Sizes[i] = size;
    };
    set(2, 2, 2); set(3, 3, kVar); set(4, 11, 1); set(12, 12, kVar); set(13, 14, 1); set(15, 15, kVar);
    set(16, 19, 2); set(20, 20, 4); set(21, 22, 2); set(23, 23, kVar); set(24, 25, 1); set(26, 28, 2);
    set(29, 29, 1); set(30, 36, 2); set(37, 37, 1); set(38, 43, 2); set(44, 44, 1); set(45, 49, 2);
    set(50, 51, 1); set(65, 67, 1); set(68, 68, kVar); set(69, 69, 2); set(70, 70, 4); set(71, 71, 1);
    set(72, 72, 2); set(73, 73, 3); set(74, 74, kVar); set(75, 75, 1); set(80, 80, 2); set(81, 82, kVar);
    set(85, 92, 1); set(93, 93, 2); set(94, 94, 1); set(95, 95, 3); set(96, 97, 2); set(98, 98, 1);
    set(99, 99, 2); set(100, 102, 1); set(103, 103, kVar); set(104, 104, 1); set(105, 106, kVar);
    set(107, 107, 2); set(108, 108, kVar); set(109, 110, 2); set(117, 119, 1); set(120, 120, kVar);
    set(121, 124, 2); set(131, 132, 2); set(133, 133, kVar); set(136, 137, 3); set(138, 139, 1);
    set(140, 141, 2); set(142, 143, 1); set(144, 145, 2); set(146, 147, 1); set(148, 149, 2);
    set(150, 153, 1); set(154, 157, 2); set(158, 159, 1); set(160, 161, 2); set(162, 162, 1);
    set(164, 171, 2); set(182, 184, 2); set(185, 186, 1); set(187, 187, 12); set(188, 188, kVar);
    set(189, 189, 2); set(190, 191, kVar); set(192, 192, 4); set(193, 193, 5); set(194, 194, 4);
    set(195, 195, 2); set(196, 196, 4); set(197, 198, 2); set(199, 199, 5); set(200, 200, 4);
  }
};
constexpr TSizeTable kWord6Sizes;

// These opcodes break the general size rules: a tab change can be too long for its size byte, and
// a table definition has a two-byte size.
constexpr uint8_t kWord6ChgTabs = 23;
constexpr uint8_t kWord6DefTable = 190;
constexpr uint16_t kChgTabs = 0xC615;
constexpr uint16_t kDefTable = 0xD608;
constexpr uint16_t kDefTable10 = 0xD606;

// Size of sprmPChgTabs when its size byte is 255: counted from its deletions
// and additions. `countAt` is the offset of itbdDelMax.
int32_t ChgTabsSize(const uint8_t* p, int32_t available, int32_t countAt) {
  // A deletion takes four bytes, position and tolerance, and an addition three, position and
  // descriptor. With countAt 3, one deletion and two additions the size is 3 + 1 + 4 + 1 + 6 = 15.
  // A count past the end reads as 0.
  const int32_t del = countAt < available ? p[countAt] : 0;
  const int32_t addAt = countAt + 1 + 4 * del;
  const int32_t add = addAt < available ? p[addAt] : 0;
  return countAt + 1 + 4 * del + 1 + 3 * add;
}

// Bytes of one operand, read as zero past their end (only used for fixed
// fields of operands whose length has been checked).
struct TOperand {
  // Points into the modifier list being walked and owns nothing, so an operand must not outlive
  // that list.
  const uint8_t* P = nullptr;
  int32_t N = 0;
  uint8_t Byte(int32_t i) const { return i >= 0 && i < N ? P[i] : 0; }
  uint16_t Word(int32_t i) const { return static_cast<uint16_t>(Byte(i) | (Byte(i + 1) << 8)); }
  int16_t Short(int32_t i) const { return static_cast<int16_t>(Word(i)); }
  // Put together unsigned, so that a set top bit does not overflow a signed shift.
  int32_t Long(int32_t i) const {
    return static_cast<int32_t>(static_cast<uint32_t>(Word(i)) | (static_cast<uint32_t>(Word(i + 2)) << 16));
  }
};

// Modifiers outside the slot tables are told apart by their Word 97 opcode;
// Word 6/95 opcodes are translated through the shared table of twins, and
// those without a twin get a key above 0xFFFF.
uint32_t KeyOfWord6(uint8_t op) {
  // Opcode 75 becomes 0x080A, which lets one switch serve both generations. Opcode 8 has no twin
  // and becomes 0x10008, which cannot equal a 16-bit Word 97 key.
  for (const TWordOpcodePair& pair : kWordOtherOpcodes)
    if (pair.Word6 == op) return pair.Word97;
  return 0x10000 | op;
}

struct TModifier {
  uint16_t Opcode = 0;  // as written, of the generation being read
  uint32_t Key = 0;     // generation-neutral, for modifiers outside the slot tables
  TOperand Operand;     // after the size byte of variable operands
};

// Walks a modifier list; f(modifier) for every modifier that fits whole.
template <typename F>
void WalkModifiers(const uint8_t* grpprl, int32_t length, bool isWord97, F&& f) {
  if (!grpprl || length <= 0) return;
  // A Word 97 opcode needs two bytes, so a single byte left at the end is not read as one.
  const int32_t last = isWord97 ? length - 1 : length;
  int32_t pos = 0;
  while (pos < last) {
    const uint8_t* p = grpprl + pos;
    const int32_t available = length - pos;
    const int32_t size = WordModifierSize(p, available, isWord97);
    // The walk ends here rather than skipping ahead: once a size runs past the list, there is no
    // known place where a next modifier starts.
    if (size > available) return;
    TModifier m;
    int32_t operandAt;
    if (isWord97) {
      const uint16_t op = ReadWordLE(p);
      m.Opcode = op;
      m.Key = op;
      // The operand starts after the two opcode bytes and the size field: two bytes for a table
      // definition, one for opcodes of class 6, none for the rest.
      if (op == kDefTable || op == kDefTable10) operandAt = 4;
      else operandAt = (op >> 13) == 6 ? 3 : 2;
    } else {
      m.Opcode = p[0];
      m.Key = KeyOfWord6(p[0]);
      if (p[0] == kWord6DefTable) operandAt = 3;
      else operandAt = kWord6Sizes.Sizes[p[0]] == kVar ? 2 : 1;
    }
    // A damaged size can be smaller than the operand's offset. The limits then give an empty
    // operand that still points inside the modifier.
    m.Operand.P = p + std::min(operandAt, size);
    m.Operand.N = std::max(0, size - operandAt);
    f(m);
    pos += size;
  }
}

bool IsSet(int32_t v) { return v != kMixed; }

// The slot a modifier sets in `table` and its operand as a number; -1 when
// it sets none.
template <int N>
int SlotOf(const TWordSlotOpcode (&table)[N], const TModifier& m, bool isWord97, int32_t& value) {
  // The table's length comes from its type, so it cannot disagree with the table. `value` is left
  // alone when no slot matches.
  const int slot = WordSlotOfOpcode(table, N, m.Opcode, isWord97);
  if (slot >= 0) value = DecodeWordSlotValue(table[slot], m.Operand.P, m.Operand.N);
  return slot;
}

// ---- characters ----

// A character slot's value as the model keeps it; false leaves the slot.
bool CharSlotValue(int slot, int32_t raw, TWordModifierContext& context, int32_t& value) {
  // Undoes what BuildCharModifiers does to a value and brings foreign values into the model's
  // range. A size that cannot be stored returns false, so an earlier size stands.
  value = raw;
  switch (slot) {
    case csFont: {
      int32_t font;
      value = context.FontOfFtc(raw, font) ? font : context.DefaultFont();
      return true;
    }
    case csSize: return IsStorableRunSize(raw);
    case csDoubleStrike: value = raw != 0 ? 1 : 0; return true;
    // An underline kind the model does not know is kept as kind 1 rather than lost.
    case csUnderline: value = IsKnownUnderlineKind(raw) ? raw : 1; return true;
    case csUnderlineColor: value = NearestWordColor(static_cast<uint32_t>(raw)); return true;
    case csColor: value = raw > 16 ? 0 : raw; return true;
    case csHighlight: value = raw & 0x1F; return true;
    // The division rounds towards zero: 5 gives 2 and -5 gives -2.
    case csOffset: value = raw / 2; return true;  // half-points
    default: return true;
  }
}

void ApplyCharModifier(const TModifier& m, TWordCharProps& props, bool isWord97, TWordModifierContext& context) {
  int32_t raw = 0;
  const int slot = SlotOf(kWordCharOpcodes, m, isWord97, raw);
  // The 24-bit colour is the exact one; the 16-colour index is kept for older readers.
  if (slot == csColor && props[wcColorFromCv] == 1) return;
  // Returns even when the value was refused, so that a slot modifier does not go on to the switch
  // by key.
  if (slot >= 0) {
    int32_t value;
    if (CharSlotValue(slot, raw, context, value)) props[slot] = value;
    return;
  }
  const TOperand& o = m.Operand;
  switch (m.Key) {
    case kSprmCFSpec: props[wcSpecial] = o.Byte(0); break;
    case 0x6A09: {
      // The font number goes into the low half and the character into the high half: font 3 with
      // character 0xF0B7 gives 0xF0B70003. Word 6/95 has a one-byte character. An unknown font
      // leaves the font slot as it is.
      const int32_t ftc = o.Word(0);
      const int32_t ch = isWord97 ? o.Word(2) : o.Byte(2);
      props[wcSymbol] = static_cast<int32_t>(static_cast<uint32_t>(ftc) | (static_cast<uint32_t>(ch) << 16));
      int32_t font;
      if (context.FontOfFtc(ftc, font)) props[csFont] = font;
      props[wcSpecial] = 1;
      break;
    }
    case 0x0856: props[wcObject] = o.Byte(0); break;
    case 0x0806: props[wcData] = o.Byte(0); break;
    case 0x080A: props[wcOle2] = o.Byte(0); break;
    case kSprmCPicLocation:
      props[wcPicture] = o.Long(0);
      props[wcSpecial] = 1;
      break;
    case 0x680E: props[wcObjectLocation] = o.Long(0); break;
    case 0x0800: props[wcDeleted] = o.Byte(0); break;
    case kSprmCCv:
      if (!isWord97) break;
      // The colour is kept as the nearest index. The mark set next makes the check at the top drop
      // a colour index that comes later, so the order of the two in the list does not matter.
      props[csColor] = NearestWordColor(static_cast<uint32_t>(o.Long(0)));
      props[wcColorFromCv] = 1;
      break;
    case 0x4A30: {
      // Only slots that the style sets are copied over, so earlier modifiers survive where it is
      // silent and later ones override it. An unknown style changes nothing.
      TCharFormat style = MixedCharFormat();
      if (!context.CharacterStyle(o.Word(0), style)) break;
      for (int i = 0; i < kCharSlotCount; ++i)
        if (IsSet(style[i])) props[i] = style[i];
      break;
    }
    default: break;
  }
}

// ---- paragraphs ----

struct TParState {
  // Not owned: it points at a mode record of the caller that must live through the walk.
  const TWordParMode* Mode = nullptr;
  int32_t BaseTabTable = -1;              // what sprmPChgTabsPapx starts from
  std::vector<TWordTabStop> Working;      // the table being changed
  bool AllowLists = true;
};

// Moving bit 23 to the sign position and back spreads it: 0xFFFFF0 becomes -16.
int32_t SignExtend24(uint32_t v) { return static_cast<int32_t>(v << 8) >> 8; }

void AddTabFromDescriptor(std::vector<TWordTabStop>& table, int32_t position, uint8_t tbd) {
  // The low three bits are the kind and the next three the leader, so 0x0A is kind 2 with leader
  // 1. Unknown kinds become 0 and leaders above 3 become 3.
  const uint8_t jc = tbd & 7;
  const uint8_t kind = jc >= 1 && jc <= 4 ? jc : 0;
  const uint8_t tlc = (tbd >> 3) & 7;
  const uint8_t leader = tlc >= 3 ? 3 : tlc;
  const TWordTabStop stop = PackWordTabStop(position, kind, leader);
  // A full table drops further stops. Only a stop equal in position, kind and leader counts as a
  // duplicate, so stops that differ in kind can share a position.
  if (static_cast<int>(table.size()) >= kMaxWordTabStops) return;
  if (std::find(table.begin(), table.end(), stop) != table.end()) return;
  table.push_back(stop);
}

void DeleteTabAt(std::vector<TWordTabStop>& table, int32_t position, int32_t tolerance) {
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](TWordTabStop s) {
                               // With position 720 and tolerance 25, stops from 695 to 745 go;
                               // tolerance 0 removes exact matches only.
                               return std::abs(WordTabStopPosition(s) - position) <= tolerance;
                             }),
              table.end());
}

// Both tab modifiers: deletions (with tolerances for sprmPChgTabs), then additions.
void ApplyTabs(const TOperand& o, bool withTolerances, TParState& state, TWordParProps& props,
               TWordModifierContext& context) {
  // The form without tolerances starts afresh from the style's table, while the one with them goes
  // on from what earlier modifiers left in Working.
  if (!withTolerances) state.Working = context.TabTable(state.BaseTabTable);
  int32_t at = 0;
  const int32_t del = o.Byte(at++);
  const int32_t delAt = at;
  at += 2 * del;
  const int32_t tolAt = at;
  if (withTolerances) at += 2 * del;
  const int32_t add = o.Byte(at++);
  const int32_t addAt = at;
  const int32_t tbdAt = addAt + 2 * add;
  // Checked before the first deletion, so that damaged counts leave the paragraph's registered
  // table as it was. The reads above are harmless, since TOperand gives 0 past its end.
  if (tbdAt + add > o.N) return;  // counts beyond the operand: a damaged modifier
  for (int32_t i = 0; i < del; ++i)
    DeleteTabAt(state.Working, o.Short(delAt + 2 * i), withTolerances ? std::abs(o.Short(tolAt + 2 * i)) : 0);
  for (int32_t i = 0; i < add; ++i) AddTabFromDescriptor(state.Working, o.Short(addAt + 2 * i), o.Byte(tbdAt + i));
  // Sorted so that the same stops, added in a different order, can register as the same table.
  std::sort(state.Working.begin(), state.Working.end(),
            [](TWordTabStop a, TWordTabStop b) { return WordTabStopPosition(a) < WordTabStopPosition(b); });
  props[psTabTable] = context.RegisterTabTable(state.Working);
}

void ApplyParModifierList(const uint8_t* grpprl, int32_t length, TWordParProps& props, bool isWord97,
                          TParState& state, TWordModifierContext& context);

void ApplyParModifier(const TModifier& m, TWordParProps& props, bool isWord97, TParState& state,
                      TWordModifierContext& context) {
  const TOperand& o = m.Operand;
  int32_t value = 0;
  // The slot tables are tried first; a modifier they do not hold falls through to the switch by
  // key.
  const int slot = SlotOf(kWordParOpcodes, m, isWord97, value);
  switch (slot) {
    case -1: break;
    case psLineSpacing:
      // The low half is signed and the high half is not: 0x000100F0 gives spacing 240 and multiple
      // 1.
      props[psLineSpacing] = static_cast<int16_t>(value & 0xFFFF);
      props[psLineMultiple] = (value >> 16) & 0xFFFF;
      return;
    case psStyle: {
      // While the style sheet itself is read, other styles may not be looked up yet, so just the
      // number is stored.
      if (state.Mode->StyleSheet) {
        props[psStyle] = value;
        return;
      }
      TParFormat style = MixedParFormat();
      const int32_t index = context.ParagraphStyle(value, style);
      // The new style replaces the other slots, unset ones included, so paragraph modifiers ahead
      // of it in the list lose their effect. The bullet is spared.
      for (int i = 0; i < kParSlotCount; ++i)
        if (i != psBullet) props[i] = style[i];
      props[psStyle] = index;
      // Later tab changes must start from the new style's stops, not from those of the style
      // before.
      state.BaseTabTable = IsSet(style[psTabTable]) ? style[psTabTable] : -1;
      state.Working = context.TabTable(state.BaseTabTable);
      context.ParagraphStyleChanged(index);
      return;
    }
    case psTabTable: ApplyTabs(o, false, state, props, context); return;
    case psBullet: {
      // Word 6/95: the level of the paragraph's own numbering; Word 97: the list override.
      props[psBullet] = value != 0 ? 1 : 0;
      if (!isWord97 || !state.AllowLists || value == 0) return;
      std::vector<uint8_t> level;
      // The level must have come earlier in the list, or level 0 is used. This is why the writer
      // puts kSprmPIlvl first.
      const int32_t ilvl = IsSet(props[wpListLevel]) ? props[wpListLevel] : 0;
      if (!context.ListLevelModifiers(value, ilvl, level)) return;
      // The level's modifiers are gathered in a scratch record, so that only slots they set reach
      // the paragraph. Its tab table is left out, and the paragraph keeps its own.
      TWordParProps scratch;
      scratch.FillUnset();
      TParState inner;
      inner.Mode = state.Mode;
      inner.BaseTabTable = state.BaseTabTable;
      inner.AllowLists = false;  // a level's own list modifier must not recurse
      ApplyParModifierList(level.data(), static_cast<int32_t>(level.size()), scratch, isWord97, inner, context);
      for (int i = 0; i < kParSlotCount; ++i)
        if (i != psTabTable && IsSet(scratch[i])) props[i] = scratch[i];
      return;
    }
    default: props[slot] = value; return;
  }
  switch (m.Key) {
    case 0xC615: ApplyTabs(o, true, state, props, context); break;
    case 0x2416: props[wpInTable] = o.Byte(0); break;
    case 0x2417: props[wpRowEnd] = o.Byte(0); break;
    case kSprmPIlvl: props[wpListLevel] = o.Byte(0); break;
    default: break;
  }
}

void ApplyParModifierList(const uint8_t* grpprl, int32_t length, TWordParProps& props, bool isWord97,
                          TParState& state, TWordModifierContext& context) {
  // ApplyParModifier calls back into this function for a list level; AllowLists stops that after
  // one step.
  WalkModifiers(grpprl, length, isWord97,
                [&](const TModifier& m) { ApplyParModifier(m, props, isWord97, state, context); });
}

// ---- sections and pictures ----

void ApplySectionModifier(const TModifier& m, TWordSectionProps& props, bool isWord97) {
  int32_t value = 0;
  const int slot = SlotOf(kWordSectionOpcodes, m, isWord97, value);
  if (slot >= 0) {
    // The file stores the number of columns less one, as BuildSectionModifiers writes it: 2 stands
    // for three columns.
    props[slot] = slot == wsColumnCount ? value + 1 : value;
    return;
  }
  const TOperand& o = m.Operand;
  switch (m.Key) {
    case kSprmSDxaColWidth:
      // The first byte is the column index and the next two the width: 01 B8 0B sets column 1 to
      // 3000. An index past the array is ignored.
      if (o.Byte(0) < kMaxWordColumns) props.Columns[o.Byte(0)].Width = o.Word(1);
      break;
    case kSprmSDxaColSpacing:
      if (o.Byte(0) < kMaxWordColumns) props.Columns[o.Byte(0)].SpaceAfter = o.Word(1);
      break;
    default: break;
  }
}

void ApplyPictureModifier(const TModifier& m, TWordPictureScale& scale) {
  // Both factors are needed, so an operand under four bytes leaves the scale as it was.
  if (m.Key != 0xCE01 || m.Operand.N < 4) return;
  scale.X = m.Operand.Word(0);
  scale.Y = m.Operand.Word(2);
}

}  // namespace

// ---- sizes ----

int32_t WordModifierSize(const uint8_t* p, int32_t available, bool isWord97) {
  // The size returned covers opcode, size field and operand. With too few bytes for an opcode it
  // is larger than `available`, which makes WalkModifiers stop.
  if (available <= 0) return 1;
  auto byteAt = [&](int32_t i) -> int32_t { return i < available ? p[i] : 0; };
  if (isWord97) {
    if (available < 2) return 2;
    const uint16_t op = ReadWordLE(p);
    // The two-byte count is one more than the bytes that follow it: a count of 10 means 2 + 2 + 9
    // = 13 bytes.
    if (op == kDefTable || op == kDefTable10) return (byteAt(2) | (byteAt(3) << 8)) + 3;
    // Has to come before the switch, which would take the 255 for a real length.
    if (op == kChgTabs && byteAt(2) == 255) return ChgTabsSize(p, available, 3);
    // The top three bits give the operand's size class: 0x4A4F is class 2, two opcode bytes and
    // two operand bytes. The default case is class 6, whose size byte follows the opcode.
    switch (op >> 13) {
      case 0: case 1: return 3;
      case 2: case 4: case 5: return 4;
      case 3: return 6;
      case 7: return 5;
      default: return byteAt(2) + 3;
    }
  }
  const uint8_t op = p[0];
  if (op == kWord6ChgTabs && byteAt(1) == 255) return ChgTabsSize(p, available, 2);
  // Counted as for Word 97, but with an opcode one byte shorter.
  if (op == kWord6DefTable) return (byteAt(1) | (byteAt(2) << 8)) + 2;
  const uint8_t size = kWord6Sizes.Sizes[op];
  if (size == kVar) return byteAt(1) + 2;
  return size + 1;
}

uint16_t WordOpcodeOfIsprm(uint8_t isprm) {
  static const struct {
    uint8_t Isprm;
    uint16_t Opcode;
  } kTable[] = {{4, 0x2602},   {5, 0x2403},   {6, 0x2404},   {7, 0x2405},   {8, 0x2406},   {9, 0x2407},
                {10, 0x2408},  {11, 0x2409},  {12, 0x260A},  {14, 0x240C},  {24, 0x2416},  {25, 0x2417},
                {29, 0x261B},  {37, 0x2423},  {44, 0x242A},  {50, 0x2430},  {51, 0x2431},  {53, 0x2433},
                {54, 0x2434},  {55, 0x2435},  {56, 0x2436},  {57, 0x2437},  {58, 0x2438},  {61, 0x243B},
                {66, 0x0801},  {67, 0x0802},  {71, 0x0806},  {75, 0x080A},  {77, 0x2A0C},  {78, 0x0858},
                {79, 0x2859},  {83, 0x2A33},  {85, 0x0835},  {86, 0x0836},  {87, 0x0837},  {88, 0x0838},
                {89, 0x0839},  {90, 0x083A},  {91, 0x083B},  {92, 0x083C},  {94, 0x2A3E},  {98, 0x2A42},
                {100, 0x2A44}, {102, 0x2A46}, {104, 0x2A48}, {114, 0x2A53}, {115, 0x0854}, {116, 0x0855},
                {117, 0x0856}, {118, 0x2E00}, {119, 0x2640}, {127, 0xC08B}};
  // Returns 0 for a number not in the table, which WordSlotOfOpcode takes as no modifier.
  for (const auto& e : kTable)
    if (e.Isprm == isprm) return e.Opcode;
  return 0;
}

TWordTabStop PackWordTabStop(int32_t position, uint8_t kind, uint8_t leader) {
  // Position in bits 0 to 23, kind in 24 to 27, leader in 28 to 31: 1440 with kind 2 and leader 1
  // is 0x120005A0. A negative position is cut to 24 bits, and WordTabStopPosition restores its
  // sign.
  return (static_cast<uint32_t>(position) & 0xFFFFFF) | (static_cast<uint32_t>(kind & 15) << 24) |
         (static_cast<uint32_t>(leader & 15) << 28);
}

int32_t WordTabStopPosition(TWordTabStop stop) { return SignExtend24(stop & 0xFFFFFF); }

// ---- the null context ----

bool TWordModifierContext::FontOfFtc(int32_t, int32_t&) { return false; }
int32_t TWordModifierContext::DefaultFont() { return 0; }
int32_t TWordModifierContext::ParagraphStyle(int32_t, TParFormat& format) {
  format = MixedParFormat();
  return 0;
}
void TWordModifierContext::ParagraphStyleChanged(int32_t) {}
bool TWordModifierContext::CharacterStyle(int32_t, TCharFormat&) { return false; }
int32_t TWordModifierContext::RegisterTabTable(const std::vector<TWordTabStop>& stops) {
  // No stops is index -1, for which TabTable returns an empty list again. Equal tables share an
  // index, and since tables are only appended, an index stays valid.
  if (stops.empty()) return -1;
  for (size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i] == stops) return static_cast<int32_t>(i);
  tables_.push_back(stops);
  return static_cast<int32_t>(tables_.size() - 1);
}
std::vector<TWordTabStop> TWordModifierContext::TabTable(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(tables_.size())) return {};
  // Returned by value, so ApplyTabs can change its working copy without touching the registered
  // table.
  return tables_[index];
}
bool TWordModifierContext::ListLevelModifiers(int32_t, int32_t, std::vector<uint8_t>&) { return false; }

// ---- the appliers ----

void ApplyCharModifiers(const uint8_t* grpprl, int32_t length, TWordCharProps& props, bool isWord97,
                        TWordModifierContext& context) {
  // Cleared first, so that afterwards the record holds only what this list sets.
  props.FillUnset();
  WalkModifiers(grpprl, length, isWord97,
                [&](const TModifier& m) { ApplyCharModifier(m, props, isWord97, context); });
}

void ApplyParModifiers(const uint8_t* grpprl, int32_t length, TWordParProps& props, bool isWord97,
                       const TWordParMode& mode, TWordModifierContext& context) {
  props[wpInTable] = props[wpRowEnd] = props[wpListLevel] = kMixed;
  // The style number stands ahead of the modifiers, in two bytes for Word 97 and one for Word
  // 6/95. The list starts at the third byte for both.
  const int32_t istd = length >= 2 ? (isWord97 ? ReadWordLE(grpprl) : grpprl[0]) : (length == 1 ? grpprl[0] : 0);
  TParState state;
  state.Mode = &mode;
  if (mode.StyleSheet) {
    for (int i = 0; i < kParSlotCount; ++i) props[i] = kMixed;
    if (mode.HasBasedOn) {
      // A derived style starts from its parent's stops, so that its tab changes edit them. A style
      // without a parent starts with widow control on, which a modifier can still turn off.
      props[psTabTable] = mode.BasedOnTabTable;
      state.BaseTabTable = mode.BasedOnTabTable;
    } else {
      props[psWidowControl] = 1;
    }
  } else {
    TParFormat style = MixedParFormat();
    const int32_t index = context.ParagraphStyle(istd, style);
    // The whole style is laid down first, unset slots included, and the paragraph's own modifiers
    // then override it.
    for (int i = 0; i < kParSlotCount; ++i) props[i] = style[i];
    props[psStyle] = index;
    state.BaseTabTable = IsSet(style[psTabTable]) ? style[psTabTable] : -1;
  }
  state.Working = context.TabTable(IsSet(props[psTabTable]) ? props[psTabTable] : -1);
  if (length > 2) ApplyParModifierList(grpprl + 2, length - 2, props, isWord97, state, context);
}

void ApplySectionModifiers(const uint8_t* grpprl, int32_t length, TWordSectionProps& props, bool isWord97) {
  props.FillUnset();
  WalkModifiers(grpprl, length, isWord97, [&](const TModifier& m) { ApplySectionModifier(m, props, isWord97); });
}

void ApplyPieceModifiers(const uint8_t* grpprl, int32_t length, TWordParProps& par, TWordCharProps& chr,
                         TWordSectionProps& section, TWordPictureScale& scale, int32_t workingTabTable,
                         bool isWord97, TWordModifierContext& context) {
  par.FillUnset();
  chr.FillUnset();
  section.FillUnset();
  scale = TWordPictureScale{};
  // Both records are local and outlive the walk, which `state.Mode` relies on.
  TWordParMode mode;
  TParState state;
  state.Mode = &mode;
  state.BaseTabTable = workingTabTable;
  state.Working = context.TabTable(workingTabTable);
  // A piece's list can mix modifiers of all kinds, so each is offered to all four appliers, and
  // those that do not know it leave their record alone.
  WalkModifiers(grpprl, length, isWord97, [&](const TModifier& m) {
    ApplyParModifier(m, par, isWord97, state, context);
    ApplyCharModifier(m, chr, isWord97, context);
    ApplySectionModifier(m, section, isWord97);
    ApplyPictureModifier(m, scale);
  });
}

// ---- records ----

void TWordCharProps::SetReaderDefaults() {
  // The slots after the format's own start at 0, but the picture location gets -1, because 0 could
  // be a real location.
  for (int i = kCharSlotCount; i < kWordCharSlotCount; ++i) Slots[i] = 0;
  Slots[wcPicture] = -1;
}

void TWordSectionProps::FillUnset() {
  Slots.fill(kMixed);
  Columns.fill(TWordColumn{});
}

const TWordSectionProps& WordSectionDefaults() {
  // Built once, on the first call, and shared by reference from then on.
  static const TWordSectionProps defaults = [] {
    TWordSectionProps d;
    d.FillUnset();
    // In slot order. Lengths are in twips: 12240 by 15840 is 8.5 by 11 inches.
    // BuildSectionModifiers leaves out header and footer distance 720 and break code 2, so a
    // change here has to be made there too.
    const int32_t values[kWordSectionSlotCount] = {1, 12240, 15840, 1800, 1800, 1440, 1440, 720, 720, 0,
                                                   0, 0,     2,     1,    720,  0,    0,    1,   0};
    for (int i = 0; i < kWordSectionSlotCount; ++i) d[i] = values[i];
    return d;
  }();
  return defaults;
}

// Colours have blue in the high byte and red in the low one, so entry 2 is blue. Entry 0 stands
// for no set colour, and NearestWordColor does not compare against it.
const uint32_t kWordColorTable[17] = {0,        0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                      0x0000FF, 0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                      0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

int32_t NearestWordColor(uint32_t colorRef) {
  // The automatic colour, which the writer produces for index 0.
  if (colorRef == 0xFF000000u) return 0;
  int32_t best = 1;
  int32_t bestDistance = 0x7FFFFFFF;
  for (int32_t i = 1; i <= 16; ++i) {
    int32_t d = 0;
    for (int shift = 0; shift < 24; shift += 8)
      d += std::abs(static_cast<int32_t>((colorRef >> shift) & 0xFF) -
                    static_cast<int32_t>((kWordColorTable[i] >> shift) & 0xFF));
    // The distance is the sum of the three channel differences: 0x0000F0 is 15 away from entry 6
    // and 112 from entry 13, so it gives 6. On a tie the lower index stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

bool IsKnownUnderlineKind(int32_t kul) {
  // CharSlotValue replaces kinds outside this list, such as 5, with 1.
  static const int32_t kKnown[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};
  return std::find(std::begin(kKnown), std::end(kKnown), kul) != std::end(kKnown);
}

}  // namespace tavelmir
