/*
 * Covers where options are loaded from and saved to, and what loading, migrating and applying them
 * sets off. The choice of storage is tested first as plain functions over switches and drive
 * facts. The remaining tests run a holder against the fixture's in-memory registry and ini files.
 * Its recording peers note errors and events in order, so a test can check both that a step ran
 * and that nothing else did.
 */
#include "foundation/settings/OptionsHolder.h"

#include <gtest/gtest.h>

#include "tests/foundation/OptionsFixture.h"
#include <set>
#include <typeinfo>

#include "foundation/settings/SettingsStorage.h"

namespace tavelmir {
namespace {

using test::OptionsFixture;
using L = TOptionsCommandLine;

// Takes pointers to members, so a case names just the switches it turns on and the others keep
// their defaults.
TOptionsCommandLine Switches(std::initializer_list<bool TOptionsCommandLine::*> flags) {
  TOptionsCommandLine line;
  for (bool TOptionsCommandLine::*flag : flags) line.*flag = true;
  return line;
}

// DontLoad is considered first, then the ini switch, then the registry switch, and only after
// these the kind of drive. The second part of the result is true when an ini file was demanded but
// is missing, which differs from choosing no storage on purpose.
TEST(OptionsStorageChoice, LoadFollowsTheFirstRuleThatApplies) {
  using K = TSettingsStoreKind;
  struct {
    const char* name;
    TOptionsCommandLine line;
    bool removable, iniExists;
    TLoadStorageChoice expected;
  } cases[] = {
      {"no switch, fixed drive", {}, false, true, {K::Registry, false}},
      {"no switch, removable with ini", {}, true, true, {K::IniFile, false}},
      {"no switch, removable without ini", {}, true, false, {K::Registry, false}},
      {"DontLoad wins over LoadFromIni", Switches({&L::DontLoadSettings, &L::LoadSettingsFromIni}), true, true,
       {K::None, false}},
      {"LoadFromIni with the file", Switches({&L::LoadSettingsFromIni}), false, true, {K::IniFile, false}},
      {"LoadFromIni without the file", Switches({&L::LoadSettingsFromIni}), true, false, {K::None, true}},
      {"LoadFromIni wins over LoadFromReg", Switches({&L::LoadSettingsFromIni, &L::LoadSettingsFromReg}), false,
       true, {K::IniFile, false}},
      {"LoadFromReg on removable drive", Switches({&L::LoadSettingsFromReg}), true, true, {K::Registry, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLoadStorage(c.line, c.removable, c.iniExists), c.expected);
  }
}

// Saving needs no test for an existing ini file, since a save can create it. A removable drive
// therefore always selects the ini file unless a switch says otherwise.
TEST(OptionsStorageChoice, SaveFollowsTheFirstRuleThatApplies) {
  using K = TSettingsStoreKind;
  struct {
    const char* name;
    TOptionsCommandLine line;
    bool removable;
    K expected;
  } cases[] = {
      {"fixed drive", {}, false, K::Registry},
      {"removable drive", {}, true, K::IniFile},
      {"DontSave", Switches({&L::DontSaveSettings, &L::SaveSettingsToIni}), true, K::None},
      {"SaveToIni on a fixed drive", Switches({&L::SaveSettingsToIni}), false, K::IniFile},
      {"SaveToIni wins over SaveToReg", Switches({&L::SaveSettingsToIni, &L::SaveSettingsToReg}), true, K::IniFile},
      {"SaveToReg on a removable drive", Switches({&L::SaveSettingsToReg}), true, K::Registry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseSaveStorage(c.line, c.removable), c.expected);
  }
}

TEST_F(OptionsFixture, RemovableDriveWithoutIniLoadsRegistryAndSavesIniBesideProgram) {
  Drives->RemovableFolders = {"/media/stick/"};
  TOptionsEnvironment env = test::TestEnvironment();
  env.ProgramFolder = "/media/stick/tavelmir/";
  std::set<std::string> existing;
  // Captures the set by reference, so a name inserted later is seen by a holder made from a copy
  // of this environment.
  env.FileExists = [&](const std::string& f) { return existing.count(f) > 0; };
  auto holder = MakeHolder(env);
  {
    auto storage = holder->CreateLoadStorage();
    EXPECT_EQ(storage->KeyPrefix, kOptionsKeyPrefix);
    // The drive is removable, but no ini file exists yet, so the first load falls back to the
    // registry.
    EXPECT_NE(dynamic_cast<TRegistryEx*>(storage.get()), nullptr);
  }
  // 7 differs from the default of 10, so reading it back below proves that it came through the ini
  // file.
  holder->Options.General.DocsToKeep = 7;
  holder->SaveSettings();
  const std::string ini = "/media/stick/tavelmir/Tavelmir.ini";
  ASSERT_EQ(Storages->IniFiles.count(ini), 1u);
  // The key prefix is part of the section name in the ini file too, so the same paths serve both
  // kinds of storage.
  EXPECT_NE(Storages->IniFiles[ini].find("[\\Software\\Brevimark\\Tavelmir.1_x\\General]"), std::string::npos);
  EXPECT_EQ(holder->Flags, 0);
  // The next start finds the ini file and reads it.
  existing.insert(ini);
  auto next = MakeHolder(env);
  auto storage = next->CreateLoadStorage();
  EXPECT_NE(dynamic_cast<TIniFile*>(storage.get()), nullptr);
  next->LoadAll(*storage);
  EXPECT_EQ(next->Options.General.DocsToKeep, 7);
}

TEST_F(OptionsFixture, MissingIniOnCommandLineReportsOnceAndUsesDefaults) {
  TOptionsCommandLine line;
  line.LoadSettingsFromIni = true;
  line.SettingsFileName = "custom.ini";
  auto holder = MakeHolder(test::TestEnvironment(), line);
  auto storage = holder->CreateLoadStorage();
  ASSERT_EQ(Peers->Errors.size(), 1u);
  // The bare file name was expanded into the program folder before the error was reported.
  EXPECT_EQ(Peers->Errors[0], "Cannot open file \"/opt/tavelmir/custom.ini\"");
  // Compares the exact type, because a cast to the base class would also succeed for the registry
  // and ini classes. The plain base storage holds nothing, which is why the load below ends with
  // defaults.
  EXPECT_EQ(typeid(*storage), typeid(TSettingsStorage));
  holder->LoadAll(*storage);
  EXPECT_EQ(holder->Options.General.DocsToKeep, 10);
}

TEST_F(OptionsFixture, ExpandInProgramFolderOnlyForBareNames) {
  auto holder = MakeHolder();
  EXPECT_EQ(holder->ExpandInProgramFolder("a.ini"), "/opt/tavelmir/a.ini");
  EXPECT_EQ(holder->ExpandInProgramFolder("/etc/a.ini"), "/etc/a.ini");
  // A name with a folder part is left as it stands, even when that part is relative.
  EXPECT_EQ(holder->ExpandInProgramFolder("sub/a.ini"), "sub/a.ini");
}

TEST_F(OptionsFixture, SaveToIniFileSetsTheFlagOnlyWhileWriting) {
  // Samples the holder's flags from inside a save, when the holder calls its peer. After the save
  // returns, the flag is already cleared and could not be observed.
  class TFlagWatcher : public test::TRecordingPeers {
   public:
    TOptionsHolder* Holder = nullptr;
    uint8_t Seen = 0;
    void SaveAutoCorrectManager(TSettingsStorage&) override { Seen = Holder->Flags; }
  };
  auto peers = std::make_shared<TFlagWatcher>();
  TOptionsHolder holder(test::TestEnvironment(), {}, peers, Storages);
  // The holder needs its peers at construction, so the link back can only be set afterwards. It
  // must be in place before the first save, which dereferences it.
  peers->Holder = &holder;
  holder.SaveToIniFile(holder.Options, "/tmp/x.ini");
  EXPECT_EQ(peers->Seen, TOptionsHolder::SavingToIniFile);
  EXPECT_EQ(holder.Flags, 0);
  holder.SaveToRegistry(holder.Options);
  EXPECT_EQ(peers->Seen, 0);
}

TEST_F(OptionsFixture, MigrationFromOldVersionRunsEveryStep) {
  {
    auto registry = test::MemoryRegistryStorage(Storages->Tree);
    // This storage has no key prefix set, so the full path is spelled out. The holder's storage
    // below has the prefix and reaches the same keys.
    registry->OpenSection(std::string(kOptionsKeyPrefix) + "Internal");
    registry->WriteString("FileAssoc", ".rtf .qts .qsc .qsn .qsd .fpl .doc");
    registry->WriteInteger("LastRunVer", MakeVersionNumber(1, 1, 2, 0));
    registry->WriteInteger("RunCount", 5);
  }
  auto holder = MakeHolder();
  auto storage = Storages->CreateRegistry();
  storage->KeyPrefix = kOptionsKeyPrefix;
  holder->LoadAll(*storage);
  EXPECT_EQ(holder->LastRunVersion(), 10102000);
  const std::vector<std::string> expected = {"french", "filter 14", "register", "icons"};
  // The whole list is compared, so the order of the migration steps matters as well as their
  // presence.
  EXPECT_EQ(Peers->Events, expected);
  auto registry = test::MemoryRegistryStorage(Storages->Tree);
  registry->OpenSection(std::string(kOptionsKeyPrefix) + "Internal");
  // The five extensions between .rtf and .doc are removed, while those two remain in their order.
  EXPECT_EQ(registry->ReadString("FileAssoc", ""), ".rtf .doc");
  registry->OpenSection(std::string(kOptionsKeyPrefix) + "Install");
  EXPECT_EQ(registry->ReadInteger("IconsUpdatedForVer", INT32_MIN, INT32_MAX, 0), 10102000);
}

TEST_F(OptionsFixture, FirstRunMigratesNothingAndRecordsTheVersion) {
  auto holder = MakeHolder();
  // The plain storage returns defaults, so no earlier version is found and the holder treats this
  // as a first run.
  TSettingsStorage empty;
  holder->LoadAll(empty);
  EXPECT_TRUE(Peers->Events.empty());
  auto registry = test::MemoryRegistryStorage(Storages->Tree);
  registry->OpenSection(std::string(kOptionsKeyPrefix) + "Install");
  EXPECT_EQ(registry->ReadInteger("IconsUpdatedForVer", INT32_MIN, INT32_MAX, 0), kProgramVersion);
  // From a removable drive the registry is left alone.
  auto tree = Storages->Tree;
  // A new tree is needed because the load above has already written the Install key to the old
  // one.
  Storages->Tree = std::make_shared<TRegistryTree>();
  // The default program folder lies under /opt/, so this makes it count as removable.
  Drives->RemovableFolders = {"/opt/"};
  MakeHolder()->LoadAll(empty);
  auto other = test::MemoryRegistryStorage(Storages->Tree);
  EXPECT_FALSE(other->SectionExists(std::string(kOptionsKeyPrefix) + "Install"));
}

TEST_F(OptionsFixture, ViewSettingsSwitchTheMouseModeOnlyWhenItDiffers) {
  auto holder = MakeHolder();
  TViewBars bars;
  bars.Ruler = 0;
  bars.MouseMode = 0;
  holder->ApplyViewSettings(bars);
  EXPECT_EQ(holder->Options.View.Ruler, 0);
  // Mouse mode 0 is already current, so no command is sent, although the ruler setting is still
  // taken over.
  EXPECT_TRUE(Peers->Events.empty());
  bars.MouseMode = 4;
  holder->ApplyViewSettings(bars);
  // Exactly one event shows that the earlier call with an unchanged mode added nothing.
  EXPECT_EQ(Peers->Events, std::vector<std::string>{"command 704"});
}

TEST_F(OptionsFixture, ApplyOptionsGivesTheSchemeToTheColourManager) {
  auto holder = MakeHolder();
  TColorManager colors;
  // The holder is given a plain pointer to a local object, which must exist when ApplyOptions
  // runs.
  holder->Colors = &colors;
  holder->Options.ColorScheme.Colors[2] = 0x123456;
  holder->ApplyOptions();
  EXPECT_EQ(colors.SchemePalette.Items[2].Color, 0x123456u);
}

}  // namespace
}  // namespace tavelmir
