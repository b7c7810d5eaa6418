// The clip-name pop-up over a temporary clip tree and a windowed document.
#include "commandbars/ClipNamePopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "support/TestPaths.h"
#include "tests/dialogs/ui/FormatDialogFixture.h"

namespace tavelmir::test {
namespace {

namespace fs = std::filesystem;

class ClipNamePopupTest : public FormatDialogTest {
 protected:
  void SetUp() override {
    FormatDialogTest::SetUp();
    base = MakeScratchDir("clipnames") + "/";
    root = base + "Clips/";
    Touch("abcde.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Clip text\\par}");
    Touch("abcxyz.txt", "plain");
    Touch("other.rtf", "x");
    Touch("abcfolder/inner.rtf", "x");
    Popup.LibraryFolder = [this] { return root; };
  }
  void TearDown() override {
    Popup.HidePopup();
    fs::remove_all(base);
    FormatDialogTest::TearDown();
  }
  void Touch(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(root + relative).parent_path());
    std::ofstream(root + relative) << bytes;
  }
  // A document holding the text, the caret at its end, and the pop-up asked.
  void TypeAndAsk(const std::string& text, QPoint below = QPoint(100, 100)) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + text + "\\par}");
    Doc->MoveCaretTo(0, static_cast<int32_t>(text.size()), 0, kCaretCancelSelection);
    Popup.ShowForTyping(*Doc, below, 16);
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < Popup.List()->count(); ++i) items << Popup.List()->item(i)->text();
    return items;
  }
  std::string base, root;
  TClipNamePopup Popup;
};

TEST_F(ClipNamePopupTest, OneStarListsClipsTwoFoldersThreeThePanelsFolder) {
  TypeAndAsk("x *ab");
  EXPECT_FALSE(Popup.Shown());
  TypeAndAsk("x *abc");
  ASSERT_TRUE(Popup.Shown());
  EXPECT_EQ(Items(), (QStringList{"abcde", "abcxyz"}));
  EXPECT_TRUE(Popup.Label()->text().contains("insert highlighted clip"));
  TypeAndAsk("x **abc");
  ASSERT_TRUE(Popup.Shown());
  EXPECT_EQ(Items(), (QStringList{"abcfolder"}));
  EXPECT_TRUE(Popup.Label()->text().contains("open highlighted folder"));
  TypeAndAsk("x ***");
  ASSERT_TRUE(Popup.Shown());
  EXPECT_EQ(Items(), (QStringList{"abcde", "abcxyz", "other"}));
  // The window never takes the focus.
  EXPECT_TRUE(Popup.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(Popup.windowFlags() & Qt::WindowType_Mask, Qt::ToolTip);
}

TEST_F(ClipNamePopupTest, NearTheScreensBottomItOpensAboveTheCaret) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  TypeAndAsk("x *abc", QPoint(100, screen.bottom() - 5));
  ASSERT_TRUE(Popup.Shown());
  EXPECT_LE(Popup.geometry().bottom(), screen.bottom() - 5 - 16);
  TypeAndAsk("x *abc", QPoint(100, 100));
  EXPECT_EQ(Popup.y(), 100);
}

TEST_F(ClipNamePopupTest, EnterPutsTheClipInPlaceOfTheStarWordAsOneUndoStep) {
  TypeAndAsk("x *abc");
  ASSERT_TRUE(Popup.Shown());
  const int32_t undos = UndoCount();
  Popup.Enter(*Doc);
  EXPECT_FALSE(Popup.Shown());
  EXPECT_EQ(Doc->GetRangeText({{0, 0}, {0, 11}}).substr(0, 11), "x Clip text");
  EXPECT_GT(UndoCount(), undos);
  Undo();
  EXPECT_EQ(Doc->GetRangeText({{0, 0}, {0, 6}}), "x *abc");
  // A folder item opens the folder's clips.
  TypeAndAsk("x **abc");
  Popup.Enter(*Doc);
  ASSERT_TRUE(Popup.Shown());
  EXPECT_EQ(Items(), (QStringList{"inner"}));
}

}  // namespace
}  // namespace tavelmir::test
