/*
 * Checks the order in which shared managers are built and torn down by passing in hooks that log a
 * short text at each step. CreateSharedManagers and FreeSharedManagers each run once against the
 * log, which is cleared in between, so the two sequences are compared separately. The managers are
 * global state, which is why the fixture resets them on both sides of a test.
 */
#include "foundation/SharedManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

namespace tavelmir {
namespace {

class TRecordingHooks : public TSharedManagerHooks {
 public:
  std::vector<std::string> Steps;
  // Starts as true so that the test's check for false can pass only if FreeFontManager has really
  // run with the style manager already gone.
  bool StyleManagerSeenAtFontFree = true;

  void CreateServiceBitmaps() override { Steps.push_back("service bitmaps"); }
  int32_t DefaultCharset() override {
    Steps.push_back("charset");
    return 238;
  }
  // Logs no step, so the expected sequence has no entry for it; the value is checked through
  // SharedDefaultCodePage instead.
  int32_t DefaultCodePage() override { return 1250; }
  void CreateCaretBitmap() override { Steps.push_back("caret"); }
  void CreateFontManager() override { Steps.push_back("fonts"); }
  int32_t DefaultFontIndex() override {
    // The style manager asks for the font after the font manager exists.
    Steps.push_back("default font");
    return 3;
  }
  void CreateColorManager() override { Steps.push_back("colours"); }
  void CreateKerningAndMeasurementsManagers() override { Steps.push_back("kerning, measurements"); }
  void CreateLayoutManager() override {
    // The logged text depends on whether styles exist at this moment, so comparing the log also
    // proves that styles come before layouts.
    Steps.push_back(StyleManagerIfCreated() ? "layouts after styles" : "layouts before styles");
  }
  void RegisterCursorImages() override { Steps.push_back("cursor images"); }
  void CreateCursorManager() override { Steps.push_back("cursors"); }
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
  SharedManagersTest() { ResetSharedManagersForTests(); }
  ~SharedManagersTest() override { ResetSharedManagersForTests(); }
};

TEST_F(SharedManagersTest, CreatesAndFreesInTheFixedOrder) {
  TRecordingHooks hooks;
  CreateSharedManagers(&hooks);
  // Creating the style manager has no hook of its own; "default font" is its trace in the log.
  EXPECT_EQ(hooks.Steps, (std::vector<std::string>{"service bitmaps", "charset", "caret", "fonts", "colours",
                                                    "kerning, measurements", "default font",
                                                    "layouts after styles", "cursor images", "cursors"}));
  EXPECT_EQ(SharedDefaultCharset(), 238);
  EXPECT_EQ(SharedDefaultCodePage(), 1250);
  // The 3 returned by DefaultFontIndex has reached the first default style.
  EXPECT_EQ(StyleManager().DefaultList()[0].CharFormat[csFont], 3);
  // Index 8 is accepted here and 9 throws in the next test, which pins the upper bound.
  ScratchBuffer(8).AppendByte(1);
  ScratchList(1).push_back(5);
  EXPECT_FALSE(ParFormatClipboard().HasFormat);
  EXPECT_THROW(CreateSharedManagers(&hooks), EError);

  hooks.Steps.clear();
  FreeSharedManagers();
  EXPECT_EQ(hooks.Steps, (std::vector<std::string>{"free bitmap 1", "free bitmap 2", "free caret", "free colours",
                                                    "free layouts", "free fonts", "free languages",
                                                    "free cursors"}));
  EXPECT_FALSE(hooks.StyleManagerSeenAtFontFree);  // styles hold font indexes: freed first
  EXPECT_FALSE(SharedManagersCreated());
  EXPECT_THROW(StyleManager(), EError);
  EXPECT_THROW(ScratchBuffer(0), EError);
  FreeSharedManagers();  // a second free does nothing
}

TEST_F(SharedManagersTest, ResetLetsTheNextTestStartAgain) {
  CreateSharedManagers();
  EXPECT_TRUE(SharedManagersCreated());
  EXPECT_THROW(ScratchBuffer(9), EError);
  // Without this reset the second CreateSharedManagers would throw, as the test above shows.
  ResetSharedManagersForTests();
  EXPECT_FALSE(SharedManagersCreated());
  CreateSharedManagers();
  EXPECT_EQ(StyleManager().DefaultList().Count(), 22);
}

}  // namespace
}  // namespace tavelmir
