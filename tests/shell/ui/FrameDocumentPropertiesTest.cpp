// Document Properties on the frame offscreen: the program's dialog, opened
// by its command and by the question before a first save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "FrameFixture.h"
#include "dialogs/DocPropertiesForm.h"
#include "dialogs/ProgramFormatDialogs.h"
#include "document/model/Document.h"
#include "foundation/services/ServiceRegistry.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

// Each test starts with the properties dialog installed and one blank document active. The dialog
// is modal, so a test queues its answer with WhenShown first and then makes the call that blocks
// until the dialog closes.
class FrameDocumentProperties : public test::TFrameFixture {
 protected:
  TProgramFormatDialogs Dialogs;

  void SetUp() override {
    TFrameFixture::SetUp();
    Manager->AddCommandHandler(TFrameFileToolCommands::Handles, std::make_unique<TFrameFileToolCommands>(*Manager));
    InstallFormatDialogs(&Dialogs);
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    Frame->NewBlankDocument();
    ASSERT_NE(Frame->Documents().Active(), nullptr);
  }
  void TearDown() override {
    // InstallFormatDialogs was given the address of Dialogs, so the services are reset while that
    // member still exists.
    ResetAllServices();
    TFrameFixture::TearDown();
  }
  TDocument& Doc() { return Frame->Documents().Active()->DocumentModel(); }
  // Edits the title in the properties dialog once it shows, then OK or Cancel.
  void WhenShown(const char* title, bool ok) {
    shown_ = false;
    // The zero timer fires only once an event loop runs, which here is the dialog's own, so the
    // lambda finds the dialog already modal. Queued after the command, it would come too late to
    // close it.
    QTimer::singleShot(0, [this, title, ok] {
      auto* form = qobject_cast<TDocPropertiesForm*>(QApplication::activeModalWidget());
      if (!form) {
        // An unexpected modal window is closed so that the blocked call returns; shown_ stays
        // false and the test fails instead of hanging.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      shown_ = true;
      form->TitleEdit->setText(title);
      form->DlgButtons()->Button(ok ? dbkOK : dbkCancel)->click();
    });
  }
  bool shown_ = false;
};

TEST_F(FrameDocumentProperties, TheCommandOpensTheDialogAndOkChangesTheDocument) {
  Doc().Info.Properties.Title = "Old";
  // With the flag cleared here, a set flag at the end can only come from the dialog's OK.
  Doc().SetModified(false);
  WhenShown("Draft", false);
  Manager->Execute(cmd::DOCUMENTPROPERTIES);
  EXPECT_TRUE(shown_);
  EXPECT_EQ(Doc().Info.Properties.Title, "Old");
  EXPECT_FALSE(Doc().IsModified());

  WhenShown("Report", true);
  Manager->Execute(cmd::DOCUMENTPROPERTIES);
  EXPECT_TRUE(shown_);
  EXPECT_EQ(Doc().Info.Properties.Title, "Report");
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(FrameDocumentProperties, TheQuestionBeforeAFirstSaveShowsTheSameDialog) {
  TDocumentProperties properties;
  properties.Title = "Old";
  WhenShown("Report", true);
  // These properties belong to no document. The return value tells OK from Cancel, and after
  // Cancel the title accepted before stays.
  EXPECT_TRUE(Frame->Documents().ShowDocumentPropertiesDialog(properties));
  EXPECT_TRUE(shown_);
  EXPECT_EQ(properties.Title, "Report");
  WhenShown("Draft", false);
  EXPECT_FALSE(Frame->Documents().ShowDocumentPropertiesDialog(properties));
  EXPECT_EQ(properties.Title, "Report");
}

}  // namespace
}  // namespace tavelmir
