// The Open Document command through the frame's own dialog and document list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QTimer>
#include <fstream>

#include "FrameFixture.h"
#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/FormattingCommandSet.h"
#include "support/FileDialogInput.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

class FrameValueCommandsTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    InstallFormattingCommandSet(*Manager, FrameFormattingCommandHosts());
    Folder = test::MakeScratchDir("frame-value-commands");
  }
  // Answers the open dialog once it is up: the file, the read-only box as given.
  void AnswerOpenDialog(const std::string& file, bool readOnly) {
    QTimer::singleShot(0, [this, file, readOnly] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      StartFolder = dialog->directory().absolutePath().toStdString();
      auto* box = dialog->findChild<QCheckBox*>("ReadOnlyCheck");
      BoxText = box ? box->text().toStdString() : std::string();
      if (box) box->setChecked(readOnly);
      test::TypeIntoFileDialog(*dialog, file);
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  std::string Folder, StartFolder, BoxText;
};

// The dialog starts in the command's folder; with its read-only box checked
// the document opens read-only, and the next opening is ordinary again.
TEST_F(FrameValueCommandsTest, OpenDocumentWithTheReadOnlyBoxOpensTheDocumentReadOnly) {
  const std::string first = Folder + "/first.rtf", second = Folder + "/second.rtf";
  std::ofstream(first) << "{\\rtf1\\ansi First\\par}";
  std::ofstream(second) << "{\\rtf1\\ansi Second\\par}";
  AnswerOpenDialog(first, true);
  Manager->ExecuteWithArgument(cmd::OPENDOCUMENTVALUE, Folder);
  EXPECT_EQ(StartFolder, Folder);
  EXPECT_EQ(BoxText, "Open as\nread-only");
  ASSERT_EQ(Frame->Documents().Count(), 1);
  EXPECT_TRUE(Frame->Documents().Active()->DocumentModel().Switch(TDocSwitch::ReadOnlyMark));
  EXPECT_FALSE(Frame->Documents().List().ReadOnlyOpening());

  AnswerOpenDialog(second, false);
  Manager->ExecuteWithArgument(cmd::OPENDOCUMENTVALUE, Folder);
  ASSERT_EQ(Frame->Documents().Count(), 2);
  EXPECT_FALSE(Frame->Documents().Active()->DocumentModel().Switch(TDocSwitch::ReadOnlyMark));
}

}  // namespace
}  // namespace tavelmir
