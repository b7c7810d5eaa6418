// The frame's side of "Save As Web Page" offscreen: the web save dialog's
// set-up, the page written with the dialog's pictures and choices, Cancel
// putting the options back, and the preview in the browser's own folder.

#include "shell/SaveAsWebHost.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commandbars/ExOpenDialog.h"
#include "dialogs/SaveAsWebForm.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "formats/web/HtmlWriter.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/services/SharedManagers.h"
#include "platform/ShellOpener.h"
#include "platform/fake/RecordingShellOpener.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing page fails the text checks
// instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Answers from a script instead of showing the dialog.
class TScriptedSaveDialog : public TExSaveDialog {
 public:
  // The request is recorded before FileName is overwritten, so `Asked` holds the name the host
  // proposed, not the answer. An empty `Answer` plays Cancel and leaves FileName alone.
  bool Execute() override {
    Asked.push_back({Title, Filter, DefaultExt, FileName});
    if (Answer.empty()) return false;
    FileName = Answer;
    return true;
  }
  struct TAsked {
    std::string Title, Filter, DefaultExt, FileName;
  };
  std::vector<TAsked> Asked;
  std::string Answer;
};

class TScriptedPictureDialog : public TOpenPictureDialog {
 public:
  // Notes the multi-select flag and the start folder as they are during the call; the host may set
  // them just for that time, and the test could not see them afterwards.
  bool Execute() override {
    Multiple.push_back(AllowMultiSelect);
    Starts.push_back(InitialDir);
    if (Answer.empty()) return false;
    FileName = Answer;
    return true;
  }
  std::vector<bool> Multiple;
  std::vector<std::string> Starts;
  std::string Answer;
};

class SaveAsWebHostTest : public ::testing::Test {
 protected:
  SaveAsWebHostTest() : scope_(ui_), commands_(shell_, commandOptions_, ui_) {}
  void SetUp() override {
    InitFormatDefaults();
    // Reset first, so that managers left by an earlier test are not carried into this one.
    ResetSharedManagersForTests();
    CreateSharedManagers();
    THtmlWriteServices services;
    services.Fonts = &FontManager();
    services.Version = "1.0";
    InstallHtmlWriter(services);
    dir_ = test::MakeScratchDir("webhost");
    // No such file is written; the name only gives the web dialog something to build its proposal
    // from.
    document_.FileName = dir_ + "/letter.rtf";
    document_.Paragraph(0).AppendText("A page for the web.");
    std::ifstream in(fs::path(test::FixturesDir()) / "png/palette-8.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The object is made for this document and then handed over to its object list; what AddObject
    // returns is what ties the picture to the paragraph.
    auto owned = std::make_unique<TDocObject>(&document_);
    owned->Width = owned->Height = 1440;
    owned->Image.AssignPictureData(TPictureFormat::Png, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    document_.Paragraph(0).AppendPicture(document_.Objects().AddObject(std::move(owned)));
    // The picture names the tests expect depend on these two: PNG gives Img00001.png, and without
    // a separate folder it lies right beside the page.
    options_.DefImgFmt = wfPng;
    options_.SepFldr = false;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ResetSharedManagersForTests();
  }

  // The order of these members matters: scope_ is built from ui_, and commands_ from shell_,
  // commandOptions_ and ui_, so those must be declared, and thereby constructed, earlier.
  TScriptedLoadSaveUi ui_;
  TScopedLoadSaveUi scope_;
  TScriptedFileCommandShell shell_;
  TFileCommandOptions commandOptions_;
  TFileCommands commands_;
  TScriptedSaveDialog webDialog_;
  TScriptedPictureDialog pictureDialog_;
  TSaveAsWebOptions options_;
  int32_t index_ = 1;
  TDocument document_;
  std::string dir_;
};

TEST_F(SaveAsWebHostTest, SaveWritesThePageWithTheDialogsPicturesAndChoices) {
  TFrameSaveAsWebHost host(nullptr, webDialog_, pictureDialog_, commands_, options_);
  const std::string page = dir_ + "/out/page.htm";
  // A folder other than the document's, so that a picture written beside the document instead of
  // beside the page would be noticed.
  fs::create_directories(dir_ + "/out");
  webDialog_.Answer = page;
  // Stands in for showing the form: it fills the fields, presses Save through the click handler
  // and reports whether that closed the form with OK.
  host.ExecuteForm = [&](TSaveAsWebForm& form) {
    form.TitleEdit->setText("Our Title");
    form.AuthorEdit->setText("The Author");
    form.SaveBtnClick();
    return form.ModalResult() == kModalOK;
  };
  // The result is 0 for a page that was saved and 1, as in the next test, for a cancelled one.
  EXPECT_EQ(SaveAsWebPage(document_, host, options_, index_, false, ""), 0);
  ASSERT_EQ(webDialog_.Asked.size(), 1u);
  EXPECT_EQ(webDialog_.Asked[0].Title, "Save Document As Web Page...");
  EXPECT_EQ(webDialog_.Asked[0].Filter, "Web Page (*.htm; *.html)|*.htm;*.html");
  EXPECT_EQ(webDialog_.Asked[0].DefaultExt, "htm");
  // Proposed from the document's own name and folder: letter.rtf becomes letter.htm, wherever the
  // answer then points.
  EXPECT_EQ(webDialog_.Asked[0].FileName, dir_ + "/letter.htm");
  const std::string html = ReadAll(page);
  EXPECT_NE(html.find("<title>Our Title</title>"), std::string::npos);
  EXPECT_NE(html.find("The Author"), std::string::npos);
  EXPECT_NE(html.find("A page for the web."), std::string::npos);
  // The picture the dialog named, beside the page.
  EXPECT_NE(html.find("Img00001.png"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ + "/out/Img00001.png"));
  // Choices made in an accepted form stay in the options for the next time.
  EXPECT_EQ(options_.Author, "The Author");
  // The writer's own services are back.
  EXPECT_FALSE(InstalledHtmlWriteServices().ImageOf);
  EXPECT_TRUE(InstalledHtmlWriteServices().Web.Title.empty());
}

TEST_F(SaveAsWebHostTest, CancelWritesNothingAndPutsTheOptionsBack) {
  TFrameSaveAsWebHost host(nullptr, webDialog_, pictureDialog_, commands_, options_);
  const TSaveAsWebOptions before = options_;
  // A name is given here, so the file dialog passes and the cancelling is left to the form.
  webDialog_.Answer = dir_ + "/page.htm";
  host.ExecuteForm = [&](TSaveAsWebForm& form) {
    form.KeywordsEdit->setText("changed");
    form.SaveBtnClick();  // stored, but the dialog is then cancelled
    return false;
  };
  EXPECT_EQ(SaveAsWebPage(document_, host, options_, index_, false, ""), 1);
  // The click had already stored the changed keywords, so equality here means the earlier options
  // were put back as a whole.
  EXPECT_TRUE(options_ == before);
  EXPECT_FALSE(fs::exists(dir_ + "/page.htm"));
  // Cancel in the file name dialog stops before the form.
  webDialog_.Answer.clear();
  bool formShown = false;
  // Sets the flag and would also accept the form, so a form shown by mistake changes both the flag
  // and the result.
  host.ExecuteForm = [&](TSaveAsWebForm&) { return formShown = true; };
  EXPECT_EQ(SaveAsWebPage(document_, host, options_, index_, false, ""), 1);
  EXPECT_FALSE(formShown);
}

TEST_F(SaveAsWebHostTest, BackgroundPictureDialogAndThePreviewFolder) {
  TFrameSaveAsWebHost host(nullptr, webDialog_, pictureDialog_, commands_, options_);
  // Set to true beforehand to make the host's temporary change visible: the dialog must see false
  // during the call, and the flag must be true again after it.
  pictureDialog_.AllowMultiSelect = true;
  std::string picture;
  pictureDialog_.Answer = dir_ + "/back.png";
  EXPECT_TRUE(host.AskPictureFile(picture));
  EXPECT_EQ(picture, dir_ + "/back.png");
  EXPECT_EQ(pictureDialog_.Multiple, std::vector<bool>{false});  // one file for the call
  EXPECT_TRUE(pictureDialog_.AllowMultiSelect);
  // `picture` now holds the first answer, dir_/back.png, so this second call has a folder to start
  // from.
  EXPECT_TRUE(host.AskPictureFile(picture));
  EXPECT_EQ(pictureDialog_.Starts.back(), dir_ + "/");  // starts where the picture is

  auto recording = std::make_unique<TRecordingShellOpener>();
  // The reference is taken before ownership moves to the service registry; it is used only until
  // the services are reset at the end.
  TRecordingShellOpener& opener = *recording;
  InstallShellOpener(std::move(recording));
  TWebExportPictures pictures(options_, index_, dir_ + "/page.htm");
  pictures.Collect(document_);
  std::string previewed;
  host.ExecuteForm = [&](TSaveAsWebForm& form) {
    form.PagePreviewBtnClick();
    // Read while the form is open, but its files are checked after RunDialog has returned, so the
    // preview must outlast the dialog.
    previewed = host.Preview().Folder();
    return false;
  };
  std::string name = dir_ + "/page.htm";
  EXPECT_FALSE(host.RunDialog(document_, pictures, name));
  ASSERT_FALSE(previewed.empty());
  EXPECT_TRUE(fs::exists(previewed + "/page.htm"));
  EXPECT_TRUE(fs::exists(previewed + "/Img00001.png"));
  // The pictures were collected for this page name, yet a preview must leave the chosen target
  // unwritten.
  EXPECT_FALSE(fs::exists(dir_ + "/page.htm"));
  ASSERT_FALSE(opener.Opened.empty());
  EXPECT_NE(opener.Opened.back().find("page.htm"), std::string::npos);
  // TearDown resets only the shared managers, so the opener installed by this test is dropped
  // here.
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir
