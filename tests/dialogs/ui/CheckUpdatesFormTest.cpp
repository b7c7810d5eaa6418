/*
 * Drives the update dialog against a local test server that serves a version list, an installer
 * and its signature from a scratch folder. Continue starts a worker that fetches the list, and
 * Update downloads the installer and checks its signature with the public key of the test's key
 * pair. The results reach the form through the event loop, so the tests pump events with Until
 * between clicks. Message answers are queued beforehand, and the temp folder shows whether a
 * failed download left anything behind.
 */
#include "dialogs/settings/CheckUpdatesForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/UpdateSignature.h"
#include "support/TestPaths.h"
#include "support/TestUpdateServer.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as they were signed, and truncation lets a test replace a
// file the server already offers.
void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class CheckUpdatesFormTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&Boxes);
    Dir = test::MakeScratchDir("check-updates-form");
    Root = Dir + "/root";
    Temp = Dir + "/temp";
    fs::create_directories(Root + "/cgi-bin");
    fs::create_directories(Root + "/downloads");
    fs::create_directories(Temp);
    Write(Root + "/downloads/TavelmirSetup.run", Installer);
    Write(Root + "/downloads/TavelmirSetup.run.sig", Keys.Sign(Installer));
    Server = std::make_unique<test::TTestUpdateServer>(Root, Dir);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // server address; TearDown still runs.
    ASSERT_FALSE(Server->Base().empty()) << "the test server did not start";
    Services.ServerAddress = Server->Base();
    // The versions in the answers are measured against this one: 1.5 is older, 1.6 counts as the
    // same and 1.7 is newer.
    Services.RunningVersion = "1.6.0.0";
    Services.TempFolder = Temp;
    Services.Verifier = std::make_shared<TEd25519SignatureVerifier>(Keys.Public);
  }
  void TearDown() override { InstallMessageBoxes(nullptr); }

  // Writes the list the server hands out: one entry older than the running version and one newer,
  // so the form has to pick 1.7. The "||" in Details stands for a line break, and Type=1 shows up
  // as "minor" in the form's text. The installer path is relative to the server's address.
  void Answer(const std::string& installerPath, const std::string& details = "https://t.example/news") {
    Write(Root + "/cgi-bin/update_tavelmir.cgi",
          "[General]\nUpdate_Count=2\nUpdate_URL=" + installerPath + "\nDetails_URL=" + details +
              "\n[Update_1]\nVersion=1.5\nType=0\nRelease_Date=20260101\n"
              "[Update_2]\nVersion=1.7\nType=1\nRelease_Date=20270301\nDetails=Faster||Better\n");
  }
  // Lets the form's timer run until `done` or five seconds passed.
  static bool Until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is evaluated once more after the loop, so a result that arrives in the last
    // round before the timeout still counts.
    return done();
  }

  TFakeMessageDialog Messages;
  TMessageBoxes Boxes{Messages};
  test::TTestKeyPair Keys;
  // The script is 200011 bytes long (10 + 200000 + 1), and the test compares the whole content, so
  // a shortened download would be noticed.
  const std::string Installer = "#!/bin/sh\n" + std::string(200000, '#') + "\n";
  std::string Dir, Root, Temp;
  std::unique_ptr<test::TTestUpdateServer> Server;
  TUpdateCheckServices Services;
};

TEST_F(CheckUpdatesFormTest, ContinueOffersTheNewerVersionAndUpdateKeepsTheVerifiedInstaller) {
  Answer("downloads/TavelmirSetup.run");
  TCheckUpdatesForm form(Services, true);
  form.show();
  EXPECT_TRUE(form.Remind->isChecked());
  EXPECT_FALSE(form.UpdateButton->isVisible());
  form.ContinueButton->click();
  EXPECT_EQ(form.CloseButton->text(), "Cancel");
  ASSERT_TRUE(Until([&] { return form.UpdateButton->isVisible(); })) << form.Intro->text().toStdString();
  EXPECT_TRUE(form.NewVersionLabel->text().startsWith("A new minor version of Tavelmir - 1.7 - is available."))
      << form.NewVersionLabel->text().toStdString();
  EXPECT_TRUE(form.DetailsMemo->toPlainText().startsWith("Version 1.7 (released on "));
  EXPECT_TRUE(form.DetailsMemo->toPlainText().contains("Faster\nBetter"));
  EXPECT_TRUE(form.MoreDetailsButton->isVisible());
  EXPECT_FALSE(form.ContinueButton->isVisible());
  form.UpdateButton->click();
  // The dialog closes itself once the download has been verified; no further click is made.
  ASSERT_TRUE(Until([&] { return !form.isVisible(); }));
  EXPECT_EQ(form.ModalResult(), kModalOK);
  ASSERT_FALSE(form.Installer().empty());
  EXPECT_EQ(test::ReadFileBytes(form.Installer()), Installer);
  EXPECT_TRUE(Messages.Requests.empty());
}

// Each case gets a fresh form but shares the server's files and the fake messages. Every one must
// end with a canceled result, an empty installer path and an empty temp folder.
TEST_F(CheckUpdatesFormTest, WhatCannotBeUsedEndsTheDialogWithItsMessageAndNoFile) {
  struct TCase {
    std::string Path;  // Update_URL
    std::function<void()> Break;
    std::vector<int> Clicks;  // the answers to the messages, in order
    std::string Says;        // a part of the last message
  } cases[] = {
      {"downloads/missing.run", nullptr, {mbOK}, "status 404"},
      // A drop, then Abort: the abort notice.
      {"drop/downloads/TavelmirSetup.run", nullptr, {mbAbort, mbOK}, "canceled updating"},
      {"downloads/TavelmirSetup.run",
       [&] { Write(Root + "/downloads/TavelmirSetup.run.sig", test::TTestKeyPair().Sign(Installer)); },
       {mbOK},
       "could not be verified"},
  };
  for (const TCase& c : cases) {
    Answer(c.Path);
    if (c.Break) c.Break();
    // Requests pile up over the cases; without clearing them the count below would include those
    // of earlier rounds.
    Messages.Requests.clear();
    for (int click : c.Clicks) Messages.Click(click);
    TCheckUpdatesForm form(Services, false);
    form.show();
    form.ContinueButton->click();
    ASSERT_TRUE(Until([&] { return form.UpdateButton->isVisible(); })) << c.Path;
    form.UpdateButton->click();
    ASSERT_TRUE(Until([&] { return !form.isVisible(); })) << c.Path;
    EXPECT_EQ(form.ModalResult(), kModalCancel) << c.Path;
    EXPECT_EQ(form.Installer(), "") << c.Path;
    ASSERT_EQ(Messages.Requests.size(), c.Clicks.size()) << c.Path;
    EXPECT_NE(Messages.Requests.back().Text.find(c.Says), std::string::npos)
        << c.Path << ": " << Messages.Requests.back().Text;
    EXPECT_TRUE(fs::is_empty(Temp)) << c.Path;
  }
}

TEST_F(CheckUpdatesFormTest, NoNewerVersionSaysSoAndTheRemindBoxIsKept) {
  Write(Root + "/cgi-bin/update_tavelmir.cgi", "[General]\nUpdate_Count=1\n[Update_1]\nVersion=1.6\n");
  Messages.Click(mbOK);
  bool remind = true;
  TCheckUpdatesForm form(Services, remind);
  form.show();
  form.Remind->setChecked(false);
  form.ContinueButton->click();
  ASSERT_TRUE(Until([&] { return !form.isVisible(); }));
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_NE(Messages.Requests[0].Text.find("No newer version"), std::string::npos);
  // Unchecking the box is remembered even though the check found nothing to install.
  EXPECT_FALSE(form.RemindMonthly());
}

TEST_F(CheckUpdatesFormTest, ClosingWhileTheWorkerWaitsForAnAnswerEndsItWithoutAFile) {
  // Nothing listens: the worker asks whether to retry, and the dialog goes
  // before anyone answers.
  Server->Stop();
  Answer("downloads/TavelmirSetup.run");
  auto form = std::make_unique<TCheckUpdatesForm>(Services, true);
  form->ContinueButton->click();
  QElapsedTimer clock;
  clock.start();
  // No events are processed between the click and this line, so the worker's question cannot
  // appear on screen. The destructor has to release the worker itself; waiting for an answer here
  // would block forever.
  form.reset();  // the worker is waiting or about to: it gets Abort and ends
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(Messages.Requests.empty());
  EXPECT_TRUE(fs::is_empty(Temp));
}

}  // namespace
}  // namespace tavelmir
