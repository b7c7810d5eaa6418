#include <gtest/gtest.h>

#include "platform/GlobalHotKeys.h"

namespace tavelmir {
namespace {

// Without X11 (offscreen) nothing is grabbed, and asking is harmless.
TEST(GlobalHotKeys, OffTheX11DisplayNothingIsTaken) {
  const auto keys = CreateGlobalHotKeys();
  EXPECT_FALSE(keys->Register(360, 4 | 1, 0x79));
  keys->Unregister(360);
  keys->Unregister(90140);
}

}  // namespace
}  // namespace tavelmir
