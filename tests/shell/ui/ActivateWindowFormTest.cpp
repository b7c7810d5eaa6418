/*
 * Runs the dialog that lists the open documents and switches to one of them, against a fake
 * document list that records each activation. The layout and preselection tests build the form
 * directly. The others open it modally and act on it from a timer, then look at what the fake
 * recorded after the dialog has closed.
 */
#include "shell/ActivateWindowForm.h"
#include "support/LayoutFaults.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

namespace tavelmir {
namespace {

class FakeDocuments final : public IOpenDocuments {
 public:
  std::vector<TOpenDocumentInfo> List = {{"Letter.rtf", "/d/Letter.rtf"}, {"Report.doc", "/d/Report.doc"},
                                         {"Untitled 1", ""}};
  int32_t Active = 1;
  std::vector<int32_t> Activated;
  std::vector<TOpenDocumentInfo> Documents() override { return List; }
  int32_t ActiveIndex() override { return Active; }
  // Records every call, even for the document already active, so a test can tell a repeated
  // activation from none.
  void Activate(int32_t index) override {
    Activated.push_back(index);
    Active = index;
  }
  bool OpenInProgram(const std::string&) override { return false; }
  void CopyTextToClipboard(const std::string&) override {}
};

// Runs the modal dialog and does `act` on it once it is shown.
template <class TAct>
void RunDialog(FakeDocuments& documents, TAct act) {
  // Must be queued before the dialog opens, because the call below blocks until it closes; the
  // timer fires inside the dialog's own event loop. An act that leaves the dialog open would hang
  // the test.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TActivateWindowForm*>(w); form && form->isVisible()) act(*form);
  });
  ShowActivateWindowDialog(documents);
}

TEST(ActivateWindowForm, ControlsFitTheirTextsAndNeverOverlap) {
  FakeDocuments documents;
  TActivateWindowForm form(documents);
  // Shown first so that the layout is computed before the faults are collected.
  form.show();
  std::string all;
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST(ActivateWindowForm, TheActiveDocumentIsPreselected) {
  FakeDocuments documents;
  TActivateWindowForm form(documents);
  ASSERT_EQ(form.WindowListBox->count(), 3);
  EXPECT_EQ(form.WindowListBox->item(0)->text(), "Letter.rtf");
  EXPECT_EQ(form.SelectedDocument(), 1);
  EXPECT_EQ(form.HelpTopic(), 35000);
}

TEST(ActivateWindowForm, ADoubleClickActivatesAndCloses) {
  FakeDocuments documents;
  RunDialog(documents, [](TActivateWindowForm& form) {
    QListWidgetItem* item = form.WindowListBox->item(2);
    form.WindowListBox->setCurrentItem(item);
    // Emitting the signal does not move the selection as a real double click would, so the item is
    // made current first.
    emit form.WindowListBox->itemDoubleClicked(item);
  });
  EXPECT_EQ(documents.Activated, std::vector<int32_t>{2});
}

TEST(ActivateWindowForm, CancelChangesNothing) {
  FakeDocuments documents;
  RunDialog(documents, [](TActivateWindowForm& form) {
    // Moves away from the preselected row, so an activation on Cancel would show up.
    form.WindowListBox->setCurrentRow(0);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_TRUE(documents.Activated.empty());
  EXPECT_EQ(documents.Active, 1);
}

TEST(ActivateWindowForm, OkWithOneDocumentKeepsItActive) {
  FakeDocuments documents;
  documents.List.resize(1);
  // The default of 1 would lie outside a list of one document.
  documents.Active = 0;
  RunDialog(documents, [](TActivateWindowForm& form) { form.DlgButtons()->Button(dbkOK)->click(); });
  EXPECT_EQ(documents.Activated, std::vector<int32_t>{0});
}

}  // namespace
}  // namespace tavelmir
