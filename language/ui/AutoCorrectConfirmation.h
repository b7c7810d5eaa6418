// The confirmation window of an AutoCorrect pass: it asks about the change
// on display while the document stays visible, takes all input while the
// pass runs (application-modal) and blocks nothing: each question waits in
// a local event loop that ends on an answer.
#pragma once

#include <QDialog>

#include "language/AutoCorrectPass.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tavelmir {

class TAutoCorrectConfirmation final : public QDialog, public TAutoCorrectQuestions {
 public:
  explicit TAutoCorrectConfirmation(QWidget* parent = nullptr);

  void Begin() override;
  void End() override;
  TAutoCorrectAnswer Ask(const std::string& prompt, const std::string& word, int32_t language) override;
  TAutoCorrectAnswer Poll() override;

  QPushButton* Button(TAutoCorrectAnswer answer) const;
  QLabel* Question() const { return question_; }
  QToolButton* AddException() const { return addException_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Answer(TAutoCorrectAnswer answer);

  QLabel* question_;
  QToolButton* addException_;
  QPushButton* buttons_[6];
  TAutoCorrectAnswer answer_ = acNone;
  std::string word_;
  int32_t language_ = 0;
  bool asking_ = false;
};

}  // namespace tavelmir
