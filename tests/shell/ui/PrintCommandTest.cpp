// The Print command of the frame: the print dialog's choices are kept in the
// program's options, so the next run starts from them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "document/model/Document.h"
#include "FrameFixture.h"
#include "document/ui/PrintDialog.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/FramePrintFrame.h"
#include "shell/core/CommandNumbers.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs `act` on the print dialog once it is up; a dialog nobody answers is closed after 5 s.
void WhenPrintDialogShown(std::function<void(TPrintDlg&)> act) {
  // The function returns at once, so it must be called before the command that opens the dialog.
  // The command then blocks in the dialog's modal loop, and that loop delivers the ticks.
  auto* poll = new QTimer;
  poll->setInterval(20);
  // The count is shared because the lambda lives on after this function has returned.
  auto started = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, started] {
    auto* dialog = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      // Ticks without a dialog are counted: 250 of them at 20 ms make 5 s, and the next one
      // removes the timer.
      if (++*started > 250) poll->deleteLater();
      return;
    }
    // Stopped before act runs, since act may enter an event loop in which another tick would call
    // it again. The deletion is deferred because this lambda still belongs to the timer.
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start();
}

class PrintCommandTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Print = std::make_unique<TFramePrintFrame>(*Frame);
    Print->Install();
    Manager->AddCommandHandler(TFrameFileToolCommands::Handles, std::make_unique<TFrameFileToolCommands>(*Manager));
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    Folder = test::MakeScratchDir("print-command") + "/";
    InstallProgramOptions(&Options);
  }
  void TearDown() override {
    ResetAllServices();
    // Print was built on *Frame, so it goes before the base class takes down its own part.
    Print.reset();
    TFrameFixture::TearDown();
    std::filesystem::remove_all(Folder);
  }

  std::unique_ptr<TFramePrintFrame> Print;
  std::string Folder;
  TOptions Options;
};

TEST_F(PrintCommandTest, ASecondPrintRunStartsFromTheFirstOnesChoices) {
  const std::string path = Folder + "one.rtf";
  std::ofstream(path) << "{\\rtf1\\ansi One page\\par}";
  ASSERT_TRUE(Frame->OpenDocumentFile(path));
  // Both options must start as true, or clearing the boxes below would prove nothing.
  ASSERT_TRUE(Options.Print.Collate);
  ASSERT_TRUE(Options.Print.CutGrid);

  bool firstShown = false;
  // The captures by reference hold because Execute returns only after the dialog has been
  // answered.
  WhenPrintDialogShown([&](TPrintDlg& dialog) {
    firstShown = true;
    dialog.CollateCheck->setChecked(false);
    dialog.CutLinesCheck->setChecked(false);
    dialog.OutputEdit->setText(QString::fromStdString(Folder + "one.pdf"));
    dialog.DlgButtons()->Button(dbkOK)->click();
  });
  Manager->Execute(cmd::PRINTDOC);
  ASSERT_TRUE(firstShown);
  EXPECT_FALSE(Options.Print.Collate);
  EXPECT_FALSE(Options.Print.CutGrid);

  bool secondShown = false;
  // Both start as true, so a false afterwards was really read from the dialog.
  bool collate = true;
  bool cutLines = true;
  WhenPrintDialogShown([&](TPrintDlg& dialog) {
    secondShown = true;
    collate = dialog.CollateCheck->isChecked();
    cutLines = dialog.CutLinesCheck->isChecked();
    // Cancel is enough, as the second run just reads what the dialog starts with.
    dialog.DlgButtons()->Button(dbkCancel)->click();
  });
  Manager->Execute(cmd::PRINTDOC);
  ASSERT_TRUE(secondShown);
  EXPECT_FALSE(collate);
  EXPECT_FALSE(cutLines);
}

}  // namespace
}  // namespace tavelmir
