/*
 * Asks the user for a language in two modal dialogs built in code: one picks a language from a
 * list, the other sets the language typed text gets or leaves that to the keyboard layout. Both
 * take their rows from LanguageLines, keep the id as item data beside the name, and write the
 * caller's variable only after OK. A confirmed language is also passed to the language manager's
 * history, which heads the rows.
 */
#include "language/ui/LanguageChoice.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/text/Languages.h"

namespace tavelmir {

namespace {

constexpr int32_t kNoLanguage = 1024;
// The lowest int32, -2147483648, marks that no row was picked. Zero would not do, as the default
// language dialog uses it for the keyboard layout, and 1024 is a row of its own.
constexpr int32_t kNothingChosen = static_cast<int32_t>(0x80000000u);

// The recently used languages, "<none>" when offered, then all of them: (name, id).
std::vector<std::pair<std::string, int32_t>> LanguageLines(bool offerNone, int32_t given, size_t& recent) {
  TLanguageManager& languages = GetLanguageManager();
  std::vector<std::pair<std::string, int32_t>> lines;
  for (int32_t id : languages.History) lines.emplace_back(languages.GetLanguageName(id), id);
  recent = lines.size();
  if (offerNone) lines.emplace_back(languages.GetLanguageName(kNoLanguage), kNoLanguage);
  for (const auto& entry : languages.Languages) lines.push_back(entry);
  // A document may carry a language found in neither list; it gets a row at the end so that the
  // dialogs can preselect it.
  if (given != kNothingChosen && given != 0 &&
      std::none_of(lines.begin(), lines.end(), [&](const auto& l) { return l.second == given; }))
    lines.emplace_back(languages.GetLanguageName(given), given);
  return lines;
}

}  // namespace

bool ShowChooseLanguageDialog(int32_t& language, uint8_t flags, const std::string& caption, int32_t,
                              QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("ChooseLangForm");
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.resize(320, 199);
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("LanguageListBox");
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  size_t recent = 0;
  const auto lines = LanguageLines((flags & 1) != 0, language, recent);
  int selected = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(lines[i].first), list);
    item->setData(Qt::UserRole, lines[i].second);
    // A recent language has two rows, and the first match selects the one near the top.
    if (selected < 0 && lines[i].second == language) selected = static_cast<int>(i);
  }
  list->setCurrentRow(selected);
  list->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  const int32_t chosen = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toInt() : kNothingChosen;
  if (chosen != kNothingChosen) GetLanguageManager().AddToHistory(chosen);
  const bool changed = chosen != language;
  if (chosen == kNothingChosen) return false;
  language = chosen;
  return changed || (flags & 2) != 0;
}

bool ChooseLanguageForTextTool(const char* caption, int32_t helpContext, int32_t& language) {
  return ShowChooseLanguageDialog(language, 2, caption ? caption : "", helpContext);
}

bool ShowDefaultLanguageDialog(int32_t& language, int32_t userDefault, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("DefLangForm");
  dialog.setWindowTitle("Default Language Coding");
  auto* layout = new QVBoxLayout(&dialog);
  auto* byLayout = new QRadioButton("Associate all typing with the language of the active keyboard &layout", &dialog);
  auto* byLanguage = new QRadioButton("Always associate typed text with following la&nguage:", &dialog);
  auto* combo = new QComboBox(&dialog);
  combo->setObjectName("LangComboBox");
  layout->addWidget(byLayout);
  layout->addWidget(byLanguage);
  layout->addWidget(combo);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  size_t recent = 0;
  const auto lines = LanguageLines(true, language, recent);
  // With language 0 nothing is selected, so the disabled combo shows the user default, ready for a
  // switch to the second button.
  int selected = -1, fallback = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    combo->addItem(QString::fromStdString(lines[i].first), lines[i].second);
    if (selected < 0 && language != 0 && lines[i].second == language) selected = static_cast<int>(i);
    if (fallback < 0 && lines[i].second == userDefault) fallback = static_cast<int>(i);
  }
  combo->setCurrentIndex(selected >= 0 ? selected : fallback);
  (language == 0 ? byLayout : byLanguage)->setChecked(true);
  // Set by hand because the toggled signal is connected only afterwards and misses the initial
  // check.
  combo->setEnabled(language != 0);
  QObject::connect(byLanguage, &QRadioButton::toggled, combo, &QComboBox::setEnabled);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Zero stands for the keyboard layout, and a combo without a current row gives it too.
  language = byLayout->isChecked() || combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
  if (language != 0) GetLanguageManager().AddToHistory(language);
  return true;
}

}  // namespace tavelmir
