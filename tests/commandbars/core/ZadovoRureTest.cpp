#include "editing/ZadovoRure.h"

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/commandbars/ClipDocuments.h"
#include "commandbars/core/ClipboardManager.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "formats/files/FormatTable.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/document/ViewFakes.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

using test::Paragraphs;

class ZadovoRureTest : public ::testing::Test {
 protected:
  ZadovoRureTest() : fixture("zadovo"), manager(clipboard), boxes(dialog) {
    InstallMessageBoxes(&boxes);
    InstallClipboardManager(&manager);
    RegisterZadovoRureWorker();
    manager.SetZadovoRureServices({&host, {}, {}, {}});
  }
  ~ZadovoRureTest() override {
    ResetAllServices();
  }

  // A windowed document loaded from RTF.
  std::unique_ptr<TDocument> Document(const std::string& rtf) {
    auto document = std::make_unique<TDocument>(TDocumentKind::Windowed, host);
    EXPECT_TRUE(test::LoadRtfText(*document, rtf));
    return document;
  }

  static TDocRange Range(int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
    TDocRange range;
    range.Start.Paragraph = p1;
    range.Start.Offset = o1;
    range.End.Paragraph = p2;
    range.End.Offset = o2;
    return range;
  }


  test::TRtfWriterScope writer;
  test::TLoadSaveFixture fixture;
  test::TWindowHost host;
  TFakeClipboard clipboard;
  TClipboardManager manager;
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
};

TEST_F(ZadovoRureTest, MadeOnFirstUseAsAnEmptyCollectorWithoutAName) {
  EXPECT_FALSE(manager.HasZadovoRure());
  TZadovoRure& bank = manager.GetZadovoRure();
  EXPECT_TRUE(manager.HasZadovoRure());
  EXPECT_TRUE(bank.IsEmpty());
  EXPECT_TRUE(bank.Bank().Switch(TDocSwitch::CollectorDocument));
  EXPECT_EQ(bank.Bank().FileName, "");
  EXPECT_NE(bank.Bank().Window(), nullptr);
}

TEST_F(ZadovoRureTest, TakesThePageSettingsOfTheDefaultTemplate) {
  TZadovoRure bank(host, [] {
    auto model = std::make_unique<TDocument>();
    model->Section(0).Page.PageWidth = 11906;
    model->Section(0).Page.LeftMargin = 567;
    return model;
  });
  EXPECT_EQ(bank.Bank().Section(0).Page.PageWidth, 11906);
  EXPECT_EQ(bank.Bank().Section(0).Page.LeftMargin, 567);
}

TEST_F(ZadovoRureTest, AppendedClipsKeepTheirFormatEachInItsParagraphAndUndoInOneStep) {
  auto source = Document("{\\rtf1 plain {\\b bold} {\\i it}\\par second\\par}");
  TZadovoRure& bank = manager.GetZadovoRure();
  bank.AppendSelection(*source, Range(0, 6, 0, 14));  // "bold it"
  EXPECT_FALSE(bank.IsEmpty());
  EXPECT_EQ(Paragraphs(bank.Bank()), "bold it");
  EXPECT_EQ(test::CharFormatAt(bank.Bank(), 0, 0)[csBold], 1);
  EXPECT_EQ(test::CharFormatAt(bank.Bank(), 0, 5)[csItalic], 1);
  EXPECT_NE(test::CharFormatAt(bank.Bank(), 0, 5)[csBold], 1);

  bank.AppendSelection(*source, Range(0, 0, 1, 6));  // across a paragraph end
  EXPECT_EQ(Paragraphs(bank.Bank()), "bold it|plain bold it|second");
  EXPECT_TRUE(bank.Bank().IsModified());

  TOperationManager& undo = *OperationManagerOf(bank.Bank());
  undo.Undo();
  EXPECT_EQ(Paragraphs(bank.Bank()), "bold it");
  undo.Undo();
  EXPECT_TRUE(bank.IsEmpty());
}

TEST_F(ZadovoRureTest, ClearEmptiesInOneUndoableStep) {
  auto source = Document("{\\rtf1 one\\par two\\par}");
  TZadovoRure& bank = manager.GetZadovoRure();
  bank.Clear();  // empty: nothing recorded
  EXPECT_FALSE(OperationManagerOf(bank.Bank())->CanUndo());
  bank.AppendSelection(*source, Range(0, 0, 1, 3));
  bank.Clear();
  EXPECT_TRUE(bank.IsEmpty());
  OperationManagerOf(bank.Bank())->Undo();
  EXPECT_EQ(Paragraphs(bank.Bank()), "one|two");
}

TEST_F(ZadovoRureTest, PastingTheBankAddsNoMarkAfterTheLastClip) {
  auto source = Document("{\\rtf1 alpha\\par {\\b beta}\\par}");
  TZadovoRure& bank = manager.GetZadovoRure();
  bank.AppendSelection(*source, Range(0, 0, 0, 5));
  bank.AppendSelection(*source, Range(1, 0, 1, 4));

  auto target = Document("{\\rtf1 [] end\\par}");
  target->Caret.Paragraph = 0;
  target->Caret.Offset = 1;
  ExecuteEdit(*target, eoPasteClipCollector);
  EXPECT_EQ(Paragraphs(*target), "[alpha|beta] end");
  EXPECT_EQ(test::CharFormatAt(*target, 1, 0)[csBold], 1);
  EXPECT_NE(test::CharFormatAt(*target, 1, 4)[csBold], 1);  // "]" keeps the target's format
  OperationManagerOf(*target)->Undo();
  EXPECT_EQ(Paragraphs(*target), "[] end");

  // The bank never pastes into itself.
  const std::string before = Paragraphs(bank.Bank());
  ExecuteEdit(bank.Bank(), eoPasteClipCollector);
  EXPECT_EQ(Paragraphs(bank.Bank()), before);
}

TEST_F(ZadovoRureTest, ASelectionIsReplacedByTheBank) {
  auto source = Document("{\\rtf1 new\\par}");
  manager.GetZadovoRure().AppendSelection(*source, Range(0, 0, 0, 3));
  auto target = Document("{\\rtf1 an old word\\par}");
  target->Selection = Range(0, 3, 0, 6);
  target->Caret.Offset = 6;
  ExecuteEdit(*target, eoPasteClipCollector);
  EXPECT_EQ(Paragraphs(*target), "an new word");
}

TEST_F(ZadovoRureTest, CollectingAppendsTheClipboardAndRecordsNoHistory) {
  clipboard.Items = {{"text/plain;charset=utf-8", "first"}};
  ASSERT_TRUE(manager.Open(0));
  manager.ClipboardChanged(10, false);
  manager.Close();
  EXPECT_EQ(manager.History().Size(), 1u);
  EXPECT_FALSE(manager.HasZadovoRure());

  manager.SetCollecting(true);
  for (const char* text : {"one", "two\n\nthree"}) {
    clipboard.Items = {{"text/plain;charset=utf-8", text}};
    ASSERT_TRUE(manager.Open(0));
    manager.ClipboardChanged(10, false);
    manager.Close();
  }
  // A change the bank itself made while active is not collected again.
  ASSERT_TRUE(manager.Open(0));
  manager.ClipboardChanged(10, true);
  manager.Close();
  EXPECT_EQ(manager.History().Size(), 1u);
  EXPECT_EQ(Paragraphs(manager.GetZadovoRure().Bank()), "one|two||three");
}

TEST_F(ZadovoRureTest, ExitAsksToSaveANonEmptyBank) {
  EXPECT_TRUE(manager.QueryClose());  // no bank: no question
  EXPECT_TRUE(dialog.Requests.empty());
  auto source = Document("{\\rtf1 kept\\par}");
  manager.GetZadovoRure().AppendSelection(*source, Range(0, 0, 0, 4));

  int saves = 0;
  bool saved = false;
  manager.SetZadovoRureServices({&host, {}, [&](TDocument&) { ++saves; return saved; }, {}});
  const struct {
    TMsgButton answer;
    bool saveWorks, result;
    int saves;
  } cases[] = {
      {mbCancel, true, false, 0},
      {mbNo, true, true, 0},
      {mbYes, true, true, 1},
      {mbYes, false, false, 1},  // a failed save keeps the program open
  };
  for (const auto& c : cases) {
    saves = 0;
    saved = c.saveWorks;
    dialog.Click(c.answer);
    EXPECT_EQ(manager.QueryClose(), c.result) << c.answer;
    EXPECT_EQ(saves, c.saves);
  }
  ASSERT_FALSE(dialog.Requests.empty());
  EXPECT_NE(dialog.Requests.back().Text.find("Zadovo Rure is not empty"), std::string::npos);
}

}  // namespace
}  // namespace tavelmir
