/*
 * Resolves the colours of a scheme's elements and keeps them, with their brushes, in palettes. A
 * scheme stores -1 for an element left at its default, and GetColor turns that into a fixed colour
 * or asks the installed colour services. ApplyScheme copies the resolved values into a palette, so
 * a later change of system colours shows only after ApplyOptions runs again. Schemes also travel
 * as text, eight hex digits per element.
 */
#include "foundation/fonts-styles/ColorManager.h"

#include <cstdio>

#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/Units.h"

namespace tavelmir {

const TColorValue TextColors[kTextColorCount] = {
    0x000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

// The highlight colours are the text colours 1..16.
int32_t NearestTextColorIndex(TColorValue color) { return NearestHighlightColorIndex(color); }

TColorValue TNullColorServices::SystemColor(int32_t index) const {
  switch (index) {
    case 5: return 0xFFFFFF;   // window
    case 8: return 0x000000;   // window text
    case 15: return 0xC0C0C0;  // button face
    case 16: return 0x808080;  // button shadow
    default: return 0x000000;
  }
}

TBrushHandle TNullColorServices::CreateSolidBrush(TColorValue) { return NextBrush++; }
void TNullColorServices::DeleteBrush(TBrushHandle) {}

namespace {

// Both statics are built on first use, so other start-up code may call this at any time. The
// fallback comes first because the slot is given its address, and it is therefore also destroyed
// last.
TServiceSlot<TColorServices>& ColorSlot() {
  static TNullColorServices none;
  static TServiceSlot<TColorServices> slot("colour-services", &none);
  return slot;
}
// Forces the slot to be built during start-up, even if no one has asked for colours yet.
[[maybe_unused]] const bool colorsRegistered = (ColorSlot(), true);

// Defaults of the elements: a system colour number when the top byte is 0,
// else a fixed colour in the low 24 bits.
constexpr uint32_t kElementDefaults[kSchemeElementCount] = {
    8, 8, 5, 0x01FF0000, 16, 8, 15, 16, 5, 8, 8, 15, 0x010000FF,
};

constexpr int32_t kBuiltInDefaultColors[kSchemeElementCount] = {
    0x000000, 0x000000, 0xFFFFFF, 0xFF0000, 0x808080, 0x000000, -1, -1, -1, -1, -1, -1, -1,
};

}  // namespace

TColorServices& ColorServices() { return ColorSlot().Get(); }
void SetColorServices(TColorServices* services) { ColorSlot().Install(services); }

TColorScheme::TColorScheme() { Colors.fill(-1); }

// The index must lie within the scheme's elements. With -1 stored, element 2 has default 5 and
// asks for system colour 5, while element 3 has 0x01FF0000, whose top byte is set, and gives
// 0xFF0000 directly.
TColorValue TColorScheme::GetColor(int index) const {
  if (Colors[index] != -1) return static_cast<TColorValue>(Colors[index]);
  const uint32_t fallback = kElementDefaults[index];
  if ((fallback & 0xFF000000u) != 0) return fallback & 0x00FFFFFFu;
  return ColorServices().SystemColor(static_cast<int32_t>(fallback));
}

void TColorScheme::AssignColors(const TColorScheme& source) { Colors = source.Colors; }

// Elements beyond the text keep their default, and a trailing group of fewer than eight digits is
// ignored: 20 characters set two elements. One bad digit resets only its own group to -1.
void TColorScheme::LoadFromText(const std::string& text) {
  Colors.fill(-1);
  const size_t count = std::min<size_t>(text.size() / 8, kSchemeElementCount);
  for (size_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    bool valid = true;
    for (size_t k = 0; k < 8 && valid; ++k) {
      const int digit = HexDigitValue(text[8 * i + k]);
      valid = digit != kNotHexDigit;
      value = (value << 4) | static_cast<uint32_t>(valid ? digit : 0);
    }
    Colors[i] = valid ? static_cast<int32_t>(value) : -1;
  }
}

std::string TColorScheme::ToText() const {
  // Trailing defaults are dropped, so an all-default scheme gives empty text. A default before a
  // set element is written as FFFFFFFF, which LoadFromText reads back as -1.
  int used = kSchemeElementCount;
  while (used > 0 && Colors[used - 1] == -1) --used;
  std::string text;
  char buffer[9];
  for (int i = 0; i < used; ++i) {
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<uint32_t>(Colors[i]));
    text += buffer;
  }
  return text;
}

bool SameColors(const TColorScheme& a, const TColorScheme& b) { return a.Colors == b.Colors; }

TColorScheme DefaultColorScheme() {
  TColorScheme scheme;
  std::copy(std::begin(kBuiltInDefaultColors), std::end(kBuiltInDefaultColors), scheme.Colors.begin());
  return scheme;
}

TPaletteColor::~TPaletteColor() { FreeBrush(); }

// Handle 0 means no brush here. The brush goes back to whichever services are installed now, so
// those that made it must still be in place.
void TPaletteColor::FreeBrush() {
  if (Brush != 0) ColorServices().DeleteBrush(Brush);
  Brush = 0;
}

TBrushHandle TPaletteColor::GetBrush() {
  if (Brush == 0) Brush = ColorServices().CreateSolidBrush(Color);
  return Brush;
}

// The cached brush has the old colour, so it is freed first; GetBrush makes the new one on demand.
void TPaletteColor::SetColor(TColorValue color) {
  FreeBrush();
  Color = color;
}

void TColorPalette::ApplyScheme(const TColorScheme& scheme) {
  for (int i = 0; i < kSchemeElementCount; ++i) Items[i].SetColor(scheme.GetColor(i));
}

TColorManager::TColorManager() : CurrentPalette(&SchemePalette) {}

TColorPalette& TColorManager::GetDefaultPalette() {
  if (!DefaultPalette) {
    DefaultPalette = std::make_unique<TColorPalette>();
    DefaultPalette->ApplyScheme(DefaultColorScheme());
  }
  return *DefaultPalette;
}

void TColorManager::ApplyOptions(const TColorScheme& scheme) {
  SchemePalette.ApplyScheme(scheme);
  if (DefaultPalette) {
    // Its system-colour defaults may have changed.
    const bool wasCurrent = CurrentPalette == DefaultPalette.get();
    // The old palette's address is compared before this frees it; a current pointer to it would
    // otherwise dangle. SchemePalette is refilled in place, so pointers to it stay valid.
    DefaultPalette.reset();
    TColorPalette& rebuilt = GetDefaultPalette();
    if (wasCurrent) CurrentPalette = &rebuilt;
  }
  // Comes last, so that windows repaint with both palettes already updated.
  if (RefreshDocumentWindows) RefreshDocumentWindows();
}

void TColorManager::MapColorTable(std::vector<TColorTableEntry>& list) {
  for (TColorTableEntry& entry : list) {
    entry.TextColorIndex = entry.Automatic ? 0 : NearestTextColorIndex(entry.Color);
  }
}

}  // namespace tavelmir
