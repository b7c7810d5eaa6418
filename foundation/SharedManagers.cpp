/*
 * Keeps the process-wide managers, scratch buffers and scratch lists in one state object.
 * CreateSharedManagers builds them in a fixed order, mixing its own objects with calls to the
 * hooks, and FreeSharedManagers takes them down in another fixed order. The accessors hand out
 * references into that state and raise EError while the object asked for does not exist, which
 * also holds for a hook that asks too early during creation.
 */
#include "foundation/SharedManagers.h"

#include "foundation/TextRoutinesLocale.h"

#include <array>
#include <memory>

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

namespace tavelmir {

namespace {

// A null pointer means not created yet or already freed. Charset and CodePage are plain values:
// they keep their last setting after FreeSharedManagers, and only the reset for tests restores 1
// and 1252.
struct TSharedState {
  TSharedManagerHooks* Hooks = nullptr;
  std::array<std::unique_ptr<TMemory>, kScratchBufferCount> Buffers;
  std::array<std::unique_ptr<std::vector<int32_t>>, kScratchListCount> Lists;
  int32_t Charset = 1;
  int32_t CodePage = 1252;
  std::unique_ptr<TStyleManager> Styles;
  std::unique_ptr<TParFormatingStateClipboard> ParClipboard;
  bool Created = false;
};

TSharedManagerHooks gBaseHooks;
TSharedState gShared;

// Both ends are included: 0, 4 makes five buffers.
void NewBuffers(int from, int to) {
  for (int i = from; i <= to; ++i) gShared.Buffers[static_cast<size_t>(i)] = std::make_unique<TMemory>();
}
void FreeBuffer(int i) { gShared.Buffers[static_cast<size_t>(i)].reset(); }

}  // namespace

void CreateSharedManagers(TSharedManagerHooks* hooks) {
  if (gShared.Created) throw EError("The shared managers exist already");
  // Set before the first step, because FreeSharedManagers returns at once when it is false and a
  // failed creation would then leave its parts behind.
  gShared.Created = true;
  gShared.Hooks = hooks ? hooks : &gBaseHooks;
  TSharedManagerHooks& h = *gShared.Hooks;
  try {
    NewBuffers(0, 4);
    h.CreateServiceBitmaps();
    gShared.Charset = h.DefaultCharset();
    gShared.CodePage = h.DefaultCodePage();
    h.CreateCaretBitmap();
    NewBuffers(5, 7);
    h.CreateFontManager();
    h.CreateColorManager();
    h.CreateKerningAndMeasurementsManagers();
    // Needs a font index from the hooks, so the font manager has to be created before this.
    gShared.Styles = std::make_unique<TStyleManager>(h.DefaultFontIndex());
    h.CreateLayoutManager();
    gShared.ParClipboard = std::make_unique<TParFormatingStateClipboard>();
    gShared.ParClipboard->ParFormat = MixedParFormat();
    h.RegisterCursorImages();
    h.CreateCursorManager();
    NewBuffers(8, 8);
    // The lists come last, so ScratchList raises EError in every hook called during creation.
    for (auto& list : gShared.Lists) list = std::make_unique<std::vector<int32_t>>();
  } catch (...) {
    // Calls every freeing hook, including those whose creating step was never reached, so the
    // hooks must accept that. The original exception is then passed on.
    FreeSharedManagers();
    throw;
  }
}

void FreeSharedManagers() {
  // Makes a second call, or one before creation, do nothing.
  if (!gShared.Created) return;
  TSharedManagerHooks& h = *gShared.Hooks;
  for (int i = 0; i < 4; ++i) FreeBuffer(i);
  FreeBuffer(4);
  h.FreeFirstServiceBitmap();
  h.FreePaintingObjects();
  h.FreeSecondServiceBitmap();
  h.FreeParFormatAttrsDC();
  h.FreeCaretBitmap();
  h.FreeColorKerningAndMeasurementsManagers();
  // Goes before the font manager, since styles are built on its font indexes.
  gShared.Styles.reset();
  h.FreeLayoutManager();
  h.FreeFontManager();
  FreeBuffer(7);
  FreeBuffer(6);
  FreeBuffer(5);
  gShared.ParClipboard.reset();
  h.FreeStatusBarIconsAndLanguageManager();
  h.FreeCursorManager();
  FreeBuffer(8);
  for (auto& list : gShared.Lists) list.reset();
  // Forgotten here so that the caller may destroy its hooks afterwards.
  gShared.Hooks = nullptr;
  gShared.Created = false;
}

void ResetSharedManagersForTests() {
  // Must come before the assignment, which would drop the hooks pointer and with it the way to
  // free the hooks' managers.
  FreeSharedManagers();
  gShared = TSharedState();
}

bool SharedManagersCreated() { return gShared.Created; }
// The qualified name reaches the namespace's function; without it the method would call itself.
int32_t TSharedManagerHooks::DefaultCharset() { return tavelmir::DefaultCharset(); }
int32_t TSharedManagerHooks::DefaultCodePage() { return tavelmir::DefaultCodePage(); }
int32_t SharedDefaultCharset() { return gShared.Charset; }
int32_t SharedDefaultCodePage() { return gShared.CodePage; }

TMemory& ScratchBuffer(int number) {
  // The range is tested before the number is used as an index. The reference returned is good
  // until FreeSharedManagers.
  if (number < 0 || number >= kScratchBufferCount || !gShared.Buffers[static_cast<size_t>(number)])
    throw EError("Scratch buffer " + std::to_string(number) + " does not exist");
  return *gShared.Buffers[static_cast<size_t>(number)];
}

std::vector<int32_t>& ScratchList(int number) {
  if (number < 0 || number >= kScratchListCount || !gShared.Lists[static_cast<size_t>(number)])
    throw EError("Scratch list " + std::to_string(number) + " does not exist");
  return *gShared.Lists[static_cast<size_t>(number)];
}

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
