// The character format of the whole text after Select All in a window of
// the frame: one size typed throughout is one size, whatever the last
// paragraph holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "document/model/Document.h"
#include "FrameFixture.h"
#include "commandbars/core/HotKeyManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/HotKeyTarget.h"

namespace tavelmir {
namespace {

class SelectAllFormatTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    // Keys run commands through the program's handlers.
    Target = std::make_unique<TProgramHotKeyTarget>(*Manager);
    HotKeyManager().SetTarget(Target.get());
    AddProgramCommands();
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    // The manager holds a plain pointer to `Target`, so it is cleared before the fixture destroys
    // the object.
    HotKeyManager().SetTarget(nullptr);
    TFrameFixture::TearDown();
  }
  std::unique_ptr<TProgramHotKeyTarget> Target;
};

TEST_F(SelectAllFormatTest, OneSizeThroughoutIsTheSelectionsSize) {
  // Each entry of `Lines` becomes one paragraph. A closing "" means that Return was pressed and
  // nothing typed after it, and {""} alone is a new document left as it is.
  const struct {
    const char* Name;
    std::vector<const char*> Lines;  // typed with Return between them
  } cases[] = {{"one paragraph", {"Some words"}},
               {"two paragraphs", {"First line", "Second line"}},
               {"an empty last paragraph", {"First line", ""}},
               {"an empty document", {""}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFrameDocument& window = *Frame->NewBlankDocument();
    TDocument& document = window.DocumentModel();
    TDocumentTextArea& area = window.Form().TextArea();
    area.setFocus();
    QApplication::setActiveWindow(Frame.get());
    for (size_t i = 0; i < c.Lines.size(); ++i) {
      if (i > 0) QTest::keyClick(&area, Qt::Key_Return);
      QTest::keyClicks(&area, c.Lines[i]);
    }
    // GetPartEnd gives the index of the last paragraph, not a count: two lines typed give 1, plus
    // 1 makes 2.
    ASSERT_EQ(document.GetPartEnd(tpMain) + 1, static_cast<int32_t>(c.Lines.size()));
    const int32_t typed = document.TypingFormat[csSize];
    // Makes sure the size compared with below is a real one, since two unset sizes would also be
    // equal.
    ASSERT_GT(typed, 0);
    document.SelectAll();
    TCharFormat format;
    document.GetCommonCharFormat(document.Selection, format, false);
    for (int32_t p = 0; p < document.ParagraphCount(); ++p) {
      const TParagraph& par = document.Paragraph(p);
      // TextLength counts one position past the typed characters, so the paragraph's end is
      // checked too, and an empty paragraph still gets one check.
      for (int32_t i = 0; i < par.TextLength(); ++i) {
        TCharFormat at;
        par.GetCharFormatAt(i, at);
        EXPECT_EQ(at[csSize], typed) << "paragraph " << p << " character " << i;
      }
    }
    // The model's common format and the one the format commands work from must agree, also when
    // the last paragraph is empty.
    EXPECT_EQ(format[csSize], typed);
    EXPECT_EQ(CurrentCharFormat(document)[csSize], typed);
  }
}

}  // namespace
}  // namespace tavelmir
