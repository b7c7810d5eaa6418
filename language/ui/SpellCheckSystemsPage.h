#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tavelmir {

// The "Spellcheck Systems & Dictionaries" page: the installed systems (added
// and removed), their description, main and user dictionaries and the words
// of the chosen user dictionary. Changes act at once on the live systems;
// applying the page restarts background checking.
QWidget* CreateSpellCheckSystemsPage(QWidget* parent);
void ApplySpellCheckSystemsPage(QWidget* page);

// The file the page's Add... buttons ask for: dialog title, start folder,
// name filters, whether the file must exist; empty when cancelled.
using TSystemsPageFileQuestion =
    std::function<std::string(const std::string& title, const std::string& folder, const std::string& filter, bool existing)>;
// Tests answer it themselves; an empty function restores the file dialog.
void SetSystemsPageFileQuestion(TSystemsPageFileQuestion question);

}  // namespace tavelmir
