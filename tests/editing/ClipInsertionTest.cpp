// Clips from the clip library take the look of the text they go into,
// unless their formatting or their fonts are kept.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "InsertionTestData.h"
#include "document/model/Document.h"
#include "editing/FileInsertion.h"
#include "editing/TextInsertion.h"
#include "formats/files/FormatTable.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class ClipInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Managers made by an earlier test stay; alone, the test makes its own over the fake fonts.
    ownManagers_ = !SharedManagersCreated();
    if (ownManagers_) CreateSharedManagers(&hooks_);
    RegisterTypingWorkers();
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    ResetAllServices();
    if (ownManagers_) ResetSharedManagersForTests();
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoInsertObject, nullptr);
  }
  // The format of the first character of `text` in the document's first paragraph.
  static TCharFormat FormatOf(TDocument& doc, const std::string& text) {
    const size_t at = Plain(doc).find(text);
    EXPECT_NE(at, std::string::npos) << Plain(doc);
    TCharFormat format;
    doc.GetCharFormat(0, static_cast<int32_t>(at == std::string::npos ? 0 : at + 1), format);  // the character before the offset
    return format;
  }
  static std::string FaceOf(int32_t font) { return FontManager().GetFaceName(font); }

  class THooks : public TSharedManagerHooks {
   public:
    std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
      return std::make_unique<TFontManager>(fonts_, charset);
    }
    fake::TFakeFontSystem fonts_;
  } hooks_;
  bool ownManagers_ = false;
  test::TLoadSaveFixture fixture_{"clip-insertion"};
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
};

TEST_F(ClipInsertion, AClipTakesTheCaretsFontAndSizeUnlessItKeepsThem) {
  const std::string clip = fixture_.Put("clip.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs48 Clip\\par}");
  const std::string symbols =
      fixture_.Put("arrow.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\fs48 Arrow\\par}");
  const struct {
    const char* Name;
    std::string File;
    const char* Text;
    TClipInsertion How;
    bool OwnFont, OwnSize;
  } cases[] = {
      {"adapted", clip, "Clip", {}, false, false},
      {"fonts kept (a Symbols clip)", clip, "Clip", {false, true}, true, false},
      {"formatting kept (Ctrl)", clip, "Clip", {true, false}, true, true},
      {"a symbol font is never replaced", symbols, "Arrow", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    d.Doc.UpdateTypingFormat(d.Doc.Caret, 1);
    const TCharFormat typing = d.Doc.TypingFormat;
    const std::string before = test::SavedMainText(d.Doc);
    ASSERT_TRUE(InsertClipFile(d.Doc, c.File, c.How));
    const TCharFormat inserted = FormatOf(d.Doc, c.Text);
    EXPECT_EQ(inserted[csFont] != typing[csFont], c.OwnFont) << FaceOf(inserted[csFont]);
    if (c.OwnFont) {
      EXPECT_NE(FaceOf(inserted[csFont]), FaceOf(typing[csFont]));
    }
    EXPECT_EQ(inserted[csSize] != typing[csSize], c.OwnSize) << inserted[csSize];
    // One "Insert Clip" step, with no smart space before the clip.
    ASSERT_EQ(d.Manager().Count(), 1);
    EXPECT_EQ(d.Manager().Operation(0).NameIndex, 59);
    EXPECT_EQ(Plain(d.Doc).substr(0, 2), std::string("a") + c.Text[0]);
    d.Manager().Undo();
    EXPECT_EQ(test::SavedMainText(d.Doc), before);
  }
}

// A clip's own indents give way to those of the paragraph it goes into,
// unless its formatting is kept.
TEST_F(ClipInsertion, AClipsParagraphsTakeTheIndentsOfTheParagraphAtTheCaret) {
  const std::string clip = fixture_.Put("indented.rtf", "{\\rtf1\\ansi\\li720\\fi-360 Clip\\par}");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "formatting kept" : "adapted");
    TEditDocument d({"ab"});
    d.Doc.Paragraph(0).Format[psLeftIndent] = 1440;
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    ASSERT_TRUE(InsertClipFile(d.Doc, clip, {keep, false}));
    ASSERT_NE(Plain(d.Doc).find("aClip"), std::string::npos) << Plain(d.Doc);
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psLeftIndent], keep ? 720 : 1440);
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psFirstIndent], keep ? -360 : 0);
    EXPECT_EQ(d.Manager().Count(), 1);
  }
}

}  // namespace
}  // namespace tavelmir
