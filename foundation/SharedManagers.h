#pragma once

#include <cstdint>
#include <vector>

namespace tavelmir {

class TMemory;
class TStyleManager;
struct TParFormatingStateClipboard;

// The steps of CreateSharedManagers and FreeSharedManagers that belong to
// managers built elsewhere. The base does nothing (its DefaultFontIndex is
// 0, the first registered font); the program installs a subclass that
// creates and frees the real ones at these points of the fixed order.
class TSharedManagerHooks {
 public:
  virtual ~TSharedManagerHooks() = default;
  // Creation, in this order among the managers created here.
  virtual void CreateServiceBitmaps() {}
  // The user's default language gives the character set and ANSI code page.
  virtual int32_t DefaultCharset();
  virtual int32_t DefaultCodePage();
  virtual void CreateCaretBitmap() {}
  virtual void CreateFontManager() {}
  // The font manager's default sans-serif font, the font of "Normal".
  virtual int32_t DefaultFontIndex() { return 0; }
  virtual void CreateColorManager() {}
  virtual void CreateKerningAndMeasurementsManagers() {}
  virtual void CreateLayoutManager() {}
  virtual void RegisterCursorImages() {}
  virtual void CreateCursorManager() {}
  // Freeing, in this order.
  virtual void FreeFirstServiceBitmap() {}
  virtual void FreePaintingObjects() {}
  virtual void FreeSecondServiceBitmap() {}
  virtual void FreeParFormatAttrsDC() {}
  virtual void FreeCaretBitmap() {}
  virtual void FreeColorKerningAndMeasurementsManagers() {}
  virtual void FreeLayoutManager() {}
  virtual void FreeFontManager() {}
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

// The character set and code page fixed when the managers were created.
int32_t SharedDefaultCharset();
int32_t SharedDefaultCodePage();

inline constexpr int kScratchBufferCount = 9;
inline constexpr int kScratchListCount = 2;
// Work buffers of line building, screen widths, painting and conversions.
// Raise EError before CreateSharedManagers or for a bad number.
TMemory& ScratchBuffer(int number);
std::vector<int32_t>& ScratchList(int number);

// Raise EError before CreateSharedManagers.
TStyleManager& StyleManager();
TParFormatingStateClipboard& ParFormatClipboard();
// nullptr before CreateSharedManagers.
TStyleManager* StyleManagerIfCreated();

}  // namespace tavelmir
