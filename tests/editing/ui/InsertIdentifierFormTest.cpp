/*
 * Drives the list form that inserts a function name at the caret, using simulated keys on a real
 * widget. The options object outlives the form and carries the last chosen function from one form
 * to the next. A form that closes is deleted later by Qt, so the tests send the deferred delete
 * events themselves before checking that it has gone.
 */
#include "editing/ui/InsertIdentifierForm.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "../EditFixture.h"
#include "foundation/settings/Options.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

QString CurrentName(const TInsertIdentifierForm& form) { return form.List()->currentItem()->text(); }

TEST(InsertIdentifierForm, MovesLeftAtTheRightEdge) {
  TEditDocument d({"x"});
  TCalculatorOptions options;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  TInsertIdentifierForm form(d.Doc, options, QPoint(area.right() - 5, area.top() + 10));
  // QRect::right() is left + width - 1, so the edge is written as left + width. The form must end
  // exactly there, although it was asked to open five pixels short of the edge.
  EXPECT_EQ(form.x() + form.width(), area.left() + area.width());
  EXPECT_EQ(form.y(), area.top() + 10);
}

TEST(InsertIdentifierForm, TypingSelectsAndEnterInsertsWithTheCaretInside) {
  TEditDocument d({"ab"});
  d.Doc.Caret.Offset = 1;
  TCalculatorOptions options;
  QPointer<TInsertIdentifierForm> form = new TInsertIdentifierForm(d.Doc, options, QPoint(10, 10));
  EXPECT_EQ(CurrentName(*form), "abs");
  QTest::keyClicks(form->List(), "sq");
  EXPECT_EQ(CurrentName(*form), "sqrt");
  QTest::keyClick(form->List(), Qt::Key_Return);
  // No event loop runs here, so the pending deletion has to be delivered by hand; QPointer then
  // turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());  // it closed and went
  EXPECT_EQ(Plain(d.Doc), "asqrt()b");
  // The caret was at 1 and "sqrt(" is five characters, so 6 lies between the brackets.
  EXPECT_EQ(d.Doc.Caret.Offset, 6);
  EXPECT_EQ(options.SelectedFunc, 27);

  // The last choice is preselected next time; a selected 30 becomes the argument.
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "ab");
  TEditDocument n({"30"});
  n.Doc.SetSelection(0, 0, 0, 2);
  form = new TInsertIdentifierForm(n.Doc, options, QPoint(10, 10));
  EXPECT_EQ(CurrentName(*form), "sqrt");
  QTest::keyClicks(form->List(), "sin");
  EXPECT_EQ(CurrentName(*form), "sin");
  QTest::keyClick(form->List(), Qt::Key_Enter);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Plain(n.Doc), "sin(30)");
  // Replacing the selection and adding the brackets count as one operation, so a single Undo
  // brings back "30".
  ASSERT_EQ(n.Manager().Count(), 1);
  n.Manager().Undo();
  EXPECT_EQ(Plain(n.Doc), "30");
  EXPECT_EQ(options.SelectedFunc, 2);
}

TEST(InsertIdentifierForm, EscapeClosesWithoutInserting) {
  TEditDocument d({"ab"});
  TCalculatorOptions options;
  // The stored number identifies a function and is not its row: round is 30, while sin, one row
  // lower, is 2.
  options.SelectedFunc = 30;
  QPointer<TInsertIdentifierForm> form = new TInsertIdentifierForm(d.Doc, options, QPoint(10, 10));
  EXPECT_EQ(CurrentName(*form), "round");
  QTest::keyClick(form->List(), Qt::Key_Down);
  QTest::keyClick(form->List(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(Plain(d.Doc), "ab");
  EXPECT_EQ(options.SelectedFunc, 2);  // sin, the row below round, stays chosen
}

}  // namespace
}  // namespace tavelmir
