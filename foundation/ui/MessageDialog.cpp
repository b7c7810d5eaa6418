/*
 * Builds and runs a modal message dialog laid out by hand from font measurements. Run owns the
 * answer and lends it to the form by reference; a button click or the closing of the window fills
 * it in and ends the dialog, and Run then returns it. Escape and the underlined letters work by
 * clicking a button, so they take the same path as the mouse. ShowPlain uses Qt's own message box
 * instead.
 */
#include "foundation/ui/MessageDialog.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <vector>

#include "foundation/EntryGuard.h"
#include "foundation/Rounding.h"
#include "foundation/ui/FormScale.h"

namespace tavelmir {

namespace {

// The request's text is quoted for toolkits that take "&" as an accelerator;
// a Qt label shows it literally.
QString LabelText(const std::string& quoted) {
  std::string plain;
  plain.reserve(quoted.size());
  for (size_t i = 0; i < quoted.size(); ++i) {
    plain += quoted[i];
    // The second "&" of a pair is skipped: "Save && exit" becomes "Save & exit", while a single
    // "&" stays as it is.
    if (quoted[i] == '&' && i + 1 < quoted.size() && quoted[i + 1] == '&') ++i;
  }
  if (plain == "- ") plain = "-";
  return QString::fromStdString(plain);
}

// The returned icon counts only when hasIcon comes back true; for mkCustom it is just a filler.
QStyle::StandardPixmap KindIcon(TMsgKind kind, bool& hasIcon) {
  hasIcon = true;
  switch (kind) {
    case mkWarning: return QStyle::SP_MessageBoxWarning;
    case mkError: return QStyle::SP_MessageBoxCritical;
    case mkInformation: return QStyle::SP_MessageBoxInformation;
    case mkConfirmation: return QStyle::SP_MessageBoxQuestion;
    case mkCustom: break;
  }
  hasIcon = false;
  return QStyle::SP_MessageBoxInformation;
}

// Holds the request and the answer by reference, so both have to outlive the form.
class TMessageDialogForm : public QDialog {
 public:
  TMessageDialogForm(const TMessageDialogRequest& request, TMessageDialogAnswer& answer)
      : request_(request), answer_(answer) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    // Set before Build, which takes all its measures from the form's font.
    setFont(font);
    Build();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    GuardEntry([&] {
      if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape clicks the Escape button; without one it does nothing.
        if (escape_) escape_->click();
        // Accepted even without an Escape button, so that QDialog does not see the key and reject
        // the dialog by itself.
        e->accept();
        return;
      }
      // Ctrl+C copies the caption and the text, as message boxes do.
      if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(windowTitle() + QStringLiteral("\n") + LabelText(request_.Text));
        e->accept();
        return;
      }
      // A button's underlined letter answers with or without Alt, as message boxes do.
      const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier);
      // Qt's codes for digits and letters equal their character codes. Ctrl is not among the
      // modifiers masked out above, so Ctrl with a letter does not answer.
      const QChar letter = e->key() >= Qt::Key_0 && e->key() <= Qt::Key_Z ? QChar(e->key()) : QChar();
      if (mods == Qt::NoModifier && !letter.isNull()) {
        if (QAbstractButton* button = ButtonOfMnemonic(letter)) {
          button->click();
          e->accept();
          return;
        }
      }
      QDialog::keyPressEvent(e);
    });
  }
  void closeEvent(QCloseEvent* e) override {
    GuardEntry([&] {
      // Closing the window counts as no button, -1, and drops a ticked check box.
      answer_.Button = -1;
      answer_.DoNotShowAgain = false;
      e->accept();
      QDialog::done(QDialog::Rejected);
    });
  }

 private:
  QAbstractButton* ButtonOfMnemonic(QChar letter) const {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      const QString text = button->text();
      // Finds the first single "&" of the caption; a pair is a literal ampersand and is stepped
      // over whole. In "Do not &show" the letter is "s", so the check box is reached this way too.
      // Case is ignored, and hidden or disabled buttons do not answer.
      for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2)) {
        if (text[i + 1] == u'&') continue;
        if (text[i + 1].toCaseFolded() == letter.toCaseFolded() && button->isEnabled() && button->isVisible()) return button;
        break;
      }
    }
    return nullptr;
  }

  void Build() {
    setWindowTitle(QString::fromStdString(request_.Caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QFontMetrics fm(font());
    const QSize average = AverageCharSize(font());
    const int cx = average.width();
    const int cy = average.height();
    // Sizes are in dialog units, a quarter of the average character's width and an eighth of its
    // height. A character of 8 by 16 pixels gives margins of 20 and 16, and buttons of 110 by 28
    // with gaps of 8.
    const int horMargin = MulDiv(10, cx, 4);
    const int verMargin = MulDiv(8, cy, 8);
    const int horSpacing = MulDiv(10, cx, 4);
    const int verSpacing = MulDiv(6, cy, 8);
    const int buttonWidth = MulDiv(55, cx, 4);
    const int buttonHeight = MulDiv(14, cy, 8);
    const int buttonGap = MulDiv(4, cx, 4);

    std::vector<int> bits;
    for (int b = 0; b < kMsgButtonCount; ++b)
      if (request_.Buttons & (1u << b)) bits.push_back(b);
    const int count = static_cast<int>(bits.size());
    // The last button has no gap after it: three buttons of 110 with gaps of 8 take 346.
    const int groupWidth = count > 0 ? (buttonWidth + buttonGap) * (count - 1) + buttonWidth : 0;

    int screenWidth = 1024;
    if (QScreen* screen = QApplication::primaryScreen()) screenWidth = screen->availableGeometry().width();
    // Text wraps at half the screen but at no more than 450 pixels: a screen 800 wide gives 400,
    // one 1024 wide gives 450.
    const int textLimit = std::min(450, screenWidth / 2);
    const QString text = LabelText(request_.Text);
    // The height of 100000 is only room to measure in; the result is the size the wrapped text
    // really takes.
    QRect textRect = fm.boundingRect(QRect(0, 0, textLimit, 100000), Qt::TextWordWrap | Qt::TextExpandTabs, text);

    bool hasIcon = false;
    QStyle::StandardPixmap iconKind = KindIcon(request_.Kind, hasIcon);
    int textLeft = horMargin;
    int textHeight = textRect.height();
    if (hasIcon) {
      auto* icon = new QLabel(this);
      icon->setPixmap(style()->standardIcon(iconKind).pixmap(32, 32));
      icon->setGeometry(horMargin, verMargin, 32, 32);
      textLeft += horSpacing + 32;
      // A one-line text still gets the icon's height, so the buttons stay below the icon.
      textHeight = std::max(textHeight, 32);
    }
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(TQtMessageDialog::kTextName));
    // Plain text keeps Qt from reading markup in a message as formatting.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setGeometry(textLeft, verMargin, textRect.width() + 2, textHeight);

    const bool withCheckBox = request_.OfferDoNotShowAgain;
    if (withCheckBox) {
      check_ = new QCheckBox(QStringLiteral("Do not &show this message again"), this);
      check_->setObjectName(QString::fromLatin1(TQtMessageDialog::kCheckBoxName));
    }
    // The check box was drawn 110 pixels wide for the design font, its text
    // on two lines; Qt's check box keeps its text on one.
    const int checkWidth = check_ ? std::max(TFormScale::Of(font()).X(110), check_->sizeHint().width()) : 0;
    int contentWidth = std::max(textLeft - horMargin + textRect.width(), groupWidth);
    // The check box shares the row with the buttons, so its width and two spacings are added to
    // theirs; the wider of this row and the text decides.
    if (withCheckBox) contentWidth = std::max(textLeft - horMargin + textRect.width(), groupWidth + 2 * horSpacing + checkWidth);
    const int clientWidth = contentWidth + 2 * horMargin;
    const int clientHeight = verMargin + textHeight + verSpacing + buttonHeight + verMargin;
    const int buttonTop = textHeight + verMargin + verSpacing;

    int left = (clientWidth - groupWidth) / 2;
    if (withCheckBox) {
      const int checkHeight = check_->sizeHint().height() * 2;
      check_->setGeometry(horSpacing / 2, buttonTop + (buttonHeight - checkHeight) / 2, checkWidth, checkHeight);
      // The buttons start after the check box and two spacings, plus a quarter of the space left
      // over. With a client width of 500, a spacing of 20, a group of 110 and a check box of 160,
      // that is 190 / 4 + 40 + 160 = 247.
      left = (clientWidth - 2 * horSpacing - groupWidth - checkWidth) / 4 + 2 * horSpacing + checkWidth;
    }
    for (int b : bits) {
      auto* button = new QPushButton(QString::fromLatin1(MsgButtonCaption(b)), this);
      button->setObjectName(TQtMessageDialog::ButtonName(b));
      // Otherwise a button would become the default on getting the focus, and Enter would no
      // longer go to the request's default button.
      button->setAutoDefault(false);
      button->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
      left += buttonWidth + buttonGap;
      if (b == request_.DefaultButton) {
        button->setDefault(true);
        button->setFocus();
      }
      if (b == request_.EscapeButton) escape_ = button;
      QObject::connect(button, &QPushButton::clicked, this, [this, b] {
        GuardEntry([&] {
          answer_.Button = b;
          // Without the check box the pointer is null and the answer is false.
          answer_.DoNotShowAgain = check_ && check_->isChecked();
          QDialog::done(QDialog::Accepted);
        });
      });
    }
    setFixedSize(clientWidth, clientHeight);
    if (QScreen* screen = QApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
    }
  }

  const TMessageDialogRequest& request_;
  TMessageDialogAnswer& answer_;
  QCheckBox* check_ = nullptr;
  // Stays null when the request's Escape button is not among its buttons.
  QPushButton* escape_ = nullptr;
};

}  // namespace

const char* const TQtMessageDialog::kCheckBoxName = "doNotShowAgain";
const char* const TQtMessageDialog::kTextName = "messageText";

QString TQtMessageDialog::ButtonName(int button) { return QStringLiteral("messageButton%1").arg(button); }

TMessageDialogAnswer TQtMessageDialog::Run(const TMessageDialogRequest& request) {
  TMessageDialogAnswer answer;
  TMessageDialogForm form(request, answer);
  form.setModal(true);
  // The form is fully built here but not yet shown; exec blocks until a handler has ended the
  // dialog.
  if (OnShown) OnShown(form);
  form.exec();
  return answer;
}

void TQtMessageDialog::ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) {
  // The active window becomes the parent, so the box stands over it.
  QMessageBox box(errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace tavelmir
