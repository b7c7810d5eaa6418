#pragma once

#include <cstdint>
#include <vector>

#include "formats/word/WordProps.h"

// Property modifiers (sprms) of MS Word files: their sizes in the two
// generations of the format and their decoding into the reader's property
// records. What a modifier needs from the file (fonts, styles, tab tables,
// lists) comes through TWordModifierContext.

namespace tavelmir {

// Total size of the modifier at p (opcode included), from at most `available`
// bytes; a size byte that lies beyond them counts as 0. Never below 1.
int32_t WordModifierSize(const uint8_t* p, int32_t available, bool isWord97);

// The Word 97 opcode of a single-modifier piece property (prm with bit 0
// clear): the isprm table of the format; 0 for an unknown isprm.
uint16_t WordOpcodeOfIsprm(uint8_t isprm);

// A tab stop: position in bits 0-23, kind in bits 24-27, leader in bits 28-31.
using TWordTabStop = uint32_t;
TWordTabStop PackWordTabStop(int32_t position, uint8_t kind, uint8_t leader);
int32_t WordTabStopPosition(TWordTabStop stop);
inline constexpr int kMaxWordTabStops = 50;

// What the modifiers need from the file being read. The null context knows
// no fonts, styles or lists and keeps tab tables in a list of its own.
class TWordModifierContext {
 public:
  virtual ~TWordModifierContext() = default;
  // Font index registered for a Word font number; none (false) beyond the table.
  virtual bool FontOfFtc(int32_t ftc, int32_t& fontIndex);
  virtual int32_t DefaultFont();
  // Paragraph style with file number istd: its index (0 when unknown) and
  // its full paragraph format.
  virtual int32_t ParagraphStyle(int32_t istd, TParFormat& format);
  // A sprmPIstd outside the style sheet: the paragraph took style `styleIndex`.
  virtual void ParagraphStyleChanged(int32_t styleIndex);
  // The character style with file number istd, its slots over those of its
  // based-on chain, merged into `format`; false when there is no such style
  // (nothing changes).
  virtual bool CharacterStyle(int32_t istd, TCharFormat& format);
  // Registers a sorted tab table; returns its index, -1 for an empty table.
  virtual int32_t RegisterTabTable(const std::vector<TWordTabStop>& stops);
  virtual std::vector<TWordTabStop> TabTable(int32_t index);
  // The paragraph modifiers of list level `level` of list override `ilfo`;
  // false when there is none.
  virtual bool ListLevelModifiers(int32_t ilfo, int32_t level, std::vector<uint8_t>& grpprl);

 private:
  std::vector<std::vector<TWordTabStop>> tables_;
};

// How a paragraph modifier list is read.
struct TWordParMode {
  bool StyleSheet = false;        // decoding a style's UPX
  bool HasBasedOn = false;        // style sheet: the style has a based-on style
  int32_t BasedOnTabTable = -1;   // style sheet: the based-on style's tab table
};

// Each first sets all 31 slots "not set", then applies the modifiers.
void ApplyCharModifiers(const uint8_t* grpprl, int32_t length, TWordCharProps& props, bool isWord97,
                        TWordModifierContext& context);
// grpprl starts with the istd (16 bits, Word 6/95: 8 bits and a pad byte).
void ApplyParModifiers(const uint8_t* grpprl, int32_t length, TWordParProps& props, bool isWord97,
                       const TWordParMode& mode, TWordModifierContext& context);
void ApplySectionModifiers(const uint8_t* grpprl, int32_t length, TWordSectionProps& props, bool isWord97);
// The modifiers of a piece act on all four records; workingTabTable is the
// tab table of the paragraph the piece starts in.
void ApplyPieceModifiers(const uint8_t* grpprl, int32_t length, TWordParProps& par, TWordCharProps& chr,
                         TWordSectionProps& section, TWordPictureScale& scale, int32_t workingTabTable,
                         bool isWord97, TWordModifierContext& context);

}  // namespace tavelmir
