// The confirmation window of an AutoCorrect pass: it asks about the change
// on display while the document stays visible, takes all input while the
// pass runs (application-modal) and blocks nothing: each question waits in
// a local event loop that ends on an answer.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "language/AutoCorrectPass.h"

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace tavelmir {

class TAutoCorrectConfirmation final : public QDialog, public TAutoCorrectQuestions {
 public:
  explicit TAutoCorrectConfirmation(QWidget* parent = nullptr);

  void Begin() override;
  void End() override;
  TAutoCorrectAnswer Ask(const std::string& prompt, const std::string& word, int32_t language) override;
  TAutoCorrectAnswer Poll() override;
  void ToggleMarks(TDocument& document) override;

  // Takes the change on display back (true) or does it again (false): the
  // window makes it blink so that the user sees what it changed.
  std::function<void(bool undo)> Blink;
  // The program's command that shows or hides the formatting marks; unset,
  // the document's switch alone changes.
  std::function<void(TDocument&)> MarksCommand;
  // The window it is placed over the first time it asks (not owned).
  QPointer<QWidget> Anchor;

  QPushButton* Button(TAutoCorrectAnswer answer) const;
  QLabel* Question() const { return question_; }
  QToolButton* AddException() const { return addException_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Answer(TAutoCorrectAnswer answer);
  void Tick();

  QLabel* question_;
  QToolButton* addException_;
  QPushButton* buttons_[6];
  TAutoCorrectAnswer answer_ = acNone;
  std::string word_;
  int32_t language_ = 0;
  bool asking_ = false;
  QTimer* timer_;
  int phase_ = 0;
  bool undone_ = false;
  bool placed_ = false;
};

}  // namespace tavelmir
