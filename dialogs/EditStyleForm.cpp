/*
 * Edits one style in place: the name, base, next style and formatting go into style_ as soon as
 * the user changes them, while the hot key waits for OK. DlgButtonClick does not put earlier
 * values back on Cancel. A base that would form a loop is refused at once in BasedOnChange; on OK
 * the name is checked, then the hot key, and the dialog stays open if either is refused. Styles
 * are referred to by their number in list_.
 */
#include "dialogs/EditStyleForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "commandbars/HotKeyEdit.h"
#include "commandbars/core/HotKeyManager.h"
#include "dialogs/core/StyleListRules.h"
#include "document/model/Document.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/fonts-styles/StyleDescriptions.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

namespace {

// The list's styles sorted by their second names.
std::vector<int32_t> SortedStyles(const TStyleList& list) {
  // Numbers are sorted, not the styles, since BasedOn and NextStyle hold a style's position in the
  // list.
  std::vector<int32_t> order;
  for (int32_t i = 0; i < list.Count(); ++i) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return QString::fromStdString(list[a].DisplayName).compare(QString::fromStdString(list[b].DisplayName),
                                                                Qt::CaseInsensitive) < 0;
  });
  return order;
}

}  // namespace

// The style must have an Owner, and both must outlive the form, which keeps references to them.
// openingKey_ is kept so that a refused hot key can be put back.
TEditStyleForm::TEditStyleForm(TStyle& style, int32_t number, uint8_t flags)
    : style_(style), list_(*style.Owner), number_(number), openingKey_(static_cast<uint32_t>(style.HotKey)) {
  setWindowTitle(tr("Edit Style"));
  SetHelpTopic(13000);
  derivatives_ = StyleDerivatives(list_, number_);
  auto* layout = new QFormLayout(this);
  NameEdit = new QLineEdit(QString::fromStdString(style_.DisplayName), this);
  NameEdit->setEnabled(!style_.IsBuiltIn || (flags & kNameAlwaysEditable));
  layout->addRow(tr("&Name:"), NameEdit);
  BasedOnList = new QComboBox(this);
  BasedOnList->setEnabled(number_ != 0);
  layout->addRow(tr("&Based on style:"), BasedOnList);
  NextStyleList = new QComboBox(this);
  layout->addRow(tr("&Next paragraph style:"), NextStyleList);
  HotKeyEdit = new THotKeyEdit(this);
  HotKeyEdit->SetSupportsComplexHotKeys(false);
  HotKeyEdit->SetHotKey(openingKey_);
  layout->addRow(tr("&Hot key:"), HotKeyEdit);
  auto* buttons = new QHBoxLayout;
  FontBtn = new QPushButton(tr("&Font..."), this);
  ParagraphBtn = new QPushButton(tr("&Paragraph..."), this);
  TabsBtn = new QPushButton(tr("&Tabs..."), this);
  buttons->addWidget(FontBtn);
  buttons->addWidget(ParagraphBtn);
  buttons->addWidget(TabsBtn);
  layout->addRow(buttons);
  Description = new QLabel(this);
  Description->setWordWrap(true);
  layout->addRow(tr("Description"), Description);
  layout->addItem(new QSpacerItem(0, 40));  // the button row
  FillLists();
  ShowDescription();

  // textEdited fires only for the user's typing. The style's own entry among the next styles
  // follows the new name at once.
  connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    GuardEntry([&] {
      style_.Name = style_.DisplayName = text.toStdString();
      const int own = NextStyleList->findData(number_);
      if (own >= 0) NextStyleList->setItemText(own, text);
    });
  });
  connect(BasedOnList, &QComboBox::activated, this, [this] { GuardEntry([&] { BasedOnChange(); }); });
  connect(NextStyleList, &QComboBox::activated, this, [this] {
    GuardEntry([&] { style_.NextStyle = NextStyleList->currentData().toInt(); });
  });
  connect(FontBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // The dialog shows the style's whole look (face, size, preview); the
      // style takes as its own only what was changed there.
      TCharFormat whole;
      TParFormat par;
      ComputeStyleAttrs(style_, whole, par, 0);
      TCharFormat format = whole;
      if (!FormatDialogs().ShowFontFormatDialog(format, 1, 14000)) return;
      // If the whole look has size 24 and the user makes it 28, just that slot is stored.
      // Untouched slots keep what the style had, so inherited ones stay inherited.
      for (int i = 0; i < kCharSlotCount; ++i)
        if (format[i] != whole[i]) style_.CharFormat[i] = format[i];
      style_.CharFormat[csHighlight] = style_.CharFormat[csLanguage] = kMixed;
      ShowDescription();
    });
  });
  connect(ParagraphBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // Unlike the font dialog, this one gets the style's own values, kMixed included, and its
      // result is stored back whole.
      TParFormat format = style_.ParFormat;
      TPageParams page;
      SetDefaultPageParams(page);
      if (TDocument* document = list_.Document) page = document->GetPageSection(document->Caret.Paragraph).Page;
      if (!FormatDialogs().ShowParagraphFormatDialog(format, page, 1, 15000)) return;
      format[psBullet] = kMixed;
      style_.ParFormat = format;
      ShowDescription();
    });
  });
  connect(TabsBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      if (!list_.TabManager) return;
      TTabRecord record;
      record.DefaultInterval = list_.TabManager->DefaultInterval();
      // The dialog's record marks a missing tab table with -1, the style with kMixed, so the value
      // is converted both ways.
      record.TabTable = style_.ParFormat[psTabTable] == kMixed ? -1 : style_.ParFormat[psTabTable];
      if (!FormatDialogs().ShowTabsDialog(record, *list_.TabManager, TFormatDialogs::kNoTabRow, true)) return;
      style_.ParFormat[psTabTable] = record.TabTable == -1 ? kMixed : record.TabTable;
      ShowDescription();
    });
  });
}

// The edited style is offered as its own next style but not as its own base. Its name comes from
// style_, which holds the text typed so far.
void TEditStyleForm::FillLists() {
  filling_ = true;
  BasedOnList->clear();
  NextStyleList->clear();
  BasedOnList->addItem(tr("(None)"), -1);
  for (int32_t i : SortedStyles(list_)) {
    const QString name = QString::fromStdString(i == number_ ? style_.DisplayName : list_[i].DisplayName);
    if (i != number_) BasedOnList->addItem(name, i);
    NextStyleList->addItem(name, i);
  }
  // findData gives -1 for a base that is not listed; max turns that into row 0, the (None) entry.
  BasedOnList->setCurrentIndex(std::max(0, BasedOnList->findData(style_.BasedOn)));
  // A negative NextStyle is shown as the style itself.
  NextStyleList->setCurrentIndex(NextStyleList->findData(style_.NextStyle < 0 ? number_ : style_.NextStyle));
  filling_ = false;
}

void TEditStyleForm::ShowDescription() {
  Description->setText(QString::fromStdString(DescribeFormatting(style_, true, TPlainStyleDescriptionServices{})));
}

// Refuses a base that is itself derived from this style. If B is based on A, making B the base of
// A would close a loop, so the list goes back to the stored base and style_ stays as it was.
void TEditStyleForm::BasedOnChange() {
  if (filling_) return;
  const int32_t chosen = BasedOnList->currentData().toInt();
  if (std::find(derivatives_.begin(), derivatives_.end(), chosen) != derivatives_.end()) {
    ShowWarning("Style \"" + list_[chosen].DisplayName + "\" is derived from Style \"" + style_.DisplayName +
                "\" and cannot be specified as Base Style for Style \"" + style_.DisplayName + "\".");
    BasedOnList->setCurrentIndex(std::max(0, BasedOnList->findData(style_.BasedOn)));
    return;
  }
  style_.BasedOn = chosen;
  ShowDescription();
}

// Returns true when the key may be used; a refusal puts openingKey_ back and returns false. The
// checks that can only refuse come first and the command question last, because a Yes there
// changes the hot key manager at once.
bool TEditStyleForm::CheckHotKey() {
  const uint32_t key = HotKeyEdit->HotKey();
  const auto restore = [&] {
    HotKeyEdit->SetHotKey(openingKey_);
    HotKeyEdit->setFocus();
    return false;
  };
  if (key == 0) return true;
  const std::string text = HotKeyManager().KeyToText(key);
  for (int32_t i = 0; i < list_.Count(); ++i) {
    if (i != number_ && static_cast<uint32_t>(list_[i].HotKey) == key) {
      ShowWarning("The \"" + text + "\" hot key is already assigned to Style \"" + list_[i].DisplayName +
                  "\" in the Style List being edited.");
      return restore();
    }
  }
  if (IsReservedStyleHotKey(key)) {
    ShowInformation("The \"" + text + "\" hot key is reserved. Please choose another hot key.");
    return restore();
  }
  const int32_t command = HotKeyManager().KeyToCommand(key);
  if (command > 0) {
    const std::string hint = CommandHint ? CommandHint(command) : std::to_string(command);
    const int16_t answer =
        ShowMessageBox("The \"" + text + "\" hot key is already assigned to the \"" + hint +
                           "\" command.||Would you like to reassign this hot key to Style \"" + style_.DisplayName +
                           "\"? The \"" + hint + "\" command would have no hot key assigned.",
                       mkConfirmation, kMsgYesNo);
    if (answer != mrYes) return restore();
    HotKeyManager().SetOverride(command, 0);
  }
  return true;
}

// Buttons other than OK leave at once; a sender that is not a TDlgButton is handled like OK.
void TEditStyleForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  const std::string name = NameEdit->text().toStdString();
  // The name is checked before the key, since CheckHotKey may take the key from a command, and a
  // refusal after that would leave the command without it.
  const std::string problem = StyleNameProblem(list_, number_, name);
  if (!problem.empty()) {
    ShowWarning(problem);
    NameEdit->setFocus();
    // Clearing the modal result keeps the dialog open for another try.
    SetModalResult(kModalNone);
    return;
  }
  if (!CheckHotKey()) {
    SetModalResult(kModalNone);
    return;
  }
  style_.Name = style_.DisplayName = name;
  style_.HotKey = static_cast<int32_t>(HotKeyEdit->HotKey());
}

}  // namespace tavelmir
