/*
 * Operates the sound settings dialog against a real sound manager whose surroundings are replaced:
 * a recording player, a fake message dialog and a scratch folder holding small generated files.
 * Edits in the form act on the manager's settings at once, and OK or Cancel decides whether they
 * stay. To learn which sound is in force, a test broadcasts a program event and looks at the first
 * sample of the last wave played. The last test checks the icon choice on its own, without a form.
 */
#include "foundation/ui/SoundSettingsForm.h"

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "support/LayoutFaults.h"

#include <fstream>

#include "foundation/services/MessageBox.h"
#include "foundation/services/SoundManager.h"
#include "foundation/services/WaveFile.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/RecordingSoundPlayer.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

// Builds 40 samples at 8000 per second, which is 5 ms of sound, all at 128, the midpoint of
// unsigned 8-bit audio. The first sample carries the marker by which a test recognises the file
// again in the player's record.
std::string Wave(uint8_t marker) {
  TWave wave;
  wave.BitsPerSample = 8;
  wave.SampleRate = 8000;
  wave.Samples.assign(40, 128);
  wave.Samples[0] = marker;
  return BuildWaveFile(wave);
}

class SoundSettingsFormTest : public ::testing::Test {
 protected:
  SoundSettingsFormTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    dir = test::MakeScratchDir("sound-dialog");
    Write("First.qsn", BuildSoundScheme("The first||scheme", {{"OPENDOC", Wave(1)}}));
    // Markers differ between the files: 1 is the first scheme's OPENDOC, 2 and 3 belong to the
    // second scheme, and 9 is the custom wave.
    Write("Second.qsn", BuildSoundScheme("The second", {{"OPENDOC", Wave(2)}, {"CLOSEDOC", Wave(3)}}));
    Write("key.wav", Wave(9));
    setup.SettingsFileName = dir + "/Tavelmir.qsd";
    setup.ProgramFolder = dir;
    manager = std::make_unique<TSoundManager>(events, player, setup);
    manager->Settings.SchemeFile = dir + "/First.qsn";
    manager->Settings.DisabledEvents = {ProgramEvent::Start};
  }
  ~SoundSettingsFormTest() override {
    // The manager goes first, while the event manager, the player and the installed services it
    // was set up with still exist.
    manager.reset();
    ResetAllServices();
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read right away.
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  // Finds the row by the event number stored in its user data, which does not depend on list order
  // or caption. FAIL needs a function returning void and leaves only this helper, not the calling
  // test.
  void Select(TSoundSettingsForm& form, int32_t event) {
    for (int i = 0; i < form.EventListBox->count(); ++i)
      if (form.EventListBox->item(i)->data(Qt::UserRole).toInt() == event) {
        form.EventListBox->setCurrentRow(i);
        return;
      }
    FAIL() << "event " << event << " is not listed";
  }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TEventManager events;
  TRecordingSoundPlayer player;
  TSoundManagerSetup setup;
  std::unique_ptr<TSoundManager> manager;
  std::string dir;
};

TEST_F(SoundSettingsFormTest, ControlsFitTheirTextsAndNeverOverlap) {
  TSoundSettingsForm form(*manager);
  form.show();
  std::string all;
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(SoundSettingsFormTest, CancelRestoresTheSchemeAndTheDisabledEvents) {
  TSoundSettingsForm form(*manager);
  EXPECT_EQ(form.SchemeEdit->text(), "First.qsn");
  EXPECT_EQ(form.DescriptionMemo->toPlainText(), "The first\nscheme");
  // ChooseFile takes the place of the file picker, so a click on Browse gets this path without a
  // modal window.
  form.ChooseFile = [&](const QString&, const QString&, const QString&) { return dir + "/Second.qsn"; };
  form.BrowseBtn->click();
  EXPECT_EQ(form.SchemeEdit->text(), "Second.qsn");
  form.DisableAllBtn->click();
  // Only Start was disabled before, so a count above 50 shows that the button reached the whole
  // range of events.
  EXPECT_GT(manager->Settings.DisabledEvents.size(), 50u);
  form.DlgButtons()->Button(dbkCancel)->click();
  EXPECT_EQ(manager->Settings.SchemeFile, dir + "/First.qsn");
  EXPECT_EQ(manager->Settings.DisabledEvents, std::vector<int32_t>{ProgramEvent::Start});
  EXPECT_FALSE(manager->Settings.Changed);
  events.Broadcast(ProgramEvent::OpenDoc);  // the first scheme plays again
  ASSERT_FALSE(player.Played.empty());
  // Marker 1 is from First.qsn; a 2 would mean that the scheme chosen before Cancel was still
  // loaded.
  EXPECT_EQ(player.Played.back().Wave.Samples[0], 1);
}

TEST_F(SoundSettingsFormTest, DisableAllThenEnableAllLeavesNoneDisabled) {
  TSoundSettingsForm form(*manager);
  form.DisableAllBtn->click();
  EXPECT_FALSE(form.EnableCheckBox->isChecked());
  form.EnableAllBtn->click();
  EXPECT_TRUE(manager->Settings.DisabledEvents.empty());  // also Start, which was disabled before
  EXPECT_TRUE(form.EnableCheckBox->isChecked());
  form.DlgButtons()->Button(dbkOK)->click();
  // OK leaves the settings marked as changed, whereas Cancel in the test above leaves the mark
  // off.
  EXPECT_TRUE(manager->Settings.Changed);
}

TEST_F(SoundSettingsFormTest, ACustomSoundForPressKeyPlaysForEveryKey) {
  TSoundSettingsForm form(*manager);
  Select(form, ProgramEvent::TypeDefaultKey);
  EXPECT_FALSE(form.PlayBtn->isEnabled());  // neither a custom nor a scheme sound
  form.ChooseFile = [&](const QString&, const QString&, const QString&) { return dir + "/key.wav"; };
  form.CustSndBrowseBtn->click();
  EXPECT_TRUE(form.PlayBtn->isEnabled());
  EXPECT_TRUE(form.CustSndClearBtn->isEnabled());
  // The custom sound was set on the default key, yet the event sent is the letter A. Having no
  // sound of its own, the letter falls back to the default key's sound, marker 9.
  events.Broadcast(ProgramEvent::TypeKeyA);
  ASSERT_FALSE(player.Played.empty());
  EXPECT_EQ(player.Played.back().Wave.Samples[0], 9);
  form.CustSndClearBtn->click();
  // First.qsn holds a sound for OPENDOC only, so once the custom file is cleared nothing is left
  // to play for this event.
  EXPECT_FALSE(form.PlayBtn->isEnabled());
}

TEST_F(SoundSettingsFormTest, PlayFailureWarns) {
  TSoundSettingsForm form(*manager);
  // The loaded scheme has no sound for this event, so the missing custom file is all that Play can
  // try.
  Select(form, ProgramEvent::CloseDoc);
  form.ChooseFile = [&](const QString&, const QString&, const QString&) { return dir + "/missing.wav"; };
  form.CustSndBrowseBtn->click();
  form.PlayBtn->click();
  ASSERT_FALSE(dialog.Requests.empty());
  EXPECT_EQ(dialog.Requests.back().Text, "Unable to play sound");
}

// The last two arguments choose the icon: only the fourth gives 0, only the third gives 1, both
// give 2 and neither gives -1. With the second argument true, the third alone gives 3 and the
// fourth alone gives 4. A false first argument gives -1 even when the others are all true.
TEST(SoundEventIcons, IconsByState) {
  EXPECT_EQ(SoundEventIcon(false, true, true, true), -1);
  EXPECT_EQ(SoundEventIcon(true, false, false, false), -1);
  EXPECT_EQ(SoundEventIcon(true, false, false, true), 0);
  EXPECT_EQ(SoundEventIcon(true, false, true, false), 1);
  EXPECT_EQ(SoundEventIcon(true, false, true, true), 2);
  EXPECT_EQ(SoundEventIcon(true, true, true, false), 3);
  EXPECT_EQ(SoundEventIcon(true, true, false, true), 4);
}

}  // namespace
}  // namespace tavelmir
