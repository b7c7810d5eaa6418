/*
 * Shows the open documents as a row of buttons and reports clicks through OnActivate. SetDocuments
 * rebuilds the buttons, while SetActive, a resize and the arrows only place them again. All of
 * them end in Arrange, which asks LayoutDocumentBar for the rectangles and applies them. The index
 * in the document list ties everything together: it is the button's id in the group and its place
 * in buttons_ and captions_.
 */
#include "shell/DocumentBar.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QResizeEvent>
#include <QToolButton>

#include "foundation/EntryGuard.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

constexpr int kBarHeight = 26;

// The icon of the file's type from the icon theme, by name alone, so a new
// document's type shows too.
QIcon FileTypeIcon(const std::string& fileName) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName), QMimeDatabase::MatchExtension);
  // The second icon is the fallback for a theme that has none for the exact type.
  return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

}  // namespace

TDocumentBar::TDocumentBar(QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), back_(new QToolButton(this)), forward_(new QToolButton(this)) {
  setObjectName("DocButtonBar");
  setFixedHeight(kBarHeight);
  group_->setExclusive(true);
  back_->setArrowType(Qt::LeftArrow);
  forward_->setArrowType(Qt::RightArrow);
  for (QToolButton* arrow : {back_, forward_}) {
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRaise(true);
    arrow->hide();
  }
  connect(back_, &QToolButton::clicked, this, [this] { GuardEntry([&] { Scroll(-1); }); });
  connect(forward_, &QToolButton::clicked, this, [this] { GuardEntry([&] { Scroll(1); }); });
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    GuardEntry([&] {
      if (OnActivate) OnActivate(id);
    });
  });
}

void TDocumentBar::SetDocuments(const std::vector<TDocumentBarEntry>& documents, int active) {
  for (QToolButton* button : buttons_) {
    // The button leaves the group before it is deleted, so the group holds only live buttons when
    // the new ids are given out.
    group_->removeButton(button);
    delete button;
  }
  buttons_.clear();
  captions_.clear();
  for (const TDocumentBarEntry& entry : documents) {
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(FileTypeIcon(entry.FileName));
    button->setToolTip(QString::fromStdString(entry.FileName));
    // The size before the push is the button's own index, so the id that OnActivate receives is
    // the place in the document list.
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    captions_.push_back(entry.Caption);
  }
  active_ = active;
  Arrange(true);
}

void TDocumentBar::SetActive(int active) {
  active_ = active;
  Arrange(true);
}

void TDocumentBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize keeps the place the user scrolled to and does not jump back to the active button.
  GuardEntry([&] { Arrange(false); });
}

void TDocumentBar::Arrange(bool bringActiveIntoView) {
  TDocumentBarInput input;
  input.Width = width();
  input.Height = height();
  input.Count = ButtonCount();
  input.First = first_;
  input.Active = active_;
  input.BringActiveIntoView = bringActiveIntoView;
  layout_ = LayoutDocumentBar(input);
  // The layout may move the first button, so its value is kept as the start for the next resize or
  // scroll.
  first_ = layout_.First;
  back_->setVisible(layout_.ArrowsVisible);
  forward_->setVisible(layout_.ArrowsVisible);
  if (layout_.ArrowsVisible) {
    back_->setGeometry(ToQRect(layout_.Back));
    forward_->setGeometry(ToQRect(layout_.Forward));
    back_->setEnabled(layout_.BackEnabled);
    forward_->setEnabled(layout_.ForwardEnabled);
  }
  const QFontMetrics metrics = fontMetrics();
  const auto textWidth = [&](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  for (int i = 0; i < ButtonCount(); ++i) {
    QToolButton& button = Button(i);
    // Rectangles exist only for the buttons in view. With First 2 and three rectangles, documents
    // 2, 3 and 4 are placed and the rest hidden.
    const int position = i - layout_.First;
    if (position < 0 || position >= static_cast<int>(layout_.Buttons.size())) {
      button.hide();
      continue;
    }
    const TRect& rect = layout_.Buttons[static_cast<size_t>(position)];
    button.setGeometry(ToQRect(rect));
    button.setText(QString::fromStdString(FitDocumentBarCaption(captions_[static_cast<size_t>(i)], rect.Width(), textWidth)));
    button.setChecked(i == active_);
    button.show();
  }
}

void TDocumentBar::Scroll(int direction) {
  first_ = ScrollDocumentBar(layout_, ButtonCount(), direction);
  // Bringing the active button into view here could undo the scroll.
  Arrange(false);
}

}  // namespace tavelmir
