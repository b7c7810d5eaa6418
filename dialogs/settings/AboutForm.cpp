/*
 * Draws and runs the About box, a frameless fixed-size dialog with a painted picture on the left
 * and the version and credits on the right. ShowAboutBox sounds the event, builds the form and
 * blocks in exec until it closes. Mouse presses on the form or its two labels and the Esc key end
 * in FormClick, while the Copy shortcut puts the text on the clipboard and leaves the box open.
 */
#include "dialogs/settings/AboutForm.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "foundation/EntryGuard.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"

namespace tavelmir {

namespace {

constexpr int kAboutWidth = 424;
constexpr int kAboutHeight = 319;
constexpr int kPictureWidth = 160;

// The height is 319 - 2 = 317 because the layout keeps a 1-pixel margin above and below for the
// border. The gradient covers the whole pixmap, which starts with undefined contents.
QPixmap AboutPicture() {
  QPixmap picture(kPictureWidth, kAboutHeight - 2);
  QPainter painter(&picture);
  PaintQuillPicture(painter, picture.rect(), QPoint(0, 0), 1.0);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(16);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 270, kPictureWidth, 40), Qt::AlignCenter, "Tavelmir");
  return picture;
}

}  // namespace

void PaintQuillPicture(QPainter& painter, const QRect& sky, QPoint quillAt, double scale) {
  QLinearGradient gradient(sky.topLeft(), sky.bottomLeft());
  gradient.setColorAt(0, QColor(24, 40, 96));
  gradient.setColorAt(1, QColor(112, 144, 208));
  painter.fillRect(sky, gradient);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Translating before scaling leaves the offset itself unscaled: with quillAt (10, 20) and scale
  // 0.5 the foot at (40, 260) lands on (30, 150). The surrounding save and restore keep this
  // transform from the caller's later drawing.
  painter.translate(quillAt);
  painter.scale(scale, scale);
  QPainterPath quill;
  quill.moveTo(40, 260);
  quill.cubicTo(60, 180, 110, 90, 140, 40);
  quill.cubicTo(120, 110, 90, 190, 40, 260);
  painter.fillPath(quill, QColor(240, 236, 220));
  painter.setPen(QPen(QColor(200, 190, 160), 2));
  painter.drawLine(40, 260, 130, 60);
  painter.restore();
}

std::string AboutText(const std::string& version, bool strongCipher) {
  return "Tavelmir Marivane (version: " + version + ")\nCipher Strength: " + (strongCipher ? "256" : "128") +
         "-bit\n\n"
         "Copyright \xC2\xA9 the Tavelmir developers.\n\n"
         "Built with Qt 6 (LGPL 3), ICU (Unicode licence), zlib (zlib licence), "
         "libjpeg-turbo (IJG and BSD licences), FreeType (FreeType licence), fontconfig, "
         "libgsf (LGPL 2.1), libcurl (curl licence), libsodium (ISC licence) and "
         "Hunspell (LGPL/MPL) for spelling.";
}

TAboutForm::TAboutForm(const std::string& version, bool strongCipher, QWidget* parent) : TTavelmirForm(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle(QApplication::applicationDisplayName());
  setFixedSize(kAboutWidth, kAboutHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  Image = new QLabel(this);
  Image->setPixmap(AboutPicture());
  layout->addWidget(Image);
  Lbl = new QLabel(QString::fromStdString(AboutText(version, strongCipher)), this);
  Lbl->setWordWrap(true);
  Lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Lbl->setFixedWidth(253);
  Lbl->setContentsMargins(0, 12, 0, 0);
  layout->addWidget(Lbl, 1);
  // The labels cover most of the box, so their presses are caught through eventFilter.
  for (QWidget* part : {static_cast<QWidget*>(Image), static_cast<QWidget*>(Lbl)}) part->installEventFilter(this);
}

void TAboutForm::FormClick() {
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

void TAboutForm::mousePressEvent(QMouseEvent*) { GuardEntry([&] { FormClick(); }); }

void TAboutForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    GuardEntry([&] { FormClick(); });
    return;
  }
  // As a message box, the box gives its text to the clipboard.
  if (e->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(Lbl->text());
    return;
  }
  TTavelmirForm::keyPressEvent(e);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    GuardEntry([&] { FormClick(); });
    // Consuming the press keeps it from also reaching mousePressEvent and closing the box twice.
    return true;
  }
  return TTavelmirForm::eventFilter(watched, e);
}

void TAboutForm::paintEvent(QPaintEvent* e) {
  TTavelmirForm::paintEvent(e);
  QPainter painter(this);
  painter.setPen(QColor(0, 0, 0x80));  // navy
  // A 1-pixel pen draws a rectangle one pixel larger than its size, so it is reduced by one to
  // keep the right and bottom edges inside the form.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ShowAboutBox(const std::string& version, bool strongCipher, QWidget* parent) {
  NotifyEvent(ProgramEvent::About);
  TAboutForm form(version, strongCipher, parent);
  form.exec();
}

}  // namespace tavelmir
