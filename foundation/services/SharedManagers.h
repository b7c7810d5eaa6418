#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tavelmir {

class TMemory;
class TStyleManager;
struct TParFormatingStateClipboard;
class TFontManager;
class TKerningPairsManager;
class TLayoutManager;
class TCursorManager;
class TColorManager;
class TMeasurementsManager;

// How CreateSharedManagers makes each manager, at its point of the fixed
// order. The base makes the real managers over the installed platform layers
// (fonts, keyboard layouts, the null cursor platform until the shell gives
// its own); tests override what they need. The void steps belong to parts
// not built here (service bitmaps, caret bitmap, painting objects): the base
// does nothing there.
class TSharedManagerHooks {
 public:
  virtual ~TSharedManagerHooks() = default;
  // Creation, in this order.
  virtual void CreateServiceBitmaps() {}
  virtual void CreateCaretBitmap() {}
  virtual std::unique_ptr<TFontManager> CreateFontManager(int32_t defaultCharset);
  virtual std::unique_ptr<TColorManager> CreateColorManager();
  virtual std::unique_ptr<TKerningPairsManager> CreateKerningPairsManager();
  virtual std::unique_ptr<TMeasurementsManager> CreateMeasurementsManager();
  // The measurement unit option (0-4), read on every conversion; the program
  // installs hooks that read its options.
  // The options' unit once the program installed its options; else centimetres.
  virtual int32_t MeasurementUnit();
  // The font of "Normal": the font manager's default sans-serif font (0 without one).
  virtual int32_t DefaultFontIndex(TFontManager* fonts);
  virtual std::unique_ptr<TLayoutManager> CreateLayoutManager();
  virtual void RegisterCursorImages() {}
  virtual std::unique_ptr<TCursorManager> CreateCursorManager();
  // Freeing, in this order.
  virtual void FreeFirstServiceBitmap() {}
  virtual void FreePaintingObjects() {}
  virtual void FreeSecondServiceBitmap() {}
  virtual void FreeParFormatAttrsDC() {}
  virtual void FreeCaretBitmap() {}
  // Called right before the kerning-pairs manager is freed: the colour and
  // measurements managers go here.
  virtual void FreeColorKerningAndMeasurementsManagers() {}
  virtual void FreeLayoutManager() {}
  virtual void FreeFontManager() {}
  // FIXME: the status bar icons and the language manager are kept by their
  // own accessors for the whole run; this is their place once they can be freed.
  virtual void FreeStatusBarIconsAndLanguageManager() {}
  virtual void FreeCursorManager() {}
};

// Creates the process-wide managers in their fixed order: scratch buffers,
// service bitmaps, the default character set and code page, the caret
// bitmap, more buffers, the font, colour, kerning and measurements managers,
// the style manager, the layout manager, the paragraph-format clipboard, the
// cursor images and manager, the last buffer and the scratch lists. Raises
// EError when they exist already. `hooks` must outlive FreeSharedManagers;
// nullptr: the base hooks.
void CreateSharedManagers(TSharedManagerHooks* hooks = nullptr);
// Frees them in the reverse's fixed order (font manager after every manager
// that holds font indexes). Does nothing when they were not created.
void FreeSharedManagers();
// For tests: frees whatever exists, so that the next test starts clean.
void ResetSharedManagersForTests();
bool SharedManagersCreated();

// The default character set and code page of the user's language are the
// locale routines' DefaultCharset() and DefaultCodePage().

inline constexpr int kScratchBufferCount = 9;
inline constexpr int kScratchListCount = 2;
// Work buffers of line building, screen widths, painting and conversions.
// Raise EError before CreateSharedManagers or for a bad number.
TMemory& ScratchBuffer(int number);
std::vector<int32_t>& ScratchList(int number);

// Raise EError before CreateSharedManagers (or when a hook made none).
TFontManager& FontManager();
TKerningPairsManager& KerningPairsManager();
TColorManager& ColorManager();
TMeasurementsManager& MeasurementsManager();
TLayoutManager& LayoutManager();
TCursorManager& CursorManager();
TStyleManager& StyleManager();
TParFormatingStateClipboard& ParFormatClipboard();
// nullptr before CreateSharedManagers.
TStyleManager* StyleManagerIfCreated();

}  // namespace tavelmir
