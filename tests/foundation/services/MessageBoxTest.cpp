/*
 * Runs the message box functions against a fake dialog, so the tests need no window. The fixture
 * installs its own TMessageBoxes as the process-wide service, which is how free functions such as
 * ShowMessageBox reach it. A test scripts the user's answers first, then makes the call, then
 * reads what came through: requests in dialog, sound events and the before and after calls in
 * host. The tests at the end need no fixture and check how remembered answers are stored as hex,
 * and the table of optional messages behind them.
 */
#include "foundation/services/MessageBox.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() : boxes(dialog) {
    boxes.SetHost(&host);
    InstallMessageBoxes(&boxes);
  }
  // Runs before the members are destroyed, so the registry no longer points at boxes when it goes.
  ~MessageBoxTest() override { ResetAllServices(); }

  // Declared before boxes, which takes it in its constructor; members are built in this order and
  // destroyed in reverse, so the dialog outlives the boxes.
  TFakeMessageDialog dialog;
  TFakeMessageBoxHost host;
  TMessageBoxes boxes;
};

// ORs one bit per listed button, so order and repeats do not matter: B({mbNo, mbIgnore}) equals
// MsgButtonBit(mbNo) | MsgButtonBit(mbIgnore).
constexpr TMsgButtons B(std::initializer_list<TMsgButton> list) {
  TMsgButtons set = 0;
  for (TMsgButton b : list) set |= MsgButtonBit(b);
  return set;
}

enum class Act { Click, Escape, Close };

// One row of the dialog test. An expected button of -1 means that the dialog gets no such button,
// and ClickButton is read only when Action is Act::Click.
struct TDialogCase {
  const char* Name;
  TMsgButtons Buttons;
  uint8_t DefaultButton;  // what the caller put into the info record
  int ExpectedDefault;
  int ExpectedEscape;
  Act Action;
  int ClickButton;
  int16_t ExpectedResult;
};

// Rows with 255 leave the default to the box, and a caller's button that is not in the set gives
// -1 instead of a replacement. Escape answers Cancel if there is one, then No, then OK; Abort,
// Retry and Ignore give it nothing to press. Closing differs from Escape: with OK alone, Escape
// gives mrOk but closing gives mrCancel.
const TDialogCase kDialogCases[] = {
    {"OkClicked", kMsgOK, 255, mbOK, mbOK, Act::Click, mbOK, mrOk},
    {"OkEscape", kMsgOK, 255, mbOK, mbOK, Act::Escape, 0, mrOk},
    {"OkClosed", kMsgOK, 255, mbOK, mbOK, Act::Close, 0, mrCancel},
    {"YesNoEscapeIsNo", kMsgYesNo, 255, mbYes, mbNo, Act::Escape, 0, mrNo},
    {"YesNoCancelEscapeIsCancel", kMsgYesNoCancel, 255, mbYes, mbCancel, Act::Escape, 0, mrCancel},
    {"YesNoCancelNo", kMsgYesNoCancel, 255, mbYes, mbCancel, Act::Click, mbNo, mrNo},
    {"NoIgnoreHasNoDefault", B({mbNo, mbIgnore}), 255, -1, mbNo, Act::Escape, 0, mrNo},
    {"RetryCancel", kMsgRetryCancel, 255, mbRetry, mbCancel, Act::Click, mbRetry, mrRetry},
    {"CancelIgnore", B({mbCancel, mbIgnore}), 255, mbCancel, mbCancel, Act::Click, mbIgnore, mrIgnore},
    {"AbortRetryIgnoreEscapeDoesNothing", B({mbAbort, mbRetry, mbIgnore}), 255, mbRetry, -1, Act::Escape, 0,
     mrCancel},
    {"CallersDefault", kMsgYesNo, mbNo, mbNo, mbNo, Act::Click, mbYes, mrYes},
    {"CallersDefaultAbsent", kMsgYesNo, mbOK, -1, mbNo, Act::Click, mbYes, mrYes},
    {"AllButtons", B({mbAll, mbNoToAll, mbYesToAll}), 255, -1, -1, Act::Click, mbYesToAll, mrYesToAll},
    {"HelpGivesNone", B({mbOK, mbHelp}), 255, mbOK, mbOK, Act::Click, mbHelp, mrNone},
    {"AbortClicked", B({mbAbort, mbRetry}), 255, mbRetry, -1, Act::Click, mbAbort, mrAbort},
};

TEST_F(MessageBoxTest, DefaultAndEscapeButtonsAndResults) {
  for (const TDialogCase& c : kDialogCases) {
    SCOPED_TRACE(c.Name);
    // Each case must start with an empty list, because the checks below read entry 0 and expect
    // exactly one request.
    dialog.Requests.clear();
    // Set again for every case, since showing a box puts the automatic value back.
    boxes.Info.DefaultButton = c.DefaultButton;
    switch (c.Action) {
      case Act::Click: dialog.Click(c.ClickButton); break;
      case Act::Escape: dialog.PressEscape(); break;
      case Act::Close: dialog.Close(); break;
    }
    EXPECT_EQ(ShowMessageBox("Question", mkConfirmation, c.Buttons), c.ExpectedResult);
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].DefaultButton, c.ExpectedDefault);
    EXPECT_EQ(dialog.Requests[0].EscapeButton, c.ExpectedEscape);
    EXPECT_EQ(dialog.Requests[0].Buttons, c.Buttons);
    // A caller's default serves one box only; if it stayed, the next box would open with a button
    // chosen for another question.
    EXPECT_EQ(boxes.Info.DefaultButton, kAutoDefaultButton);
  }
}

// The kind picks both the caption and the event number sent to the host. No answer is scripted, as
// the result plays no part here.
TEST_F(MessageBoxTest, KindsGiveCaptionsAndSounds) {
  struct {
    TMsgKind Kind;
    const char* Caption;
    int Event;
  } const cases[] = {{mkWarning, "Warning", 1000},
                     {mkError, "Error", 1001},
                     {mkInformation, "Information", 1002},
                     {mkConfirmation, "Confirm", 1003}};
  for (const auto& c : cases) {
    host.Events.clear();
    dialog.Requests.clear();
    ShowMessageBox("x", c.Kind, kMsgOK);
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Caption, c.Caption);
    EXPECT_EQ(host.Events, std::vector<int>{c.Event});
  }
}

// A caption set in Info lasts for one box: the second box is back to the caption of its kind. The
// single event 1000 belongs to that warning, which shows that mkCustom sent none.
TEST_F(MessageBoxTest, CustomCaptionIsUsedOnceAndPlaysNothing) {
  boxes.Info.Caption = "Spelling";
  ShowMessageBox("x", mkCustom, kMsgOK);
  ShowMessageBox("y", mkWarning, kMsgOK);
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_EQ(dialog.Requests[0].Caption, "Spelling");
  EXPECT_EQ(dialog.Requests[1].Caption, "Warning");
  EXPECT_EQ(host.Events, std::vector<int>{1000});
}

TEST_F(MessageBoxTest, ShowInformationAnswers) {
  dialog.Click(mbOK);
  EXPECT_EQ(ShowInformation("i"), mrOk);
  dialog.PressEscape();
  EXPECT_EQ(ShowInformation("i"), mrOk);
  dialog.Close();
  EXPECT_EQ(ShowInformation("i"), mrCancel);
  // The sound and the pair of host calls come with every box, whichever way it ends: three boxes
  // give three events, three Before and three After.
  EXPECT_EQ(host.Events, (std::vector<int>{1002, 1002, 1002}));
  EXPECT_EQ(host.Before, 3);
  EXPECT_EQ(host.After, 3);
}

// A double bar becomes a line break. An ampersand is doubled, because a dialog would otherwise
// take it as the mark of a shortcut letter. A text that is only a hyphen gets a space after it.
TEST_F(MessageBoxTest, TextBreaksLinesAndShowsAmpersands) {
  ShowWarning("First||Second & third");
  ShowWarning("-");
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_EQ(dialog.Requests[0].Text, "First\nSecond && third");
  EXPECT_EQ(dialog.Requests[1].Text, "- ");
}

// Suppression lasts as long as the guard object lives. Inside the block a question is answered
// with mrCancel at once, and a queued message is dropped instead of being kept for later.
TEST_F(MessageBoxTest, SuppressedReturnsCancelWithoutShowingOrQueueing) {
  {
    TSuppressMessageBoxes suppress;
    EXPECT_EQ(ShowMessageBox("x", mkConfirmation, kMsgYesNo), mrCancel);
    QueueMessageBox("y", mkWarning, kMsgOK, kNoOptionalMessage);
  }
  // Checked after the block, where the guard's destructor has cleared the flag again.
  EXPECT_FALSE(boxes.Suppressed);
  EXPECT_TRUE(dialog.Requests.empty());
  EXPECT_TRUE(host.Events.empty());
  EXPECT_TRUE(boxes.Queue().empty());
}

// A stored answer is one byte: 0x80 says that it is remembered and the low bits hold the button
// number. So 0x81 is the flag plus button 1 and returns mrNo, while 0x00 lacks the flag and the
// box is shown.
TEST_F(MessageBoxTest, StoredAnswersReturnAtOnce) {
  struct {
    uint8_t Stored;
    int16_t Result;
    bool Shown;
  } const cases[] = {
      {0x80, mrYes, false}, {0x81, mrNo, false}, {0x83, mrCancel, false},
      {0x00, mrOk, true},   // not remembered: shown (the script clicks OK)
      {0x8F, mrOk, true},   // a button number no dialog has: a bad setting, shown
  };
  for (const auto& c : cases) {
    dialog.Requests.clear();
    host.Events.clear();
    boxes.Answers().SetAnswer(1, c.Stored);
    // Scripted only for the rows that open a dialog, so that no unused click is left to answer a
    // later box.
    if (c.Shown) dialog.Click(mbOK);
    // Optional message 1 has Yes and No; the fake may click OK only because it is scripted.
    int16_t result = ShowOptionalMessageBox("Revert?", mkConfirmation, 1);
    EXPECT_EQ(dialog.Requests.empty(), !c.Shown) << int(c.Stored);
    // A remembered answer is silent too: without a dialog there is no sound event.
    EXPECT_EQ(host.Events.empty(), !c.Shown);
    if (!c.Shown) {
      EXPECT_EQ(result, c.Result);
    }
    // The message number serves one call, like the caption and the default button. If it stayed,
    // the next ordinary box could be taken for this optional message.
    EXPECT_EQ(boxes.Info.OptionalMsgIndex, kNoOptionalMessage);
  }
}

// Two dialogs open for one call, first the question and then the notice, so two clicks are
// scripted in that order. The notice itself offers no tick box.
TEST_F(MessageBoxTest, TickingDoNotShowAgainStoresTheAnswerAndTellsTheUser) {
  dialog.Click(mbNo, /*doNotShowAgain=*/true);
  dialog.Click(mbOK);  // the notice
  EXPECT_EQ(ShowOptionalMessageBox("Remove header?", mkConfirmation, 20), mrNo);
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_TRUE(dialog.Requests[0].OfferDoNotShowAgain);
  EXPECT_EQ(dialog.Requests[0].Buttons, kMsgYesNo);
  EXPECT_FALSE(dialog.Requests[1].OfferDoNotShowAgain);
  EXPECT_EQ(dialog.Requests[1].Kind, mkInformation);
  // The expected text takes the same two steps as any other box text, line breaks first and then
  // quoting, so the check holds when the notice is reworded.
  EXPECT_EQ(dialog.Requests[1].Text, QuoteDialogText(ExpandLineBreaks(kDoNotShowAgainNotice)));
  EXPECT_EQ(boxes.Answers().Answer(20), 0x80 | mbNo);

  // The second call is answered from the stored byte: the count stays at 2, so neither the
  // question nor the notice came up again.
  EXPECT_EQ(ShowOptionalMessageBox("Remove header?", mkConfirmation, 20), mrNo);
  EXPECT_EQ(dialog.Requests.size(), 2u);
}

TEST_F(MessageBoxTest, ClosingWithTheBoxTickedRemembersNothing) {
  // Button -1 stands for closing the dialog and true for the ticked box. Closing is no answer, so
  // nothing is stored and the notice does not follow either; that is why one request is expected.
  dialog.Script.push_back({-1, true});
  EXPECT_EQ(ShowOptionalMessageBox("Save?", mkConfirmation, 6), mrCancel);
  EXPECT_EQ(boxes.Answers().Answer(6), 0);
  EXPECT_EQ(dialog.Requests.size(), 1u);
}

// The answers are numbered 0 to 31, so 32 is the first number past the end. Both calls must throw
// before they use the number as an index.
TEST_F(MessageBoxTest, UnknownOptionalMessageIsRefused) {
  EXPECT_THROW(ShowOptionalMessageBox("x", mkWarning, 32), EError);
  EXPECT_THROW(ShowOptionalMessageBox("x", mkWarning, -1), EError);
}

// When the dialog throws, the text still reaches the user in a plain box with its line breaks
// expanded, and the caller gets mrCancel instead of the exception. After must still be 1, since
// the host has to hear that the box is over.
TEST_F(MessageBoxTest, FailingDialogFallsBackToPlainBox) {
  dialog.ThrowOnRun = true;
  EXPECT_EQ(ShowMessageBox("Broken||dialog", mkConfirmation, kMsgYesNo), mrCancel);
  ASSERT_EQ(dialog.PlainBoxes.size(), 1u);
  EXPECT_EQ(dialog.PlainBoxes[0].Text, "Broken\ndialog");
  EXPECT_EQ(host.After, 1);
}

// A question asked while the program ends still goes through the full dialog with the buttons of
// message 6, Yes, No and Cancel. A plain box could not offer that choice, hence the check that
// none was shown.
TEST_F(MessageBoxTest, QuestionsWhileEndingAreAskedWithTheirOwnButtons) {
  boxes.SetProgramEnding(true);
  dialog.Click(mbYes);
  EXPECT_EQ(ShowOptionalMessageBox("Document \"a\" has been modified. Save changes?", mkConfirmation, 6), mrYes);
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_EQ(dialog.Requests[0].Buttons, kMsgYesNoCancel);
  EXPECT_TRUE(dialog.PlainBoxes.empty());
  EXPECT_TRUE(host.LastProgramEnding);
  EXPECT_EQ(host.Events, std::vector<int>{1003});
}

// While a TSessionQuery lives, each box first asks the session for leave to talk to the user and
// gives it back afterwards.
TEST_F(MessageBoxTest, SessionEndAsksThroughTheSessionManager) {
  TFakeSessionInteraction session;
  {
    TSessionQuery query(session);
    dialog.Click(mbNo);
    EXPECT_EQ(ShowMessageBox("Save changes?", mkConfirmation, kMsgYesNoCancel), mrNo);
    EXPECT_FALSE(query.Refused());
    EXPECT_EQ(session.Requests, 1);
    EXPECT_EQ(session.Releases, 1);

    // Without leave the box answers mrCancel and opens no dialog, so Requests in dialog stays at
    // 1. Releases stays at 1 as well, because nothing was granted that could be given back.
    session.Grant = false;
    EXPECT_EQ(ShowMessageBox("Save changes?", mkConfirmation, kMsgYesNoCancel), mrCancel);
    EXPECT_TRUE(query.Refused());
    EXPECT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(session.Releases, 1);
  }
  // The end of the query detaches the session, so the last box asks only the user and the
  // session's count stays at 2.
  EXPECT_EQ(boxes.SessionInteraction(), nullptr);
  dialog.Click(mbYes);
  EXPECT_EQ(ShowMessageBox("Later", mkConfirmation, kMsgYesNo), mrYes);
  EXPECT_EQ(session.Requests, 2);
}

// The second message is queued with an empty button set and the number 16, so its Yes and No come
// from the optional message table when it is shown. Each call shows one message, oldest first, and
// returns false once the queue is empty.
TEST_F(MessageBoxTest, QueuedMessagesAreShownOneAtATime) {
  QueueMessageBox("first", mkWarning, kMsgOK, kNoOptionalMessage);
  QueueMessageBox("second", mkConfirmation, 0, 16);
  EXPECT_EQ(boxes.Queue().size(), 2u);
  dialog.Click(mbOK);
  dialog.Click(mbYes);
  EXPECT_TRUE(boxes.ShowNextQueuedMessage());
  EXPECT_TRUE(boxes.ShowNextQueuedMessage());
  EXPECT_FALSE(boxes.ShowNextQueuedMessage());
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_EQ(dialog.Requests[0].Text, "first");
  EXPECT_EQ(dialog.Requests[1].Buttons, kMsgYesNo);
  EXPECT_TRUE(dialog.Requests[1].OfferDoNotShowAgain);
}

// This box skips the dialog and goes straight to the plain one, yet it still expands the double
// bar.
TEST_F(MessageBoxTest, SystemErrorBoxIsPlainWithErrorIcon) {
  ShowSystemErrorBox("Out||of memory");
  ASSERT_EQ(dialog.PlainBoxes.size(), 1u);
  EXPECT_EQ(dialog.PlainBoxes[0].Caption, "");
  EXPECT_EQ(dialog.PlainBoxes[0].Text, "Out\nof memory");
  EXPECT_TRUE(dialog.PlainBoxes[0].ErrorIcon);
}

// Keeps settings in memory. The default is returned only for a name that is missing; a stored
// empty string comes back as it is.
class MapStorage : public TSettingsStorage {
 public:
  std::map<std::string, std::string> Values;
  std::string ReadString(const std::string& name, const std::string& def) override {
    auto it = Values.find(name);
    return it == Values.end() ? def : it->second;
  }
  void WriteString(const std::string& name, const std::string& value) override { Values[name] = value; }
};

TEST(OptionalMessageAnswersTest, ReadsHexPaddedToThirtyTwoBytes) {
  struct {
    const char* Stored;
    int Size;
    // The first answers to compare. A zero at the end of the list checks an entry past the stored
    // text, which must be filled in as not remembered.
    std::vector<uint8_t> Head;
  } const cases[] = {
      {"0102", 32, {1, 2, 0}},
      {"", 32, {0, 0}},
      {"8Fz1", 32, {0x8F, 0}},  // decoding stops at the first bad pair
      {"81", 32, {0x81}},
  };
  for (const auto& c : cases) {
    MapStorage storage;
    storage.Values["OptionalMsgs"] = c.Stored;
    TOptionalMessageAnswers answers;
    answers.LoadFrom(storage);
    EXPECT_EQ(answers.Buffer().Size, c.Size) << c.Stored;
    for (size_t i = 0; i < c.Head.size(); ++i) EXPECT_EQ(answers.Answer(int(i)), c.Head[i]) << c.Stored;
  }
}

// Each answer takes two hex digits, so 32 answers make 64 characters and answer 31 sits at 31 * 2
// = 62.
TEST(OptionalMessageAnswersTest, SavesLowerCaseHexAndRoundTrips) {
  MapStorage storage;
  TOptionalMessageAnswers answers;
  answers.SetAnswer(0, 0x8A);
  answers.SetAnswer(31, 0x81);
  answers.SaveTo(storage);
  const std::string& hex = storage.Values["OptionalMsgs"];
  ASSERT_EQ(hex.size(), 64u);
  EXPECT_EQ(hex.substr(0, 4), "8a00");
  EXPECT_EQ(hex.substr(62), "81");
  TOptionalMessageAnswers again;
  again.LoadFrom(storage);
  EXPECT_EQ(again.Answer(0), 0x8A);
  EXPECT_EQ(again.Answer(31), 0x81);
  EXPECT_THROW(again.SetAnswer(32, 1), EError);
}

// Answers are saved by position in this table. An entry that moved would hand a remembered answer
// to a different question, so these positions are pinned.
TEST(OptionalMessageTableTest, ButtonSetsOfTheTable) {
  EXPECT_EQ(OptionalMessage(0).Buttons, MsgButtonBit(mbYes) | MsgButtonBit(mbCancel));
  EXPECT_EQ(OptionalMessage(6).Buttons, kMsgYesNoCancel);
  EXPECT_EQ(OptionalMessage(8).Buttons, MsgButtonBit(mbNo) | MsgButtonBit(mbIgnore));
  EXPECT_EQ(OptionalMessage(10).Buttons, MsgButtonBit(mbCancel) | MsgButtonBit(mbIgnore));
  EXPECT_EQ(OptionalMessage(26).Buttons, kMsgOK);
  EXPECT_STREQ(OptionalMessage(6).Text, "Document \"%s\" has been modified. Save changes?");
}

}  // namespace
}  // namespace tavelmir
