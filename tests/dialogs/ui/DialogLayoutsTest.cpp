// Every dialog the program's dialog entries open, shown as a person sees it:
// no two controls over each other and no caption cut short, in the font the
// desktop actually gives the forms.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "FormatDialogFixture.h"
#include "document/model/Section.h"
#include "document/model/SectionRecords.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/ui/FormScale.h"
#include "foundation/ui/TavelmirForm.h"
#include "support/LayoutFaults.h"

namespace tavelmir::test {
namespace {

// Runs one parameterised test over a table of dialog openers, and one plain test of how forms laid
// out in pixels are scaled. Each row pairs a name with a function that builds the records its
// dialog needs and calls the matching Show method. That call returns once the dialog has closed,
// so the test queues a timer beforehand, and the timer's callback finds the modal widget, measures
// it and closes it. The name labels a failure and, without its spaces, ends the test's own name.
struct TDialogCase {
  const char* Name;
  std::function<void(TFormatDialogs&, TDocument&)> Open;
};

// Built at the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<TDialogCase>& DialogCases() {
  static const std::vector<TDialogCase> cases = {
      {"Font", [](TFormatDialogs& d, TDocument&) { TCharFormat f; d.ShowFontFormatDialog(f, 0, 9000); }},
      {"Paragraph",
       [](TFormatDialogs& d, TDocument& doc) {
         TParFormat f;
         d.ShowParagraphFormatDialog(f, doc.Section(0).Page, 0, 10000);
       }},
      {"Page Settings",
       [](TFormatDialogs& d, TDocument& doc) {
         // Page and scope are locals the dialog may write to; the section keeps its own values.
         TPageParams page = doc.Section(0).Page;
         uint8_t scope = 0;
         d.ShowPageSettingsDialog(doc, page, scope);
       }},
      {"Page Numbers", [](TFormatDialogs& d, TDocument&) { TPageNumbersRecord r; d.ShowPageNumbersDialog(r); }},
      {"Page Numbering", [](TFormatDialogs& d, TDocument&) { TPageNumbering r; d.ShowPageNumberingFormatDialog(r); }},
      {"Tabs",
       [](TFormatDialogs& d, TDocument& doc) {
         TTabRecord r;
         r.DefaultInterval = doc.TabManager().DefaultInterval();
         r.TabTable = -1;
         d.ShowTabsDialog(r, doc.TabManager(), TFormatDialogs::kNoTabRow, false);
       }},
      {"Tab Stop", [](TFormatDialogs& d, TDocument&) { int32_t p = 720; d.ShowTabStopDialog(p); }},
      {"Style List",
       [](TFormatDialogs& d, TDocument& doc) {
         TFormatStyleListInfo info;
         d.ShowStyleListDialog(info, doc.StyleList());
       }},
      {"Edit Style",
       [](TFormatDialogs& d, TDocument& doc) {
         // A copy of style 0, so the dialog does not work on the entry in the document's list.
         TStyle style = doc.StyleList()[0];
         d.ShowEditStyleDialog(style, 0, 0);
       }},
      {"Import Styles",
       [](TFormatDialogs& d, TDocument& doc) {
         TImportStylesInfo info(nullptr);
         TDocument* source = nullptr;
         d.ShowImportStylesDialog(doc.StyleList(), info, source);
       }},
      {"Picture", [](TFormatDialogs& d, TDocument&) { TPictureFormatRecord r; r.Width = 1440; r.Height = 720; d.ShowPictureFormatDialog(r); }},
      {"Scale Font", [](TFormatDialogs& d, TDocument&) { int32_t p = 100; d.ShowScaleFontDialog(p); }},
      {"Properties", [](TFormatDialogs& d, TDocument&) { TDocumentProperties p; d.ShowDocumentPropertiesDialog(p); }},
      {"Apply Template", [](TFormatDialogs& d, TDocument&) { d.ShowApplyTemplateDialog(); }},
  };
  return cases;
}

class DialogLayoutsTest : public FormatDialogTest, public ::testing::WithParamInterface<TDialogCase> {
 protected:
  void SetUp() override {
    FormatDialogTest::SetUp();
    // Sources is a member of the fixture, so the pointer stays good for as long as a test's dialog
    // is open.
    Dialogs.TemplateSources = &Sources;
    // The rows rely on this text: Edit Style reads style 0 and Paragraph reads section 0.
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}\\f0 Text\\par}");
  }
  TFakeTemplateSources Sources;
};

TEST_P(DialogLayoutsTest, ControlsFitTheirTextsAndNeverOverlap) {
  bool shown = false;
  std::vector<std::string> faults;
  // Queued before Open because Open blocks: the zero delay fires inside the dialog's own event
  // loop, while the captured locals are still alive.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // Nothing modal is up, so shown stays false and the assertion after Open names the row.
    if (!dialog) return;
    shown = true;
    faults = LayoutFaults(*dialog);
    // One of the two must close the dialog, or Open would not return and the run would hang.
    if (auto* form = qobject_cast<TTavelmirForm*>(dialog))
      form->Cancel();
    else
      dialog->close();
  });
  GetParam().Open(FormatDialogs(), *Doc);
  ASSERT_TRUE(shown) << GetParam().Name << " showed no dialog";
  std::string all;
  // All faults go into one message, a line each, so a single run shows the whole list.
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << GetParam().Name << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, DialogLayoutsTest, ::testing::ValuesIn(DialogCases()),
                         [](const ::testing::TestParamInfo<TDialogCase>& info) {
                           std::string name;
                           // GoogleTest does not take spaces in a parameter's name: "Page
                           // Settings" becomes PageSettings.
                           for (const char* c = info.param.Name; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

// A form drawn in pixels for the design font grows with a wider face: its
// controls keep their places relative to each other and their texts fit.
TEST(FormScale, PixelFormsGrowByTheAverageCharacterOfTheirFont) {
  TFormScale design;
  EXPECT_TRUE(design.IsIdentity());
  EXPECT_EQ(design.X(74), 74);
  TFormScale wide;
  // Twice the design character on both axes, so 74 across becomes 148 and 22 down becomes 44.
  wide.CharWidth = 10;
  wide.CharHeight = 26;
  EXPECT_EQ(wide.X(74), 148);
  EXPECT_EQ(wide.Y(22), 44);

  TTavelmirForm form;
  QFont font = form.font();
  font.setPixelSize(22);
  form.setFont(font);
  const TFormScale scale = TFormScale::Of(font);
  // Guards the test itself: with a face no wider than the design font, scaled and unscaled places
  // could be the same and the checks below would prove nothing.
  ASSERT_GT(scale.CharWidth, TFormScale::kDesignCharWidth);
  auto* label = new QLabel(QStringLiteral("Line spacing:"), &form);
  label->setGeometry(8, 8, 70, 16);
  auto* edit = new QLineEdit(&form);
  edit->setGeometry(80, 6, 60, 21);
  form.setFixedSize(150, 40);
  form.show();
  // The edges are scaled and the size is their difference: the right edge is 8 + 70 = 78 and the
  // bottom 8 + 16 = 24. Scaling the width by itself could round differently and shift the right
  // edge against its neighbour.
  EXPECT_EQ(label->geometry(), QRect(scale.X(8), scale.Y(8), scale.X(78) - scale.X(8), scale.Y(24) - scale.Y(8)));
  EXPECT_EQ(edit->x(), scale.X(80));
  EXPECT_EQ(form.size(), QSize(scale.X(150), scale.Y(40)));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed size stays fixed";
  // A second show must leave the places alone; scaling the scaled values again would move the edit
  // further right.
  form.hide();
  form.show();
  EXPECT_EQ(edit->x(), scale.X(80)) << "scaled once";
}

}  // namespace
}  // namespace tavelmir::test
