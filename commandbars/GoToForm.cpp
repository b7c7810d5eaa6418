/*
 * Runs the Go To window, which moves through a document by page, section, paragraph, line or
 * bookmark. It reaches the document only through the callbacks in document_, and a callback that
 * is not set is skipped or replaced by a default. UpdateControls sets labels, visibility and
 * enabled buttons from the target, the typed number and the current position, and runs after each
 * change. While ready_ is false, the signal handlers for the target, number and sorting do
 * nothing.
 */
#include "commandbars/GoToForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "commandbars/core/GoToNumbers.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

// Indexed by the target's position in targets_, the same number that is passed to Current, Maximum
// and MoveTo. The items, these labels and kBookmarkTarget must stay in the same order.
const char* const kNumberLabels[] = {"&Enter page number:", "&Enter section number:", "&Enter paragraph number:",
                                     "&Enter line number:", "&Choose bookmark:"};
constexpr int kBookmarkTarget = 4;

}  // namespace

// The sort byte is used in place, so a setting passed in must outlive the form; with null the form
// uses its own byte.
TGoToForm::TGoToForm(TGoToDocument document, QWidget* parent, uint8_t* sortSetting)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      document_(std::move(document)),
      sort_(sortSetting ? sortSetting : &ownSort_) {
  setWindowTitle("Go To");
  auto* grid = new QGridLayout(this);
  auto* targetLabel = new QLabel("G&o to:", this);
  targets_ = new QComboBox(this);
  targets_->addItems({"Page", "Section", "Paragraph", "Line", "Bookmark"});
  targetLabel->setBuddy(targets_);
  numberLabel_ = new QLabel(kNumberLabels[0], this);
  number_ = new QLineEdit(this);
  numberLabel_->setBuddy(number_);
  bookmarks_ = new QComboBox(this);
  sortLabel_ = new QLabel("&Sort bookmarks by:", this);
  byName_ = new QRadioButton("Na&me", this);
  byLocation_ = new QRadioButton("&Location", this);
  (*sort_ == 0 ? byName_ : byLocation_)->setChecked(true);
  previous_ = new QPushButton("&Previous", this);
  go_ = new QPushButton("&Next", this);
  go_->setDefault(true);
  auto* close = new QPushButton("Close", this);
  grid->addWidget(targetLabel, 0, 0);
  grid->addWidget(targets_, 0, 1);
  grid->addWidget(numberLabel_, 1, 0);
  grid->addWidget(number_, 1, 1);
  grid->addWidget(bookmarks_, 1, 2);
  grid->addWidget(sortLabel_, 3, 0);
  grid->addWidget(byName_, 3, 1);
  grid->addWidget(byLocation_, 3, 2);
  grid->addWidget(previous_, 2, 0);
  grid->addWidget(go_, 2, 1);
  grid->addWidget(close, 2, 2);
  connect(targets_, &QComboBox::currentIndexChanged, this, [this] {
    GuardEntry([&] {
      if (!ready_) return;
      number_->clear();
      UpdateControls();
    });
  });
  connect(number_, &QLineEdit::textChanged, this, [this] { GuardEntry([&] { if (ready_) UpdateControls(); }); });
  for (QRadioButton* button : {byName_, byLocation_})
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      GuardEntry([&] {
        // Switching sends toggled from both buttons; only the one turned on acts, so the list is
        // rebuilt once.
        if (!on || !ready_) return;
        *sort_ = byName_->isChecked() ? 0 : 1;
        // Emptying the list makes UpdateControls refill it in the new order and select the first
        // bookmark.
        bookmarks_->clear();
        UpdateControls();
      });
    });
  connect(go_, &QPushButton::clicked, this, [this] { GuardEntry([&] { Go(); }); });
  connect(previous_, &QPushButton::clicked, this, [this] { GuardEntry([&] { Previous(); }); });
  connect(close, &QPushButton::clicked, this, [this] { hide(); });
  ready_ = true;
  UpdateControls();
}

void TGoToForm::SelectTarget(int target) {
  // Holds back the handlers of the next two calls, so the controls are updated once, with both
  // changes in place.
  ready_ = false;
  targets_->setCurrentIndex(target);
  number_->clear();
  ready_ = true;
  UpdateControls();
}

void TGoToForm::UpdateControls() {
  ready_ = false;
  const int target = targets_->currentIndex();
  numberLabel_->setText(kNumberLabels[target]);
  const bool bookmark = target == kBookmarkTarget;
  bookmarks_->setVisible(bookmark);
  sortLabel_->setVisible(bookmark);
  byName_->setVisible(bookmark);
  byLocation_->setVisible(bookmark);
  number_->setVisible(!bookmark);
  numberLabel_->setBuddy(bookmark ? static_cast<QWidget*>(bookmarks_) : number_);
  if (bookmark) {
    const std::vector<std::string> names = document_.Bookmarks ? document_.Bookmarks(*sort_ == 1) : std::vector<std::string>{};
    // The list is refilled only when the names or their order differ, so an unchanged list keeps
    // the bookmark chosen in it.
    bool same = bookmarks_->count() == static_cast<int>(names.size());
    for (int i = 0; same && i < bookmarks_->count(); ++i) same = bookmarks_->itemText(i).toStdString() == names[static_cast<size_t>(i)];
    if (!same) {
      bookmarks_->clear();
      for (const std::string& name : names) bookmarks_->addItem(QString::fromStdString(name));
      bookmarks_->setCurrentIndex(names.empty() ? -1 : 0);
    }
    previous_->setEnabled(false);
    go_->setText("&Go");
    go_->setEnabled(!names.empty());
    // This branch returns early and has to set ready_ again itself, or the handlers would stay
    // off.
    ready_ = true;
    return;
  }
  // Positions count from 1. Without callbacks both values are 1, which turns off both buttons
  // while the number is empty.
  const int32_t current = document_.Current ? document_.Current(target) : 1;
  const int32_t maximum = document_.Maximum ? document_.Maximum(target) : 1;
  const bool empty = number_->text().isEmpty();
  // With no number typed the buttons step: at 3 of 3 Previous is on and Next is off. Typing
  // anything turns Previous off and makes the other button an enabled Go, even at the end.
  previous_->setEnabled(empty && current > 1);
  go_->setText(empty ? "&Next" : "&Go");
  go_->setEnabled(!empty || current < maximum);
  ready_ = true;
}

void TGoToForm::Go() {
  const int target = targets_->currentIndex();
  if (target == kBookmarkTarget) {
    if (bookmarks_->currentIndex() >= 0 && document_.GoToBookmark)
      document_.GoToBookmark(bookmarks_->currentText().toStdString());
    bookmarks_->setFocus();
    return;
  }
  const int32_t current = document_.Current ? document_.Current(target) : 1;
  const int32_t maximum = document_.Maximum ? document_.Maximum(target) : 1;
  const std::optional<int32_t> number = GoToTarget(number_->text().toStdString(), current, maximum);
  // No value means the text was refused; the position stays and the focus returns to the number.
  if (!number) {
    ShowError("The number must be between 1 and " + std::to_string(maximum));
    number_->setFocus();
    return;
  }
  // MoveTo counts from 0 while Current and Maximum count from 1, so with 10 pages the highest
  // value passed is 9.
  if (document_.MoveTo) document_.MoveTo(target, std::min(*number, maximum - 1));
  UpdateControls();
  number_->setFocus();
}

void TGoToForm::Previous() {
  const int target = targets_->currentIndex();
  if (target == kBookmarkTarget) return;
  // Asked again instead of trusting the button's state, since the caret may have moved since the
  // last update. From page 5 the call passes 3, which is page 4 counted from 0.
  const int32_t current = document_.Current ? document_.Current(target) : 1;
  if (current > 1 && document_.MoveTo) document_.MoveTo(target, current - 2);
  UpdateControls();
}

void TGoToForm::keyPressEvent(QKeyEvent* event) {
  GuardEntry([&] {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      // Return goes through the button, so it does nothing while the button is off, but the key is
      // still used up.
      if (go_->isEnabled()) go_->click();
      event->accept();
    } else if (plain && event->key() == Qt::Key_Escape) {
      hide();
      event->accept();
    } else {
      QWidget::keyPressEvent(event);
    }
  });
}

void TGoToForm::closeEvent(QCloseEvent* event) {
  // Refusing the close and hiding instead keeps the form and its chosen target for the next time.
  event->ignore();
  hide();
}

}  // namespace tavelmir
