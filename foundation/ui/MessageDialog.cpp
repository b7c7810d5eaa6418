#include "foundation/ui/MessageDialog.h"

#include <QApplication>
#include <QCheckBox>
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

namespace tavelmir {

namespace {

int MulDivRounded(int a, int b, int c) {
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// The request's text is quoted for toolkits that take "&" as an accelerator;
// a Qt label shows it literally.
QString LabelText(const std::string& quoted) {
  std::string plain;
  plain.reserve(quoted.size());
  for (size_t i = 0; i < quoted.size(); ++i) {
    plain += quoted[i];
    if (quoted[i] == '&' && i + 1 < quoted.size() && quoted[i + 1] == '&') ++i;
  }
  if (plain == "- ") plain = "-";
  return QString::fromStdString(plain);
}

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

class TMessageDialogForm : public QDialog {
 public:
  TMessageDialogForm(const TMessageDialogRequest& request, TMessageDialogAnswer& answer)
      : request_(request), answer_(answer) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    setFont(font);
    Build();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    GuardEntry([&] {
      if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape clicks the Escape button; without one it does nothing.
        if (escape_) escape_->click();
        e->accept();
        return;
      }
      QDialog::keyPressEvent(e);
    });
  }
  void closeEvent(QCloseEvent* e) override {
    GuardEntry([&] {
      answer_.Button = -1;
      answer_.DoNotShowAgain = false;
      e->accept();
      QDialog::done(QDialog::Rejected);
    });
  }

 private:
  void Build() {
    setWindowTitle(QString::fromStdString(request_.Caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QFontMetrics fm(font());
    QString sample;
    for (int c = 32; c <= 254; ++c) sample += QChar(c);
    const int cx = std::max(1, fm.horizontalAdvance(sample) / 223);
    const int cy = fm.height();
    const int horMargin = MulDivRounded(10, cx, 4);
    const int verMargin = MulDivRounded(8, cy, 8);
    const int horSpacing = MulDivRounded(10, cx, 4);
    const int verSpacing = MulDivRounded(6, cy, 8);
    const int buttonWidth = MulDivRounded(55, cx, 4);
    const int buttonHeight = MulDivRounded(14, cy, 8);
    const int buttonGap = MulDivRounded(4, cx, 4);

    std::vector<int> bits;
    for (int b = 0; b < kMsgButtonCount; ++b)
      if (request_.Buttons & (1u << b)) bits.push_back(b);
    const int count = static_cast<int>(bits.size());
    const int groupWidth = count > 0 ? (buttonWidth + buttonGap) * (count - 1) + buttonWidth : 0;

    int screenWidth = 1024;
    if (QScreen* screen = QApplication::primaryScreen()) screenWidth = screen->availableGeometry().width();
    const int textLimit = std::min(450, screenWidth / 2);
    const QString text = LabelText(request_.Text);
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
      textHeight = std::max(textHeight, 32);
    }
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(TQtMessageDialog::kTextName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setGeometry(textLeft, verMargin, textRect.width() + 2, textHeight);

    const bool withCheckBox = request_.OfferDoNotShowAgain;
    int contentWidth = std::max(textLeft - horMargin + textRect.width(), groupWidth);
    if (withCheckBox) contentWidth = std::max(textLeft - horMargin + textRect.width(), groupWidth + 2 * horSpacing + 110);
    const int clientWidth = contentWidth + 2 * horMargin;
    const int clientHeight = verMargin + textHeight + verSpacing + buttonHeight + verMargin;
    const int buttonTop = textHeight + verMargin + verSpacing;

    int left = (clientWidth - groupWidth) / 2;
    if (withCheckBox) {
      check_ = new QCheckBox(QStringLiteral("Do not &show this message again"), this);
      check_->setObjectName(QString::fromLatin1(TQtMessageDialog::kCheckBoxName));
      const int checkHeight = check_->sizeHint().height() * 2;
      check_->setGeometry(horSpacing / 2, buttonTop + (buttonHeight - checkHeight) / 2, 110, checkHeight);
      left = (clientWidth - 2 * horSpacing - groupWidth - 110) / 4 + 2 * horSpacing + 110;
    }
    for (int b : bits) {
      auto* button = new QPushButton(QString::fromLatin1(MsgButtonCaption(b)), this);
      button->setObjectName(TQtMessageDialog::ButtonName(b));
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
  if (OnShown) OnShown(form);
  form.exec();
  return answer;
}

void TQtMessageDialog::ShowPlain(const std::string& caption, const std::string& text, bool errorIcon) {
  QMessageBox box(errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace tavelmir
