// Writing in the frame's document window with synthetic key and mouse
// events, as the program wires its keys: two paragraphs typed with Enter
// and a Backspace, a double-clicked word made bold, undone and redone,
// saved as RTF with F12 and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "FrameFixture.h"
#include "commandbars/core/HotKeyManager.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "formats/RtfWriter.h"
#include "foundation/FontManager.h"
#include "foundation/FormatRecords.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/HotKeyTarget.h"
#include "shell/core/WritingCommands.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

class WritingTest : public test::TFrameFixture {
 protected:
  std::string Folder;
  std::unique_ptr<TProgramHotKeyTarget> Target;

  void SetUp() override {
    TFrameFixture::SetUp();
    TRtfWriteServices rtf;
    rtf.Fonts = &FontManager();
    InstallRtfWriter(rtf);
    // The program's key wiring: keys run commands, the writing commands serve edit and font.
    Target = std::make_unique<TProgramHotKeyTarget>(*Manager);
    HotKeyManager().SetTarget(Target.get());
    const auto ask = [this](const std::string& proposed) { return Frame->AskSaveName(proposed); };
    for (TCommandGroup group : {TCommandGroup::Edit, TCommandGroup::Font})
      Manager->SetGroupHandler(group, std::make_unique<TWritingCommands>(*Manager, ask));
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    Folder = test::MakeScratchDir("writing");
  }
  void TearDown() override {
    HotKeyManager().SetTarget(nullptr);
    TFrameFixture::TearDown();
    InstallRtfWriter({});
    std::filesystem::remove_all(Folder);
  }

  TDocument& Model() { return Frame->Documents().Active()->DocumentModel(); }
  TDocumentTextArea& Area() { return Frame->Documents().Active()->Form().TextArea(); }

  std::vector<std::string> Paragraphs() {
    std::vector<std::string> out;
    for (int32_t p = 0; p <= Model().GetPartEnd(tpMain); ++p)
      out.push_back(ParagraphTextUtf8(Model().Paragraph(p), FontManager()));
    return out;
  }
  // The bold flag of each character of a paragraph, as "1" and "0".
  std::string BoldFlags(int32_t paragraph) {
    std::string out;
    const TParagraph& par = Model().Paragraph(paragraph);
    for (int32_t i = 0; i + 1 < par.TextLength(); ++i) {
      TCharFormat format;
      par.GetCharFormatAt(i, format);
      out += format[csBold] == 1 ? '1' : '0';
    }
    return out;
  }
};

TEST_F(WritingTest, SyntheticKeysAndClicksWriteSaveAndReopen) {
  Frame->NewBlankDocument();
  TDocumentTextArea& area = Area();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());

  QTest::keyClicks(&area, "Bold words here");
  QTest::keyClick(&area, Qt::Key_Return);
  QTest::keyClicks(&area, "Second parx");
  QTest::keyClick(&area, Qt::Key_Backspace);
  QTest::keyClicks(&area, "t");
  ASSERT_EQ(Paragraphs(), (std::vector<std::string>{"Bold words here", "Second part"}));

  // The first word: a double click on its middle.
  const TCaretPos end = Model().Caret;
  Model().MoveCaretTo(0, 2, 0, 0);
  const QPoint word = Frame->Documents().Active()->Form().CaretRect().center();
  Model().MoveCaretTo(end.Paragraph, end.Offset, 0, 0);
  QTest::mouseDClick(&area, Qt::LeftButton, Qt::NoModifier, word);
  QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, word);
  ASSERT_TRUE(Model().HasSelection());
  EXPECT_EQ(Model().Selection.Start.Offset, 0);

  QTest::keyClick(&area, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "111100000000000");
  QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "000000000000000");
  QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(BoldFlags(0), "111100000000000");

  const std::string file = Folder + "/Written.rtf";
  Frame->AskSaveName = [&](const std::string&) { return file; };
  QTest::keyClick(&area, Qt::Key_F12);
  ASSERT_TRUE(std::filesystem::exists(file));
  Manager->Execute(cmd::CLOSEDOC);
  EXPECT_EQ(Frame->Documents().Count(), 0);

  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"Bold words here", "Second part"}));
  EXPECT_EQ(BoldFlags(0), "111100000000000");
  EXPECT_EQ(BoldFlags(1), "00000000000");
}

// Without a document window the frame takes the keys: Ctrl+N opens a document.
TEST_F(WritingTest, TheFrameRunsHotKeysWhenNoDocumentHasTheFocus) {
  ASSERT_EQ(Frame->Documents().Count(), 0);
  Frame->setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClick(Frame.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Frame->Documents().Count(), 1);
  // A plain letter there runs nothing and types nothing.
  QTest::keyClick(Frame.get(), Qt::Key_Q);
  EXPECT_EQ(Frame->Documents().Count(), 1);
  EXPECT_EQ(Paragraphs(), std::vector<std::string>{""});
}

}  // namespace
}  // namespace tavelmir
