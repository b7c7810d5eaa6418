// The spelling dialog offscreen: what it offers for a word and for a doubled
// pair, the suggestions walked from the replacement field, and its answers.
#include "language/ui/SpellCheckForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckSystem.h"

namespace tavelmir {
namespace {

// Drives the modal spelling dialog from inside its own event loop: WhenShown queues a zero-delay
// timer, and the blocking Show call that follows runs it once the dialog is the active modal
// widget. WhenShown must therefore come before Show, and the drive function has to end with
// something that closes the dialog, or Show does not return. The answer comes back as Show's
// result, and a chosen word in the problem's Replacement. If another modal widget is up instead,
// it is closed and a failure recorded, so the run is not left hanging.
void WhenShown(std::function<void(TSpellCheckForm&)> drive) {
  QTimer::singleShot(0, [drive] {
    auto* form = dynamic_cast<TSpellCheckForm*>(QApplication::activeModalWidget());
    if (!form) {
      ADD_FAILURE() << "no spelling dialog shown";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    drive(*form);
  });
}

// Declaration order matters: Form is built over Manager, and Problem points at System, so the
// fixture has to stay where it was made.
struct TFormFixture {
  TSpellCheckManager Manager;
  TSpellCheckSystem System{"English.qsc"};
  TSpellCheckForm Form{Manager};
  TSpellProblem Problem;
  TFormFixture() {
    System.Language = 1033;
    Problem.System = &System;
    Problem.Text = "tesst";
    Problem.Replacement = "test";
    Problem.Suggestions = {"test", "tests", "tease"};
  }
};

TEST(SpellCheckForm, OffersTheSuggestionsAndChangesToTheEditedReplacement) {
  TFormFixture f;
  WhenShown([](TSpellCheckForm& form) {
    EXPECT_EQ(form.windowTitle(), "Spellchecking - English (United States)");
    EXPECT_EQ(form.MisspelledWordLabel()->text(), "&Missing from the dictionary:");
    EXPECT_EQ(form.SuggestionList()->count(), 3);
    EXPECT_EQ(form.SuggestionList()->currentRow(), 0);
    // No user dictionary: the dictionary controls are off.
    EXPECT_FALSE(form.Button(TSpellCheckForm::tAddWord)->isEnabled());
    EXPECT_FALSE(form.LexiconBox()->isEnabled());
    EXPECT_TRUE(form.Button(TSpellCheckForm::tAddWord)->toolTip().isEmpty());
    // The key goes to the edit, not the list, yet it moves along the suggestions: from row 0,
    // "test", one press gives "tests" and the next "tease".
    QTest::keyClick(form.ReplaceWithEdit(), Qt::Key_Down);
    EXPECT_EQ(form.ReplaceWithEdit()->text(), "tests");
    QTest::keyClick(form.ReplaceWithEdit(), Qt::Key_Down);
    EXPECT_EQ(form.ReplaceWithEdit()->text(), "tease");
    EXPECT_NE(form.Button(TSpellCheckForm::tChange)->toolTip().indexOf("\"tease\""), -1);
    // Return in the edit answers as the Change button does and closes the dialog.
    QTest::keyClick(form.ReplaceWithEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(f.Form.Show(f.Problem), saChange);
  EXPECT_EQ(f.Problem.Replacement, "tease");
}

TEST(SpellCheckForm, ADoubledPairOffersOnlyTheSingleWord) {
  TFormFixture f;
  f.Problem.Doubled = true;
  f.Problem.Text = "the the";
  f.Problem.Replacement = "the";
  f.Problem.Suggestions = {"the"};
  WhenShown([](TSpellCheckForm& form) {
    EXPECT_EQ(form.MisspelledWordLabel()->text(), "&Doubled words:");
    EXPECT_EQ(form.SuggestionList()->count(), 1);
    // One replacement for a pair says nothing about other pairs, so only the single Change is
    // exercised here.
    EXPECT_FALSE(form.Button(TSpellCheckForm::tChangeAll)->isEnabled());
    EXPECT_FALSE(form.Button(TSpellCheckForm::tEdit)->isEnabled());
    form.Button(TSpellCheckForm::tChange)->click();
  });
  EXPECT_EQ(f.Form.Show(f.Problem), saChange);
  EXPECT_EQ(f.Problem.Replacement, "the");
}

TEST(SpellCheckForm, IgnoreAndCancelAnswerWithoutChanging) {
  TFormFixture f;
  WhenShown([](TSpellCheckForm& form) { form.Button(TSpellCheckForm::tIgnore)->click(); });
  EXPECT_EQ(f.Form.Show(f.Problem), saIgnore);
  // The same Form is shown again, so this also covers a second run of one dialog. Replacement is
  // compared only after both answers.
  WhenShown([](TSpellCheckForm& form) { QTest::keyClick(&form, Qt::Key_Escape); });
  EXPECT_EQ(f.Form.Show(f.Problem), saCancel);
  EXPECT_EQ(f.Problem.Replacement, "test");
  // The result is saChange, the same as for a plain Change; the flag left on the manager is what
  // tells them apart.
  WhenShown([](TSpellCheckForm& form) { form.Button(TSpellCheckForm::tAutoCorrectAll)->click(); });
  EXPECT_EQ(f.Form.Show(f.Problem), saChange);
  EXPECT_TRUE(f.Manager.AutoCorrectAll);
}

TEST(SpellCheckForm, EachProblemIsAnnouncedAndChangeAllAddsToAutoCorrectOnlyWithItsOption) {
  // One listener serves both rounds, so Events is cleared before each dialog.
  struct TListener final : TEventHandler {
    std::vector<int32_t> Events;
    void OnEvent(int32_t event) override { Events.push_back(event); }
  } listener;
  for (const bool adds : {false, true}) {
    TFormFixture f;
    TAutoCorrectManager autoCorrect;
    InstallAutoCorrectManager(&autoCorrect);
    TOptions options;
    options.SplChkrAdds = adds;
    InstallProgramOptions(&options);
    listener.Events.clear();
    WhenShown([](TSpellCheckForm& form) { form.Button(TSpellCheckForm::tChangeAll)->click(); });
    EXPECT_EQ(f.Form.Show(f.Problem), saChange);
    EXPECT_EQ(listener.Events, std::vector<int32_t>{ProgramEvent::MisspelledWord});
    // A negative index means no entry: the round with the option off expects that, the other an
    // index of 0 or more.
    EXPECT_EQ(autoCorrect.GetOptions(1033).FindReplacementIndex("tesst") >= 0, adds) << adds;
    // Both installed pointers refer to locals of this round, so they are withdrawn before those go
    // out of scope.
    InstallProgramOptions(nullptr);
    InstallAutoCorrectManager(nullptr);
  }
}

}  // namespace
}  // namespace tavelmir
