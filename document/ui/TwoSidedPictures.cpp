/*
 * Draws the printer pictures with plain painter calls and puts them into labels. TwoSidedPixmap
 * paints the printer first and then lays the overlays of the set over it by number. Overlay draws
 * each of them on a transparent square of its own, in coordinates that start at 0, and the caller
 * decides where the square goes. TwoSidedPictureLabel wraps the result and, when given a radio
 * button, passes clicks on to it.
 */
#include "document/ui/TwoSidedPictures.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "foundation/EntryGuard.h"

namespace tavelmir {

namespace {

constexpr int kWidth = 96, kHeight = 72;
constexpr int kOverlay = 40;  // overlays are squares of this size

void DrawPrinter(QPainter& p, bool outputTray) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(8, 22, 64, 30);                 // the body
  p.setBrush(QColor(0x80, 0x80, 0x80));
  p.drawRect(14, 52, 52, 6);                  // the input tray
  p.setBrush(Qt::white);
  p.drawRect(20, 53, 40, 3);
  if (outputTray) {
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(14, 14, 52, 8);                // the output tray on top
  }
}

// A sheet with lines of text; dashed lines are print seen through the paper.
void DrawSheet(QPainter& p, QRect r, bool printed, bool throughPaper) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  if (!printed) return;
  p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1, throughPaper ? Qt::DashLine : Qt::SolidLine));
  // QRect::bottom() is top + height - 1, so the 24 by 32 sheet at (8, 4) has its bottom at 35 and
  // gets five lines, at y = 9, 14, 19, 24 and 29.
  for (int y = r.top() + 5; y < r.bottom() - 3; y += 5) p.drawLine(r.left() + 4, y, r.right() - 4, y);
}

void DrawArrow(QPainter& p, bool up) {
  p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 3));
  p.drawLine(20, 6, 20, 34);
  QPainterPath head;
  if (up) {
    head.moveTo(12, 14);
    head.lineTo(20, 4);
    head.lineTo(28, 14);
  } else {
    head.moveTo(12, 26);
    head.lineTo(20, 36);
    head.lineTo(28, 26);
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(head);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, kOverlay, kOverlay), Qt::AlignRight | Qt::AlignBottom, up ? "UP" : "DN");
}

QImage Overlay(int32_t number) {
  QImage image(kOverlay, kOverlay, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  switch (number) {
    case 1: DrawSheet(p, {8, 4, 24, 32}, true, false); break;           // printed on top
    case 2: DrawSheet(p, {8, 4, 24, 32}, true, true); break;            // printed underneath
    case 3: DrawArrow(p, true); break;
    case 4: DrawArrow(p, false); break;
    case 5:                                                             // blank sheets, stacked
      // Drawn from the back: the sheet at (12, 12) comes first and the one at (6, 6) last, so each
      // nearer sheet covers part of the one behind it.
      for (int i = 3; i >= 0; --i) DrawSheet(p, {6 + 2 * i, 6 + 2 * i, 24, 28}, false, false);
      break;
    case 6:                                                             // the print seen on top
      p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
      for (int y = 8; y < 14; y += 3) p.drawLine(6, y, 30, y);
      break;
    case 7: p.setPen(Qt::black); p.setBrush(Qt::white); p.drawRect(4, 4, 28, 12); break;  // a delivered sheet
    // An unknown number gives a fully transparent square, which leaves the picture as it was.
    default: break;
  }
  return image;
}

// An event filter that turns a mouse release on the watched widget into a click of the radio
// button. It uses click() rather than setChecked(), so the button's clicked signal is sent too.
// The release is consumed and does not reach the widget.
class TClickSelects : public QObject {
 public:
  TClickSelects(QRadioButton* radio, QObject* parent) : QObject(parent), radio_(radio) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      GuardEntry([this] { radio_->click(); });
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QRadioButton* radio_;
};

}  // namespace

QPixmap TwoSidedPixmap(const TTwoSidedPictureSet& set) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawPrinter(p, set.OutputTrayBase);
  // The delivered sheet lies under the print seen on it.
  std::vector<int32_t> overlays = set.Overlays;
  // Overlays 6 and 7 are drawn at the same point, and 7 is filled white: in the order {6, 7} it
  // would hide the lines of 6. Moving 7 to the front gives {7, 6}, while the other overlays keep
  // their order.
  std::stable_partition(overlays.begin(), overlays.end(), [](int32_t n) { return n == 7; });
  for (const int32_t number : overlays) {
    // The tray's overlays sit on the output tray, the others at the bottom right.
    const QPoint at = number == 6 || number == 7 ? QPoint(22, 1) : QPoint(kWidth - kOverlay, kHeight - kOverlay);
    p.drawImage(at, Overlay(number));
  }
  p.end();
  return QPixmap::fromImage(image);
}

QLabel* TwoSidedPictureLabel(const TTwoSidedPictureSet& set, QRadioButton* radio, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(TwoSidedPixmap(set));
  label->setFixedSize(kWidth, kHeight);
  // The label is the filter's parent and deletes it along with itself.
  if (radio) label->installEventFilter(new TClickSelects(radio, label));
  return label;
}

}  // namespace tavelmir
