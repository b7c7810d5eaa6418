/*
 * Runs ExecuteEdit with small workers registered for an edit kind, then checks what the run leaves
 * behind: the undo list, the document's switches, the pending caption, the text and the window's
 * redraw count. Registrations outlive the test's document, so the fixture clears the two kinds
 * most tests use and the test that registers others clears them itself. Separate tests check the
 * captions and view-keeping of edit kinds, and how a window's mouse and ruler state turns into
 * busy and capturing answers.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "foundation/Errors.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// Workers of the test: insert "X" at the caret, record nothing, or insert and then stop silently.
void InsertX(TDocument& doc, const TEditArgs&, TEditChangeInfo& change, TOperation& op) {
  // The false selects an insertion; the fixture's Deletion passes true.
  auto r = std::make_unique<TInsertDeleteOperation>(doc, false);
  r->Start.Paragraph = doc.Caret.Paragraph;
  r->Start.Offset = doc.Caret.Offset;
  r->Stream.AppendByte('X');
  // Performs the insertion right away, so the operation receives a record whose effect is already
  // in the text. It has to come before the move below, which leaves r empty.
  r->Redo(change);
  op.Append(std::move(r));
}
void Nothing(TDocument&, const TEditArgs&, TEditChangeInfo&, TOperation&) {}
void InsertThenAbort(TDocument& doc, const TEditArgs& a, TEditChangeInfo& change, TOperation& op) {
  // The insertion is performed and appended before the throw, so the abort finds one record to
  // take back. Throwing first would leave nothing to roll back.
  InsertX(doc, a, change, op);
  throw EAbort();
}

class EditEntry : public ::testing::Test {
 protected:
  void TearDown() override {
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoCopyText, nullptr);
  }
};

TEST_F(EditEntry, AWorkerRecordingNothingChangesNothing) {
  TEditDocument d({"text"});
  RegisterEditWorker(eoTypeText, Nothing);
  ExecuteEdit(d.Doc, eoTypeText);
  EXPECT_EQ(d.Manager().Count(), 0);
  EXPECT_FALSE(d.Doc.IsModified());
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::EditRecorded));
  EXPECT_EQ(d.Host.Window->Redraws, 0);
  // A caption pending for an edit that recorded nothing does not name the next one.
  d.Doc.PendingOperationName = caption::kReplaceText;
  ExecuteEdit(d.Doc, eoTypeText);
  // The pending name is used up even though no operation was there to carry it.
  EXPECT_EQ(d.Doc.PendingOperationName, caption::kNone);
  // A kind without a worker records nothing either.
  ExecuteEdit(d.Doc, eoSortParagraphs);
  // Covers all three calls above, the two with the empty worker as well as the kind without one.
  EXPECT_EQ(d.Manager().Count(), 0);
}

TEST_F(EditEntry, ARecordedEditCarriesItsCaptionAndSetsTheSwitches) {
  TEditDocument d({"text"});
  RegisterEditWorker(eoTypeText, InsertX);
  ExecuteEdit(d.Doc, eoTypeText);
  ASSERT_EQ(d.Manager().Count(), 1);
  // No caption was pending, so the operation takes the one that belongs to its kind.
  EXPECT_EQ(d.Manager().Operation(0).NameIndex, caption::kTextInput);
  EXPECT_TRUE(d.Doc.Switch(TDocSwitch::EditRecorded));
  // EditInProgress and PaintPostponed must be down again once ExecuteEdit returns, while
  // EditRecorded stays up.
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::EditInProgress));
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::PaintPostponed));
  EXPECT_TRUE(d.Doc.IsModified());
  EXPECT_EQ(Plain(d.Doc), "Xtext");
  d.Doc.PendingOperationName = caption::kReplaceText;
  ExecuteEdit(d.Doc, eoTypeText);
  // The pending caption overrides kTextInput for this one edit and is then reset, so a third edit
  // would get its own caption again.
  EXPECT_EQ(d.Manager().Operation(1).NameIndex, caption::kReplaceText);
  EXPECT_EQ(d.Doc.PendingOperationName, caption::kNone);
  EXPECT_EQ(d.Doc.SensitiveDepth(), 0);
}

TEST_F(EditEntry, ABackgroundDocumentRecordsNothing) {
  TEditDocument d({"text"}, TDocumentKind::Background);
  RegisterEditWorker(eoTypeText, InsertX);
  ExecuteEdit(d.Doc, eoTypeText);
  EXPECT_EQ(Plain(d.Doc), "Xtext");
  // A background document has no operation manager. The test asks OperationManagerOf directly
  // because d.Manager() would dereference the null pointer.
  EXPECT_EQ(OperationManagerOf(d.Doc), nullptr);
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::EditRecorded));
}

TEST_F(EditEntry, ASilentAbortTakesBackWhatWasPerformedAndPaintsAgain) {
  TEditDocument d({"text"});
  RegisterEditWorker(eoTypeText, InsertX);
  RegisterEditWorker(eoCopyText, InsertThenAbort);
  // A normal edit goes first, so the abort meets a text and an undo list that already hold
  // something: only the second X may disappear.
  ExecuteEdit(d.Doc, eoTypeText);
  // EAbort must not leave ExecuteEdit; if it did, the test would fail here.
  ExecuteEdit(d.Doc, eoCopyText);
  EXPECT_EQ(Plain(d.Doc), "Xtext");
  EXPECT_EQ(d.Manager().Count(), 1);
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::EditInProgress));
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::PaintPostponed));
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::PaintSkipped));
  EXPECT_EQ(d.Doc.SensitiveDepth(), 0);
  EXPECT_GE(d.Host.Window->Redraws, 1);
  // Undoing the one remaining operation removes the first X, which shows that the list kept the
  // completed edit and not the aborted one.
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "text");
}

TEST_F(EditEntry, KindsThatFindNoFieldAtTheCaretRecordNothing) {
  TEditDocument d({"text"});
  for (TEditOperationKind kind : {eoRemoveHyperlink, eoRemoveTableOfContents, eoRemoveField, eoDeleteBookmark}) {
    // InsertX would leave an X and an operation if its work stood, so the unchanged text and empty
    // list below show that it did not.
    RegisterEditWorker(kind, InsertX);
    ExecuteEdit(d.Doc, kind);
    RegisterEditWorker(kind, nullptr);
  }
  EXPECT_EQ(d.Manager().Count(), 0);
  EXPECT_EQ(Plain(d.Doc), "text");
}

TEST(EditKinds, CaptionTable) {
  // Byte1 picks the variant for some kinds: eoResetToStyle reads as a font format with 1 and as a
  // paragraph format with 0.
  struct {
    TEditOperationKind Kind;
    uint8_t Byte1;
    const char* Caption;
  } cases[] = {
      {eoTypeText, 0, "text input"},      {eoDelete, 0, "delete text"},
      {eoResetToStyle, 1, "font format"}, {eoResetToStyle, 0, "format paragraph"},
      {eoChangeCase, 4, "change case (sentence)"}, {eoChangeStyleList, 1, "format document style list"},
      {eoChangeHyphenationOptions, 0, "Hyphenation"}, {eoEditField, 0, "operation"},
  };
  for (const auto& c : cases) {
    TEditArgs args;
    args.Byte1 = c.Byte1;
    EXPECT_STREQ(OperationNames[CaptionOf(c.Kind, args)], c.Caption) << int(c.Kind);
  }
  EXPECT_STREQ(EditKindInfo(eoChangeHyphenationOptions).Member, "eoChangeHyphenationOptions");
  // Walks the whole enumeration by number, so inserting or reordering kinds breaks this check even
  // when KeepsView itself is untouched.
  for (int k = 0; k < kEditOperationKindCount; ++k)
    EXPECT_EQ(KeepsView(static_cast<TEditOperationKind>(k)), k == 0 || k == 3 || k == 6 || k == 12) << k;
}

class TTrackingWindow : public test::TFakeWindow {
 public:
  uint32_t MouseTrackingState() const override { return State; }
  bool IsRulerDragged() const override { return Ruler; }
  uint32_t State = 0;
  bool Ruler = false;
};

class TTrackingHost : public test::TWindowHost {
 public:
  // Ownership passes to the caller; Tracking is only a borrowed pointer, valid while that window
  // lives and null until this has run.
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override {
    auto w = std::make_unique<TTrackingWindow>();
    Tracking = w.get();
    return w;
  }
  TTrackingWindow* Tracking = nullptr;
};

TEST(EditEntryBusy, BusyMaskTable) {
  // The host is declared first so that it outlives the document that refers to it. The loop uses
  // Tracking unchecked, which relies on the window having been created by the time the constructor
  // returns.
  TTrackingHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  struct {
    uint32_t State;
    bool Ruler, Busy, Capturing;
  } cases[] = {
      {0, false, false, false},      {0x2, false, true, true},       {0x80, false, true, false},
      {0x100, false, true, true},    {0x2000, false, true, true},    {0x10000, false, true, true},
      {0x40000, false, true, false}, {0x4, false, false, false},     {0, true, true, false},
  };
  // Capturing is the narrower answer: 0x80, 0x40000 and a dragged ruler make the view busy without
  // capturing, and 0x4 does neither.
  for (const auto& c : cases) {
    host.Tracking->State = c.State;
    host.Tracking->Ruler = c.Ruler;
    EXPECT_EQ(IsDocumentViewBusy(doc), c.Busy) << c.State;
    EXPECT_EQ(IsDocumentViewCapturing(doc), c.Capturing) << c.State;
  }
}

}  // namespace
}  // namespace tavelmir
