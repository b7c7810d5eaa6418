#pragma once

class QWidget;

namespace tavelmir {

// The "Spellcheck Systems & Dictionaries" page: the installed systems, their
// description, user dictionaries and the words of the chosen one. Changes act
// at once on the live systems; applying the page restarts background checking.
QWidget* CreateSpellCheckSystemsPage(QWidget* parent);
void ApplySpellCheckSystemsPage(QWidget* page);

}  // namespace tavelmir
