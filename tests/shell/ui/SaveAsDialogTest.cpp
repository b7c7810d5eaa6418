// The frame's Save As dialog: the program's formats as its filters, the
// chosen one deciding the extension, and the name it proposes for a new
// document, driven through the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "FrameFixture.h"
#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/DocumentForm.h"
#include "shell/FileDialogs.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs `act` on the file dialog once it is up (polled: exec() blocks the caller).
void WhenFileDialogShown(std::function<void(QFileDialog&)> act) {
  // The timer has no parent and frees itself: deleteLater is called on the first tick that finds a
  // visible dialog. Until then a tick only looks and returns, every 20 ms, inside the event loop
  // that exec() runs.
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopped before `act` runs, so that `act` is run once even if it lets events through while
    // the dialog is still up.
    poll->stop();
    poll->deleteLater();
    act(*dialog);
  });
  poll->start();
}

// The field is found by the object name that Qt's own file dialog gives it; without such a field
// the answer is an empty string.
QString TypedName(QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  return edit ? edit->text() : QString();
}

class SaveAsDialogTest : public test::TFrameFixture {
 protected:
  std::string Folder;
  TOptions Options;

  void SetUp() override {
    TFrameFixture::SetUp();
    TRtfWriteServices rtf;
    rtf.Fonts = &FontManager();
    InstallRtfWriter(rtf);
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    // Ends in a slash, so the tests append bare file names to it.
    Folder = test::MakeScratchDir("save-as-dialog") + "/";
    // The options are installed by address: what a test changes in `Options` after SetUp is still
    // what the program reads.
    InstallProgramOptions(&Options);
  }
  // Services are reset before the base teardown, dropping what SetUp installed, and once more
  // after it, so that nothing registered meanwhile reaches the next test.
  void TearDown() override {
    ResetAllServices();
    TFrameFixture::TearDown();
    ResetAllServices();
    std::filesystem::remove_all(Folder);
  }
};

TEST_F(SaveAsDialogTest, TheDialogOffersTheWritableFormatsAndReportsTheChosenOne) {
  TSaveDialogFormats formats{"Save Document As", TCodingManager().SaveFilter(), 1};
  QStringList offered;
  QString proposed;
  QString title;
  const int ansiText = TCodingManager::FormatToSaveFilterIndex(dfAnsiText);
  WhenFileDialogShown([&](QFileDialog& dialog) {
    offered = dialog.nameFilters();
    proposed = TypedName(dialog);
    title = dialog.windowTitle();
    // Filter indexes count from 1 and the list from 0, hence the subtraction.
    dialog.selectNameFilter(offered.value(ansiText - 1));
    // Typed without an extension: the dialog's answer stays "Plain", and CompleteFileExtension
    // makes it "Plain.txt" from the filter index.
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("Plain");
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's own accept still runs.
    static_cast<QDialog&>(dialog).accept();
  });
  // Blocks until the lambda above accepts the dialog, so the captured values are filled in when it
  // returns.
  const std::string chosen = AskSaveDocumentName(Frame.get(), Folder + "First words.rtf", formats);
  EXPECT_EQ(title, "Save Document As");
  ASSERT_EQ(offered.size(), 6);  // every format but Write
  EXPECT_EQ(offered.first(), "Rich Text Format (*.rtf)");
  EXPECT_EQ(proposed, "First words.rtf");
  EXPECT_EQ(chosen, Folder + "Plain");
  EXPECT_EQ(formats.FilterIndex, ansiText);
  EXPECT_EQ(TCodingManager::CompleteFileExtension(chosen, formats.FilterIndex), Folder + "Plain.txt");
}

TEST_F(SaveAsDialogTest, SaveAsOfANewDocumentProposesItsFirstWordsInTheDocumentFolder) {
  Options.LoadSave.DocFolder = Folder;
  Frame->NewBlankDocument();
  TFrameDocument& document = *Frame->Documents().Active();
  TDocumentTextArea& area = document.Form().TextArea();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());
  // The proposal ends at the first full stop: "First words. Then more" gives "First words.rtf".
  QTest::keyClicks(&area, "First words. Then more");
  ASSERT_TRUE(document.DocumentModel().Switch(TDocSwitch::Untitled));

  QString proposed;
  QString folder;
  QString filter;
  WhenFileDialogShown([&](QFileDialog& dialog) {
    proposed = TypedName(dialog);
    folder = dialog.directory().absolutePath() + "/";
    filter = dialog.selectedNameFilter();
    static_cast<QDialog&>(dialog).accept();  // as proposed
  });
  Manager->Execute(cmd::SAVEDOCAS);
  EXPECT_EQ(proposed, "First words.rtf");
  // canonical resolves links in the scratch path and drops its closing slash, which is put back to
  // match the form built in the lambda.
  EXPECT_EQ(folder.toStdString(), std::filesystem::canonical(Folder).string() + "/");
  EXPECT_EQ(filter, "Rich Text Format (*.rtf)");
  EXPECT_TRUE(std::filesystem::exists(Folder + "First words.rtf"));
  EXPECT_EQ(document.DocumentModel().FileName, Folder + "First words.rtf");
}

}  // namespace
}  // namespace tavelmir
