/*
 * Tests how an event becomes a sound. TSoundManager hears broadcasts from an event manager, picks
 * an override file, a sound of the loaded scheme or a desktop sound, and hands it to a player. A
 * recording player keeps what it was given, and a fake dialog keeps the questions about broken
 * schemes. The waves are built here with a marker in their first sample, so a test can tell which
 * one was chosen.
 */
#include "foundation/services/SoundManager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/WaveFile.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/RecordingSoundPlayer.h"
#include "tests/support/TestPaths.h"
#include "platform/Files.h"

namespace tavelmir {
namespace {

// A short wave whose first sample tells which one it is.
std::string Wave(uint8_t marker, uint32_t rate = 8000) {
  TWave wave;
  wave.Channels = 1;
  wave.SampleRate = rate;
  wave.BitsPerSample = 8;
  // 128 is the resting level of unsigned 8-bit sound, so all but the marker is silence. Eighty
  // samples last 10 ms at 8000 per second.
  wave.Samples.assign(80, 128);
  wave.Samples[0] = marker;
  return BuildWaveFile(wave);
}

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() : boxes(dialog) {
    // Loading a broken scheme shows message boxes, which would otherwise not reach this fixture's
    // dialog.
    InstallMessageBoxes(&boxes);
    dir = test::MakeScratchDir("sounds");
    setup.SettingsFileName = dir + "/Tavelmir.qsd";
    setup.ProgramFolder = dir;
  }
  ~SoundManagerTest() override { ResetAllServices(); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Call it only after something has played, since back() needs a non-empty list.
  uint8_t LastMarker() const { return player.Played.back().Wave.Samples.at(0); }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TEventManager events;
  TRecordingSoundPlayer player;
  TSoundManagerSetup setup;
  std::string dir;
};

// Count tells how many numbered keys to read. The second override names event 220 but has an empty
// Wav1, so it is left out and only one remains.
TEST_F(SoundManagerTest, SettingsFileKeysAndEmptyOverrideNames) {
  Write("Tavelmir.qsd",
        "[General Settings]\r\nSoundScheme=/x/Standard.qsn\r\n[Disabled Events]\r\nCount=2\r\n0=1000\r\n1=220\r\n"
        "[Overrides]\r\nCount=2\r\n0=200\r\nWav0=/x/start.wav\r\n1=220\r\nWav1=\r\n");
  TSoundSettings settings;
  settings.LoadFromFile(setup.SettingsFileName);
  EXPECT_EQ(settings.SchemeFile, "/x/Standard.qsn");
  EXPECT_EQ(settings.DisabledEvents, (std::vector<int32_t>{1000, 220}));
  ASSERT_EQ(settings.Overrides.size(), 1u);
  EXPECT_EQ(settings.Overrides[0], (std::pair<int32_t, std::string>{200, "/x/start.wav"}));

  // Saved under another name and read back, so writing is checked against reading and not against
  // a fixed text.
  settings.SaveToFile(dir + "/copy.qsd");
  TSoundSettings again;
  again.LoadFromFile(dir + "/copy.qsd");
  EXPECT_EQ(again.SchemeFile, settings.SchemeFile);
  EXPECT_EQ(again.DisabledEvents, settings.DisabledEvents);
  EXPECT_EQ(again.Overrides, settings.Overrides);
}

// An event without an override of its own borrows one: typing events use the default key's and a
// double click uses the single click's.
TEST_F(SoundManagerTest, TypingAndDoubleClickMappings) {
  const std::string keyWave = Write("key.wav", Wave(1));
  const std::string clickWave = Write("click.wav", Wave(2));
  TSoundManager sounds(events, player, setup);
  sounds.Settings.SetOverride(ProgramEvent::TypeDefaultKey, keyWave);
  sounds.Settings.SetOverride(ProgramEvent::MouseClick, clickWave);
  for (int32_t event : {12000, 12100, 12450}) {
    events.Broadcast(event);
    EXPECT_EQ(LastMarker(), 1) << event;
  }
  events.Broadcast(ProgramEvent::MouseDoubleClick);
  EXPECT_EQ(LastMarker(), 2);
  const size_t played = player.Played.size();
  // Borrowing stops at the end of the typing range: 12450 still plays the default key's wave,
  // 12500 plays nothing.
  events.Broadcast(12500);  // past the typing range: no override
  EXPECT_EQ(player.Played.size(), played);

  // Disabling goes by the event that was broadcast and not by the override it borrows. The default
  // key falls silent, while the letter A still plays the default key's wave.
  sounds.Settings.SetDisabled(ProgramEvent::TypeDefaultKey, true);
  EXPECT_FALSE(sounds.IsTypingSoundEnabled());
  events.Broadcast(ProgramEvent::TypeDefaultKey);
  EXPECT_EQ(player.Played.size(), played);
  events.Broadcast(ProgramEvent::TypeKeyA);  // its own number is not disabled
  EXPECT_EQ(player.Played.size(), played + 1);
}

// Two samples name the same event, and the later one, with marker 12, is played. The sample with
// an unknown event name is passed over without a dialog, and the scheme stays valid.
TEST_F(SoundManagerTest, SchemeSoundsTheLaterOfTwoSamplesAndBadSamplesDoNotSpoilIt) {
  const std::string scheme = Write("TestScheme.qsn", BuildSoundScheme("Ours||made with sox", {
                                                                        {"OPENDOC", Wave(10)},
                                                                        {"NOSUCHEVENT", Wave(11)},
                                                                        {"OPENDOC", Wave(12)},
                                                                    }));
  TSoundManager sounds(events, player, setup);
  sounds.Settings.SchemeFile = "TestScheme.qsn";  // found in the program folder
  sounds.LoadScheme();
  // An assertion that ends the test, because the next lines follow the scheme's pointers.
  ASSERT_TRUE(sounds.Scheme()->Valid());
  EXPECT_EQ(sounds.Scheme()->Plugin()->GetAuthorInfo(), "Ours\r\nmade with sox");
  events.Broadcast(ProgramEvent::OpenDoc);
  ASSERT_EQ(player.Played.size(), 1u);
  EXPECT_EQ(LastMarker(), 12);
  EXPECT_TRUE(dialog.Requests.empty());
  (void)scheme;
}

TEST_F(SoundManagerTest, ASoundWithoutAWaveIsSilentAndKeepsTheScheme) {
  // A sound is a small plugin of its own, stored as the bytes of one record in the scheme. This
  // one has an event name but no wave.
  TDataPluginWriter noWave(0, false);
  noWave.Add("EVENT", 0, std::string("CLOSEDOC"));
  TDataPluginWriter scheme(kSoundSchemeSignature);
  scheme.Add("SOUND", 1, noWave.Bytes());
  scheme.Add("OTHER", 1, std::string("ignored"));
  Write("NoWave.qsn", scheme.Bytes());
  TSoundManager sounds(events, player, setup);
  sounds.Settings.SchemeFile = dir + "/NoWave.qsn";
  sounds.LoadScheme();
  ASSERT_TRUE(sounds.Scheme()->Valid());
  ASSERT_EQ(sounds.Scheme()->Samples().size(), 1u);
  // The sample stays in the list but gets no event number, so a broadcast of CloseDoc cannot find
  // it.
  EXPECT_EQ(sounds.Scheme()->Samples()[0]->Event, -1);
  EXPECT_FALSE(sounds.SchemeHasSound(ProgramEvent::CloseDoc));
  events.Broadcast(ProgramEvent::CloseDoc);
  EXPECT_TRUE(player.Played.empty());
  EXPECT_TRUE(dialog.Requests.empty());
}

// With neither an override nor a scheme sound, the message events fall back to the desktop's own
// sounds: a warning to the exclamation and a confirmation to the question.
TEST_F(SoundManagerTest, WarningWithoutSoundPlaysTheDesktopsExclamation) {
  TSoundManager sounds(events, player, setup);
  events.Broadcast(ProgramEvent::WarningMsg);
  events.Broadcast(ProgramEvent::ConfirmationMsg);
  EXPECT_EQ(player.SystemSounds, (std::vector<TSystemSound>{TSystemSound::Exclamation, TSystemSound::Question}));
}

TEST_F(SoundManagerTest, ProtectCurrentKeepsTheSoundPlayingAndSyncWaits) {
  const std::string wave = Write("a.wav", Wave(5));
  TSoundManager sounds(events, player, setup);
  sounds.Settings.SetOverride(ProgramEvent::OpenDoc, wave);
  events.Broadcast(ProgramEvent::OpenDoc);
  ASSERT_TRUE(player.Playing);
  // Taken after the first sound has started, so only stops caused by the refused call would change
  // it.
  const int stops = player.Stops;
  sounds.ProtectCurrent = true;
  EXPECT_FALSE(sounds.Play(wave, nullptr));  // another is playing: refused, not cut off
  EXPECT_EQ(player.Stops, stops);
  // The refused call leaves the protection on. It ends with the first sound that does start under
  // it, so it has to be set again each time.
  EXPECT_TRUE(sounds.ProtectCurrent);
  player.FinishPlaying();
  EXPECT_TRUE(sounds.Play(wave, nullptr));
  EXPECT_FALSE(sounds.ProtectCurrent);  // cleared once a sound started with it

  // When not asynchronous, the player is told to wait, so nothing is playing any more once the
  // broadcast returns.
  sounds.Asynchronous = false;
  events.Broadcast(ProgramEvent::OpenDoc);
  EXPECT_TRUE(player.Played.back().Wait);
  EXPECT_FALSE(player.Playing);
}

// The sizes inside a wave are checked against the bytes that are there. The wave holds 80 data
// bytes, but 0x7F at offset 40 claims 127, which must be refused and not read past the end. The
// third input ends right after its four-letter mark.
TEST_F(SoundManagerTest, LyingRiffAndOversizedWavesPlayNothing) {
  std::string lying = Wave(1);
  lying[4] = '\xF0';  // the RIFF size claims far more than there is
  std::string chunk = Wave(1);
  chunk[40] = '\x7F';  // the data chunk runs past the end
  TSoundManager sounds(events, player, setup);
  for (const std::string& bytes : {lying, chunk, std::string("RIFF")}) {
    const std::vector<uint8_t> wave(bytes.begin(), bytes.end());
    EXPECT_FALSE(sounds.Play({}, &wave));
  }
  // A scheme wave that inflates past the cap is dropped, and the scheme stays.
  std::string huge = Wave(3);
  // Zeros pack very small, so the file itself is short and only unpacking goes past the limit.
  huge.resize(kMaxWaveBytes + 4096, '\0');
  Write("Big.qsn", BuildSoundScheme("", {{"OPENDOC", huge}}));
  sounds.Settings.SchemeFile = dir + "/Big.qsn";
  sounds.LoadScheme();
  ASSERT_TRUE(sounds.Scheme()->Valid());
  EXPECT_EQ(sounds.Scheme()->GetWave(ProgramEvent::OpenDoc), nullptr);
  events.Broadcast(ProgramEvent::OpenDoc);
  EXPECT_TRUE(player.Played.empty());
}

TEST_F(SoundManagerTest, BrokenSchemeAsksAndNoForgetsIt) {
  Write("Bad.qsn", "not a plugin");
  TSoundManager sounds(events, player, setup);
  sounds.Settings.SchemeFile = dir + "/Bad.qsn";
  // Two boxes come up in this order, so the answers are scripted in the same order.
  dialog.Click(mbOK);  // "not a valid data plugin"
  dialog.Click(mbNo);  // do not retain it
  sounds.LoadScheme();
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[1].Text.find("is corrupted"), std::string::npos);
  EXPECT_EQ(sounds.Settings.SchemeFile, "");
  // Forgetting the scheme has to mark the settings as changed, because that is what gets them
  // written at the end.
  EXPECT_TRUE(sounds.Settings.Changed);
  // The manager goes on with a valid scheme object after the failure, so callers need no null
  // check here.
  EXPECT_TRUE(sounds.Scheme()->Valid());
}

TEST_F(SoundManagerTest, DontLoadAndDontSaveSettings) {
  Write("Tavelmir.qsd", "[General Settings]\r\nSoundScheme=/x/y.qsn\r\n");
  setup.DontLoadSettings = true;
  setup.DontSaveSettings = true;
  {
    TSoundManager sounds(events, player, setup);
    EXPECT_EQ(sounds.Settings.SchemeFile, "");
    sounds.Settings.SchemeFile = "/other.qsn";
    sounds.Settings.Changed = true;
  }
  // The file must still hold the first scheme: with saving off, even changed settings are not
  // written.
  const std::string text = ReadWholeFile(setup.SettingsFileName);
  EXPECT_NE(text.find("/x/y.qsn"), std::string::npos);

  setup.DontLoadSettings = setup.DontSaveSettings = false;
  {
    TSoundManager sounds(events, player, setup);
    EXPECT_EQ(sounds.Settings.SchemeFile, "/x/y.qsn");
    sounds.Settings.SchemeFile = "/other.qsn";
    sounds.Settings.Changed = true;
  }
  TSoundSettings saved;
  saved.LoadFromFile(setup.SettingsFileName);
  EXPECT_EQ(saved.SchemeFile, "/other.qsn");
}

TEST_F(SoundManagerTest, SilentPlayerPlaysEveryEventWithoutErrorOrDelay) {
  TSilentSoundPlayer silent;
  // At 1000 samples per second the same 80 samples last 80 ms, eight times as long as the other
  // waves.
  const std::string wave = Write("long.wav", Wave(1, 1000));
  TSoundManager sounds(events, silent, setup);
  sounds.Asynchronous = false;
  sounds.Settings.SetOverride(ProgramEvent::OpenDoc, wave);
  EXPECT_TRUE(sounds.Play(wave, nullptr));
  // Runs through the whole name table, so events with no sound at all are covered too. None of
  // them may raise a message box.
  for (const TEventName& name : EventNames) events.Broadcast(name.Value);
  EXPECT_TRUE(dialog.Requests.empty());
}

// An empty switch gives the standard name in the data folder, a relative name is joined to that
// folder, and an absolute path is taken as it is. A folder that already ends in a slash does not
// get a second one.
TEST(SoundSettingsFile, NameFromTheSwitchOrTheDataFolder) {
  EXPECT_EQ(SoundSettingsFileName("", "/home/ann/.local/share/Tavelmir/"), "/home/ann/.local/share/Tavelmir/Tavelmir.qsd");
  EXPECT_EQ(SoundSettingsFileName("mine.qsd", "/d"), "/d/mine.qsd");
  EXPECT_EQ(SoundSettingsFileName("/etc/s.qsd", "/d"), "/etc/s.qsd");
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// The build makes Standard.qsn with sox and mkscheme beside the program.
TEST(StandardScheme, TheBuiltSchemePlaysItsEvents) {
  const std::string scratch = test::MakeScratchDir("standard-scheme");
  // The scratch folder lies inside the build folder, so whatever comes before the last
  // /test-scratch/ is the build folder, where the scheme is expected.
  const std::string buildDir = scratch.substr(0, scratch.rfind("/test-scratch/"));
  // Skipping leaves the test here, before the message boxes are installed, so there is nothing to
  // take back.
  if (!FileExists(buildDir + "/Standard.qsn")) GTEST_SKIP() << "Standard.qsn was not built (no sox)";
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  TEventManager events;
  TRecordingSoundPlayer player;
  TSoundManagerSetup setup;
  setup.SettingsFileName = scratch + "/Tavelmir.qsd";
  setup.ProgramFolder = buildDir;
  {
    TSoundManager sounds(events, player, setup);
    sounds.Settings.SchemeFile = "Standard.qsn";
    sounds.LoadScheme();
    // An EXPECT and not an ASSERT: leaving the test here would skip the call that takes the
    // message boxes out of the registry.
    EXPECT_NE(sounds.Scheme()->Plugin()->GetAuthorInfo().find("Tavelmir Standard"), std::string::npos);
    events.Broadcast(ProgramEvent::Start);
    events.Broadcast(ProgramEvent::OpenDoc);
  }
  // There is no fixture to do this, and the registry must not keep a pointer to a local object
  // that is about to die.
  InstallMessageBoxes(nullptr);
  EXPECT_EQ(player.Played.size(), 2u);
  EXPECT_TRUE(dialog.Requests.empty());
  // Ends the test when nothing was played, because the next line reads the first entry.
  ASSERT_FALSE(player.Played.empty());
  EXPECT_EQ(player.Played[0].Wave.SampleRate, 22050u);
}

}  // namespace
}  // namespace tavelmir
