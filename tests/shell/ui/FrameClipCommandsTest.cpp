// The clip commands on a real frame act on the docked clip library panel:
// Insert Clip puts the panel's current clip into the active document, and
// Rename Clip refuses the name of another clip of the folder and makes the
// renamed clip current.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "commandbars/ClipLibPanel.h"
#include "commandbars/core/ClipboardManager.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "FrameFixture.h"
#include "foundation/ui/StringListEditForm.h"
#include "foundation/ui/TavelmirForm.h"
#include "platform/fake/FakeClipboard.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameToolCommands.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/FormattingCommandSet.h"
#include "shell/core/WritingCommands.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs the clip commands against two clip files in a scratch library and checks the document, the
// panel and the files on disk. A test opens a document, shows the panel at a chosen row and then
// executes a command, which acts on that row's clip. MainText joins the paragraphs of the
// document's main part without separators, so that inserted text can be searched for. The rename
// dialog is modal and blocks the command, so its answer is queued on a timer beforehand.
std::string MainText(const TDocument& doc) {
  std::string out;
  // GetPartEnd gives the last paragraph itself, not the one after it, hence the <=.
  for (int32_t p = 0; p <= doc.GetPartEnd(tpMain); ++p) {
    const TParagraph& paragraph = doc.Paragraph(p);
    // Leaves out the closing character of each paragraph: a length of 5 copies 4 bytes. The max
    // keeps a length of 0 from becoming -1, which as size_t would be a huge count.
    out.append(reinterpret_cast<const char*>(paragraph.Text.Data),
               static_cast<size_t>(std::max(paragraph.TextLength() - 1, 0)));
  }
  return out;
}

class FrameClipCommandsTest : public test::TFrameFixture {
 protected:
  TFakeClipboard Clip;
  std::unique_ptr<TClipboardManager> Clipboard;
  // The tool commands and the menus receive pointers into it, so it belongs to the fixture and not
  // to SetUp.
  TOptions Options;
  TFrameToolCommands* Tools = nullptr;
  std::string Folder;
  std::string Library;

  void SetUp() override {
    TFrameFixture::SetUp();
    Clipboard = std::make_unique<TClipboardManager>(Clip);
    InstallClipboardManager(Clipboard.get());
    Manager->SetGroupHandler(TCommandGroup::Edit, std::make_unique<TWritingCommands>(*Manager));
    InstallFormattingCommandSet(*Manager, FrameFormattingCommandHosts());
    Folder = test::MakeScratchDir("frame-clips");
    // The trailing slash matters: clip paths are made by plain concatenation, here and in the
    // tests.
    Library = Folder + "/Clip Library/";
    std::filesystem::create_directories(Library);
    // The tests rely on the panel listing Alpha in row 0 and Beta in row 1.
    std::ofstream(Library + "Alpha.rtf") << "{\\rtf1\\ansi Alpha clip\\par}";
    std::ofstream(Library + "Beta.rtf") << "{\\rtf1\\ansi Beta clip\\par}";
    TFrameToolOptions tools;
    tools.Options = &Options;
    tools.DefaultClipFolder = Library;
    Tools = &InstallFrameToolCommands(*Manager, tools);
    Frame->BuildMenus(&Options.Internal.MainMenu);
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    // The frame goes first, while the clipboard manager is still installed; then the pointer is
    // withdrawn, and only then is the manager freed.
    TFrameFixture::TearDown();
    InstallClipboardManager(nullptr);
    Clipboard.reset();
    std::filesystem::remove_all(Folder);
  }
  TDocument& OpenDocument() {
    const std::string path = Folder + "/doc.rtf";
    std::ofstream(path) << "{\\rtf1\\ansi Body\\par}";
    // ASSERT needs a function returning void, so this one uses EXPECT and throws when there is no
    // document to return.
    EXPECT_TRUE(Frame->OpenDocumentFile(path));
    TFrameDocument* active = Frame->Documents().Active();
    if (active == nullptr) throw std::runtime_error("no active document");
    return active->DocumentModel();
  }
  // Shows the panel with the clip of that row current.
  void ShowPanelAt(int row) {
    Manager->Execute(cmd::CLIPLIBRARY);
    ASSERT_NE(Tools->ClipPanel(), nullptr);
    // Confirms that both clip files were read before a row is chosen.
    ASSERT_EQ(Tools->ClipPanel()->List()->count(), 2);
    Tools->ClipPanel()->List()->setCurrentRow(row);
  }
};

TEST_F(FrameClipCommandsTest, InsertClipPutsThePanelsCurrentClipIntoTheActiveDocument) {
  TDocument& doc = OpenDocument();
  doc.SetSelection(0, 0, 0, 0);
  doc.Caret = TCaretPos{};
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::INSERTCLIP)) << "no panel, no clip";
  ShowPanelAt(1);
  ASSERT_TRUE(Manager->IsCommandEnabled(cmd::INSERTCLIP));
  Manager->Execute(cmd::INSERTCLIP);
  const std::string text = MainText(doc);
  EXPECT_NE(text.find("Beta clip"), std::string::npos) << text;
  // Row 0 holds Alpha, so its absence shows that the command took the current row and not simply
  // the first.
  EXPECT_EQ(text.find("Alpha clip"), std::string::npos) << text;
  EXPECT_NE(text.find("Body"), std::string::npos) << text;
}

TEST_F(FrameClipCommandsTest, RenameClipRefusesTheOtherClipsNameAndSelectsTheRenamedClip) {
  OpenDocument();
  ShowPanelAt(0);
  bool asked = false;
  // Execute does not return while the dialog is open. The timer queued here fires inside the
  // dialog's own event loop; if another window or none is open, asked stays false and the test
  // fails.
  QTimer::singleShot(0, [&asked] {
    auto* form = dynamic_cast<TStrEditForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    asked = form->windowTitle() == "Rename Clip" && form->StrEdt->text() == "Alpha";
    // Differs from Beta.rtf only in its capital, so the refusal also shows that clip names are
    // compared without regard to case.
    form->StrEdt->setText("beta");
    for (TDlgButton* button : form->findChildren<TDlgButton*>())
      if (button->Kind() == dbkOK) button->click();
    // Still asking after the refusal: cancel it.
    if (QApplication::activeModalWidget() == form) form->reject();
  });
  Manager->Execute(cmd::RENAMECLIP);
  EXPECT_TRUE(asked);
  // Exactly one message was shown, the refusal; the clip files and the current clip must be
  // untouched after it.
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("A clip with same name (\"beta\")"), std::string::npos)
      << Dialog.Requests[0].Text;
  EXPECT_TRUE(std::filesystem::exists(Library + "Alpha.rtf"));
  EXPECT_TRUE(std::filesystem::exists(Library + "Beta.rtf"));
  EXPECT_EQ(Tools->ClipPanel()->CurrentClip(), Library + "Alpha.rtf");

  // The second round gives a free name. OK then closes the dialog, so nothing needs to be
  // cancelled.
  QTimer::singleShot(0, [] {
    auto* form = dynamic_cast<TStrEditForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    form->StrEdt->setText("Gamma");
    for (TDlgButton* button : form->findChildren<TDlgButton*>())
      if (button->Kind() == dbkOK) button->click();
  });
  Manager->Execute(cmd::RENAMECLIP);
  EXPECT_TRUE(std::filesystem::exists(Library + "Gamma.rtf"));
  EXPECT_FALSE(std::filesystem::exists(Library + "Alpha.rtf"));
  EXPECT_EQ(Tools->ClipPanel()->CurrentClip(), Library + "Gamma.rtf") << "the renamed clip stays current";
}

}  // namespace
}  // namespace tavelmir
