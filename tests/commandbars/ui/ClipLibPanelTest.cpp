// The clip library panel over a temporary library, and its options dialog.

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commandbars/ClipLibPanel.h"
#include "commandbars/OrganizeClipLibForm.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/TestPaths.h"
#include "support/LayoutFaults.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

class ClipLibPanelTest : public ::testing::Test {
 protected:
  ClipLibPanelTest() : base(test::MakeScratchDir("clippanel") + "/"), boxes(dialog) {
    InstallMessageBoxes(&boxes);
    options.Folder = base + "Clip Library";
    Put("Clip Library/Letter head with a very long name indeed.rtf", "{\\rtf1 Head\\par}");
    Put("Clip Library/Short.txt", "short");
    fs::create_directories(base + "Clip Library/Empty");
    Put("Clip Library/Symbols/a.txt", "a");
  }
  ~ClipLibPanelTest() override {
    ResetAllServices();
    fs::remove_all(base);
  }
  void Put(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(base + relative).parent_path());
    std::ofstream(base + relative) << bytes;
  }
  QTreeWidgetItem* Node(const std::string& name, TClipLibPanel& panel) {
    const auto found = panel.Tree()->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }

  const std::string base;
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TClipLibraryOptions options;
};

TEST_F(ClipLibPanelTest, FoldersClipsAndTheRecentClip) {
  TClipLibPanel panel(options);
  panel.resize(200, 500);
  panel.Rescan();
  // The root with its folders, Images made, the fixed folders last.
  ASSERT_EQ(panel.Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* root = panel.Tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(0)->text(0), "Empty");
  EXPECT_EQ(root->child(1)->text(0), "Images");
  EXPECT_EQ(root->child(2)->text(0), "Symbols");

  // The root's clips as a list; the first selected and remembered.
  ASSERT_EQ(panel.List()->count(), 2);
  EXPECT_EQ(panel.ListMode().Columns, 1);
  EXPECT_EQ(options.RecentClip, base + "Clip Library/Letter head with a very long name indeed.rtf");
  const QListWidgetItem* longName = panel.List()->item(0);
  EXPECT_TRUE(longName->text().endsWith("...")) << longName->text().toStdString();
  EXPECT_EQ(longName->toolTip(), "Letter head with a very long name indeed");
  EXPECT_EQ(panel.List()->item(1)->text(), "Short");
  EXPECT_TRUE(panel.List()->item(1)->toolTip().isEmpty());
  EXPECT_FALSE(panel.PreviewArea()->isHidden());

  // An empty folder: one disabled placeholder, no preview button.
  panel.Tree()->setCurrentItem(Node("Empty", panel));
  ASSERT_EQ(panel.List()->count(), 1);
  EXPECT_EQ(panel.List()->item(0)->text(), "(No clips in this folder)");
  EXPECT_FALSE(panel.List()->isEnabled());
  EXPECT_TRUE(panel.PreviewButton()->isHidden());
  EXPECT_EQ(options.RecentClip, "");

  // Symbols with thumbnails: four columns of 34 pixels, no preview area.
  panel.Tree()->setCurrentItem(Node("Symbols", panel));
  EXPECT_EQ(panel.ListMode().Columns, 4);
  EXPECT_EQ(panel.ListMode().ItemHeight, 34);
  EXPECT_FALSE(panel.ThumbnailsBox()->isHidden());
  EXPECT_TRUE(panel.PreviewArea()->isHidden());

  // A rescan comes back to the folder of the recent clip.
  TClipLibPanel again(options);
  again.resize(200, 500);
  again.Rescan();
  EXPECT_EQ(again.FilledFolder()->Name, "Symbols");
}

TEST_F(ClipLibPanelTest, ALowPanelHasNoPreview) {
  TClipLibPanel panel(options);
  panel.resize(200, 291);
  panel.Rescan();
  EXPECT_TRUE(panel.PreviewArea()->isHidden());
  panel.resize(200, 292);
  panel.Relayout();
  EXPECT_FALSE(panel.PreviewArea()->isHidden());
}

TEST_F(ClipLibPanelTest, UnreadableClipsPreviewAsNone) {
  Put("Clip Library/Broken.png", "not a picture");
  options.RecentClip = base + "Clip Library/Broken.png";
  TClipLibPanel panel(options);
  panel.resize(200, 500);
  panel.Rescan();
  EXPECT_EQ(options.RecentClip, base + "Clip Library/Broken.png");
  EXPECT_FALSE(panel.PreviewAvailable());

  // A good picture beside it previews.
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(base + "Clip Library/Good.png")));
  options.RecentClip = base + "Clip Library/Good.png";
  panel.Rescan();
  EXPECT_EQ(options.RecentClip, base + "Clip Library/Good.png");
  EXPECT_TRUE(panel.PreviewAvailable());
}

class ScriptedFolderQuestion final : public IChangeSystemFolderQuestion {
 public:
  TFolderFilesAnswer Ask(const std::string&, const std::string&) override {
    ++Asked;
    return Answer;
  }
  TFolderFilesAnswer Answer;
  int Asked = 0;
};

TEST_F(ClipLibPanelTest, OrganizeControlsFitTheirTextsAndNeverOverlap) {
  ScriptedFolderQuestion question;
  TOrganizeClipLibForm form(options, question);
  form.show();
  std::string all;
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(ClipLibPanelTest, OrganizeRefusesTheRootAndMovesOnlyAfterACopy) {
  ScriptedFolderQuestion question;
  question.Answer = {TFolderFilesChoice::Move, false};
  TOrganizeClipLibForm form(options, question);
  std::vector<std::string> answers = {"/", base + "Clip Library/Empty", base + "Moved", ""};
  size_t asked = 0;
  form.AskFolder = [&](const std::string&) { return asked < answers.size() ? answers[asked++] : std::string(); };
  form.Browse();
  // The root and a folder inside the library were refused, each with a
  // message, and the question came again.
  EXPECT_EQ(asked, 3u);
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[0].Text.find("drive root"), std::string::npos);
  EXPECT_EQ(question.Asked, 1);
  EXPECT_EQ(options.Folder, base + "Moved");
  EXPECT_EQ(form.FolderEdit()->text().toStdString(), base + "Moved");
  EXPECT_TRUE(fs::exists(base + "Moved/Short.txt"));
  EXPECT_TRUE(fs::is_empty(base + "Clip Library"));

  // Cancelled: nothing changes.
  question.Answer = {TFolderFilesChoice::Cancel, false};
  answers = {base + "Elsewhere"};
  asked = 0;
  form.Browse();
  EXPECT_EQ(options.Folder, base + "Moved");
  EXPECT_FALSE(fs::exists(base + "Elsewhere"));
}

TEST_F(ClipLibPanelTest, OrganizeCheckBoxesTakeEffectAtOnce) {
  TNullChangeSystemFolderQuestion question;
  TOrganizeClipLibForm form(options, question);
  auto boxesOf = form.findChildren<QCheckBox*>();
  ASSERT_EQ(boxesOf.size(), 2);
  boxesOf[0]->click();
  boxesOf[1]->click();
  EXPECT_TRUE(options.ReplaceAsYouType);
  EXPECT_FALSE(options.ShowClipLibPanel);
  std::string opened;
  form.OpenFolder = [&](const std::string& folder) { opened = folder; };
  form.ViewFolder();
  EXPECT_EQ(opened, options.Folder);
}

}  // namespace
}  // namespace tavelmir
