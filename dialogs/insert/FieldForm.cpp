/*
 * Builds a dialog in which one chosen field decides which formatting lists are on screen. The
 * constructor fills the lists once from the options and the document, then ChooseRow shows or
 * hides them for each newly selected field and has the date samples redrawn. Choice gathers the
 * state of the controls into one record, and Instruction composes the field's text from that
 * record. Two flags tie the handlers together: filling_ marks selection changes made by the code
 * itself, and numberChosen_ remembers that the user picked a number format. The accepted row
 * outlives the form, so the next one opens on it.
 */
#include "dialogs/insert/FieldForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

#include "document/model/Document.h"
#include "document/model/fields/FieldTypes.h"
#include "foundation/EntryGuard.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/DateTimeFormatsPicture.h"

namespace tavelmir {

namespace {
// Item data under this role holds the format picture of a date or time row, because the row's
// visible text is only a formatted sample.
constexpr int kPictureRole = Qt::UserRole;
constexpr int kBuiltInHeading1 = 1;

QListWidget* MakeList(QWidget* parent, int rows) {
  auto* list = new QListWidget(parent);
  list->setMinimumWidth(200);
  list->setMaximumHeight(list->sizeHintForRow(0) * rows + 8);
  return list;
}
}  // namespace

// Returned by reference because DlgButtonClick assigns through it, while the constructor only
// reads it. It starts at 0, the first field.
int& LastInsertableFieldRow() {
  static int row = 0;
  return row;
}

TFieldForm::TFieldForm(TDocument* document, int32_t language, const TDateTimeValue& now)
    : document_(document), language_(language), now_(now) {
  setWindowTitle(tr("Field"));
  SetHelpTopic(8050);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("&Fields:"), this), 0, 0);
  FieldList = new QListWidget(this);
  FieldList->setMinimumSize(240, 300);
  grid->addWidget(FieldList, 1, 0, 12, 1);
  auto* descriptionBox = new QGroupBox(tr("Description"), this);
  auto* descriptionLayout = new QVBoxLayout(descriptionBox);
  Description = new QLabel(descriptionBox);
  Description->setWordWrap(true);
  Description->setMinimumSize(240, 40);
  descriptionLayout->addWidget(Description);
  grid->addWidget(descriptionBox, 0, 1, 2, 1);
  CaseLabel = new QLabel(tr("Formatting"), this);
  CaseList = MakeList(this, 5);
  for (const char* row : kFieldCaseRows) CaseList->addItem(tr(row));
  NumberLabel = new QLabel(tr("&Number format:"), this);
  NumberList = MakeList(this, 6);
  for (const char* row : kFieldNumberRows) NumberList->addItem(row);
  DateLabel = new QLabel(tr("&Date format:"), this);
  DateList = MakeList(this, 8);
  TimeLabel = new QLabel(tr("&Time format:"), this);
  TimeList = MakeList(this, 8);
  StyleLabel = new QLabel(tr("&Style:"), this);
  StyleList = MakeList(this, 8);
  SearchPanel = new QGroupBox(tr("Search the page from"), this);
  auto* search = new QHBoxLayout(SearchPanel);
  TopBtn = new QRadioButton(tr("&top"), SearchPanel);
  BottomBtn = new QRadioButton(tr("&bottom"), SearchPanel);
  TopBtn->setChecked(true);
  search->addWidget(TopBtn);
  search->addWidget(BottomBtn);
  BookmarkLabel = new QLabel(tr("&Bookmarks:"), this);
  BookmarkList = MakeList(this, 6);
  HyperlinkBox = new QCheckBox(tr("Insert as &hyperlink"), this);
  RelativeBox = new QCheckBox(tr("Display &relative position"), this);
  int row = 2;
  // The order here is the order on screen. Fifteen widgets take grid rows 2 to 16, which leaves
  // row at 17 for the spacer below; a widget added to this list moves the spacer down by itself.
  for (QWidget* w : std::initializer_list<QWidget*>{CaseLabel, CaseList, NumberLabel, NumberList, DateLabel, DateList,
                                                    TimeLabel, TimeList, StyleLabel, StyleList, SearchPanel,
                                                    BookmarkLabel, BookmarkList, HyperlinkBox, RelativeBox})
    grid->addWidget(w, row++, 1);
  grid->addItem(new QSpacerItem(0, 40), row, 0);  // the button row
  BindLabelMnemonics(*this);

  filling_ = true;
  for (int i = 0; i < kInsertableFieldCount; ++i) FieldList->addItem(QString::fromStdString(InsertableFieldName(i)));
  CaseList->setCurrentRow(0);
  NumberList->setCurrentRow(0);
  TOptions* options = ProgramOptions();
  // Stands in when there are no program options. It has to live as long as formats, which may
  // refer into it, so it can't be moved into a narrower scope.
  TDateTimeFormatInfo fallback(language);
  TLangDateTimeFormatInfo& formats = (options ? options->DateTime : fallback).GetLanguageInfo(language);
  // These items get no text yet. FillDateSamples writes it from the stored picture, since the
  // sample date depends on the field that is selected.
  for (const TDateTimeFormatEntry& entry : formats.BuildFormatList(dtkDates, TRemoveDuplicates::Yes, now_)) {
    auto* item = new QListWidgetItem(DateList);
    item->setData(kPictureRole, QString::fromStdString(entry.Picture));
    // The default is matched by the entry's own Index and not by its row, as dropping duplicates
    // can make the two differ.
    if (entry.Index == formats.DefDateFmt) DateList->setCurrentItem(item);
  }
  // If the default format is not in the list, the first row is taken, so Choice finds a date
  // format whenever the list has rows.
  if (!DateList->currentItem() && DateList->count() > 0) DateList->setCurrentRow(0);
  for (const TDateTimeFormatEntry& entry : formats.BuildFormatList(dtkTimes, TRemoveDuplicates::Yes, now_)) {
    // Time samples show now_ for every field, so unlike the dates their text is written once,
    // here.
    auto* item = new QListWidgetItem(QString::fromStdString(FormatDateTimeForLanguage(entry.Picture, language_, now_)), TimeList);
    item->setData(kPictureRole, QString::fromStdString(entry.Picture));
    if (entry.Index == formats.DefTimeFmt) TimeList->setCurrentItem(item);
  }
  if (!TimeList->currentItem() && TimeList->count() > 0) TimeList->setCurrentRow(0);
  if (document_) {
    const TStyleList& styles = document_->StyleList();
    // Each name travels with its index in the style list, so the style can still be looked up
    // after sorting. Equal names sort by index.
    std::vector<std::pair<std::string, int32_t>> names;
    for (int32_t i = 0; i < styles.Count(); ++i) names.emplace_back(styles[i].Name, i);
    std::sort(names.begin(), names.end());
    for (const auto& [name, index] : names) {
      auto* item = new QListWidgetItem(QString::fromStdString(name), StyleList);
      // Heading 1 is preselected by its built-in number, which works whatever the style is called.
      // Without such a style the first row is selected further down.
      if (styles[index].BuiltInNumber == kBuiltInHeading1) StyleList->setCurrentItem(item);
    }
    // Done before the names are read, so that the list is made from a freshly built index.
    document_->RebuildFieldIndex();
    for (const TBookmarkEntry& bookmark : document_->BookmarkNames())
      BookmarkList->addItem(QString::fromStdString(bookmark.Name));
    if (BookmarkList->count() > 0) BookmarkList->setCurrentRow(0);
    // Inside a header or footer field the box is disabled, and Choice then reports no relative
    // position even if it is ticked.
    RelativeBox->setEnabled(document_->HeaderFooterField() == nullptr);
  }
  if (!StyleList->currentItem() && StyleList->count() > 0) StyleList->setCurrentRow(0);
  filling_ = false;

  connect(FieldList, &QListWidget::currentRowChanged, this, [this](int r) { GuardEntry([&] { if (!filling_) ChooseRow(r); }); });
  // A click on the row that is already current changes no row and so raises no currentRowChanged.
  // This handler lets such a click count as a choice too.
  connect(NumberList, &QListWidget::itemClicked, this, [this] { numberChosen_ = true; });
  // Covers moves by keyboard. The filling_ test keeps selections made by ChooseRow from being
  // taken for the user's.
  connect(NumberList, &QListWidget::currentRowChanged, this, [this] { if (!filling_) numberChosen_ = true; });
  for (QListWidget* list : {FieldList, CaseList, NumberList, DateList, TimeList, StyleList, BookmarkList})
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
      GuardEntry([&] {
        // A double click must not get past a disabled OK. Passing FieldList, which is not a
        // button, makes DlgButtonClick close the form itself.
        if (DlgButtons()->Button(dbkOK)->isEnabled()) DlgButtonClick(FieldList);
      });
    });
  // The stored row is forced into the table's range, so for instance -1 would become 0.
  const int remembered = std::clamp(LastInsertableFieldRow(), 0, kInsertableFieldCount - 1);
  // The handler is muted here and ChooseRow called directly, so the setup for the remembered field
  // runs exactly once.
  filling_ = true;
  FieldList->setCurrentRow(remembered);
  filling_ = false;
  ChooseRow(remembered);
}

// Gives 0 when no valid row is selected.
uint8_t TFieldForm::Kind() const {
  const int row = FieldList->currentRow();
  return row >= 0 && row < kInsertableFieldCount ? kInsertableFields[row].Kind : 0;
}

// Out-of-range rows, such as the -1 of an empty selection, leave the form as it was. Otherwise
// filling_ stays set to the end, so changes to the number list don't set numberChosen_.
void TFieldForm::ChooseRow(int row) {
  if (row < 0 || row >= kInsertableFieldCount) return;
  const TInsertableField& field = kInsertableFields[row];
  filling_ = true;
  Description->setText(tr(field.Description));
  // This flag works the other way round from the ones below: it hides the case list, while the
  // others show theirs.
  const bool caseShown = !(field.Flags & iffNoCase);
  CaseLabel->setVisible(caseShown);
  CaseList->setVisible(caseShown);
  for (auto [flag, label, list] : {std::tuple{iffNumber, NumberLabel, NumberList}, std::tuple{iffDate, DateLabel, DateList},
                                   std::tuple{iffTime, TimeLabel, TimeList}, std::tuple{iffStyle, StyleLabel, StyleList},
                                   std::tuple{iffBookmark, BookmarkLabel, BookmarkList}}) {
    label->setVisible(field.Flags & flag);
    list->setVisible(field.Flags & flag);
  }
  SearchPanel->setVisible(field.Flags & iffSearch);
  HyperlinkBox->setVisible(field.Kind == fieldtype::kPageRef);
  RelativeBox->setVisible(field.Kind == fieldtype::kPageRef);
  // The current page number can keep its section's own numbering.
  if (field.Kind == fieldtype::kPage) {
    // The extra row exists only while the page field is selected. Comparing the count first keeps
    // it from being added twice when that field is chosen again.
    if (NumberList->count() == kNumberRowCount) NumberList->addItem(tr("Use Default Numbering"));
    // Default numbering is only a suggestion and gives way to a format the user has picked before.
    if (!numberChosen_) NumberList->setCurrentRow(kDefaultNumberingRow);
  } else {
    // takeItem hands the item over to the caller, hence the delete. The row must go for other
    // fields, or Choice could report default numbering for them.
    if (NumberList->count() > kNumberRowCount) delete NumberList->takeItem(kDefaultNumberingRow);
    if (NumberList->currentRow() < 0) NumberList->setCurrentRow(0);
  }
  // A field that needs a bookmark can't be accepted when the document has none.
  DlgButtons()->Button(dbkOK)->setEnabled(!(field.Flags & iffBookmark) || BookmarkList->count() > 0);
  FillDateSamples(field.Kind);
  filling_ = false;
}

// Shows each date format on the date the field would give: the document's created, saved or
// printed date for those three kinds, and now_ for the rest.
void TFieldForm::FillDateSamples(uint8_t kind) {
  TDateTimeValue when = now_;
  if (document_) {
    const double serial = kind == fieldtype::kCreateDate ? document_->Info.Created
                          : kind == fieldtype::kSaveDate ? document_->Info.Modified
                          : kind == fieldtype::kPrintDate ? document_->Info.Printed
                                                          : 0;
    // A serial of 0 counts as no date. A document with Printed at 0 therefore shows the print date
    // samples with now_.
    if (serial != 0) when = DateTimeValueOfSerial(serial);
  }
  for (int i = 0; i < DateList->count(); ++i) {
    QListWidgetItem* item = DateList->item(i);
    item->setText(QString::fromStdString(
        FormatDateTimeForLanguage(item->data(kPictureRole).toString().toStdString(), language_, when)));
  }
}

// Reads all controls, including those hidden for the current field, so a value being filled in
// doesn't mean that the field uses it.
TFieldChoice TFieldForm::Choice() const {
  TFieldChoice c;
  c.Row = FieldList->currentRow();
  c.CaseRow = std::max(0, CaseList->currentRow());
  const int number = NumberList->currentRow();
  // Default numbering is reported even when the user never touched the list. Any other row counts
  // only after a real choice; otherwise NumberRow keeps the initial value of TFieldChoice.
  if (number == kDefaultNumberingRow)
    c.NumberRow = kDefaultNumberingRow;
  else if (numberChosen_)
    c.NumberRow = std::max(0, number);
  if (const QListWidgetItem* style = StyleList->currentItem()) c.Style = style->text().toStdString();
  if (const QListWidgetItem* bookmark = BookmarkList->currentItem()) c.Bookmark = bookmark->text().toStdString();
  c.FromBottom = BottomBtn->isChecked();
  c.Hyperlink = HyperlinkBox->isChecked();
  c.RelativePosition = RelativeBox->isChecked() && RelativeBox->isEnabled();
  // The picture is returned and not the sample text, which would be a fixed date.
  if (const QListWidgetItem* date = DateList->currentItem()) c.DateFormat = date->data(kPictureRole).toString().toStdString();
  if (const QListWidgetItem* time = TimeList->currentItem()) c.TimeFormat = time->data(kPictureRole).toString().toStdString();
  return c;
}

std::string TFieldForm::Instruction() const { return ComposeFieldInstruction(Choice()); }

void TFieldForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Buttons other than OK leave the remembered row alone. A sender that is no button, as from a
  // double click, passes as acceptance.
  if (button && button->Kind() != dbkOK) return;
  LastInsertableFieldRow() = std::max(0, FieldList->currentRow());
  // Only the double-click path sets the result and closes here; for the OK button this method just
  // stores the row.
  if (!button) {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  }
}

}  // namespace tavelmir
