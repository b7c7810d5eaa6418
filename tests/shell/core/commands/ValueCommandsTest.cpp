/*
 * Sends commands that carry a value, such as a zoom, a colour, a name or a folder, through the
 * command manager and checks the document, the undo count and the messages. The handler gets a
 * fake host around a real TDocumentList, so the limit on open documents is the list's own while
 * the file dialog is scripted. Questions are answered by clicks queued on the fixture's Dialog
 * before the command runs. The type of the argument belongs to the command, which is why plain
 * numbers are passed as int32_t and names as std::string.
 */
#include "shell/core/commands/ValueCommands.h"

#include <gtest/gtest.h>

#include "shell/core/DocumentList.h"
#include "tests/shell/CommandTestFixture.h"

namespace tavelmir::test {
namespace {

constexpr int32_t kZoom = 206100, kMagnify = 206200, kStyleByName = 209050, kFontName = 212100, kFontColor = 212300;

// Answers false to every question about its state, which leaves the name as its only data.
struct TListedFake final : IListedDocument {
  std::string Name;
  explicit TListedFake(std::string name) : Name(std::move(name)) {}
  std::string FileName() const override { return Name; }
  std::string Caption() const override { return Name; }
  bool IsModified() const override { return false; }
  bool IsNeverSaved() const override { return false; }
  bool HasUndoHistory() const override { return false; }
  bool OnlyHeaderFooterSwitchUndone() const override { return false; }
  bool IsCollector() const override { return false; }
  void Activate() override {}
  bool Save() override { return true; }
  void SetFileName(const std::string& name) override { Name = name; }
};

struct TListHostFake final : IDocumentListHost {
  std::vector<std::string> Warnings;
  // Nothing is read from disk: any path gives a document of that name, so the paths in the tests
  // need not exist.
  std::unique_ptr<IListedDocument> LoadDocument(const std::string& path, bool) override {
    return std::make_unique<TListedFake>(path);
  }
  std::unique_ptr<IListedDocument> NewDocumentWithPicture(const std::string&) override { return nullptr; }
  bool IsPictureFile(const std::string&) override { return false; }
  void Warn(const std::string& message) override { Warnings.push_back(message); }
  TListAnswer Ask(const std::string&, bool) override { return TListAnswer::No; }
  void AddToHistories(const std::string&) override {}
  void ListChanged() override {}
  void DocumentClosed(IListedDocument&) override {}
};

// The frame's side: a real document list, a scripted open dialog, counted relayouts.
struct TValueHostFake final : TValueCommandHost {
  TListHostFake ListHost;
  // Built from ListHost, which therefore has to be declared before it.
  TDocumentList List{ListHost, "/work"};
  std::vector<std::string> Chosen;
  std::string StartFolder;
  int Relayouts = 0;
  bool ShowOpenDocumentDialog(const std::string& folder, TFileChoice& choice) override {
    StartFolder = folder;
    choice.Files = Chosen;
    // An empty choice counts as a cancelled dialog.
    return !Chosen.empty();
  }
  bool ShowOpenPictureDialog(const std::string&, TFileChoice&) override { return false; }
  TDocumentList* DocumentList() override { return &List; }
  // Goes to the real list, so the command gets the list's own answer.
  bool OpenDocument(const std::string& file, int, bool) override { return List.OpenDocument(file); }
  void InsertPictureFile(TDocument&, const std::string&, int) override {}
  void ShowGoToTarget(uint8_t) override {}
  void RelayoutWindow(TDocument&) override { ++Relayouts; }
  void AfterOpenDialog() override {}
  std::string PicturesFolder() override { return {}; }
};

struct ValueCommands : CommandTest {
  TValueHostFake Host;
  // Members are constructed before this body runs, so Host is complete when its address is handed
  // over.
  ValueCommands() {
    Manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(Manager, &Host));
  }
};

TEST_F(ValueCommands, ZoomIsLimitedAndFitModesWin) {
  // The rows run in order on one document, each starting from the state the last one left. 600 is
  // cut to 500 and 5 raised to 10. With Fit 3 the fit mode is taken and the percentage ignored;
  // the last row, with Fit 0, leaves that mode again.
  const struct {
    int16_t Percent;
    uint8_t Fit;
    int32_t Zoom;  // 0: not judged
    uint8_t FitAfter;
  } cases[] = {{600, 0, 500, 0}, {5, 0, 10, 0}, {150, 0, 150, 0}, {0, 3, 0, 3}, {250, 0, 250, 0}};
  for (const auto& c : cases) {
    Manager.ExecuteWithArgument(kZoom, TZoomValue{c.Percent, c.Fit});
    EXPECT_EQ(D.Doc.FitMode, c.FitAfter) << c.Percent;
    if (c.Zoom) {
      EXPECT_EQ(D.Doc.Zoom, c.Zoom) << c.Percent;
    }
  }
  // Into whole page and out of it again: the window is laid out twice.
  EXPECT_EQ(Host.Relayouts, 2);
}

TEST_F(ValueCommands, MagnifyingPastTheLimitDoesNothing) {
  Manager.ExecuteWithArgument(kZoom, TZoomValue{500, 0});
  Manager.ExecuteWithArgument(kZoom, TZoomValue{0, 1});
  // The two zoom commands above may have laid the window out already, so later checks compare with
  // this number instead of zero.
  const int relayouts = Host.Relayouts;
  D.Doc.FitMode = 0;
  // Fields are set directly from here on, so the test starts at exactly 500 with fit mode 1,
  // whatever zoom the fit command left behind.
  D.Doc.Zoom = 500;
  TMagnifyValue enlarge;
  enlarge.Enlarge = true;
  enlarge.StepPercent = 50;
  D.Doc.FitMode = 1;
  Manager.ExecuteWithArgument(kMagnify, enlarge);
  EXPECT_EQ(D.Doc.Zoom, 500);
  EXPECT_EQ(D.Doc.FitMode, 1);  // not even the fit mode
  EXPECT_EQ(Host.Relayouts, relayouts);
  enlarge.Enlarge = false;
  Manager.ExecuteWithArgument(kMagnify, enlarge);
  // The step is taken off in percentage points, 500 - 50 = 450, and not as half of 500. A step
  // that takes effect also ends the fit mode and lays the window out once.
  EXPECT_EQ(D.Doc.Zoom, 450);
  EXPECT_EQ(D.Doc.FitMode, 0);
  EXPECT_EQ(Host.Relayouts, relayouts + 1);
}

TEST_F(ValueCommands, FontColourMinusOneAppliesNothingZeroIsAutomatic) {
  TParagraph& p = D.Doc.Paragraph(0);
  p.ClearContent();
  // The paragraph is rebuilt with colour 2 in front of its text. Had it begun with colour 0, the
  // final check would pass without the command doing anything.
  p.AppendSlot(csColor, 2);
  p.AppendText("red");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  Select(0, 0, 0, 3);
  // The undo count tells the two values apart: -1 must not leave even an empty step, while 0 is a
  // real change that can be undone.
  Manager.ExecuteWithArgument(kFontColor, int32_t{-1});
  EXPECT_EQ(UndoCount(), 0);
  Manager.ExecuteWithArgument(kFontColor, int32_t{0});
  EXPECT_EQ(UndoCount(), 1);
  TCharFormat f;
  D.Doc.Paragraph(0).GetCharFormatAt(1, f);
  EXPECT_EQ(f[csColor], 0);
}

TEST_F(ValueCommands, AnAbsentStyleAnsweredNoChangesNothingYesAddsItFromTheSelection) {
  AddBuiltInStyle(D.Doc, 0, "Normal");
  // With every paragraph at style 0, another style number at the end can only come from the
  // command.
  for (int32_t p = 0; p < D.Doc.ParagraphCount(); ++p) D.Doc.Paragraph(p).Format[psStyle] = 0;
  Select(0, 0, 0, 3);
  // The count before the command is also the index a newly appended style will get, and the last
  // checks use it that way.
  const int32_t styles = D.Doc.StyleList().Count();
  const std::string before = RunBytes(D.Doc);
  Dialog.Click(mbNo);
  Manager.ExecuteWithArgument(kStyleByName, std::string("Letter Head"));
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("\"Letter Head\" is absent"), std::string::npos);
  EXPECT_EQ(D.Doc.StyleList().Count(), styles);
  EXPECT_EQ(RunBytes(D.Doc), before);
  EXPECT_EQ(UndoCount(), 0);

  Dialog.Click(mbYes);
  Manager.ExecuteWithArgument(kStyleByName, std::string("Letter Head"));
  ASSERT_EQ(D.Doc.StyleList().Count(), styles + 1);
  EXPECT_EQ(D.Doc.StyleList()[styles].Name, "Letter Head");
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psStyle], styles);
  // Adding the style and applying it make up one undo step.
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ValueCommands, FiveFilesWith48OpenOpensTwoThenWarns) {
  // 48 open documents leave room for two of the five files under the limit of 50. a.rtf and b.rtf
  // land at indexes 48 and 49, c.rtf brings the warning, and d.rtf and e.rtf bring no second one.
  for (int i = 0; i < 48; ++i) Host.List.Add(std::make_unique<TListedFake>("/work/open" + std::to_string(i) + ".rtf"));
  Host.Chosen = {"/work/a.rtf", "/work/b.rtf", "/work/c.rtf", "/work/d.rtf", "/work/e.rtf"};
  // The argument is the folder in which the dialog starts, not a file to open.
  Manager.ExecuteWithArgument(200500, std::string("/work/letters"));
  EXPECT_EQ(Host.StartFolder, "/work/letters");
  EXPECT_EQ(Host.List.Count(), 50);
  EXPECT_EQ(Host.List.At(49).FileName(), "/work/b.rtf");
  EXPECT_EQ(Host.ListHost.Warnings, std::vector<std::string>{TDocumentList::kTooManyDocuments});
}

TEST_F(ValueCommands, AnAbsentFontAsksOptionalMessage10) {
  Select(0, 0, 0, 3);
  Dialog.Click(mbCancel);
  Manager.ExecuteWithArgument(kFontName, std::string("No Such Face"));
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("\"No Such Face\" font is absent from the System Font List"), std::string::npos);
  EXPECT_EQ(UndoCount(), 0);
  // Ignore applies the name although no such font is installed. The format stores a font number,
  // so the font manager has to turn it back into a name for the check.
  Dialog.Click(mbIgnore);
  Manager.ExecuteWithArgument(kFontName, std::string("No Such Face"));
  EXPECT_EQ(UndoCount(), 1);
  TCharFormat f;
  D.Doc.Paragraph(0).GetCharFormatAt(1, f);
  EXPECT_EQ(FontManager().GetFaceName(f[csFont]), "No Such Face");
}

}  // namespace
}  // namespace tavelmir::test
