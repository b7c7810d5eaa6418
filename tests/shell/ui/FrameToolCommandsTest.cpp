// The frame's tool commands run through the command manager on a real
// frame: the Zadovo Rure, Find / Replace, Go To, the clip library panel,
// Organize Clips and the menu editor, each with its enabling and check rule;
// the clip commands on the panel's clips.
#include "shell/FrameToolCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "commandbars/ClipLibPanel.h"
#include "commandbars/CustomizeMenusForm.h"
#include "commandbars/FindReplaceForm.h"
#include "commandbars/GoToForm.h"
#include "commandbars/OrganizeClipLibForm.h"
#include "commandbars/core/ClipboardManager.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "FrameFixture.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/ui/StringListEditForm.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/ui/TavelmirForm.h"
#include "platform/fake/FakeClipboard.h"
#include "shell/DocumentForm.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/EditCommands.h"
#include "shell/core/commands/FormattingCommandSet.h"
#include "support/FileDialogInput.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Flattens the main part to one string with '|' between paragraphs, so a single comparison checks
// both the text and the paragraph breaks.
std::string Plain(const TDocument& doc) {
  std::string out;
  // GetPartEnd gives the index of the last paragraph, hence the <=.
  for (int32_t p = 0; p <= doc.GetPartEnd(tpMain); ++p) {
    const TParagraph& paragraph = doc.Paragraph(p);
    if (p > 0) out += '|';
    // The last character of each paragraph is left out, and the max keeps a paragraph of length 0
    // from turning into a huge size_t.
    out.append(reinterpret_cast<const char*>(paragraph.Text.Data),
               static_cast<size_t>(std::max(paragraph.TextLength() - 1, 0)));
  }
  return out;
}

// Caret at the start, nothing selected.
void AtStart(TDocument& doc) {
  doc.SetSelection(0, 0, 0, 0);
  doc.Caret = TCaretPos{};
}

// Answers the next modal dialog once it is up: accepts it when it is a T.
template <typename T>
void AnswerModal(bool& seen, bool accept) {
  // Must be called before the command that opens the dialog: Execute does not return while the
  // dialog is up, and the timer fires inside the dialog's own event loop. seen is written then, so
  // it has to outlive the call.
  QTimer::singleShot(0, [&seen, accept] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog of another type, or none at all, leaves seen false. Another dialog is still closed
    // below, so the test fails on its expectation instead of hanging.
    seen = dynamic_cast<T*>(dialog) != nullptr;
    if (dialog == nullptr) return;
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
}

class FrameToolCommandsTest : public test::TFrameFixture {
 protected:
  TFakeClipboard Clip;
  std::unique_ptr<TClipboardManager> Clipboard;
  TOptions Options;
  TFindReplaceHistory History;
  // Owned elsewhere: the fixture receives the pointer from AddProgramCommands and does not delete
  // it.
  TFrameToolCommands* Tools = nullptr;
  std::string Folder;

  void SetUp() override {
    TFrameFixture::SetUp();
    Clipboard = std::make_unique<TClipboardManager>(Clip);
    // Installed before the commands are added and the frame starts, and taken out again in
    // TearDown before Clipboard is destroyed.
    InstallClipboardManager(Clipboard.get());
    Folder = test::MakeScratchDir("frame-tools");
    TFrameToolOptions tools;
    tools.Options = &Options;
    tools.FindReplace = &History;
    tools.DefaultClipFolder = Folder + "/Clip Library/";
    Tools = AddProgramCommands(tools).Tools;
    // Connects the frame's idle notice to the tools. The collecting test calls ClipboardChanged
    // directly and later swaps this handler for a counter.
    Frame->OnClipboardChangedIdle = [this] { Tools->ClipboardChanged(); };
    // Comes after AddProgramCommands, so the commands are registered by the time the menus are
    // built from the options' main menu.
    Frame->BuildMenus(&Options.Internal.MainMenu);
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    // The order matters: the frame's fixture is taken down first, then the services are reset, and
    // only then is the clipboard manager they pointed to destroyed. The folder is removed last.
    TFrameFixture::TearDown();
    ResetAllServices();
    Clipboard.reset();
    std::filesystem::remove_all(Folder);
  }
  // Opens a document of one paragraph per text.
  TDocument& Open(const std::string& text) {
    // The counter gives each call its own file, doc1.rtf, then doc2.rtf. The text goes into the
    // RTF unescaped, so callers can pass control words and groups such as a picture.
    const std::string path = Folder + "/doc" + std::to_string(++opened_) + ".rtf";
    std::ofstream(path) << "{\\rtf1\\ansi " << text << "\\par}";
    EXPECT_TRUE(Frame->OpenDocumentFile(path));
    TFrameDocument* active = Frame->Documents().Active();
    // Throws because gtest's ASSERT macros work only in functions returning void, and without an
    // active document there is nothing to refer to.
    if (active == nullptr) throw std::runtime_error("no active document");
    return active->DocumentModel();
  }
  bool Enabled(int32_t command) { return Manager->IsCommandEnabled(command); }
  bool Checked(int32_t command) { return Manager->IsCommandChecked(command); }

 private:
  int opened_ = 0;
};

TEST_F(FrameToolCommandsTest, ZadovoRureAppendsCutsPastesEmptiesAndShowsItsWindow) {
  EXPECT_FALSE(Enabled(cmd::APPENDTOZADOVORURE)) << "no document";
  EXPECT_TRUE(Enabled(cmd::VIEWZADOVORURE));
  TDocument& doc = Open("Alpha beta");
  EXPECT_FALSE(Enabled(cmd::APPENDTOZADOVORURE)) << "no selection";
  EXPECT_FALSE(Enabled(cmd::CLEARZADOVORURE)) << "no bank yet";
  EXPECT_FALSE(Enabled(cmd::PASTEZADOVORURE));
  // Offsets 0 to 5 cover "Alpha" without the space after it.
  doc.SetSelection(0, 0, 0, 5);
  ASSERT_TRUE(Enabled(cmd::APPENDTOZADOVORURE));
  Manager->Execute(cmd::APPENDTOZADOVORURE);
  ASSERT_TRUE(Clipboard->HasZadovoRure());
  // The reference is used again after the cut, which relies on the bank document staying the same
  // one between appends.
  TDocument& bank = Clipboard->GetZadovoRure().Bank();
  EXPECT_EQ(Plain(bank), "Alpha");
  EXPECT_EQ(Plain(doc), "Alpha beta") << "append leaves the source";
  EXPECT_TRUE(Enabled(cmd::CLEARZADOVORURE));
  EXPECT_TRUE(Enabled(cmd::PASTEZADOVORURE));

  // Cut: appended as a paragraph of its own and gone from the document.
  doc.SetSelection(0, 5, 0, 10);
  ASSERT_TRUE(Enabled(cmd::CUTTOZADOVORURE));
  Manager->Execute(cmd::CUTTOZADOVORURE);
  EXPECT_EQ(Plain(bank), "Alpha| beta");
  EXPECT_EQ(Plain(doc), "Alpha");

  // The window: hidden until 6400 shows it, in the frame's work area; closing only hides it.
  TDocumentForm* window = Tools->CollectorWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mdiArea(), &Frame->Area());
  EXPECT_FALSE(Checked(cmd::VIEWZADOVORURE));
  Manager->Execute(cmd::VIEWZADOVORURE);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(Checked(cmd::VIEWZADOVORURE));
  window->close();
  EXPECT_FALSE(window->isVisible());
  // The same pointer means that the window was hidden and not destroyed, so the bank's text
  // survives for the paste further down.
  EXPECT_EQ(Tools->CollectorWindow(), window) << "closing keeps the bank";
  Manager->Execute(cmd::VIEWZADOVORURE);
  EXPECT_TRUE(window->isVisible());
  Manager->Execute(cmd::VIEWZADOVORURE);
  EXPECT_FALSE(Checked(cmd::VIEWZADOVORURE));

  // Paste from the bank at the caret, then empty it; hiding the bank gave the document back its commands.
  EXPECT_EQ(Frame->GetActiveDocument(), &doc);
  // An empty selection at offset 5, the end of the remaining "Alpha", sets where the paste goes.
  doc.SetSelection(0, 5, 0, 5);
  ASSERT_TRUE(Enabled(cmd::PASTEZADOVORURE));
  Manager->Execute(cmd::PASTEZADOVORURE);
  EXPECT_NE(Plain(doc).find(" beta"), std::string::npos) << Plain(doc);
  Manager->Execute(cmd::CLEARZADOVORURE);
  // Emptying keeps the bank object, so the two commands must follow its content and not its mere
  // existence.
  EXPECT_TRUE(Clipboard->GetZadovoRure().IsEmpty());
  EXPECT_FALSE(Enabled(cmd::CLEARZADOVORURE));
  EXPECT_FALSE(Enabled(cmd::PASTEZADOVORURE));
}

TEST_F(FrameToolCommandsTest, WhileCollectingTheIdleStepAppendsTheClipboardElseRecordsIt) {
  EXPECT_TRUE(Enabled(cmd::ZADOVORURECOLLECTSCLIPBOARDDATA));
  EXPECT_FALSE(Checked(cmd::ZADOVORURECOLLECTSCLIPBOARDDATA));
  // The fake clipboard is only filled here. Nothing announces the change, so the test calls
  // ClipboardChanged itself.
  Clip.Items = {{"text/plain;charset=utf-8", "Gamma"}};
  Tools->ClipboardChanged();
  EXPECT_EQ(Clipboard->History().Size(), 1u) << "not collecting: the clip history";
  EXPECT_FALSE(Clipboard->HasZadovoRure());

  Manager->Execute(cmd::ZADOVORURECOLLECTSCLIPBOARDDATA);
  EXPECT_TRUE(Checked(cmd::ZADOVORURECOLLECTSCLIPBOARDDATA));
  // One copy offered in two formats. The bank must gain a single paragraph "Delta", not one for
  // each format.
  Clip.Items = {{"text/rtf", "{\\rtf1\\ansi Delta\\par}"}, {"text/plain;charset=utf-8", "Delta"}};
  Tools->ClipboardChanged();
  ASSERT_TRUE(Clipboard->HasZadovoRure());
  EXPECT_EQ(Plain(Clipboard->GetZadovoRure().Bank()), "Delta");
  Clip.Items = {{"text/plain;charset=utf-8", "Zeta"}};  // plain text from elsewhere
  Tools->ClipboardChanged();
  // With no RTF on offer the plain text is used, and it becomes a new paragraph behind "Delta".
  EXPECT_EQ(Plain(Clipboard->GetZadovoRure().Bank()), "Delta|Zeta");
  // Still the one entry from "Gamma": a clipboard change goes either to the history or to the
  // bank, not to both.
  EXPECT_EQ(Clipboard->History().Size(), 1u) << "nothing recorded while collecting";
  Manager->Execute(cmd::ZADOVORURECOLLECTSCLIPBOARDDATA);
  EXPECT_FALSE(Clipboard->Collecting());

  // A change of the desktop's clipboard reaches the step at the next idle time.
  int steps = 0;
  // Replaces the handler from SetUp, so the step is counted instead of carried out.
  Frame->OnClipboardChangedIdle = [&] { ++steps; };
  QApplication::clipboard()->setText("Epsilon");
  // The idle pass runs when the event loop is about to wait.
  for (int i = 0; i < 10 && steps == 0; ++i) {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Exactly one: a single setText must not be reported twice.
  EXPECT_EQ(steps, 1);
}

TEST_F(FrameToolCommandsTest, FindReplaceWindowShowsItsPagesRepeatsAndForgetsItsHistories) {
  // The options list is ordered oldest first, so "old" is the newest entry and has to appear at
  // the top of the box.
  History.Find = {"older", "old"};
  EXPECT_FALSE(Enabled(cmd::FIND)) << "no document";
  TDocument& doc = Open("the cat and the dog");
  ASSERT_TRUE(Enabled(cmd::FIND));
  Manager->Execute(cmd::FIND);
  TFindReplaceForm* form = Tools->FindWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags() & Qt::Tool);
  EXPECT_FALSE(form->ReplaceBox()->isVisible()) << "the Find page";
  EXPECT_EQ(form->FindBox()->itemText(0).toStdString(), "old") << "the options' history, newest on top";
  Manager->Execute(cmd::REPLACE);
  EXPECT_TRUE(form->ReplaceBox()->isVisible()) << "the Replace page";

  // Repeating an action never taken shows its page only; after the buttons the commands repeat them.
  form->FindBox()->setEditText("dog");
  // Searches start from the caret, so it goes back to the start before each step that should find
  // the first match.
  AtStart(doc);
  Manager->Execute(cmd::FINDNEXT);
  EXPECT_FALSE(doc.HasSelection());
  form->FindNext();
  // "the cat and the " is 16 characters long, so "dog" starts at 16.
  EXPECT_EQ(doc.Selection.Start.Offset, 16);
  AtStart(doc);
  Manager->Execute(cmd::FINDNEXT);
  EXPECT_EQ(doc.Selection.Start.Offset, 16);
  form->ReplaceBox()->setEditText("cow");
  // FINDNEXT left "dog" selected, so this replaces it at once instead of searching first.
  form->ReplaceNext();
  EXPECT_EQ(Plain(doc), "the cat and the cow");
  form->FindBox()->setEditText("the");
  form->ReplaceBox()->setEditText("a");
  AtStart(doc);
  // The answer is prepared before the command runs, because Execute waits for the message box it
  // raises.
  Dialog.Click(mbOK);
  Manager->Execute(cmd::REPLACEALL);
  EXPECT_EQ(Plain(doc), "a cat and a cow");
  form->FindBox()->setEditText("cat");
  form->ReplaceBox()->setEditText("dog");
  AtStart(doc);
  Dialog.Click(mbOK);
  // It repeats the kind of operation, not its old texts: the boxes now hold "cat" and "dog", and
  // those are what it uses.
  Manager->Execute(cmd::REDOLASTFINDREPLACEOPERATION);  // Replace All again
  EXPECT_EQ(Plain(doc), "a dog and a cow");
  AtStart(doc);
  form->FindBox()->setEditText("dog");
  form->ReplaceBox()->setEditText("pig");
  Manager->Execute(cmd::REPLACENEXT);  // nothing selected: finds the first
  // In "a dog and a cow" the word "dog" starts at 2. This first call only selects it; the second
  // one replaces it.
  EXPECT_EQ(doc.Selection.Start.Offset, 2);
  Manager->Execute(cmd::REPLACENEXT);
  EXPECT_EQ(Plain(doc), "a pig and a cow");

  Tools->StoreState();
  // The last search was for "dog", so StoreState has to move it to the end, while "older" from the
  // initial list stays in front.
  EXPECT_EQ(History.Find.back(), "dog") << "the options keep the newest last";
  EXPECT_EQ(History.Find.front(), "older");
  Manager->Execute(cmd::REMOVEALLTEXTSTOFIND);
  EXPECT_TRUE(form->Engine().FindHistory.Entries().empty());
  // The two histories are cleared separately: emptying the find texts must leave the replacements
  // for the next command.
  EXPECT_FALSE(form->Engine().ReplaceHistory.Entries().empty());
  Manager->Execute(cmd::REMOVEALLREPLACEMENTTEXTS);
  EXPECT_TRUE(form->Engine().ReplaceHistory.Entries().empty());
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Tools->FindWindow(), form) << "hidden, never freed";
}

TEST_F(FrameToolCommandsTest, AHistoryEntryChosenFromTheToolbarSearchesAtOnceWithoutTheWindow) {
  History.Find = {"dog", "cat"};
  TDocument& doc = Open("the cat and the dog");
  std::string current;
  // The first argument picks the list, false for the search texts and true for the replacements.
  // Entries come back newest first, the reverse of the options' order.
  EXPECT_EQ(Tools->SearchHistory(false, current), (std::vector<std::string>{"cat", "dog"}));
  EXPECT_TRUE(Tools->SearchHistory(true, current).empty());
  AtStart(doc);
  Tools->SearchWith("dog", false);
  EXPECT_EQ(doc.Selection.Start.Offset, 16);
  // The search creates the form to do its work, but must leave it hidden.
  EXPECT_FALSE(Tools->FindWindow()->isVisible());
  Tools->SearchHistory(false, current);
  EXPECT_EQ(current, "dog");
}

TEST_F(FrameToolCommandsTest, GoToShowsItsWindowOverTheActiveDocument) {
  EXPECT_FALSE(Enabled(cmd::GOTO)) << "no document";
  Open("one}{\\par two}{\\par three");
  ASSERT_TRUE(Enabled(cmd::GOTO));
  Manager->Execute(cmd::GOTO);
  TGoToForm* form = Tools->GoToWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  Manager->Execute(cmd::GOTO);
  EXPECT_EQ(Tools->GoToWindow(), form) << "one window for the run";
}

TEST_F(FrameToolCommandsTest, ClipLibraryPanelIsDockedAtTheRightAndToggles) {
  // The folder and its clip exist before the panel is first shown, since showing it is what reads
  // the library.
  std::filesystem::create_directories(Folder + "/Clip Library");
  std::ofstream(Folder + "/Clip Library/Abacus.rtf") << "{\\rtf1 Abacus\\par}";
  EXPECT_TRUE(Enabled(cmd::CLIPLIBRARY));
  EXPECT_FALSE(Checked(cmd::CLIPLIBRARY));
  Manager->Execute(cmd::CLIPLIBRARY);
  ASSERT_NE(Tools->ClipDock(), nullptr);
  EXPECT_TRUE(Tools->ClipDock()->isVisible());
  EXPECT_EQ(Frame->dockWidgetArea(Tools->ClipDock()), Qt::RightDockWidgetArea);
  EXPECT_TRUE(Checked(cmd::CLIPLIBRARY));
  EXPECT_TRUE(Options.ClipLib.Visible);
  // The options started without a folder, so the command has filled in DefaultClipFolder.
  EXPECT_EQ(Options.ClipLib.Folder, Folder + "/Clip Library/");
  EXPECT_TRUE(Manager->Environment().ClipLibraryHasClips());
  // A clip counts as selected only once the list has a current row, which the clip commands depend
  // on.
  Tools->ClipPanel()->List()->setCurrentRow(0);
  EXPECT_TRUE(Manager->Environment().ClipSelected());
  Manager->Execute(cmd::CLIPLIBRARY);
  EXPECT_FALSE(Tools->ClipDock()->isVisible());
  EXPECT_FALSE(Checked(cmd::CLIPLIBRARY));
}

TEST_F(FrameToolCommandsTest, OrganizeClipsAndTheMenuEditorRunTheirDialogs) {
  bool seen = false;
  EXPECT_TRUE(Enabled(cmd::ORGANIZECLIPS));
  // Prepared before Execute, which blocks until the dialog closes.
  AnswerModal<TOrganizeClipLibForm>(seen, false);
  Manager->Execute(cmd::ORGANIZECLIPS);
  EXPECT_TRUE(seen);

  EXPECT_TRUE(Enabled(cmd::MENUS));
  seen = false;
  AnswerModal<TCustomizeMenusForm>(seen, false);
  Manager->Execute(cmd::MENUS);
  EXPECT_TRUE(seen);
  // The count changes only on acceptance: 0 after this cancelled run and 1 after the accepted one
  // below.
  EXPECT_EQ(Tools->MenuRebuilds(), 0) << "Cancel keeps the menu";
  seen = false;
  AnswerModal<TCustomizeMenusForm>(seen, true);
  Manager->Execute(cmd::MENUS);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Tools->MenuRebuilds(), 1) << "OK rebuilds the frame's menu";
}

// Types the name into the next name question and clicks OK; a question still
// asking after that is cancelled. asked gets its title and the name it offered.
void AnswerName(const std::string& name, std::string& asked) {
  // Runs inside the dialog's event loop, so it must be set up before the command. name is copied
  // because the timer fires later; asked is a reference and has to outlive the dialog.
  QTimer::singleShot(0, [name, &asked] {
    auto* form = dynamic_cast<TStrEditForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    asked = form->windowTitle().toStdString() + ": " + form->StrEdt->text().toStdString();
    form->StrEdt->setText(QString::fromStdString(name));
    for (TDlgButton* button : form->findChildren<TDlgButton*>())
      if (button->Kind() == dbkOK) button->click();
    // OK closes the form only if the name was taken. A form that is still active refused it and is
    // cancelled here, otherwise the command would never return.
    if (QApplication::activeModalWidget() == form) form->reject();
  });
}

// The clip commands as the program installs them, over a library of two clips.
class FrameClipCommandsTest : public FrameToolCommandsTest {
 protected:
  std::string Library;

  void SetUp() override {
    FrameToolCommandsTest::SetUp();
    Library = Folder + "/Clip Library/";
    // Written after the base SetUp, which makes Folder, and before any test shows the panel. In
    // the list Alpha is row 0 and Beta is row 1.
    std::filesystem::create_directories(Library);
    std::ofstream(Library + "Alpha.rtf") << "{\\rtf1\\ansi Alpha clip\\par}";
    std::ofstream(Library + "Beta.rtf") << "{\\rtf1\\ansi Beta clip\\par}";
  }
  // Shows the panel with the clip of that row current.
  void ShowPanelAt(int row) {
    // The command toggles, so call this only while the panel is hidden. A failed ASSERT here
    // leaves just this helper, and the calling test carries on.
    Manager->Execute(cmd::CLIPLIBRARY);
    ASSERT_NE(Tools->ClipPanel(), nullptr);
    ASSERT_EQ(Tools->ClipPanel()->List()->count(), 2);
    Tools->ClipPanel()->List()->setCurrentRow(row);
  }
};

TEST_F(FrameClipCommandsTest, InsertClipPutsThePanelsCurrentClipIntoTheActiveDocument) {
  TDocument& doc = Open("Body");
  AtStart(doc);
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::INSERTCLIP)) << "no panel, no clip";
  ShowPanelAt(1);
  ASSERT_TRUE(Manager->IsCommandEnabled(cmd::INSERTCLIP));
  Manager->Execute(cmd::INSERTCLIP);
  const std::string text = Plain(doc);
  EXPECT_NE(text.find("Beta clip"), std::string::npos) << text;
  // Row 1 is Beta, so finding Alpha's text would mean that the command ignored the current row.
  EXPECT_EQ(text.find("Alpha clip"), std::string::npos) << text;
  EXPECT_NE(text.find("Body"), std::string::npos) << text;
}

TEST_F(FrameClipCommandsTest, RenameClipRefusesTheOtherClipsNameAndSelectsTheRenamedClip) {
  Open("Body");
  ShowPanelAt(0);
  std::string asked;
  // Differs from the existing "Beta" only in case, so this also checks that names are compared
  // without regard to case.
  AnswerName("beta", asked);
  Manager->Execute(cmd::RENAMECLIP);
  EXPECT_EQ(asked, "Rename Clip: Alpha");
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("A clip with same name (\"beta\")"), std::string::npos)
      << Dialog.Requests[0].Text;
  EXPECT_TRUE(std::filesystem::exists(Library + "Alpha.rtf"));
  EXPECT_TRUE(std::filesystem::exists(Library + "Beta.rtf"));
  // After the refusal the old clip is still current, so the second rename below again starts from
  // Alpha.
  EXPECT_EQ(Tools->ClipPanel()->CurrentClip(), Library + "Alpha.rtf");

  AnswerName("Gamma", asked);
  Manager->Execute(cmd::RENAMECLIP);
  EXPECT_TRUE(std::filesystem::exists(Library + "Gamma.rtf"));
  EXPECT_FALSE(std::filesystem::exists(Library + "Alpha.rtf"));
  EXPECT_EQ(Tools->ClipPanel()->CurrentClip(), Library + "Gamma.rtf") << "the renamed clip stays current";
}

// Saving into the clip library through the edit commands, the program's
// options being the ones the tools read.
class FrameClipSavingTest : public FrameClipCommandsTest {
 protected:
  void SetUp() override {
    FrameClipCommandsTest::SetUp();
    // Makes the edit commands read the same Options object as the tools, so both agree on where
    // the clip library is.
    InstallProgramOptions(&Options);
  }
  void TearDown() override {
    FrameClipCommandsTest::TearDown();
    ResetAllServices();
  }
};

TEST_F(FrameClipSavingTest, ASelectionSavedIntoTheLibraryShowsInThePanelWhileItIsShown) {
  TDocument& doc = Open("Gamma words");
  ShowPanelAt(0);
  std::string target = Library + "Gamma.rtf";
  // Captures target by reference, so assigning it later redirects the second save without a new
  // handler.
  Frame->AskSaveName = [&](const std::string&) { return target; };
  doc.SetSelection(0, 0, 0, 5, 0);
  Manager->Execute(cmd::SAVESELECTION);
  ASSERT_TRUE(std::filesystem::exists(target));
  // Alpha, Beta and the new Gamma, listed without the panel being shown again.
  EXPECT_EQ(Tools->ClipPanel()->List()->count(), 3);
  // A hidden panel is left alone; showing it reads the library again.
  Manager->Execute(cmd::CLIPLIBRARY);
  target = Library + "Delta.rtf";
  Manager->Execute(cmd::SAVESELECTION);
  ASSERT_TRUE(std::filesystem::exists(target));
  // Delta.rtf is on disk by now, but the hidden list still holds its three entries; the next
  // toggle brings the count to 4.
  EXPECT_EQ(Tools->ClipPanel()->List()->count(), 3);
  Manager->Execute(cmd::CLIPLIBRARY);
  EXPECT_EQ(Tools->ClipPanel()->List()->count(), 4);
}

// Chooses the file in the next file dialog; an accept the dialog refused
// while its folder loads is tried again, then given up as a failure.
void ChooseInFileDialog(const std::string& file, int tries = 200) {
  // Each try waits 10 ms, so the default 200 tries allow about two seconds. The call must come
  // before the command, whose modal dialog keeps the events running.
  QTimer::singleShot(10, [file, tries] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog->isVisible()) {
      test::TypeIntoFileDialog(*dialog, file);
      // The cast is needed because QFileDialog makes accept protected, while it is public in
      // QDialog.
      static_cast<QDialog*>(dialog)->accept();
      // A dialog that is still visible after accept did not take the file, so control falls
      // through to another try.
      if (!dialog->isVisible()) return;
    }
    // Sets a fresh timer instead of looping, which returns to the event loop and lets the dialog
    // load its folder in between.
    if (tries > 0) return ChooseInFileDialog(file, tries - 1);
    ADD_FAILURE() << "no file dialog took " << file;
    // Closes the dialog after the failure is recorded, so the command returns and the test can
    // finish.
    if (dialog) dialog->reject();
  });
}

TEST_F(FrameClipSavingTest, APictureSavedIntoTheLibraryShowsInThePanel) {
  TDocument& doc = Open(
      "Before {\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300 "
      "89504e470d0a1a0a0000000d49484452000000280000001408020000007024e8ec0000002449444154789c6350485830208861d4e251"
      "8b472d1eb578d4e2518b472d1eb578e4580c005aa7842ed8fe0df80000000049454e44ae426082} after");
  ShowPanelAt(0);
  // "Before " takes offsets 0 to 6 and the picture is one character at 7, so 7 to 8 selects
  // exactly the picture.
  doc.SetSelection(0, 7, 0, 8, 0);
  ASSERT_TRUE(doc.IsObjectSelected());
  const std::string target = Library + "Pie.png";
  ChooseInFileDialog(target);
  Manager->Execute(cmd::SAVEPICTURE);
  ASSERT_TRUE(std::filesystem::exists(target));
  // The two clips from SetUp plus the picture: the panel lists image files as well as RTF ones.
  EXPECT_EQ(Tools->ClipPanel()->List()->count(), 3);
}

}  // namespace
}  // namespace tavelmir
