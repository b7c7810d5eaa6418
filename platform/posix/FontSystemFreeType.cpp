/*
 * Finds installed fonts through Fontconfig and measures them through FreeType, answering as
 * Windows would in names, character sets and text metrics. The font system loads the
 * configuration, adds the program's alias rules and then builds the font list, which both
 * enumeration and font creation query. Either way a chosen file is opened by OpenFace and cached
 * in TState, and its TFaceData, in design units, is shared by the fonts made from it. A
 * TFreeTypeFont adds the scales and a table of glyphs for the 256 byte codes, and computes its
 * results from these on request.
 */
#include "platform/posix/FontSystemFreeType.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>

#include "foundation/Errors.h"
#include "foundation/fonts-styles/SymbolFonts.h"
#include "platform/posix/FontCharsets.h"

namespace tavelmir::posix {
namespace {

// The names our alias rules replace, taken by the build from the rules in
// resources/fonts/font-aliases.conf.
constexpr const char* kWindowsAliases[] = {
#include "resources/FontAliasNames.inc"
};
constexpr const char* kSymbolAlias = "Symbol";

const char kAliasRules[] =
#include "resources/FontAliases.inc"
    ;

bool SameFace(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// v * num / den, halves away from zero; den > 0.
int32_t ScaleRound(int64_t v, int64_t num, int64_t den) {
  int64_t r = v * num;
  // Integer division cuts toward zero, so half of den goes in first and negative values are turned
  // positive before it: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3.
  int64_t q = r >= 0 ? (r + den / 2) / den : -((-r + den / 2) / den);
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN + 1, INT32_MAX));
}

// The face's name in English where it has one, else its first name.
std::string FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  FcChar8* lang = nullptr;
  // Family names and their languages are parallel lists, so index i reads a name and its own
  // language. The result is a copy, because the strings belong to the pattern and go with it.
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (FcPatternGetString(pattern, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(lang)) == "en")
      return reinterpret_cast<char*>(family);
  }
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    return reinterpret_cast<char*>(family);
  return {};
}

// Owns the FreeType library. Each TFaceData holds a share, since FT_Done_FreeType also frees the
// faces opened from it and a later FT_Done_Face would touch freed memory.
struct TLibrary {
  FT_Library Library = nullptr;
  TLibrary() {
    if (FT_Init_FreeType(&Library) != 0) throw EError("The font engine could not be started.");
  }
  ~TLibrary() { FT_Done_FreeType(Library); }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
};

// One opened font file with the design values that metrics are built from.
struct TFaceData {
  std::shared_ptr<TLibrary> Library;
  FT_Face Face = nullptr;
  int32_t UnitsPerEm = 2048;
  int32_t WinAscent = 0;
  int32_t WinDescent = 0;
  int32_t HheaAscent = 0;
  int32_t HheaDescent = 0;  // negative below the baseline
  int32_t LineGap = 0;
  int32_t AverageWidth = 0;
  int32_t MaxAdvance = 0;
  bool FixedPitch = false;
  bool Symbol = false;
  bool Sfnt = false;
  uint32_t CodePages = 0;  // OS/2 code page range 1; 0 when unknown
  uint8_t PanoseFamily = 0;
  uint8_t PanoseSerif = 0;

  ~TFaceData() {
    if (Face) FT_Done_Face(Face);
  }
};

std::shared_ptr<TFaceData> OpenFace(const std::shared_ptr<TLibrary>& library, const std::string& file,
                                    int index) {
  auto data = std::make_shared<TFaceData>();
  data->Library = library;
  if (FT_New_Face(library->Library, file.c_str(), index, &data->Face) != 0) return nullptr;
  FT_Face face = data->Face;
  // The em size serves as a divisor, so a face that states none gets 1000 and ScaleRound keeps its
  // den above zero.
  data->UnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  data->Sfnt = FT_IS_SFNT(face);
  data->FixedPitch = FT_IS_FIXED_WIDTH(face);
  data->HheaAscent = face->ascender;
  data->HheaDescent = face->descender;
  data->LineGap = std::max(0, face->height - (face->ascender - face->descender));
  data->MaxAdvance = face->max_advance_width;
  data->WinAscent = face->ascender;
  data->WinDescent = -face->descender;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
    data->HheaAscent = hhea->Ascender;
    data->HheaDescent = hhea->Descender;
    data->LineGap = hhea->Line_Gap;
    data->MaxAdvance = hhea->advance_Width_Max;
  }
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF) {
    // Windows builds ascent and descent from these, not from hhea.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      data->WinAscent = os2->usWinAscent;
      data->WinDescent = os2->usWinDescent;
    }
    data->AverageWidth = os2->xAvgCharWidth;
    // Version 0 of the table has no code page fields; the 0 left in that case makes CharsetsOf
    // probe for letters instead.
    if (os2->version >= 1) data->CodePages = static_cast<uint32_t>(os2->ulCodePageRange1);
    data->PanoseFamily = os2->panose[0];
    data->PanoseSerif = os2->panose[1];
    if (os2->panose[3] == 9) data->FixedPitch = true;
  }
  // Any one of three signs makes a symbol face: a Microsoft symbol charmap, the symbol bit of the
  // code page range, or the PANOSE family for symbols.
  for (int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) data->Symbol = true;
  if (data->CodePages & 0x80000000u) data->Symbol = true;
  if (data->PanoseFamily == 5) data->Symbol = true;
  if (data->AverageWidth <= 0) {
    // Fonts without an OS/2 table: the mean advance of the lower-case letters.
    int64_t sum = 0, count = 0;
    for (char32_t c = 'a'; c <= 'z'; ++c) {
      FT_UInt gid = FT_Get_Char_Index(face, c);
      FT_Fixed advance = 0;
      if (gid && FT_Get_Advance(face, gid, FT_LOAD_NO_SCALE, &advance) == 0) {
        sum += advance;
        ++count;
      }
    }
    data->AverageWidth = count ? static_cast<int32_t>(sum / count) : data->UnitsPerEm / 2;
  }
  return data;
}

struct TCharsetBit {
  int Bit;
  int32_t Charset;
};
// ANSI first: Windows reports a Latin font under ANSI before its other sets.
constexpr TCharsetBit kCodePageBits[] = {
    {0, fcAnsi},      {1, fcEastEurope}, {2, fcRussian},    {3, fcGreek},
    {4, fcTurkish},   {5, fcHebrew},     {6, fcArabic},     {7, fcBaltic},
    {8, fcVietnamese}, {16, fcThai},     {17, fcShiftJis},  {18, fcGb2312},
    {19, fcHangul},   {20, fcChineseBig5}, {29, fcMac},
};

struct TCharsetProbe {
  int32_t Charset;
  char32_t Probe;
};
// For fonts that state no code pages: one letter that only fonts meant for
// the character set carry.
constexpr TCharsetProbe kCharsetProbes[] = {
    {fcAnsi, 0x00E9},   {fcEastEurope, 0x0141}, {fcRussian, 0x0411}, {fcGreek, 0x0393},
    {fcTurkish, 0x011E}, {fcHebrew, 0x05D0},    {fcArabic, 0x0627},  {fcBaltic, 0x0112},
    {fcVietnamese, 0x01A0}, {fcThai, 0x0E01},   {fcShiftJis, 0x3042}, {fcHangul, 0xAC00},
    {fcGb2312, 0x4E2D},
};

// The font's own code page bits decide when it has any: 0x5 has bits 0 and 2 set and gives fcAnsi,
// then fcRussian. The result is never empty, so a family whose file opens is listed at least once.
std::vector<int32_t> CharsetsOf(const TFaceData& data, const std::string& name) {
  // The face manager takes these faces' bytes as Western; filed under the
  // symbol set here, a registration would never agree with its family.
  if (data.Symbol && !IsWesternSymbolFace(name)) return {fcSymbol};
  std::vector<int32_t> result;
  if (data.CodePages != 0) {
    for (const auto& entry : kCodePageBits)
      if (data.CodePages & (1u << entry.Bit)) result.push_back(entry.Charset);
  } else {
    for (const auto& entry : kCharsetProbes)
      if (FT_Get_Char_Index(data.Face, entry.Probe) != 0) result.push_back(entry.Charset);
  }
  if (result.empty()) result.push_back(fcAnsi);
  return result;
}

// Fixed pitch outranks the rest, then PANOSE, and the name is searched only where these settle
// nothing. "Sans" is tried before "Serif", so a name with "Sans Serif" counts as ffSwiss; the
// search minds case.
int32_t FamilyKindOf(const TFaceData& data, const std::string& name) {
  if (data.FixedPitch) return ffModern;
  switch (data.PanoseFamily) {
    case 2:
      if (data.PanoseSerif >= 11 && data.PanoseSerif <= 15) return ffSwiss;
      if (data.PanoseSerif >= 2 && data.PanoseSerif <= 10) return ffRoman;
      break;
    case 3: return ffScript;
    case 4:
    case 5: return ffDecorative;
    default: break;
  }
  if (name.find("Sans") != std::string::npos) return ffSwiss;
  if (name.find("Serif") != std::string::npos || name.find("Roman") != std::string::npos) return ffRoman;
  if (name.find("Mono") != std::string::npos) return ffModern;
  return ffDontCare;
}

// One face at one size. num_ / den_ turns design units into heights and hnum_ / hden_ into widths;
// the constructor sets both, and they do not change afterwards.
class TFreeTypeFont final : public IPlatformFont {
 public:
  TFreeTypeFont(std::shared_ptr<TFaceData> data, const TFontRequest& request, std::string faceName,
                std::string family)
      : data_(std::move(data)), request_(request), faceName_(std::move(faceName)), family_(std::move(family)) {
    const TFaceData& d = *data_;
    // A negative height sets the em, a positive one the whole cell. With 2048 units per em, -200
    // makes the em 200 high; with ascent 1900 and descent 500, +200 scales by 200 / 2400 and the
    // em comes to 171.
    if (request.Height < 0) {
      num_ = -static_cast<int64_t>(request.Height);
      den_ = d.UnitsPerEm;
    } else if (request.Height > 0) {
      num_ = request.Height;
      den_ = d.WinAscent + d.WinDescent > 0 ? d.WinAscent + d.WinDescent : d.UnitsPerEm;
    } else {
      num_ = kLayoutUnitsPerInch / 6;  // 12 pt
      den_ = d.UnitsPerEm;
    }
    hnum_ = num_;
    hden_ = den_;
    // A stated width changes only the horizontal scale: with width 50 and an average of 1000
    // units, an advance of 1200 becomes 60.
    if (request.Width > 0 && d.AverageWidth > 0) {
      hnum_ = request.Width;
      hden_ = d.AverageWidth;
    }
    MapGlyphs();
  }

  std::string FaceName() const override { return faceName_; }
  std::string PaintFamily() const override { return family_; }

  TTextMetric Metrics() const override {
    const TFaceData& d = *data_;
    TTextMetric m;
    m.Ascent = ScaleRound(d.WinAscent, num_, den_);
    m.Descent = ScaleRound(d.WinDescent, num_, den_);
    // Summed after rounding, so Ascent and Descent add up to Height exactly. For height 200 with
    // 1900 units up and 500 down they are 158 and 42, and with an em of 2048 units (171) the
    // internal leading is 29.
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - ScaleRound(d.UnitsPerEm, num_, den_));
    // The line gap counts only as far as the Windows cell has not used it up. A gap of 200 with a
    // cell of 2400 and an hhea height of 2300 leaves 100; a gap of 50 would give -50, which
    // becomes 0 below.
    int32_t gap = d.LineGap - ((d.WinAscent + d.WinDescent) - (d.HheaAscent - d.HheaDescent));
    m.ExternalLeading = ScaleRound(std::max(0, gap), num_, den_);
    m.AveCharWidth = ScaleRound(d.AverageWidth, hnum_, hden_);
    m.MaxCharWidth = ScaleRound(d.MaxAdvance, hnum_, hden_);
    m.Weight = request_.Weight;
    m.Italic = request_.Italic;
    m.PitchAndFamily = tmpfVector | (d.Sfnt ? tmpfTrueType : 0) | (d.FixedPitch ? 0 : tmpfVariablePitch);
    m.Charset = d.Symbol ? fcSymbol : request_.Charset;
    return m;
  }

  void CharWidths(int32_t (&widths)[256]) const override {
    for (int code = 0; code < 256; ++code) {
      FT_Fixed advance = 0;
      // Advances are read in design units and rounded once, after scaling. A byte without a glyph
      // has glyph 0 and so takes the width of the font's missing-glyph shape; if the lookup fails,
      // the width is 0.
      FT_Get_Advance(data_->Face, glyphs_[code], FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance);
      widths[code] = ScaleRound(advance, hnum_, hden_);
    }
  }

  // Pairs are keyed by byte code, not by glyph, and come out ordered by first and then second
  // code. Bytes without a glyph are passed over, and so is kerning that rounds to 0 at this size.
  std::vector<TKerningPair> KerningPairs() const override {
    std::vector<TKerningPair> pairs;
    FT_Face face = data_->Face;
    if (!FT_HAS_KERNING(face)) return pairs;
    for (int first = 1; first < 256; ++first) {
      if (glyphs_[first] == 0) continue;
      for (int second = 1; second < 256; ++second) {
        if (glyphs_[second] == 0) continue;
        FT_Vector kern{0, 0};
        if (FT_Get_Kerning(face, glyphs_[first], glyphs_[second], FT_KERNING_UNSCALED, &kern) != 0) continue;
        int32_t amount = ScaleRound(kern.x, hnum_, hden_);
        if (amount != 0)
          pairs.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(second), amount});
      }
    }
    return pairs;
  }

 private:
  // Symbol faces are looked up by byte whatever set is asked for, as
  // Windows does; other faces through the code page of the character set.
  void MapGlyphs() {
    // The face is shared through the cache and the selected charmap is part of its state, so every
    // font selects its own and looks up all its glyphs at once; later calls use the glyph numbers
    // alone.
    FT_Face face = data_->Face;
    if (data_->Symbol) {
      // Symbol-encoded fonts without a symbol table (the URW symbol font)
      // carry the symbol codes in their Unicode table.
      if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      for (int code = 0; code < 256; ++code) {
        FT_UInt gid = FT_Get_Char_Index(face, 0xF000 + code);
        // Byte 0x61 is tried as U+F061 first, then as plain 0x61 for tables that list the codes
        // unshifted.
        if (gid == 0) gid = FT_Get_Char_Index(face, code);
        glyphs_[code] = gid;
      }
      return;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // TextCharset wins over Charset unless it is fcDefault; when both are fcDefault, the bytes are
    // read as ANSI. Bytes that the table maps to 0 get glyph 0.
    const int32_t charset = request_.TextCharset != fcDefault ? request_.TextCharset : request_.Charset;
    const auto& table = CharsetToUnicode(charset == fcDefault ? fcAnsi : charset);
    for (int code = 0; code < 256; ++code)
      glyphs_[code] = table[code] != 0 ? FT_Get_Char_Index(face, table[code]) : 0;
  }

  std::shared_ptr<TFaceData> data_;
  TFontRequest request_;
  std::string faceName_;
  std::string family_;
  int64_t num_ = 1, den_ = 1, hnum_ = 1, hden_ = 1;
  FT_UInt glyphs_[256] = {};
};

}  // namespace

// What the font system holds. Fonts share the faces, and through them the library, so they may
// outlive this state; Config is a plain pointer that the system's destructor frees.
struct TFreeTypeFontSystem::TState {
  FcConfig* Config = nullptr;
  std::shared_ptr<TLibrary> Library = std::make_shared<TLibrary>();
  std::map<std::string, std::shared_ptr<TFaceData>> Faces;  // "file#index"

  std::shared_ptr<TFaceData> Face(const std::string& file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = Faces.find(key);
    if (it != Faces.end()) return it->second;
    auto data = OpenFace(Library, file, index);
    // A file that fails to open is not remembered, so the next request tries it again.
    if (data) Faces.emplace(key, data);
    return data;
  }
};

TFreeTypeFontSystem::TFreeTypeFontSystem(const std::string& configFile) : state_(std::make_unique<TState>()) {
  // Our rules go in before the fonts are scanned, so that the fonts they
  // reject never enter the list.
  if (configFile.empty()) {
    state_->Config = FcInitLoadConfig();
  } else if ((state_->Config = FcConfigCreate()) &&
             !FcConfigParseAndLoad(state_->Config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue)) {
    FcConfigDestroy(state_->Config);
    state_->Config = nullptr;
  }
  if (!state_->Config) throw EError("The font configuration could not be read.");
  if (!FcConfigParseAndLoadFromMemory(state_->Config, reinterpret_cast<const FcChar8*>(kAliasRules), FcTrue) ||
      !FcConfigBuildFonts(state_->Config)) {
    // A constructor that throws gets no destructor call, so Config is freed here; the library in
    // state_ goes by itself.
    FcConfigDestroy(state_->Config);
    throw EError("The program's font aliases could not be loaded.");
  }
}

TFreeTypeFontSystem::~TFreeTypeFontSystem() {
  state_->Faces.clear();
  FcConfigDestroy(state_->Config);
}

// Runs only the substitution rules and takes the family they put first, without matching it to an
// installed font. A name that no rule replaces comes back as it is, and the family returned need
// not be present on the machine.
std::string TFreeTypeFontSystem::ResolveFamily(const std::string& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcConfigSubstitute(state_->Config, pattern, FcMatchPattern);
  FcChar8* family = nullptr;
  std::string result = face;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    result = reinterpret_cast<char*>(family);
  FcPatternDestroy(pattern);
  return result;
}

std::vector<TFontFaceInfo> TFreeTypeFontSystem::EnumerateFaces() {
  struct TCandidate {
    std::string File;
    int Index = 0;
    int Distance = 0;  // from the upright regular style
    bool Scalable = true;
  };
  std::map<std::string, TCandidate> families;  // by name, so the order does not depend on caches

  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_SCALABLE,
                                          FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
  FcFontSet* set = FcFontList(state_->Config, all, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      std::string name = FamilyOf(font);
      FcChar8* file = nullptr;
      if (name.empty() || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      TCandidate candidate;
      candidate.File = reinterpret_cast<char*>(file);
      FcPatternGetInteger(font, FC_INDEX, 0, &candidate.Index);
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcBool scalable = FcTrue;
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(font, FC_SLANT, 0, &slant);
      FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
      candidate.Scalable = scalable;
      // On Fontconfig's scale regular is 80 and bold 200, so an upright bold is 120 away and a
      // slanted regular 1000: an upright face beats a slanted one at any weight. Equal distances
      // go to the file whose path sorts first.
      candidate.Distance = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
      auto it = families.find(name);
      if (it == families.end())
        families.emplace(name, candidate);
      else if (candidate.Distance < it->second.Distance ||
               (candidate.Distance == it->second.Distance && candidate.File < it->second.File))
        it->second = candidate;
    }
    FcFontSetDestroy(set);
  }

  std::vector<TFontFaceInfo> faces;
  std::map<std::string, std::vector<TFontFaceInfo>> byFamily;
  for (const auto& [name, candidate] : families) {
    auto data = state_->Face(candidate.File, candidate.Index);
    if (!data) continue;
    int32_t pitch = data->FixedPitch ? fpFixed : fpVariable;
    int32_t metricPitch = (candidate.Scalable ? tmpfVector : 0) | (data->Sfnt ? tmpfTrueType : 0) |
                          (data->FixedPitch ? 0 : tmpfVariablePitch);
    std::vector<TFontFaceInfo>& entries = byFamily[name];
    for (int32_t charset : CharsetsOf(*data, name))
      entries.push_back({name, charset, pitch | FamilyKindOf(*data, name), metricPitch});
    faces.insert(faces.end(), entries.begin(), entries.end());
  }

  // The Windows faces that our rules replace stand as families of their own,
  // with what their replacements cover, unless the machine has the real ones.
  for (const char* alias : kWindowsAliases) {
    bool installed = false;
    for (const auto& [name, candidate] : families)
      if (SameFace(name, alias)) installed = true;
    if (installed) continue;
    std::string target = ResolveFamily(alias);
    auto it = byFamily.find(target);
    if (SameFace(target, alias) || it == byFamily.end()) continue;
    for (TFontFaceInfo entry : it->second) {
      entry.Name = alias;
      // The entry is a copy, so the replacement keeps its own. Symbol is filed under the symbol
      // set even where its replacement is not, and the break stops it from repeating for each
      // further set: with ANSI and Russian there, it is listed once.
      if (SameFace(entry.Name, kSymbolAlias)) entry.Charset = fcSymbol;
      faces.push_back(entry);
      if (entry.Charset == fcSymbol) break;
    }
  }
  return faces;
}

std::unique_ptr<IPlatformFont> TFreeTypeFontSystem::CreateFont(const TFontRequest& request) {
  std::string alias;
  for (const char* name : kWindowsAliases)
    if (SameFace(request.Face, name)) alias = name;

  auto matchFace = [&](const std::string& face, int32_t weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch. It returns the closest font rather than an
    // exact one, so the face may differ from the one asked for, and the pattern it returns is the
    // caller's to destroy.
    FcConfigSubstitute(state_->Config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(state_->Config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) throw EError("No font is installed that could stand for \"" + request.Face + "\".");
    return match;
  };
  // The family is chosen for the upright regular style, then the style within
  // it: a face the machine lacks is replaced by one family in every style,
  // never by one family for its regular and another for its bold.
  FcPattern* match = matchFace(request.Face, 400, false);
  if (request.Weight != 400 || request.Italic) {
    const std::string regular = FamilyOf(match);
    FcPatternDestroy(match);
    match = matchFace(regular, request.Weight, request.Italic);
  }

  FcChar8* file = nullptr;
  int index = 0;
  std::string family = FamilyOf(match);
  bool haveFile = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  std::string path = haveFile ? reinterpret_cast<char*>(file) : "";
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternDestroy(match);

  auto data = haveFile ? state_->Face(path, index) : nullptr;
  if (!data) throw EError("The font file \"" + path + "\" could not be read.");

  // An aliased Windows face reports its own name, as the real one would.
  std::string faceName = family;
  // The alias is reported only when the match landed on the family that the rules name for it;
  // otherwise the caller sees the name of the matched family. That family is passed on in either
  // case, so PaintFamily names the font that was really opened.
  if (!alias.empty() && SameFace(family, ResolveFamily(alias))) faceName = alias;
  else if (SameFace(family, request.Face)) faceName = family;
  return std::make_unique<TFreeTypeFont>(std::move(data), request, faceName, family);
}

}  // namespace tavelmir::posix

namespace tavelmir {

std::unique_ptr<IFontSystem> CreatePosixFontSystem() { return std::make_unique<posix::TFreeTypeFontSystem>(); }

}  // namespace tavelmir
