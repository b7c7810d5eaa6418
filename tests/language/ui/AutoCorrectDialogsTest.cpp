// The AutoCorrect windows offscreen: the confirmation window's answers and
// the options dialog's buttons, list rules and drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "foundation/settings/Options.h"
#include "language/AutoCorrectLists.h"
#include "language/ui/AutoCorrectConfirmation.h"
#include "language/ui/AutoCorrectOptionsForm.h"
#include "shell/core/startup/ProgramServices.h"

namespace tavelmir {
namespace {

// Plays the user of the AutoCorrect windows and of the list's item painter, then checks answers,
// stored lists and drawn pixels. Each test starts with a TFreshManager, which sets up the services
// and installs a manager of its own. The windows work on that installed manager, so the tests read
// their effects back through m.Manager. Ask returns only when the question is answered, so the
// answering click is put on a timer before the call. The destructor body runs before the member is
// destroyed, so the manager is uninstalled while it still exists.
struct TFreshManager {
  TAutoCorrectManager Manager;
  TFreshManager() {
    InstallHarnessServices();
    InstallAutoCorrectManager(&Manager);
  }
  ~TFreshManager() { InstallAutoCorrectManager(nullptr); }
};

TEST(AutoCorrectConfirmation, AnswersByButtonAndByClosing) {
  TFreshManager m;
  TAutoCorrectConfirmation window;
  // A zero timer fires once an event loop runs, so this click lands while Ask is waiting.
  QTimer::singleShot(0, [&] { window.Button(acRejectAll)->click(); });
  EXPECT_EQ(window.Ask("Replace\r\"teh\" with\r\"the\"", "teh", 0x0409), acRejectAll);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("AutoCorrect: English (United States)"));
  // The question separates its lines with \r, and the label receives \n in their place.
  EXPECT_EQ(window.Question()->text(), QStringLiteral("Replace\n\"teh\" with\n\"the\""));
  // Between questions only Cancel takes input.
  EXPECT_FALSE(window.Button(acAccept)->isEnabled());
  EXPECT_TRUE(window.Button(acCancel)->isEnabled());
  // Closing the window without pressing a button counts as Cancel.
  QTimer::singleShot(0, [&] { window.close(); });
  EXPECT_EQ(window.Ask("Correct two initial capitals", "THe", 0x0409), acCancel);
}

TEST(AutoCorrectConfirmation, TheChangeBlinksAndStandsWhenAnswered) {
  TFreshManager m;
  TAutoCorrectConfirmation window;
  std::vector<bool> steps;
  window.Blink = [&](bool undo) { steps.push_back(undo); };
  // Answered while the change is taken back (after 1.2 s, before 1.4 s).
  QTimer::singleShot(1300, [&] { window.Button(acAccept)->click(); });
  EXPECT_EQ(window.Ask("Correct two initial capitals", "THe", 0x0409), acAccept);
  // The true takes the change back. The click at 1.3 s comes before the next blink step, so the
  // false comes from the answer itself: an accepted change is put back before Ask returns.
  EXPECT_EQ(steps, (std::vector<bool>{true, false}));
}

TEST(AutoCorrectConfirmation, AddingTheWordToTheExceptionsRejectsTheChange) {
  TFreshManager m;
  TAutoCorrectConfirmation window;
  QTimer::singleShot(0, [&] { window.AddException()->click(); });
  EXPECT_EQ(window.Ask("Capitalize first letter of sentence", "ibm", 0x0409), acReject);
  // The options are kept per primary language, the low ten bits of the language id: 0x0409 & 0x3FF
  // = 9.
  TAutoCorrectLangOptions& english = m.Manager.GetOptions(9);
  EXPECT_GE(english.OtherEx.Find("ibm"), 0);
  EXPECT_TRUE(english.Changed);
}

TEST(AutoCorrectOptions, ListRules) {
  TFreshManager m;
  // A sentence exception must end in a sign such as "." or "!", and "e.g." fails because of its
  // inner period. A file extension is refused for its leading dot, while "e.g." with a dot inside
  // passes.
  const struct {
    const char* Text;
    bool CapSent, FileExt;
  } cases[] = {{"e.g.", false, true}, {"etc.", true, true}, {"x", false, true},
               {"Mr!", true, true},   {".txt", false, false}, {"txt", false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(TAutoCorrectOptionsForm::ValidCapSentException(c.Text), c.CapSent) << c.Text;
    EXPECT_EQ(TAutoCorrectOptionsForm::ValidFileExtension(c.Text), c.FileExt) << c.Text;
  }
}

TEST(AutoCorrectOptions, ReplaceOnlyWhenTheReplacementDiffersAndAddOnlyForANewText) {
  TFreshManager m;
  TOptions options;
  TAutoCorrectOptionsForm form(0x0409, &options);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("AutoCorrect Options: English (United States)"));
  EXPECT_EQ(form.RplcList->count(), m.Manager.GetOptions(9).RplcTxt.Count());
  form.RplcEdit->setText("teh");
  form.WithEdit->setText("the");
  // The list already turns "teh" into "the", so there is nothing to add and nothing to change.
  EXPECT_FALSE(form.AddBtn->isEnabled());
  EXPECT_FALSE(form.RplcBtn->isEnabled());
  form.WithEdit->setText("then");
  EXPECT_TRUE(form.RplcBtn->isEnabled());
  form.RplcBtn->click();
  TAutoCorrectLangOptions& english = m.Manager.GetOptions(9);
  // An entry is one string, the from-text and its replacement with a tab between them.
  EXPECT_EQ(english.RplcTxt.Items()[static_cast<size_t>(english.FindReplacementIndex("teh"))], "teh\tthen");
  EXPECT_TRUE(english.Changed);
  form.RplcEdit->setText("qwz");
  form.WithEdit->setText("quiz");
  EXPECT_TRUE(form.AddBtn->isEnabled());
  form.AddBtn->click();
  EXPECT_GE(english.FindReplacementIndex("qwz"), 0);
  EXPECT_EQ(form.RplcList->count(), english.RplcTxt.Count());
  // The switches change at once.
  form.InitCaps->setChecked(false);
  EXPECT_FALSE(options.AutoCorrect.IniCaps);
}

TEST(AutoCorrectOptions, TypingInWithAloneScrollsToTheBestMatchingReplacement) {
  TFreshManager m;
  TAutoCorrectLangOptions& english = m.Manager.GetOptions(9);
  // These go in before the form is built, so that its list contains them.
  english.SetReplacement("mzqa", "zzyzxa");
  english.SetReplacement("mzqb", "zzyzxab");
  english.SetReplacement("mzqc", "zzy");
  english.SetReplacement("mzqd", "zzy");
  TOptions options;
  TAutoCorrectOptionsForm form(0x0409, &options);
  form.show();
  // Typing in With may scroll the list but must leave its selection alone.
  const int selected = form.RplcList->currentRow();
  const auto top = [&form] { return form.RplcList->indexAt(QPoint(2, 2)).row(); };
  // "zzyzxabc" agrees with "zzyzxa" over 6 letters and "zzyzxab" over 7, so mzqb wins. "zzyzxa"
  // also leads to mzqb, because the longer entry beats the exact one. "zzyq" fits only the two
  // "zzy" entries.
  const struct {
    const char* With;
    const char* Expected;  // the from-text of the top item
  } cases[] = {
      {"zzyzxabc", "mzqb"},  // the longest replacement agreeing over its length
      {"zzyzxa", "mzqb"},    // or over the typed text's
      {"zzyq", "mzqc"},      // equal lengths: the one nearer the start
  };
  for (const auto& c : cases) {
    // Starting from row 0 makes a top row above 0 proof that this text did the scrolling.
    form.RplcList->scrollToTop();
    form.WithEdit->setText(c.With);
    ASSERT_GT(top(), 0) << c.With;
    EXPECT_EQ(english.RplcTxt.Items()[static_cast<size_t>(top())].substr(0, 4), c.Expected) << c.With;
    EXPECT_EQ(form.RplcList->currentRow(), selected) << c.With;
    form.WithEdit->clear();
  }
  // With a Replace text the list follows that instead.
  form.RplcList->scrollToTop();
  form.RplcEdit->setText("mzq");
  form.WithEdit->setText("zzy");
  // By the With rule "zzy" would lead to mzqb, which has the longest agreeing replacement. Seeing
  // mzqa, the first entry starting with "mzq", shows that the Replace text decided.
  EXPECT_EQ(top(), english.FindReplacementIndex("mzqa"));
}

TEST(AutoCorrectOptions, SmartSpaceRulesDeletingASignMakesItAttach) {
  TFreshManager m;
  TAutoCorrectLangOptions& english = m.Manager.GetOptions(9);
  ASSERT_TRUE(english.RightAdjSep['?']);
  english.RightAdjSep['?'] = false;  // as if "?" took a space before it
  TSmartSpaceRulesForm rules(english);
  // The field lists the signs whose flag is false, so "?" is in it and "(", whose flag is true, is
  // missing from the other one. Apply turns the fields back into flags.
  ASSERT_NE(rules.RightAdjEdit->text().indexOf('?'), -1);
  EXPECT_EQ(rules.LeftAdjEdit->text().indexOf('('), -1);  // "(" attaches to the text after it
  rules.RightAdjEdit->setText(rules.RightAdjEdit->text().remove('?'));
  rules.Apply();
  EXPECT_TRUE(english.RightAdjSep['?']);  // "?" attaches to the word before it again
  EXPECT_TRUE(english.LeftAdjSep['(']);  // unchanged
  EXPECT_TRUE(english.Changed);
}

// The lowest dark row of a column range of a picture, -1 when none.
int LowestDark(const QImage& image, int x0, int x1) {
  // Scanning upwards makes the first hit the lowest row. The threshold of 128 passes over the
  // faint pixels of smoothed edges.
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = x0; x < x1; ++x)
      if (qGray(image.pixel(x, y)) < 128) return y;
  return -1;
}

TEST(AutoCorrectOptions, AnEntryDrawsItsMarkedPartRaised) {
  TFreshManager m;
  QListWidget list;
  list.resize(300, 100);
  TReplacementDelegate delegate;
  auto* item = new QListWidgetItem(&list);
  item->setData(Qt::UserRole, QString::fromUtf8("Mme\tM^^me"));
  QImage image(300, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 300, 24);
  // Fixed black on white keeps the darkness test independent of the platform's colours.
  option.palette = list.palette();
  option.palette.setColor(QPalette::Base, Qt::white);
  option.palette.setColor(QPalette::Text, Qt::black);
  delegate.paint(&painter, option, list.model()->index(0, 0));
  // Measured before end(), while the painter is still active and has its font.
  const int mWidth = painter.fontMetrics().horizontalAdvance('M');
  painter.end();
  const int base = LowestDark(image, 150, 150 + mWidth);
  // The extra pixel keeps the edge of the "M" out of the raised range.
  const int raised = LowestDark(image, 150 + mWidth + 1, 200);
  ASSERT_GE(base, 0);
  ASSERT_GE(raised, 0);
  // Rows count downwards, so a smaller number is higher up.
  EXPECT_LT(raised, base) << "the \"me\" after the mark stands on the base line";
}

}  // namespace
}  // namespace tavelmir
