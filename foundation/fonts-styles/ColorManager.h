#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/UiTexts.h"

namespace tavelmir {

inline constexpr int kTextColorCount = 17;
inline constexpr int kSchemeElementCount = 13;
inline constexpr int kBuiltInColorSchemeCount = 17;

// Colours are the platform's 0x00BBGGRR values.
using TColorValue = uint32_t;
// An opaque solid brush of the drawing layer; 0 is none.
using TBrushHandle = uintptr_t;

// Text colours by index 0..16 (0 is Auto: the painter chooses).
extern const TColorValue TextColors[kTextColorCount];
// The nearest text colour 1..16 (never Auto) by the sum of byte differences.
int32_t NearestTextColorIndex(TColorValue color);

// What colours need of the platform: system colours and solid brushes.
class TColorServices {
 public:
  virtual ~TColorServices() = default;
  // Platform system colour numbers: 5 window, 8 window text, 15 button face, 16 button shadow.
  virtual TColorValue SystemColor(int32_t index) const = 0;
  virtual TBrushHandle CreateSolidBrush(TColorValue color) = 0;
  virtual void DeleteBrush(TBrushHandle brush) = 0;
};

// Until the drawing layer installs its own: the classic system colours and
// numbered brush tokens that draw nothing.
class TNullColorServices : public TColorServices {
 public:
  TColorValue SystemColor(int32_t index) const override;
  TBrushHandle CreateSolidBrush(TColorValue color) override;
  void DeleteBrush(TBrushHandle brush) override;

 private:
  TBrushHandle NextBrush = 1;
};

TColorServices& ColorServices();
// Installs the services (not owned; null restores the null services).
void SetColorServices(TColorServices* services);

// Colour of an element of a scheme: a value, or -1 for the element's default.
class TColorScheme {
 public:
  std::string Name;
  std::array<int32_t, kSchemeElementCount> Colors;

  TColorScheme();

  // The value, or the element's default when it is -1.
  TColorValue GetColor(int index) const;
  // Copies the values, not the name.
  void AssignColors(const TColorScheme& source);
  // 8 hex digits per element; a group that is not hex reads as -1, as do
  // the elements the text does not reach.
  void LoadFromText(const std::string& text);
  // Trailing -1 values are left out; all -1 gives the empty text.
  std::string ToText() const;
};

bool SameColors(const TColorScheme& a, const TColorScheme& b);
// The built-in default scheme: the colours of paper and its preview.
TColorScheme DefaultColorScheme();

// A colour with a brush created on first request.
class TPaletteColor {
 public:
  TColorValue Color = 0;
  TBrushHandle Brush = 0;

  TPaletteColor() = default;
  ~TPaletteColor();
  TPaletteColor(const TPaletteColor&) = delete;  // owns its brush
  TPaletteColor& operator=(const TPaletteColor&) = delete;

  TBrushHandle GetBrush();
  void SetColor(TColorValue color);

 private:
  void FreeBrush();
};

class TColorPalette {
 public:
  std::array<TPaletteColor, kSchemeElementCount> Items;

  void ApplyScheme(const TColorScheme& scheme);
};

// An entry of a document's colour table as the RTF reader collects it.
struct TColorTableEntry {
  bool Automatic = false;
  TColorValue Color = 0;
  int32_t TextColorIndex = 0;
};

// Interface colours for painting: the user's scheme for the screen and the
// built-in default scheme for printing and print preview.
class TColorManager {
 public:
  TColorPalette SchemePalette;
  TColorPalette* CurrentPalette;
  // Called after ApplyOptions to lay out and paint every document window.
  std::function<void()> RefreshDocumentWindows;

  TColorManager();
  TColorManager(const TColorManager&) = delete;
  TColorManager& operator=(const TColorManager&) = delete;

  TColorPalette& GetDefaultPalette();
  bool HasDefaultPalette() const { return DefaultPalette != nullptr; }
  void UseSchemePalette() { CurrentPalette = &SchemePalette; }
  void UseDefaultPalette() { CurrentPalette = &GetDefaultPalette(); }
  // After the options load and when the system colours change.
  void ApplyOptions(const TColorScheme& scheme);
  static void MapColorTable(std::vector<TColorTableEntry>& list);

 private:
  std::unique_ptr<TColorPalette> DefaultPalette;
};

}  // namespace tavelmir
