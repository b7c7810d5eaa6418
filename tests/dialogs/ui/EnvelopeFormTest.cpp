// The Envelopes window: sizes, distances, envelopes added as one undo step,
// addresses from the address books, the envelopes selected in the document,
// the address fonts, the preview, and envelopes printed where the feed puts
// them (into a PDF of their own size).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "FormatDialogFixture.h"
#include "dialogs/insert/AddressBookWindows.h"
#include "dialogs/insert/EnvelopeForm.h"
#include "document/printing/PrinterSetupRecord.h"
#include "editing/SpecialInsertions.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "foundation/PaperSizes.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/ui/ValidationEdit.h"
#include "pictures/Graphic.h"
#include "platform/drawing/ImageCanvas.h"
#include "platform/fake/FakePrinter.h"
#include "tests/editing/ScriptedDialogs.h"

namespace tavelmir::test {
namespace {

// Address books that answer from a script and record what they were asked.
class TFakeAddressBooks final : public TAddressBookWindows {
 public:
  bool Available = true;
  // What the next choice hands over; left empty, it plays a person who cancels.
  std::vector<TEnvAddress> Answer;
  // Counts every availability question, also those answered with no.
  int Checks = 0;
  std::vector<bool> Chooses;  // multiSelect of each ChooseAddresses
  std::vector<std::string> Offered;

  // The answer comes from Available, so a test can play a machine without address books.
  bool CheckAddressBooksAvailable(QWidget*) override {
    ++Checks;
    return Available;
  }
  bool ChooseAddresses(const std::string&, std::vector<TEnvAddress>& chosen, bool multiSelect, QWidget*) override {
    Chooses.push_back(multiSelect);
    // Hands over the whole script even when multiSelect is false, so the form itself has to keep
    // to the first address.
    chosen = Answer;
    return !Answer.empty();
  }
  void OfferToSaveDeliveryAddress(const std::string& address, QWidget*) override { Offered.push_back(address); }
  void ShowAddressBooks(QWidget*) override {}
};

// A printer the form may own and free that prints on one the test keeps.
class TLentPrinter final : public TPrinter {
 public:
  // Only a reference is kept: the printer lent must outlive the printing, and deleting this object
  // leaves it and its recorded sides alone.
  explicit TLentPrinter(TPrinter& to) : to_(to) {}
  std::string Name() const override { return to_.Name(); }
  int32_t Resolution() const override { return to_.Resolution(); }
  std::vector<TPaperSize> PaperSizes() const override { return to_.PaperSizes(); }
  // The sheet, like the pages and job calls below, goes straight through, so a test reads
  // everything from the printer it kept.
  void SetUpSheet(const TPrinterSheet& sheet) override { to_.SetUpSheet(sheet); }
  TPrinterMargins MinimumMargins() const override { return to_.MinimumMargins(); }
  void StartJob(const std::string& title) override { to_.StartJob(title); }
  TCanvas& StartPage() override { return to_.StartPage(); }
  void EndPage() override { to_.EndPage(); }
  void EndJob() override { to_.EndJob(); }
  void AbortJob() override { to_.AbortJob(); }

 private:
  TPrinter& to_;
};

// Options is shared with the form by reference: a test reads there what the form stored, and sets
// values that the form takes up later. GoogleTest builds a new fixture for each test, so options
// and scripted books start afresh.
class EnvelopeFormTest : public FormatDialogTest {
 protected:
  void SetUp() override {
    FormatDialogTest::SetUp();
    // Done before a test inserts envelopes into a document.
    RegisterSpecialInsertionWorkers();
  }
  void OpenLetter() { Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain letter\\par}"); }
  // The texts each printed side shows, in order.
  static std::vector<std::u32string> SideTexts(const TFakePrinter& printer) {
    std::vector<std::u32string> sides;
    for (const TFakePrinter::TPrintedSide& side : printer.Sides) {
      std::u32string all;
      // One side's text can come in several drawing calls, which are joined with nothing between
      // them; tests therefore look for single words.
      for (const TCanvasCall& call : side.Canvas->CallsOf(TCanvasCallKind::Text)) all += call.Text;
      sides.push_back(all);
    }
    return sides;
  }
  TEnvelopeOptions Options;
  TFakeAddressBooks Books;
};

TEST_F(EnvelopeFormTest, ASizeRowStoresItsLongerSideAsTheWidthAndAnOddSizeIsCustom) {
  // Without a document: sizes and distances need only the options.
  TEnvelopeForm form(Options, nullptr);
  EXPECT_TRUE(form.SingleBtn->isChecked());
  EXPECT_TRUE(form.FaceDownBtn->isChecked());
  EXPECT_TRUE(form.WidthEdit->IsTextValid());
  EXPECT_TRUE(form.DeliveryTopEdit->IsTextValid());
  // The row is found by the paper index it carries as data, not by its place in the list.
  const int c5 = form.SizeList->findData(22);
  ASSERT_GE(c5, 0);
  EXPECT_EQ(form.SizeList->itemText(c5).toStdString(), "C5 Envelope, 229 x 162 mm");
  form.SizeList->setCurrentIndex(c5);
  emit form.SizeList->activated(c5);
  // The row is 229 x 162 mm: 229 / 25.4 x 1440 gives 12,983 twips and 162 gives 9,184. The longer
  // side goes into Width.
  EXPECT_EQ(Options.Width, 12983);
  EXPECT_EQ(Options.Height, 9184);
  // One row for each index, both ends included, and no custom row as long as the size matches one.
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 1);
  // A typed height no row has: "custom" is added and chosen, and goes again with a row's size.
  form.HeightEdit->SetValue(MeasurementsManager().TwipsToUnits(7000));
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 2);
  EXPECT_EQ(form.SizeList->currentText().toStdString(), "custom");
  // Back to the height of C5 while the width is still 12,983, so a row matches again and the extra
  // entry goes.
  form.HeightEdit->SetValue(MeasurementsManager().TwipsToUnits(9184));
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 1);
}

TEST_F(EnvelopeFormTest, AStoredSizeNearARowCountsAsItAndTheLabelsShowTheDistances) {
  // A few twips off must not make a size custom: 9,370 x 5,210 is still taken for row 18.
  Options.Width = 9370;
  Options.Height = 5210;
  TEnvelopeForm form(Options, nullptr);
  EXPECT_EQ(form.SizeList->currentData().toInt(), 18);
  Options.Width = 9360;
  // A distance is kept in hundredths of a percent: 4,000 is 40 %, and 40 % of 9,360 twips is the
  // 3,744 the label shows.
  Options.DA_Left = 4000;
  // The options were changed without the form's knowledge, so it has to be told to read them
  // again.
  form.UpdateControls();
  EXPECT_EQ(form.DeliveryLeftLabel->text().toStdString(),
            "of width (" + MeasurementsManager().FormatTwips(3744) + ")");
}

TEST_F(EnvelopeFormTest, MissingAddressesAreRefusedAndThreeEnvelopesAreOneUndo) {
  Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain letter\\par}");
  {
    TEnvelopeForm form(Options, Doc.get());
    // The answer is queued first, because ValidateInput asks its question before it returns.
    Questions.Click(mbOK);
    EXPECT_FALSE(form.ValidateInput());
    ASSERT_EQ(Questions.Requests.size(), 1u);
    EXPECT_EQ(Questions.Requests[0].Text, "Please specify delivery address.");
    form.DeliveryMemo->setPlainText("Jo\nStreet 1");
    Questions.Click(mbOK);
    // The delivery address is there now, so the missing return address is next, and the message
    // points to the Omit box as a way out.
    EXPECT_FALSE(form.ValidateInput());
    EXPECT_NE(Questions.Requests[1].Text.find("\"Omit\""), std::string::npos);
    form.OmitBox->setChecked(true);
    EXPECT_TRUE(form.ValidateInput());
  }
  // Compared after the undo below: taking steps back does not lower this count, so the difference
  // is the number of steps the insertion made.
  const int32_t before = UndoCount();
  const int32_t pages = Doc->PageCount();
  CreateEnvelopes(*Doc, {"A\r\nOne", "B\r\nTwo", "C\r\nThree"}, "", false);
  // Page counts hold only after pagination, so it is run after the insertion and again after the
  // undo.
  Doc->PaginateAll();
  EXPECT_EQ(Doc->PageCount(), pages + 3);
  OperationManagerOf(*Doc)->Undo();
  Doc->PaginateAll();
  EXPECT_EQ(UndoCount() - before, 3);  // three steps, taken back together
  EXPECT_EQ(Doc->PageCount(), pages);
  // The address text has to go too, not only the pages.
  EXPECT_EQ(SaveRtf().find("One"), std::string::npos);
}

TEST_F(EnvelopeFormTest, PrintedToAFileTheEnvelopeIsAPdfPageOfItsSize) {
  // The finished file is measured by an outside tool; where that is missing the test is skipped,
  // not failed.
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  QTemporaryDir dir;
  const std::string file = dir.filePath("envelope.pdf").toStdString();
  TOptions options;
  InstallProgramOptions(&options);
  TEnvelopePrintChoice choice;
  // The choice alone names the printer and the file; no printer object is handed in here, unlike
  // in the feed test below.
  choice.Printer = kEnvelopePdfPrinter;
  choice.File = file;
  ASSERT_TRUE(PrintEnvelopes({"Jo Bloggs\r\n1 Long Street"}, "Me\r\nHere", choice));
  InstallProgramOptions(nullptr);
  QProcess info;
  info.start(pdfinfo, {QString::fromStdString(file)});
  // The output is read once the tool has ended, for which it gets 20 seconds.
  ASSERT_TRUE(info.waitForFinished(20000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  // The line break after the 1 keeps a count such as 10 from matching.
  EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
  // 9,360 x 5,220 twips: 468 x 261 pt.
  EXPECT_TRUE(out.contains("468 x 261 pts")) << out.toStdString();
}

TEST_F(EnvelopeFormTest, SeveralAddresseesMakeOneEnvelopeEachAndOneUndoTakesThemAll) {
  OpenLetter();
  Books.Answer = {{"Ann", "Ann Smith\r\nOne Road"}, {"Bob", "Bob Jones\r\nTwo Road"}, {"Cy", "Cy Hall\r\nThree Road"}};
  // Without this the empty return address would be refused and hide what the test is after.
  Options.OmitRetAddr = true;
  const int32_t before = UndoCount();
  const int32_t pages = Doc->PageCount();
  TEnvelopeForm form(Options, Doc.get(), &Books);
  form.MultipleBtn->click();
  // The form is never shown, so isVisible would be false for each control; isVisibleTo tells
  // whether it would be seen if the form were.
  EXPECT_TRUE(form.MailListEdit->isVisibleTo(&form));
  EXPECT_FALSE(form.DeliveryMemo->isVisibleTo(&form));
  EXPECT_EQ(form.MailListEdit->text().toStdString(), "0 address(es) selected");
  // Nothing chosen yet: refused.
  Questions.Click(mbOK);
  form.AddClick();
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(Questions.Requests[0].Text, "No addresses are currently selected. Please select addresses and try again.");
  // The refusal comes before the document is touched, so there is no new undo step.
  EXPECT_EQ(UndoCount(), before);
  form.MailListSelectBtn->click();
  // Asked once, and with multiSelect on, because the envelopes are for several addressees.
  ASSERT_EQ(Books.Chooses, std::vector<bool>{true});
  EXPECT_EQ(form.MailListEdit->text().toStdString(), "3 address(es) selected");
  form.AddClick();
  EXPECT_EQ(form.ModalResult(), kModalOK);
  EXPECT_TRUE(Books.Offered.empty());  // only a single addressee is offered to the books
  Doc->PaginateAll();
  EXPECT_EQ(Doc->PageCount(), pages + 3);
  const std::string saved = SaveRtf();
  // The envelopes keep the order in which the addresses were chosen.
  EXPECT_LT(saved.find("Ann Smith"), saved.find("Bob Jones"));
  EXPECT_LT(saved.find("Bob Jones"), saved.find("Cy Hall"));
  Undo();
  Doc->PaginateAll();
  EXPECT_EQ(Doc->PageCount(), pages);
  // Each of the three addresses contains "Road", so one search proves that all of them are gone.
  EXPECT_EQ(SaveRtf().find("Road"), std::string::npos);
}

TEST_F(EnvelopeFormTest, TheSelectButtonsFillTheMemosAndAddOffersTheSingleAddress) {
  OpenLetter();
  TEnvelopeForm form(Options, Doc.get(), &Books);
  // No books: nothing is chosen.
  Books.Available = false;
  form.DeliverySelectBtn->click();
  // The books are asked whether they are available first; after a no, the choice is not even
  // opened.
  EXPECT_EQ(Books.Checks, 1);
  EXPECT_TRUE(Books.Chooses.empty());
  Books.Available = true;
  // Two answers to a single choice: the first fills the memo and the second is dropped.
  Books.Answer = {{"Home", "Jo Bloggs\r\n1 Long Street"}, {"Work", "ignored"}};
  form.DeliverySelectBtn->click();
  ASSERT_EQ(Books.Chooses, std::vector<bool>{false});
  // The books end lines with CR LF, the memo shows plain line feeds.
  EXPECT_EQ(form.DeliveryMemo->toPlainText().toStdString(), "Jo Bloggs\n1 Long Street");
  Books.Answer = {{"Me", "Me\r\nHere"}};
  form.ReturnSelectBtn->click();
  EXPECT_EQ(form.ReturnMemo->toPlainText().toStdString(), "Me\nHere");
  // The return address holds 512 characters at the most.
  form.ReturnMemo->setPlainText(QString(600, 'x'));
  // 600 characters go in and the first 512 stay.
  EXPECT_EQ(form.ReturnMemo->toPlainText().size(), 512);
  // Replaces the long text, so that the stored address checked below is a short one.
  form.ReturnMemo->setPlainText("Me\nHere");
  form.AddClick();
  EXPECT_EQ(form.ModalResult(), kModalOK);
  // Offered with CR LF again, the form in which the books gave it.
  EXPECT_EQ(Books.Offered, std::vector<std::string>{"Jo Bloggs\r\n1 Long Street"});
  // In the options the return address is one string, with two bars where a line ends.
  EXPECT_EQ(Options.RetAddr, "Me||Here");
  const std::string saved = SaveRtf();
  EXPECT_NE(saved.find("Jo Bloggs"), std::string::npos);
  EXPECT_NE(saved.find("Here"), std::string::npos);
}

TEST_F(EnvelopeFormTest, EnvelopesInTheDocumentAreFoundAtTheSelectionOrOnTheCaretsPage) {
  OpenLetter();
  {
    TEnvelopeForm form(Options, Doc.get(), &Books);
    // The document is only a letter so far, so there is no envelope to choose.
    EXPECT_FALSE(form.SelectedBtn->isEnabled());
    EXPECT_TRUE(form.SingleBtn->isChecked());
  }
  TDocRange main;
  Doc->GetMainTextRange(main);
  Doc->SetCaret(main.End, kCaretCancelSelection);
  CreateEnvelopes(*Doc, {"Jo\r\nStreet"}, "", false);
  Doc->PaginateAll();
  // The letter's page and the envelope's.
  ASSERT_EQ(Doc->PageCount(), 2);
  // A selection in the letter holds no envelope: not offered.
  Doc->SetSelection(0, 0, 0, 3);
  {
    TEnvelopeForm form(Options, Doc.get(), &Books);
    // A real selection is taken at its word: the envelope on the other page is not looked for.
    EXPECT_FALSE(form.SelectedBtn->isEnabled());
  }
  // The caret in the letter: the envelope at the end is found, the caret goes there.
  Doc->MoveCaretTo(0, 0, 0, kCaretCancelSelection);
  // The constructor does the search, which is why the caret is set before it and has moved after
  // it.
  TEnvelopeForm form(Options, Doc.get(), &Books);
  EXPECT_TRUE(form.SelectedBtn->isEnabled());
  EXPECT_TRUE(form.SelectedBtn->isChecked());
  // Pages count from 0, so this is the second page, the envelope's.
  EXPECT_EQ(Doc->Caret.Page, 1);
  // The shrunk window: the addressee choice, the feeds, Print and Close.
  EXPECT_FALSE(form.OptionsGroup->isVisibleTo(&form));
  EXPECT_FALSE(form.AddBtn->isVisibleTo(&form));
  EXPECT_FALSE(form.ReturnMemo->isVisibleTo(&form));
  EXPECT_TRUE(form.FaceUpBtn->isVisibleTo(&form));
  EXPECT_TRUE(form.PrintBtn->isVisibleTo(&form));
  // Printing needs no addresses and prints that page only, on its own sheet.
  TFakePrinter printer;
  // Stands in for the print dialog: true accepts the choice as it was proposed.
  form.AskPrint = [](TEnvelopePrintChoice&) { return true; };
  // The form gets a wrapper it may free, while the sides stay in the printer declared above.
  form.OpenPrinter = [&printer](const TEnvelopePrintChoice&) {
    return std::unique_ptr<TPrinter>(new TLentPrinter(printer));
  };
  form.PrintClick();
  ASSERT_EQ(printer.Sides.size(), 1u);
  EXPECT_NE(SideTexts(printer)[0].find(U"Street"), std::u32string::npos);
  // The letter's own page must not be printed with it.
  EXPECT_EQ(SideTexts(printer)[0].find(U"letter"), std::u32string::npos);
  EXPECT_EQ(printer.Sides[0].Sheet.Width, 15840);  // Letter, turned for the standing feed
  EXPECT_EQ(printer.EndedJobs, 1);
  EXPECT_EQ(form.ModalResult(), kModalOK);
  // An envelope taken from the document is not offered to the address books.
  EXPECT_TRUE(Books.Offered.empty());
}

TEST_F(EnvelopeFormTest, TheFeedPlacesTheEnvelopeOnTheSmallestPaperAndCopiesFollowCollation) {
  // Letter (1,056 x 816 pixels at 96 dpi) holds the 624 x 348 pixel envelope.
  struct TCase {
    uint8_t Feed;
    bool FaceUp;
    bool Landscape;
    int32_t X, Y;  // the envelope's corner on the sheet
  } cases[] = {{5, false, true, 0, 468}, {5, true, true, 0, 0}, {3, true, true, 0, 468},
               {3, false, true, 0, 0},   {1, false, false, 96, 0}};
  // The corners follow from the sizes: on a turned sheet 816 - 348 = 468 puts the envelope at the
  // bottom edge and 0 at the top. Feed 1 leaves the sheet upright, 816 pixels wide, and centres
  // the envelope: (816 - 624) / 2 = 96.
  for (const TCase& c : cases) {
    Options.FeedMethod = c.Feed;
    Options.FeedFace = c.FaceUp;
    TFakePrinter printer;
    ASSERT_TRUE(PrintEnvelopes({"Alpha\r\nStreet"}, "", Options, printer, 1, true));
    // One address and one copy make one side.
    ASSERT_EQ(printer.Sides.size(), 1u);
    const TPrinterSheet& sheet = printer.Sides[0].Sheet;
    EXPECT_EQ(sheet.Landscape, c.Landscape) << int(c.Feed) << c.FaceUp;
    // The sheet's width is given as turned: 15,840 twips are 1,056 pixels and 12,240 are 816, at
    // 15 twips a pixel.
    EXPECT_EQ(sheet.Width, c.Landscape ? 15840 : 12240);
    // The delivery address at 40 % of the width and 50 % of the height, plus its line.
    int32_t x = -1, y = -1;
    for (const TCanvasCall& call : printer.Sides[0].Canvas->CallsOf(TCanvasCallKind::Text))
      if (call.Text.find(U"Alpha") != std::u32string::npos) {
        x = call.Origin.X;
        y = call.Origin.Y;
      }
    // 40 % of 624 pixels is 250, measured from the envelope's corner and not the sheet's; 12
    // pixels are allowed either way.
    EXPECT_NEAR(x, c.X + 250, 12) << int(c.Feed) << c.FaceUp;
    // Half of 348 pixels is 174. The text's origin may lie up to 40 pixels lower, which leaves
    // room for its first line.
    EXPECT_GE(y, c.Y + 174) << int(c.Feed) << c.FaceUp;
    EXPECT_LE(y, c.Y + 174 + 40) << int(c.Feed) << c.FaceUp;
  }
  const std::vector<std::string> two{"Alpha\r\nStreet", "Bravo\r\nRoad"};
  // Two envelopes in two copies make four sides either way; only their order differs.
  for (const bool collate : {true, false}) {
    TFakePrinter printer;
    ASSERT_TRUE(PrintEnvelopes(two, "", Options, printer, 2, collate));
    const std::vector<std::u32string> sides = SideTexts(printer);
    ASSERT_EQ(sides.size(), 4u);
    // The first row is the collated order, whole sets one after the other; the second has both
    // copies of an envelope together.
    const char32_t* order[2][4] = {{U"Alpha", U"Bravo", U"Alpha", U"Bravo"}, {U"Alpha", U"Alpha", U"Bravo", U"Bravo"}};
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NE(sides[i].find(order[collate ? 0 : 1][i]), std::u32string::npos) << collate << i;
  }
  // A printer that fails mid-job: the job is aborted and the failure goes on.
  TFakePrinter failing;
  failing.FailPage = 1;
  EXPECT_THROW(PrintEnvelopes(two, "", Options, failing, 1, true), EError);
  EXPECT_EQ(failing.AbortedJobs, 1);
  // A job is either ended or aborted: after the failure EndJob must not have been called as well.
  EXPECT_EQ(failing.EndedJobs, 0);
}

TEST_F(EnvelopeFormTest, ThePrinterChosenIsStoredAndOneNoLongerThereIsDropped) {
  std::vector<std::string> offered;
  // Builds a new form, so the printer it proposes can only come from the options.
  const auto run = [&] {
    TEnvelopeForm form(Options, nullptr, &Books);
    form.DeliveryMemo->setPlainText("Jo");
    Options.OmitRetAddr = true;
    // Notes which printer the form proposes, then chooses the PDF printer as a person would.
    form.AskPrint = [&offered](TEnvelopePrintChoice& choice) {
      offered.push_back(choice.Printer);
      choice.Printer = kEnvelopePdfPrinter;
      return true;
    };
    // A new printer for the form to own; nothing in this test looks at its pages.
    form.OpenPrinter = [](const TEnvelopePrintChoice&) { return std::unique_ptr<TPrinter>(new TFakePrinter); };
    form.PrintClick();
    EXPECT_EQ(form.ModalResult(), kModalOK);
  };
  Options.DevNames = EncodePrinterNames("A printer that has gone");
  run();
  ASSERT_EQ(offered.size(), 1u);
  // The stored name matches no printer there is, so the PDF printer is proposed in its place.
  EXPECT_EQ(offered[0], kEnvelopePdfPrinter);
  // The printer chosen in the dialog replaces the stored one that had gone.
  EXPECT_EQ(DecodePrinterNames(Options.DevNames), kEnvelopePdfPrinter);
  const std::optional<TPrinterSetupRecord> setup = DecodePrinterSetup(Options.DevMode);
  // Decoding gives no value when the stored text holds no setup, so this comes before the fields
  // are read.
  ASSERT_TRUE(setup.has_value());
  EXPECT_EQ(setup->Printer, kEnvelopePdfPrinter);
  EXPECT_TRUE(setup->Sheet.Landscape);  // feed 5 stands the envelope
  EXPECT_EQ(setup->Sheet.Width, 15840);   // on the fake printer's Letter
  EXPECT_EQ(Books.Offered, std::vector<std::string>{"Jo"});
  // A printer that cannot be opened: the window stays, nothing printed.
  TEnvelopeForm form(Options, nullptr, &Books);
  form.DeliveryMemo->setPlainText("Jo");
  form.AskPrint = [](TEnvelopePrintChoice&) { return true; };
  // An empty pointer plays the printer that cannot be opened.
  form.OpenPrinter = [](const TEnvelopePrintChoice&) { return std::unique_ptr<TPrinter>(); };
  Questions.Click(mbOK);
  form.PrintClick();
  ASSERT_FALSE(Questions.Requests.empty());
  EXPECT_EQ(Questions.Requests.back().Text, "Cannot initialize printer");
  // The window does not close as if it had printed, so another printer can be tried.
  EXPECT_NE(form.ModalResult(), kModalOK);
}

TEST_F(EnvelopeFormTest, AddingWithNoDocumentMakesOneAndLeavesHeaderEditingFirst) {
  Options.OmitRetAddr = true;
  {
    TEnvelopeForm form(Options, nullptr, &Books);
    EXPECT_FALSE(form.SelectedBtn->isEnabled());
    int made = 0;
    // Called by the form when it needs a document. The fixture keeps the ownership, and the form
    // gets a plain pointer.
    form.NewDocument = [this, &made] {
      ++made;
      OpenLetter();
      return Doc.get();
    };
    form.DeliveryMemo->setPlainText("Jo Bloggs\n1 Long Street");
    form.AddClick();
    // One envelope makes one document, and none is made before Add.
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(Doc);
    EXPECT_NE(SaveRtf().find("Jo Bloggs"), std::string::npos);
  }
  // Editing a header: the envelope still goes to the end of the main text.
  Doc.reset();
  OpenLetter();
  ToggleHeaderFooterMode(*Doc);
  // Makes sure header editing is really on; otherwise the check after Add would hold for no
  // reason.
  ASSERT_NE(Doc->HeaderFooterField(), nullptr);
  TEnvelopeForm form(Options, Doc.get(), &Books);
  form.DeliveryMemo->setPlainText("Ann Smith");
  form.AddClick();
  // Add has left header editing, so the envelope went into the main text and not into the header.
  EXPECT_EQ(Doc->HeaderFooterField(), nullptr);
  Doc->PaginateAll();
  EXPECT_EQ(Doc->PageCount(), 2);
  const std::string saved = SaveRtf();
  // The envelope follows the letter's text, and the page count above shows it on a page of its
  // own.
  EXPECT_LT(saved.find("letter"), saved.find("Ann Smith"));
}

TEST_F(EnvelopeFormTest, TheFontButtonsKeepTheAddressStylesAndThePreviewShowsTheEnvelope) {
  // Takes the place of the font dialogs. With no script set yet, the first click below acts as
  // Cancel.
  TScriptedFormatDialogs fonts;
  TEnvelopeForm form(Options, nullptr, &Books);
  // Cancel keeps the stored value.
  form.DeliveryFontBtn->click();
  EXPECT_TRUE(Options.AddrFont.empty());
  // Changes the size and returns true, which stands for OK.
  fonts.FontFormat = [](TCharFormat& format) {
    format.Slots[csSize] = 40;
    return true;
  };
  form.DeliveryFontBtn->click();
  ASSERT_FALSE(Options.AddrFont.empty());
  // The styles are kept as one line of text, without line breaks.
  EXPECT_EQ(Options.AddrFont.find_first_of("\r\n"), std::string::npos);
  fonts.FontFormat = [](TCharFormat& format) {
    format.Slots[csSize] = 14;
    return true;
  };
  form.ReturnFontBtn->click();
  // A copy, because LoadAddressFonts may change the string it is given; finding it unchanged means
  // the stored text was accepted.
  std::string stored = Options.AddrFont;
  const std::unique_ptr<TDocument> loaded = LoadAddressFonts(stored);
  EXPECT_EQ(stored, Options.AddrFont);  // it loads and holds both styles
  const TStyleList& styles = loaded->StyleList();
  // The delivery size is still 40 after the return font was set: each button changes its own style
  // and keeps the other's.
  EXPECT_EQ(styles[styles.IndexOfBuiltIn(kBuiltInEnvelopeAddress)].CharFormat.Slots[csSize], 40);
  EXPECT_EQ(styles[styles.IndexOfBuiltIn(kBuiltInEnvelopeReturn)].CharFormat.Slots[csSize], 14);

  // The preview: the envelope at 100 % with a border of 10 pixels, its address in ink.
  int shown = 0;
  TBitmap picture;
  // Receives the picture in place of a preview window; it is copied here, while the graphic is at
  // hand.
  form.ShowPreview = [&](const TGraphic& graphic) {
    ++shown;
    graphic.AssignTo(picture);
  };
  // Answers the message about the missing delivery address that the first preview click brings up.
  Questions.Click(mbOK);
  form.PreviewClick();
  EXPECT_EQ(shown, 0);  // no delivery address yet
  form.DeliveryMemo->setPlainText("Jo Bloggs");
  Options.OmitRetAddr = true;
  form.PreviewClick();
  ASSERT_EQ(shown, 1);
  // At 15 twips a pixel the envelope is 624 x 348 pixels; 10 more on each side make 644 x 368.
  EXPECT_EQ(picture.Width(), 9360 / 15 + 20);
  EXPECT_EQ(picture.Height(), 5220 / 15 + 20);
  const QImage image = ToQImage(picture);
  int ink = 0;
  // The border is left out of the count, so only dark pixels on the envelope itself are taken for
  // ink.
  for (int y = 10; y < image.height() - 10; ++y)
    for (int x = 10; x < image.width() - 10; ++x) ink += qGray(image.pixel(x, y)) < 100;
  // A low bar on purpose: it tells an address from an empty envelope without depending on the
  // exact shapes of the letters.
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace tavelmir::test
