/*
 * Lets the user edit one set of column settings, columns_, and applies it to the chosen scope
 * after the dialog has closed with OK. The constructor reads the page at the caret and the columns
 * of the selection, builds the controls and gives manager_ two callbacks: GetDataFromControls
 * moves one control's value into columns_, and SetDataToControls shows columns_ in the controls
 * and the preview. Pattern buttons bypass manager_ and change columns_ directly. The value kMixed
 * stands for selected sections that differ, and the document stays untouched until Apply.
 */
#include "dialogs/ColumnsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/model/Document.h"
#include "document/painting/PageSamples.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {
namespace {

// The scope chosen last, for the next opening during this run.
int32_t& RememberedScope() {
  static int32_t scope = kNoScopeChosen;
  return scope;
}

// Indexed by the pattern's number, so the labels must stay in the order of TColumnPattern.
constexpr const char* kPatternLabels[] = {"&One", "T&wo", "&Three", "&Left", "&Right"};

Qt::CheckState StateOf(int32_t value) {
  return value == kMixed ? Qt::PartiallyChecked : value != 0 ? Qt::Checked : Qt::Unchecked;
}

// The reverse of StateOf, except that a nonzero value other than kMixed comes back as 1.
int32_t ValueOf(const QCheckBox& box) {
  switch (box.checkState()) {
    case Qt::PartiallyChecked: return kMixed;
    case Qt::Checked: return 1;
    default: return 0;
  }
}

}  // namespace

TColumnEditForm::TColumnEditForm(TDocument& document, QWidget* parent) : TTavelmirForm(parent), document_(document) {
  setObjectName("ColumnEditForm");
  setWindowTitle(tr("Columns"));
  SetHelpTopic(15100);
  document_.GetCaretPageParams(page_);
  document_.GetSelectionColumns(columns_);
  const TMeasurementsManager& units = MeasurementsManager();
  const std::string suffix = units.GetUnitSuffix();

  auto* layout = new QVBoxLayout(this);
  auto* presets = new QGroupBox(tr("Patterns"), this);
  auto* presetRow = new QHBoxLayout(presets);
  for (int i = 0; i < kColumnPatternCount; ++i) {
    auto* button = new QToolButton(presets);
    button->setObjectName(QString("Preset%1").arg(i));
    button->setText(tr(kPatternLabels[i]));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setIconSize(QSize(48, 48));
    button->setIcon(QIcon(Thumbnail(static_cast<TColumnPattern>(i))));
    connect(button, &QToolButton::clicked, this, [this, i] { GuardEntry([&] { ChoosePattern(static_cast<TColumnPattern>(i)); }); });
    presetRow->addWidget(button);
    Patterns[static_cast<size_t>(i)] = button;
  }
  layout->addWidget(presets);

  auto* countRow = new QHBoxLayout;
  auto* countLabel = new QLabel(tr("&Number of columns:"), this);
  CountEdit = new TUpDownEdit(this);
  CountEdit->setObjectName("ColCountUpDownEdit");
  CountEdit->SetMin(1);
  CountEdit->SetMax(kMaxColumns);
  CountEdit->SetCheckRange(true);
  CountEdit->Increment = 1;
  countLabel->setBuddy(CountEdit);
  countRow->addWidget(countLabel);
  countRow->addWidget(CountEdit);
  LineBetweenBox = new QCheckBox(tr("Line &between"), this);
  countRow->addWidget(LineBetweenBox);
  layout->addLayout(countRow);

  auto* dims = new QGroupBox(tr("Width and spacing"), this);
  auto* grid = new QGridLayout(dims);
  ColNoLabel = new QLabel(tr("Col #:"), dims);
  WidthLabel = new QLabel(tr("W&idth:"), dims);
  SpacingLabel = new QLabel(tr("&Spacing:"), dims);
  grid->addWidget(ColNoLabel, 0, 0);
  grid->addWidget(WidthLabel, 0, 1);
  grid->addWidget(SpacingLabel, 0, 2);
  for (int r = 0; r < 3; ++r) {
    TRow& row = Rows[static_cast<size_t>(r)];
    row.Number = new QLabel(dims);
    row.Width = new TUpDownEdit(dims);
    row.Spacing = new TUpDownEdit(dims);
    for (TUpDownEdit* edit : {row.Width, row.Spacing}) {
      edit->SetNrOfDigitsAfterSeparator(2);
      edit->SetTailString(suffix);
      edit->SetMin(0);
      // No single width or gap may exceed the text width, given here in the user's unit; their sum
      // is not limited by this.
      edit->SetMax(units.TwipsToUnits(page_.TextWidth));
      edit->SetCheckRange(true);
      manager_.RegisterEdit(edit);
      manager_.ConnectControl(edit);
    }
    row.Width->setObjectName(QString("Col%1WidthUpDownEdit").arg(r + 1));
    row.Spacing->setObjectName(QString("Col%1SpacingUpDownEdit").arg(r + 1));
    grid->addWidget(row.Number, r + 1, 0);
    grid->addWidget(row.Width, r + 1, 1);
    grid->addWidget(row.Spacing, r + 1, 2);
  }
  WidthLabel->setBuddy(Rows[0].Width);
  SpacingLabel->setBuddy(Rows[0].Spacing);
  ScrollBar = new QScrollBar(Qt::Vertical, dims);
  ScrollBar->setMinimum(0);
  grid->addWidget(ScrollBar, 1, 3, 3, 1);
  EqualWidthBox = new QCheckBox(tr("&Equal column width"), dims);
  grid->addWidget(EqualWidthBox, 4, 0, 1, 3);
  layout->addWidget(dims);

  auto* bottom = new QHBoxLayout;
  auto* applyLabel = new QLabel(tr("&Apply to:"), this);
  ApplyTo = new QComboBox(this);
  applyLabel->setBuddy(ApplyTo);
  int32_t choice = RememberedScope();
  FillPageFormatScopeList(document_, scopes_, choice);
  int selected = 0;
  for (size_t i = 0; i < scopes_.size(); ++i) {
    ApplyTo->addItem(QString::fromStdString(scopes_[i].Text), scopes_[i].Kind);
    if (scopes_[i].Kind == choice) selected = static_cast<int>(i);
  }
  ApplyTo->setCurrentIndex(selected);
  bottom->addWidget(applyLabel);
  bottom->addWidget(ApplyTo);
  auto* previewBox = new QGroupBox(tr("Preview"), this);
  auto* previewLayout = new QVBoxLayout(previewBox);
  Preview = new QLabel(previewBox);
  Preview->setFixedSize(110, 130);
  previewLayout->addWidget(Preview);
  bottom->addWidget(previewBox);
  layout->addLayout(bottom);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { GuardEntry([&] { Accept(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Grey boxes only for a selection whose sections differ.
  LineBetweenBox->setTristate(columns_.LineBetween == kMixed);
  EqualWidthBox->setTristate(columns_.EqualWidth == kMixed);
  manager_.ConnectControl(CountEdit);
  manager_.ConnectControl(LineBetweenBox);
  manager_.ConnectControl(EqualWidthBox);
  manager_.ConnectControl(ApplyTo);
  connect(ScrollBar, &QScrollBar::valueChanged, this, [this] { GuardEntry([&] { manager_.ControlChanged(ScrollBar); }); });
  manager_.OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_.OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  // Runs last, as it touches the controls created above and needs the column data read at the
  // start.
  SetDataToControls();
}

QPixmap TColumnEditForm::Thumbnail(TColumnPattern pattern) const {
  // A sample page three quarters high, the gaps a little wider to show.
  TPageParams sample;
  SetDefaultPageParams(sample);
  sample.PageHeight = sample.PageHeight * 3 / 4;
  TSectionParams block = ColumnPattern(pattern, sample.TextWidth);
  if (pattern == cpTwo || pattern == cpThree) block.ColumnSpacing += 360;
  QImage image(56, 56, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block destroys the canvas before the image is read into a pixmap.
    auto canvas = CreateImageCanvas(image);
    DrawPageSample(*canvas, {-9, -9, image.width() + 8, image.height() + 8}, sample, &block, nullptr, 0, 0);
  }
  return QPixmap::fromImage(image);
}

int32_t TColumnEditForm::ChosenScope() const {
  return ApplyTo->currentIndex() >= 0 ? ApplyTo->currentData().toInt() : psThisSection;
}

// Takes over a pattern without going through manager_, so it refreshes the controls itself. The
// grey state is switched off because a pattern is a definite choice, and Frozen is emptied before
// the refill so that number fields held back from refreshing get the new values too.
void TColumnEditForm::ChoosePattern(TColumnPattern pattern) {
  ApplyColumnPattern(columns_, ColumnPattern(pattern, page_.TextWidth));
  LineBetweenBox->setTristate(false);
  EqualWidthBox->setTristate(false);
  manager_.Frozen.clear();
  SetDataToControls();
}

void TColumnEditForm::SetDataToControls() {
  const TMeasurementsManager& units = MeasurementsManager();
  // Active is off while the controls are filled, so that the program's own changes are not read
  // back as input. The former value is restored at the end, not simply true, so a call made while
  // it was already off leaves it off.
  const bool active = manager_.Active;
  manager_.Active = false;
  const int32_t count = columns_.ColumnCount;
  const bool mixed = count == kMixed;
  for (int i = 0; i < kColumnPatternCount; ++i) {
    const TSectionParams pattern = ColumnPattern(static_cast<TColumnPattern>(i), page_.TextWidth);
    Patterns[static_cast<size_t>(i)]->setChecked(!mixed && SameColumns(columns_, pattern));
  }
  if (manager_.CanRefreshControl(CountEdit)) {
    if (mixed) CountEdit->SetEmpty(true);
    else CountEdit->SetValue(count);
  }
  LineBetweenBox->setCheckState(StateOf(columns_.LineBetween));
  // A single column has nothing to separate. A mixed count is not 1, so the box stays visible
  // then.
  LineBetweenBox->setVisible(count != 1);
  // first_ is the index of the column in the top row. It is held low enough to fill all three
  // rows: with 5 columns it is at most 2, showing columns 3 to 5, and if the count drops to 3 it
  // goes back to 0.
  if (!mixed) first_ = std::min(first_, std::max(0, count - 3));
  ColNoLabel->setVisible(!mixed);
  WidthLabel->setVisible(!mixed);
  SpacingLabel->setVisible(!mixed && count > 1);
  const bool equal = columns_.EqualWidth == 1;
  ScrollBar->setVisible(!mixed && count > 3);
  ScrollBar->setEnabled(!equal);
  if (!mixed && count > 3 && !equal) {
    // The maximum goes first, because a Qt scroll bar cuts its value to the current range.
    ScrollBar->setMaximum(count - 3);
    ScrollBar->setValue(first_);
  }
  for (int r = 0; r < 3; ++r) {
    TRow& row = Rows[static_cast<size_t>(r)];
    const int32_t c = first_ + r;
    const bool shown = !mixed && c < count;
    row.Number->setVisible(shown);
    row.Width->setVisible(shown);
    row.Spacing->setVisible(shown && c < count - 1);
    // Keeps ShownColumn from being asked for a column past the count, or for any column while the
    // count is mixed.
    if (!shown) continue;
    row.Number->setText(QString::number(c + 1));
    const TColumnInfo info = ShownColumn(columns_, page_, c);
    // With equal widths only column 1 can be edited, and a lone column's width is fixed. With 3
    // equal columns, rows 2 and 3 are greyed.
    row.Width->setEnabled(!(count < 2 || (c > 0 && equal)));
    row.Spacing->setEnabled(!(c > 0 && equal));
    if (manager_.CanRefreshControl(row.Width)) row.Width->SetValue(units.TwipsToUnits(info.Width));
    if (manager_.CanRefreshControl(row.Spacing)) row.Spacing->SetValue(units.TwipsToUnits(info.Spacing));
  }
  EqualWidthBox->setCheckState(StateOf(columns_.EqualWidth));
  EqualWidthBox->setVisible(count != 1);
  QImage image(Preview->size(), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Button));
  {
    auto canvas = CreateImageCanvas(image);
    // A mixed count has no single layout to draw, so the page is passed without a column block.
    DrawPageSample(*canvas, {-3, -7, image.width() + 3, image.height() + 3}, page_, mixed ? nullptr : &columns_,
                   nullptr, 0, kSampleFrame);
  }
  Preview->setPixmap(QPixmap::fromImage(image));
  manager_.Active = active;
}

// Moves only the sender's value into columns_. Empty or invalid text in a number field leaves the
// old value in place. ApplyTo matches no branch and changes nothing here; ChosenScope reads it
// when the settings are applied.
void TColumnEditForm::GetDataFromControls(QObject* sender) {
  const TMeasurementsManager& units = MeasurementsManager();
  if (sender == CountEdit) {
    if (CountEdit->Empty() || !CountEdit->IsTextValid()) return;
    SetColumnCount(columns_, CountEdit->Value(), page_);
    LineBetweenBox->setTristate(false);
    EqualWidthBox->setTristate(false);
    // The box no longer offers grey, so a mixed line setting becomes no line.
    if (columns_.LineBetween == kMixed) columns_.LineBetween = 0;
    return;
  }
  if (sender == EqualWidthBox) {
    const int32_t equal = ValueOf(*EqualWidthBox);
    SetEqualColumnWidth(columns_, equal, page_);
    // With equal widths the rows after column 1 are locked, so the list returns to the top to keep
    // the editable row in view.
    if (equal != 0) first_ = 0;
    return;
  }
  if (sender == LineBetweenBox) {
    columns_.LineBetween = ValueOf(*LineBetweenBox);
    return;
  }
  if (sender == ScrollBar) {
    if (columns_.EqualWidth == 0) first_ = ScrollBar->value();
    return;
  }
  for (int r = 0; r < 3; ++r) {
    const TRow& row = Rows[static_cast<size_t>(r)];
    // The row's position becomes a column index: with first_ at 2, the middle row edits index 3,
    // the column labelled 4.
    const int32_t c = first_ + r;
    if (sender == row.Width && !row.Width->Empty() && row.Width->IsTextValid())
      SetColumnWidth(columns_, c, units.UnitsToTwips(row.Width->Value()), page_);
    if (sender == row.Spacing && !row.Spacing->Empty() && row.Spacing->IsTextValid())
      SetColumnSpacing(columns_, c, units.UnitsToTwips(row.Spacing->Value()));
  }
}

// Closes the dialog only with valid fields and a definite count; a mixed count must first be
// replaced by typing a number or choosing a pattern.
void TColumnEditForm::Accept() {
  if (!manager_.ValidateEdits()) return;
  if (columns_.ColumnCount == kMixed) {
    CountEdit->ShowValueError();
    return;
  }
  accept();
}

// Works on a copy, so columns_ keeps its own values, and refits the widths to the text width
// before the change goes in. Only the column block is passed on, without page settings.
void TColumnEditForm::Apply() {
  RememberedScope() = ChosenScope();
  TSectionParams block = columns_;
  block.BreakKind = 255;  // the sections keep their breaks
  FitColumnWidthsToText(block, page_);
  ApplyPageParamsToScope(document_, ChosenScope(), nullptr, &block);
}

// Cancel returns before Apply, so it changes neither the document nor the remembered scope.
bool ShowColumnsDialog(TDocument& document, QWidget* parent) {
  TColumnEditForm form(document, parent);
  if (form.exec() != QDialog::Accepted) return false;
  form.Apply();
  return true;
}

}  // namespace tavelmir
