/*
 * Shows and edits the AutoCorrect settings of the program (options_) and of one language (set_).
 * Check boxes, quote styles and edit fields lead to ControlChange, which stores their state at
 * once and calls UpdateControls to bring the form in line; ready_ is off while code fills the
 * controls, or their signals would be taken for user input. Rows of the replacement list have the
 * same order as set_.RplcTxt, because a row number serves as the index there. The side dialogs
 * work on their own copies and store them only when accepted.
 */
#include "language/ui/AutoCorrectOptionsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"
#include "foundation/ui/StringListEditForm.h"
#include "language/AutoCorrectLists.h"
#include "platform/CodePages.h"

namespace tavelmir {
namespace {

// The language's lists hold bytes of code page 1252 and the widgets hold Unicode, so texts are
// converted on the way in and out.
QString FromAnsi(const std::string& bytes) { return QString::fromUtf8(CodePageToUtf8(bytes, 1252)); }
std::string ToAnsi(const QString& text) { return Utf8ToCodePage(text.toStdString(), 1252); }

std::vector<std::string> ToUtf8(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& s : list) out.push_back(CodePageToUtf8(s, 1252));
  return out;
}

// Tells EditList which list to edit; the file extensions are handled by the default branch of its
// switches.
enum { kCapSentEx, kOtherEx, kOrdinals, kFileExts };

}  // namespace

void TReplacementDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The row's data is the stored entry, "from", a tab and "to"; the item has no display text of
  // its own, so all drawing happens here.
  const std::string entry = ToAnsi(index.data(Qt::UserRole).toString());
  std::string from, to;
  SplitReplacement(entry, from, to);
  // Done before the search for "^^" so that the marker's carets are gone by then. The sign put in
  // has no caret, so each pass leaves one marker fewer.
  for (size_t p; (p = to.find("^s^")) != std::string::npos;) to.replace(p, 3, "\xB0");
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
  painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  const QRect r = option.rect;
  painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, FromAnsi(from));
  const int middle = r.left() + r.width() / 2;
  // Text after "^^" is drawn raised: "m^^2" gives the base "m" and a small "2". Without the mark,
  // substr takes the whole text as base.
  const size_t mark = to.find("^^");
  const QString base = FromAnsi(to.substr(0, mark));
  painter->drawText(QRect(middle, r.top(), r.width() / 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, base);
  if (mark != std::string::npos) {
    QFont small = painter->font();
    // One point smaller but never below 1, as Qt accepts only sizes above zero.
    small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
    // Measured while the painter still has the normal font; after the switch the raised text would
    // start too far left.
    const int x = middle + painter->fontMetrics().horizontalAdvance(base);
    painter->setFont(small);
    painter->drawText(QRect(x, r.top() - 2, r.width() / 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      FromAnsi(to.substr(mark + 2)));
  }
  painter->restore();
}

bool TAutoCorrectOptionsForm::ValidCapSentException(const std::string& text) {
  // Converted first because the separator table is indexed by single bytes.
  const std::string bytes = Utf8ToCodePage(text, 1252);
  if (bytes.size() < 2) return false;
  const char last = bytes.back();
  if (last != '.' && last != '!' && last != '?') return false;
  // The last byte is left out of the test, as it has already been checked to be an end mark.
  // "etc." passes if none of its letters is a separator; a lone "." is too short.
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (CharacterTables().WordSeparatorChars[static_cast<uint8_t>(bytes[i])]) return false;
  return true;
}

// Extensions are listed without their dot: "doc" passes, while ".doc" and an empty text do not.
bool TAutoCorrectOptionsForm::ValidFileExtension(const std::string& text) { return !text.empty() && text[0] != '.'; }

TAutoCorrectOptionsForm::TAutoCorrectOptionsForm(int32_t language, TOptions* options, QWidget* parent)
    : QDialog(parent), set_(AutoCorrectManager().GetOptions(language)), options_(options) {
  setWindowTitle(QString::fromUtf8("AutoCorrect Options: " + GetLanguageName(language)));
  auto* layout = new QVBoxLayout(this);
  // Each box made here reports to ControlChange, so a new one also needs its line in
  // UpdateControls and ControlChange to be shown and stored.
  auto check = [this](const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    connect(box, &QCheckBox::toggled, this, [this] { ControlChange(); });
    return box;
  };
  auto row = [&](QWidget* a, QWidget* b = nullptr) {
    auto* line = new QHBoxLayout;
    line->addWidget(a, 1);
    if (b) line->addWidget(b);
    layout->addLayout(line);
  };
  AsYouType = check("Autocorrect as you &type");
  InitCaps = check("Correct TWo INitial CApita&ls");
  CapSent = check("Capitalize first letter of &sentences");
  CapSentExceptBtn = new QPushButton(QStringLiteral("Except&ions..."));
  CapsLock = check("Correct accidental use of &cAPS LOCK key");
  RemoveSpaces = check("Smart space &management");
  RulesBtn = new QPushButton(QStringLiteral("Rules..."));
  RplcQuotes = check("Replace \"quotes\" with");
  FmtUrl = check("Format Internet addresses with &hyperlinks");
  Ordinal = check("Format ordinals (&1st, 2nd, etc) with superscript");
  OrdinalBtn = new QPushButton(QStringLiteral("Ordi&nals..."));
  FileExtBtn = new QPushButton(QStringLiteral("Supp&orted File Extensions..."));
  Fract = check("Format fractions (1/2) with s&uperscript and subscript (\u00BD)");
  OtherExBtn = new QPushButton(QStringLiteral("Other E&xceptions..."));
  Rplc = check("R&eplace text");
  row(AsYouType);
  row(InitCaps);
  row(CapSent, CapSentExceptBtn);
  row(CapsLock);
  row(RemoveSpaces, RulesBtn);
  auto* quotes = new QHBoxLayout;
  quotes->addWidget(RplcQuotes);
  // The position in this list is the number stored in set_.Quotes, so changing the order would
  // give saved settings another meaning.
  const char* styles[4] = {"\u201C \u201D", "\u00AB \u00BB", "\u201E \u201C", "\u00BB \u00AB"};
  // The group keeps the four buttons exclusive, on which UpdateControls relies when it only ever
  // checks one.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    QuoteStyles[i] = new QRadioButton(QString::fromUtf8(styles[i]));
    group->addButton(QuoteStyles[i], i);
    quotes->addWidget(QuoteStyles[i]);
    connect(QuoteStyles[i], &QRadioButton::toggled, this, [this] { ControlChange(); });
  }
  layout->addLayout(quotes);
  row(FmtUrl);
  row(Ordinal, OrdinalBtn);
  row(Fract, FileExtBtn);
  row(Rplc, OtherExBtn);

  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  RplcEdit = new QLineEdit;
  RplcEdit->setMaxLength(32);
  WithEdit = new QLineEdit;
  auto* rl = new QLabel(QStringLiteral("&Replace:"));
  rl->setBuddy(RplcEdit);
  auto* wl = new QLabel(QStringLiteral("&With:"));
  wl->setBuddy(WithEdit);
  grid->addWidget(rl, 0, 0);
  grid->addWidget(wl, 0, 1);
  grid->addWidget(RplcEdit, 1, 0);
  grid->addWidget(WithEdit, 1, 1);
  RplcList = new QListWidget;
  RplcList->setItemDelegate(new TReplacementDelegate(RplcList));
  // All rows have the same height, so the view need not measure each entry of a long list.
  RplcList->setUniformItemSizes(true);
  grid->addWidget(RplcList, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  AddBtn = new QPushButton(QStringLiteral("&Add"));
  RplcBtn = new QPushButton(QStringLiteral("Re&place"));
  DelBtn = new QPushButton(QStringLiteral("&Delete"));
  for (QPushButton* b : {AddBtn, RplcBtn, DelBtn}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 2, 2);
  Splchk = check("Spellchec&ker's \"Change All\" automatically adds associated words to this list");
  grid->addWidget(Splchk, 3, 0, 1, 3);
  layout->addWidget(box);
  auto* bottom = new QHBoxLayout;
  MoreOptBtn = new QPushButton(QStringLiteral("More Options..."));
  CloseBtn = new QPushButton(QStringLiteral("Close"));
  // The other buttons give up auto-default, so Enter in an edit field closes the form and triggers
  // none of them.
  CloseBtn->setDefault(true);
  bottom->addWidget(MoreOptBtn);
  bottom->addStretch();
  bottom->addWidget(CloseBtn);
  layout->addLayout(bottom);
  for (QPushButton* b : {RulesBtn, CapSentExceptBtn, OrdinalBtn, FileExtBtn, OtherExBtn, MoreOptBtn}) b->setAutoDefault(false);

  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(RplcEdit, &QLineEdit::textChanged, this, [this] { ControlChange(); });
  connect(WithEdit, &QLineEdit::textChanged, this, [this] {
    // The list is searched by replacement text only while the Replace field is empty. The flag
    // holds for this one ControlChange call; left set, it would make later changes in other
    // controls search the wrong way.
    searchByWith_ = RplcEdit->text().isEmpty() && !WithEdit->text().isEmpty();
    ControlChange();
    searchByWith_ = false;
  });
  connect(RplcList, &QListWidget::currentRowChanged, this, [this] { ListClick(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(RplcBtn, &QPushButton::clicked, this, [this] { ReplaceClick(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(RulesBtn, &QPushButton::clicked, this, [this] {
    // The rules form shows the current settings and changes them only in Apply, so leaving it with
    // Cancel has no effect.
    TSmartSpaceRulesForm rules(set_, this);
    if (rules.exec() != QDialog::Accepted) return;
    rules.Apply();
  });
  connect(CapSentExceptBtn, &QPushButton::clicked, this, [this] { EditList(kCapSentEx); });
  connect(OtherExBtn, &QPushButton::clicked, this, [this] { EditList(kOtherEx); });
  connect(OrdinalBtn, &QPushButton::clicked, this, [this] { EditList(kOrdinals); });
  connect(FileExtBtn, &QPushButton::clicked, this, [this] { EditList(kFileExts); });
  connect(MoreOptBtn, &QPushButton::clicked, this, [this] {
    // The language's own flags, one check box each.
    const TLangSpecificFlags& flags = AutoCorrectLangFlags[static_cast<size_t>(set_.FlagSetIndex)];
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("AutoCorrect - Additional Options"));
    auto* v = new QVBoxLayout(&dialog);
    std::vector<QCheckBox*> boxes;
    for (int k = 0; k < flags.Count; ++k) {
      boxes.push_back(new QCheckBox(QString::fromUtf8(flags.Captions[k])));
      // Bit k of Flags belongs to caption k, so the order of the captions is part of the stored
      // format.
      boxes.back()->setChecked(set_.Flags >> k & 1);
      v->addWidget(boxes.back());
    }
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(ok, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(ok, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(ok);
    if (dialog.exec() != QDialog::Accepted) return;
    // Only the bits that have a box change. With Flags 5 and two boxes, clearing the first gives 4
    // and checking the second gives 6; bit 2 stays as it was.
    for (int k = 0; k < flags.Count; ++k)
      set_.Flags = boxes[static_cast<size_t>(k)]->isChecked() ? set_.Flags | 1 << k : set_.Flags & ~(1 << k);
    set_.Changed = true;
  });

  FillList(-1);
  UpdateControls();
  // From here on signals count as the user's; the filling above must not write half-set controls
  // back.
  ready_ = true;
}

void TAutoCorrectOptionsForm::Preset(const std::string& from) {
  // Setting the text runs ControlChange, which sets the buttons and scrolls to a matching entry,
  // so only the replacement remains to be typed.
  RplcEdit->setText(FromAnsi(from));
  WithEdit->setFocus();
}

void TAutoCorrectOptionsForm::FillList(int select) {
  // The former value is restored, not simply true, so that a call from the constructor does not
  // switch the signals on too early.
  const bool was = ready_;
  // Clearing and selecting change the current row, which would otherwise run ListClick and
  // overwrite the edit fields.
  ready_ = false;
  RplcList->clear();
  for (const std::string& entry : set_.RplcTxt.Items()) {
    auto* item = new QListWidgetItem(RplcList);
    item->setData(Qt::UserRole, FromAnsi(entry));
  }
  // -1 leaves no row selected.
  RplcList->setCurrentRow(select);
  ready_ = was;
}

void TAutoCorrectOptionsForm::UpdateControls() {
  const bool was = ready_;
  ready_ = false;
  // Without program options the form shows the default flags, and ControlChange stores none of
  // them.
  static const TAutoCorrectFlags defaults;
  const TAutoCorrectFlags& s = options_ ? options_->AutoCorrect : defaults;
  AsYouType->setChecked(s.AsYouType);
  InitCaps->setChecked(s.IniCaps);
  CapSent->setChecked(s.CapSent);
  CapsLock->setChecked(s.CapsLock);
  RemoveSpaces->setChecked(s.RmvSpcs);
  FmtUrl->setChecked(s.FmtURL);
  Ordinal->setChecked(s.SuperscriptOrdinals);
  Fract->setChecked(s.ScriptFract);
  Rplc->setChecked(s.ReplTxt);
  Splchk->setChecked(options_ && options_->SplChkrAdds);
  CapSentExceptBtn->setEnabled(s.CapSent);
  RulesBtn->setEnabled(s.RmvSpcs);
  RplcQuotes->setChecked(set_.AllowQuotes);
  for (int i = 0; i < 4; ++i) {
    QuoteStyles[i]->setEnabled(set_.AllowQuotes);
    // The mask keeps the number within the four styles, and checking one button unchecks the
    // others through the group.
    if (i == (set_.Quotes & 3)) QuoteStyles[i]->setChecked(true);
  }
  // With no ordinal endings listed there is nothing to format, so the box cannot be used.
  Ordinal->setEnabled(!set_.Ordinals.empty());
  OrdinalBtn->setVisible(set_.OrdinalsFromSettings);
  const std::string from = ToAnsi(RplcEdit->text()), to = ToAnsi(WithEdit->text());
  const int32_t index = set_.FindReplacementIndex(from);
  // Add needs a new, non-empty text, and Replace needs an existing one whose stored entry differs
  // from "from", a tab and "to". The two are therefore never enabled together.
  AddBtn->setEnabled(!from.empty() && index < 0);
  RplcBtn->setEnabled(index >= 0 && set_.RplcTxt.Items()[static_cast<size_t>(index)] != from + "\t" + to);
  DelBtn->setEnabled(RplcList->currentRow() >= 0);
  MoreOptBtn->setVisible(set_.FlagSetIndex >= 0);
  // Skipped while ListClick fills the fields: between its two setText calls they hold parts of
  // different entries.
  if (!fromList_) ScrollListToEdit(from, to);
  ready_ = was;
}

// The found entry becomes the list's top item; the selection stays.
void TAutoCorrectOptionsForm::ScrollListToEdit(const std::string& from, const std::string& to) {
  const std::vector<std::string>& items = set_.RplcTxt.Items();
  int found = -1;
  if (searchByWith_) {
    // The longest replacement that agrees with the With text over the
    // shorter of the two; on equal lengths the one nearer the start.
    size_t best = 0;
    // Walking backwards with >= lets the entry nearer the start win a tie. For the With text "ab"
    // and the replacements "abc", "abd" and "a", the best length goes from 1 to 3, and "abc" at
    // index 0 is found last.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
      std::string f, t;
      SplitReplacement(items[static_cast<size_t>(i)], f, t);
      const size_t n = std::min(t.size(), to.size());
      if (t.compare(0, n, to, 0, n) == 0 && t.size() >= best && !t.empty()) {
        best = t.size();
        found = i;
      }
    }
  } else if (!from.empty()) {
    // The first entry that begins with the typed text wins; the comparison is exact, including
    // case.
    for (size_t i = 0; i < items.size() && found < 0; ++i)
      if (items[i].rfind(from, 0) == 0) found = static_cast<int>(i);
  }
  // The widget may have fewer rows than the list of entries while it is being filled, so its own
  // count is tested too.
  if (found >= 0 && found < RplcList->count())
    RplcList->scrollToItem(RplcList->item(found), QAbstractItemView::PositionAtTop);
}

void TAutoCorrectOptionsForm::ControlChange() {
  // Stops the circle: UpdateControls sets the same controls whose signals lead here.
  if (!ready_) return;
  // All flags are written whichever control has changed, which works because UpdateControls has
  // set every box from the same fields before.
  if (options_) {
    TAutoCorrectFlags& s = options_->AutoCorrect;
    s.AsYouType = AsYouType->isChecked();
    s.IniCaps = InitCaps->isChecked();
    s.CapSent = CapSent->isChecked();
    s.CapsLock = CapsLock->isChecked();
    s.RmvSpcs = RemoveSpaces->isChecked();
    s.FmtURL = FmtUrl->isChecked();
    s.SuperscriptOrdinals = Ordinal->isChecked();
    s.ScriptFract = Fract->isChecked();
    s.ReplTxt = Rplc->isChecked();
    options_->SplChkrAdds = Splchk->isChecked();
  }
  // Starts from the stored style, so it is kept if no button is checked at this moment.
  int quotes = set_.Quotes;
  for (int i = 0; i < 4; ++i)
    if (QuoteStyles[i]->isChecked()) quotes = i;
  // The language set is marked as changed only when its quotes really differ; the flags above
  // belong to the program and do not touch it.
  if (RplcQuotes->isChecked() != set_.AllowQuotes || quotes != set_.Quotes) {
    set_.AllowQuotes = RplcQuotes->isChecked();
    set_.Quotes = quotes;
    set_.Changed = true;
  }
  UpdateControls();
}

void TAutoCorrectOptionsForm::ListClick() {
  if (!ready_) return;
  fromList_ = true;
  const int row = RplcList->currentRow();
  std::string from, to;
  // With no row selected both texts stay empty and the fields are cleared.
  if (row >= 0) SplitReplacement(set_.RplcTxt.Items()[static_cast<size_t>(row)], from, to);
  RplcEdit->setText(FromAnsi(from));
  WithEdit->setText(FromAnsi(to));
  fromList_ = false;
  RplcEdit->setFocus();
  // With the text selected, typing replaces it, so a new entry can be started right after a click.
  RplcEdit->selectAll();
  UpdateControls();
}

void TAutoCorrectOptionsForm::AddClick() {
  const std::string from = ToAnsi(RplcEdit->text());
  set_.SetReplacement(from, ToAnsi(WithEdit->text()));
  // The position is looked up after storing, because the form does not choose where the entry
  // goes.
  FillList(set_.FindReplacementIndex(from));
  ready_ = true;
  // Called directly, since FillList has kept the row change from reaching it; ready_ must be on,
  // or it would return at once.
  ListClick();
}

// Both buttons store through the same call. Replace is enabled only when the text on the left is
// already in the list.
void TAutoCorrectOptionsForm::ReplaceClick() { AddClick(); }

void TAutoCorrectOptionsForm::DeleteClick() {
  const int row = RplcList->currentRow();
  if (row < 0) return;
  auto& items = set_.RplcTxt.MutableItems();
  items.erase(items.begin() + row);
  set_.Changed = true;
  // The next entry moves into the deleted row. Deleting row 2 of three selects row 1, and deleting
  // the only entry gives -1, after which ListClick clears the fields.
  FillList(std::min(row, static_cast<int>(items.size()) - 1));
  ListClick();
}

void TAutoCorrectOptionsForm::EditList(int which) {
  std::vector<std::string> list;
  // Accepts everything unless a case below sets a stricter test.
  TStringValidator accept = [](const std::string&) { return true; };
  const char* caption = "AutoCorrect Exceptions";
  const char* label = "Do&n't correct:";
  int32_t help = 0;
  switch (which) {
    case kCapSentEx:
      list = ToUtf8(set_.CapSentEx.Items());
      accept = ValidCapSentException;
      label = "Do&n't capitalize after:";
      break;
    case kOtherEx: list = ToUtf8(set_.OtherEx.Items()); break;
    case kOrdinals:
      list = ToUtf8(set_.Ordinals);
      caption = "AutoCorrect Ordinals";
      label = "&Superscript ordinals terminated with:";
      help = 20200;
      break;
    default:
      // The extensions are edited as stored, without the conversion the language's lists need.
      // Without program options the list starts empty and the result is dropped.
      if (options_) list = options_->FileExts;
      accept = ValidFileExtension;
      caption = "Supported File Extensions";
      label = "File &extensions:";
      break;
  }
  // A false result leaves the settings untouched, as only the copy has been edited.
  if (!EditStringList(list, nullptr, caption, {}, accept, help, label)) return;
  std::vector<std::string> bytes;
  for (const std::string& s : list) bytes.push_back(Utf8ToCodePage(s, 1252));
  switch (which) {
    case kCapSentEx: set_.CapSentEx.Assign(std::move(bytes)); break;
    case kOtherEx: set_.OtherEx.Assign(std::move(bytes)); break;
    case kOrdinals:
      set_.Ordinals = std::move(bytes);
      // The user may have entered the endings in any order, so the list no longer counts as
      // sorted.
      set_.OrdinalsSorted = false;
      break;
    default:
      if (options_) options_->FileExts = list;
      // Returns before the language set is marked as changed, because the extensions belong to the
      // program.
      return;
  }
  set_.Changed = true;
  // Needed after an edit of the ordinals: an emptied list disables the ordinal box, a filled one
  // enables it.
  UpdateControls();
}

TSmartSpaceRulesForm::TSmartSpaceRulesForm(TAutoCorrectLangOptions& options, QWidget* parent)
    : QDialog(parent), set_(options) {
  setWindowTitle(QStringLiteral("Smart Space Management"));
  auto* layout = new QVBoxLayout(this);
  RightAdjEdit = new QLineEdit;
  LeftAdjEdit = new QLineEdit;
  std::string before, after;
  // Starts at 33 to leave out control characters and the space, which separates the signs in the
  // fields.
  for (int c = 33; c < 256; ++c) {
    if (!CharacterTables().WordSeparatorChars[static_cast<size_t>(c)]) continue;
    const std::string sign(1, static_cast<char>(c));
    // The field lists the signs whose flag is off, so the table and the text are opposites: a
    // separator missing from the text has its flag set. Apply turns this round again in the same
    // way.
    if (!set_.RightAdjSep[static_cast<size_t>(c)]) before += (before.empty() ? "" : " ") + sign;
    if (!set_.LeftAdjSep[static_cast<size_t>(c)]) after += (after.empty() ? "" : " ") + sign;
  }
  RightAdjEdit->setText(FromAnsi(before));
  LeftAdjEdit->setText(FromAnsi(after));
  auto* rl = new QLabel(QStringLiteral("Space &BEFORE the following punctuation signs:"));
  rl->setBuddy(RightAdjEdit);
  auto* ll = new QLabel(QStringLiteral("Space &AFTER the following punctuation signs:"));
  ll->setBuddy(LeftAdjEdit);
  TwoSpaces = new QCheckBox(QStringLiteral("Allow double &space between sentences"));
  NonbrSpaces = new QCheckBox(QStringLiteral("Use &nonbreaking spaces when required"));
  TwoSpaces->setChecked(set_.TwoSentSpcs);
  NonbrSpaces->setChecked(set_.NonbrSpcs);
  for (QWidget* w : std::initializer_list<QWidget*>{rl, RightAdjEdit, ll, LeftAdjEdit, TwoSpaces, NonbrSpaces})
    layout->addWidget(w);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TSmartSpaceRulesForm::Apply() {
  const std::string before = ToAnsi(RightAdjEdit->text()), after = ToAnsi(LeftAdjEdit->text());
  for (int c = 33; c < 256; ++c) {
    const bool separator = CharacterTables().WordSeparatorChars[static_cast<size_t>(c)];
    // Each flag is built anew from the text. A sign counts wherever it stands, so the blanks
    // between signs may be missing, and characters that are not word separators are ignored. If
    // "(" is a separator, listing it turns its flag off, and removing it turns the flag on.
    set_.RightAdjSep[static_cast<size_t>(c)] = separator && before.find(static_cast<char>(c)) == std::string::npos;
    set_.LeftAdjSep[static_cast<size_t>(c)] = separator && after.find(static_cast<char>(c)) == std::string::npos;
  }
  set_.TwoSentSpcs = TwoSpaces->isChecked();
  set_.NonbrSpcs = NonbrSpaces->isChecked();
  set_.Changed = true;
}

bool ShowAutoCorrectOptions(int32_t language, const std::string& from, QWidget* parent) {
  // The form accepts null program options and then edits the language's settings only.
  TAutoCorrectOptionsForm form(language, ProgramOptions(), parent);
  if (!from.empty()) form.Preset(from);
  form.exec();
  // The result does not depend on how the form was closed, as changes are stored while it is open.
  return true;
}

}  // namespace tavelmir
