// The Table Of Contents dialog: its enabling rules, the look it takes from a
// template, and a level outside 1-9.
#include <QCheckBox>
#include <QComboBox>

#include "FormatDialogFixture.h"
#include "dialogs/insert/TocForm.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

// Builds a template whose toc 1 and toc 2 styles carry the given RTF tab words. The form judges a
// template by these two styles, so the two arguments decide what alignment and leader it should
// find.
std::string TemplateRtf(const std::string& toc1Tabs, const std::string& toc2Tabs) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s19\\sbasedon0" + toc1Tabs +
         " toc 1;}{\\s20\\sbasedon0" + toc2Tabs + " toc 2;}}\\pard\\plain x\\par}";
}

class TocFormTest : public FormatDialogTest {
 protected:
  // Replaces the template folder with four names and builds each document from its name when
  // asked. The caller's owned pointer keeps the loaded document alive; the returned pointer only
  // borrows it.
  TTocTemplates Templates() {
    TTocTemplates t;
    t.Names = [] { return std::vector<std::string>{"/t/Mixed.rtf", "/t/Plain.rtf", "/t/None.rtf", "/t/Dots.rtf"}; };
    t.Load = [](const std::string& name, std::unique_ptr<TDocument>& owned) -> TDocument* {
      std::string rtf;
      // Mixed has right tabs with a dotted leader on level 1 and a hyphen leader on level 2, so no
      // single leader fits. Dots has the same leader on both levels but different positions, and
      // Plain has no tabs at all.
      if (name.find("Mixed") != std::string::npos) rtf = TemplateRtf("\\tqr\\tldot\\tx8000", "\\tqr\\tlhyph\\tx8000");
      if (name.find("Plain") != std::string::npos) rtf = TemplateRtf("", "");
      if (name.find("Dots") != std::string::npos) rtf = TemplateRtf("\\tqr\\tldot\\tx8000", "\\tqr\\tldot\\tx7000");
      if (name.find("None") != std::string::npos)
        rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}\\pard\\plain x\\par}";
      owned = LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
      return owned.get();
    };
    return t;
  }
};

TEST_F(TocFormTest, PageNumberControlsAreEnabledOnlyWithWhatTheyDependOn) {
  TGenerateTOC_Options options;
  TTocForm form(options, Templates());
  // Templates without a table-of-contents style are not offered.
  EXPECT_EQ(form.FormatList->count(), 4);
  // The four entries are this document, at index 0, and the templates Mixed, Plain and Dots.
  EXPECT_EQ(form.FormatList->findText("None.rtf"), -1);
  EXPECT_TRUE(form.RightAlignBox->isEnabled());
  EXPECT_TRUE(form.LeaderList->isEnabled());
  // The leader needs both page numbers and right alignment, while right alignment needs page
  // numbers only. Clearing this box must therefore disable the leader list and leave the box
  // itself usable.
  form.RightAlignBox->setChecked(false);
  EXPECT_TRUE(form.RightAlignBox->isEnabled());
  EXPECT_FALSE(form.LeaderList->isEnabled());
  form.PageNumBox->setChecked(false);
  EXPECT_FALSE(form.RightAlignBox->isEnabled());
  EXPECT_FALSE(form.LeaderList->isEnabled());
  form.ShowTitleBox->setChecked(false);
  EXPECT_FALSE(form.TitleEdit->isEnabled());
  // The empty fifth leader changes nothing.
  form.PageNumBox->setChecked(true);
  form.RightAlignBox->setChecked(true);
  form.LeaderList->setCurrentIndex(2);
  EXPECT_EQ(form.Record().TabLeader, 2);
  form.LeaderList->setCurrentIndex(4);
  EXPECT_EQ(form.Record().TabLeader, 2);
}

TEST_F(TocFormTest, ATemplatesStylesDecideAlignmentAndLeader) {
  TGenerateTOC_Options options;
  options.Template = "Gone.rtf";
  TTocForm form(options, Templates());
  EXPECT_EQ(form.FormatList->currentIndex(), 0);  // a missing template falls back to this document
  EXPECT_EQ(form.Record().Template, "");
  form.FormatList->setCurrentIndex(form.FormatList->findText("Mixed.rtf"));
  EXPECT_EQ(form.Record().Template, "Mixed.rtf");
  EXPECT_TRUE(form.Record().RightAlign);
  // The levels agree on a right tab but not on its leader, so alignment is on, the leader is
  // recorded as -1 and the list shows no selection.
  EXPECT_EQ(form.Record().TabLeader, -1);
  EXPECT_EQ(form.LeaderList->currentIndex(), -1);
  form.FormatList->setCurrentIndex(form.FormatList->findText("Dots.rtf"));
  // Stops at 8000 and 7000 still give one leader: only the leader is compared here, not the
  // position.
  EXPECT_EQ(form.LeaderList->currentIndex(), 1);
  form.FormatList->setCurrentIndex(form.FormatList->findText("Plain.rtf"));
  EXPECT_FALSE(form.Record().RightAlign);
  EXPECT_FALSE(form.RightAlignBox->isChecked());
}

TEST_F(TocFormTest, ALevelOutsideOneToNineKeepsThePreviewAndOkRefuses) {
  TGenerateTOC_Options options;
  const TGenerateTOC_Options before = options;
  bool stayed = false;
  int builds = 0;
  QImage preview;
  // The steps run once exec() below has shown the form. Results are copied into locals so that
  // they can be checked after it closes.
  WhenShown<TTocForm>([&](TTocForm& form) {
    builds = form.PreviewBuilds();
    preview = form.PreviewImage();
    form.LevelsEdit->setText("12");
    // The preview is rebuilt as the user types, but 12 is no valid level, so the build count stays
    // and the last good preview remains. Typing 5 then raises it.
    EXPECT_EQ(form.PreviewBuilds(), builds);
    // The answer to the message box is set before the click on OK, because the message is raised
    // within that click.
    Questions.Click(mbOK);
    form.DlgButtons()->Button(dbkOK)->click();
    stayed = form.isVisible();
    form.LevelsEdit->setText("5");
    EXPECT_GT(form.PreviewBuilds(), builds);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  TTocForm form(options, Templates());
  form.exec();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(form.ModalResult(), kModalCancel);
  // The form edits its own record, so after Cancel the caller's options are as they were.
  EXPECT_EQ(options, before);
  // The preview shows the table: ink in its top half.
  int ink = 0;
  for (int y = 0; y < preview.height() / 2; ++y)
    for (int x = 0; x < preview.width(); ++x) ink += qGray(preview.pixel(x, y)) < 128;
  EXPECT_GT(ink, 100);
}

}  // namespace
}  // namespace tavelmir::test
