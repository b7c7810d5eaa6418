/*
 * Owns the process-wide managers, the scratch buffers and the scratch lists in one static state
 * and hands them out by reference. CreateSharedManagers fills that state step by step through a
 * hooks object, which decides what most of the managers are. FreeSharedManagers empties it through
 * the same hooks, calling a manager's freeing hook before the manager itself is dropped. The
 * reference accessors raise EError for whatever is not there at that moment, so code run from a
 * creation hook can reach only what earlier steps have made.
 */
#include "foundation/services/SharedManagers.h"

#include <array>
#include <memory>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/Cursors.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// Hooks is borrowed, not owned, and is set from CreateSharedManagers until the end of
// FreeSharedManagers.
struct TSharedState {
  TSharedManagerHooks* Hooks = nullptr;
  std::array<std::unique_ptr<TMemory>, kScratchBufferCount> Buffers;
  std::array<std::unique_ptr<std::vector<int32_t>>, kScratchListCount> Lists;
  std::unique_ptr<TFontManager> Fonts;
  std::unique_ptr<TColorManager> Colors;
  std::unique_ptr<TKerningPairsManager> Kerning;
  std::unique_ptr<TMeasurementsManager> Measurements;
  std::unique_ptr<TStyleManager> Styles;
  std::unique_ptr<TLayoutManager> Layouts;
  std::unique_ptr<TCursorManager> Cursors;
  std::unique_ptr<TParFormatingStateClipboard> ParClipboard;
  bool Created = false;
};

TSharedManagerHooks gBaseHooks;
// Declared before gShared, so at exit it is destroyed after any cursor manager that still refers
// to it.
TNullCursorPlatform gNullCursorPlatform;
TSharedState gShared;

// The text in what completes the message: "font manager" gives "The font manager has not been
// created".
template <class T>
T& Existing(const std::unique_ptr<T>& p, const char* what) {
  if (!p) throw EError(std::string("The ") + what + " has not been created");
  return *p;
}

// Both ends are included: NewBuffers(5, 7) makes buffers 5, 6 and 7.
void NewBuffers(int from, int to) {
  for (int i = from; i <= to; ++i) gShared.Buffers[static_cast<size_t>(i)] = std::make_unique<TMemory>();
}
void FreeBuffer(int i) { gShared.Buffers[static_cast<size_t>(i)].reset(); }

}  // namespace

std::unique_ptr<TFontManager> TSharedManagerHooks::CreateFontManager(int32_t defaultCharset) {
  return std::make_unique<TFontManager>(FontSystem(), defaultCharset);
}
std::unique_ptr<TColorManager> TSharedManagerHooks::CreateColorManager() {
  return std::make_unique<TColorManager>();
}
int32_t TSharedManagerHooks::MeasurementUnit() {
  const TOptions* options = ProgramOptions();
  return options ? options->General.Measurements : 0;
}
// The lambda keeps a pointer to this hooks object and asks it again at each call, so an overridden
// MeasurementUnit is honoured and a changed option is seen without making a new manager. The hooks
// must therefore live as long as the manager.
std::unique_ptr<TMeasurementsManager> TSharedManagerHooks::CreateMeasurementsManager() {
  return std::make_unique<TMeasurementsManager>([this] { return MeasurementUnit(); });
}
std::unique_ptr<TKerningPairsManager> TSharedManagerHooks::CreateKerningPairsManager() {
  return std::make_unique<TKerningPairsManager>();
}
// A null manager and a negative DefaultSansFont both give index 0.
int32_t TSharedManagerHooks::DefaultFontIndex(TFontManager* fonts) {
  return fonts && fonts->DefaultSansFont >= 0 ? fonts->DefaultSansFont : 0;
}
std::unique_ptr<TLayoutManager> TSharedManagerHooks::CreateLayoutManager() { return std::make_unique<TLayoutManager>(); }
std::unique_ptr<TCursorManager> TSharedManagerHooks::CreateCursorManager() {
  return std::make_unique<TCursorManager>(gNullCursorPlatform);
}

void CreateSharedManagers(TSharedManagerHooks* hooks) {
  if (gShared.Created) throw EError("The shared managers exist already");
  // Set before the first step: FreeSharedManagers returns at once while this is false, and the
  // catch below needs it to take down a half-made set.
  gShared.Created = true;
  gShared.Hooks = hooks ? hooks : &gBaseHooks;
  TSharedManagerHooks& h = *gShared.Hooks;
  try {
    NewBuffers(0, 4);
    h.CreateServiceBitmaps();
    h.CreateCaretBitmap();
    NewBuffers(5, 7);
    gShared.Fonts = h.CreateFontManager(DefaultCharset());
    gShared.Colors = h.CreateColorManager();
    gShared.Kerning = h.CreateKerningPairsManager();
    gShared.Measurements = h.CreateMeasurementsManager();
    // The font manager must exist by now, as the style manager starts from one of its font
    // indexes.
    gShared.Styles = std::make_unique<TStyleManager>(h.DefaultFontIndex(gShared.Fonts.get()));
    gShared.Layouts = h.CreateLayoutManager();
    gShared.ParClipboard = std::make_unique<TParFormatingStateClipboard>();
    gShared.ParClipboard->ParFormat = MixedParFormat();
    h.RegisterCursorImages();
    gShared.Cursors = h.CreateCursorManager();
    NewBuffers(8, 8);
    for (auto& list : gShared.Lists) list = std::make_unique<std::vector<int32_t>>();
  } catch (...) {
    // The freeing hooks run even for steps that were not reached, so an override must cope with
    // freeing what it never made. Managers not yet made are null, and resetting them does nothing.
    FreeSharedManagers();
    throw;
  }
}

void FreeSharedManagers() {
  if (!gShared.Created) return;
  TSharedManagerHooks& h = *gShared.Hooks;
  for (int i = 0; i < 4; ++i) FreeBuffer(i);
  FreeBuffer(4);
  h.FreeFirstServiceBitmap();
  h.FreePaintingObjects();
  h.FreeSecondServiceBitmap();
  h.FreeParFormatAttrsDC();
  h.FreeCaretBitmap();
  // Runs before the three resets below, so an override can still use those managers.
  h.FreeColorKerningAndMeasurementsManagers();
  gShared.Colors.reset();
  gShared.Kerning.reset();
  gShared.Measurements.reset();
  gShared.Styles.reset();
  h.FreeLayoutManager();
  gShared.Layouts.reset();
  // Last of the managers: the others hold font indexes.
  h.FreeFontManager();
  gShared.Fonts.reset();
  FreeBuffer(7);
  FreeBuffer(6);
  FreeBuffer(5);
  gShared.ParClipboard.reset();
  h.FreeStatusBarIconsAndLanguageManager();
  h.FreeCursorManager();
  gShared.Cursors.reset();
  FreeBuffer(8);
  for (auto& list : gShared.Lists) list.reset();
  // Cleared only after the last hook call. With Created false again, CreateSharedManagers may run
  // anew, with other hooks if wanted.
  gShared.Hooks = nullptr;
  gShared.Created = false;
}

void ResetSharedManagersForTests() {
  FreeSharedManagers();
  gShared = TSharedState();
}

// Already true while CreateSharedManagers is still at work, so a hook cannot take it as proof that
// a given manager exists.
bool SharedManagersCreated() { return gShared.Created; }

TMemory& ScratchBuffer(int number) {
  // The range is tested before the array is indexed, since a negative number cast to size_t would
  // become a huge index. Numbers 0 to 8 can pass; 9 raises, like a buffer not yet made.
  if (number < 0 || number >= kScratchBufferCount || !gShared.Buffers[static_cast<size_t>(number)])
    throw EError("Scratch buffer " + std::to_string(number) + " does not exist");
  return *gShared.Buffers[static_cast<size_t>(number)];
}

std::vector<int32_t>& ScratchList(int number) {
  if (number < 0 || number >= kScratchListCount || !gShared.Lists[static_cast<size_t>(number)])
    throw EError("Scratch list " + std::to_string(number) + " does not exist");
  return *gShared.Lists[static_cast<size_t>(number)];
}

// The references given out here and below end with FreeSharedManagers; ask again after a new
// creation instead of keeping one.
TFontManager& FontManager() { return Existing(gShared.Fonts, "font manager"); }
TKerningPairsManager& KerningPairsManager() { return Existing(gShared.Kerning, "kerning-pairs manager"); }
TColorManager& ColorManager() { return Existing(gShared.Colors, "colour manager"); }
TMeasurementsManager& MeasurementsManager() { return Existing(gShared.Measurements, "measurements manager"); }
TLayoutManager& LayoutManager() { return Existing(gShared.Layouts, "layout manager"); }
TCursorManager& CursorManager() { return Existing(gShared.Cursors, "cursor manager"); }

TStyleManager& StyleManager() {
  if (!gShared.Styles) throw EError("The style manager has not been created");
  return *gShared.Styles;
}

TParFormatingStateClipboard& ParFormatClipboard() {
  if (!gShared.ParClipboard) throw EError("The paragraph-format clipboard has not been created");
  return *gShared.ParClipboard;
}

TStyleManager* StyleManagerIfCreated() { return gShared.Styles.get(); }

}  // namespace tavelmir
