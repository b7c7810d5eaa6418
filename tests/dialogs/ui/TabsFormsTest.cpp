// The tabs dialog on a windowed document's caret paragraph, the tab
// position dialog answered as it opens from Add and Modify.
#include "dialogs/TabsForms.h"

#include <QListWidget>
#include <QRadioButton>

#include "FormatDialogFixture.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir::test {
namespace {

// Two paragraphs without tab stops of their own, addressed by the tests as 0 and 1.
const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 One\\par Two\\par}";

class TabsFormsTest : public FormatDialogTest {
 protected:
  // The Tabs command: the caret paragraph's table in, eoFormatTabs out.
  bool RunTabsCommand() {
    TParFormat format;
    Doc->GetCommonParFormat(Doc->Selection, format, false);
    TTabRecord record;
    record.DefaultInterval = Doc->TabManager().DefaultInterval();
    // A selection whose paragraphs use different tables reads as kMixed, which is not a table
    // number. The dialog gets -1 then, the same value that stands for no table.
    record.TabTable = format[psTabTable] == kMixed ? -1 : format[psTabTable];
    // A cancelled dialog leaves here, before ExecuteEdit, so no undo step is recorded.
    if (!FormatDialogs().ShowTabsDialog(record, Doc->TabManager(), TFormatDialogs::kNoTabRow, false)) return false;
    TEditArgs args;
    args.Record = &record;
    ExecuteEdit(*Doc, eoFormatTabs, args);
    return true;
  }
  // Answers the next "Tab position" dialog with a position in twips.
  static void AnswerPosition(int32_t twips) {
    // The position dialog is modal and blocks inside the click that opens it. The answer is
    // therefore queued before that click: the zero timer fires once the dialog's own event loop
    // runs, when the active modal widget is that dialog.
    QTimer::singleShot(0, [twips] {
      auto* form = qobject_cast<TEditTabStopForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->PositionEdit->SetValue(MeasurementsManager().TwipsToUnits(twips));
      form->DlgButtons()->Button(dbkOK)->click();
    });
  }
  int32_t TableOf(int32_t paragraph) {
    TParFormat f;
    // An empty range at offset 1 is enough to read the format of a single paragraph.
    Doc->GetCommonParFormat(MakeDocRange(paragraph, 1, paragraph, 1), f, false);
    return f[psTabTable];
  }
};

TEST_F(TabsFormsTest, AddedStopsReachTheParagraphAsOneUndoableEdit) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  // Registered before the command runs, because RunTabsCommand() does not return until the dialog
  // closes.
  WhenShown<TEditTabsForm>([](TEditTabsForm& form) {
    AnswerPosition(1440);
    form.AddBtn->click();
    AnswerPosition(2880);
    form.AddBtn->click();
    EXPECT_EQ(form.PositionList->count(), 2);
    // The stop added last, at 2880, is still the current one, so the kind goes to it. After the
    // dialog closes it is Stops[1], the later of the two positions, and must be right-aligned.
    form.KindBtns[tkRight]->click();
    AnswerPosition(1440);
    form.AddBtn->click();
    EXPECT_EQ(form.PositionList->count(), 2) << "adding onto a stop adds nothing";
    EXPECT_EQ(form.PositionList->currentRow(), 0) << "and selects it";
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(RunTabsCommand());
  const int32_t table = TableOf(0);
  ASSERT_TRUE(Doc->TabManager().IsValidIndex(table));
  EXPECT_EQ(Doc->TabManager().Table(table).Count(), 2);
  EXPECT_EQ(TabStopKind(Doc->TabManager().Table(table).Stops[1]), tkRight);
  // Two additions and a change of kind count as one step, since the document is edited only once,
  // after OK.
  EXPECT_EQ(UndoCount(), undos + 1);
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(TabsFormsTest, CancelChangesNothingAndEqualTablesShareANumber) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TEditTabsForm>([](TEditTabsForm& form) {
    AnswerPosition(720);
    form.AddBtn->click();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(RunTabsCommand());
  EXPECT_EQ(UndoCount(), undos);
  EXPECT_EQ(SaveRtf(), before);

  // Each paragraph gets its 720 stop through a separate command and a separate dialog. Equal table
  // numbers at the end show that registering a table equal to a known one gives back the existing
  // number.
  for (int32_t paragraph : {0, 1}) {
    Doc->MoveCaretTo(paragraph, 1, 0, 0);
    WhenShown<TEditTabsForm>([](TEditTabsForm& form) {
      AnswerPosition(720);
      form.AddBtn->click();
      form.DlgButtons()->Button(dbkOK)->click();
    });
    ASSERT_TRUE(RunTabsCommand());
  }
  EXPECT_EQ(TableOf(0), TableOf(1));
}

TEST_F(TabsFormsTest, ModifyMergesDeleteEmptiesAndAFullTableWarns) {
  Open(kRtf);
  TTabTable full;
  // Positions the unit edits give back as they are.
  const TMeasurementsManager& units = MeasurementsManager();
  // A position passes through the dialog's units and back, which may round it. Stops stored after
  // the same round trip compare equal to what the dialog returns; otherwise the later move onto
  // the first stop could miss it and no merge would happen.
  const auto stable = [&](int32_t twips) { return units.UnitsToTwips(units.TwipsToUnits(twips)); };
  for (int i = 0; i < TTabTable::kMaxStops; ++i)
    full.Stops.push_back(PackTabStop(stable(100 + 100 * i), tkLeft, tlNone));
  TTabRecord record;
  record.TabTable = Doc->TabManager().RegisterTable(full);
  // Row 1, the stop near 200 twips, is passed as the starting row, so that Modify has a stop other
  // than the first to move.
  TEditTabsForm form(record, Doc->TabManager(), 1, false);
  form.show();
  // No position answer is queued here: with 50 stops the table is full, and Add must end in the
  // warning with the count unchanged.
  form.AddBtn->click();
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(Questions.Requests[0].Text, "The Number of Tab Positions in a Tab Table cannot exceed 50.");
  EXPECT_EQ(form.WorkTable().Count(), 50);
  AnswerPosition(stable(100));
  form.ModifyBtn->click();
  EXPECT_EQ(form.WorkTable().Count(), 49) << "moved onto the first stop: merged";
  EXPECT_EQ(form.PositionList->currentRow(), 0);
  while (form.WorkTable().Count() > 0) form.DeleteBtn->click();
  EXPECT_FALSE(form.ModifyBtn->isEnabled());
  EXPECT_FALSE(form.KindBtns[0]->isEnabled());
  form.DlgButtons()->Button(dbkOK)->click();
  // A table emptied by Delete comes back as -1, no table, and not as the number of an empty one.
  EXPECT_EQ(form.Record().TabTable, -1);
}

}  // namespace
}  // namespace tavelmir::test
