/*
 * Checks how the installer's choices go to the registry and come back, using a registry in memory.
 * Load fills in defaults for absent values, Save writes the choices, and components, extensions
 * and shortcuts are kept as strings of letters that LettersOf and BitsOf relate to bit sets.
 */
#include "setup/core/SetupSettings.h"

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/fake/MemoryRegistry.h"
#include "shell/core/startup/Uninstall.h"

namespace tavelmir {
namespace {

TEST(SetupSettingsTest, AbsentValuesGiveTheDefaultsAndFlagsCountOnlyAsA) {
  TMemoryRegistry registry;
  TSetupSettings settings;
  settings.Load(registry);
  EXPECT_TRUE(settings.CreateGroup);
  EXPECT_TRUE(settings.Launch);
  EXPECT_EQ(settings.Group, "Tavelmir");
  EXPECT_EQ(settings.Components, "ABCDEFGH");
  EXPECT_EQ(settings.Extensions, "AB");
  EXPECT_EQ(settings.Shortcuts, "AB");
  // A flag is true only for exactly "A"; other text that is present means false, not the default.
  for (const char* text : {"", "a", "AA", "yes", "1"}) {
    registry.WriteValue(kInstallKey, "CREATE_PRG_GRP", TRegistryValue::OfString(text));
    registry.WriteValue(kInstallKey, "LAUNCH", TRegistryValue::OfString(text));
    settings.Load(registry);
    EXPECT_FALSE(settings.CreateGroup) << text;
    EXPECT_FALSE(settings.Launch) << text;
  }
}

TEST(SetupSettingsTest, SavedChoicesReadBackAndTheUninstallEntryNamesTheProgram) {
  TMemoryRegistry registry;
  TSetupSettings saved;
  saved.CreateGroup = false;
  saved.Group = "Office things";
  saved.Prefix = "/home/u/apps";
  saved.Components = "ACH";
  // An empty string must come back empty and not as the default "AB", or a choice of nothing would
  // be lost.
  saved.Extensions = "";
  saved.Shortcuts = "B";
  saved.Launch = false;
  saved.Save(registry);
  TSetupSettings read;
  read.Load(registry);
  EXPECT_FALSE(read.CreateGroup);
  EXPECT_EQ(read.Group, "Office things");
  EXPECT_EQ(read.Prefix, "/home/u/apps");
  EXPECT_EQ(read.Components, "ACH");
  EXPECT_EQ(read.Extensions, "");
  EXPECT_EQ(read.Shortcuts, "B");
  EXPECT_FALSE(read.Launch);
  WriteUninstallEntry(registry, "/home/u/apps/lib/tavelmir/");
  EXPECT_EQ(registry.ReadValue(kUninstallKey, "UninstallString")->Text, "\"/home/u/apps/lib/tavelmir/Tavelmir\" -ui");
  EXPECT_EQ(registry.ReadValue(kUninstallKey, "DisplayName")->Text, "Tavelmir Marivane");
}

TEST(SetupSettingsTest, LettersAndBitsAreContainment) {
  // Bit 0 is A, so bits 0, 2 and 7 give ACH.
  EXPECT_EQ(LettersOf(0b10000101, 8), "ACH");
  EXPECT_EQ(LettersOf(0, 3), "");
  EXPECT_EQ(BitsOf("CA", 3), 0b101u);
  // Letters outside the range are ignored: x and z here, and H below, since three letters reach
  // only to C.
  EXPECT_EQ(BitsOf("xCz", 3), 0b100u);
  EXPECT_EQ(BitsOf("H", 3), 0u);
}

}  // namespace
}  // namespace tavelmir
