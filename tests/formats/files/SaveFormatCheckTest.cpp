/*
 * Covers when a save to another format is judged to lose formatting and how the user is asked
 * about it. The fixture builds one paragraph with bold in part of it and one that is bold
 * throughout. ComputeFormatLoss is asked directly for the verdict, while CheckSaveFormat goes
 * through the scripted UI, whose recorded messages and queued answers the tests compare.
 */
#include <gtest/gtest.h>

#include "document/model/Paragraph.h"
#include "formats/files/SaveFormatCheck.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

class SaveFormatCheckTest : public ::testing::Test {
 protected:
  SaveFormatCheckTest() : fixture_("formatcheck") {
    // The warning text quotes this name, so the expected message below must change with it.
    document_.FileName = "/x/letter.rtf";
    TParagraph& p = document_.Paragraph(0);
    p.ClearContent();
    p.AppendText("plain ");
    p.AppendSlot(csBold, 1);
    p.AppendText("bold");
    p.AppendSlot(csBold, 0);
    p.AppendCode(tcParagraphEnd);
    TParagraph& q = document_.AppendParagraph();
    // Bold starts before the first character and is not switched off, which makes this paragraph
    // uniform.
    q.AppendSlot(csBold, 1);
    q.AppendText("all bold");
    q.AppendCode(tcParagraphEnd);
  }
  test::TLoadSaveFixture fixture_;
  TDocument document_;
};

TEST_F(SaveFormatCheckTest, TextLosesMixedFormattingOnly) {
  TDocRange uniform;
  uniform.Start.Paragraph = 1;
  uniform.End.Paragraph = 1;
  uniform.End.Offset = 3;
  EXPECT_FALSE(ComputeFormatLoss(document_, &uniform, dfAnsiText).Lost);
  // A range inside the first paragraph is checked over the whole paragraph.
  TDocRange inside;
  // Offsets 1 to 2 touch only "plain ", so the loss reported must come from the bold further on.
  inside.Start.Offset = 1;
  inside.End.Offset = 2;
  EXPECT_TRUE(ComputeFormatLoss(document_, &inside, dfDosText).Lost);
  // A null range stands for the whole document, so the mixed first paragraph counts.
  EXPECT_TRUE(ComputeFormatLoss(document_, nullptr, dfWrite).Lost);
  EXPECT_FALSE(ComputeFormatLoss(document_, nullptr, dfWord97).Lost);
  EXPECT_FALSE(ComputeFormatLoss(document_, nullptr, dfWord6).Lost);
}

TEST_F(SaveFormatCheckTest, WarningIsGivenOnceForTheWholeDocument) {
  // Answering No makes CheckSaveFormat return true, meaning that another format has to be chosen.
  fixture_.Ui.Answer(TMessageAnswer::No);
  EXPECT_TRUE(CheckSaveFormat(document_, nullptr, dfAnsiText));
  ASSERT_EQ(fixture_.Ui.Messages.size(), 1u);
  EXPECT_EQ(fixture_.Ui.Messages[0].OptionalIndex, kOptionalMessageFormatLoss);
  EXPECT_EQ(fixture_.Ui.Messages[0].Text,
            "Document \"/x/letter.rtf\" contains formatting which will be lost as a result of converting to format "
            "\"ANSI Plain Text\".||||Press \"Yes\" to save document in format \"ANSI Plain Text\".||Press \"No\" to "
            "select another format.");
  // No answer is queued here: the earlier question is remembered, although it was answered No, and
  // the save may go on.
  EXPECT_FALSE(CheckSaveFormat(document_, nullptr, dfAnsiText));
  EXPECT_EQ(fixture_.Ui.Messages.size(), 1u);
  ClearFormatLossWarning(document_);
  fixture_.Ui.Answer(TMessageAnswer::Yes);
  EXPECT_FALSE(CheckSaveFormat(document_, nullptr, dfAnsiText));
  EXPECT_EQ(fixture_.Ui.Messages.size(), 2u);
}

TEST_F(SaveFormatCheckTest, WriteCannotBeSaved) {
  // True again sends the user back to choose, this time after a plain notice without a question.
  EXPECT_TRUE(CheckSaveFormat(document_, nullptr, dfWrite));
  ASSERT_EQ(fixture_.Ui.Messages.size(), 1u);
  EXPECT_EQ(fixture_.Ui.Messages[0].Kind, TMessageKind::Information);
  EXPECT_EQ(fixture_.Ui.Messages[0].Text,
            "This version of Tavelmir does not support saving documents in the \"Windows Write\" format. Please "
            "choose another format.");
}

TEST_F(SaveFormatCheckTest, Word6ListsWhatIsLost) {
  // The bold paragraphs stay in the document but add no line to the list.
  TParagraph& p = document_.AppendParagraph();
  p.AppendSlot(csDoubleStrike, 1);
  p.AppendSlot(csScale, 80);
  p.AppendSlot(csUnderline, 7);
  p.AppendText("x");
  p.AppendCode(tcParagraphEnd);
  const TFormatLoss loss = ComputeFormatLoss(document_, nullptr, dfWord6);
  EXPECT_TRUE(loss.Lost);
  EXPECT_EQ(loss.Details,
            "||The following formatting will be lost:||||* Double strikeout will become strikeout.||* Scaled "
            "characters will no longer be scaled.||* Decorative underline styles will become single underline.");
}

}  // namespace
}  // namespace tavelmir
