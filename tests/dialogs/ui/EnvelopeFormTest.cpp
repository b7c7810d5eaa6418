// The Envelopes window: sizes, distances, envelopes added as one undo step,
// and an envelope printed into a PDF of its own size.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FormatDialogFixture.h"
#include "dialogs/insert/EnvelopeForm.h"
#include "editing/SpecialInsertions.h"
#include "foundation/PaperSizes.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

class EnvelopeFormTest : public FormatDialogTest {
 protected:
  void SetUp() override {
    FormatDialogTest::SetUp();
    RegisterSpecialInsertionWorkers();
  }
  TEnvelopeOptions Options;
};

TEST_F(EnvelopeFormTest, ASizeRowStoresItsLongerSideAsTheWidthAndAnOddSizeIsCustom) {
  TEnvelopeForm form(Options, nullptr);
  EXPECT_TRUE(form.SingleBtn->isChecked());
  EXPECT_TRUE(form.FaceDownBtn->isChecked());
  EXPECT_TRUE(form.WidthEdit->IsTextValid());
  EXPECT_TRUE(form.DeliveryTopEdit->IsTextValid());
  const int c5 = form.SizeList->findData(22);
  ASSERT_GE(c5, 0);
  EXPECT_EQ(form.SizeList->itemText(c5).toStdString(), "C5 Envelope, 229 x 162 mm");
  form.SizeList->setCurrentIndex(c5);
  emit form.SizeList->activated(c5);
  EXPECT_EQ(Options.Width, 12983);
  EXPECT_EQ(Options.Height, 9184);
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 1);
  // A typed height no row has: "custom" is added and chosen, and goes again with a row's size.
  form.HeightEdit->SetValue(MeasurementsManager().TwipsToUnits(7000));
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 2);
  EXPECT_EQ(form.SizeList->currentText().toStdString(), "custom");
  form.HeightEdit->SetValue(MeasurementsManager().TwipsToUnits(9184));
  EXPECT_EQ(form.SizeList->count(), kLastEnvelopeIndex - kFirstEnvelopeIndex + 1);
}

TEST_F(EnvelopeFormTest, AStoredSizeNearARowCountsAsItAndTheLabelsShowTheDistances) {
  Options.Width = 9370;
  Options.Height = 5210;
  TEnvelopeForm form(Options, nullptr);
  EXPECT_EQ(form.SizeList->currentData().toInt(), 18);
  Options.Width = 9360;
  Options.DA_Left = 4000;
  form.UpdateControls();
  EXPECT_EQ(form.DeliveryLeftLabel->text().toStdString(),
            "of width (" + MeasurementsManager().FormatTwips(3744) + ")");
}

TEST_F(EnvelopeFormTest, MissingAddressesAreRefusedAndThreeEnvelopesAreOneUndo) {
  Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain letter\\par}");
  {
    TEnvelopeForm form(Options, Doc.get());
    Questions.Click(mbOK);
    EXPECT_FALSE(form.ValidateInput());
    ASSERT_EQ(Questions.Requests.size(), 1u);
    EXPECT_EQ(Questions.Requests[0].Text, "Please specify delivery address.");
    form.DeliveryMemo->setPlainText("Jo\nStreet 1");
    Questions.Click(mbOK);
    EXPECT_FALSE(form.ValidateInput());
    EXPECT_NE(Questions.Requests[1].Text.find("\"Omit\""), std::string::npos);
    form.OmitBox->setChecked(true);
    EXPECT_TRUE(form.ValidateInput());
  }
  const int32_t before = UndoCount();
  const int32_t pages = Doc->PageCount();
  CreateEnvelopes(*Doc, {"A\r\nOne", "B\r\nTwo", "C\r\nThree"}, "", false);
  Doc->PaginateAll();
  EXPECT_EQ(Doc->PageCount(), pages + 3);
  OperationManagerOf(*Doc)->Undo();
  Doc->PaginateAll();
  EXPECT_EQ(UndoCount() - before, 3);  // three steps, taken back together
  EXPECT_EQ(Doc->PageCount(), pages);
  EXPECT_EQ(SaveRtf().find("One"), std::string::npos);
}

TEST_F(EnvelopeFormTest, PrintedToAFileTheEnvelopeIsAPdfPageOfItsSize) {
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  QTemporaryDir dir;
  const std::string file = dir.filePath("envelope.pdf").toStdString();
  TOptions options;
  InstallProgramOptions(&options);
  TEnvelopePrintChoice choice;
  choice.Printer = kEnvelopePdfPrinter;
  choice.File = file;
  ASSERT_TRUE(PrintEnvelopes({"Jo Bloggs\r\n1 Long Street"}, "Me\r\nHere", choice));
  InstallProgramOptions(nullptr);
  QProcess info;
  info.start(pdfinfo, {QString::fromStdString(file)});
  ASSERT_TRUE(info.waitForFinished(20000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
  // 9,360 x 5,220 twips: 468 x 261 pt.
  EXPECT_TRUE(out.contains("468 x 261 pts")) << out.toStdString();
}

}  // namespace
}  // namespace tavelmir::test
