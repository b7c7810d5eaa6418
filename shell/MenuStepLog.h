// What a walk over the menus reads from the start-up log to know where it
// stands and what an item did: the items of each menu as it opens, the item
// the keys or mouse highlight, the item run (logged once it has returned),
// and the texts of the message boxes and status messages shown meanwhile.
#pragma once

#include <string>

class QMenuBar;

namespace tavelmir {

class TFrameStatusBar;
class TQtMessageDialog;

// Appends to FILE, from now on:
//   menu-open PATH                       a menu opens; its items follow:
//   menu-item NUMBER STATE CHECK KIND PATH
//   menu-at NUMBER STATE CHECK KIND PATH the item highlighted
//   menu-ran NUMBER STATE CHECK KIND PATH the item run, its command done
//   message TEXT                         a message box shows
//   status TEXT                          the status bar shows a message
// STATE enabled|disabled, CHECK checked|unchecked, KIND item|submenu; PATH
// the captions from the menu bar down to the item, joined by " > ".
void LogMenuSteps(QMenuBar& bar, TFrameStatusBar& status, TQtMessageDialog& dialog, const std::string& file);

}  // namespace tavelmir
