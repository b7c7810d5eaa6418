/*
 * Lets the user pick a date or time format for a language and edit a format's picture.
 * TDateTimeForm works on copy_: RebuildList turns the current language's record into rows, marks
 * and button states, and a change of language, case, row, default or picture runs it again.
 * filling_ tells the signal handlers that a change comes from the form itself. DlgButtonClick
 * alone writes the copy back to the caller's options. Pictures are edited through EditFormat when
 * it is set, else through EditDateTimeFormat and its TEditDateFmtForm.
 */
#include "dialogs/insert/DateTimeForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/DateTimeFormatsPicture.h"
#include "foundation/text/Languages.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "shell/core/commands/InsertCommands.h"

namespace tavelmir {

namespace {

// The row number is the case option itself: CaseConvertedSample leaves the text alone for 0 and
// hands 1 to 4 to ApplyDateTimeCase, and OK stores the number. Reordering the rows would change
// what stored options mean.
const char* const kCaseRows[] = {"Original case", "Uppercase", "Lowercase", "First capital", "Title case"};
constexpr int kFormatIndexRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;  // "D", "T" or empty
// Columns of a row, from its left edge: the letter before 13, the window mark from 13, the sample
// from 27. The mark is at most 11 wide, so it ends by 13 + 11 = 24. HintAt tests the same numbers,
// which keeps the hints over what is painted.
constexpr int kWindowsMarkX = 13, kSampleX = 27, kWindowsMarkRight = 24;

struct TLegendRow {
  const char* Element;
  const char* First;
  const char* Second;
};
constexpr TLegendRow kDateLegend[] = {
    {"d", "Day of month as digits with no leading zero for", "single-digit days (e.g. \"2\", or \"27\")."},
    {"dd", "Day of month as digits with leading zero for", "single-digit days (e.g. \"02\", or \"27\")."},
    {"ddd", "Day of week as a three-letter abbreviation (e.g.", "\"Tue\", or \"Sat\")."},
    {"dddd", "Day of week as its full name (e.g. \"Tuesday\", or", "\"Saturday\")."},
    {"M", "Month as digits with no leading zero for single-digit", "months (e.g. \"2\", or \"11\")."},
    {"MM", "Month as digits with leading zero for single-digit", "months (e.g. \"02\", or \"11\")."},
    {"MMM", "Month as a three-letter abbreviation (e.g. \"Feb\",", "or \"Nov\")."},
    {"MMMM", "Month as its full name (e.g. \"February\", or", "\"November\")."},
    {"y", "Year as last two digits, but with no leading zero for", "years less than 10 (e.g. \"4\", or \"17\")."},
    {"yy", "Year as last two digits, but with leading zero for", "years less than 10 (e.g. \"04\", or \"17\")."},
    {"yyyy", "Year represented by full four digits (e.g. \"2004\", or", "\"2017\")."},
};
constexpr TLegendRow kTimeLegend[] = {
    {"h", "Hours with no leading zero for single-digit hours;", "12-hour clock (e.g. \"2\", or \"11\")."},
    {"hh", "Hours with leading zero for single-digit hours;", "12-hour clock (e.g. \"02\", or \"11\")."},
    {"H", "Hours with no leading zero for single-digit hours;", "24-hour clock (e.g. \"2\", or \"23\")."},
    {"HH", "Hours with leading zero for single-digit hours;", "24-hour clock (e.g. \"02\", or \"23\")."},
    {"m", "Minutes with no leading zero for single-digit", "minutes (e.g. \"7\", or \"42\")."},
    {"mm", "Minutes with leading zero for single-digit minutes", "(e.g. \"07\", or \"42\")."},
    {"s", "Seconds with no leading zero for single-digit", "seconds (e.g. \"5\", or \"35\")."},
    {"ss", "Seconds with leading zero for single-digit seconds", "(e.g. \"05\", or \"35\")."},
    {"t", "One character time marker, such as A or P.", nullptr},
    {"tt", "Multicharacter time marker, such as AM or PM.", nullptr},
};

// The second half of a description gets a tab of its own so that it lines up under the first. The
// row for "d" gives two text lines and a blank one, the row for "t", whose Second is null, one
// text line and a blank one. Lines end in a bare CR, which TEditDateFmtForm changes to LF.
template <size_t N>
void AppendLegend(std::string& out, const TLegendRow (&rows)[N]) {
  for (const TLegendRow& row : rows) {
    out += std::string(row.Element) + "\t" + row.First + "\r";
    if (row.Second) out += std::string("\t") + row.Second + "\r";
    out += "\r";
  }
  out += "\r";
}

// 1252 stands in when the lookup gives no positive number, so the conversions have a page to work
// with.
int32_t CodePageOfLanguage(int32_t language) {
  const int32_t codePage = GetLocaleAnsiCodePage(language);
  return codePage > 0 ? codePage : 1252;
}

// The mark of the desktop's own short and long date: a four-pane window.
void DrawDesktopFormatMark(QPainter& painter, const QRect& box, const QColor& colour) {
  painter.save();
  painter.setPen(colour);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1. In a
  // box 11 high the header line lies at top + 2 and the middle line at top + 2 + 9 / 2 = top + 6.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.drawLine(box.left(), box.top() + 2, box.right(), box.top() + 2);
  painter.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom());
  painter.drawLine(box.left(), box.top() + 2 + (box.height() - 2) / 2, box.right(), box.top() + 2 + (box.height() - 2) / 2);
  painter.restore();
}

// Paints the whole row from its data instead of through the base class, so a row needs its format
// index, mark and text set, as RebuildList does.
class TFormatItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(text);
    const QRect r = option.rect;
    const QString mark = index.data(kMarkRole).toString();
    if (!mark.isEmpty()) {
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      painter->drawText(QRect(r.left() + 2, r.top(), kWindowsMarkX - 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, mark);
    }
    const int format = index.data(kFormatIndexRole).toInt();
    if (format == 0 || format == 1) {
      // The mark shrinks in rows lower than 13 and is centred: in a row 17 high its side is 11 and
      // it starts (17 - 11) / 2 = 3 down.
      const int side = std::min(11, r.height() - 2);
      DrawDesktopFormatMark(*painter, QRect(r.left() + kWindowsMarkX, r.top() + (r.height() - side) / 2, side, side), text);
    }
    // The painter may still hold the bold font of the letter.
    painter->setFont(option.font);
    painter->drawText(QRect(r.left() + kSampleX, r.top(), r.width() - kSampleX, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
  }
};

}  // namespace

std::string DateTimeLegend(bool timeOnly) {
  std::string legend;
  if (!timeOnly) AppendLegend(legend, kDateLegend);
  AppendLegend(legend, kTimeLegend);
  legend += "Note that the elements must be in uppercase or lowercase as shown.\r\r"
            "Characters that are enclosed in single quotation marks will appear in the same location and unchanged in "
            "the final date/time string.";
  return legend;
}

std::string CaseConvertedSample(const std::string& utf8, int caseOption, int32_t language) {
  // Text in its original case skips the code page, so characters that the language's page lacks
  // are not lost on the way.
  if (caseOption <= 0 || caseOption > 4) return utf8;
  const int32_t codePage = CodePageOfLanguage(language);
  // The case change works on code page text, so the sample is converted before and after it, both
  // times with the same page.
  return CodePageToUtf8(ApplyDateTimeCase(Utf8ToCodePage(utf8, codePage), caseOption, language), codePage);
}

// now is kept for the life of the form, so all samples show the same moment however often the list
// is rebuilt. options_ refers to the caller's object, which must outlive the form.
TDateTimeForm::TDateTimeForm(TDateTimeFormatInfo& options, int32_t caretLanguage, const TDateTimeValue& now)
    : options_(options), copy_(options), now_(now) {
  setWindowTitle(tr("Date & Time"));
  SetHelpTopic(8000);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Available &formats:"), this), 0, 0);
  FormatList = new QListWidget(this);
  FormatList->setItemDelegate(new TFormatItemDelegate(FormatList));
  FormatList->setMinimumSize(260, 220);
  // Tooltip events reach the viewport, and their positions are in its coordinates, as itemAt
  // expects.
  FormatList->viewport()->installEventFilter(this);
  grid->addWidget(FormatList, 1, 0, 6, 1);
  auto* buttons = new QVBoxLayout;
  DefaultDateBtn = new QPushButton(tr("Default &Date"), this);
  DefaultTimeBtn = new QPushButton(tr("Default &Time"), this);
  EditBtn = new QPushButton(tr("&Edit..."), this);
  RestoreBtn = new QPushButton(tr("&Restore..."), this);
  for (QPushButton* b : {DefaultDateBtn, DefaultTimeBtn, EditBtn, RestoreBtn}) buttons->addWidget(b);
  grid->addLayout(buttons, 1, 1, Qt::AlignTop);
  grid->addWidget(new QLabel(tr("&Language:"), this), 2, 1);
  LanguageList = new QComboBox(this);
  LanguageList->setMaxVisibleItems(12);
  grid->addWidget(LanguageList, 3, 1);
  grid->addWidget(new QLabel(tr("F&ormatting:"), this), 4, 1);
  CaseList = new QListWidget(this);
  for (const char* row : kCaseRows) CaseList->addItem(tr(row));
  CaseList->setMaximumHeight(CaseList->sizeHintForRow(0) * 5 + 6);
  grid->addWidget(CaseList, 5, 1);
  AutoUpdateBox = new QCheckBox(tr("&Update automatically"), this);
  grid->addWidget(AutoUpdateBox, 6, 1);
  grid->addItem(new QSpacerItem(0, 40), 7, 0);  // the button row
  BindLabelMnemonics(*this);

  filling_ = true;
  const TLanguageManager& languages = GetLanguageManager();
  for (const auto& [name, id] : languages.Languages) LanguageList->addItem(QString::fromStdString(name), id);
  // The caret's language is tried first, then the default one, then the first row. With no
  // languages listed the row stays -1 and language_ takes the default, so Info() still has a
  // language to look up.
  int row = LanguageList->findData(caretLanguage);
  if (row < 0) row = LanguageList->findData(copy_.DefaultLanguage());
  if (row < 0 && LanguageList->count() > 0) row = 0;
  LanguageList->setCurrentIndex(row);
  language_ = row >= 0 ? LanguageList->itemData(row).toInt() : copy_.DefaultLanguage();
  CaseList->setCurrentRow(std::min<int>(copy_.LastUsedDateTimeCaseFormat, 4));
  AutoUpdateBox->setChecked(copy_.UpdDtTm);
  filling_ = false;
  // The rows must exist before the last used format can be looked for. The second call sets
  // isTime_ and the buttons for the row found, as no signal is connected yet to do so.
  RebuildList();
  const int32_t last = Info().LastDateFmt;
  for (int i = 0; i < FormatList->count(); ++i)
    if (FormatList->item(i)->data(kFormatIndexRole).toInt() == last) FormatList->setCurrentRow(i);
  RebuildList();

  connect(LanguageList, &QComboBox::currentIndexChanged, this, [this](int index) {
    GuardEntry([&] {
      if (filling_ || index < 0) return;
      language_ = LanguageList->itemData(index).toInt();
      // The old row means nothing in another language's list. Without a current row RebuildList
      // selects row 0.
      FormatList->setCurrentRow(-1);
      RebuildList();
    });
  });
  connect(CaseList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { if (!filling_) RebuildList(); }); });
  connect(FormatList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { if (!filling_) RebuildList(); }); });
  connect(FormatList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { DlgButtonClick(FormatList); }); });
  connect(DefaultDateBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SetDefault(false); }); });
  connect(DefaultTimeBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SetDefault(true); }); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { EditClick(); }); });
  connect(RestoreBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { RestoreClick(); }); });
}

int32_t TDateTimeForm::SelectedFormat() const {
  const QListWidgetItem* item = FormatList->currentItem();
  return item ? item->data(kFormatIndexRole).toInt() : -1;
}

// Reuses the items instead of clearing the list, so the current row survives a change of case or
// default. filling_ stays raised throughout, because selecting a row here would otherwise start
// another rebuild.
void TDateTimeForm::RebuildList() {
  filling_ = true;
  TLangDateTimeFormatInfo& info = Info();
  const int caseOption = std::max(0, CaseList->currentRow());
  const std::vector<TDateTimeFormatEntry> list = info.BuildFormatList(dtkBoth, TRemoveDuplicates::No, now_);
  const int32_t dateCount = info.Set().DateCount;
  int timeCount = 0;
  for (size_t n = 0; n < list.size(); ++n) {
    const TDateTimeFormatEntry& entry = list[n];
    // Indexes from DateCount up are times: with a DateCount of 12, index 11 is a date and 12 a
    // time.
    if (entry.Index >= dateCount) ++timeCount;
    const QString text = QString::fromStdString(
        CaseConvertedSample(FormatDateTimeForLanguage(entry.Picture, language_, now_), caseOption, language_));
    const QString mark = entry.Index == info.DefDateFmt ? "D" : entry.Index == info.DefTimeFmt ? "T" : "";
    QListWidgetItem* item = static_cast<int>(n) < FormatList->count() ? FormatList->item(static_cast<int>(n)) : nullptr;
    if (!item) {
      item = new QListWidgetItem;
      FormatList->addItem(item);
    }
    if (item->text() != text) item->setText(text);
    item->setData(kFormatIndexRole, entry.Index);
    item->setData(kMarkRole, mark);
  }
  while (FormatList->count() > static_cast<int>(list.size())) delete FormatList->takeItem(FormatList->count() - 1);
  if (FormatList->currentRow() < 0 && FormatList->count() > 0) FormatList->setCurrentRow(0);
  const int at = FormatList->currentRow();
  // Relies on the times standing at the end of the list. With 17 rows and 6 times, rows 11 to 16
  // are times, since 17 - 6 = 11.
  isTime_ = at >= 0 && at >= static_cast<int>(list.size()) - timeCount;
  DefaultDateBtn->setEnabled(at >= 0 && !isTime_);
  DefaultTimeBtn->setEnabled(at >= 0 && isTime_);
  // Formats 0 and 1 come from the desktop's settings and -1 means no row, so editing starts at 2.
  EditBtn->setEnabled(SelectedFormat() > 1);
  RestoreBtn->setEnabled(!info.OverridesText().empty());
  FormatList->viewport()->update();
  filling_ = false;
}

std::string TDateTimeForm::HintAt(int x, int y) const {
  const QListWidgetItem* item = FormatList->itemAt(x, y);
  if (!item) return {};
  const int format = item->data(kFormatIndexRole).toInt();
  const TLangDateTimeFormatInfo& info = const_cast<TDateTimeForm*>(this)->Info();
  // From 0 to 12 the pointer is over the letter, from 13 to 24 over the window mark. The sample to
  // the right has no hint.
  if (x < kWindowsMarkX) {
    if (format == info.DefDateFmt) return "Default date format for the selected language";
    if (format == info.DefTimeFmt) return "Default time format for the selected language";
    return {};
  }
  if (x <= kWindowsMarkRight && format == 0) return "\"Short Date\" format from the desktop's regional settings";
  if (x <= kWindowsMarkRight && format == 1) return "\"Long Date\" format from the desktop's regional settings";
  return {};
}

bool TDateTimeForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FormatList->viewport() && e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const std::string hint = HintAt(help->pos().x(), help->pos().y());
    // An empty hint takes down a tip still showing from another spot.
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), FormatList->viewport());
    return true;
  }
  return TStandardDialogForm::eventFilter(watched, e);
}

void TDateTimeForm::SetDefault(bool time) {
  const int32_t format = SelectedFormat();
  if (format < 0) return;
  TLangDateTimeFormatInfo& info = Info();
  (time ? info.DefTimeFmt : info.DefDateFmt) = format;
  info.Stored = true;
  RebuildList();
}

void TDateTimeForm::EditClick() {
  const int32_t format = SelectedFormat();
  if (format <= 1) return;
  TLangDateTimeFormatInfo& info = Info();
  const std::string before = info.PictureOf(format);
  std::string text = before;
  const bool ok = EditFormat ? EditFormat(text, isTime_, language_) : EditDateTimeFormat(text, isTime_, language_, now_);
  // An unchanged picture counts as a cancel, so it does not become an override.
  if (!ok || text == before) return;
  if (format >= 0 && format < static_cast<int32_t>(info.Overrides.size())) info.Overrides[static_cast<size_t>(format)] = text;
  info.Stored = true;
  RebuildList();
}

void TDateTimeForm::RestoreClick() {
  if (ShowMessageBox("Do you want to restore the original date/time formats for the selected language?", mkConfirmation,
                     kMsgYesNo) != mrYes)
    return;
  TLangDateTimeFormatInfo& info = Info();
  // The strings are emptied but not removed, because the overrides are looked up by format index.
  // The default formats and the last used one stay as they are.
  for (std::string& o : info.Overrides) o.clear();
  info.Stored = true;
  RebuildList();
}

// Serves the dialog's buttons and a double click on the list. For the latter the cast gives null,
// which is treated like OK. Other buttons return at once, and the changes are dropped with copy_.
void TDateTimeForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  const int32_t format = SelectedFormat();
  if (format < 0) {
    SetModalResult(kModalNone);
    return;
  }

  TLangDateTimeFormatInfo& info = Info();
  info.LastDateFmt = format;
  info.Stored = true;
  options_.Assign(copy_);
  // Case and field choice are read from the controls and set after Assign, so that the copy's
  // opening values cannot replace them.
  options_.LastUsedDateTimeCaseFormat = static_cast<uint8_t>(std::max(0, CaseList->currentRow()));
  options_.UpdDtTm = AutoUpdateBox->isChecked();
  // A double click has no button behind it, so the form sets the result and closes itself.
  if (!button) {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  }
}

TEditDateFmtForm::TEditDateFmtForm(const std::string& format, bool isTime, int32_t language, const TDateTimeValue& now)
    : language_(language), now_(now) {
  setWindowTitle(tr("Edit Date/Time Format"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("&Format:"), this));
  FormatEdit = new QLineEdit(QString::fromStdString(format), this);
  FormatEdit->setMaxLength(100);
  layout->addWidget(FormatEdit);
  layout->addWidget(new QLabel(tr("Preview:"), this));
  PreviewEdit = new QLineEdit(this);
  PreviewEdit->setReadOnly(true);
  PreviewEdit->setBackgroundRole(QPalette::Button);
  layout->addWidget(PreviewEdit);
  layout->addWidget(new QLabel(tr("Use the following &elements to construct a date/time format:"), this));
  LegendMemo = new QPlainTextEdit(this);
  LegendMemo->setReadOnly(true);
  QString legend = QString::fromStdString(DateTimeLegend(isTime));
  legend.replace('\r', '\n');
  LegendMemo->setPlainText(legend);
  LegendMemo->setMinimumSize(420, 220);
  layout->addWidget(LegendMemo);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);
  connect(FormatEdit, &QLineEdit::textChanged, this, [this] { GuardEntry([&] { ShowPreview(); }); });
  // The text was set before textChanged was connected, so the first preview must be asked for.
  ShowPreview();
}

std::string TEditDateFmtForm::Format() const { return FormatEdit->text().toStdString(); }

void TEditDateFmtForm::ShowPreview() {
  const std::string format = Format();
  PreviewEdit->setText(format.empty() ? QString() : QString::fromStdString(FormatDateTimeForLanguage(format, language_, now_)));
}

void TEditDateFmtForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  // The result is withdrawn, so EditDateTimeFormat does not hand back an empty picture.
  if (Format().empty()) {
    FormatEdit->setFocus();
    ShowInformation("Please specify a non-blank format.");
    SetModalResult(kModalNone);
  }
}

// format is input and output: OK overwrites it, and after any other ending it keeps its old text.
bool EditDateTimeFormat(std::string& format, bool isTime, int32_t language, const TDateTimeValue& now) {
  TEditDateFmtForm form(format, isTime, language, now);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  format = form.Format();
  return true;
}

}  // namespace tavelmir
