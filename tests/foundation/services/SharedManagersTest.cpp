/*
 * Tests the order in which the process-wide managers are created and freed, and what their
 * accessors do outside that time. Recording hooks write a word for each step into a list that is
 * compared as a whole. The fixture puts in fake fonts and keyboard layouts first, and clears the
 * managers before and after each test, because creating them twice without freeing is an error.
 */
#include "foundation/services/SharedManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/Cursors.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/Fonts.h"
#include "platform/KeyboardLayouts.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeKeyboardLayouts.h"

namespace tavelmir {
namespace {

// The overrides that create a manager note the step and then call the base class, so the managers
// are real ones. Those that free only take notes.
class TRecordingHooks : public TSharedManagerHooks {
 public:
  std::vector<std::string> Steps;
  // Starts as true, so the test finds false only if FreeFontManager really ran and saw no style
  // manager.
  bool StyleManagerSeenAtFontFree = true;

  void CreateServiceBitmaps() override { Steps.push_back("service bitmaps"); }
  void CreateCaretBitmap() override { Steps.push_back("caret"); }
  std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
    Steps.push_back("fonts");
    return TSharedManagerHooks::CreateFontManager(charset);
  }
  int32_t DefaultFontIndex(TFontManager* fonts) override {
    // The style manager asks for the font after the font manager exists.
    Steps.push_back(fonts ? "default font" : "no fonts");
    // A number that the test finds again as the font of the first default style, which proves that
    // the hook was asked.
    return 3;
  }
  std::unique_ptr<TColorManager> CreateColorManager() override {
    Steps.push_back("colours");
    return TSharedManagerHooks::CreateColorManager();
  }
  std::unique_ptr<TKerningPairsManager> CreateKerningPairsManager() override {
    Steps.push_back("kerning");
    return TSharedManagerHooks::CreateKerningPairsManager();
  }
  std::unique_ptr<TMeasurementsManager> CreateMeasurementsManager() override {
    Steps.push_back("measurements");
    return TSharedManagerHooks::CreateMeasurementsManager();
  }
  int32_t MeasurementUnit() override { return 1; }
  std::unique_ptr<TLayoutManager> CreateLayoutManager() override {
    // Asks with the IfCreated form, because StyleManager() throws when there is no manager. A
    // wrong order then shows up as a different word in the list.
    Steps.push_back(StyleManagerIfCreated() ? "layouts after styles" : "layouts before styles");
    return TSharedManagerHooks::CreateLayoutManager();
  }
  void RegisterCursorImages() override { Steps.push_back("cursor images"); }
  std::unique_ptr<TCursorManager> CreateCursorManager() override {
    Steps.push_back("cursors");
    return TSharedManagerHooks::CreateCursorManager();
  }
  void FreeFirstServiceBitmap() override { Steps.push_back("free bitmap 1"); }
  void FreeSecondServiceBitmap() override { Steps.push_back("free bitmap 2"); }
  void FreeCaretBitmap() override { Steps.push_back("free caret"); }
  void FreeColorKerningAndMeasurementsManagers() override { Steps.push_back("free colours"); }
  void FreeLayoutManager() override { Steps.push_back("free layouts"); }
  void FreeFontManager() override {
    StyleManagerSeenAtFontFree = StyleManagerIfCreated() != nullptr;
    Steps.push_back("free fonts");
  }
  void FreeStatusBarIconsAndLanguageManager() override { Steps.push_back("free languages"); }
  void FreeCursorManager() override { Steps.push_back("free cursors"); }
};

class SharedManagersTest : public ::testing::Test {
 protected:
  SharedManagersTest() {
    InstallFontSystem(std::make_unique<fake::TFakeFontSystem>());
    InstallKeyboardLayouts(std::make_unique<fake::TFakeKeyboardLayouts>());
    ResetSharedManagersForTests();
  }
  // Managers go first and the services after them, so no manager outlives the fake systems it was
  // created on.
  ~SharedManagersTest() override {
    ResetSharedManagersForTests();
    ResetAllServices();
  }
};

TEST_F(SharedManagersTest, CreatesAndFreesInTheFixedOrder) {
  TRecordingHooks hooks;
  CreateSharedManagers(&hooks);
  // The style manager has no step of its own; its place shows in the default font it asks for and
  // in the word noted by the layouts.
  EXPECT_EQ(hooks.Steps, (std::vector<std::string>{"service bitmaps", "caret", "fonts", "colours",
                                                    "kerning", "measurements", "default font",
                                                    "layouts after styles", "cursor images", "cursors"}));
  EXPECT_EQ(StyleManager().DefaultList()[0].CharFormat[csFont], 3);
  EXPECT_EQ(MeasurementsManager().CurrentUnit(), 1);  // read through the hook
  (void)ColorManager();
  // 8 is still a valid buffer number and 9 is not, as the next test checks.
  ScratchBuffer(8).AppendByte(1);
  ScratchList(1).push_back(5);
  EXPECT_FALSE(ParFormatClipboard().HasFormat);
  // A second creation is refused, so managers already in use are not replaced.
  EXPECT_THROW(CreateSharedManagers(&hooks), EError);

  // Emptied so that the next comparison sees the freeing steps alone.
  hooks.Steps.clear();
  FreeSharedManagers();
  EXPECT_EQ(hooks.Steps, (std::vector<std::string>{"free bitmap 1", "free bitmap 2", "free caret", "free colours",
                                                    "free layouts", "free fonts", "free languages",
                                                    "free cursors"}));
  EXPECT_FALSE(hooks.StyleManagerSeenAtFontFree);  // styles hold font indexes: freed first
  EXPECT_FALSE(SharedManagersCreated());
  // After freeing, the accessors throw and do not quietly make a new manager.
  EXPECT_THROW(StyleManager(), EError);
  EXPECT_THROW(ScratchBuffer(0), EError);
  FreeSharedManagers();  // a second free does nothing
}

TEST_F(SharedManagersTest, ResetLetsTheNextTestStartAgain) {
  // Without hooks of its own the call uses the standard ones, so the style font below comes from
  // the font manager and not from a test value.
  CreateSharedManagers();
  EXPECT_TRUE(SharedManagersCreated());
  EXPECT_THROW(ScratchBuffer(9), EError);
  // Without this reset the next creation would throw, since the managers still exist.
  ResetSharedManagersForTests();
  EXPECT_FALSE(SharedManagersCreated());
  CreateSharedManagers();
  EXPECT_EQ(StyleManager().DefaultList().Count(), 22);
  // Normal takes the font manager's default sans-serif font.
  EXPECT_EQ(StyleManager().DefaultList()[0].CharFormat[csFont], FontManager().DefaultSansFont);
  EXPECT_EQ(FontManager().GetFaceName(FontManager().DefaultSansFont), "Arial");
  // These three are called only because an accessor would throw if its manager had not been
  // created.
  KerningPairsManager();
  LayoutManager();
  CursorManager();
}

}  // namespace
}  // namespace tavelmir
