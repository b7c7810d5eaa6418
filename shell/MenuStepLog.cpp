/*
 * Writes menu steps to a text file by watching Qt from outside the menus. One object, owned by the
 * menu bar, filters the events of the application and the status bar and listens to the bar's
 * hovered and triggered signals. LogMenuSteps creates it and hooks the dialog's OnShown, so
 * message texts join the same file. The highlighted item's line is kept between hovered and
 * triggered, because the command may change the menus before triggered arrives.
 */
#include "shell/MenuStepLog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <fstream>

#include "foundation/ui/MessageDialog.h"
#include "shell/StatusBar.h"

namespace tavelmir {

namespace {

// Drops the key text after the TAB: "Open\tCtrl+O" gives "Open". The split keeps empty parts, so
// front() exists even for an empty text.
QString Caption(const QAction& action) { return action.text().split(u'\t').front(); }

// The captions from the bar down to the action: its menu's action, that
// menu's parent, and so on.
QString PathOf(const QAction& action) {
  QString path = Caption(action);
  const QAction* at = &action;
  // The bound ends the walk after eight parents, whatever the menus are linked to.
  for (int depth = 0; depth < 8; ++depth) {
    // A title of the bar may also stand in the bar's overflow menu.
    QMenu* holder = nullptr;
    bool onBar = false;
    for (QObject* object : at->associatedObjects()) {
      onBar = onBar || qobject_cast<QMenuBar*>(object) != nullptr;
      if (auto* menu = qobject_cast<QMenu*>(object)) holder = menu;
    }
    // Being on the bar wins over a holder found in the same pass, so the overflow menu never
    // becomes part of a path.
    if (onBar || holder == nullptr) break;
    at = holder->menuAction();
    path = Caption(*at) + " > " + path;
  }
  return path;
}

// For example "12 enabled unchecked item File > Open"; an action without data gives the number 0.
std::string Describe(const QAction& action) {
  return std::to_string(action.data().toInt()) + (action.isEnabled() ? " enabled" : " disabled") +
         (action.isChecked() ? " checked" : " unchecked") + (action.menu() ? " submenu " : " item ") +
         PathOf(action).toStdString();
}

class TMenuStepLog final : public QObject {
 public:
  TMenuStepLog(QMenuBar& bar, TFrameStatusBar& status, std::string file)
      : QObject(&bar), Status(status), File(std::move(file)) {
    qApp->installEventFilter(this);
    status.installEventFilter(this);
    connect(&bar, &QMenuBar::hovered, this, [this](QAction* action) {
      if (action == nullptr || action->isSeparator()) return;
      HoveredRaw = action;
      HoveredLine = Describe(*action);
      Line("menu-at " + HoveredLine);
    });
    // The command may have rebuilt the menus meanwhile: the highlighted
    // item's line, taken while it still stood, says which one ran.
    connect(&bar, &QMenuBar::triggered, this, [this](QAction* action) {
      if (action == HoveredRaw && !HoveredLine.empty())
        Line("menu-ran " + HoveredLine);
      else if (action != nullptr && !action->isSeparator())
        Line("menu-ran " + Describe(*action));
    });
  }

  // Opens and closes the file for each call, so a line is handed to the system before the next
  // step. If the file can't be opened, the text is dropped silently.
  void Line(const std::string& text) const { std::ofstream(File, std::ios::app) << text << "\n"; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* menu = qobject_cast<QMenu*>(watched)) {
        // Qt emits aboutToShow before the Show event, so states refreshed there are already in
        // these lines. The block is built first and written in one go, which keeps the items right
        // behind their menu.
        std::string lines = "menu-open " + PathOf(*menu->menuAction()).toStdString() + "\n";
        for (QAction* action : menu->actions())
          if (!action->isSeparator() && action->isVisible()) lines += "menu-item " + Describe(*action) + "\n";
        std::ofstream(File, std::ios::app) << lines;
      }
    } else if (event->type() == QEvent::Paint && watched == &Status) {
      // Mode 0 counts as no message. It empties LastStatus, so the same text shown again later
      // gets a new line, while mere repaints of one text add none.
      const std::string shown = Status.Mode() == 0 ? std::string() : Status.SimpleText();
      if (shown != LastStatus && !shown.empty()) Line("status " + shown);
      LastStatus = shown;
    }
    // False lets the event go on to its receiver: the log only watches.
    return false;
  }

 private:
  TFrameStatusBar& Status;
  std::string File;
  const QAction* HoveredRaw = nullptr;  // compared only, never followed
  std::string HoveredLine;
  std::string LastStatus;
};

}  // namespace

void LogMenuSteps(QMenuBar& bar, TFrameStatusBar& status, TQtMessageDialog& dialog, const std::string& file) {
  // The bar is the log's QObject parent and deletes it. OnShown below holds a bare pointer to it,
  // so the bar must outlive any use of that hook.
  auto* log = new TMenuStepLog(bar, status, file);
  dialog.OnShown = [log](QDialog& form) {
    // Line breaks become blanks to keep one record to a line.
    if (auto* text = form.findChild<QLabel*>(QString::fromLatin1(TQtMessageDialog::kTextName)))
      log->Line("message " + text->text().replace(u'\n', u' ').replace(u'\r', u' ').toStdString());
  };
}

}  // namespace tavelmir
