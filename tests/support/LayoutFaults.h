/*
 * Collects layout faults as readable strings, so a test can expect an empty list and print what it
 * got otherwise. The entry point at the end walks the widget tree from the dialog down, then turns
 * each tab widget to its other pages and walks those too. The walk measures the captions of a
 * widget's visible children, compares the children's boxes where the form laid them out, and
 * descends. All steps append to one vector. The dialog must already be visible, since hidden
 * widgets are passed over.
 */
#pragma once

// What a person would see wrong in a shown dialog: two controls over each
// other, or a caption cut short by its control's width. Every page of every
// tab widget is looked at in turn.

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace tavelmir::test {

namespace layout_faults {

// Drops the mnemonic marks, which take no width on screen: "&Open" gives "Open" and "A && B" gives
// "A & B". A lone ampersand at the very end stays.
inline QString Shown(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

inline std::string Name(const QWidget& w) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(&w)) text = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) text = button->text();
  return std::string(w.metaObject()->className()) + (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"") +
         (w.objectName().isEmpty() ? "" : " " + w.objectName().toStdString());
}

// The containers whose children the form itself placed; a control's own parts
// (a tab widget's bar, a scroll area's bars) are its business.
inline bool PlacesItsChildren(const QWidget& w) {
  // The class name is compared exactly, so subclasses of QWidget or QFrame don't count here, while
  // the cast also admits subclasses of QGroupBox.
  const char* name = w.metaObject()->className();
  return w.isWindow() || qstrcmp(name, "QWidget") == 0 || qobject_cast<const QGroupBox*>(&w) != nullptr ||
         qstrcmp(name, "QFrame") == 0;
}

inline void CheckCaption(const QWidget& w, std::vector<std::string>& faults) {
  const QFontMetrics metrics(w.font());
  int needed = 0, room = 0;
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) return;
    if (label->wordWrap()) {
      // Wrapped text can always take more lines, so here both numbers are heights.
      needed = label->heightForWidth(label->contentsRect().width());
      room = label->contentsRect().height();
    } else {
      const QStringList lines = Shown(label->text()).split(u'\n');
      for (const QString& line : lines) needed = std::max(needed, metrics.horizontalAdvance(line));
      room = label->contentsRect().width();
      // One pixel of slack: three lines of 16 pixels pass in a height of 47 but not in 46.
      if (static_cast<int>(lines.size()) * metrics.height() > label->contentsRect().height() + 1)
        faults.push_back(Name(w) + " has " + std::to_string(lines.size()) + " lines and room for fewer");
    }
  } else if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
    // The size hint counts the indicator beside the text as well.
    needed = w.sizeHint().width();
    room = w.width();
  } else if (const auto* button = qobject_cast<const QPushButton*>(&w)) {
    if (button->text().isEmpty()) return;
    needed = metrics.horizontalAdvance(Shown(button->text())) + 4;
    room = w.width();
  } else {
    return;
  }
  if (needed > room)
    faults.push_back(Name(w) + " needs " + std::to_string(needed) + " pixels and has " + std::to_string(room));
}

inline void Walk(const QWidget& parent, std::vector<std::string>& faults) {
  std::vector<const QWidget*> shown;
  // Children on a tab page that is not current are not visible, hence the page turning in
  // LayoutFaults.
  for (const QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child->isVisible()) shown.push_back(child);
  for (const QWidget* child : shown) CheckCaption(*child, faults);
  if (PlacesItsChildren(parent)) {
    for (size_t i = 0; i < shown.size(); ++i) {
      const QRect box = shown[i]->geometry();
      if (!parent.rect().contains(box))
        faults.push_back(Name(*shown[i]) + " reaches outside " + Name(parent));
      // Starting after i reports each overlapping pair once.
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (box.intersects(shown[j]->geometry()))
          faults.push_back(Name(*shown[i]) + " overlaps " + Name(*shown[j]));
    }
  }
  for (const QWidget* child : shown) Walk(*child, faults);
}

}  // namespace layout_faults

// The faults of the dialog as shown, page by page of its tab widgets.
inline std::vector<std::string> LayoutFaults(QWidget& dialog) {
  std::vector<std::string> faults;
  // Lets pending layout work finish before geometry is read.
  QCoreApplication::processEvents();
  layout_faults::Walk(dialog, faults);
  for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
    const int current = tabs->currentIndex();
    for (int page = 0; page < tabs->count(); ++page) {
      // The walk from the dialog has already covered this page.
      if (page == current) continue;
      tabs->setCurrentIndex(page);
      QCoreApplication::processEvents();
      layout_faults::Walk(*tabs->widget(page), faults);
    }
    tabs->setCurrentIndex(current);
  }
  return faults;
}

}  // namespace tavelmir::test
