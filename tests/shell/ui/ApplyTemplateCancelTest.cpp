// The Modified flag of the frame's documents across saves and undo: undoing
// back to the saved state leaves a document unmodified, so cancelling the
// template dialog's preview leaves the flag as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "FrameFixture.h"
#include "dialogs/ApplyTemplateForm.h"
#include "editing/OperationManager.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/FileCommands.h"
#include "foundation/services/ServiceRegistry.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Each test starts with a shown frame, an RTF writer for SaveAs and a scratch folder that holds
// one template file.
class ApplyTemplateCancelTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    // The RTF writer is installed as a service before a test body runs, because the tests save
    // their documents as .rtf through the file commands.
    TRtfWriteServices rtf;
    rtf.Fonts = &FontManager();
    InstallRtfWriter(rtf);
    Folder = test::MakeScratchDir("apply-template") + "/";
    // The template sets its paper width to 12000 twips (12000 / 1440 = 8.33 inches), so a preview
    // that takes over its page setup shows in the section's PageWidth. The style gives it
    // something to bring besides the page size.
    std::ofstream(Folder + "Wide.rtf") << "{\\rtf1\\ansi\\paperw12000{\\stylesheet{\\s1 Heading Wide;}}Text\\par}";
  }
  void TearDown() override {
    // The base fixture is taken down while the services are still installed, and the folder with
    // the saved files goes last.
    TFrameFixture::TearDown();
    ResetAllServices();
    std::filesystem::remove_all(Folder);
  }
  std::string Folder;
};

TEST_F(ApplyTemplateCancelTest, CancelOrEscapeAfterAPreviewLeavesTheModifiedFlagAsItWas) {
  const struct {
    bool Escape;
    bool TypedAndSaved;  // a history of edits behind the saved state
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // Numbers the files, so the two cases that save write saved1.rtf and saved2.rtf instead of
  // sharing one name.
  int saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Escape ? "Escape" : "Cancel") + (c.TypedAndSaved ? ", saved" : ", blank"));
    TFrameDocument& window = *Frame->NewBlankDocument();
    TDocument& document = window.DocumentModel();
    if (c.TypedAndSaved) {
      TDocumentTextArea& area = window.Form().TextArea();
      area.setFocus();
      QApplication::setActiveWindow(Frame.get());
      QTest::keyClicks(&area, "Some text");
      // Without a modified document here, the unmodified state after SaveAs would prove nothing
      // about the save.
      ASSERT_TRUE(document.IsModified());
      const std::string file = Folder + "saved" + std::to_string(++saved) + ".rtf";
      ASSERT_EQ(Frame->Documents().FileCommands().SaveAs(document, file, false, ""), kCommandSaved);
    }
    ASSERT_FALSE(document.IsModified());
    const int32_t pageWidth = document.Section(0).Page.PageWidth;
    TFolderTemplateSources sources(Folder);
    TApplyTemplateForm form(document, sources);
    bool previewed = false;
    // exec() blocks in its own event loop, so the user's steps are queued beforehand and run
    // inside that loop. With the form as context, the timer's call is dropped if the form is
    // destroyed first.
    QTimer::singleShot(0, &form, [&] {
      form.PreviewBox->setChecked(true);
      // setChecked() does not emit clicked(), so the signal a real mouse click would send is
      // emitted by hand.
      emit form.PreviewBox->clicked(true);
      form.SourceList->setCurrentRow(0);
      // Both halves matter: the preview has to have changed the document, or the unmodified flag
      // after the cancel would pass without any undo.
      previewed = form.PreviewApplied() && document.IsModified();
      if (c.Escape)
        QTest::keyClick(&form, Qt::Key_Escape);
      else
        form.DlgButtons()->Button(dbkCancel)->click();
    });
    form.exec();
    EXPECT_TRUE(previewed);
    EXPECT_NE(form.ModalResult(), kModalOK);
    EXPECT_EQ(document.Section(0).Page.PageWidth, pageWidth);
    EXPECT_FALSE(document.IsModified());
  }
}

TEST_F(ApplyTemplateCancelTest, UndoAndRedoAcrossASaveTellWhetherTheDocumentDiffersFromItsFile) {
  TFrameDocument& window = *Frame->NewBlankDocument();
  TDocument& document = window.DocumentModel();
  TDocumentTextArea& area = window.Form().TextArea();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClicks(&area, "Saved");
  ASSERT_EQ(Frame->Documents().FileCommands().SaveAs(document, Folder + "undo.rtf", false, ""), kCommandSaved);
  ASSERT_FALSE(document.IsModified());
  TOperationManager& undo = *OperationManagerOf(document);
  // The undone typing lies before the save, so the undo leads away from the saved state and the
  // redo leads back to it. The flag thus depends on the place in the history, not on whether an
  // operation ran last.
  undo.Undo();
  EXPECT_TRUE(document.IsModified()) << "the text is no longer the file's";
  undo.Redo();
  EXPECT_FALSE(document.IsModified());
}

}  // namespace
}  // namespace tavelmir
