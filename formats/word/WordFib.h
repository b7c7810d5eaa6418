#pragma once

#include <cstdint>

// Where the FIB of each MS Word generation keeps its story lengths and the
// file position (fc) of each table; the table's length (lcb) follows its fc.
// The reader and the writer share these.

namespace tavelmir {

struct TWordFibLayout {
  int32_t CcpText, CcpFtn, CcpHdd, CcpAtn, CcpEdn;
  int32_t Stshf, PlcffndRef, PlcffndTxt, Plcfsed, Plcfhdd, BteChpx, BtePapx, Sttbfffn;
  int32_t FldMom, FldHdr, FldFtn, SttbfBkmk, PlcfBkf, PlcfBkl, Dop, SttbfAssoc, Clx;
  int32_t PlcfendRef, PlcfendTxt, FldEdn, PlcfLst, PlfLfo;
};

inline constexpr TWordFibLayout kWord6Layout = {0x34,  0x38,  0x3C,  0x44,  0x48,  0x60,  0x68,  0x70,  0x88,
                                                0xB0,  0xB8,  0xC0,  0xD0,  0xD8,  0xE0,  0xE8,  0x100, 0x108,
                                                0x110, 0x150, 0x158, 0x160, 0x1D2, 0x1DA, 0x1E2, -1,    -1};
inline constexpr TWordFibLayout kWord97Layout = {0x4C,  0x50,  0x54,  0x5C,  0x60,  0xA2,  0xAA,  0xB2,  0xCA,
                                                 0xF2,  0xFA,  0x102, 0x112, 0x11A, 0x122, 0x12A, 0x142, 0x14A,
                                                 0x152, 0x192, 0x19A, 0x1A2, 0x20A, 0x212, 0x21A, 0x2E2, 0x2EA};

inline constexpr uint16_t kWord6Ident = 0xA5DC;
inline constexpr uint16_t kWord97Ident = 0xA5EC;

}  // namespace tavelmir
