/*
 * Asks the user about one AutoCorrect change at a time. Ask shows the question and runs a local
 * event loop until a button, Escape or closing the window sets answer_; between questions Poll
 * looks for a Cancel. Meanwhile the timer takes the change back and puts it in again through
 * Blink. undone_ records which state the document is in, so that Ask can restore the change before
 * it returns.
 */
#include "language/ui/AutoCorrectConfirmation.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/text/TextRoutinesLocale.h"
#include "language/AutoCorrectLists.h"
#include "platform/CodePages.h"

namespace tavelmir {

TAutoCorrectConfirmation::TAutoCorrectConfirmation(QWidget* parent) : QDialog(parent) {
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Suggested correction:")), 1);
  addException_ = new QToolButton;
  addException_->setText(QStringLiteral("+"));
  top->addWidget(addException_);
  layout->addLayout(top);
  question_ = new QLabel;
  question_->setFrameShape(QFrame::StyledPanel);
  question_->setMinimumSize(260, 56);
  question_->setAlignment(Qt::AlignCenter);
  QFont bold = question_->font();
  bold.setBold(true);
  question_->setFont(bold);
  layout->addWidget(question_);
  auto* grid = new QGridLayout;
  // The order is fixed by the answer values: button i answers i + 1, and Button() goes back with
  // answer - 1. Moving a caption alone would give it another button's meaning.
  const char* captions[6] = {"&Accept", "Accept A&ll", "A&utoCorrect All", "&Reject", "R&eject All", "Cancel"};
  for (int i = 0; i < 6; ++i) {
    buttons_[i] = new QPushButton(QString::fromUtf8(captions[i]));
    // Otherwise a focused button would become the default; this way Enter means Accept wherever
    // the focus is.
    buttons_[i]->setAutoDefault(false);
    grid->addWidget(buttons_[i], i / 3, i % 3);
    const auto answer = static_cast<TAutoCorrectAnswer>(i + 1);
    connect(buttons_[i], &QPushButton::clicked, this, [this, answer] { Answer(answer); });
  }
  buttons_[0]->setDefault(true);
  layout->addLayout(grid);
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  connect(addException_, &QToolButton::clicked, this, [this] {
    // The word goes into "Don't correct" and the change is taken back.
    TAutoCorrectLangOptions& options = AutoCorrectManager().GetOptions(language_);
    options.OtherEx.Add(word_);
    options.Changed = true;
    Answer(acReject);
  });
}

QPushButton* TAutoCorrectConfirmation::Button(TAutoCorrectAnswer answer) const {
  return answer >= acAccept && answer <= acCancel ? buttons_[answer - 1] : nullptr;
}

// Clears the last answer of an earlier pass.
void TAutoCorrectConfirmation::Begin() { answer_ = acNone; }

void TAutoCorrectConfirmation::End() { hide(); }

TAutoCorrectAnswer TAutoCorrectConfirmation::Ask(const std::string& prompt, const std::string& word, int32_t language) {
  word_ = word;
  language_ = language;
  setWindowTitle(QString::fromUtf8("AutoCorrect: " + GetLanguageName(language)));
  QString text = QString::fromUtf8(prompt);
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  question_->setText(text);
  addException_->setToolTip(QString::fromUtf8("Add \"" + CodePageToUtf8(word, 1252) + "\" to the exceptions"));
  // Without a word there is nothing to add to the exceptions.
  addException_->setVisible(!word.empty());
  for (QPushButton* b : buttons_) b->setEnabled(true);
  // Must be cleared before the loop, which would otherwise end at once with the previous answer.
  answer_ = acNone;
  asking_ = true;
  phase_ = 0;
  undone_ = false;
  if (Blink) timer_->start();
  // Placed only at the first question, so a window the user has moved stays where it is.
  if (!placed_ && Anchor) {
    // Centred over the main window, on its bottom edge, where the text stays in view.
    adjustSize();
    const QRect frame = Anchor->geometry();
    move(frame.center().x() - width() / 2, frame.bottom() - height());
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  buttons_[0]->setFocus();
  QEventLoop loop;
  // A window hidden without an answer also ends the loop and counts as Cancel below. Waiting for
  // events keeps the loop idle between timer ticks.
  while (answer_ == acNone && isVisible()) {
    loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  }
  asking_ = false;
  timer_->stop();
  // The change stands when the answer is carried out.
  if (undone_ && Blink) Blink(false);
  undone_ = false;
  // Between questions only Cancel takes input.
  for (int i = 0; i < 5; ++i) buttons_[i]->setEnabled(false);
  addException_->setVisible(false);
  return answer_ == acNone ? acCancel : answer_;
}

TAutoCorrectAnswer TAutoCorrectConfirmation::Poll() {
  // Pending events are handled without waiting, and an answer other than Cancel is dropped. The
  // earlier answer is then put back, so polling leaves no trace in answer_.
  const TAutoCorrectAnswer before = answer_;
  answer_ = acNone;
  QEventLoop().processEvents(QEventLoop::AllEvents);
  const TAutoCorrectAnswer polled = answer_ == acCancel ? acCancel : acNone;
  answer_ = before;
  return polled;
}

void TAutoCorrectConfirmation::ToggleMarks(TDocument& document) {
  if (MarksCommand) MarksCommand(document);
  else TAutoCorrectQuestions::ToggleMarks(document);
}

void TAutoCorrectConfirmation::Answer(TAutoCorrectAnswer answer) { answer_ = answer; }

// Every 1.4 s the change vanishes for 200 ms.
void TAutoCorrectConfirmation::Tick() {
  if (!Blink || answer_ != acNone) return;
  // The phase counts 0 to 6, seven ticks of 200 ms. The change is taken back on reaching 6 and
  // returns one tick later at 0, so the first blink comes 1.2 s after the question.
  phase_ = phase_ == 6 ? 0 : phase_ + 1;
  if (phase_ == 6 && !undone_) {
    Blink(true);
    undone_ = true;
  } else if (phase_ == 0 && undone_) {
    Blink(false);
    undone_ = false;
  }
}

void TAutoCorrectConfirmation::closeEvent(QCloseEvent* event) {
  // Sets the answer as well as closing, so that a waiting Ask or Poll sees a Cancel.
  Answer(acCancel);
  event->accept();
}

// Escape arrives here. The base class would hide the window; here it only answers, and hiding is
// left to End.
void TAutoCorrectConfirmation::reject() { Answer(acCancel); }

}  // namespace tavelmir
