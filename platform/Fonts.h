#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavelmir {

// Layout measures in 1/8 pixel at 100 % zoom of a fixed 96-dpi resolution, so
// a font for layout is asked at a height in these units. Widths and metrics
// come from the font's design units without hinting: they do not depend on the
// screen, its resolution or the rasteriser's settings.
inline constexpr int32_t kLayoutUnitsPerInch = 768;

// Character sets as documents name them (RTF \fcharset, Word ftc charsets).
enum TFontCharset : int32_t {
  fcAnsi = 0,
  fcDefault = 1,
  fcSymbol = 2,
  fcMac = 77,
  fcShiftJis = 128,
  fcHangul = 129,
  fcGb2312 = 134,
  fcChineseBig5 = 136,
  fcGreek = 161,
  fcTurkish = 162,
  fcVietnamese = 163,
  fcHebrew = 177,
  fcArabic = 178,
  fcBaltic = 186,
  fcRussian = 204,
  fcThai = 222,
  fcEastEurope = 238,
  fcOem = 255,
};

// The pitch-and-family byte of a font description: pitch in the low two bits,
// family in the high nibble.
inline constexpr int32_t fpDefault = 0, fpFixed = 1, fpVariable = 2;
inline constexpr int32_t ffDontCare = 0, ffRoman = 16, ffSwiss = 32, ffModern = 48, ffScript = 64,
                         ffDecorative = 80;

// Bits of TTextMetric::PitchAndFamily (the metric form, not the description form).
inline constexpr int32_t tmpfVariablePitch = 1, tmpfVector = 2, tmpfTrueType = 4;

// One (family, character set) pair of the installed fonts. A family that
// covers several character sets is reported once for each, the first being
// the one it is chiefly meant for.
struct TFontFaceInfo {
  std::string Name;
  int32_t Charset = fcAnsi;
  int32_t PitchAndFamily = 0;        // description form: pitch | family kind
  int32_t MetricPitchAndFamily = 0;  // metric form: tmpf* bits
};

struct TFontRequest {
  std::string Face;
  int32_t Height = 0;   // device units; negative: the em size, positive: ascent + descent
  int32_t Width = 0;    // average character width in device units; 0 for the natural width
  int32_t Weight = 400;
  bool Italic = false;
  int32_t Charset = fcAnsi;
  // The set the measured bytes are in, when a font is asked for in the
  // default set to find a replacement face; fcDefault: that of Charset.
  int32_t TextCharset = fcDefault;
};

struct TTextMetric {
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  int32_t Weight = 400;
  bool Italic = false;
  int32_t PitchAndFamily = 0;  // metric form
  int32_t Charset = fcAnsi;
};

// Codes are bytes of the font's character set.
struct TKerningPair {
  uint16_t First = 0;
  uint16_t Second = 0;
  int32_t Amount = 0;  // device units
};

// A created font at one size; immutable.
class IPlatformFont {
 public:
  virtual ~IPlatformFont() = default;
  // The face actually obtained, which differs from the face asked for when
  // the system put another in its place.
  virtual std::string FaceName() const = 0;
  // The installed family whose glyphs the font has: what a painter names to
  // draw the very glyphs measured here (for an aliased face its replacement,
  // for an absent one the family put in its place).
  virtual std::string PaintFamily() const { return FaceName(); }
  virtual TTextMetric Metrics() const = 0;
  // Advance widths of the character codes 0..255 in the font's character set.
  virtual void CharWidths(int32_t (&widths)[256]) const = 0;
  // Grouped by first character, ascending by second within a group.
  virtual std::vector<TKerningPair> KerningPairs() const = 0;
};

// What a font is selected into: a drawing surface or a measuring context.
class IFontDevice {
 public:
  virtual ~IFontDevice() = default;
  virtual void SelectFont(const IPlatformFont& font) = 0;
};

class IFontSystem {
 public:
  virtual ~IFontSystem() = default;
  // Every installed (family, character set) pair, in the system's order.
  virtual std::vector<TFontFaceInfo> EnumerateFaces() = 0;
  // Never fails for a face the system lacks: it gives a replacement and says
  // so through FaceName. Raises EError only when no font at all can be had.
  virtual std::unique_ptr<IPlatformFont> CreateFont(const TFontRequest& request) = 0;
};

// The process-wide font system. Start-up installs the real one; tests install
// a fake. Until then the real one is created on first use.
IFontSystem& FontSystem();
void InstallFontSystem(std::unique_ptr<IFontSystem> system);

// The real layer (FreeType and fontconfig), for tools that need it directly.
std::unique_ptr<IFontSystem> CreatePosixFontSystem();

}  // namespace tavelmir
